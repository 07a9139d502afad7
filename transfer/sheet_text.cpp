#include "transfer/sheet_text.h"

#include <utility>

namespace zarnel::transfer {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool IsPlainDecimalNumber(automation::TextView text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == u'-';
  if (negative) ++i;

  const std::size_t integerStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const automation::TextView integer = text.substr(integerStart, i - integerStart);
  if (integer.empty()) return false;
  if (integer.size() > 1 && integer.front() == u'0') return false;

  automation::TextView fraction;
  if (i < text.size() && text[i] == u'.') {
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fraction = text.substr(fractionStart, i - fractionStart);
    if (fraction.empty() || fraction.back() == u'0') return false;
  }
  if (i != text.size()) return false;

  // "-0" would come back as "0".
  if (negative && integer == u"0" && fraction.empty()) return false;
  // Below 0.0001 the platform writes a number back in exponent form
  // ("0.00001" comes back as "1E-05"), so such a text stays text.
  if (integer == u"0" && !fraction.empty() && fraction.find_first_not_of(u'0') >= 4) return false;

  // Significant digits run from the first non-zero digit to the last digit.
  std::size_t significant = 0;
  bool started = false;
  for (const automation::TextView part : {integer, fraction})
    for (const char16_t c : part) {
      if (c != u'0') started = true;
      if (started) ++significant;
    }
  return significant <= static_cast<std::size_t>(kMostSignificantDigits);
}

automation::Variant SheetValueOf(automation::Variant string) {
  const auto* text = string.Get<automation::Text>();
  if (!text || IsPlainDecimalNumber(*text)) return string;
  automation::Text prefixed;
  prefixed.reserve(text->size() + 1);
  prefixed.push_back(kTextPrefix);
  prefixed.append(*text);
  return automation::Variant(std::move(prefixed));
}

}  // namespace zarnel::transfer
