// Excel-->CAD with numbers and dates as the sheet shows them: which values
// give way to the cell's displayed text (its Text under the number format),
// and when that text is not to be trusted.
//
// A number, a currency amount, a date or a truth value goes into the drawing
// as the sheet shows it ("0.33" for 0.333333333333333, "50%" for 0.5,
// "¥1,234.50", "2024年1月5日", "1.50"). A string, an empty cell and an error
// value are not asked for their Text at all. A Text that is a row of "#"
// (the column is too narrow for the number, or a date is negative) or empty
// (a format that hides the value, a column too narrow to show anything) is
// not what the user means to see in the drawing: the value goes over as it
// does without the option, as it does when the Text cannot be read or is
// not a string.
#pragma once

#include <optional>

#include "automation/variant.h"

namespace zarnel::transfer {

// Whether the value is one whose shown text stands in for it: a number of
// any kind, a currency amount, a date or a truth value.
bool TakesShownText(const automation::Variant& value);

// The text that goes over for `value` when the cell's Text read gave `shown`
// (nullopt: the read failed); nullopt when the value goes over as without
// the option.
std::optional<automation::Text> ChosenShownText(const automation::Variant& value,
                                                const std::optional<automation::Variant>& shown);

}  // namespace zarnel::transfer
