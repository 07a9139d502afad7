// Worksheet.Range(address) of the stand-in spreadsheet: the addresses it
// reads, and an area's Value read and written in one call.
#include <gtest/gtest.h>

#include "testing/standin/sheet_input.h"
#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

using automation::Matrix;

TEST(SheetAreaAddress, ReadsCellsAndAreasAsTheSpreadsheetNamesThem) {
  struct Case {
    const char16_t* address;
    std::optional<CellArea> area;
  };
  const Case cases[] = {
      {u"B3", CellArea{{3, 2}, {3, 2}}},
      {u"b3", CellArea{{3, 2}, {3, 2}}},
      {u"$B$3", CellArea{{3, 2}, {3, 2}}},
      {u"B$3", CellArea{{3, 2}, {3, 2}}},
      {u"$b3", CellArea{{3, 2}, {3, 2}}},
      {u"A1", CellArea{{1, 1}, {1, 1}}},
      {u"Z9", CellArea{{9, 26}, {9, 26}}},
      {u"AA10", CellArea{{10, 27}, {10, 27}}},
      {u"XFD1048576", CellArea{{kSheetRows, kSheetColumns}, {kSheetRows, kSheetColumns}}},
      {u"B3:F7", CellArea{{3, 2}, {7, 6}}},
      {u"$B$3:$f$7", CellArea{{3, 2}, {7, 6}}},
      {u"F7:B3", CellArea{{3, 2}, {7, 6}}},  // corners in either order
      {u"B7:F3", CellArea{{3, 2}, {7, 6}}},
      {u"F3:B7", CellArea{{3, 2}, {7, 6}}},
      {u"C4:C4", CellArea{{4, 3}, {4, 3}}},
      {u"A1:XFD1048576", CellArea{{1, 1}, {kSheetRows, kSheetColumns}}},
      {u"", std::nullopt},
      {u"B", std::nullopt},
      {u"3", std::nullopt},
      {u"B0", std::nullopt},
      {u"B03", std::nullopt},
      {u"B-3", std::nullopt},
      {u"XFE1", std::nullopt},
      {u"AAAA1", std::nullopt},
      {u"A1048577", std::nullopt},
      {u"A99999999", std::nullopt},
      {u" B3", std::nullopt},
      {u"B3 ", std::nullopt},
      {u"B 3", std::nullopt},
      {u"$$B3", std::nullopt},
      {u"B$$3", std::nullopt},
      {u"B3$", std::nullopt},
      {u"B3:", std::nullopt},
      {u":B3", std::nullopt},
      {u"B3:C4:D5", std::nullopt},
      {u"B3,C4", std::nullopt},
      {u"B:F", std::nullopt},
      {u"3:5", std::nullopt},
      {u"Sheet1!B3", std::nullopt},
      {u"R3C2", std::nullopt},
      {u"B\uFF13", std::nullopt},  // a full-width digit
      {u"\uFF22" u"3", std::nullopt},  // a full-width letter
  };
  for (const auto& c : cases) {
    const std::string name = automation::ToUtf8(c.address);
    EXPECT_EQ(ParseAreaAddress(c.address), c.area) << name;
  }
}

class SheetRange : public ::testing::Test {
 protected:
  ObjectRef Sheet() {
    const ObjectRef app = run.runtime.GetActiveObject(u"Excel.Application")->QueryInterface(hosts::Sheet().application.iid);
    const ObjectRef book = automation::AsObject(app->Get(Member::Bound(hosts::Sheet().application, "ActiveWorkbook")));
    return automation::AsObject(book->Get(Member::Bound(hosts::Sheet().workbook, "ActiveSheet")));
  }
  ObjectRef Range(const ObjectRef& sheet, const char16_t* address) {
    return automation::AsObject(Invoke(sheet, Member::Named("Range"), CallKind::PropertyGet, {Variant(address)}));
  }
  ObjectRef Cell(const ObjectRef& sheet, std::int32_t row, std::int32_t column) {
    return automation::AsObject(
        Invoke(sheet, Member::Named("Cells"), CallKind::PropertyGet, {Variant(row), Variant(column)}));
  }
  std::map<CellAddress, Variant> Cells() const { return run.sheet->Cells(kBook, u"Sheet1"); }

  StandinRun run;
};

TEST_F(SheetRange, TakesOneAddressStringAsAPropertyGetOnly) {
  const ObjectRef sheet = Sheet();
  EXPECT_TRUE(Range(sheet, u"B3"));
  EXPECT_TRUE(Range(sheet, u"B3:F7"));
  EXPECT_FALSE(Range(sheet, u"B3:"));
  EXPECT_TRUE(automation::AsObject(Invoke(sheet, Member::Named("range"), CallKind::PropertyGet, {Variant(u"a1")})));
  const std::vector<std::pair<CallKind, std::vector<Variant>>> refused = {
      {CallKind::PropertyGet, {}},
      {CallKind::PropertyGet, {Variant(u"B3"), Variant(u"C4")}},  // Range(cell1, cell2)
      {CallKind::PropertyGet, {Variant(u"B3"), Variant::Missing()}},
      {CallKind::PropertyGet, {Variant(std::int16_t{3})}},
      {CallKind::PropertyGet, {Variant(std::int32_t{3})}},
      {CallKind::PropertyGet, {Variant(automation::VariantArray{0, {Variant(u"B3")}})}},
      {CallKind::PropertyGet, {Variant(Range(sheet, u"B3"))}},  // a range as the address
      {CallKind::Method, {Variant(u"B3")}},
      {CallKind::PropertyPut, {Variant(u"B3")}},
  };
  for (std::size_t i = 0; i < refused.size(); ++i)
    EXPECT_FALSE(Invoke(sheet, Member::Named("Range"), refused[i].first, refused[i].second)) << i;
  // An area has no default member that takes an address.
  EXPECT_FALSE(Invoke(Range(sheet, u"B3:C4"), Member::Named("_Default"), CallKind::PropertyGet,
                      {Variant(std::int16_t{1}), Variant(std::int16_t{1})}));
}

TEST_F(SheetRange, AnAreasValueIsEachCellsValueRowByRowAndOneCellsIsItsScalar) {
  run.sheet->SetCell(kBook, u"Sheet1", {2, 2}, Variant(u"名称"));
  run.sheet->SetCell(kBook, u"Sheet1", {2, 4}, Variant(12.5));
  run.sheet->SetCell(kBook, u"Sheet1", {3, 2}, Variant(automation::Date{45000.5}));
  run.sheet->SetCell(kBook, u"Sheet1", {3, 3}, Variant(automation::Currency{123400}));
  run.sheet->SetCell(kBook, u"Sheet1", {4, 3}, Variant(true));
  run.sheet->SetCell(kBook, u"Sheet1", {4, 4}, SheetError(kErrorNA));
  run.sheet->SetCell(kBook, u"Sheet1", {9, 9}, Variant(u"outside"));
  const ObjectRef sheet = Sheet();
  ASSERT_TRUE(Cell(sheet, 4, 2)->Put(Member::Named("Value"), Variant(u"=A1")));  // reads back as #NAME?

  const Variant expected(Matrix{1, 1, 3, 3,
                                {Variant(u"名称"), Variant(), Variant(12.5),                                   //
                                 Variant(automation::Date{45000.5}), Variant(automation::Currency{123400}), Variant(),  //
                                 SheetError(kErrorName), Variant(true), SheetError(kErrorNA)}});
  for (const char16_t* address : {u"B2:D4", u"D4:B2", u"b4:d2", u"$B$2:$D$4"}) {
    const auto got = Range(sheet, address)->Get(Member::Named("Value"));
    ASSERT_TRUE(got) << automation::ToUtf8(address);
    EXPECT_EQ(*got, expected) << automation::Describe(*got);
  }
  // Each element is what the cell alone gives.
  const auto area = Range(sheet, u"B2:D4")->Get(Member::Named("Value"));
  ASSERT_TRUE(area);
  const auto* matrix = area->Get<Matrix>();
  ASSERT_NE(matrix, nullptr);
  for (std::int32_t r = 1; r <= 3; ++r)
    for (std::int32_t c = 1; c <= 3; ++c)
      EXPECT_EQ(*matrix->At(r, c), *Cell(sheet, r + 1, c + 1)->Get(Member::Named("Value"))) << r << "," << c;

  // One row and one column of several cells are matrices too; one cell is its value.
  EXPECT_EQ(Range(sheet, u"B2:D2")->Get(Member::Named("Value")),
            Variant(Matrix{1, 1, 1, 3, {Variant(u"名称"), Variant(), Variant(12.5)}}));
  EXPECT_EQ(Range(sheet, u"D2:D3")->Get(Member::Named("Value")), Variant(Matrix{1, 1, 2, 1, {Variant(12.5), Variant()}}));
  EXPECT_EQ(Range(sheet, u"D2")->Get(Member::Named("Value")), Variant(12.5));
  EXPECT_EQ(Range(sheet, u"D2:D2")->Get(Member::Named("Value")), Variant(12.5));
  EXPECT_EQ(Range(sheet, u"E5")->Get(Member::Named("Value")), Variant());
  EXPECT_EQ(Range(sheet, u"E5:F6")->Get(Member::Named("Value")),
            Variant(Matrix{1, 1, 2, 2, {Variant(), Variant(), Variant(), Variant()}}));
  EXPECT_FALSE(Invoke(Range(sheet, u"B2:D4"), Member::Named("Value"), CallKind::PropertyGet, {Variant(std::int16_t{1})}));
}

// Each element of a matrix put is stored as a put of that element to its cell
// alone stores it: the area's put and cell-by-cell puts on the other sheet
// leave the same values and formulas.
TEST_F(SheetRange, AnAreasPutStoresEachElementAsACellsPutWould) {
  std::int16_t referenced = 12;
  const std::vector<Variant> elements = {
      Variant(u"001"),   Variant(u"'001"),  Variant(u"1,000"),     Variant(u"TRUE"),
      Variant(u"3-4"),   Variant(u"#N/A"),  Variant(u"=SUM(A1)"), Variant(u" 12 "),
      Variant(std::int16_t{-3}), Variant(std::int32_t{70000}), Variant(0.5f), Variant(2.5),
      Variant(automation::Currency{12345}), Variant(automation::Date{45000.5}), Variant(false),
      Variant(automation::I2Ref{&referenced}), Variant(), Variant(u"文字"),
  };
  // Rows 2..4, columns 3..8, given with lower bounds of their own.
  const Matrix put{0, -1, 3, 6, elements};
  run.sheet->SetCell(kBook, u"Sheet1", {2, 3}, Variant(u"before"));
  run.sheet->SetCell(kBook, u"Sheet1", {4, 7}, Variant(u"cleared by the empty element"));
  run.sheet->SetCell(kBook, u"Sheet2", {4, 7}, Variant(u"cleared by the empty element"));
  const ObjectRef sheet = Sheet();
  ASSERT_TRUE(Range(sheet, u"C2:H4")->Put(Member::Named("Value"), Variant(put)));

  run.sheet->ActivateSheet(kBook, u"Sheet2");
  const ObjectRef other = Sheet();
  std::size_t i = 0;
  for (std::int32_t r = 2; r <= 4; ++r)
    for (std::int32_t c = 3; c <= 8; ++c, ++i)
      ASSERT_TRUE(Cell(other, r, c)->Put(Member::Named("Value"), elements[i])) << i;
  EXPECT_EQ(run.sheet->Cells(kBook, u"Sheet1"), run.sheet->Cells(kBook, u"Sheet2"));
  for (std::int32_t r = 2; r <= 4; ++r)
    for (std::int32_t c = 3; c <= 8; ++c)
      EXPECT_EQ(run.sheet->Formula(kBook, u"Sheet1", {r, c}), run.sheet->Formula(kBook, u"Sheet2", {r, c}));
  // The readings the two share, spelled out.
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {2, 3}), Variant(1.0));
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {2, 4}), Variant(u"001"));
  EXPECT_EQ(run.sheet->Formula(kBook, u"Sheet1", {3, 3}), automation::Text(u"=SUM(A1)"));
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {3, 4}), Variant(12.0));
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {4, 6}), Variant(12.0));  // through the reference
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {4, 7}), Variant());
  EXPECT_EQ(referenced, 12);
}

TEST_F(SheetRange, AnAreaPutWithAnyElementRefusedChangesNothing) {
  const ObjectRef sheet = Sheet();
  const Matrix good{1, 1, 2, 2, {Variant(u"a"), Variant(u"b"), Variant(u"c"), Variant(u"d")}};
  ASSERT_TRUE(Range(sheet, u"B2:C3")->Put(Member::Named("Value"), Variant(good)));
  const auto before = Cells();
  ASSERT_EQ(before.size(), 4u);

  const auto with = [&](std::size_t at, Variant element) {
    Matrix m = good;
    m.elements[at] = std::move(element);
    return Variant(std::move(m));
  };
  const ObjectRef cell = Cell(sheet, 1, 1);
  struct Case {
    const char* name;
    Variant put;
  };
  const Case cases[] = {
      {"formula that does not parse, last", with(3, Variant(u"=1+"))},
      {"formula that does not parse, first", with(0, Variant(u"=SUM("))},
      {"a plus sign starting a formula", with(2, Variant(u"+x("))},
      {"object", with(1, Variant(cell))},
      {"object inside an array element", with(1, Variant(automation::VariantArray{0, {Variant(cell)}}))},
      {"reference to nothing", with(2, Variant(automation::I2Ref{nullptr}))},
      // An array of one row or one column over an area of two of each (the
      // spreadsheet repeats it: not modelled), and arrays of no shape.
      {"too few columns", Variant(Matrix{1, 1, 2, 1, {Variant(u"x"), Variant(u"y")}})},
      {"too many rows", Variant(Matrix{1, 1, 4, 1, {Variant(u"w"), Variant(u"x"), Variant(u"y"), Variant(u"z")}})},
      {"one row of four", Variant(Matrix{1, 1, 1, 4, {Variant(u"w"), Variant(u"x"), Variant(u"y"), Variant(u"z")}})},
      {"elements do not fit the shape", Variant(Matrix{1, 1, 2, 2, {Variant(u"x"), Variant(u"y"), Variant(u"z")}})},
      {"a one-dimensional array", Variant(automation::VariantArray{1, {Variant(u"w"), Variant(u"x"), Variant(u"y"), Variant(u"z")}})},
      {"a scalar (no fill)", Variant(u"x")},
      {"empty (no clearing)", Variant()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Range(sheet, u"B2:C3")->Put(Member::Named("Value"), c.put)) << c.name;
    EXPECT_EQ(Cells(), before) << c.name;
  }
  EXPECT_FALSE(Invoke(Range(sheet, u"B2:C3"), Member::Named("Value"), CallKind::PropertyPut, {}));
  // The log keeps the refused matrix's shape, not the object in it.
  const auto puts = run.session->Calls({.member = "Value", .kind = CallKind::PropertyPut});
  ASSERT_EQ(puts.size(), 2 + std::size(cases));  // the good put, the cases, the put of nothing
  EXPECT_EQ(puts[4].args[0].type, 0x200C);
  EXPECT_EQ(puts[4].args[0].value, with(1, Variant(ObjectRef{})));
  EXPECT_EQ(puts[4].args[0].text,
            "VT_ARRAY|VT_VARIANT:[1,1]2x2{{VT_BSTR:\"a\",VT_DISPATCH:object},{VT_BSTR:\"c\",VT_BSTR:\"d\"}}");
}

// An array of another size than the area is taken as the spreadsheet takes
// it: the area's cells beyond the array get #N/A, the array's elements
// beyond the area are left out.
TEST_F(SheetRange, AnArrayOfAnotherSizeFillsTheAreaWithNotAvailableOrIsCutToIt) {
  const auto row = [](std::initializer_list<const char16_t*> texts) {
    std::vector<Variant> out;
    for (const char16_t* t : texts) out.push_back(Variant(t));
    return out;
  };
  const Variant na = SheetError(kErrorNA);
  struct Case {
    const char* name;
    const char16_t* area;
    Variant put;
    std::map<CellAddress, Variant> cells;
  };
  const Case cases[] = {
      {"a row one short", u"B2:D2", Variant(Matrix{1, 1, 1, 2, row({u"a", u"b"})}),
       {{{2, 2}, Variant(u"a")}, {{2, 3}, Variant(u"b")}, {{2, 4}, na}}},
      {"a row one long", u"B2:C2", Variant(Matrix{1, 1, 1, 3, row({u"a", u"b", u"c"})}),
       {{{2, 2}, Variant(u"a")}, {{2, 3}, Variant(u"b")}}},
      {"a one-dimensional array one short", u"B2:D2", Variant(automation::VariantArray{0, row({u"a", u"b"})}),
       {{{2, 2}, Variant(u"a")}, {{2, 3}, Variant(u"b")}, {{2, 4}, na}}},
      {"a one-dimensional array one long", u"B2:C2", Variant(automation::VariantArray{1, row({u"a", u"b", u"c"})}),
       {{{2, 2}, Variant(u"a")}, {{2, 3}, Variant(u"b")}}},
      {"a column short and a row long", u"B2:C3", Variant(Matrix{0, 0, 3, 2, row({u"a", u"b", u"c", u"d", u"e", u"f"})}),
       {{{2, 2}, Variant(u"a")}, {{2, 3}, Variant(u"b")}, {{3, 2}, Variant(u"c")}, {{3, 3}, Variant(u"d")}}},
      {"two by two over three by three", u"B2:D4", Variant(Matrix{1, 1, 2, 2, row({u"a", u"b", u"c", u"d"})}),
       {{{2, 2}, Variant(u"a")}, {{2, 3}, Variant(u"b")}, {{2, 4}, na},
        {{3, 2}, Variant(u"c")}, {{3, 3}, Variant(u"d")}, {{3, 4}, na},
        {{4, 2}, na}, {{4, 3}, na}, {{4, 4}, na}}},
  };
  const auto clear = [&] {
    for (const auto& [at, value] : Cells()) run.sheet->SetCell(kBook, u"Sheet1", at, Variant());
  };
  for (const auto& c : cases) {
    clear();
    EXPECT_TRUE(Range(Sheet(), c.area)->Put(Member::Named("Value"), c.put)) << c.name;
    EXPECT_EQ(Cells(), c.cells) << c.name;
  }
  // The cells the array does not reach are written too: a locked one refuses the put.
  clear();
  run.sheet->Protect(kBook, u"Sheet1");
  run.sheet->Unlock(kBook, u"Sheet1", {2, 2});
  run.sheet->Unlock(kBook, u"Sheet1", {2, 3});
  EXPECT_FALSE(Range(Sheet(), u"B2:D2")->Put(Member::Named("Value"), Variant(Matrix{1, 1, 1, 2, row({u"a", u"b"})})));
  EXPECT_TRUE(Cells().empty());
}

TEST_F(SheetRange, ALockedCellOfAProtectedSheetRefusesTheWholePutAsItRefusesItsOwn) {
  run.sheet->Protect(kBook, u"Sheet1");
  for (const CellAddress at : {CellAddress{2, 2}, CellAddress{2, 3}, CellAddress{3, 2}}) run.sheet->Unlock(kBook, u"Sheet1", at);
  const ObjectRef sheet = Sheet();
  const Variant put(Matrix{1, 1, 2, 2, {Variant(u"a"), Variant(u"b"), Variant(u"c"), Variant(u"d")}});

  std::vector<Variant> singleArgs{Variant(u"d")};
  const auto single = Cell(sheet, 3, 3)->Invoke(Member::Named("Value"), CallKind::PropertyPut, singleArgs);
  ASSERT_FALSE(single);
  std::vector<Variant> args{put};
  const auto area = Range(sheet, u"B2:C3")->Invoke(Member::Named("Value"), CallKind::PropertyPut, args);
  ASSERT_FALSE(area);
  EXPECT_EQ(area.failure(), single.failure());
  EXPECT_EQ(area.error().code, automation::kDispEException);
  EXPECT_EQ(area.error().exceptionCode, kSheetRefused);
  EXPECT_EQ(area.error().description, single.error().description);
  EXPECT_TRUE(Cells().empty());

  // With C3 unlocked too, the same put is taken whole.
  run.sheet->Unlock(kBook, u"Sheet1", {3, 3});
  ASSERT_TRUE(Range(sheet, u"C3:B2")->Put(Member::Named("Value"), put));
  EXPECT_EQ(Cells(), (std::map<CellAddress, Variant>{{CellAddress{2, 2}, Variant(u"a")},
                                                     {CellAddress{2, 3}, Variant(u"b")},
                                                     {CellAddress{3, 2}, Variant(u"c")},
                                                     {CellAddress{3, 3}, Variant(u"d")}}));
}

// Range of one cell is the cell: its Value takes and gives what Cells(row,
// column) does, a matrix included (kept as a value, as any array is).
TEST_F(SheetRange, OneCellsRangeIsTheCellAsCellsGivesIt) {
  const ObjectRef sheet = Sheet();
  const std::vector<Variant> puts = {
      Variant(u"001"), Variant(u"=1+"), Variant(std::int16_t{4}), Variant(),
      Variant(Matrix{1, 1, 1, 1, {Variant(u"one")}}), Variant(Array<double>{1, {1.5}}),
  };
  for (std::size_t i = 0; i < puts.size(); ++i) {
    const bool byRange = Range(sheet, u"E5")->Put(Member::Named("Value"), puts[i]);
    const bool byCells = Cell(sheet, 6, 5)->Put(Member::Named("Value"), puts[i]);
    EXPECT_EQ(byRange, byCells) << i;
    EXPECT_EQ(Range(sheet, u"E5")->Get(Member::Named("Value")), Cell(sheet, 6, 5)->Get(Member::Named("Value"))) << i;
  }
  EXPECT_EQ(run.sheet->Cell(kBook, u"Sheet1", {5, 5}), Variant(Array<double>{1, {1.5}}));
  run.sheet->Protect(kBook, u"Sheet1");
  std::vector<Variant> args{Variant(u"x")};
  const auto refused = Range(sheet, u"E5:E5")->Invoke(Member::Named("Value"), CallKind::PropertyPut, args);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().exceptionCode, kSheetRefused);
}

// Text: what a cell shows, get only; an area's when its cells all show the
// same, else Null.
TEST_F(SheetRange, TextIsWhatTheCellShowsItsValuesTextWithoutOneSetUp) {
  run.sheet->SetCell(kBook, u"Sheet1", {2, 2}, Variant(1.0 / 3.0), u"0.33");
  run.sheet->SetCell(kBook, u"Sheet1", {2, 3}, Variant(1234567.0), u"####");
  run.sheet->SetCell(kBook, u"Sheet1", {2, 4}, Variant(0.25));
  run.sheet->SetCell(kBook, u"Sheet1", {3, 2}, Variant(u"M12"));
  run.sheet->SetCell(kBook, u"Sheet1", {3, 3}, SheetError(kErrorNA));
  run.sheet->SetCell(kBook, u"Sheet1", {3, 4}, Variant(true));
  run.sheet->SetCell(kBook, u"Sheet1", {4, 2}, Variant(automation::Currency{125000}));
  const ObjectRef sheet = Sheet();
  const auto text = [&](const char16_t* address) { return Range(sheet, address)->Get(Member::Named("Text")); };
  EXPECT_EQ(text(u"B2"), Variant(u"0.33"));
  EXPECT_EQ(Cell(sheet, 2, 3)->Get(Member::Named("text")), Variant(u"####"));
  EXPECT_EQ(text(u"D2"), Variant(u"0.25"));  // the portable conversions, as in en-US
  EXPECT_EQ(text(u"B3"), Variant(u"M12"));
  EXPECT_EQ(text(u"C3"), Variant(u"#N/A"));
  EXPECT_EQ(text(u"D3"), Variant(u"True"));
  EXPECT_EQ(text(u"B4"), Variant(u"12.5"));
  EXPECT_EQ(text(u"E9"), Variant(u""));
  // An area: one text when its cells all show it, Null when they differ.
  run.sheet->SetCell(kBook, u"Sheet1", {6, 2}, Variant(2.0), u"2.00");
  run.sheet->SetCell(kBook, u"Sheet1", {6, 3}, Variant(u"2.00"));
  EXPECT_EQ(text(u"B6:C6"), Variant(u"2.00"));
  EXPECT_EQ(text(u"E7:F8"), Variant(u""));
  EXPECT_EQ(text(u"B2:D2"), Variant(automation::Null{}));
  // Get only: a put, arguments or a method call fail, and change nothing.
  const ObjectRef b2 = Range(sheet, u"B2");
  EXPECT_FALSE(b2->Put(Member::Named("Text"), Variant(u"x")));
  EXPECT_FALSE(Invoke(b2, Member::Named("Text"), CallKind::PropertyGet, {Variant(std::int16_t{1})}));
  EXPECT_FALSE(Invoke(b2, Member::Named("Text"), CallKind::Method, {}));
  EXPECT_EQ(text(u"B2"), Variant(u"0.33"));
  // A value written forgets the text set up: the cell shows the new value.
  ASSERT_TRUE(b2->Put(Member::Named("Value"), Variant(u"0.5")));
  EXPECT_EQ(text(u"B2"), Variant(u"0.5"));
}

}  // namespace
}  // namespace zarnel::standin::testing
