#include "e2e/scenario/scenario.h"

#include <gtest/gtest.h>

#include "e2e/scenario/check.h"
#include "testing/support/case_name.h"

namespace zarnel::e2e {
namespace {

// Lines with a prefix count for the named program alone, so one text gives the two programs
// different steps and messages. Clicks and outcomes have to agree in number for each program: two
// for zarnel2004, three for zarnel. Whoever adds a click here has to add an outcome under the same
// prefix.
constexpr const char* kFull = R"(
name full
about "everything once"
tags zh-cn win32
[cad]
generations 2000
progid AutoCAD.Application
progid AutoCAD.Application.16
document Other.dwg
document Drawing1.dwg active
text Drawing1.dwg 3 92 5 "甲"
mtext Drawing1.dwg 33 92 5 "多行"
entity Drawing1.dwg LINE 0 0 0 ""
set Drawing1.dwg Table_Date
pick 0 100
pick cancel
pick 1.5 2.5 3.5
fail AcadSelectionSets.Add nth 1
fail AcadSelectionSet.Count get every
after AcadUtility.GetPoint nth 2 exit
[sheet]
workbook Book1 active
workbook Book2
sheet Book1 Sheet1 active
sheet Book1 Sheet2
sheet Book2 Sheet1 active
cell Book1 Sheet1 2 1 "old"
cell Book1 Sheet2 3 4 12.5
fail Range.Value put nth 3
after Range.Value put nth 2 activate-sheet Book1 Sheet2
after Range.Value put nth 4 activate-workbook Book2
[run]
text1 "3"
text3 ""
click CAD-->Excel
close-sheet
click Command2
zarnel: click 退出程序
[expect]
outcome back
outcome back
zarnel: outcome ended
zarnel2004: message "Can not open ACAD2004"
zarnel: message "Can not open ACAD2000"
message "other" title "custom"
cell Book1 Sheet1 2 1 "甲"
sets Drawing1.dwg
prompt "点选第一单元格左上角点: "
)";

TEST(ScenarioParse, ReadsEverySection) {
  const Scenario s = ParseScenario(kFull, "zarnel2004");
  EXPECT_EQ(s.name, "full");
  EXPECT_EQ(s.about, "everything once");
  // kFull has no programs line, so both programs are the default.
  EXPECT_EQ(s.programs, (std::vector<std::string>{"zarnel2004", "zarnel"}));
  EXPECT_EQ(s.tags, (std::vector<std::string>{"zh-cn", "win32"}));
  ASSERT_TRUE(s.cad);
  EXPECT_EQ(s.cad->generations, "2000");
  EXPECT_EQ(s.cad->progIds, (std::vector<std::string>{"AutoCAD.Application", "AutoCAD.Application.16"}));
  ASSERT_EQ(s.cad->documents.size(), 2u);
  EXPECT_FALSE(s.cad->documents[0].active);
  EXPECT_TRUE(s.cad->documents[1].active);
  const auto& ents = s.cad->documents[1].entities;
  ASSERT_EQ(ents.size(), 3u);
  // The keywords text and mtext fix the type, whereas entity names it in a field. The three share
  // one list in the order of the text.
  EXPECT_EQ(ents[0].type, "TEXT");
  EXPECT_EQ(ents[0].x, 3);
  EXPECT_EQ(ents[0].y, 92);
  EXPECT_EQ(ents[0].height, 5);
  EXPECT_EQ(ents[0].string, "甲");
  EXPECT_EQ(ents[1].type, "MTEXT");
  EXPECT_EQ(ents[2].type, "LINE");
  EXPECT_EQ(s.cad->documents[1].sets, (std::vector<std::string>{"Table_Date"}));
  ASSERT_EQ(s.cad->picks.size(), 3u);
  EXPECT_FALSE(s.cad->picks[0].cancel);
  EXPECT_EQ(s.cad->picks[0].y, 100);
  EXPECT_TRUE(s.cad->picks[1].cancel);
  EXPECT_EQ(s.cad->picks[2].z, 3.5);
  ASSERT_EQ(s.cad->failures.size(), 2u);
  EXPECT_EQ(s.cad->failures[0].call.object, "AcadSelectionSets");
  EXPECT_EQ(s.cad->failures[0].call.member, "Add");
  EXPECT_EQ(s.cad->failures[0].call.nth, 1u);
  EXPECT_EQ(s.cad->failures[0].call.kind, CallKindSel::Any);
  EXPECT_EQ(s.cad->failures[1].call.kind, CallKindSel::Get);
  // "every" is stored as nth 0. A written nth 0 is rejected, as ScenarioErrors checks, so 0 keeps
  // this one meaning.
  EXPECT_EQ(s.cad->failures[1].call.nth, 0u);
  ASSERT_EQ(s.cad->events.size(), 1u);
  EXPECT_EQ(s.cad->events[0].action, EventRule::Action::Exit);
  EXPECT_EQ(s.cad->events[0].call.nth, 2u);

  ASSERT_TRUE(s.sheet);
  // The sheet section names no progid and gets this default, while a cad section without one is an
  // error.
  EXPECT_EQ(s.sheet->progIds, (std::vector<std::string>{"excel.Application"}));
  ASSERT_EQ(s.sheet->workbooks.size(), 2u);
  ASSERT_EQ(s.sheet->workbooks[0].sheets.size(), 2u);
  EXPECT_EQ(s.sheet->workbooks[0].sheets[1].cells[0].value.kind, CellValue::Kind::Number);
  EXPECT_EQ(s.sheet->workbooks[0].sheets[1].cells[0].value.number, 12.5);
  ASSERT_EQ(s.sheet->events.size(), 2u);
  EXPECT_EQ(s.sheet->events[0].action, EventRule::Action::ActivateSheet);
  EXPECT_EQ(s.sheet->events[0].workbook, "Book1");
  EXPECT_EQ(s.sheet->events[0].sheet, "Sheet2");
  EXPECT_EQ(s.sheet->events[1].action, EventRule::Action::ActivateWorkbook);
  EXPECT_EQ(s.sheet->failures[0].call.kind, CallKindSel::Put);

  // The click prefixed for zarnel is dropped, which leaves two text steps, two clicks and the
  // close-sheet.
  ASSERT_EQ(s.steps.size(), 5u);
  EXPECT_EQ(s.steps[0].kind, Step::Kind::Text1);
  EXPECT_EQ(s.steps[0].text, "3");
  EXPECT_EQ(s.steps[1].text, "");
  // A click may name its button by caption or by name: CAD-->Excel is button 1, and Command2 is
  // button 2.
  EXPECT_EQ(s.steps[2].button, 1);
  EXPECT_EQ(s.steps[3].kind, Step::Kind::CloseSheet);
  EXPECT_EQ(s.steps[4].button, 2);
  EXPECT_EQ(s.Clicks(), 2);
}

TEST(ScenarioParse, ProgramPrefixesSelectLines) {
  const Scenario a = ParseScenario(kFull, "zarnel2004");
  const Scenario b = ParseScenario(kFull, "zarnel");
  EXPECT_EQ(a.Clicks(), 2);
  // The third click is the one prefixed for zarnel. Its outcome line carries the same prefix;
  // otherwise the counts would disagree for one of the programs and the parse would throw.
  EXPECT_EQ(b.Clicks(), 3);
  EXPECT_EQ(b.steps.back().button, 3);
  auto messages = [](const Scenario& s) {
    std::vector<std::string> out;
    for (const Record& r : s.expect)
      if (r.keyword == "message") out.push_back(r.ToString());
    return out;
  };
  // A message without a title gets the program's name as its title, so Check can compare titles
  // without knowing which program it was.
  EXPECT_EQ(messages(a), (std::vector<std::string>{R"(message "Can not open ACAD2004" title "zarnel2004")",
                                                   R"(message "other" title "custom")"}));
  EXPECT_EQ(messages(b), (std::vector<std::string>{R"(message "Can not open ACAD2000" title "zarnel")",
                                                   R"(message "other" title "custom")"}));
}

// The suite's two passes: a line with a pass prefix counts in its pass only,
// and a scenario may stay out of the fast pass, saying why.
TEST(ScenarioParse, PassPrefixesSelectLinesAndTheFastPassMaySkip) {
  // Prefixes stack: the last line counts when both the pass and the program match, so zarnel2004
  // in the fast pass gets no message at all.
  const std::string text = R"(name passes
fast-pass skip "its calls are the point"
[run]
click Command1
[expect]
outcome back
per-cell: message "cell by cell"
fast: zarnel: message "all at once"
)";
  const Scenario perCell = ParseScenario(text, "zarnel", "en-US", "per-cell");
  const Scenario fast = ParseScenario(text, "zarnel", "en-US", "fast");
  const Scenario fast2004 = ParseScenario(text, "zarnel2004", "en-US", "fast");
  const auto messages = [](const Scenario& s) {
    std::vector<std::string> out;
    for (const Record& r : s.expect)
      if (r.keyword == "message") out.push_back(r.fields[0].text);
    return out;
  };
  EXPECT_EQ(messages(perCell), std::vector<std::string>{"cell by cell"});
  EXPECT_EQ(messages(fast), std::vector<std::string>{"all at once"});
  EXPECT_TRUE(messages(fast2004).empty());
  EXPECT_TRUE(perCell.RunsInPass());
  // The skip applies to the fast pass alone. The scenario is still parsed in full and its reason
  // kept.
  EXPECT_FALSE(fast.RunsInPass());
  EXPECT_EQ(fast.fastPassSkip, "its calls are the point");
  EXPECT_TRUE(ParseScenario("name plain\n", "zarnel", "en-US", "fast").RunsInPass());
  // A skip needs its reason, no other word may stand in its place, and a prefix needs a line
  // behind it.
  for (const char* bad : {"name x\nfast-pass skip\n", "name x\nfast-pass run \"why\"\n", "name x\nfast:\n"})
    EXPECT_THROW(ParseScenario(bad, "zarnel", "en-US", "fast"), ParseError) << bad;
  EXPECT_THROW(ParseScenario("name x\n", "zarnel", "en-US", "quick"), ParseError);
}

// A cell's shown text, the option "shown", and the lines of the suite's pass
// with that option on for every run.
TEST(ScenarioParse, ShownTextsTheShownOptionAndItsPass) {
  const std::string text = R"(name shown
[sheet]
workbook B active
sheet B S active
cell B S 2 1 0.333333333333333 shown "0.33"
cell B S 2 2 date 45296 shown "2024年1月5日"
cell B S 2 3 "shown" shown "not this"
cell B S 2 4 empty
cell B S 2 5 currency 1234.5
[run]
option shown on
click Command2
[expect]
outcome back
cells unchanged
shown: message "shown pass"
unshown: zarnel: message "values"
)";
  const Scenario s = ParseScenario(text, "zarnel", "en-US", "per-cell", false);
  const auto& cells = s.sheet->workbooks.at(0).sheets.at(0).cells;
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0].value.kind, CellValue::Kind::Number);
  EXPECT_DOUBLE_EQ(cells[0].value.number, 0.333333333333333);
  EXPECT_EQ(cells[0].shown, std::optional<std::string>("0.33"));
  EXPECT_EQ(cells[1].value.kind, CellValue::Kind::Date);
  EXPECT_EQ(cells[1].shown, std::optional<std::string>("2024年1月5日"));
  EXPECT_EQ(cells[2].value.kind, CellValue::Kind::String);
  EXPECT_EQ(cells[2].value.string, "shown");
  EXPECT_EQ(cells[2].shown, std::optional<std::string>("not this"));
  EXPECT_EQ(cells[3].shown, std::nullopt);
  EXPECT_EQ(cells[4].value.kind, CellValue::Kind::Currency);
  EXPECT_EQ(cells[4].shown, std::nullopt);
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[0].kind, Step::Kind::Option);
  EXPECT_EQ(s.steps[0].text, "shown");
  EXPECT_TRUE(s.steps[0].on);
  // The shown text is the cell's look, not its value: the state lines of
  // the set-up leave it out.
  std::vector<std::string> lines;
  for (const Record& r : s.expect)
    if (r.keyword == "cell") lines.push_back(r.ToString());
  EXPECT_EQ(lines.at(0), "cell B S 2 1 0.333333333333333");
  const auto messages = [](const Scenario& sc) {
    std::vector<std::string> out;
    for (const Record& r : sc.expect)
      if (r.keyword == "message") out.push_back(r.fields[0].text);
    return out;
  };
  EXPECT_EQ(messages(s), std::vector<std::string>{"values"});
  EXPECT_TRUE(messages(ParseScenario(text, "zarnel2004", "en-US", "per-cell", false)).empty());
  EXPECT_EQ(messages(ParseScenario(text, "zarnel", "en-US", "fast", true)), std::vector<std::string>{"shown pass"});
  for (const char* bad : {"name x\nshown:\n", "name x\n[run]\noption shownText on\n",
                          "name x\n[sheet]\nworkbook B\nsheet B S\ncell B S 1 1 2 shown\n",
                          "name x\n[sheet]\nworkbook B\nsheet B S\ncell B S 1 1 2 shown \"a\" extra\n",
                          "name x\n[sheet]\nworkbook B\nsheet B S\ncell B S 1 1 2 shown 3\n"})
    EXPECT_THROW(ParseScenario(bad, "zarnel", "en-US", "per-cell", false), ParseError) << bad;
}

TEST(ScenarioParse, UnchangedShorthandsExpandToTheSetUp) {
  const Scenario s = ParseScenario(R"(
name u
[cad]
progid AutoCAD.Application
document D active
text D 1 2 3 "a"
entity D LINE 4 5 6 ""
[sheet]
workbook B active
sheet B S active
cell B S 1 1 "x"
cell B S 2 2 7
cell B S 3 3 empty
[expect]
drawing unchanged
cells unchanged
)",
                                   "zarnel");
  // Two entities and two cells remain, as the cell set up as empty is left out. ToString keeps the
  // number 7 bare and the strings quoted, so comparing lines also compares the kind of value.
  std::vector<std::string> lines;
  for (const Record& r : s.expect) lines.push_back(r.ToString());
  EXPECT_EQ(lines, (std::vector<std::string>{R"(text D 1 2 3 "a")", R"(entity D LINE 4 5 6 "")",
                                             R"(cell B S 1 1 "x")", "cell B S 2 2 7"}));
}

struct BadCase {
  const char* what;
  const char* text;
};

class ScenarioErrors : public ::testing::TestWithParam<BadCase> {};

// Apart from the first, the texts open with a name, so that a missing name is not what throws. A
// new case needs the same care: break one rule and keep the rest valid, because the test sees a
// ParseError but not its cause.
TEST_P(ScenarioErrors, Rejected) { EXPECT_THROW(ParseScenario(GetParam().text, "zarnel2004"), ParseError) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioErrors,
    ::testing::Values(
        BadCase{"no name", "[run]\n"}, BadCase{"unknown section", "name x\n[extra]\n"},
        BadCase{"cad without progid", "name x\n[cad]\ndocument D\n"},
        BadCase{"text before its document", "name x\n[cad]\nprogid P\ntext D 1 2 3 \"a\"\n"},
        BadCase{"text string not quoted", "name x\n[cad]\nprogid P\ndocument D\ntext D 1 2 3 a\n"},
        BadCase{"coordinate not a number", "name x\n[cad]\nprogid P\ndocument D\ntext D one 2 3 \"a\"\n"},
        BadCase{"bad generation", "name x\n[cad]\nprogid P\ngenerations 2002\n"},
        BadCase{"bad pick", "name x\n[cad]\nprogid P\npick later\n"},
        BadCase{"fail without count", "name x\n[cad]\nprogid P\nfail A.B\n"},
        BadCase{"fail with zero count", "name x\n[cad]\nprogid P\nfail A.B nth 0\n"},
        BadCase{"fail without member", "name x\n[cad]\nprogid P\nfail AB nth 1\n"},
        BadCase{"event every", "name x\n[cad]\nprogid P\nafter A.B every exit\n"},
        BadCase{"sheet action on cad", "name x\n[cad]\nprogid P\nafter A.B nth 1 activate-workbook W\n"},
        BadCase{"two active documents", "name x\n[cad]\nprogid P\ndocument A active\ndocument B active\n"},
        BadCase{"sheet of unknown workbook", "name x\n[sheet]\nsheet W S\n"},
        BadCase{"cell row 0", "name x\n[sheet]\nworkbook W\nsheet W S\ncell W S 0 1 \"a\"\n"},
        BadCase{"cell row beyond any integer", "name x\n[sheet]\nworkbook W\nsheet W S\ncell W S 1e108 1 \"a\"\n"},
        BadCase{"busy count beyond any integer", "name x\n[cad]\nprogid P\nafter A.B nth 1 busy 4294967296\n"},
        BadCase{"cell twice", "name x\n[sheet]\nworkbook W\nsheet W S\ncell W S 1 1 \"a\"\ncell W S 1 1 \"b\"\n"},
        BadCase{"unknown button", "name x\n[run]\nclick Command4\n[expect]\noutcome back\n"},
        BadCase{"close-sheet without sheet", "name x\n[run]\nclose-sheet\n"},
        BadCase{"app-name not quoted", "name x\n[cad]\nprogid P\napp-name ZWCAD\n"},
        BadCase{"app-version twice on a line", "name x\n[sheet]\napp-version \"1\" \"2\"\n"},
        BadCase{"unknown option", "name x\n[run]\noption other-host on\n"},
        BadCase{"outcome count", "name x\n[run]\nclick Command1\n"},
        BadCase{"bad outcome", "name x\n[run]\nclick Command1\n[expect]\noutcome maybe\n"},
        BadCase{"unknown expectation", "name x\n[expect]\ncolour red\n"},
        BadCase{"message not quoted", "name x\n[expect]\nmessage hello\n"},
        BadCase{"dispatch of the sheet", "name x\n[expect]\ndispatch sheet Range.Value 0x6 propget S_OK\n"},
        BadCase{"dispatch without kind", "name x\n[expect]\ndispatch cad AcadDocument.Activate 0x39\n"},
        BadCase{"unknown program", "name x\nprograms zarnel2000\n"},
        BadCase{"unknown tag", "name x\ntags win64\n"}, BadCase{"tag twice", "name x\ntags win32 win32\n"},
        BadCase{"tags without a tag", "name x\ntags\n"},
        BadCase{"prefix alone", "name x\nzarnel:\n"},
        BadCase{"space of an undeclared layout",
                "name x\n[cad]\nprogid P\ndocument D\ntext D 1 2 3 \"a\" space L1\n"},
        BadCase{"space without a layout", "name x\n[cad]\nprogid P\ndocument D\nlayout D L1\ntext D 1 2 3 \"a\" space\n"},
        BadCase{"space twice",
                "name x\n[cad]\nprogid P\ndocument D\nlayout D L1\ntext D 1 2 3 \"a\" space L1 space L1\n"},
        BadCase{"layout of an undeclared document", "name x\n[cad]\nprogid P\nlayout D L1\n"},
        BadCase{"two active layouts",
                "name x\n[cad]\nprogid P\ndocument D\nlayout D L1 active\nlayout D L2 active\n"},
        BadCase{"mspace without active", "name x\n[cad]\nprogid P\ndocument D\nlayout D L1 mspace\n"},
        BadCase{"the Model layout", "name x\n[cad]\nprogid P\ndocument D\nlayout D Model\n"},
        BadCase{"layout declared twice", "name x\n[cad]\nprogid P\ndocument D\nlayout D L1\nlayout D L1\n"},
        BadCase{"expected text with a layer", "name x\n[expect]\ntext D 1 2 3 \"a\" layer 0\n"}),
    [](const auto& p) { return zarnel::test_names::CaseName(std::string_view(p.param.what)); });

// Layouts, and entities in their paper space, in the set-up and the expectations.
TEST(ScenarioParse, LayoutsAndTheSpaceOfEntities) {
  const Scenario s = ParseScenario(R"(name x
[cad]
progid P
document D active
layout D 布局1 mspace active
layout D 布局2
text D 1 2 3 "a" space 布局2 layer L
entity D LINE 4 5 6 "" layer L space 布局1
mtext D 7 8 9 "m" layer L attach 5 space 布局2 width 20
[expect]
text D 1 2 3 "a" space 布局2
drawing unchanged
)",
                                   "zarnel2004");
  const DocumentSetup& d = s.cad->documents.at(0);
  ASSERT_EQ(d.layouts.size(), 2u);
  EXPECT_EQ(d.layouts[0].name, "布局1");
  EXPECT_TRUE(d.layouts[0].active && d.layouts[0].floatingViewport);
  EXPECT_FALSE(d.layouts[1].active || d.layouts[1].floatingViewport);
  ASSERT_EQ(d.entities.size(), 3u);
  EXPECT_EQ(d.entities[0].space, "布局2");
  EXPECT_EQ(d.entities[0].layer, "L");
  EXPECT_EQ(d.entities[1].space, "布局1");
  EXPECT_EQ(d.entities[1].layer, "L");
  EXPECT_EQ(d.entities[2].space, "布局2");
  EXPECT_EQ(d.entities[2].layer, "L");
  EXPECT_EQ(d.entities[2].attach, 5);
  EXPECT_EQ(d.entities[2].width, 20);
  ASSERT_EQ(s.expect.size(), 4u);
  EXPECT_EQ(s.expect[0].ToString(), "text D 1 2 3 \"a\" space 布局2");
  EXPECT_EQ(s.expect[1].ToString(), s.expect[0].ToString()) << "the set-up's line, as the servers write it";
  EXPECT_EQ(s.expect[2].ToString(), "entity D LINE 4 5 6 \"\" space 布局1");
  EXPECT_EQ(s.expect[3].ToString(), "mtext D 7 8 9 \"m\" space 布局2");
}

// Busy periods, hard deaths, the answers to the retry questions.
TEST(ScenarioParse, HostFaultsAndAnswers) {
  const Scenario s = ParseScenario(R"(
name faults
[cad]
progid AutoCAD.Application
document D active
after AcadUtility.GetPoint nth 3 busy-ms 7000
after AcadSelectionSet.Clear call nth 2 busy 4
after AcadSelectionSet.SelectByPolygon call nth 5 hold-ms 2000
after AcadUtility.GetPoint nth 1 exit
[sheet]
workbook B active
sheet B S active
after Worksheet.Cells get nth 3 die
[run]
answer 重试
answer 取消
second-click
click Command1
[expect]
outcome back
question "忙" 重试
)",
                                   "zarnel");
  // Busy, hold and die rules go to hostFaults in the order of the text and exit goes to events, so
  // three of the four cad rules are found here.
  ASSERT_EQ(s.cad->hostFaults.size(), 3u);
  EXPECT_EQ(s.cad->hostFaults[2].kind, HostFaultRule::Kind::Hold);
  EXPECT_EQ(s.cad->hostFaults[2].amount, 2000u);
  EXPECT_EQ(s.cad->hostFaults[0].kind, HostFaultRule::Kind::BusyTime);
  EXPECT_EQ(s.cad->hostFaults[0].amount, 7000u);
  EXPECT_EQ(s.cad->hostFaults[0].call.member, "GetPoint");
  EXPECT_EQ(s.cad->hostFaults[1].kind, HostFaultRule::Kind::BusyCalls);
  // The amount has the unit of its rule: 4 calls for busy, but 7000 milliseconds for busy-ms
  // above.
  EXPECT_EQ(s.cad->hostFaults[1].amount, 4u);
  EXPECT_EQ(s.cad->hostFaults[1].call.nth, 2u);
  // An exit stays a model event.
  ASSERT_EQ(s.cad->events.size(), 1u);
  ASSERT_EQ(s.sheet->hostFaults.size(), 1u);
  EXPECT_EQ(s.sheet->hostFaults[0].kind, HostFaultRule::Kind::Die);
  EXPECT_EQ(s.answers, (std::vector<std::string>{"重试", "取消"}));
  EXPECT_TRUE(s.secondClick);
  // An amount has to be given and be above zero, and die takes no word after it.
  for (const char* bad : {"after AcadUtility.GetPoint nth 1 busy 0", "after AcadUtility.GetPoint nth 1 busy-ms",
                          "after AcadUtility.GetPoint nth 1 die now", "after AcadUtility.GetPoint nth 1 hold-ms 0"}) {
    const std::string text = std::string("name x\n[cad]\nprogid AutoCAD.Application\n") + bad + "\n";
    EXPECT_THROW(ParseScenario(text, "zarnel"), ParseError) << bad;
  }
  EXPECT_THROW(ParseScenario("name x\n[run]\nanswer OK\n", "zarnel"), ParseError);
}

// A question that was not expected, or answered otherwise, is a difference.
TEST(Check, QuestionsAreAlwaysChecked) {
  // The scenario expects no question, yet the observed one is reported. Prompts are treated
  // differently: they are compared when the scenario gives some.
  const Scenario s = ParseScenario("name q\n[run]\nclick Command1\n[expect]\noutcome back\n", "zarnel");
  std::vector<Record> observed = ParseLines("outcome back\nquestion \"忙\" 取消\n");
  EXPECT_EQ(Check(s, observed).size(), 1u);
}

TEST(ScenarioParse, UnknownProgramToParseFor) { EXPECT_THROW(ParseScenario("name x\n", "other"), ParseError); }

// --- Check

Scenario Small() {
  // The common starting point of the Check tests. The drawing is not mentioned under [expect], so
  // it has to stay as set up. The cells are mentioned, so they are listed in full, the unchanged
  // one included. The message gets the title zarnel2004 from the program.
  return ParseScenario(R"(
name small
[cad]
progid AutoCAD.Application
document D active
text D 1 2 3 "a"
[sheet]
workbook B active
sheet B S active
cell B S 1 1 "x"
[run]
click Command1
[expect]
outcome back
message "warn"
cell B S 1 1 "x"
cell B S 2 1 "a"
)",
                       "zarnel2004");
}

std::vector<Record> Lines(const char* text) { return ParseLines(text); }

TEST(Check, MatchingRunHasNoProblems) {
  // The two cells come in the opposite order to the expected one and still match. 1e12 equals the
  // default view height, and the document and prompt lines pass because the scenario gives nothing
  // for them.
  const auto problems = Check(Small(), Lines(R"(
outcome back
message "warn" title "zarnel2004"
cell B S 2 1 "a"
cell B S 1 1 "x"
text D 1 2 3 "a"
sets D
view D 0 0 1e12
document D active
prompt "anything: not checked unless given"
)"));
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
}

struct CheckCase {
  const char* what;
  const char* observed;
  const char* category;
};

class CheckFinds : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckFinds, TheDifference) {
  const auto problems = Check(Small(), Lines(GetParam().observed));
  // Exactly one problem is wanted, so the rest of the observed run has to match. That is why a
  // case carries a complete run and not just the line that differs.
  ASSERT_EQ(problems.size(), 1u) << GetParam().what;
  // With position 0, rfind can match at the very start alone, which makes this a test for a
  // prefix.
  EXPECT_EQ(problems[0].rfind(GetParam().category, 0), 0u) << problems[0];
}

// What a good run of Small leaves besides its outcome and message. The leading line break ends the
// line it is appended to, and the closing one lets further lines follow.
constexpr const char* kRest = "\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n";

// 1.0000000000000002 is the next double above 1, so coordinates are compared without a tolerance.
// A second equal message is a difference, so repeats count. A moved text is reported under
// drawing, not text.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckFinds,
    ::testing::Values(
        CheckCase{"window ended", "outcome ended\nmessage \"warn\" title \"zarnel2004\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n", "outcome"},
        CheckCase{"wrong title", "outcome back\nmessage \"warn\" title \"zarnel\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n", "message"},
        CheckCase{"extra message", "outcome back\nmessage \"warn\" title \"zarnel2004\"\nmessage \"warn\" title \"zarnel2004\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n", "message"},
        CheckCase{"cell missing", "outcome back\nmessage \"warn\" title \"zarnel2004\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n", "cell"},
        CheckCase{"cell number, not string", "outcome back\nmessage \"warn\" title \"zarnel2004\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ncell B S 3 1 5\ntext D 1 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n", "cell"},
        CheckCase{"text moved by one bit", "outcome back\nmessage \"warn\" title \"zarnel2004\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1.0000000000000002 2 3 \"a\"\nsets D\nview D 0 0 1000000000000\n", "drawing"},
        CheckCase{"view not given back", "outcome back\nmessage \"warn\" title \"zarnel2004\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D\nview D 0 -40 1000000000000\n", "view"},
        CheckCase{"set left behind", "outcome back\nmessage \"warn\" title \"zarnel2004\"\ncell B S 2 1 \"a\"\ncell B S 1 1 \"x\"\ntext D 1 2 3 \"a\"\nsets D Table_Date\nview D 0 0 1000000000000\n", "sets"}),
    [](const auto& p) { return zarnel::test_names::CaseName(std::string_view(p.param.what)); });

TEST(Check, GivenCategoriesAreChecked) {
  // Records appended here go past ParseScenario, so nothing expands or completes them and they
  // have to be written in full. ParseLine gives a value for them since the lines are not blank.
  Scenario s = Small();
  s.expect.push_back(*ParseLine(R"(prompt "p1")", 1));
  s.expect.push_back(*ParseLine("added none", 2));
  const std::string base = std::string("outcome back\nmessage \"warn\" title \"zarnel2004\"") + kRest;
  EXPECT_TRUE(Check(s, Lines((base + "prompt \"p1\"\n").c_str())).empty());
  const auto twoPrompts = Check(s, Lines((base + "prompt \"p1\"\nprompt \"p2\"\n").c_str()));
  ASSERT_EQ(twoPrompts.size(), 1u);
  EXPECT_EQ(twoPrompts[0].rfind("prompt", 0), 0u);
  // Once "added none" is expected, a single added line is a problem; the same run without that
  // line passed above.
  const auto added = Check(s, Lines((base + "prompt \"p1\"\nadded 1 2 0 4 \"\"\n").c_str()));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].rfind("added", 0), 0u);
}

TEST(Check, DispatchLinesAreCheckedInOrderWhenGiven) {
  const std::string base = std::string("outcome back\nmessage \"warn\" title \"zarnel2004\"") + kRest;
  const std::string add = "dispatch cad AcadSelectionSets.Add 0x2 method exception:0x8021006D\n";
  const std::string focus = "dispatch cad AcadApplication.SetFocus unknown 0x80020006\n";
  EXPECT_TRUE(Check(Small(), Lines((base + add + focus).c_str())).empty());  // not given: not checked
  Scenario s = Small();
  s.expect.push_back(*ParseLine("dispatch cad AcadSelectionSets.Add 0x2 method exception:0x8021006D", 1));
  s.expect.push_back(*ParseLine("dispatch cad AcadApplication.SetFocus unknown 0x80020006", 2));
  EXPECT_TRUE(Check(s, Lines((base + add + focus).c_str())).empty());
  // Both lines are there but swapped, and this gives one problem for the whole sequence rather
  // than one per line.
  const auto swapped = Check(s, Lines((base + focus + add).c_str()));
  ASSERT_EQ(swapped.size(), 1u);
  EXPECT_EQ(swapped[0].rfind("dispatch", 0), 0u);
}

TEST(Check, DefaultsAreTheSetUp) {
  // Without [expect] the set-up itself is the expectation: the text, the cell and the selection
  // set Old have to be there afterwards. There are no clicks, so no outcome is needed.
  const Scenario s = ParseScenario(R"(
name d
[cad]
progid AutoCAD.Application
document D active
set D Old
text D 1 2 3 "a"
[sheet]
workbook B active
sheet B S active
cell B S 1 1 "x"
)",
                                   "zarnel");
  EXPECT_TRUE(Check(s, Lines("text D 1 2 3 \"a\"\ncell B S 1 1 \"x\"\nsets D Old\nview D 0 0 1000000000000\n")).empty());
  // The changed cell is a missing "x" and an unexpected "y" at once, yet it counts as one problem.
  // The next two lines lose the text and then the set.
  EXPECT_EQ(Check(s, Lines("text D 1 2 3 \"a\"\ncell B S 1 1 \"y\"\nsets D Old\nview D 0 0 1000000000000\n")).size(), 1u);
  EXPECT_EQ(Check(s, Lines("cell B S 1 1 \"x\"\nsets D Old\nview D 0 0 1000000000000\n")).size(), 1u);
  EXPECT_EQ(Check(s, Lines("text D 1 2 3 \"a\"\ncell B S 1 1 \"x\"\nsets D\nview D 0 0 1000000000000\n")).size(), 1u);
}

// A drawing's view: as its set-up gives it unless the scenario expects
// another, numbers compared as numbers.
TEST(Check, TheViewIsTheSetUpsUnlessExpectedOtherwise) {
  const std::string setup = R"(
name v
[cad]
progid AutoCAD.Application
document D active
view D 30 175.5 60
after AcadUtility.GetPoint nth 2 view 30 -60 60
)";
  const Scenario kept = ParseScenario(setup, "zarnel");
  ASSERT_EQ(kept.cad->events.size(), 1u);
  EXPECT_EQ(kept.cad->events[0].action, EventRule::Action::View);
  EXPECT_EQ(kept.cad->events[0].view.centerY, -60);
  // Check does not play the event that moves the view; it compares the observed line with the
  // set-up. A view left at -60 is therefore a difference until the scenario expects it, as the
  // next one does.
  EXPECT_TRUE(Check(kept, Lines("sets D\nview D 30 175.5 60\n")).empty());
  EXPECT_EQ(Check(kept, Lines("sets D\nview D 30 -60 60\n")).size(), 1u);
  // -6e1 and 60.0 are the same doubles as the observed -60 and 60, though the texts differ.
  const Scenario moved = ParseScenario(setup + "[expect]\nview D 30 -6e1 60.0\n", "zarnel");
  EXPECT_TRUE(Check(moved, Lines("sets D\nview D 30 -60 60\n")).empty());
  // A height that shows nothing, and a second view of one drawing.
  std::string flat = setup;
  // The eight characters "175.5 60" are exchanged, which turns the height 60 into 0. The text has
  // to occur in setup, since replace throws out_of_range when find gives npos.
  flat.replace(flat.find("175.5 60"), 8, "175.5 0");
  EXPECT_THROW(ParseScenario(flat, "zarnel"), ParseError);
  // The set-up ends inside [cad], so the appended line is read there as a second view of D.
  EXPECT_THROW(ParseScenario(setup + "view D 1 2 3\n", "zarnel"), ParseError);
}

}  // namespace
}  // namespace zarnel::e2e
