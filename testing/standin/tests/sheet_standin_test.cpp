#include <gtest/gtest.h>

#include "testing/standin/tests/standin_run.h"
#include "testing/standin/sheet_input.h"

namespace zarnel::standin::testing {
namespace {

const automation::InterfaceInfo& App() { return hosts::Sheet().application; }

class SheetStandin : public ::testing::Test {
 protected:
  ObjectRef Application() { return run.runtime.GetActiveObject(u"EXCEL.application")->QueryInterface(App().iid); }
  ObjectRef Workbook() { return automation::AsObject(Application()->Get(Member::Bound(App(), "ActiveWorkbook"))); }
  ObjectRef ActiveSheet(const ObjectRef& workbook) {
    return automation::AsObject(workbook->Get(Member::Bound(hosts::Sheet().workbook, "ActiveSheet")));
  }
  ObjectRef Cell(const ObjectRef& sheet, Variant row, Variant column) {
    return automation::AsObject(Invoke(sheet, Member::Named("Cells"), CallKind::PropertyGet, {std::move(row), std::move(column)}));
  }

  StandinRun run;
};

TEST_F(SheetStandin, AttachAnswersOnlyTheApplicationInterface) {
  const ObjectRef raw = run.runtime.GetActiveObject(u"Excel.Application");
  ASSERT_TRUE(raw);
  EXPECT_TRUE(raw->QueryInterface(App().iid));
  EXPECT_FALSE(raw->QueryInterface(hosts::Cad2004().application.iid));
  EXPECT_FALSE(ActiveSheet(Workbook())->QueryInterface(App().iid));

  const ObjectRef workbooks = automation::AsObject(Application()->Get(Member::Bound(App(), "Workbooks")));
  EXPECT_EQ(workbooks->Get(Member::Bound(hosts::Sheet().workbooks, "Count")), Variant(std::int32_t{1}));
  // Type-library members name the interface of the object they are called on.
  EXPECT_FALSE(workbooks->Get(Member::Bound(hosts::Sheet().workbook, "Count")));
  EXPECT_FALSE(Application()->Get(Member::Bound(hosts::Sheet().workbooks, "ActiveWorkbook")));
  run.sheet->OpenWorkbook(u"Book2", {u"S"});
  EXPECT_EQ(workbooks->Get(Member::Named("count")), Variant(std::int32_t{2}));
}

TEST_F(SheetStandin, CellsTakesRowsAndColumnsWithinTheSheetInTheirIntegerForms) {
  std::int16_t counter = 5;
  struct Case {
    const char* name;
    Variant row;
    Variant column;
    std::optional<CellAddress> at;
  };
  const Case cases[] = {
      {"first cell", Variant(std::int16_t{1}), Variant(std::int16_t{1}), CellAddress{1, 1}},
      {"last cell", Variant(std::int32_t{kSheetRows}), Variant(std::int32_t{kSheetColumns}), CellAddress{kSheetRows, kSheetColumns}},
      {"row by reference", Variant(automation::I2Ref{&counter}), Variant(std::int16_t{6}), CellAddress{5, 6}},
      {"row past the end", Variant(std::int32_t{kSheetRows + 1}), Variant(std::int16_t{1}), std::nullopt},
      {"row 0", Variant(std::int16_t{0}), Variant(std::int16_t{1}), std::nullopt},
      {"negative row", Variant(std::int16_t{-1}), Variant(std::int16_t{1}), std::nullopt},
      {"column past the end", Variant(std::int16_t{1}), Variant(std::int32_t{kSheetColumns + 1}), std::nullopt},
      {"column 0", Variant(std::int16_t{1}), Variant(std::int16_t{0}), std::nullopt},
      {"column by reference", Variant(std::int16_t{1}), Variant(automation::I2Ref{&counter}), std::nullopt},
      {"row as a string", Variant(u"1"), Variant(std::int16_t{1}), std::nullopt},
      {"row as a double", Variant(1.0), Variant(std::int16_t{1}), std::nullopt},
      {"null reference", Variant(automation::I2Ref{nullptr}), Variant(std::int16_t{1}), std::nullopt},
  };
  const ObjectRef sheet = ActiveSheet(Workbook());
  int written = 0;
  for (const auto& c : cases) {
    const ObjectRef cell = Cell(sheet, c.row, c.column);
    ASSERT_EQ(cell != nullptr, c.at.has_value()) << c.name;
    if (!cell) continue;
    const Variant mark(static_cast<double>(++written));
    ASSERT_TRUE(cell->Put(Member::Named("Value"), mark)) << c.name;
    EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", *c.at), mark) << c.name;
  }
  EXPECT_EQ(run.sheet->Cells(kBook, u"Sheet1").size(), 3u);
  EXPECT_EQ(counter, 5);
  EXPECT_FALSE(Invoke(sheet, Member::Named("Cells"), CallKind::Method, {Variant(std::int16_t{1}), Variant(std::int16_t{1})}));
  EXPECT_FALSE(Invoke(sheet, Member::Named("Cells"), CallKind::PropertyGet, {Variant(std::int16_t{1})}));
}

TEST_F(SheetStandin, CellsIsAParameterlessPropertyWhoseDefaultMemberTakesRowAndColumn) {
  const ObjectRef sheet = ActiveSheet(Workbook());
  const ObjectRef all = automation::AsObject(Invoke(sheet, Member::Named("Cells"), CallKind::PropertyGet, {}));
  ASSERT_TRUE(all);
  // The whole sheet has no single value.
  EXPECT_FALSE(all->Get(Member::Named("Value")));
  for (const char* name : {"_Default", "Item"})
    for (const CallKind kind : {CallKind::PropertyGet, CallKind::Method}) {
      const ObjectRef cell = automation::AsObject(
          Invoke(all, Member::Named(name), kind, {Variant(std::int16_t{4}), Variant(std::int32_t{2})}));
      ASSERT_TRUE(cell) << name;
      ASSERT_TRUE(cell->Put(Member::Named("Value"), Variant(u"'x")));
      EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {4, 2}), Variant(u"x"));
      // A cell's own default member takes no address.
      EXPECT_FALSE(Invoke(cell, Member::Named(name), kind, {Variant(std::int16_t{1}), Variant(std::int16_t{1})}));
    }
  EXPECT_FALSE(Invoke(all, Member::Named("_Default"), CallKind::PropertyGet, {Variant(std::int16_t{0}), Variant(std::int16_t{1})}));
  EXPECT_FALSE(Invoke(all, Member::Named("_Default"), CallKind::PropertyGet, {Variant(std::int16_t{1})}));
}

TEST_F(SheetStandin, FormulasAreHeldAndReadBackAsAnErrorAndAnInvalidOneIsRefused) {
  const ObjectRef cell = Cell(ActiveSheet(Workbook()), Variant(std::int16_t{1}), Variant(std::int16_t{1}));
  ASSERT_TRUE(cell->Put(Member::Named("Value"), Variant(u"=cmd|' /c calc'!A1")));
  EXPECT_EQ(run.sheet->Formula(kBook, u"Sheet1", {1, 1}), automation::Text(u"=cmd|' /c calc'!A1"));
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(automation::ErrorValue{kSheetErrorBase + kErrorName}));
  EXPECT_FALSE(cell->Put(Member::Named("Value"), Variant(u"+86 10 1234")));
  EXPECT_TRUE(run.sheet->Formula(kBook, u"Sheet1", {1, 1}));
  ASSERT_TRUE(cell->Put(Member::Named("Value"), Variant(u"3-4")));
  EXPECT_FALSE(run.sheet->Formula(kBook, u"Sheet1", {1, 1}));
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(automation::Date{45355}));
  run.sheet->SetCurrentYear(2023);
  ASSERT_TRUE(cell->Put(Member::Named("Value"), Variant(u"3-4")));
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant(automation::Date{44989}));
}

TEST_F(SheetStandin, ByReferenceRowIsReadAtTheCallAndLoggedAsItsValue) {
  std::int16_t row = 7;
  const ObjectRef cell = Cell(ActiveSheet(Workbook()), Variant(automation::I2Ref{&row}), Variant(std::int16_t{3}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(row, 7);
  row = 9;  // the caller moves on; the cell keeps the address it was made for
  ASSERT_TRUE(cell->Put(Member::Named("Value"), Variant(u"x")));
  EXPECT_EQ(run.sheet->Cells(kBook, u"Sheet1"), (std::map<CellAddress, Variant>{{CellAddress{7, 3}, Variant(u"x")}}));

  const auto cells = run.session->Calls({.member = "Cells"});
  ASSERT_EQ(cells.size(), 1u);
  ASSERT_EQ(cells[0].args.size(), 2u);
  EXPECT_EQ(cells[0].args[0].type, 0x4002);
  EXPECT_EQ(cells[0].args[0].text, "VT_BYREF|VT_I2:&7");
  EXPECT_EQ(cells[0].args[0].value, Variant(std::int16_t{7}));
  EXPECT_EQ(cells[0].args[1].type, 0x0002);
}

TEST_F(SheetStandin, ValueKeepsWhatIsPutButReadsStringsAndMakesIntegersDoubles) {
  const ObjectRef cell = Cell(ActiveSheet(Workbook()), Variant(std::int16_t{2}), Variant(std::int16_t{1}));
  EXPECT_EQ(cell->Get(Member::Named("Value")), Variant());
  std::int16_t referenced = 12;
  struct Case {
    const char* name;
    Variant put;
    std::optional<Variant> stored;  // nullopt: refused, the cell keeps its value
  };
  const Case cases[] = {
      {"string with spaces", Variant(u" 12 "), Variant(12.0)},
      {"text behind the prefix", Variant(u"' 12 "), Variant(u" 12 ")},
      {"double", Variant(2.5), Variant(2.5)},
      {"short", Variant(std::int16_t{-3}), Variant(-3.0)},
      {"long", Variant(std::int32_t{70000}), Variant(70000.0)},
      {"single", Variant(0.5f), Variant(0.5)},
      {"invalid formula", Variant(u"=SUM("), std::nullopt},
      {"currency", Variant(automation::Currency{12345}), Variant(automation::Currency{12345})},
      {"date", Variant(automation::Date{45000.5}), Variant(automation::Date{45000.5})},
      {"truth", Variant(true), Variant(true)},
      {"error", Variant(automation::ErrorValue{-2146826281}), Variant(automation::ErrorValue{-2146826281})},
      {"object", Variant(cell), std::nullopt},
      {"object in an array", Variant(VariantArray{0, {Variant(1.0), Variant(cell)}}), std::nullopt},
      {"array of numbers", Variant(Array<double>{1, {1.5, 2.5}}), Variant(Array<double>{1, {1.5, 2.5}})},
      {"reference", Variant(automation::I2Ref{&referenced}), Variant(12.0)},
      {"empty clears", Variant(), Variant()},
  };
  Variant expected;
  for (const auto& c : cases) {
    EXPECT_EQ(cell->Put(Member::Named("value"), c.put), c.stored.has_value()) << c.name;
    if (c.stored) expected = *c.stored;
    const auto got = cell->Get(Member::Named("Value"));
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, expected) << c.name;
    EXPECT_EQ(got->Type(), expected.Type()) << c.name;
  }
  EXPECT_TRUE(run.sheet->Cells(kBook, u"Sheet1").empty());
  // The log kept the refused array's shape, not the object in it.
  const auto puts = run.session->Calls({.member = "Value", .kind = CallKind::PropertyPut});
  ASSERT_EQ(puts.size(), std::size(cases));
  EXPECT_EQ(puts[12].args[0].type, 0x200C);
  EXPECT_EQ(puts[12].args[0].value, Variant(VariantArray{0, {Variant(1.0), Variant(ObjectRef{})}}));
  EXPECT_FALSE(Invoke(cell, Member::Named("Value"), CallKind::PropertyGet, {Variant(std::int16_t{1})}));
  EXPECT_FALSE(Invoke(cell, Member::Named("Value"), CallKind::Method));
}

TEST_F(SheetStandin, ActiveSheetFollowsTheUserAndClosedThingsFail) {
  const ObjectRef book = Workbook();
  // A worksheet has no SetFocus: every call fails; the model notes the sheet
  // of each call made as the programs make it.
  EXPECT_FALSE(ActiveSheet(book)->Invoke(Member::Named("SetFocus"), CallKind::PropertyGet, {}));
  EXPECT_FALSE(ActiveSheet(book)->Call(Member::Named("SetFocus")));
  run.sheet->ActivateSheet(kBook, u"Sheet2");
  const ObjectRef sheet2 = ActiveSheet(book);
  EXPECT_FALSE(sheet2->Call(Member::Named("setfocus")));
  ASSERT_EQ(run.sheet->FocusRequests().size(), 2u);
  EXPECT_EQ(run.sheet->FocusRequests()[0].sheet, u"Sheet1");
  EXPECT_EQ(run.sheet->FocusRequests()[1].sheet, u"Sheet2");

  run.sheet->OpenWorkbook(u"Book2", {u"Other"});
  EXPECT_EQ(run.sheet->ActiveWorkbookName(), u"Book2");
  ASSERT_TRUE(Cell(ActiveSheet(book), Variant(std::int16_t{1}), Variant(std::int16_t{1}))->Put(Member::Named("Value"), Variant(1.0)));
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet2", {1, 1}), Variant(1.0));  // the held workbook, not the active one

  const ObjectRef cell = Cell(sheet2, Variant(std::int16_t{1}), Variant(std::int16_t{2}));
  run.sheet->CloseWorkbook(kBook);
  EXPECT_EQ(run.sheet->ActiveWorkbookName(), u"Book2");
  EXPECT_FALSE(ActiveSheet(book));
  EXPECT_FALSE(cell->Get(Member::Named("Value")));
  EXPECT_FALSE(Cell(sheet2, Variant(std::int16_t{1}), Variant(std::int16_t{1})));

  run.sheet->CloseWorkbook(u"Book2");
  EXPECT_FALSE(Workbook());
  const ObjectRef app = Application();
  EXPECT_EQ(automation::CountFrom(automation::AsObject(app->Get(Member::Bound(App(), "Workbooks")))->Get(Member::Named("Count"))), 0);

  run.sheet->Close();
  EXPECT_FALSE(run.runtime.GetActiveObject(u"excel.Application"));
  EXPECT_FALSE(app->Get(Member::Bound(App(), "Workbooks")));
  EXPECT_FALSE(app->QueryInterface(App().iid));
}

}  // namespace
}  // namespace zarnel::standin::testing
