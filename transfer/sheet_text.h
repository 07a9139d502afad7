// How a drawing text goes into a worksheet cell so that the sheet keeps
// exactly what the drawing says.
//
// The spreadsheet reads a string put to a cell's value as typed input: it
// drops leading zeros ("001"), makes dates of sizes ("3-4", "1/2"), reads
// "TRUE", "1,000" and "1e5", rounds long numbers to 15 digits and runs
// anything that looks like a formula ("=...", "+...", "-...", "@..."). Only a
// plain decimal number survives that reading unchanged: an optional minus,
// an integer part without leading zeros ("0" alone is fine), an optional
// fraction without trailing zeros, and at most 15 significant digits; it goes
// in as it stands and becomes a number. Every other text goes in behind the
// spreadsheet's text prefix, a leading apostrophe, which keeps the rest as
// text and is not part of the cell's value.
#pragma once

#include "automation/variant.h"

namespace zarnel::transfer {

inline constexpr char16_t kTextPrefix = u'\'';
inline constexpr int kMostSignificantDigits = 15;

// Whether the spreadsheet reads this text as a number that prints back as
// exactly this text.
bool IsPlainDecimalNumber(automation::TextView text);

// The value to put for a text's string: a plain decimal number as it stands,
// any other string behind the text prefix; a value that is not a string is
// handed over unchanged.
automation::Variant SheetValueOf(automation::Variant string);

}  // namespace zarnel::transfer
