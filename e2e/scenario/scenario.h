// A scenario: the hosts that run, what their documents hold, what the user
// does in the program's window and in the CAD prompts, what goes wrong, and
// what must come out. One file per scenario under e2e/scenarios/.
//
// The file is line-based (see record.h) with four sections. Lines before the
// first section describe the scenario. A line may start with "zarnel2004:" or
// "zarnel:"; it then counts only when that program runs the scenario. It may
// start with "en-US:" or "zh-CN:" (before a program prefix); it then counts
// only in that user locale, for what the system's conversions answer
// differently there (dates, currency).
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
//   bench                             report round trips per cell
//   show                              print the sheet and the drawing before and after
//
//   [cad]                             absent: no CAD application runs
//   generations 2004|2000|both        AcadApplication interfaces it offers
//   progid <ProgID>                   one line per ProgID it is registered under
//   document <name> [active]
//   text <document> <x> <y> <height> "<string>"
//   mtext <document> <x> <y> <height> "<string>"
//   entity <document> <TYPE> <x> <y> <height> "<string>"
//   set <document> <name>             a selection set that already exists
//   pick <x> <y> [<z>] | pick cancel  the answers to the point prompts, in order
//   fail <Object>.<Member> [get|put|call] nth <n>|every
//   after <Object>.<Member> [get|put|call] nth <n> exit
//   after <Object>.<Member> [get|put|call] nth <n> activate-document <document>
//   after <Object>.<Member> [get|put|call] nth <n> undo
//                                     the user undoes one step in the active drawing
//   after <Object>.<Member> [get|put|call] nth <n> busy <calls>|busy-ms <ms>|die
//                                     (either host) from then on the server's message
//                                     filter rejects that many automation calls, or all
//                                     of them for that long; "die": the server writes its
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
//   cell <workbook> <sheet> <row> <column> "<string>"|<number>|empty
//        | date <serial>|currency <amount>|bool true|false|error <code>
//   fail ... / after ... exit         as above
//   after <Object>.<Member> [get|put|call] nth <n> activate-sheet <workbook> <sheet>
//   after <Object>.<Member> [get|put|call] nth <n> activate-workbook <workbook>
//
//   [run]
//   text1 "<text>" | text3 "<text>"   typed into the window before the next click
//   click Command1|Command2|Command3  (or the captions CAD-->Excel, Excel-->CAD, 退出程序)
//   close-sheet                       the spreadsheet application quits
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
//   text/mtext/entity ... | drawing unchanged   every entity afterwards, in drawing order
//   sets <document> [<name> ...]      the selection sets left in a document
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

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e/scenario/record.h"

namespace zarnel::e2e {

enum class CallKindSel { Any, Get, Put, Call };

// Which host call a failure or an event is tied to: the object kind and member
// as the stand-in names them ("AcadSelectionSets.Add", "Range.Value").
struct CallRef {
  std::string object;
  std::string member;
  CallKindSel kind = CallKindSel::Any;
  std::uint32_t nth = 0;  // 1-based; 0 means every call (failures only)
};

struct FailureRule {
  CallRef call;
};

struct EventRule {
  enum class Action { Exit, ActivateSheet, ActivateWorkbook, ActivateDocument, Undo, Progress, ProgressCancel, ProgressEscape };
  CallRef call;
  Action action = Action::Exit;
  std::string workbook;  // or the document, for ActivateDocument
  std::string sheet;
};

// A fault of a whole host process, served by the stand-in server itself.
struct HostFaultRule {
  enum class Kind { BusyCalls, BusyTime, Die };
  CallRef call;
  Kind kind = Kind::Die;
  std::uint32_t amount = 0;  // calls, or milliseconds
};

struct EntitySetup {
  std::string type;  // TEXT, MTEXT, LINE, ...
  double x = 0, y = 0, height = 0;
  std::string string;
};

struct DocumentSetup {
  std::string name;
  bool active = false;
  std::vector<EntitySetup> entities;
  std::vector<std::string> sets;
};

struct PickSetup {
  bool cancel = false;
  double x = 0, y = 0, z = 0;
};

struct CadSetup {
  std::string generations = "both";  // 2004, 2000 or both
  std::vector<std::string> progIds;
  std::vector<DocumentSetup> documents;
  std::vector<PickSetup> picks;
  std::vector<FailureRule> failures;
  std::vector<EventRule> events;
  std::vector<HostFaultRule> hostFaults;
};

// A cell value: a string, a number (VT_R8) or nothing; or a typed value,
// written as its type and the value: date <serial> (VT_DATE), currency
// <amount> (VT_CY), bool true|false (VT_BOOL), error <code> (VT_ERROR, scode
// 0x800A0000 + code, 2042 for #N/A), formula "<formula>" (what a cell holding
// a formula shows; state lines and expectations only).
struct CellValue {
  enum class Kind { Empty, String, Number, Date, Currency, Bool, Error, Formula };
  Kind kind = Kind::Empty;
  std::string string;  // String, Formula
  double number = 0;   // Number, Date, Currency (the amount), Error (the code), Bool (1 or 0)
};

// The typed kinds' words, and a value's fields as a cell line writes them.
const char* CellValueWord(CellValue::Kind kind);
std::vector<Field> CellValueFields(const CellValue& value);

struct CellSetup {
  int row = 0;
  int column = 0;
  CellValue value;
};

struct SheetSetup {
  std::string name;
  bool active = false;
  std::vector<CellSetup> cells;
};

struct WorkbookSetup {
  std::string name;
  bool active = false;
  std::vector<SheetSetup> sheets;
};

struct SpreadsheetSetup {
  std::vector<std::string> progIds;  // default {"excel.Application"}
  std::vector<WorkbookSetup> workbooks;
  std::vector<FailureRule> failures;
  std::vector<EventRule> events;
  std::vector<HostFaultRule> hostFaults;
};

struct Step {
  enum class Kind { Text1, Text3, Click, CloseSheet };
  Kind kind = Kind::Click;
  std::string text;  // Text1 / Text3
  int button = 0;    // 1, 2 or 3
};

struct Scenario {
  std::string name;
  std::string about;
  std::string program;  // the program this parse is for
  std::vector<std::string> programs;
  std::vector<std::string> tags;
  bool bench = false;
  bool show = false;
  std::optional<CadSetup> cad;
  std::optional<SpreadsheetSetup> sheet;
  std::vector<Step> steps;
  std::vector<std::string> answers;  // "重试" or "取消", per retry question in order
  bool secondClick = false;          // click the transfer buttons while a box is up
  // The [expect] section as written, with "cells unchanged" and "drawing
  // unchanged" replaced by the lines of the set-up they stand for.
  std::vector<Record> expect;

  bool RunsFor(const std::string& programName) const;
  int Clicks() const;
};

// The user locale the scenarios run in: ZARNEL_E2E_LOCALE ("en-US", the
// default, or "zh-CN"), which the scripts set together with Wine's locale.
std::string ScenarioLocale();

// Parses a scenario for one program ("zarnel2004" or "zarnel") in one user
// locale. Throws ParseError naming the line for anything it does not
// understand.
Scenario ParseScenario(std::string_view text, const std::string& program,
                       const std::string& locale = ScenarioLocale());

// The state lines that the set-up stands for, as the servers would write
// them before any call: entity lines per document and cell lines.
std::vector<Record> DrawingRecords(const CadSetup& cad);
std::vector<Record> CellRecords(const SpreadsheetSetup& sheet);

// Helpers shared with the servers, so that both write the same lines.
Record EntityRecord(const std::string& document, const std::string& type, double x, double y, double height,
                    const std::string& string);
Record CellRecord(const std::string& workbook, const std::string& sheet, int row, int column,
                  const CellValue& value);
Record SetsRecord(const std::string& document, const std::vector<std::string>& names);

}  // namespace zarnel::e2e
