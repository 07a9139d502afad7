// A 128-bit interface identifier in the layout of a Windows GUID.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "automation/ascii.h"

namespace zarnel::automation {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  constexpr bool operator==(const Guid&) const = default;

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
  std::string ToString() const;
  // Accepts the form above, braces optional, either case.
  static std::optional<Guid> Parse(std::string_view text);
};

// Compile-time parse of a literal "{8-4-4-4-12}"; a malformed literal fails to compile.
namespace detail {
constexpr std::uint8_t HexNibble(char c) {
  const int d = HexDigitValue(c);
  if (d < 0) throw "not a hex digit";
  return static_cast<std::uint8_t>(d);
}
constexpr std::uint64_t HexField(std::string_view s, std::size_t pos, std::size_t len) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < len; ++i) v = (v << 4) | HexNibble(s[pos + i]);
  return v;
}
}  // namespace detail

consteval Guid MakeGuid(std::string_view s) {
  if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
    throw "malformed GUID literal";
  Guid g;
  g.data1 = static_cast<std::uint32_t>(detail::HexField(s, 1, 8));
  g.data2 = static_cast<std::uint16_t>(detail::HexField(s, 10, 4));
  g.data3 = static_cast<std::uint16_t>(detail::HexField(s, 15, 4));
  g.data4[0] = static_cast<std::uint8_t>(detail::HexField(s, 20, 2));
  g.data4[1] = static_cast<std::uint8_t>(detail::HexField(s, 22, 2));
  for (std::size_t i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<std::uint8_t>(detail::HexField(s, 25 + 2 * i, 2));
  return g;
}

}  // namespace zarnel::automation
