// Readable names for the cases of the parameterised tests: the name a case
// runs under says what it holds, rather than printing its bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace zarnel::test_names {

// Letters and digits stay; a minus, plus and point are spelt out; anything
// else becomes one underscore between words; a character beyond ASCII is
// written as u and its code in hex. Never empty.
template <typename Char>
std::string CaseName(std::basic_string_view<Char> text) {
  std::string name;
  auto word = [&name](const char* w) {
    if (!name.empty() && name.back() != '_') name += '_';
    name += w;
    name += '_';
  };
  for (Char ch : text) {
    const auto c = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(ch));
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += static_cast<char>(c);
    } else if (c == '-') {
      word("minus");
    } else if (c == '+') {
      word("plus");
    } else if (c == '.') {
      word("point");
    } else if (c > 0x7f) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "u%04lX", c);
      word(hex);
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? std::string("empty") : name;
}

inline std::string CaseName(std::string_view text) { return CaseName<char>(text); }
inline std::string CaseName(std::u16string_view text) { return CaseName<char16_t>(text); }

// The case's place in its table first, so that names stay unique.
template <typename Text>
std::string CaseName(std::size_t index, const Text& text) {
  return "c" + std::to_string(index) + "_" + CaseName(text);
}

inline std::string CaseName(std::size_t index, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return CaseName(index, std::string_view(text));
}

}  // namespace zarnel::test_names
