#include "e2e/scenario/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace zarnel::e2e {

namespace {

enum class Section { Head, Cad, Sheet, Run, Expect };

[[noreturn]] void Fail(const Record& r, const std::string& what) { throw ParseError(r.line, r.keyword + ": " + what); }

void Arity(const Record& r, std::size_t min, std::size_t max) {
  if (r.fields.size() < min || r.fields.size() > max)
    Fail(r, "expected " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                " fields, found " + std::to_string(r.fields.size()));
}

const std::string& Word(const Record& r, std::size_t i) {
  if (r.fields[i].quoted) Fail(r, "field " + std::to_string(i + 1) + " must be a bare word");
  return r.fields[i].text;
}

const std::string& String(const Record& r, std::size_t i) {
  if (!r.fields[i].quoted) Fail(r, "field " + std::to_string(i + 1) + " must be a quoted string");
  return r.fields[i].text;
}

double Number(const Record& r, std::size_t i) {
  const auto v = r.fields[i].Number();
  if (!v) Fail(r, "field " + std::to_string(i + 1) + " must be a number");
  return *v;
}

int Integer(const Record& r, std::size_t i) {
  const double v = Number(r, i);
  // Within int's range before it is cast: a number beyond it is no integer here.
  if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) ||
      v != static_cast<double>(static_cast<int>(v)))
    Fail(r, "field " + std::to_string(i + 1) + " must be an integer");
  return static_cast<int>(v);
}

// "Object.Member" [get|put|call], then "nth <n>" or "every", from field `first` on;
// returns the index after what it read.
std::size_t ParseCallRef(const Record& r, std::size_t first, bool allowEvery, CallRef& out) {
  if (r.fields.size() <= first) Fail(r, "missing Object.Member");
  const std::string& target = Word(r, first);
  const auto dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) Fail(r, "expected Object.Member, got " + target);
  out.object = target.substr(0, dot);
  out.member = target.substr(dot + 1);
  std::size_t i = first + 1;
  if (i < r.fields.size() && !r.fields[i].quoted) {
    const std::string& k = r.fields[i].text;
    if (k == "get") out.kind = CallKindSel::Get, ++i;
    else if (k == "put") out.kind = CallKindSel::Put, ++i;
    else if (k == "call") out.kind = CallKindSel::Call, ++i;
  }
  if (i >= r.fields.size()) Fail(r, "missing nth <n>" + std::string(allowEvery ? " or every" : ""));
  const std::string& when = Word(r, i);
  if (when == "every") {
    if (!allowEvery) Fail(r, "an event needs nth <n>");
    out.nth = 0;
  } else if (when == "nth" && i + 1 < r.fields.size()) {
    const auto v = r.fields[++i].Number();
    if (!v || *v < 1 || *v > 1e9 || *v != static_cast<double>(static_cast<std::uint32_t>(*v)))
      Fail(r, "bad count " + r.fields[i].text);
    out.nth = static_cast<std::uint32_t>(*v);
  } else {
    Fail(r, "expected nth <n>" + std::string(allowEvery ? " or every" : "") + ", got " + when);
  }
  return i + 1;
}

// "after <call> busy <n>|busy-ms <ms>|hold-ms <ms>|die": a fault of the host's process.
std::optional<HostFaultRule> ParseHostFault(const Record& r) {
  HostFaultRule f;
  const std::size_t i = ParseCallRef(r, 0, false, f.call);
  if (i >= r.fields.size() || r.fields[i].quoted) return std::nullopt;
  const std::string& action = r.fields[i].text;
  const std::size_t rest = r.fields.size() - i - 1;
  if (action == "die" && rest == 0) {
    f.kind = HostFaultRule::Kind::Die;
    return f;
  }
  if ((action == "busy" || action == "busy-ms" || action == "hold-ms") && rest == 1) {
    const int amount = Integer(r, i + 1);
    if (amount < 1) Fail(r, "a busy period needs a count of 1 or more");
    f.kind = action == "busy"      ? HostFaultRule::Kind::BusyCalls
             : action == "busy-ms" ? HostFaultRule::Kind::BusyTime
                                   : HostFaultRule::Kind::Hold;
    f.amount = static_cast<std::uint32_t>(amount);
    return f;
  }
  return std::nullopt;
}

// "after <call> nth <n> answer <kind>": a hostile answer.
std::optional<AnswerRule> ParseAnswer(const Record& r) {
  AnswerRule a;
  const std::size_t i = ParseCallRef(r, 0, false, a.call);
  if (i >= r.fields.size() || r.fields[i].quoted || r.fields[i].text != "answer") return std::nullopt;
  if (r.fields.size() != i + 2) Fail(r, "answer needs one kind");
  a.kind = Word(r, i + 1);
  bool known = false;
  for (const char* word : kAnswerKindWords) known = known || a.kind == word;
  if (!known) Fail(r, "unknown answer kind " + a.kind);
  return a;
}

// A view from field i: <center x> <center y> <height>, the height above 0.
ViewSetup ParseView(const Record& r, std::size_t i) {
  ViewSetup v{Number(r, i), Number(r, i + 1), Number(r, i + 2)};
  if (!(v.height > 0)) Fail(r, "a view's height must be above 0");
  return v;
}

EventRule ParseEvent(const Record& r, bool sheetActions) {
  EventRule e;
  std::size_t i = ParseCallRef(r, 0, false, e.call);
  if (i >= r.fields.size()) Fail(r, "missing action");
  const std::string& action = Word(r, i);
  const std::size_t rest = r.fields.size() - i - 1;
  if (action == "exit" && rest == 0) {
    e.action = EventRule::Action::Exit;
  } else if (sheetActions && action == "activate-sheet" && rest == 2) {
    e.action = EventRule::Action::ActivateSheet;
    e.workbook = Word(r, i + 1);
    e.sheet = Word(r, i + 2);
  } else if (!sheetActions && action == "activate-document" && rest == 1) {
    e.action = EventRule::Action::ActivateDocument;
    e.workbook = Word(r, i + 1);
  } else if (sheetActions && action == "activate-workbook" && rest == 1) {
    e.action = EventRule::Action::ActivateWorkbook;
    e.workbook = Word(r, i + 1);
  } else if (!sheetActions && action == "undo" && rest == 0) {
    e.action = EventRule::Action::Undo;
  } else if (!sheetActions && action == "progress" && rest == 0) {
    e.action = EventRule::Action::Progress;
  } else if (!sheetActions && action == "progress-cancel" && rest == 0) {
    e.action = EventRule::Action::ProgressCancel;
  } else if (!sheetActions && action == "progress-escape" && rest == 0) {
    e.action = EventRule::Action::ProgressEscape;
  } else if (!sheetActions && action == "view" && rest == 3) {
    e.action = EventRule::Action::View;
    e.view = ParseView(r, i + 1);
  } else {
    Fail(r, "unknown action or arguments: " + action);
  }
  return e;
}

// A typed value: its kind's word at field i, the value at i + 1.
CellValue ParseTypedValue(const Record& r, std::size_t i, bool formulaAllowed) {
  CellValue v;
  const std::string& word = Word(r, i);
  if (i + 1 >= r.fields.size()) Fail(r, word + " needs a value");
  if (word == "date") {
    v.kind = CellValue::Kind::Date;
    v.number = Number(r, i + 1);
  } else if (word == "currency") {
    v.kind = CellValue::Kind::Currency;
    v.number = Number(r, i + 1);
  } else if (word == "bool") {
    v.kind = CellValue::Kind::Bool;
    const std::string& b = Word(r, i + 1);
    if (b != "true" && b != "false") Fail(r, "expected true or false");
    v.number = b == "true" ? 1 : 0;
  } else if (word == "error") {
    v.kind = CellValue::Kind::Error;
    v.number = Integer(r, i + 1);
  } else if (word == "formula" && formulaAllowed) {
    v.kind = CellValue::Kind::Formula;
    v.string = String(r, i + 1);
  } else {
    Fail(r, "unknown cell value type " + word);
  }
  return v;
}

CellValue ParseValue(const Record& r, std::size_t i, bool formulaAllowed = false) {
  if (r.fields.size() > i + 1) return ParseTypedValue(r, i, formulaAllowed);
  CellValue v;
  if (r.fields[i].quoted) {
    v.kind = CellValue::Kind::String;
    v.string = r.fields[i].text;
  } else if (r.fields[i].text == "empty") {
    v.kind = CellValue::Kind::Empty;
  } else {
    v.kind = CellValue::Kind::Number;
    v.number = Number(r, i);
  }
  return v;
}

DocumentSetup& FindDocument(CadSetup& cad, const Record& r, const std::string& name) {
  for (DocumentSetup& d : cad.documents)
    if (d.name == name) return d;
  Fail(r, "no document " + name + " declared before");
}

WorkbookSetup& FindWorkbook(SpreadsheetSetup& s, const Record& r, const std::string& name) {
  for (WorkbookSetup& w : s.workbooks)
    if (w.name == name) return w;
  Fail(r, "no workbook " + name + " declared before");
}

SheetSetup& FindSheet(SpreadsheetSetup& s, const Record& r, const std::string& book, const std::string& name) {
  for (SheetSetup& sh : FindWorkbook(s, r, book).sheets)
    if (sh.name == name) return sh;
  Fail(r, "no sheet " + book + " " + name + " declared before");
}

// The optional "layer <name>" and "space <layout>" at the end of an entity
// line, in either order, from field `at`; the layout must be declared before.
void EntityOptions(const Record& r, std::size_t at, const DocumentSetup& document, EntitySetup& e) {
  bool layer = false, space = false;
  for (std::size_t i = at; i < r.fields.size(); i += 2) {
    if (i + 1 >= r.fields.size()) Fail(r, "expected layer <name> or space <layout> at the end");
    const std::string& option = Word(r, i);
    if (option == "layer" && !layer) {
      layer = true;
      e.layer = Word(r, i + 1);
    } else if (option == "space" && !space) {
      space = true;
      e.space = Word(r, i + 1);
      const auto& layouts = document.layouts;
      if (std::none_of(layouts.begin(), layouts.end(), [&](const LayoutSetup& l) { return l.name == e.space; }))
        Fail(r, "no layout " + e.space + " declared before");
    } else {
      Fail(r, "expected layer <name> or space <layout> at the end");
    }
  }
}

void ParseCad(CadSetup& cad, const Record& r) {
  const std::string& k = r.keyword;
  if (k == "generations") {
    Arity(r, 1, 1);
    const std::string& g = Word(r, 0);
    if (g != "2004" && g != "2000" && g != "both") Fail(r, "expected 2004, 2000 or both");
    cad.generations = g;
  } else if (k == "progid") {
    Arity(r, 1, 1);
    cad.progIds.push_back(Word(r, 0));
  } else if (k == "app-name" || k == "app-version") {
    Arity(r, 1, 1);
    (k == "app-name" ? cad.appName : cad.appVersion) = String(r, 0);
  } else if (k == "document") {
    Arity(r, 1, 2);
    DocumentSetup d;
    d.name = Word(r, 0);
    if (r.fields.size() == 2) {
      if (Word(r, 1) != "active") Fail(r, "expected active");
      d.active = true;
    }
    for (const DocumentSetup& other : cad.documents)
      if (other.name == d.name) Fail(r, "document declared twice");
    cad.documents.push_back(std::move(d));
  } else if (k == "layout") {
    Arity(r, 2, 4);
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    LayoutSetup l;
    l.name = Word(r, 1);
    if (l.name == "Model") Fail(r, "Model is model space's layout, not a paper space");
    for (std::size_t i = 2; i < r.fields.size(); ++i) {
      const std::string& w = Word(r, i);
      if (w == "active" && !l.active) l.active = true;
      else if (w == "mspace" && !l.floatingViewport) l.floatingViewport = true;
      else Fail(r, "expected active or mspace");
    }
    if (l.floatingViewport && !l.active) Fail(r, "mspace needs the layout active");
    for (const LayoutSetup& other : d.layouts) {
      if (other.name == l.name) Fail(r, "layout declared twice");
      if (other.active && l.active) Fail(r, "a second active layout");
    }
    d.layouts.push_back(std::move(l));
  } else if (k == "text") {
    Arity(r, 5, 9);
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    EntitySetup e{"TEXT", Number(r, 1), Number(r, 2), Number(r, 3), String(r, 4), ""};
    EntityOptions(r, 5, d, e);
    d.entities.push_back(std::move(e));
  } else if (k == "mtext") {
    // After the string, in any order and each at most once: attach <1-9>,
    // width <w>, layer <name>, space <layout>.
    Arity(r, 5, 13);
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    EntitySetup e{"MTEXT", Number(r, 1), Number(r, 2), Number(r, 3), String(r, 4), ""};
    bool attach = false, width = false;
    std::vector<std::size_t> placement;  // where the layer and the space stand
    for (std::size_t i = 5; i < r.fields.size(); i += 2) {
      if (i + 1 >= r.fields.size())
        Fail(r, "expected attach <1-9>, width <w>, layer <name> or space <layout> after the string");
      const std::string& what = Word(r, i);
      if (what == "attach" && !attach) {
        attach = true;
        e.attach = static_cast<int>(Integer(r, i + 1));
        if (e.attach < 1 || e.attach > 9) Fail(r, "an attachment point is 1 to 9");
      } else if (what == "width" && !width) {
        width = true;
        e.width = Number(r, i + 1);
        if (!(e.width >= 0)) Fail(r, "a width is 0 or more");
      } else {
        placement.push_back(i);
      }
    }
    // The layer and the space, read as on any entity line.
    Record rest{r.keyword, {}, r.line};
    for (const std::size_t i : placement) {
      rest.fields.push_back(r.fields[i]);
      rest.fields.push_back(r.fields[i + 1]);
    }
    EntityOptions(rest, 0, d, e);
    d.entities.push_back(std::move(e));
  } else if (k == "entity") {
    Arity(r, 6, 10);
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    EntitySetup e{Word(r, 1), Number(r, 2), Number(r, 3), Number(r, 4), String(r, 5), ""};
    EntityOptions(r, 6, d, e);
    d.entities.push_back(std::move(e));
  } else if (k == "line") {
    Arity(r, 5, 9);
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    EntitySetup e{"LINE", Number(r, 1), Number(r, 2), 0, "", ""};
    e.vertices = {Number(r, 1), Number(r, 2), Number(r, 3), Number(r, 4)};
    EntityOptions(r, 5, d, e);
    d.entities.push_back(std::move(e));
  } else if (k == "polyline") {
    if (r.fields.size() < 6) Fail(r, "expected polyline <document> open|closed <x1> <y1> <x2> <y2> ...");
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    const std::string& shape = Word(r, 1);
    if (shape != "open" && shape != "closed") Fail(r, "expected open or closed");
    std::size_t end = 2;
    while (end < r.fields.size() && (r.fields[end].quoted || (r.fields[end].text != "layer" && r.fields[end].text != "space")))
      ++end;
    if ((end - 2) % 2 != 0 || end - 2 < 4) Fail(r, "expected two or more x y pairs");
    EntitySetup e{"LWPOLYLINE", Number(r, 2), Number(r, 3), 0, "", ""};
    for (std::size_t i = 2; i < end; ++i) e.vertices.push_back(Number(r, i));
    e.closed = shape == "closed";
    EntityOptions(r, end, d, e);
    d.entities.push_back(std::move(e));
  } else if (k == "layer") {
    Arity(r, 3, 3);
    if (Word(r, 2) != "locked") Fail(r, "expected layer <document> <name> locked");
    FindDocument(cad, r, Word(r, 0)).lockedLayers.push_back(Word(r, 1));
  } else if (k == "view") {
    Arity(r, 4, 4);
    DocumentSetup& d = FindDocument(cad, r, Word(r, 0));
    if (d.view) Fail(r, "a second view for the document");
    d.view = ParseView(r, 1);
  } else if (k == "set") {
    Arity(r, 2, 2);
    FindDocument(cad, r, Word(r, 0)).sets.push_back(Word(r, 1));
  } else if (k == "pick") {
    Arity(r, 1, 3);
    PickSetup p;
    if (r.fields.size() == 1) {
      if (Word(r, 0) != "cancel") Fail(r, "expected x y [z] or cancel");
      p.cancel = true;
    } else {
      p.x = Number(r, 0);
      p.y = Number(r, 1);
      if (r.fields.size() == 3) p.z = Number(r, 2);
    }
    cad.picks.push_back(p);
  } else if (k == "fail") {
    FailureRule f;
    if (ParseCallRef(r, 0, true, f.call) != r.fields.size()) Fail(r, "too many fields");
    cad.failures.push_back(f);
  } else if (k == "after") {
    if (auto fault = ParseHostFault(r)) cad.hostFaults.push_back(*fault);
    else if (auto answer = ParseAnswer(r)) cad.answers.push_back(*answer);
    else cad.events.push_back(ParseEvent(r, false));
  } else {
    Fail(r, "not a [cad] line");
  }
}

void ParseSheet(SpreadsheetSetup& s, const Record& r) {
  const std::string& k = r.keyword;
  if (k == "progid") {
    Arity(r, 1, 1);
    s.progIds.push_back(Word(r, 0));
  } else if (k == "app-name" || k == "app-version") {
    Arity(r, 1, 1);
    (k == "app-name" ? s.appName : s.appVersion) = String(r, 0);
  } else if (k == "workbook") {
    Arity(r, 1, 2);
    WorkbookSetup w;
    w.name = Word(r, 0);
    if (r.fields.size() == 2) {
      if (Word(r, 1) != "active") Fail(r, "expected active");
      w.active = true;
    }
    for (const WorkbookSetup& other : s.workbooks)
      if (other.name == w.name) Fail(r, "workbook declared twice");
    s.workbooks.push_back(std::move(w));
  } else if (k == "sheet") {
    Arity(r, 2, 3);
    WorkbookSetup& w = FindWorkbook(s, r, Word(r, 0));
    SheetSetup sh;
    sh.name = Word(r, 1);
    if (r.fields.size() == 3) {
      if (Word(r, 2) != "active") Fail(r, "expected active");
      sh.active = true;
    }
    for (const SheetSetup& other : w.sheets)
      if (other.name == sh.name) Fail(r, "sheet declared twice");
    w.sheets.push_back(std::move(sh));
  } else if (k == "protect") {
    Arity(r, 2, 2);
    FindSheet(s, r, Word(r, 0), Word(r, 1)).protectedSheet = true;
  } else if (k == "unlock") {
    Arity(r, 4, 4);
    const int row = Integer(r, 2), column = Integer(r, 3);
    if (row < 1 || column < 1) Fail(r, "rows and columns start at 1");
    FindSheet(s, r, Word(r, 0), Word(r, 1)).unlocked.emplace_back(row, column);
  } else if (k == "cell") {
    // A trailing shown "<text>" is the cell's Text; the value comes before it.
    std::optional<std::string> shown;
    Record valueLine = r;
    const std::size_t n = r.fields.size();
    if (n >= 7 && !r.fields[n - 2].quoted && r.fields[n - 2].text == "shown") {
      shown = String(r, n - 1);
      valueLine.fields.resize(n - 2);
    }
    Arity(valueLine, 5, 6);
    SheetSetup& sh = FindSheet(s, r, Word(r, 0), Word(r, 1));
    CellSetup c{Integer(r, 2), Integer(r, 3), ParseValue(valueLine, 4), std::move(shown)};
    if (c.row < 1 || c.column < 1) Fail(r, "rows and columns start at 1");
    for (const CellSetup& other : sh.cells)
      if (other.row == c.row && other.column == c.column) Fail(r, "cell given twice");
    sh.cells.push_back(std::move(c));
  } else if (k == "fail") {
    FailureRule f;
    if (ParseCallRef(r, 0, true, f.call) != r.fields.size()) Fail(r, "too many fields");
    s.failures.push_back(f);
  } else if (k == "after") {
    if (auto fault = ParseHostFault(r)) s.hostFaults.push_back(*fault);
    else if (auto answer = ParseAnswer(r)) s.answers.push_back(*answer);
    else s.events.push_back(ParseEvent(r, true));
  } else {
    Fail(r, "not a [sheet] line");
  }
}

int ButtonOf(const Record& r, const std::string& b) {
  if (b == "Command1" || b == "CAD-->Excel") return 1;
  if (b == "Command2" || b == "Excel-->CAD") return 2;
  if (b == "Command3" || b == "退出程序") return 3;
  Fail(r, "unknown button " + b);
}

void ParseRun(Scenario& s, const Record& r) {
  const std::string& k = r.keyword;
  if (k == "answer") {
    Arity(r, 1, 1);
    if (Word(r, 0) != "重试" && Word(r, 0) != "取消") Fail(r, "expected 重试 or 取消");
    s.answers.push_back(Word(r, 0));
    return;
  }
  if (k == "second-click") {
    Arity(r, 0, 0);
    s.secondClick = true;
    return;
  }
  Step step;
  if (k == "text1" || k == "text3") {
    Arity(r, 1, 1);
    step.kind = k == "text1" ? Step::Kind::Text1 : Step::Kind::Text3;
    step.text = String(r, 0);
  } else if (k == "click") {
    Arity(r, 1, 1);
    step.kind = Step::Kind::Click;
    step.button = ButtonOf(r, Word(r, 0));
  } else if (k == "option") {
    Arity(r, 2, 2);
    step.kind = Step::Kind::Option;
    step.text = Word(r, 0);
    if (Word(r, 1) != "on" && Word(r, 1) != "off") Fail(r, "expected option <name> on|off");
    if (step.text != "mtext" && step.text != "over-line" && step.text != "fast" && step.text != "shown" &&
        step.text != "lines" && step.text != "other-hosts")
      Fail(r, "unknown option " + step.text);
    step.on = Word(r, 1) == "on";
  } else if (k == "close-sheet") {
    Arity(r, 0, 0);
    if (!s.sheet) Fail(r, "no spreadsheet runs");
    step.kind = Step::Kind::CloseSheet;
  } else if (k == "restart-sheet") {
    Arity(r, 0, 0);
    if (!s.sheet) Fail(r, "no spreadsheet runs");
    step.kind = Step::Kind::RestartSheet;
  } else if (k == "measure") {
    Arity(r, 0, 0);
    step.kind = Step::Kind::Measure;
  } else {
    Fail(r, "not a [run] line");
  }
  s.steps.push_back(std::move(step));
}

// Checks the shape of an [expect] line; expands the "unchanged" shorthands.
void ParseExpect(Scenario& s, const Record& r) {
  const std::string& k = r.keyword;
  if (k == "outcome") {
    Arity(r, 1, 1);
    if (Word(r, 0) != "back" && Word(r, 0) != "ended") Fail(r, "expected back or ended");
  } else if (k == "message") {
    if (r.fields.size() != 1 && r.fields.size() != 3) Fail(r, "expected \"text\" [title \"title\"]");
    String(r, 0);
    Record full = r;
    if (r.fields.size() == 1) {
      full.fields.push_back({"title", false});
      full.fields.push_back({s.program, true});
    } else {
      if (Word(r, 1) != "title") Fail(r, "expected title");
      String(r, 2);
    }
    s.expect.push_back(std::move(full));
    return;
  } else if (k == "cells" || k == "drawing" || k == "lines") {
    Arity(r, 1, 1);
    if (Word(r, 0) != "unchanged") Fail(r, "expected unchanged");
    if (k == "lines") {
      if (!s.cad) Fail(r, "no drawing set up");
      for (Record& e : LineRecords(*s.cad)) s.expect.push_back(std::move(e));
    } else if (k == "cells") {
      if (!s.sheet) Fail(r, "no spreadsheet set up");
      for (Record& c : CellRecords(*s.sheet)) s.expect.push_back(std::move(c));
    } else {
      if (!s.cad) Fail(r, "no drawing set up");
      for (Record& e : DrawingRecords(*s.cad)) s.expect.push_back(std::move(e));
    }
    return;
  } else if (k == "cell") {
    Arity(r, 5, 6);
    Integer(r, 2);
    Integer(r, 3);
    ParseValue(r, 4, true);
  } else if (k == "text" || k == "mtext") {
    Arity(r, 5, 7);
    for (std::size_t i = 1; i <= 3; ++i) Number(r, i);
    String(r, 4);
    if (r.fields.size() != 5 && (r.fields.size() != 7 || Word(r, 5) != "space"))
      Fail(r, "expected space <layout> at the end");
  } else if (k == "entity") {
    Arity(r, 6, 8);
    String(r, 5);
    if (r.fields.size() != 6 && (r.fields.size() != 8 || Word(r, 6) != "space"))
      Fail(r, "expected space <layout> at the end");
  } else if (k == "sets") {
    if (r.fields.empty()) Fail(r, "expected a document");
  } else if (k == "view") {
    Arity(r, 4, 4);
    // Numbers as the state lines write them.
    s.expect.push_back(ViewRecord(Word(r, 0), Number(r, 1), Number(r, 2), Number(r, 3)));
    return;
  } else if (k == "prompt" || k == "prompts") {
    Arity(r, 1, 1);
    if (k == "prompts" && Word(r, 0) != "none") Fail(r, "expected none");
    if (k == "prompt") String(r, 0);
  } else if (k == "added") {
    if (r.fields.size() == 1 && !r.fields[0].quoted && r.fields[0].text == "none") {
    } else {
      Arity(r, 5, 5);
      for (std::size_t i = 0; i < 4; ++i) Number(r, i);
      String(r, 4);
    }
  } else if (k == "attach") {
    if (r.fields.size() == 1 && Word(r, 0) == "none") {
    } else {
      Arity(r, 3, 3);
      if (Word(r, 2) != "ok" && Word(r, 2) != "refused") Fail(r, "expected ok or refused");
    }
  } else if (k == "text2") {
    Arity(r, 1, 1);
    String(r, 0);
  } else if (k == "question") {
    Arity(r, 2, 2);
    String(r, 0);
    if (Word(r, 1) != "重试" && Word(r, 1) != "取消") Fail(r, "expected 重试 or 取消");
  } else if (k == "focus" || k == "document" || k == "workbook" || k == "activesheet") {
    if (r.fields.empty()) Fail(r, "expected fields");
  } else if (k == "progress") {
    Arity(r, 4, 4);
    String(r, 0);
    for (std::size_t i = 1; i <= 3; ++i) Integer(r, i);
  } else if (k == "dispatch") {
    // A call as the CAD host's type-library dispatch received it.
    Arity(r, 4, 5);
    if (Word(r, 0) != "cad") Fail(r, "expected cad");
  } else if (k == "log") {
    Arity(r, 2, 2);
    if (Word(r, 0) != "cad" && Word(r, 0) != "sheet") Fail(r, "expected cad or sheet");
    if (!(r.fields[1].text == "none" && !r.fields[1].quoted)) String(r, 1);
  } else {
    Fail(r, "not an [expect] line");
  }
  s.expect.push_back(r);
}

}  // namespace

std::string ScenarioLocale() {
  const char* locale = std::getenv("ZARNEL_E2E_LOCALE");
  return locale && *locale ? std::string(locale) : std::string("en-US");
}

namespace {

// Whether ZARNEL_E2E_OPTIONS (comma-separated) names the option.
bool SuiteOptionOn(std::string_view option) {
  const char* options = std::getenv("ZARNEL_E2E_OPTIONS");
  if (!options) return false;
  std::string_view rest(options);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == option) return true;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

}  // namespace

std::string ScenarioPass() { return SuiteOptionOn("fast") ? "fast" : "per-cell"; }

bool ScenarioShownPass() { return SuiteOptionOn("shown"); }

Scenario ParseScenario(std::string_view text, const std::string& program, const std::string& locale,
                       const std::string& pass, bool shownPass) {
  if (program != "zarnel2004" && program != "zarnel") throw ParseError(0, "unknown program " + program);
  if (locale != "en-US" && locale != "zh-CN") throw ParseError(0, "unknown locale " + locale);
  if (pass != "per-cell" && pass != "fast") throw ParseError(0, "unknown pass " + pass);
  Scenario s;
  s.program = program;
  s.pass = pass;
  s.programs = {"zarnel2004", "zarnel"};
  Section section = Section::Head;
  bool sawName = false;
  for (Record r : ParseLines(text)) {
    if (r.keyword.size() > 2 && r.keyword.front() == '[' && r.keyword.back() == ']') {
      if (!r.fields.empty()) Fail(r, "a section header stands alone");
      const std::string name = r.keyword.substr(1, r.keyword.size() - 2);
      if (name == "cad") {
        if (s.cad) Fail(r, "second [cad]");
        s.cad.emplace();
        section = Section::Cad;
      } else if (name == "sheet") {
        if (s.sheet) Fail(r, "second [sheet]");
        s.sheet.emplace();
        section = Section::Sheet;
      } else if (name == "run") {
        section = Section::Run;
      } else if (name == "expect") {
        section = Section::Expect;
      } else {
        Fail(r, "unknown section");
      }
      continue;
    }
    // A locale prefix: the rest of the line counts in that user locale only.
    if (r.keyword == "en-US:" || r.keyword == "zh-CN:") {
      if (r.fields.empty() || r.fields[0].quoted) Fail(r, "a locale prefix needs a line after it");
      const bool mine = r.keyword == locale + ":";
      r.keyword = r.fields[0].text;
      r.fields.erase(r.fields.begin());
      if (!mine) continue;
    }
    // A pass prefix: the rest of the line counts in that pass of the suite
    // only, the cell-by-cell one or the fast one.
    if (r.keyword == "per-cell:" || r.keyword == "fast:") {
      if (r.fields.empty() || r.fields[0].quoted) Fail(r, "a pass prefix needs a line after it");
      const bool mine = r.keyword == pass + ":";
      r.keyword = r.fields[0].text;
      r.fields.erase(r.fields.begin());
      if (!mine) continue;
    }
    // A shown prefix: the rest of the line counts only in a pass with the
    // option "shown" on for every run, or only in one without it.
    if (r.keyword == "shown:" || r.keyword == "unshown:") {
      if (r.fields.empty() || r.fields[0].quoted) Fail(r, "a shown prefix needs a line after it");
      const bool mine = (r.keyword == "shown:") == shownPass;
      r.keyword = r.fields[0].text;
      r.fields.erase(r.fields.begin());
      if (!mine) continue;
    }
    // A program prefix: the rest of the line counts for that program only.
    if (r.keyword == "zarnel2004:" || r.keyword == "zarnel:") {
      if (r.fields.empty() || r.fields[0].quoted) Fail(r, "a program prefix needs a line after it");
      const bool mine = r.keyword == program + ":";
      r.keyword = r.fields[0].text;
      r.fields.erase(r.fields.begin());
      if (!mine) continue;
    }
    switch (section) {
      case Section::Head:
        if (r.keyword == "name") {
          Arity(r, 1, 1);
          s.name = Word(r, 0);
          sawName = true;
        } else if (r.keyword == "about") {
          Arity(r, 1, 1);
          s.about = String(r, 0);
        } else if (r.keyword == "programs") {
          Arity(r, 1, 2);
          s.programs.clear();
          for (std::size_t i = 0; i < r.fields.size(); ++i) {
            const std::string& p = Word(r, i);
            if (p != "zarnel2004" && p != "zarnel") Fail(r, "unknown program " + p);
            s.programs.push_back(p);
          }
        } else if (r.keyword == "tags") {
          Arity(r, 1, 4);
          s.tags.clear();
          for (std::size_t i = 0; i < r.fields.size(); ++i) {
            const std::string& t = Word(r, i);
            if (t != "win32" && t != "zh-cn" && t != "installed" && t != "timing") Fail(r, "unknown tag " + t);
            if (std::find(s.tags.begin(), s.tags.end(), t) != s.tags.end()) Fail(r, "tag " + t + " twice");
            s.tags.push_back(t);
          }
        } else if (r.keyword == "bench") {
          Arity(r, 0, 2);
          s.bench = true;
          if (!r.fields.empty()) {
            if (r.fields.size() != 2 || Word(r, 0) != "cells") Fail(r, "expected bench [cells <n>]");
            s.benchCells = Integer(r, 1);
          }
        } else if (r.keyword == "show") {
          Arity(r, 0, 0);
          s.show = true;
        } else if (r.keyword == "growth-bound") {
          Arity(r, 2, 2);
          const std::string& what = Word(r, 0);
          if (what != "handles" && what != "gdi" && what != "user" && what != "private-bytes" && what != "objects")
            Fail(r, "expected growth-bound handles|gdi|user|private-bytes|objects <n>");
          const double bound = Number(r, 1);
          if (!(bound >= 0)) Fail(r, "a growth bound is 0 or more");
          for (const auto& [known, value] : s.growthBounds)
            if (known == what) Fail(r, "growth-bound " + what + " twice");
          s.growthBounds.emplace_back(what, bound);
        } else if (r.keyword == "fast-pass") {
          Arity(r, 2, 2);
          if (Word(r, 0) != "skip") Fail(r, "expected fast-pass skip \"<why>\"");
          s.fastPassSkip = String(r, 1);
        } else {
          Fail(r, "not a heading line");
        }
        break;
      case Section::Cad: ParseCad(*s.cad, r); break;
      case Section::Sheet: ParseSheet(*s.sheet, r); break;
      case Section::Run: ParseRun(s, r); break;
      case Section::Expect: ParseExpect(s, r); break;
    }
  }
  if (!sawName) throw ParseError(0, "the scenario has no name");
  if (s.sheet && s.sheet->progIds.empty()) s.sheet->progIds.push_back("excel.Application");
  if (s.cad && s.cad->progIds.empty()) throw ParseError(0, "[cad] needs at least one progid");
  if (s.cad) {
    const auto active = std::count_if(s.cad->documents.begin(), s.cad->documents.end(),
                                      [](const DocumentSetup& d) { return d.active; });
    if (active > 1) throw ParseError(0, "more than one active document");
  }
  if (s.sheet) {
    const auto active = std::count_if(s.sheet->workbooks.begin(), s.sheet->workbooks.end(),
                                      [](const WorkbookSetup& w) { return w.active; });
    if (active > 1) throw ParseError(0, "more than one active workbook");
  }
  const auto outcomes = std::count_if(s.expect.begin(), s.expect.end(), [](const Record& r) { return r.keyword == "outcome"; });
  if (outcomes != s.Clicks())
    throw ParseError(0, "one outcome per click: " + std::to_string(s.Clicks()) + " clicks, " +
                            std::to_string(outcomes) + " outcomes");
  return s;
}

}  // namespace zarnel::e2e
