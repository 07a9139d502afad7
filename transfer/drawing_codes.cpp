/*
 * Converts between the string a drawing holds and the text it shows, in both directions. Each
 * direction is one left-to-right pass that builds a new string and never rescans its own output.
 * The symbols written as codes one way are read back through the same three constants the other
 * way, so the two passes must change together.
 */
#include "transfer/drawing_codes.h"

namespace zarnel::transfer {
namespace {

constexpr char16_t kDiameter = u'\u2205';
constexpr char16_t kDegree = u'\u00B0';
constexpr char16_t kPlusMinus = u'\u00B1';

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The character a symbol code shows, or 0 for a letter that is none.
char16_t SymbolOf(char16_t letter) {
  switch (letter) {
    case u'c':
    case u'C':
      return kDiameter;
    case u'd':
    case u'D':
      return kDegree;
    case u'p':
    case u'P':
      return kPlusMinus;
    default:
      return 0;
  }
}

bool IsToggle(char16_t letter) { return letter == u'u' || letter == u'U' || letter == u'o' || letter == u'O'; }

}  // namespace

automation::Text ShownText(automation::TextView string) {
  automation::Text shown;
  shown.reserve(string.size());
  std::size_t i = 0;
  while (i < string.size()) {
    // Needs a third character to read as the code, so a "%%" ending the string stays as it is.
    if (string[i] == u'%' && i + 2 < string.size() && string[i + 1] == u'%') {
      const char16_t code = string[i + 2];
      if (const char16_t symbol = SymbolOf(code)) {
        shown += symbol;
        i += 3;
        continue;
      }
      if (code == u'%') {
        shown += u'%';
        i += 3;
        continue;
      }
      if (IsToggle(code)) {
        i += 3;
        continue;
      }
      if (i + 4 < string.size() && IsDigit(code) && IsDigit(string[i + 3]) && IsDigit(string[i + 4])) {
        const int value = (code - u'0') * 100 + (string[i + 3] - u'0') * 10 + (string[i + 4] - u'0');
        // "%%065" gives 0 * 100 + 6 * 10 + 5 = 65, an "A"; "%%000" falls through and is kept, so
        // no null character gets into the text.
        if (value > 0) {
          shown += static_cast<char16_t>(value);
          i += 5;
          continue;
        }
      }
    }
    shown += string[i];
    ++i;
  }
  return shown;
}

automation::Text DrawingString(automation::TextView shown) {
  automation::Text string;
  string.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char16_t c = shown[i];
    if (c == kDiameter) {
      string += u"%%c";
    } else if (c == kDegree) {
      string += u"%%d";
    } else if (c == kPlusMinus) {
      string += u"%%p";
    } else if (c == u'%') {
      // A % whose next character is written starting with % would begin a
      // code with it: written as "%%%", it shows as itself.
      const bool next = i + 1 < shown.size();
      const char16_t after = next ? shown[i + 1] : u'\0';
      // For "%∅" the result is "%%%%%c", read back as "%%%" then "%%c"; a bare % would give
      // "%%%c", which shows "%c".
      const bool startsCode = next && (after == u'%' || after == kDiameter || after == kDegree || after == kPlusMinus);
      string += startsCode ? u"%%%" : u"%";
    } else {
      string += c;
    }
  }
  return string;
}

}  // namespace zarnel::transfer
