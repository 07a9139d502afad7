#include "e2e/servers/model_setup.h"

#include <gtest/gtest.h>

#include "e2e/scenario/check.h"
#include "testing/standin/sheet_input.h"

namespace zarnel::e2e {
namespace {

using automation::Member;
using automation::Variant;

// Shared by the first four tests, which depend on its details: the active document is the second
// one, only A.dwg has a selection set, and the active sheet S2 differs from the S1 that the event
// activates. A change here has to be followed through all of them.
constexpr const char* kScenario = R"(
name models
[cad]
generations 2000
progid AutoCAD.Application
document A.dwg
document B.dwg active
text B.dwg 1 2 3 "甲"
mtext B.dwg 4 5 6 "乙"
set A.dwg Old
pick 7 8
pick cancel
fail AcadSelectionSets.Add nth 1
[sheet]
workbook W1
sheet W1 S1
workbook W2 active
sheet W2 S1
sheet W2 S2 active
cell W2 S2 3 4 "v"
cell W2 S1 1 1 2.5
after Range.Value get nth 1 activate-sheet W2 S1
)";

Scenario Parsed() { return ParseScenario(kScenario, "zarnel"); }

TEST(ModelSetup, CadHoldsTheDocumentsEntitiesAndSets) {
  const Scenario s = Parsed();
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildCad(*s.cad, session, nullptr);
  EXPECT_EQ(model->ActiveDocumentName(), std::u16string(u"B.dwg"));
  const auto entities = model->Entities(u"B.dwg");
  ASSERT_EQ(entities.size(), 2u);
  // Entities keep the order of the scenario, text before mtext, so index 1 is the mtext.
  EXPECT_EQ(entities[1].typeName, "MTEXT");
  EXPECT_EQ(model->SelectionSetNames(u"A.dwg"), std::vector<std::u16string>{u"Old"});
  EXPECT_TRUE(session->Log().empty()) << "the set-up's own calls are not part of the run";
  // The cancelled pick is queued like the one with a point, which makes two.
  EXPECT_EQ(model->PicksLeft(), 2u);
  EXPECT_EQ(model->Offered(), standin::CadGenerations::Only2000);
}

TEST(ModelSetup, CadFailuresApply) {
  const Scenario s = Parsed();
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildCad(*s.cad, session, nullptr);
  const auto doc = automation::AsObject(model->ApplicationObject()->Get(Member::Named("ActiveDocument")));
  ASSERT_TRUE(doc);
  const auto sets = automation::AsObject(doc->Get(Member::Named("SelectionSets")));
  ASSERT_TRUE(sets);
  // Both calls use the same name on purpose: the failed first Add must not leave a set behind that
  // gets in the way of the second. The set Old in the scenario does not use up the rule's count,
  // so nth 1 is the test's own first Add.
  std::array<Variant, 1> args{Variant(std::u16string(u"Table_Date"))};
  EXPECT_FALSE(sets->Call(Member::Named("Add"), args)) << "the first Add is made to fail";
  EXPECT_TRUE(sets->Call(Member::Named("Add"), args)) << "the second one is not";
}

TEST(ModelSetup, CadStateLinesMatchTheSetUp) {
  const Scenario s = Parsed();
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildCad(*s.cad, session, nullptr);
  const auto state = CadState(*model, *session);
  std::vector<Record> entities, sets;
  for (const Record& r : state) {
    if (r.keyword == "text" || r.keyword == "mtext" || r.keyword == "entity") entities.push_back(r);
    if (r.keyword == "sets") sets.push_back(r);
  }
  // The lines are compared in order with those derived from the scenario alone. Other entities are
  // collected too, so an extra one of another type would break the match.
  EXPECT_EQ(entities, DrawingRecords(*s.cad));
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].ToString(), "sets A.dwg Old");
  // A document without selection sets still has its line, with no names after the document.
  EXPECT_EQ(sets[1].ToString(), "sets B.dwg");
}

// The layouts: the one in front, the entities of each space, the view of the
// space in front, and the state lines the servers write of them.
TEST(ModelSetup, LayoutsHoldTheirEntitiesAndTheViewIsTheSpaceInFronts) {
  const Scenario s = ParseScenario(R"(name layouts
[cad]
progid P
document D.dwg
view D.dwg 10 20 30
layout D.dwg 布局1
layout D.dwg 布局2 active
text D.dwg 1 2 3 "纸" space 布局2
text D.dwg 1 2 3 "模"
)",
                                   "zarnel");
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildCad(*s.cad, session, nullptr);
  const auto doc = automation::AsObject(model->ApplicationObject()->Get(Member::Named("ActiveDocument")));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Get(Member::Named("ActiveSpace")), Variant(std::int32_t{0}));
  EXPECT_EQ(doc->Get(Member::Named("MSpace")), Variant(false));
  const auto layout = automation::AsObject(doc->Get(Member::Named("ActiveLayout")));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Get(Member::Named("Name")), Variant(std::u16string(u"布局2")));
  // The set-up's view is the layout's; model space keeps the one that shows everything.
  EXPECT_EQ(model->ViewOf(u"D.dwg"), (standin::View{10, 20, 30}));
  EXPECT_EQ(model->ModelViewOf(u"D.dwg"), standin::View{});
  std::vector<Record> entities;
  for (const Record& r : CadState(*model, *session))
    if (r.keyword == "text") entities.push_back(r);
  EXPECT_EQ(entities, DrawingRecords(*s.cad));
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0].ToString(), "text D.dwg 1 2 3 \"纸\" space 布局2");
}

TEST(ModelSetup, SheetCellsActiveSheetsAndEvents) {
  const Scenario s = Parsed();
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildSheet(*s.sheet, session, nullptr);
  EXPECT_EQ(model->ActiveWorkbookName(), std::u16string(u"W2"));
  EXPECT_EQ(model->ActiveSheetName(u"W2"), u"S2");
  EXPECT_EQ(model->Cell(u"W2", u"S2", {3, 4}), Variant(std::u16string(u"v")));
  EXPECT_EQ(model->Cell(u"W2", u"S1", {1, 1}), Variant(2.5));

  // The scripted event: after the first Value read, the user activates S1.
  const auto app = model->ApplicationObject();
  const auto book = automation::AsObject(app->Get(Member::Named("ActiveWorkbook")));
  const auto sheet = automation::AsObject(book->Get(Member::Named("ActiveSheet")));
  std::int16_t row = 3;
  // The row is passed by reference and the column by value, so the lookup has to accept both forms
  // to arrive at cell 3, 4. The variable row must outlive the call.
  std::array<Variant, 2> at{Variant(automation::I2Ref{&row}), Variant(std::int16_t{4})};
  const auto cell = automation::AsObject(sheet->Get(Member::Named("Cells"), at));
  ASSERT_TRUE(cell);
  // The event runs after the read is answered: the value still comes from S2, and only then is S1
  // the active sheet.
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(std::u16string(u"v")));
  EXPECT_EQ(model->ActiveSheetName(u"W2"), u"S1");

  const auto state = SheetState(*model, *session);
  std::vector<Record> cells;
  for (const Record& r : state)
    if (r.keyword == "cell") cells.push_back(r);
  // Only the two cells filled by the scenario have lines; looking up a cell and reading it add
  // none.
  EXPECT_EQ(cells.size(), 2u);
  // With the untouched drawing's state, the whole set-up checks as unchanged.
  auto all = CadState(*BuildCad(*s.cad, std::make_shared<standin::Session>(), nullptr), standin::Session());
  all.insert(all.end(), state.begin(), state.end());
  const auto problems = Check(s, all);
  // The message is evaluated only when the expectation fails, and then the list has a first
  // element, so front() is not called on an empty one.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// Every kind a scenario may name is one the stand-ins make, and a hostile
// answer replaces the nth answer of its call only.
TEST(ModelSetup, HostileAnswersReplaceTheNthAnswer) {
  for (const char* word : kAnswerKindWords) EXPECT_TRUE(standin::AnswerKindNamed(word)) << word;
  const Scenario s = ParseScenario(R"(
name hostile
[sheet]
workbook W active
sheet W S active
cell W S 1 1 "v"
after Range.Value get nth 2 answer nul-string
after Workbooks.Count get nth 1 answer negative-count
)",
                                   "zarnel");
  ASSERT_EQ(s.sheet->answers.size(), 2u);
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildSheet(*s.sheet, session, nullptr);
  const auto app = model->ApplicationObject();
  const auto books = automation::AsObject(app->Get(Member::Named("Workbooks")));
  EXPECT_EQ(books->Get(Member::Named("Count")), Variant(std::int32_t{-1}));
  EXPECT_EQ(books->Get(Member::Named("Count")), Variant(std::int32_t{1}));
  const auto book = automation::AsObject(app->Get(Member::Named("ActiveWorkbook")));
  const auto sheet = automation::AsObject(book->Get(Member::Named("ActiveSheet")));
  std::int16_t row = 1;
  std::array<Variant, 2> at{Variant(automation::I2Ref{&row}), Variant(std::int16_t{1})};
  const auto cell = automation::AsObject(sheet->Get(Member::Named("Cells"), at));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(std::u16string(u"v")));
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(std::u16string(u"表\0格", 3)));
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(std::u16string(u"v")));
  // The cell itself holds what it held.
  EXPECT_EQ(model->Cell(u"W", u"S", {1, 1}), Variant(std::u16string(u"v")));
  EXPECT_THROW(ParseScenario("name x\n[sheet]\nafter Range.Value get nth 1 answer rude\n", "zarnel"), ParseError);
}

TEST(ModelSetup, ExitEventClosesTheHostAndCallsTheHook) {
  const Scenario s = ParseScenario(R"(
name exit
[sheet]
workbook W active
sheet W S active
after Workbook.ActiveSheet get nth 1 exit
)",
                                   "zarnel2004");
  auto session = std::make_shared<standin::Session>();
  int hooked = 0;
  const auto model = BuildSheet(*s.sheet, session, [&hooked] { ++hooked; });
  const auto book = automation::AsObject(model->ApplicationObject()->Get(Member::Named("ActiveWorkbook")));
  ASSERT_TRUE(book);
  // This is the read that triggers the exit. It still gets its sheet, while the hook has run once
  // and the model has stopped by the time it returns.
  EXPECT_TRUE(automation::AsObject(book->Get(Member::Named("ActiveSheet"))));
  EXPECT_EQ(hooked, 1);
  EXPECT_FALSE(model->Running());
  // The same read through a reference obtained earlier now fails, because the host is no longer
  // running.
  EXPECT_FALSE(automation::AsObject(book->Get(Member::Named("ActiveSheet"))));
}

TEST(ModelSetup, UndoEventTakesBackOneStepOfTheActiveDrawing) {
  const Scenario s = ParseScenario(R"(
name undo
[cad]
progid AutoCAD.Application
document Other.dwg
document D.dwg active
text D.dwg 1 1 2 "甲"
after AcadSelectionSet.Delete nth 1 undo
)",
                                   "zarnel");
  ASSERT_EQ(s.cad->events.size(), 1u);
  EXPECT_EQ(s.cad->events[0].action, EventRule::Action::Undo);
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildCad(*s.cad, session, nullptr);
  const auto doc = automation::AsObject(model->ApplicationObject()->Get(Member::Named("ActiveDocument")));
  const auto space = automation::AsObject(doc->Get(Member::Named("ModelSpace")));
  const auto sets = automation::AsObject(doc->Get(Member::Named("SelectionSets")));
  ASSERT_TRUE(space && sets);
  std::array<Variant, 1> name{Variant(std::u16string(u"S"))};
  const auto set = automation::AsObject(sets->Call(Member::Named("Add"), name));
  ASSERT_TRUE(set);
  // The marks join the two AddText calls into one undo step. Without them, a single undo would
  // take back only the second text and leave two entities.
  ASSERT_TRUE(doc->Call(Member::Named("StartUndoMark")));
  for (int i = 0; i < 2; ++i) {
    std::array<Variant, 3> args{Variant(std::u16string(u"新")),
                                Variant(automation::Array<double>{0, {5.0 * i, 5, 0}}), Variant(2.0)};
    ASSERT_TRUE(space->Call(Member::Named("AddText"), args));
  }
  ASSERT_TRUE(doc->Call(Member::Named("EndUndoMark")));
  // One text from the scenario and two added here.
  ASSERT_EQ(model->Entities(u"D.dwg").size(), 3u);
  EXPECT_TRUE(set->Call(Member::Named("Delete")));
  EXPECT_EQ(model->Entities(u"D.dwg").size(), 1u) << "the group is undone after the set's Delete";
  // No step is left, so the scenario's own text is not something an undo could take back.
  EXPECT_EQ(model->UndoSteps(u"D.dwg"), 0u);

  // Undo is tried under [sheet], and with a drawing name after it; both are to be refused.
  for (const char* bad : {"name x\n[sheet]\nworkbook W\nafter A.B nth 1 undo\n",
                          "name x\n[cad]\nprogid P\nafter A.B nth 1 undo D.dwg\n"})
    EXPECT_THROW(ParseScenario(bad, "zarnel"), ParseError) << bad;
}

// A progress event holds the Nth call of its member for the driver, and says
// whether 取消 is to be clicked; the host stays up.
TEST(ModelSetup, ProgressEventsCallTheHookAtTheirCall) {
  const Scenario s = ParseScenario(R"(
name progress
[cad]
progid AutoCAD.Application
document D.dwg active
after AcadDocument.Activate call nth 1 progress
after AcadDocument.Activate call nth 3 progress-cancel
after AcadDocument.Activate call nth 4 progress-escape
[expect]
progress "CAD-->Excel 正在传送：第 1 行，共 5 行" 1 0 5
)",
                                   "zarnel2004");
  auto session = std::make_shared<standin::Session>();
  std::vector<EventRule::Action> hooked;
  const auto model =
      BuildCad(*s.cad, session, nullptr, [&hooked](EventRule::Action look) { hooked.push_back(look); });
  const auto document = automation::AsObject(model->ApplicationObject()->Get(Member::Named("ActiveDocument")));
  ASSERT_TRUE(document);
  // Calls 1, 3 and 4 have an event and call 2 has none, so four calls give three hook entries, in
  // the order of the calls.
  for (int i = 0; i < 4; ++i) document->Call(Member::Named("Activate"), {});
  EXPECT_EQ(hooked, (std::vector<EventRule::Action>{EventRule::Action::Progress, EventRule::Action::ProgressCancel,
                                                     EventRule::Action::ProgressEscape}));
  EXPECT_TRUE(model->Running());
  // Only the CAD host holds calls for the driver.
  EXPECT_THROW(ParseScenario("name x\n[sheet]\nworkbook W active\nsheet W S active\nafter Range.Value get nth 1 progress\n", "zarnel"), ParseError);
  // The line has two numbers after its text where the accepted one above has three.
  EXPECT_THROW(ParseScenario("name x\n[expect]\nprogress \"a\" 1 0\n", "zarnel"), ParseError);
}

TEST(ModelSetup, ValueFields) {
  EXPECT_EQ(ValueField(Variant(std::u16string(u"a"))), (Field{"a", true}));
  EXPECT_EQ(ValueField(Variant(12.5)), (Field{"12.5", false}));
  EXPECT_FALSE(ValueField(Variant(std::int32_t{5})).quoted);
  // The type is part of the text, so an integer 5 cannot pass for a plain 5 when records are
  // compared.
  EXPECT_NE(ValueField(Variant(std::int32_t{5})).text.find("VT_I4"), std::string::npos);
}

}  // namespace
}  // namespace zarnel::e2e

namespace zarnel::e2e {
namespace {

// Typed cells: set up from the scenario, shown with their type on the state
// lines, and read back as the same lines; a formula put shows as the formula.
TEST(ModelSetup, TypedCellsGoInAndComeOutWithTheirType) {
  const Scenario s = ParseScenario(R"(
name typed
[sheet]
workbook W active
sheet W S active
cell W S 1 1 date 45355
cell W S 1 2 currency 12.5
cell W S 1 3 bool true
cell W S 1 4 error 2042
cell W S 1 5 "text"
cell W S 1 6 7
[expect]
cells unchanged
)",
                                   "zarnel2004");
  auto session = std::make_shared<standin::Session>();
  const auto model = BuildSheet(*s.sheet, session, nullptr);
  EXPECT_EQ(model->Cell(u"W", u"S", {1, 1}), Variant(automation::Date{45355}));
  EXPECT_EQ(model->Cell(u"W", u"S", {1, 2}), Variant(automation::Currency{125000}));
  EXPECT_EQ(model->Cell(u"W", u"S", {1, 3}), Variant(true));
  EXPECT_EQ(model->Cell(u"W", u"S", {1, 4}), Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorNA}));

  const auto sheet = automation::AsObject(automation::AsObject(model->ApplicationObject()->Get(Member::Named("ActiveWorkbook")))
                                              ->Get(Member::Named("ActiveSheet")));
  std::array<Variant, 2> at{Variant(std::int16_t{2}), Variant(std::int16_t{1})};
  ASSERT_TRUE(automation::AsObject(sheet->Get(Member::Named("Cells"), at))->Put(Member::Named("Value"), Variant(u"=A1")));

  std::vector<std::string> lines;
  for (const Record& r : SheetState(*model, *session))
    if (r.keyword == "cell") lines.push_back(r.ToString());
  EXPECT_EQ(lines, (std::vector<std::string>{"cell W S 1 1 date 45355", "cell W S 1 2 currency 12.5",
                                             "cell W S 1 3 bool true", "cell W S 1 4 error 2042",
                                             "cell W S 1 5 \"text\"", "cell W S 1 6 7",
                                             "cell W S 2 1 formula \"=A1\""}));
  EXPECT_THROW(ParseScenario("[sheet]\nworkbook W\nsheet W S\ncell W S 1 1 formula \"=A1\"\n", "zarnel"), ParseError);
  EXPECT_THROW(ParseScenario("[sheet]\nworkbook W\nsheet W S\ncell W S 1 1 bool yes\n", "zarnel"), ParseError);
  EXPECT_THROW(ParseScenario("[sheet]\nworkbook W\nsheet W S\ncell W S 1 1 date\n", "zarnel"), ParseError);
}

}  // namespace
}  // namespace zarnel::e2e
