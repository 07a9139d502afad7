#include "transfer/shown_values.h"

#include <algorithm>

namespace zarnel::transfer {

bool TakesShownText(const automation::Variant& value) {
  return value.Get<double>() || value.Get<float>() || value.Get<std::int16_t>() || value.Get<std::int32_t>() ||
         value.Get<automation::Decimal>() || value.Get<automation::Currency>() || value.Get<automation::Date>() ||
         value.Get<bool>();
}

std::optional<automation::Text> ChosenShownText(const automation::Variant& value,
                                                const std::optional<automation::Variant>& shown) {
  if (!TakesShownText(value) || !shown) return std::nullopt;
  const auto* text = shown->Get<automation::Text>();
  if (!text || text->empty()) return std::nullopt;
  if (std::all_of(text->begin(), text->end(), [](char16_t c) { return c == u'#'; })) return std::nullopt;
  return *text;
}

}  // namespace zarnel::transfer
