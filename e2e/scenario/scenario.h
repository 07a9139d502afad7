// A scenario: the hosts that run, what their documents hold, what the user
// does in the program's window and in the CAD prompts, what goes wrong, and
// what must come out. One file per scenario under e2e/scenarios/.
//
// The file is line-based (see record.h) with four sections. Lines before the
// first section describe the scenario. A line may start with "zarnel2004:" or
// "zarnel:"; it then counts only when that program runs the scenario. It may
// start with "en-US:" or "zh-CN:" (before a program prefix); it then counts
// only in that user locale, for what the system's conversions answer
// differently there (dates, currency). It may start with "per-cell:" or
// "fast:" (after a locale prefix, before a program prefix); it then counts
// only in that pass of the suite: the fast pass is the run with the option
// "fast" on in ZARNEL_E2E_OPTIONS, where a scenario must end as it does
// without it, save for what is about the cell-by-cell calls themselves.
//
//   name <word>
//   about "<what the scenario shows>"
//   programs zarnel2004 zarnel        which programs run it (default: both)
//   tags <tag> ...                    the suite's selections it belongs to, beyond the
//                                     64-bit run of every scenario: win32 (also against
//                                     the 32-bit programs), zh-cn (also in the zh-CN user
//                                     locale), installed (against the installed programs
//                                     of the package test), timing (its checks rest on
//                                     waits and bounds: busy hosts, questions, the
//                                     progress window, hosts that die)
//   bench [cells <n>]                 report round trips per cell and per table (a
//                                     fast transfer's per cell from the table's n cells)
//   show                              print the sheet and the drawing before and after
//   fast-pass skip "<why>"            the suite's fast pass leaves it out: its
//                                     expectations are the cell-by-cell calls themselves
//   growth-bound handles|gdi|user|private-bytes|objects <n>
//                                     how far the count may grow, at any "measure" step,
//                                     past its value at the first one (the program's
//                                     handles, GDI and USER objects and private bytes,
//                                     the stand-ins' objects the program still holds)
//
//   [cad]                             absent: no CAD application runs
//   generations 2004|2000|both        AcadApplication interfaces it offers
//   progid <ProgID>                   one line per ProgID it is registered under
//   document <name> [active]
//   layout <document> <name> [active] [mspace]
//                                     a layout (a paper space) of the drawing; "active":
//                                     the one in front (ActiveSpace reads acPaperSpace),
//                                     "mspace": the user works in a floating viewport of
//                                     it (MSpace true). No active layout: the user works
//                                     in model space
//   text <document> <x> <y> <height> "<string>" [layer <name>] [space <layout>]
//   mtext <document> <x> <y> <height> "<string>" [attach <1-9>] [width <w>] [layer <name>] [space <layout>]
//                                     (attach and width in any order, then layer and
//                                     space): the attachment point, 1 top left
//                                     (the default) to 9 bottom right, and the
//                                     reference width (lines wrap at spaces and
//                                     between CJK characters so that none is wider;
//                                     absent: no wrapping); its box is its lines'
//                                     extents placed by the attachment point, the
//                                     lines 5/3 of the height apart
//   entity <document> <TYPE> <x> <y> <height> "<string>" [layer <name>] [space <layout>]
//                                     (default layer "0"; "space": in the paper space
//                                     of a layout declared before, otherwise in model
//                                     space; layer and space in either order)
//   line <document> <x1> <y1> <x2> <y2> [layer <name>] [space <layout>]
//                                     an AcDbLine ("LINE"): StartPoint, EndPoint, its
//                                     box its two ends'
//   polyline <document> open|closed <x1> <y1> <x2> <y2> [<x> <y> ...] [layer <name>] [space <layout>]
//                                     an AcDbPolyline ("LWPOLYLINE") at elevation 0:
//                                     Coordinates the x, y pairs, Closed; its box its
//                                     vertices'. A line's or polyline's state line is
//                                     entity <document> LINE|LWPOLYLINE <x1> <y1> 0 ""
//   layer <document> <name> locked    its entities cannot be edited (setting a
//                                     text's string is refused); adding still works
//   view <document> <x> <y> <height>  what its drawing area shows (the space in
//                                     front: the active layout without "mspace", else
//                                     model space): a center and a height (4:3); window
//                                     selections find only what it shows, in the space
//                                     the user works in. Absent: a view that shows
//                                     everything
//   set <document> <name>             a selection set that already exists
//   pick <x> <y> [<z>] | pick cancel  the answers to the point prompts, in order
//   fail <Object>.<Member> [get|put|call] nth <n>|every
//   after <Object>.<Member> [get|put|call] nth <n> exit
//   after <Object>.<Member> [get|put|call] nth <n> activate-document <document>
//   after <Object>.<Member> [get|put|call] nth <n> undo
//                                     the user undoes one step in the active drawing
//   after <Object>.<Member> [get|put|call] nth <n> view <x> <y> <height>
//                                     the user zooms or pans the active drawing
//   after <Object>.<Member> [get|put|call] nth <n> busy <calls>|busy-ms <ms>|hold-ms <ms>|die
//                                     (either host) from then on the server's message
//                                     filter rejects that many automation calls, or all
//                                     of them for that long; "hold-ms": the host holds
//                                     that call that long before it answers (a slow
//                                     regeneration); "die": the server writes its
//                                     state and its process ends at once, mid-call
//   after <Object>.<Member> [get|put|call] nth <n> progress|progress-cancel|progress-escape
//                                     the host holds that call while the driver
//                                     reads the program's progress window (and
//                                     clicks its 取消, or presses Esc in it)
//
//   [sheet]                           absent: no spreadsheet application runs
//   progid <ProgID>                   default excel.Application
//   workbook <name> [active]
//   sheet <workbook> <name> [active]
//   protect <workbook> <sheet>        every cell locked: writing a locked cell's
//                                     value is refused (0x800A03EC), as Excel does
//   unlock <workbook> <sheet> <row> <column>   one cell of a protected sheet left open
//   cell <workbook> <sheet> <row> <column> "<string>"|<number>|empty
//        | date <serial>|currency <amount>|bool true|false|error <code>
//   fail ... / after ... exit         as above
//   after <Object>.<Member> [get|put|call] nth <n> activate-sheet <workbook> <sheet>
//   after <Object>.<Member> [get|put|call] nth <n> activate-workbook <workbook>
//   after <Object>.<Member> [get|put|call] nth <n> answer <kind>
//                                     (either host) the call runs, and its answer is
//                                     replaced by what a broken or foreign host might
//                                     send: huge-string (10 MiB), nul-string, bad-utf16
//                                     (lone surrogates), nan, inf (a number, or inside a
//                                     point), wrong-shape (a point of one coordinate, an
//                                     area's value as one row), wrong-type (an object for
//                                     a string or a number, a string for an object),
//                                     negative-count, huge-count, empty (VT_EMPTY); in an
//                                     area's value, its first element (standin::AnswerKind)
//
//   [run]
//   text1 "<text>" | text3 "<text>"   typed into the window before the next click
//   click Command1|Command2|Command3  (or the captions CAD-->Excel, Excel-->CAD, 退出程序)
//   close-sheet                       the spreadsheet application quits
//   restart-sheet                     it quits and a new one starts, registered under
//                                     the same ProgIDs, as set up (its rules count anew)
//   measure                           the driver reads what the program and the
//                                     stand-ins hold (see growth-bound)
//   option mtext|over-line|fast|lines on|off   the option set in the program's options menu, as
//                                     a user sets it (its item clicked when its check
//                                     is not as wanted); every run starts with all off
//   answer 重试|取消                   the answers to the retry questions, in order
//                                     (a question beyond them is answered 取消)
//   second-click                      while a message box of a transfer is up, both
//                                     transfer buttons are clicked again first
//
//   [expect]
//   outcome back|ended                one per click, in order
//   message "<text>" [title "<title>"] in order; the title defaults to the program's name
//   question "<text>" 重试|取消       the retry questions and the answers given, in order
//   cell ... | cells unchanged        every non-empty cell afterwards (any order);
//                                     a typed value also as formula "<formula>"
//   text/mtext/entity ... [space <layout>] | drawing unchanged   every entity afterwards,
//                                     in drawing order ("space": on that layout)
//   lines unchanged                   with the texts given: the set-up's lines and
//                                     polylines as they were
//   sets <document> [<name> ...]      the selection sets left in a document
//   view <document> <x> <y> <height>  what a drawing shows afterwards, its space in
//                                     front (default: as set up)
//   prompt "<text>"                   the prompts received, in order (checked when given)
//   added <x> <y> <z> <height> "<string>"   AddText calls as received (checked when given)
//   attach <ProgID> <iid> ok|refused  interface requests on the application (checked when given)
//   log cad|sheet "<call>"            the exact call log of a host (checked when given)
//   dispatch cad <Object.member> <DISPID> <kind> <answer>   the calls as the CAD host's
//                                     type-library dispatch received them, in order, and
//   dispatch cad <Object.member> unknown <code>   a name its lookup did not know (checked when given)
//   text2 "<text>"                   the working box Text2 after each click that came back
//   progress "<line>" <pos> <low> <high>   the progress window at each progress event,
//                                     in order: its line, the bar's position and range
//                                     (checked when given)
//   focus cad <n> | focus sheet <workbook> <sheet>   SetFocus requests (checked when given)
//   document <name> [active] | workbook <name> [active] | activesheet <workbook> <sheet>
//   prompts none / added none / attach none / log cad none: checked to be empty
#pragma once

#include <string>
#include <string_view>

#include "e2e/scenario/record.h"
#include "e2e/scenario/setup.h"

namespace zarnel::e2e {

// The user locale the scenarios run in: ZARNEL_E2E_LOCALE ("en-US", the
// default, or "zh-CN"), which the scripts set together with Wine's locale.
std::string ScenarioLocale();

// Parses a scenario for one program ("zarnel2004" or "zarnel") in one user
// locale. Throws ParseError naming the line for anything it does not
// understand.
// The pass of the suite: "fast" when ZARNEL_E2E_OPTIONS names the fast pass,
// otherwise "per-cell".
std::string ScenarioPass();

Scenario ParseScenario(std::string_view text, const std::string& program,
                       const std::string& locale = ScenarioLocale(), const std::string& pass = ScenarioPass());

}  // namespace zarnel::e2e
