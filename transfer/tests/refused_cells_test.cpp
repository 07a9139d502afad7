// Cells that a host refused: skipped, and said once the walk ends, with how
// many, which host refused the first and its worksheet address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "testing/support/case_name.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using transfer::Direction;

// A table of 2 columns and 3 rows, every cell with a text, the sheet's cells
// with values, written from sheet row 2.
struct Refusing : World {
  Table table{2, 3};
  Refusing() {
    window.TypeColumnCount(u"2");
    cad->AddPicks(table.Picks());
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c) {
        ids.push_back(table.Put(*cad, r, c, u"图" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c))));
        sheet->SetCell(kBook, kSheet1, {2 + r, 1 + c}, Variant(u"表" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c))));
      }
  }
  std::vector<std::uint64_t> ids;  // the texts, row by row
};

TEST(RefusedCells, AProtectedSheetTakesOnlyItsUnlockedCellAndTheRestAreReported) {
  Refusing w;
  w.sheet->Protect(kBook, kSheet1);
  w.sheet->Unlock(kBook, kSheet1, {3, 2});
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"有 5 个单元格未能传送（被 Excel 拒绝），第一个是工作表的 A2。"});
  EXPECT_EQ(w.Cell(3, 2), Variant(u"图3"));
  EXPECT_EQ(w.Cell(2, 1), Variant(u"表0"));
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty());
}

TEST(RefusedCells, TextsOnALockedLayerKeepTheirStringsAndAreReported) {
  Refusing w;
  w.cad->LockLayer(kDrawing, u"图框");
  w.cad->SetLayer(kDrawing, w.ids[3], u"图框");
  w.cad->SetLayer(kDrawing, w.ids[5], u"图框");
  w.SheetToDrawing();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"有 2 个单元格未能传送（被 AutoCAD 拒绝），第一个是工作表的 B3。"});
  std::vector<std::string> strings;
  for (const auto& t : w.cad->Texts(kDrawing)) strings.push_back(U8(t.string));
  EXPECT_EQ(strings, (std::vector<std::string>{"表0", "表1", "表2", "图3", "表4", "图5"}));
}

TEST(RefusedCells, AddingATextOnALockedLayerStillWorks) {
  World w;
  const Table table{2, 1};
  w.window.TypeColumnCount(u"2");
  w.cad->AddPicks(table.Picks());
  table.Put(*w.cad, 0, 0, u"旧");
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"甲"));
  w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(u"乙"));
  // The layer of every text, new ones too, is "0".
  w.cad->LockLayer(kDrawing, u"0");
  w.SheetToDrawing();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"有 1 个单元格未能传送（被 AutoCAD 拒绝），第一个是工作表的 A2。"});
  std::vector<std::string> strings;
  for (const auto& t : w.cad->Texts(kDrawing)) strings.push_back(U8(t.string));
  EXPECT_EQ(strings, (std::vector<std::string>{"旧", "乙"}));
}

struct ReportCase {
  const char* name;
  Direction direction;
  std::function<void(Refusing&)> arrange;
  std::vector<std::string> messages;
};

class RefusedCellReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RefusedCellReport, OneMessageBeforeTheWindowComesBack) {
  Refusing w;
  GetParam().arrange(w);
  w.Transfer(GetParam().direction);
  EXPECT_EQ(w.Messages(), GetParam().messages) << w.session->Transcript();
  EXPECT_TRUE(w.WindowBack());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, RefusedCellReport,
    ::testing::Values(
        // The first refused cell names the host that refused it.
        ReportCase{"SelectionThenWrite", Direction::DrawingToSheet,
                   [](World& w) {
                     w.session->FailNth(Match("SelectByPolygon"), 2);
                     w.session->FailNth(Match("Value"), 3);
                   },
                   {"有 2 个单元格未能传送（被 AutoCAD 拒绝），第一个是工作表的 B2。"}},
        // A refused count that does not stop the copy is no refused cell.
        ReportCase{"ACountOnly", Direction::DrawingToSheet, [](World& w) { w.session->FailNth(Match("Count"), 3); }, {}},
        // A refused read leaves the text as it was: the cell did not go over.
        ReportCase{"ARead", Direction::SheetToDrawing, [](World& w) { w.session->FailNth(Match("Value"), 1); },
                   {"有 1 个单元格未能传送（被 Excel 拒绝），第一个是工作表的 A2。"}},
        // A new multi-line text whose height was refused did not carry the
        // cell over as the sheet has it.
        ReportCase{"ANewMTextsHeight", Direction::SheetToDrawing,
                   [](Refusing& w) {
                     w.window.SetOptions(transfer::TransferOptions{.multiLineTexts = true});
                     w.cad->EraseEntity(kDrawing, w.ids[3]);
                     w.sheet->SetCell(kBook, kSheet1, {3, 2}, Variant(u"一\n二"));
                     w.session->FailEvery(standin::CallMatch{"Height", {}, automation::CallKind::PropertyPut});
                   },
                   {"有 1 个单元格未能传送（被 AutoCAD 拒绝），第一个是工作表的 B3。"}},
        // A host that has gone gives its own message, not this one.
        ReportCase{"ThenTheSheetGoes", Direction::DrawingToSheet,
                   [](World& w) {
                     w.session->FailNth(Match("Value"), 1);
                     w.session->FailNth(Match("Cells"), 3, automation::Failure::Gone);
                   },
                   {"Excel 已关闭，传送已中止。最后写入的工作表行：第 2 行。"}},
        // A cancelled walk counts the cells it walked.
        ReportCase{"ThenCancelled", Direction::DrawingToSheet,
                   [](World& w) {
                     w.session->FailEvery(Match("Value"));
                     w.window.ProgressRecord().CancelAt(2, 1);
                   },
                   {"有 3 个单元格未能传送（被 Excel 拒绝），第一个是工作表的 A2。"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RefusedCells, SheetAddressesAreTheSheetsOwn) {
  struct Case {
    std::int16_t row, columnIndex;
    const char* address;
  };
  for (const Case c : {Case{2, 0, "A2"}, Case{3, 1, "B3"}, Case{1, 25, "Z1"}, Case{10, 26, "AA10"},
                       Case{7, 51, "AZ7"}, Case{7, 52, "BA7"}, Case{32767, 701, "ZZ32767"}, Case{1, 702, "AAA1"},
                       Case{5, 16383, "XFD5"}, Case{1, 32767, "AVLH1"}}) {
    EXPECT_EQ(U8(transfer::SheetAddress(c.row, c.columnIndex)), c.address) << c.columnIndex;
  }
}

}  // namespace
}  // namespace zarnel::testing
