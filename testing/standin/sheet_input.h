// How the stand-in spreadsheet reads a string put to a cell's value: as the
// spreadsheet reads what a user types into a cell.
//
//   'rest                  the text "rest" (the apostrophe is not kept)
//   =formula               a formula; one that does not parse is refused
//   +x, -x, @x             a formula too, unless the whole string is a number
//   TRUE / FALSE           a boolean (any letter case)
//   #N/A, #DIV/0!, ...     the error value (scode 0x800A0000 + code)
//   numbers                [+|-][$]digits with optional thousands commas in
//                          groups of three, [.digits], [e[+|-]digits], [%];
//                          blanks around them are dropped; the value keeps 15
//                          significant digits; "$" makes it currency, "%"
//                          divides by 100
//   dates                  month first: M/D, M-D (the current year), M/D/Y,
//                          M-D-Y (two-digit years 00-29 are 20xx, 30-99 19xx)
//   anything else          the text as it is
//
// The stand-in does not work formulas out: a formula cell reads back as the
// error #NAME?, so that a text lost to a formula shows.
#pragma once

#include <cstdint>
#include <optional>

#include "automation/variant.h"

namespace zarnel::standin {

// Error codes of the spreadsheet's error values; the value's scode is
// kSheetErrorBase + code.
inline constexpr std::int32_t kSheetErrorBase = static_cast<std::int32_t>(0x800A0000);
inline constexpr std::int32_t kErrorNull = 2000;
inline constexpr std::int32_t kErrorDiv0 = 2007;
inline constexpr std::int32_t kErrorValue = 2015;
inline constexpr std::int32_t kErrorRef = 2023;
inline constexpr std::int32_t kErrorName = 2029;
inline constexpr std::int32_t kErrorNum = 2036;
inline constexpr std::int32_t kErrorNA = 2042;
// The spreadsheet's refusal (its error 1004, as the exception of
// DISP_E_EXCEPTION): a formula it cannot parse, a locked cell of a protected
// sheet, an area it cannot take.
inline constexpr std::int32_t kSheetRefused = static_cast<std::int32_t>(0x800A03EC);

automation::Variant SheetError(std::int32_t code);

struct TypedInput {
  automation::Variant value;                 // what a get of Value gives
  std::optional<automation::Text> formula;   // set for a formula, "=" included
};

// The cell's content for a typed string, or nothing for a formula that does
// not parse.
std::optional<TypedInput> ReadTypedInput(automation::TextView typed, int currentYear);

// The OLE date serial of a day (days since 30 December 1899).
double DateSerial(int year, int month, int day);

}  // namespace zarnel::standin
