// Failure injection, scripted events and the call log, exercised through the
// logic's own host operation sets.
#include <gtest/gtest.h>

#include "hosts/cad_host.h"
#include "hosts/sheet_host.h"
#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : cadHost(run.runtime, hosts::Cad2004()), sheetHost(run.runtime) {}

  ObjectRef Cell(const ObjectRef& workbook, std::int16_t row, std::int16_t column) {
    return sheetHost.Cells(sheetHost.ActiveSheet(workbook), row, column);
  }

  StandinRun run;
  hosts::CadHost cadHost;
  hosts::SheetHost sheetHost;
};

TEST_F(SessionTest, InjectedFailuresHitTheNthOrEveryMatchingCallOnly) {
  struct Case {
    const char* name;
    std::function<void(Session&)> rule;
    std::vector<bool> putsSucceed;  // five puts, columns 1 to 5
    bool countSucceeds;             // the Workbooks Count read after them
  };
  const Case cases[] = {
      {"second put", [](Session& s) { s.FailNth({.member = "value", .kind = CallKind::PropertyPut}, 2); },
       {true, false, true, true, true}, true},
      {"every put", [](Session& s) { s.FailEvery({.member = "Value", .kind = CallKind::PropertyPut}); },
       {false, false, false, false, false}, true},
      {"gets are not puts", [](Session& s) { s.FailEvery({.member = "Value", .kind = CallKind::PropertyGet}); },
       {true, true, true, true, true}, true},
      {"on ranges only", [](Session& s) { s.FailNth({.member = "Value", .object = "Range"}, 4); },
       {true, true, true, false, true}, true},
      {"another kind of object", [](Session& s) { s.FailEvery({.member = "Value", .object = "Worksheet"}); },
       {true, true, true, true, true}, true},
      {"counted per rule", [](Session& s) {
         s.FailNth({.member = "Value"}, 1);
         s.FailNth({.member = "Value"}, 3);
         s.FailEvery({.member = "Count", .object = "Workbooks"});
       },
       {false, true, false, true, true}, false},
  };
  for (const auto& c : cases) {
    StandinRun r;
    hosts::SheetHost host(r.runtime);
    c.rule(*r.session);
    const ObjectRef app = host.Attach(u"excel.Application");
    const ObjectRef book = host.ActiveWorkbook(app);
    for (std::int16_t column = 1; column <= 5; ++column) {
      std::int16_t row = 2;
      const bool ok = host.PutValue(host.Cells(host.ActiveSheet(book), row, column), Variant(std::int32_t{column}));
      EXPECT_EQ(ok, c.putsSucceed[static_cast<std::size_t>(column - 1)]) << c.name << " column " << column;
      // A failed put changes nothing.
      EXPECT_EQ(r.sheet->Cell(kBook, u"Sheet1", {2, column}).IsEmpty(), !ok) << c.name;
    }
    EXPECT_EQ(host.WorkbookCount(app).has_value(), c.countSucceeds) << c.name;
    const auto puts = r.session->Calls({.member = "Value", .kind = CallKind::PropertyPut});
    ASSERT_EQ(puts.size(), 5u) << c.name;
    for (std::size_t i = 0; i < puts.size(); ++i) {
      EXPECT_EQ(puts[i].succeeded, c.putsSucceed[i]) << c.name;
      EXPECT_EQ(puts[i].injected, !c.putsSucceed[i]) << c.name;
      EXPECT_EQ(puts[i].result.has_value(), c.putsSucceed[i]) << c.name;
    }
  }
}

TEST_F(SessionTest, InjectionReachesAttachAndTheRuntime) {
  run.session->FailNth({.member = "QueryInterface", .site = CallSite::QueryInterface}, 1);
  run.session->FailNth({.member = "GetActiveObject", .site = CallSite::GetActiveObject}, 3);
  EXPECT_FALSE(cadHost.Attach(u"AutoCAD.Application"));
  EXPECT_TRUE(cadHost.Attach(u"AutoCAD.Application"));
  EXPECT_FALSE(sheetHost.Attach(u"excel.Application"));
  EXPECT_TRUE(sheetHost.Attach(u"excel.Application"));
}

TEST_F(SessionTest, ScriptedEventsRunRightAfterTheNthCall) {
  run.sheet->OpenWorkbook(u"Book2", {u"Elsewhere"});
  run.sheet->ActivateWorkbook(kBook);
  // During a row of six cells the user activates another workbook after the
  // second write, another sheet of the held workbook after the third, and
  // quits the spreadsheet after the fifth.
  const CallMatch put{.member = "Value", .kind = CallKind::PropertyPut};
  run.session->AfterNth(put, 2, [&] { run.sheet->ActivateWorkbook(u"Book2"); });
  run.session->AfterNth(put, 3, [&] { run.sheet->ActivateSheet(kBook, u"Sheet2"); });
  run.session->AfterNth(put, 5, [&] { run.sheet->Close(); });
  // An event may itself call the hosts; its calls follow the one that set it off.
  const ObjectRef cadApp = cadHost.Attach(u"AutoCAD.Application");
  run.session->AfterNth(put, 1, [&] { cadHost.SetFocus(cadApp); });

  const ObjectRef app = sheetHost.Attach(u"excel.Application");
  const ObjectRef book = sheetHost.ActiveWorkbook(app);
  std::vector<bool> written;
  for (std::int16_t column = 1; column <= 6; ++column) {
    written.push_back(sheetHost.PutValue(Cell(book, 2, column), Variant(std::int32_t{column})));
  }
  EXPECT_EQ(written, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(run.sheet->Cells(kBook, u"Sheet1"),
            (std::map<CellAddress, Variant>{{{2, 1}, Variant(1.0)}, {{2, 2}, Variant(2.0)}, {{2, 3}, Variant(3.0)}}));
  EXPECT_EQ(run.sheet->Cells(kBook, u"Sheet2"),
            (std::map<CellAddress, Variant>{{{2, 4}, Variant(4.0)}, {{2, 5}, Variant(5.0)}}));
  EXPECT_TRUE(run.sheet->Cells(u"Book2", u"Elsewhere").empty());
  EXPECT_FALSE(sheetHost.Attach(u"excel.Application"));
  // The sixth cell's ActiveSheet already failed, so no put was made for it.
  EXPECT_EQ(run.session->CountOf(put), 5u);
  EXPECT_FALSE(run.session->Calls({.member = "ActiveSheet"}).back().succeeded);
  const auto firstPut = run.session->Calls(put).front().sequence;
  EXPECT_EQ(run.session->Log().at(firstPut + 1).member, "SetFocus") << run.session->Transcript();
  EXPECT_EQ(run.cad->FocusRequests(), 1);
}

// Actions due after the same call run in the order added, except one added
// to run before the others (a host that holds the call before anything else).
TEST_F(SessionTest, EventsOfOneCallRunInOrderUnlessOneGoesFirst) {
  const CallMatch put{.member = "Value", .kind = CallKind::PropertyPut};
  std::vector<std::string> ran;
  run.session->AfterNth(put, 1, [&] { ran.push_back("first added"); });
  run.session->AfterNth(put, 1, [&] { ran.push_back("second added"); });
  run.session->AfterNth(put, 1, [&] { ran.push_back("ahead"); }, Session::EventOrder::BeforeTheOthers);
  const ObjectRef book = sheetHost.ActiveWorkbook(sheetHost.Attach(u"excel.Application"));
  ASSERT_TRUE(sheetHost.PutValue(Cell(book, 2, 1), Variant(std::int32_t{1})));
  EXPECT_EQ(ran, (std::vector<std::string>{"ahead", "first added", "second added"}));
}

TEST_F(SessionTest, LogRecordsBothHostsInterleavedWithTypesAndValues) {
  const auto text = run.cad->AddText(kDrawing, 101, 191, 5, u"AB");
  const ObjectRef cadApp = cadHost.Attach(u"AutoCAD.Application");
  const ObjectRef document = cadHost.ActiveDocument(cadApp);
  const ObjectRef set = cadHost.AddSelectionSet(document, u"Table_Date");
  const ObjectRef book = sheetHost.ActiveWorkbook(sheetHost.Attach(u"excel.Application"));
  run.session->ClearLog();

  ASSERT_TRUE(cadHost.SelectCellTexts(set, {100, 200, 0, 130, 200, 0, 130, 190, 0, 100, 190, 0}, {}));
  ASSERT_EQ(cadHost.Count(set), 1);
  const auto string = cadHost.TextString(cadHost.Item(set, 0));
  std::int16_t row = 2;
  ASSERT_TRUE(sheetHost.PutValue(sheetHost.Cells(sheetHost.ActiveSheet(book), row, 1), *string));
  EXPECT_FALSE(cadHost.Item(set, 1));

  const auto& log = run.session->Log();
  std::vector<std::string> order;
  for (const auto& call : log) order.push_back(call.object + "." + call.member);
  EXPECT_EQ(order, (std::vector<std::string>{"AcadSelectionSet.SelectByPolygon", "AcadSelectionSet.Count",
                                             "AcadSelectionSet.Item", "AcadText.textString", "Workbook.ActiveSheet",
                                             "Worksheet.Cells", "Range.Value", "AcadSelectionSet.Item"}))
      << run.session->Transcript();

  const CallRecord& select = log[0];
  EXPECT_EQ(select.kind, CallKind::Method);
  EXPECT_EQ(select.binding, automation::Binding::TypeLibrary);
  EXPECT_EQ(select.owner, "AcadSelectionSet");
  std::vector<std::uint16_t> types;
  for (const auto& a : select.args) types.push_back(a.type);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{0x0002, 0x2005, 0x2002, 0x200C}));
  EXPECT_EQ(select.args[0].text, "VT_I2:6");
  EXPECT_EQ(select.args[3].text, "VT_ARRAY|VT_VARIANT:[0]{VT_BSTR:\"TEXT\"}");
  EXPECT_TRUE(select.succeeded);
  EXPECT_EQ(select.result->type, 0x0000);

  EXPECT_EQ(log[1].result->value, Variant(std::int32_t{1}));
  EXPECT_EQ(log[1].result->type, 0x0003);
  EXPECT_EQ(log[2].result->type, 0x0009);
  EXPECT_EQ(log[2].result->value, Variant(ObjectRef{}));  // the log keeps no host object
  EXPECT_EQ(log[3].binding, automation::Binding::ByName);
  EXPECT_EQ(log[3].owner, "");
  EXPECT_EQ(log[3].kind, CallKind::PropertyGet);
  EXPECT_EQ(log[3].result->text, "VT_BSTR:\"AB\"");
  EXPECT_EQ(log[6].kind, CallKind::PropertyPut);
  EXPECT_EQ(log[6].args[0].value, Variant(u"AB"));
  EXPECT_FALSE(log[7].succeeded);
  EXPECT_FALSE(log[7].injected);
  EXPECT_FALSE(log[7].result);
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].sequence, i);
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {2, 1}), Variant(u"AB"));
  EXPECT_EQ(run.cad->FindEntity(text)->string, u"AB");
}

// The whole CAD operation set of the logic, in transfer order, against a run
// that offers each generation.
TEST(HostsOverStandins, CadOperationSetWorksInTheGenerationOffered) {
  struct Case {
    CadGenerations offered;
    const hosts::CadGeneration* generation;
    bool attaches;
  };
  const Case cases[] = {
      {CadGenerations::Only2000, &hosts::Cad2000(), true},
      {CadGenerations::Only2000, &hosts::Cad2004(), false},
      {CadGenerations::Only2004, &hosts::Cad2004(), true},
      {CadGenerations::Both, &hosts::Cad2000(), true},
      {CadGenerations::Both, &hosts::Cad2004(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.generation->name));
    StandinRun r(c.offered);
    const auto inCell = r.cad->AddText(kDrawing, 101, 191, 5, u"old");
    r.cad->AddPicks({Pick::At(100, 200)});
    hosts::CadHost host(r.runtime, *c.generation);
    const ObjectRef app = host.Attach(u"AutoCAD.Application");
    ASSERT_EQ(app != nullptr, c.attaches);
    if (!app) continue;

    EXPECT_EQ(host.DocumentCount(app), 1);
    const ObjectRef document = host.ActiveDocument(app);
    EXPECT_TRUE(host.Activate(document));
    const ObjectRef set = host.AddSelectionSet(document, u"Table_Date");
    ASSERT_TRUE(set);
    EXPECT_FALSE(host.AddSelectionSet(document, u"Table_Date"));
    EXPECT_TRUE(host.SelectionSetNamed(document, u"Table_Date"));
    // Neither generation has SetFocus.
    EXPECT_FALSE(host.SetFocus(app));
    EXPECT_EQ(host.GetPoint(document, u"点选第一单元格左上角点: "), Variant(Array<double>{0, {100, 200, 0}}));
    EXPECT_FALSE(host.GetPoint(document, u"点选第一单元格右下角点:: "));
    EXPECT_TRUE(host.Clear(set));
    EXPECT_TRUE(host.SelectCellTexts(set, {100, 200, 0, 130, 200, 0, 130, 190, 0, 100, 190, 0}, {}));
    EXPECT_EQ(host.Count(set), 1);
    const ObjectRef text = host.Item(set, 0);
    EXPECT_EQ(host.TextString(text), Variant(u"old"));
    EXPECT_TRUE(host.SetTextString(text, Variant(u"new")));
    EXPECT_TRUE(host.AddTextIn(host.ModelSpace(document), u"added", {103, 51.6, 0}, 4));
    EXPECT_TRUE(host.Delete(set));
    EXPECT_FALSE(host.Count(set));

    EXPECT_TRUE(r.cad->SelectionSetNames(kDrawing).empty());
    EXPECT_EQ(r.cad->FindEntity(inCell)->string, u"new");
    const auto texts = r.cad->Texts(kDrawing);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].string, u"added");
    EXPECT_EQ(r.cad->Prompts().size(), 2u);
    EXPECT_EQ(r.cad->FocusRequests(), 1);
    for (const auto& call : r.session->Calls({.member = "Count", .object = "AcadSelectionSet"})) {
      EXPECT_EQ(call.binding, automation::Binding::TypeLibrary);
      EXPECT_EQ(call.owner, "AcadSelectionSet");
    }
  }
}

}  // namespace
}  // namespace zarnel::standin::testing
