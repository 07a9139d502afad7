#include "e2e/servers/model_setup.h"

#include <cmath>
#include <stdexcept>

#include "testing/standin/sheet_input.h"

namespace zarnel::e2e {

static_assert(kOpeningViewHeight == standin::kViewShowingEverything,
              "a scenario without a view expects the view the stand-in drawing opens with");

using automation::Variant;
using standin::CallKind;

namespace {

// The flag marks a string value, which is written quoted; this keeps the text "12" apart from the
// number 12.
Field Word(std::string s) { return Field{std::move(s), false}; }
Field Str(std::string s) { return Field{std::move(s), true}; }
Field Num(double v) { return Field{FormatNumber(v), false}; }

std::u16string U(const std::string& s) { return automation::FromUtf8(s); }
std::string S(std::u16string_view s) { return automation::ToUtf8(s, automation::LoneSurrogates::Keep); }

void AddRules(standin::Session& session, const std::vector<FailureRule>& failures) {
  for (const FailureRule& f : failures) {
    // An nth of 0 makes the rule hold for every matching call; an nth of 3 fails the third one.
    if (f.call.nth == 0) session.FailEvery(MatchOf(f.call));
    else session.FailNth(MatchOf(f.call), f.call.nth);
  }
}

void AddAnswers(standin::Session& session, const std::vector<AnswerRule>& answers) {
  for (const AnswerRule& a : answers) {
    const auto kind = standin::AnswerKindNamed(a.kind);
    if (!kind) throw std::invalid_argument("no answer kind " + a.kind);
    session.AnswerNth(MatchOf(a.call), a.call.nth, *kind);
  }
}

}  // namespace

standin::CallMatch MatchOf(const CallRef& ref) {
  standin::CallMatch m;
  m.member = ref.member;
  m.object = ref.object;
  switch (ref.kind) {
    // The kind is left as CallMatch sets it up, so no particular kind is asked for.
    case CallKindSel::Any: break;
    case CallKindSel::Get: m.kind = CallKind::PropertyGet; break;
    case CallKindSel::Put: m.kind = CallKind::PropertyPut; break;
    case CallKindSel::Call: m.kind = CallKind::Method; break;
  }
  return m;
}

std::shared_ptr<standin::CadModel> BuildCad(const CadSetup& setup, const std::shared_ptr<standin::Session>& session,
                                            ExitHook onExit, ProgressHook onProgress) {
  const standin::CadGenerations offered = setup.generations == "2004"   ? standin::CadGenerations::Only2004
                                          : setup.generations == "2000" ? standin::CadGenerations::Only2000
                                                                        : standin::CadGenerations::Both;
  auto model = standin::CadModel::Create(session, offered);
  std::optional<std::string> active;
  for (const DocumentSetup& d : setup.documents) {
    model->OpenDocument(U(d.name));
    if (d.active) active = d.name;
    for (const LayoutSetup& l : d.layouts) model->AddLayout(U(d.name), U(l.name));
    for (const EntitySetup& e : d.entities) {
      const std::uint64_t id =
          e.vertices.empty()   ? model->AddEntity(U(d.name), e.type, e.x, e.y, e.height, U(e.string))
          : e.type == "LINE" ? model->AddLine(U(d.name), e.vertices[0], e.vertices[1], e.vertices[2], e.vertices[3])
                             : model->AddPolyline(U(d.name), e.vertices, e.closed);
      if (!e.layer.empty()) model->SetLayer(U(d.name), id, U(e.layer));
      if (e.attach != 1 || e.width != 0) model->SetMTextPlacement(U(d.name), id, e.attach, e.width);
      if (!e.space.empty()) model->SetSpace(U(d.name), id, U(e.space));
    }
    for (const std::string& layer : d.lockedLayers) model->LockLayer(U(d.name), U(layer));
    for (const LayoutSetup& l : d.layouts)
      if (l.active) model->ActivateLayout(U(d.name), U(l.name), l.floatingViewport);
    // The view of the space in front, once the layout in front is known.
    if (d.view) model->SetView(U(d.name), {d.view->centerX, d.view->centerY, d.view->height});
  }
  for (const DocumentSetup& d : setup.documents)
    for (const std::string& set : d.sets) model->AddSelectionSet(U(d.name), U(set));
  // Without a document marked active, the first one is (as the model makes it).
  if (active) model->ActivateDocument(U(*active));
  else if (!setup.documents.empty()) model->ActivateDocument(U(setup.documents.front().name));

  std::vector<standin::Pick> picks;
  for (const PickSetup& p : setup.picks)
    picks.push_back(p.cancel ? standin::Pick::Cancel() : standin::Pick::At(p.x, p.y, p.z));
  model->AddPicks(std::move(picks));

  AddRules(*session, setup.failures);
  AddAnswers(*session, setup.answers);
  const std::weak_ptr<standin::CadModel> weak = model;
  for (const EventRule& e : setup.events) {
    if (e.action == EventRule::Action::ActivateDocument) {
      session->AfterNth(MatchOf(e.call), e.call.nth, [weak, document = U(e.workbook)] {
        if (auto m = weak.lock()) m->ActivateDocument(document);
      });
    } else if (e.action == EventRule::Action::Exit) {
      session->AfterNth(MatchOf(e.call), e.call.nth, [weak, onExit] {
        if (auto m = weak.lock()) m->Close();
        if (onExit) onExit();
      });
    } else if (e.action == EventRule::Action::Undo) {
      // The user undoes one step in the drawing in front.
      session->AfterNth(MatchOf(e.call), e.call.nth, [weak] {
        if (auto m = weak.lock())
          if (const auto front = m->ActiveDocumentName()) m->Undo(*front);
      });
    } else if (e.action == EventRule::Action::View) {
      // The user zooms or pans the drawing in front.
      session->AfterNth(MatchOf(e.call), e.call.nth, [weak, v = e.view] {
        if (auto m = weak.lock())
          if (const auto front = m->ActiveDocumentName()) m->SetView(*front, {v.centerX, v.centerY, v.height});
      });
    } else if (e.action == EventRule::Action::Progress || e.action == EventRule::Action::ProgressCancel ||
               e.action == EventRule::Action::ProgressEscape) {
      session->AfterNth(MatchOf(e.call), e.call.nth, [onProgress, look = e.action] {
        if (onProgress) onProgress(look);
      });
    } else {
      throw std::invalid_argument("not an event of the CAD host");
    }
  }
  session->ClearLog();
  return model;
}

std::shared_ptr<standin::SheetModel> BuildSheet(const SpreadsheetSetup& setup,
                                                const std::shared_ptr<standin::Session>& session, ExitHook onExit) {
  auto model = standin::SheetModel::Create(session);
  const WorkbookSetup* activeBook = nullptr;
  for (const WorkbookSetup& w : setup.workbooks) {
    std::vector<std::u16string> sheets;
    for (const SheetSetup& s : w.sheets) sheets.push_back(U(s.name));
    if (sheets.empty()) throw std::invalid_argument("workbook " + w.name + " has no sheet");
    model->OpenWorkbook(U(w.name), sheets);
    for (const SheetSetup& s : w.sheets) {
      if (s.active) model->ActivateSheet(U(w.name), U(s.name));
      for (const CellSetup& c : s.cells) {
        model->SetCell(U(w.name), U(s.name), {c.row, c.column}, CellVariant(c.value));
      }
      if (s.protectedSheet) model->Protect(U(w.name), U(s.name));
      for (const auto& [row, column] : s.unlocked) model->Unlock(U(w.name), U(s.name), {row, column});
    }
    if (w.active) activeBook = &w;
  }
  if (activeBook) model->ActivateWorkbook(U(activeBook->name));

  AddRules(*session, setup.failures);
  AddAnswers(*session, setup.answers);
  const std::weak_ptr<standin::SheetModel> weak = model;
  for (const EventRule& e : setup.events) {
    std::function<void()> action;
    switch (e.action) {
      case EventRule::Action::Exit:
        action = [weak, onExit] {
          if (auto m = weak.lock()) m->Close();
          if (onExit) onExit();
        };
        break;
      case EventRule::Action::ActivateSheet:
        action = [weak, book = U(e.workbook), sheet = U(e.sheet)] {
          if (auto m = weak.lock()) m->ActivateSheet(book, sheet);
        };
        break;
      case EventRule::Action::ActivateWorkbook:
        action = [weak, book = U(e.workbook)] {
          if (auto m = weak.lock()) m->ActivateWorkbook(book);
        };
        break;
      case EventRule::Action::ActivateDocument:
      case EventRule::Action::View:
      case EventRule::Action::Undo:
      case EventRule::Action::Progress:
      case EventRule::Action::ProgressCancel:
      case EventRule::Action::ProgressEscape: throw std::invalid_argument("not an event of the spreadsheet host");
    }
    session->AfterNth(MatchOf(e.call), e.call.nth, std::move(action));
  }
  session->ClearLog();
  return model;
}

Variant CellVariant(const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::Empty: return Variant();
    case CellValue::Kind::String: return Variant(U(value.string));
    case CellValue::Kind::Number: return Variant(value.number);
    case CellValue::Kind::Date: return Variant(automation::Date{value.number});
    // Currency is a whole number of ten-thousandths: 12.5 becomes 125000. Rounding instead of
    // truncating keeps a product that falls just short of a whole number from losing a unit.
    // CellFields divides by the same 10000.
    case CellValue::Kind::Currency: return Variant(automation::Currency{std::llround(value.number * 10000)});
    case CellValue::Kind::Bool: return Variant(value.number != 0);
    case CellValue::Kind::Error:
      // The set-up gives only the sheet's own error number, such as 2042; the base turns it into a
      // full status code.
      return Variant(automation::ErrorValue{standin::kSheetErrorBase + static_cast<std::int32_t>(value.number)});
    case CellValue::Kind::Formula: break;
  }
  throw std::invalid_argument("a formula cannot be set up");
}

std::vector<Field> CellFields(const Variant& value, const std::optional<std::u16string>& formula) {
  CellValue v;
  if (formula) {
    v.kind = CellValue::Kind::Formula;
    v.string = S(*formula);
  } else if (const auto* date = value.Get<automation::Date>()) {
    v.kind = CellValue::Kind::Date;
    v.number = date->serial;
  } else if (const auto* cy = value.Get<automation::Currency>()) {
    v.kind = CellValue::Kind::Currency;
    v.number = static_cast<double>(cy->scaled) / 10000;
  } else if (const auto* b = value.Get<bool>()) {
    v.kind = CellValue::Kind::Bool;
    v.number = *b ? 1 : 0;
  } else if (const auto* e = value.Get<automation::ErrorValue>();
             e && (static_cast<std::uint32_t>(e->scode) & 0xFFFF0000u) ==
                      static_cast<std::uint32_t>(standin::kSheetErrorBase)) {
    v.kind = CellValue::Kind::Error;
    v.number = static_cast<double>(e->scode & 0xFFFF);
  } else {
    return {ValueField(value)};
  }
  return CellValueFields(v);
}

Field ValueField(const Variant& value) {
  if (const auto* t = value.Get<automation::Text>()) return Str(S(*t));
  if (const auto* d = value.Get<double>()) return Num(*d);
  return Word(automation::Describe(value));
}

std::vector<Record> CadState(const standin::CadModel& model, const standin::Session& session) {
  std::vector<Record> out;
  const auto active = model.ActiveDocumentName();
  for (const auto& name : model.DocumentNames()) {
    Record doc{"document", {Word(S(name))}, 0};
    if (active && *active == name) doc.fields.push_back(Word("active"));
    out.push_back(std::move(doc));
  }
  for (const auto& name : model.DocumentNames())
    for (const standin::Entity& e : model.Entities(name))
      out.push_back(EntityRecord(S(name), e.typeName, e.x, e.y, e.height, S(e.string), S(e.space)));
  for (const auto& name : model.DocumentNames()) {
    const standin::View v = model.ViewOf(name);
    out.push_back(ViewRecord(S(name), v.centerX, v.centerY, v.height));
  }
  for (const auto& name : model.DocumentNames()) {
    std::vector<std::string> sets;
    for (const auto& s : model.SelectionSetNames(name)) sets.push_back(S(s));
    out.push_back(SetsRecord(S(name), sets));
  }
  for (const auto& p : model.Prompts()) out.push_back({"prompt", {Str(S(p))}, 0});
  for (const standin::CallRecord& c : session.Log()) {
    if (c.site != standin::CallSite::Invoke || !standin::SameName(c.member, "AddText") || c.args.size() != 3) continue;
    const auto* string = c.args[0].value.Get<automation::Text>();
    const auto* point = c.args[1].value.Get<automation::Array<double>>();
    const auto* height = c.args[2].value.Get<double>();
    Record r{"added", {}, 0};
    if (point && point->elements.size() == 3) {
      for (double v : point->elements) r.fields.push_back(Num(v));
    } else {
      r.fields.push_back(Word(c.args[1].text));
    }
    r.fields.push_back(height ? Num(*height) : Word(c.args[2].text));
    r.fields.push_back(string ? Str(S(*string)) : Word(c.args[0].text));
    out.push_back(std::move(r));
  }
  out.push_back({"focus", {Word("cad"), Num(model.FocusRequests())}, 0});
  for (const standin::CallRecord& c : session.Log()) out.push_back({"log", {Word("cad"), Str(c.ToString())}, 0});
  return out;
}

// Groups its records as CadState does, except that each workbook's line is followed at once by the
// line for its active sheet.
std::vector<Record> SheetState(const standin::SheetModel& model, const standin::Session& session) {
  std::vector<Record> out;
  const auto active = model.ActiveWorkbookName();
  for (const auto& book : model.WorkbookNames()) {
    Record r{"workbook", {Word(S(book))}, 0};
    if (active && *active == book) r.fields.push_back(Word("active"));
    out.push_back(std::move(r));
    out.push_back({"activesheet", {Word(S(book)), Word(S(model.ActiveSheetName(book)))}, 0});
  }
  for (const auto& book : model.WorkbookNames())
    for (const auto& sheet : model.SheetNames(book))
      for (const auto& [at, value] : model.Cells(book, sheet)) {
        Record r{"cell", {Word(S(book)), Word(S(sheet)), Num(at.row), Num(at.column)}, 0};
        // The first four fields say where the cell is; the value may add more than one, depending
        // on its type.
        for (Field& f : CellFields(value, model.Formula(book, sheet, at))) r.fields.push_back(std::move(f));
        out.push_back(std::move(r));
      }
  for (const auto& f : model.FocusRequests())
    out.push_back({"focus", {Word("sheet"), Word(S(f.workbook)), Word(S(f.sheet))}, 0});
  for (const standin::CallRecord& c : session.Log()) out.push_back({"log", {Word("sheet"), Str(c.ToString())}, 0});
  return out;
}

}  // namespace zarnel::e2e
