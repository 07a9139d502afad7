// ASCII character rules that automation names and literals follow whatever
// the locale: member names compare case-insensitively in ASCII only, and hex
// digits are 0-9, a-f, A-F. For code units of any width (char, char16_t,
// wchar_t).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarnel::automation {

template <class Char>
constexpr Char LowerAsciiChar(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <class Char>
std::basic_string<Char> LowerAscii(std::basic_string_view<Char> s) {
  std::basic_string<Char> out(s);
  for (Char& c : out) c = LowerAsciiChar(c);
  return out;
}
inline std::string LowerAscii(std::string_view s) { return LowerAscii<char>(s); }

template <class Char>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  return true;
}

// 0-15, or -1 for a code unit that is no hex digit.
template <class Char>
constexpr int HexDigitValue(Char c) {
  if (c >= Char('0') && c <= Char('9')) return static_cast<int>(c - Char('0'));
  if (c >= Char('a') && c <= Char('f')) return static_cast<int>(c - Char('a')) + 10;
  if (c >= Char('A') && c <= Char('F')) return static_cast<int>(c - Char('A')) + 10;
  return -1;
}

}  // namespace zarnel::automation
