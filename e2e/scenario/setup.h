// What a scenario says, as its reader leaves it (scenario.h tells how the
// file says it): the hosts' set-up, the failures and events tied to their
// calls, the user's steps, the answers and the expectations. And the state
// lines that the set-up stands for, which the servers write the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// The height of the view a drawing opens with when its scenario gives none,
// around the origin: the stand-in's, which shows everything.
inline constexpr double kOpeningViewHeight = 1e12;

// What a drawing's area shows: its center and its height.
struct ViewSetup {
  double centerX = 0, centerY = 0, height = 0;
};

struct FailureRule {
  CallRef call;
};

struct EventRule {
  enum class Action {
    Exit,
    ActivateSheet,
    ActivateWorkbook,
    ActivateDocument,
    Undo,
    Progress,
    ProgressCancel,
    ProgressEscape,
    View,
  };
  CallRef call;
  Action action = Action::Exit;
  std::string workbook;  // or the document, for ActivateDocument
  std::string sheet;
  ViewSetup view;  // for View: what the active drawing shows from then on
};

// A fault of a whole host process, served by the stand-in server itself.
struct HostFaultRule {
  enum class Kind { BusyCalls, BusyTime, Hold, Die };
  CallRef call;
  Kind kind = Kind::Die;
  std::uint32_t amount = 0;  // calls, or milliseconds
};

// "after <call> nth <n> answer <kind>": the call runs, and its answer is
// replaced by what a broken or foreign host might send (the stand-ins'
// standin::AnswerKind, by its word).
struct AnswerRule {
  CallRef call;
  std::string kind;  // one of kAnswerKindWords
};
inline constexpr const char* kAnswerKindWords[] = {"huge-string", "nul-string", "bad-utf16",      "nan",
                                                   "inf",         "wrong-shape", "wrong-type",    "negative-count",
                                                   "huge-count",  "empty"};

struct EntitySetup {
  std::string type;  // TEXT, MTEXT, LINE, ...
  double x = 0, y = 0, height = 0;
  std::string string;
  std::string layer;  // empty: the layer "0"
  // A line's ends or a polyline's vertices, x, y pairs; x and y above are
  // the first of them. Empty for the other entities.
  std::vector<double> vertices = {};
  bool closed = false;
  // A multi-line text's attachment point and reference width (0: none).
  int attach = 1;
  double width = 0;
  std::string space = {};  // the layout whose paper space holds it; empty: model space
};

// A layout (a paper space) of a drawing; `active`: the one in front, and
// `floatingViewport`: the user works in a floating viewport of it.
struct LayoutSetup {
  std::string name;
  bool active = false;
  bool floatingViewport = false;
};

struct DocumentSetup {
  std::string name;
  bool active = false;
  std::vector<EntitySetup> entities;
  std::vector<std::string> sets;
  std::vector<std::string> lockedLayers;
  std::vector<LayoutSetup> layouts;
  std::optional<ViewSetup> view;  // of the space in front; absent: a view that shows everything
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
  std::vector<AnswerRule> answers;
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
  // Protected: every cell locked but the unlocked ones (row, column).
  bool protectedSheet = false;
  std::vector<std::pair<int, int>> unlocked;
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
  std::vector<AnswerRule> answers;
};

struct Step {
  enum class Kind { Text1, Text3, Click, CloseSheet, Option, RestartSheet, Measure };
  Kind kind = Kind::Click;
  std::string text;  // Text1 / Text3; the option's name
  int button = 0;    // 1, 2 or 3
  bool on = false;   // Option: turned on, or off
};

struct Scenario {
  std::string name;
  std::string about;
  std::string program;  // the program this parse is for
  std::vector<std::string> programs;
  std::vector<std::string> tags;
  bool bench = false;
  bool show = false;
  int benchCells = 0;  // "bench cells <n>": the table's cells, for the fast pass's figures
  // Why the suite's fast pass leaves the scenario out (its expectations are
  // about the cell-by-cell calls themselves); empty: it runs there too.
  std::string fastPassSkip;
  std::string pass = "per-cell";  // the pass this parse is for
  // How far each count the "measure" steps read may grow past its value at
  // the first of them: handles, gdi, user, private-bytes, objects.
  std::vector<std::pair<std::string, double>> growthBounds;
  std::optional<CadSetup> cad;
  std::optional<SpreadsheetSetup> sheet;
  std::vector<Step> steps;
  std::vector<std::string> answers;  // "重试" or "取消", per retry question in order
  bool secondClick = false;          // click the transfer buttons while a box is up
  // The [expect] section as written, with "cells unchanged" and "drawing
  // unchanged" replaced by the lines of the set-up they stand for.
  std::vector<Record> expect;

  bool RunsFor(const std::string& programName) const;
  bool RunsInPass() const { return pass != "fast" || fastPassSkip.empty(); }
  int Clicks() const;
};

// The state lines that the set-up stands for, as the servers would write
// them before any call: entity lines per document and cell lines.
std::vector<Record> DrawingRecords(const CadSetup& cad);
// Those of the set-up's lines and polylines only ("lines unchanged").
std::vector<Record> LineRecords(const CadSetup& cad);
std::vector<Record> CellRecords(const SpreadsheetSetup& sheet);

// Helpers shared with the servers, so that both write the same lines.
// `space`: the layout whose paper space holds the entity ("space <name>" at
// the line's end); empty: model space.
Record EntityRecord(const std::string& document, const std::string& type, double x, double y, double height,
                    const std::string& string, const std::string& space = {});
Record CellRecord(const std::string& workbook, const std::string& sheet, int row, int column,
                  const CellValue& value);
Record SetsRecord(const std::string& document, const std::vector<std::string>& names);
// The view a document shows (its space in front), as a state line: "view <document> <x> <y> <height>".
Record ViewRecord(const std::string& document, double centerX, double centerY, double height);
// What each document of the set-up shows before the run.
std::vector<Record> ViewRecords(const CadSetup& cad);

}  // namespace zarnel::e2e
