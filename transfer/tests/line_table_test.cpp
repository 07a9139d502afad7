// Whole transfers over a table read from its lines: a parts list with a
// two-row header and merged cells, both directions, both passes; the two
// picks, the column count unused, and the message when the box holds no
// table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using transfer::Direction;
using transfer::TransferOptions;

// A parts list (明细栏): two entry rows above a two-row header. Its column
// lines are at x 0, 10, 40, 60, 75, 90 and its row lines at y 30, 23, 16, 8,
// 0. In the header, 序号, 名称 and 数量 span both rows, 重量 spans the upper
// row over 单件 and 总计. Its frame is a closed polyline.
//
//   fine row 0 (y 23-30)   1 | 螺栓 | 4 | 0.02 | 0.08
//   fine row 1 (y 16-23)   2 | 垫圈 | 8 | 0.01 | 0.08
//   fine row 2 (y 8-16)    序号 | 名称 | 数量 | 重量 (over two columns)
//   fine row 3 (y 0-8)       (spanned)        | 单件 | 总计
void DrawPartsList(standin::CadModel& cad) {
  cad.AddPolyline(kDrawing, {0, 0, 90, 0, 90, 30, 0, 30}, true);
  cad.AddLine(kDrawing, 0, 23, 90, 23);
  cad.AddLine(kDrawing, 0, 16, 90, 16);
  cad.AddLine(kDrawing, 60, 8, 90, 8);
  for (double x : {10.0, 40.0, 60.0}) cad.AddLine(kDrawing, x, 0, x, 30);
  cad.AddPolyline(kDrawing, {75, 0, 75, 8}, false);
  cad.AddLine(kDrawing, 75, 16, 75, 30);
  // A drawing frame around it, 10 % of its height away, and a slanted line.
  cad.AddPolyline(kDrawing, {-3, -3, 93, -3, 93, 33, -3, 33}, true);
  cad.AddLine(kDrawing, 0, 0, 90, 30);
}

struct DrawnText {
  double x, y;
  const char* string;
};

// The texts of the filled parts list, one inside each cell.
const std::vector<DrawnText> kPartsListTexts{
    {1, 25, "1"},     {12, 25, "螺栓"}, {42, 25, "4"},    {62, 25, "0.02"}, {77, 25, "0.08"},
    {1, 18, "2"},     {12, 18, "垫圈"}, {42, 18, "8"},    {62, 18, "0.01"}, {77, 18, "0.08"},
    {1, 5, "序号"},   {12, 5, "名称"},  {42, 5, "数量"},  {62, 11, "重量"}, {62, 2, "单件"},
    {77, 2, "总计"},
};

// Where each text goes in the sheet, from sheet row 2: a merged cell's at
// its top-left fine cell.
struct SheetCell {
  std::int32_t row, column;
  const char* value;  // null: left empty
};
const std::vector<SheetCell> kPartsListSheet{
    {2, 1, "1"},    {2, 2, "螺栓"}, {2, 3, "4"},    {2, 4, "0.02"}, {2, 5, "0.08"}, {3, 1, "2"},
    {3, 2, "垫圈"}, {3, 3, "8"},    {3, 4, "0.01"}, {3, 5, "0.08"}, {4, 1, "序号"}, {4, 2, "名称"},
    {4, 3, "数量"}, {4, 4, "重量"}, {4, 5, nullptr}, {5, 1, nullptr}, {5, 2, nullptr}, {5, 3, nullptr},
    {5, 4, "单件"}, {5, 5, "总计"},
};

std::string SheetText(const Variant& v) {
  if (const auto* t = v.Get<automation::Text>()) return U8(*t);
  if (const auto* d = v.Get<double>()) {
    std::string s = std::to_string(*d);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return v.IsEmpty() ? "" : "?";
}

struct Picked {
  double x1, y1, x2, y2;
};

void Prepare(World& w, TransferOptions options, Picked picks = {0, 30, 90, 0}) {
  options.lineTable = true;
  w.window.SetOptions(options);
  // The column count is not used: a box left as no number still transfers.
  w.window.TypeColumnCount(u"");
  w.window.TypeFirstRow(u"2");
  DrawPartsList(*w.cad);
  w.cad->AddPicks({Pick::At(picks.x1, picks.y1), Pick::At(picks.x2, picks.y2)});
}

class LineTableTransfer : public ::testing::TestWithParam<bool> {
 protected:
  TransferOptions Options() const {
    TransferOptions o;
    o.fastTransfer = GetParam();
    return o;
  }
};

TEST_P(LineTableTransfer, CadToExcelPutsEachCellAtItsTopLeftFineCell) {
  World w;
  Prepare(w, Options());
  for (const DrawnText& t : kPartsListTexts) w.cad->AddText(kDrawing, t.x, t.y, 2.5, automation::FromUtf8(t.string));
  w.DrawingToSheet();
  EXPECT_TRUE(w.Messages().empty()) << w.Messages().front();
  EXPECT_TRUE(w.WindowBack());
  for (const SheetCell& c : kPartsListSheet)
    EXPECT_EQ(SheetText(w.Cell(c.row, c.column)), c.value ? c.value : "") << c.row << "," << c.column;
  EXPECT_EQ(w.cad->Prompts(), (std::vector<automation::Text>{u"点选表格左上角点: ", u"点选表格右下角点: "}));
  EXPECT_EQ(w.window.WorkingText(), u"30");
}

TEST_P(LineTableTransfer, ExcelToCadFillsEachCellFromItsTopLeftSheetCell) {
  World w;
  Prepare(w, Options());
  for (const SheetCell& c : kPartsListSheet)
    if (c.value) w.sheet->SetCell(kBook, kSheet1, CellAddress{c.row, c.column}, Variant(automation::FromUtf8(c.value)));
  // What the sheet holds under a merged cell's other fine cells stays there.
  w.sheet->SetCell(kBook, kSheet1, CellAddress{5, 1}, Variant(u"不读"));
  w.SheetToDrawing();
  EXPECT_TRUE(w.Messages().empty());
  const auto texts = w.cad->Texts(kDrawing);
  ASSERT_EQ(texts.size(), 16u);
  // 序号: the cell from x 0 to 10 whose top fine row runs from y 16 down to 8:
  // a tenth of the width in, a fifth of that row above its bottom, half of it high.
  const auto at = [&](const char* string) {
    for (const auto& e : texts)
      if (U8(e.string) == string) return e;
    ADD_FAILURE() << "no text " << string;
    return texts.front();
  };
  EXPECT_DOUBLE_EQ(at("序号").x, 1.0);
  EXPECT_DOUBLE_EQ(at("序号").y, 8.0 + 8.0 / 5);
  EXPECT_DOUBLE_EQ(at("序号").height, 4.0);
  // 重量 over two columns: from x 60 to 90.
  EXPECT_DOUBLE_EQ(at("重量").x, 63.0);
  EXPECT_DOUBLE_EQ(at("重量").y, 8.0 + 8.0 / 5);
  // An entry cell: 7 high.
  EXPECT_DOUBLE_EQ(at("螺栓").x, 13.0);
  EXPECT_DOUBLE_EQ(at("螺栓").y, 23.0 + 7.0 / 5);
  EXPECT_DOUBLE_EQ(at("螺栓").height, 3.5);
  for (const auto& e : texts) EXPECT_NE(U8(e.string), "不读");
  // One undo takes the whole transfer back.
  EXPECT_EQ(w.cad->UndoSteps(kDrawing), 1u);
  EXPECT_FALSE(w.cad->UndoGroupOpen(kDrawing));
}

TEST_P(LineTableTransfer, ARoundTripEndsAsItBegan) {
  World w;
  Prepare(w, Options());
  for (const DrawnText& t : kPartsListTexts) w.cad->AddText(kDrawing, t.x, t.y, 2.5, automation::FromUtf8(t.string));
  const auto before = w.cad->Texts(kDrawing);
  w.DrawingToSheet();
  w.cad->AddPicks({Pick::At(0, 30), Pick::At(90, 0)});
  w.SheetToDrawing();
  const auto after = w.cad->Texts(kDrawing);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(U8(after[i].string), U8(before[i].string));
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].y, before[i].y);
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, LineTableTransfer, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Fast" : "CellByCell"); });

TEST(LineTableTransfer, CornersPickedByEyeReadTheSameTable) {
  World w;
  Prepare(w, {}, {0.3, 29.8, 89.6, 0.4});
  for (const DrawnText& t : kPartsListTexts) w.cad->AddText(kDrawing, t.x, t.y, 2.5, automation::FromUtf8(t.string));
  w.DrawingToSheet();
  for (const SheetCell& c : kPartsListSheet)
    EXPECT_EQ(SheetText(w.Cell(c.row, c.column)), c.value ? c.value : "") << c.row << "," << c.column;
}

TEST(LineTableTransfer, NoTableInTheBoxSaysSoAndWritesNothing) {
  for (const Direction direction : {Direction::DrawingToSheet, Direction::SheetToDrawing}) {
    World w;
    Prepare(w, {}, {200, 300, 300, 200});
    w.sheet->SetCell(kBook, kSheet1, CellAddress{2, 1}, Variant(u"x"));
    w.Transfer(direction);
    EXPECT_EQ(w.Messages(), (std::vector<std::string>{"所选范围内没有找到表格线，请点选表格的左上角和右下角。"}));
    EXPECT_TRUE(w.WindowBack());
    EXPECT_TRUE(w.cad->Texts(kDrawing).empty());
    EXPECT_EQ(SheetText(w.Cell(2, 1)), "x");
    EXPECT_EQ(w.cad->UndoSteps(kDrawing), 0u);
    EXPECT_FALSE(w.cad->UndoGroupOpen(kDrawing));
    EXPECT_TRUE(w.SetsLeft().empty());
  }
}

TEST(LineTableTransfer, ACancelledPickEndsTheTransfer) {
  for (const int cancelled : {0, 1}) {
    World w;
    TransferOptions o;
    o.lineTable = true;
    w.window.SetOptions(o);
    DrawPartsList(*w.cad);
    w.cad->AddText(kDrawing, 1, 25, 2.5, u"1");
    if (cancelled == 0) w.cad->AddPicks({Pick::Cancel(), Pick::At(90, 0)});
    else w.cad->AddPicks({Pick::At(0, 30), Pick::Cancel()});
    w.DrawingToSheet();
    EXPECT_TRUE(w.Messages().empty()) << cancelled;
    EXPECT_TRUE(w.WindowBack());
    EXPECT_EQ(w.cad->Prompts().size(), cancelled == 0 ? 1u : 2u);
    EXPECT_TRUE(w.Cell(2, 1).IsEmpty());
    EXPECT_EQ(w.session->CountOf(Match("Select")), 0u) << "no line is read after a cancelled pick";
  }
}

TEST(LineTableTransfer, TheFirstRowFieldIsStillChecked) {
  World w;
  Prepare(w, {});
  w.window.TypeFirstRow(u"0");
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), (std::vector<std::string>{U8(transfer::kFirstSheetRowInvalidMessage)}));
  EXPECT_TRUE(w.cad->Prompts().empty());
}

}  // namespace
}  // namespace zarnel::testing
