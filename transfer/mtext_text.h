// What a multi-line text shows, against the contents the drawing holds.
//
// A multi-line text's contents mix the text with formatting codes, each
// starting with a backslash: the font "\f...;" and "\F...;", the height
// "\H...;", the colour "\C...;" and "\c...;", the width "\W...;", the
// tracking "\T...;", the obliquing "\Q...;", the alignment "\A...;" and the
// paragraph's indents and tabs "\p...;" (each runs to the next ';'); the
// underline, overline and strike-through switches "\L" "\l" "\O" "\o" "\K"
// "\k"; the stack "\Sa^b;" (also "a/b" and "a#b"); the non-breaking space
// "\~"; the paragraph break "\P", the column break "\N" and the break before
// a dimension's alternate units "\X". Braces group formatting and show
// nothing; "\\", "\{" and "\}" are the characters themselves, and "\U+XXXX"
// (four hex digits) the character of that code. The plain text between them
// may carry the single-line texts' "%%" codes (see drawing_codes.h), which
// show the same way here: Chinese drawings write "%%c12" in a multi-line
// text as often as in a single-line one.
//
// The sheet gets what the text shows, its line breaks as line feeds; the
// drawing gets contents that show exactly the sheet's text.
#pragma once

#include <string_view>

#include "automation/variant.h"

namespace zarnel::transfer {

// The text that the contents show, for a cell: formatting codes and braces
// dropped, every break ("\P", "\N", "\X", and a raw CR, LF or CR LF in the
// contents) as one line feed U+000A, "\~" as a space, a stack as its upper
// and lower parts with "/" between them (only the one part if the other is
// empty), escaped characters and "\U+XXXX" as their characters, "%%" codes
// decoded as ShownText does.
//
// A "%%" code is read within one stretch of plain text: a formatting code, a
// brace or a break between its characters ends the stretch, so "%\P%c" shows
// "%", a line break and "%c". Inside a stack a backslash takes the next
// character as it is, so "\S1\/2/3;" stacks "1/2" over "3".
//
// Whatever is not read as a code is kept as written, so that nothing the
// drawing holds is lost in silence: an unknown code ("\Z" shows as "\Z"), a
// code whose argument or stack has no closing ';' ("\H2.5" at the end shows
// as "\H2.5"), a "\U+" without four hex digits or with the value 0, a lone
// backslash at the end, and the multibyte code "\M+nXXXX" (its code pages
// are not known here; it stays as "\M+nXXXX").
automation::Text MTextShownText(automation::TextView contents);

// Contents that show exactly `shown`: each line break (LF, CR LF or a lone
// CR) written as "\P", a backslash as "\\", braces as "\{" and "\}", and the
// text between them as DrawingString writes it (∅, ° and ± as "%%c", "%%d"
// and "%%p"; a % that would start a code as "%%%"). MTextShownText gives the
// text back exactly, except that a CR LF or lone CR comes back as a line
// feed, the one line break a cell's text uses.
automation::Text MTextContents(automation::TextView shown);

// Whether the host's class name of an entity ("ObjectName") is that of a
// multi-line text, "AcDbMText".
bool IsMultiLineText(std::string_view objectName);

// Whether a text runs over more than one line (a line feed or a carriage
// return in it).
bool HasLineBreak(automation::TextView text);

}  // namespace zarnel::transfer
