// The two per-cell actions over a small table, with the user working in the
// spreadsheet meanwhile and with host calls that fail.
#include <gtest/gtest.h>

#include "testing/support/transfer_world.h"
#include "testing/support/case_name.h"
#include "testing/standin/sheet_input.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

// Two columns, three rows, the default first sheet row 2.
struct Small : World {
  Table table{2, 3};
  explicit Small(const transfer::EditionProfile& edition = app::Zarnel2004Profile()) : World(edition) {
    window.TypeColumnCount(u"2");
    cad->AddPicks(table.Picks());
  }
  void Fill() {
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c) table.Put(*cad, r, c, Name(r, c));
  }
  static Text Name(int r, int c) {
    const std::string s = "r" + std::to_string(r) + "c" + std::to_string(c);
    return Text(s.begin(), s.end());
  }
  std::string At(int row, int column, const char16_t* sheetName = kSheet1, const char16_t* book = kBook) const {
    const Variant v = sheet->Cell(book, sheetName, CellAddress{row, column});
    if (v.IsEmpty()) return "-";
    return U8(*conversions.VariantToText(v));
  }
  std::vector<std::string> Strings() const {
    std::vector<std::string> out;
    for (const auto& t : cad->Texts(kDrawing)) out.push_back(U8(t.string));
    return out;
  }
};

TEST(CopyCellToSheet, TwoTextCellsInOneColumnWarnTwiceWithTheColumnNumberOnly) {
  Small w;
  w.Fill();
  w.table.Put(*w.cad, 0, 1, u"x", 15.0);
  w.table.Put(*w.cad, 2, 1, u"y", 15.0);
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), (std::vector<std::string>{"There are more than 1 text been found in cell 2",
                                                    "There are more than 1 text been found in cell 2"}));
  EXPECT_EQ(w.At(2, 2), "r0c1");
  EXPECT_EQ(w.At(4, 2), "r2c1");
}

TEST(CopyCellToSheet, StringsGoOverUntrimmedAndUnconverted) {
  Small w;
  w.table.Put(*w.cad, 0, 0, u"  12  ");
  w.table.Put(*w.cad, 0, 1, u"0012");
  w.DrawingToSheet();
  EXPECT_EQ(w.sheet->Cell(kBook, kSheet1, {2, 1}), Variant(u"  12  "));
  EXPECT_EQ(w.sheet->Cell(kBook, kSheet1, {2, 2}), Variant(u"0012"));
}

TEST(CopyCellToSheet, AnotherSheetActivatedMidTransferTakesTheLaterCells) {
  Small w;
  w.Fill();
  // After the second cell written, the user activates Sheet2; after the
  // fourth, another workbook, which changes nothing.
  w.sheet->OpenWorkbook(u"Other", {u"A"});
  w.sheet->ActivateWorkbook(kBook);
  w.session->AfterNth(Match("Value", "Range"), 2, [&] { w.sheet->ActivateSheet(kBook, kSheet2); });
  w.session->AfterNth(Match("Value", "Range"), 4, [&] { w.sheet->ActivateWorkbook(u"Other"); });
  w.DrawingToSheet();
  EXPECT_EQ(w.At(2, 1), "r0c0");
  EXPECT_EQ(w.At(2, 2), "r0c1");
  EXPECT_EQ(w.At(3, 1), "-");
  EXPECT_EQ(w.At(3, 1, kSheet2), "r1c0");
  EXPECT_EQ(w.At(4, 2, kSheet2), "r2c1");
  EXPECT_TRUE(w.sheet->Cells(u"Other", u"A").empty());
  // The teardown's focus goes to the active sheet of the connected workbook.
  ASSERT_EQ(w.sheet->FocusRequests().size(), 1u);
  EXPECT_EQ(U8(w.sheet->FocusRequests()[0].sheet), "Sheet2");
}

TEST(CopyCellToSheet, ARefusedAddressSkipsOnlyThatCell) {
  Small w;
  w.Fill();
  w.session->FailNth(Match("Cells"), 3);
  w.DrawingToSheet();
  EXPECT_EQ(w.At(2, 1), "r0c0");
  EXPECT_EQ(w.At(2, 2), "r0c1");
  EXPECT_EQ(w.At(3, 1), "-");
  EXPECT_EQ(w.At(3, 2), "r1c1");
  // The skipped cell is said, not passed over.
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"有 1 个单元格未能传送（被 Excel 拒绝），第一个是工作表的 A3。"});
}

// Row 0 would lose the table's first row and shift the rest up: the field is
// refused before any host is contacted.
TEST(CopyCellToSheet, RowZeroIsRefusedBeforeAnyHostIsContacted) {
  Small w;
  w.Fill();
  w.window.TypeFirstRow(u"0");
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{U8(transfer::kFirstSheetRowInvalidMessage)});
  EXPECT_TRUE(w.session->Log().empty());
  EXPECT_TRUE(w.sheet->Cells(kBook, kSheet1).empty());
  EXPECT_TRUE(w.WindowBack());
}

struct CountCase {
  const char* name;
  int failedCount;  // which Count of the cell fails: 1 (the warning's), 2 (the decision's)
  std::vector<std::string> messages;
  std::string written;
};

class CopyCellToSheetCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CopyCellToSheetCountTest, ACountThatCannotBeReadStillCopies) {
  Small w;
  w.table.Put(*w.cad, 0, 0, u"a");
  w.table.Put(*w.cad, 0, 0, u"b", 15.0);
  w.session->FailNth(Match("Count", "AcadSelectionSet"), static_cast<std::uint32_t>(GetParam().failedCount));
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), GetParam().messages);
  EXPECT_EQ(w.At(2, 1), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CopyCellToSheetCountTest,
    ::testing::Values(CountCase{"WarningCount", 1, {}, "a"},
                      CountCase{"DecisionCount", 2, {"There are more than 1 text been found in cell 1"}, "a"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CopyCellToSheet, AnEmptyCellWithAFailedDecisionCountWritesNothing) {
  Small w;
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"before"));
  w.session->FailNth(Match("Count", "AcadSelectionSet"), 2);
  w.DrawingToSheet();
  // The copy was tried: Item found no text, so nothing was written.
  EXPECT_EQ(w.At(2, 1), "before");
  EXPECT_EQ(w.session->CountOf(Match("Item", "AcadSelectionSet")), 1u);
}

TEST(CopyCellToDrawing, OnlyTheFirstTextChangesAndNewTextsFillEmptyCells) {
  Small w;
  w.table.Put(*w.cad, 0, 0, u"first");
  w.table.Put(*w.cad, 0, 0, u"second", 15.0);
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"new"));
  w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(3.25));
  w.SheetToDrawing();
  EXPECT_TRUE(w.Messages().empty());
  // The cell with two texts, then a new text in every other cell, the empty
  // sheet cells giving empty strings.
  EXPECT_EQ(w.Strings(), (std::vector<std::string>{"new", "second", "3.25", "", "", "", ""}));
}

TEST(CopyCellToDrawing, AFailedReadGivesTheNewTextAnEmptyStringNotThePreviousCells) {
  Small w;
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"kept"));
  w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorRef}));
  w.session->FailNth(Match("ActiveSheet"), 3);
  w.sheet->SetCell(kBook, kSheet1, {3, 2}, Variant(u"later"));
  w.SheetToDrawing();
  // r0c1 holds an error value (no string form), r1c0's sheet could not be fetched.
  EXPECT_EQ(w.Strings(), (std::vector<std::string>{"kept", "", "", "later", "", ""}));
}

TEST(CopyCellToDrawing, AFailedAddLeavesTheDrawingAndTheWalkGoesOn) {
  Small w;
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"a"));
  w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(u"b"));
  w.sheet->SetCell(kBook, kSheet1, {3, 1}, Variant(u"c"));
  w.session->FailNth(Match("ModelSpace"), 1);
  w.session->FailNth(Match("AddText"), 2);
  w.SheetToDrawing();
  EXPECT_EQ(w.Strings(), (std::vector<std::string>{"b", "", "", ""}));
  EXPECT_EQ(w.session->CountOf(Match("Clear")), 6u);
}

TEST(CopyCellToDrawing, ACountThatCannotBeReadTriesTheReplaceAndNeverAdds) {
  Small w;
  w.table.Put(*w.cad, 0, 0, u"old");
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"new"));
  w.session->FailNth(Match("Count", "AcadSelectionSet"), 1);
  w.session->FailNth(Match("Count", "AcadSelectionSet"), 2);
  w.SheetToDrawing();
  const auto strings = w.Strings();
  // Cell 1 was replaced although its count failed; cell 2 had a failed count and no text: nothing added.
  ASSERT_EQ(strings.size(), 5u);
  EXPECT_EQ(strings[0], "new");
  EXPECT_EQ(w.session->CountOf(Match("AddText")), 4u);
}

TEST(CopyCellToDrawing, AnEmptySheetCellOverAnExistingTextEmptiesIt) {
  Small w;
  w.table.Put(*w.cad, 1, 1, u"old");
  w.SheetToDrawing();
  const auto puts = w.session->Calls(Match("textString", "", automation::CallKind::PropertyPut));
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].args[0].text, "VT_EMPTY");
  EXPECT_EQ(w.Strings().at(0), "");
}

TEST(CopyCellToDrawing, AnotherSheetActivatedMidTransferSuppliesTheLaterCells) {
  Small w;
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"s1a"));
  w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(u"s1b"));
  w.sheet->SetCell(kBook, kSheet2, {2, 2}, Variant(u"s2b"));
  w.sheet->SetCell(kBook, kSheet2, {3, 1}, Variant(u"s2c"));
  w.session->AfterNth(Match("Value", "Range"), 1, [&] { w.sheet->ActivateSheet(kBook, kSheet2); });
  w.SheetToDrawing();
  EXPECT_EQ(w.Strings(), (std::vector<std::string>{"s1a", "s2b", "s2c", "", "", ""}));
}

TEST(CopyCellToDrawing, TheNewTextsHeightAndPlaceArePassedAsDoubles) {
  Small w;
  w.SheetToDrawing();
  const auto adds = w.session->Calls(Match("AddText"));
  ASSERT_EQ(adds.size(), 6u);
  EXPECT_EQ(adds[0].args[1].text, "VT_ARRAY|VT_R8:[0]{3,192,0}");
  EXPECT_EQ(adds[5].args[1].text, "VT_ARRAY|VT_R8:[0]{33,172,0}");
  EXPECT_EQ(adds[0].args[2].text, "VT_R8:5");
}

// Every host operation failing on every call: no crash, the transfer goes on,
// and the window comes back unless the CAD attach itself failed.
class FailEveryCallTest : public ::testing::TestWithParam<std::tuple<std::string, transfer::Direction>> {};

TEST_P(FailEveryCallTest, TheWindowAlwaysComesBack) {
  const auto& [member, direction] = GetParam();
  Small w;
  w.Fill();
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"v"));
  w.session->FailEvery(Match(member));
  w.Transfer(direction);
  EXPECT_TRUE(w.WindowBack()) << member;
  // At most the frame's one message; with Clear failing the set keeps growing
  // from cell to cell, so every cell after the first warns.
  EXPECT_LE(w.window.Messages().size(), member == "Clear" && direction == transfer::Direction::DrawingToSheet ? 5u : 1u) << member;
}

INSTANTIATE_TEST_SUITE_P(
    Members, FailEveryCallTest,
    ::testing::Combine(::testing::Values("Documents", "Count", "ActiveDocument", "Activate", "SelectionSets", "Add",
                                         "Item", "SetFocus", "Workbooks", "ActiveWorkbook", "Utility", "GetPoint",
                                         "Clear", "SelectByPolygon", "textString", "ActiveSheet", "Cells", "Value",
                                         "ModelSpace", "AddText", "Delete"),
                       ::testing::ValuesIn(transfer::kDirections)),
    [](const auto& p) {
      return std::get<0>(p.param) +
             (std::get<1>(p.param) == transfer::Direction::DrawingToSheet ? "_DrawingToSheet" : "_SheetToDrawing");
    });

TEST(FailEveryCall, TheCadAttachFailingEndsTheProgram) {
  Small w;
  CallMatch query;
  query.member = "QueryInterface";
  query.site = standin::CallSite::QueryInterface;
  query.object = "AcadApplication";
  w.session->FailEvery(query);
  w.DrawingToSheet();
  EXPECT_TRUE(w.window.Ended());
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"Can not open ACAD2004"});
  EXPECT_EQ(w.AttachProgIds().size(), 5u);
}

}  // namespace
}  // namespace zarnel::testing

namespace zarnel::testing {
namespace {

// Texts that the sheet would rewrite if they went in as they stand, and
// plain numbers, which go in as numbers.
const char16_t* const kRoundTripTexts[] = {
    u"001",         u"3-4", u"1/2",  u"=SUM(A1:A3)", u"+86 10 1234",        u"-A1", u"1,000", u"1e5",
    u"TRUE",        u"#N/A", u"12345678901234567", u"45钢", u"200", u"-0.5", u"3.14", u"=cmd|' /c calc'!A1",
    u"  12  ",      u"'quoted", u"0",   u"123456789012345", u"0.00001", u"0.0001", u"1", u"-7"};
constexpr int kRoundTripColumns = 4;

TEST(CopyCellToSheet, ADrawingComesBackExactlyFromTheSheetAndItsPlainNumbersAreNumbers) {
  constexpr int count = static_cast<int>(std::size(kRoundTripTexts));
  Table table{kRoundTripColumns, count / kRoundTripColumns};
  World there;
  there.window.TypeColumnCount(u"4");
  there.cad->AddPicks(table.Picks());
  for (int i = 0; i < count; ++i) table.Put(*there.cad, i / kRoundTripColumns, i % kRoundTripColumns, kRoundTripTexts[i]);
  there.DrawingToSheet();
  ASSERT_TRUE(there.Messages().empty());

  World back;
  back.window.TypeColumnCount(u"4");
  back.cad->AddPicks(table.Picks());
  for (const auto& [at, value] : there.sheet->Cells(kBook, kSheet1)) back.sheet->SetCell(kBook, kSheet1, at, value);
  back.SheetToDrawing();

  std::vector<std::string> expected, got;
  for (const auto* t : kRoundTripTexts) expected.push_back(U8(t));
  for (const auto& t : back.cad->Texts(kDrawing)) got.push_back(U8(t.string));
  EXPECT_EQ(got, expected);

  const std::vector<std::u16string_view> numbers{u"200", u"-0.5", u"3.14", u"0", u"123456789012345", u"0.0001",
                                                  u"1", u"-7"};
  for (int i = 0; i < count; ++i) {
    const Variant held = there.Cell(2 + i / kRoundTripColumns, 1 + i % kRoundTripColumns);
    const bool number = std::find(numbers.begin(), numbers.end(), kRoundTripTexts[i]) != numbers.end();
    EXPECT_EQ(held.Type(), number ? automation::VtCode(automation::VarType::R8) : automation::VtCode(automation::VarType::Bstr))
        << U8(kRoundTripTexts[i]) << " held as " << automation::Describe(held);
  }
}

}  // namespace
}  // namespace zarnel::testing
