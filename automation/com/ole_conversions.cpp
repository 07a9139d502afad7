#include "automation/com/ole_conversions.h"

#include "automation/com/com_types.h"
#include "automation/com/variant_convert.h"

namespace zarnel::com {

std::optional<std::int16_t> OleConversions::TextToI2(automation::TextView text) const {
  const Bstr s = MakeBstr(text);
  if (!s) return std::nullopt;
  SHORT out = 0;
  if (FAILED(VarI2FromStr(s.get(), LOCALE_USER_DEFAULT, 0, &out))) return std::nullopt;
  return out;
}

std::optional<automation::Text> OleConversions::VariantToText(const automation::Variant& value) const {
  UniqueVariant source;
  if (FAILED(ToVariant(value, source.Get()))) return std::nullopt;
  UniqueVariant text;
  if (FAILED(VariantChangeTypeEx(text.Put(), &source.Get(), LOCALE_USER_DEFAULT, VARIANT_ALPHABOOL, VT_BSTR)))
    return std::nullopt;
  if (V_VT(&text.Get()) != VT_BSTR) return std::nullopt;
  return TextOf(V_BSTR(&text.Get()));
}

automation::Text OleConversions::SingleToText(float value) const {
  Bstr s;
  if (FAILED(VarBstrFromR4(value, LOCALE_USER_DEFAULT, 0, win::OutOf(s)))) return {};
  return TextOf(s.get());
}

}  // namespace zarnel::com

namespace zarnel::automation {

std::unique_ptr<Conversions> MakePlatformConversions() { return std::make_unique<com::OleConversions>(); }

}  // namespace zarnel::automation
