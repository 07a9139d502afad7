// What a single-line text shows, against the string the drawing holds.
//
// A text's string may carry the CAD application's control codes, which the
// drawing shows as something else: "%%c" as ∅ (diameter), "%%d" as °, "%%p"
// as ±, "%%%" as a single %, "%%nnn" (three digits) as the character of that
// code, and "%%u" / "%%o" as nothing (they switch underline and overline on
// and off); any case. Chinese drawings use them all the time ("%%c12", the
// level "%%p0.000", "45%%d"), and the string comes back from the host raw.
// The sheet gets what the drawing shows; the drawing gets codes for ∅, ° and
// ± (they show in every font, where the characters themselves may show as
// "?" in the shape fonts of Chinese drawings), and a % that would otherwise
// start a code is written as "%%%".
#pragma once

#include "automation/variant.h"

namespace zarnel::transfer {

// The text as the drawing shows it. A "%%" that starts no code is kept as it is.
automation::Text ShownText(automation::TextView string);

// A string that the drawing shows as exactly `shown`.
automation::Text DrawingString(automation::TextView shown);

}  // namespace zarnel::transfer
