// Both transfers through the buttons, with the default parameters, over a
// 6-column, 5-row table: Chinese strings, an empty cell, a cell with two
// texts and a text over a column line. Checks the worksheet, the drawing, the
// messages and, per cell, the exact host calls with their value types.
#include <gtest/gtest.h>

#include <map>

#include "testing/support/transfer_world.h"

namespace zarnel::testing {
namespace {

using automation::Binding;
using automation::CallKind;

constexpr int kRows = 5;
constexpr int kColumns = 6;

// The first text of each cell as drawn; nullptr: no text selected there.
const char16_t* const kDrawn[kRows][kColumns] = {
    {u"序号", u"名称", u"规格", u"数量", u"单位", u"备注"},
    {u"1", u"钢板", u"甲", u"12", u"块", u"ok"},
    {u"2", u"角钢", u"L50x5", nullptr, u"根", u"  spaced  "},
    {u"3", u"螺栓", u"M12", u"100", nullptr, u"备用"},
    {u"4", u"垫圈", u"Φ12", u"200", u"个", u"末行"},
};
constexpr int kTwoTextsRow = 1, kTwoTextsColumn = 2;
constexpr int kCrossingRow = 3, kCrossingColumn = 4;

// What the sheet holds for a text of the table: its strings of digits are
// numbers, everything else text.
Variant DrawnValue(const Text& drawn) {
  if (drawn.find_first_not_of(u"0123456789") != Text::npos) return Variant(drawn);
  return Variant(std::stod(U8(drawn)));
}

struct TableWorld : World {
  Table table;
  std::uint64_t second = 0, crossing = 0;

  TableWorld() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        if (kDrawn[r][c]) table.Put(*cad, r, c, kDrawn[r][c]);
    // A second text in one cell, drawn after the first.
    second = table.Put(*cad, kTwoTextsRow, kTwoTextsColumn, u"乙", 15.0);
    // A text that starts in its cell and runs over the next column line.
    crossing = table.Put(*cad, kCrossingRow, kCrossingColumn, u"跨越边界", 25.0);
    // A multi-line text and a line inside a cell are never selected.
    cad->AddMText(kDrawing, table.X(3) + 3, table.Y(3) + 3, 2.5, u"多行");
    cad->AddEntity(kDrawing, "LINE", table.X(3) + 1, table.Y(3) + 1, 0, u"");
    cad->AddPicks(table.Picks());
  }

  // The calls of the walk, one list per cell, each from its Clear on; the
  // walk ends at the teardown (the end of the undo group, or the set's Delete).
  std::vector<std::vector<CallRecord>> PerCell() const {
    std::vector<std::vector<CallRecord>> cells;
    bool walking = false;
    for (const auto& call : session->Log()) {
      if (call.member == "Clear") {
        cells.emplace_back();
        walking = true;
      } else if (call.member == "Delete" || call.member == "EndUndoMark") {
        walking = false;
      }
      if (walking) cells.back().push_back(call);
    }
    return cells;
  }
};

// One expected call: object kind, member, kind, owner interface ("" for by
// name) and the argument types.
struct Expected {
  std::string object, member;
  CallKind kind;
  std::string owner;
  std::vector<std::uint16_t> argTypes;
};

constexpr std::uint16_t kI2 = 2, kR8 = 5, kBstr = 8, kByRefI2 = 0x4002, kArrR8 = 0x2005, kArrI2 = 0x2002,
                        kArrVar = 0x200C;

const Expected kClear{"AcadSelectionSet", "Clear", CallKind::Method, "AcadSelectionSet", {}};
const Expected kSelect{
    "AcadSelectionSet", "SelectByPolygon", CallKind::Method, "AcadSelectionSet", {kI2, kArrR8, kArrI2, kArrVar}};
const Expected kCount{"AcadSelectionSet", "Count", CallKind::PropertyGet, "AcadSelectionSet", {}};
const Expected kItem{"AcadSelectionSet", "Item", CallKind::Method, "AcadSelectionSet", {kI2}};
const Expected kActiveSheet{"Workbook", "ActiveSheet", CallKind::PropertyGet, "Workbook", {}};
const Expected kGetString{"AcadText", "textString", CallKind::PropertyGet, "", {}};
const Expected kPutString{"AcadText", "textString", CallKind::PropertyPut, "", {kBstr}};
const Expected kCells{"Worksheet", "Cells", CallKind::PropertyGet, "", {kByRefI2, kI2}};
const Expected kPutValue{"Range", "Value", CallKind::PropertyPut, "", {kBstr}};
const Expected kGetValue{"Range", "Value", CallKind::PropertyGet, "", {}};
const Expected kModelSpace{"AcadDocument", "ModelSpace", CallKind::PropertyGet, "AcadDocument", {}};
const Expected kAddText{"AcadModelSpace", "AddText", CallKind::Method, "AcadModelSpace", {kBstr, kArrR8, kR8}};

void ExpectCalls(const std::vector<CallRecord>& got, const std::vector<Expected>& expected, int row, int column) {
  ASSERT_EQ(got.size(), expected.size()) << "cell " << row << "," << column;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto& g = got[i];
    const auto& e = expected[i];
    SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(column) + ": " + g.ToString());
    EXPECT_EQ(g.object, e.object);
    EXPECT_EQ(g.member, e.member);
    EXPECT_EQ(g.kind, e.kind);
    EXPECT_EQ(g.binding, e.owner.empty() ? Binding::ByName : Binding::TypeLibrary);
    EXPECT_EQ(g.owner, e.owner);
    std::vector<std::uint16_t> types;
    for (const auto& a : g.args) types.push_back(a.type);
    EXPECT_EQ(types, e.argTypes);
    EXPECT_TRUE(g.succeeded);
  }
}

TEST(TableTransfer, DrawingToSheetWithDefaultParameters) {
  TableWorld w;
  // Values that stand in the worksheet before: where the drawing has no
  // selected text they survive.
  w.sheet->SetCell(kBook, kSheet1, {2 + 2, 3 + 1}, Variant(u"keep1"));
  w.sheet->SetCell(kBook, kSheet1, {2 + kCrossingRow, kCrossingColumn + 1}, Variant(u"keep2"));
  w.DrawingToSheet();

  EXPECT_EQ(w.Messages(), std::vector<std::string>{"There are more than 1 text been found in cell 3"});
  EXPECT_EQ(w.window.Messages().at(0).title, u"zarnel2004");
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty());
  EXPECT_EQ(w.cad->Prompts().size(), 7u);
  EXPECT_EQ(U8(w.window.WorkingText()), "200");

  std::map<CellAddress, Variant> expected;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // The table's numbers are all plain: the sheet holds them as numbers.
      if (kDrawn[r][c]) expected[{2 + r, c + 1}] = DrawnValue(kDrawn[r][c]);
    }
  expected[{4, 4}] = Variant(u"keep1");
  expected[{2 + kCrossingRow, kCrossingColumn + 1}] = Variant(u"keep2");
  EXPECT_EQ(w.sheet->Cells(kBook, kSheet1), expected);
  EXPECT_TRUE(w.sheet->Cells(kBook, kSheet2).empty());

  const auto cells = w.PerCell();
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(kRows * kColumns));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const auto& calls = cells[static_cast<std::size_t>(r * kColumns + c)];
      if (!kDrawn[r][c]) {
        ExpectCalls(calls, {kClear, kSelect, kCount, kCount}, r, c);
        continue;
      }
      ExpectCalls(calls, {kClear, kSelect, kCount, kCount, kItem, kActiveSheet, kGetString, kCells, kPutValue}, r,
                  c);
      // The row goes by reference to the walk's counter, the column by value.
      EXPECT_EQ(calls[7].args[0].text, "VT_BYREF|VT_I2:&" + std::to_string(2 + r));
      EXPECT_EQ(calls[7].args[1].text, "VT_I2:" + std::to_string(c + 1));
      EXPECT_EQ(calls[4].args[0].text, "VT_I2:0");
      // A number goes over exactly as the text gave it, any other string
      // behind the text prefix.
      const Text drawn(kDrawn[r][c]);
      EXPECT_EQ(calls[6].result->value, Variant(drawn));
      EXPECT_EQ(calls[8].args[0].value, DrawnValue(drawn).Get<double>() ? Variant(drawn) : Variant(u"'" + drawn));
    }
}

TEST(TableTransfer, SheetToDrawingWithDefaultParameters) {
  TableWorld w;
  const std::map<CellAddress, Variant> before = {
      {{2, 1}, Variant(u"编号")}, {{2, 6}, Variant(u"说明")},       {{3, 3}, Variant(u"丙")},
      {{3, 4}, Variant(12.5)},    {{4, 4}, Variant(u"新值")},       {{4, 6}, Variant()},
      {{5, 5}, Variant(true)},    {{6, 1}, Variant(std::int32_t{7})}, {{6, 6}, Variant(u"末")}};
  for (const auto& [at, value] : before) w.sheet->SetCell(kBook, kSheet1, at, value);
  const auto textsBefore = w.cad->Texts(kDrawing);
  w.SheetToDrawing();

  EXPECT_TRUE(w.Messages().empty());
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty());
  // The sheet is only read.
  EXPECT_EQ(w.sheet->Cells(kBook, kSheet1).size(), before.size() - 1);
  EXPECT_TRUE(w.sheet->FocusRequests().empty());

  auto sheetText = [&](int r, int c) -> std::string {
    const auto it = before.find({2 + r, c + 1});
    if (it == before.end()) return "";
    return U8(*w.conversions.VariantToText(it->second));
  };
  // The existing texts: the first of each cell takes the sheet's value; the
  // second text of the two-text cell and the crossing text are unchanged.
  const auto texts = w.cad->Texts(kDrawing);
  std::size_t k = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (!kDrawn[r][c]) continue;
      const auto& t = texts.at(k);
      EXPECT_EQ(U8(t.string), sheetText(r, c)) << r << "," << c;
      EXPECT_EQ(t.x, textsBefore.at(k).x);
      EXPECT_EQ(t.height, textsBefore.at(k).height);
      ++k;
    }
  EXPECT_EQ(U8(texts.at(k++).string), "乙");
  EXPECT_EQ(U8(texts.at(k++).string), "跨越边界");

  // The two cells without a selected text receive a new text half a row high,
  // a tenth of the width in and a fifth of the height up.
  ASSERT_EQ(texts.size(), k + 2);
  const auto& added1 = texts[k];
  EXPECT_EQ(U8(added1.string), "新值");
  EXPECT_EQ(added1.x, 3.0 * 30 + 3.0);
  EXPECT_EQ(added1.y, 200.0 - 10 * 3 + 2.0);
  EXPECT_EQ(added1.height, 5.0);
  const auto& added2 = texts[k + 1];
  EXPECT_EQ(U8(added2.string), "True");
  EXPECT_EQ(added2.x, 4.0 * 30 + 3.0);
  EXPECT_EQ(added2.y, 200.0 - 10 * 4 + 2.0);

  const auto cells = w.PerCell();
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(kRows * kColumns));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const auto& calls = cells[static_cast<std::size_t>(r * kColumns + c)];
      if (kDrawn[r][c]) {
        auto put = kPutString;
        put.argTypes = {calls.size() > 7 ? calls[6].result->type : std::uint16_t{0}};
        ExpectCalls(calls, {kClear, kSelect, kCount, kActiveSheet, kItem, kCells, kGetValue, put}, r, c);
        // The value goes to the text as the sheet gave it.
        EXPECT_EQ(calls[7].args[0].text, calls[6].result->text);
      } else {
        ExpectCalls(calls, {kClear, kSelect, kCount, kActiveSheet, kCells, kGetValue, kModelSpace, kAddText}, r, c);
        EXPECT_EQ(calls[7].args[2].text, "VT_R8:5");
      }
      EXPECT_EQ(calls[0 + (kDrawn[r][c] ? 5 : 4)].args[0].text, "VT_BYREF|VT_I2:&" + std::to_string(2 + r));
    }
}

TEST(TableTransfer, RoundTripIntoAnEmptyCopyOfTheTable) {
  TableWorld source;
  source.DrawingToSheet();
  // The same ruled table, without a text, and the worksheet just written.
  World target;
  const Table table;
  for (const auto& [at, value] : source.sheet->Cells(kBook, kSheet1))
    target.sheet->SetCell(kBook, kSheet1, at, value);
  target.cad->AddPicks(table.Picks());
  target.SheetToDrawing();
  const auto texts = target.cad->Texts(kDrawing);
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kRows * kColumns));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const auto& t = texts[static_cast<std::size_t>(r * kColumns + c)];
      EXPECT_EQ(U8(t.string), kDrawn[r][c] ? U8(kDrawn[r][c]) : "") << r << "," << c;
      EXPECT_EQ(t.x, table.X(c) + 3.0);
      EXPECT_EQ(t.y, table.Y(r + 1) + 2.0);
    }
}

// The progress of the walk: begun after the picks with the number of rows the
// walk then visits, each row once, ended in the teardown; the warning of the
// two-text cell comes while it is up.
TEST(TransferProgress, EachDirectionReportsItsRowsAndEnds) {
  for (const transfer::Direction direction : transfer::kDirections) {
    const bool drawingToSheet = direction == transfer::Direction::DrawingToSheet;
    SCOPED_TRACE(U8(transfer::ButtonText(direction)));
    TableWorld w;
    w.Transfer(direction);
    const auto& walks = w.window.ProgressRecord().Walks();
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0].direction, direction);
    EXPECT_EQ(walks[0].totalRows, kRows);
    EXPECT_EQ(walks[0].rows, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(walks[0].cancelQueries, kRows * kColumns);
    EXPECT_TRUE(walks[0].ended);
    EXPECT_FALSE(w.window.ProgressRecord().Up());
    EXPECT_TRUE(w.WindowBack());
    if (drawingToSheet) {
      ASSERT_EQ(w.window.Messages().size(), 1u);
      EXPECT_TRUE(w.window.Messages()[0].overProgress);
    }
  }
}

TEST(TransferProgress, NoProgressWithoutAWalk) {
  // A check that sends the transfer to its teardown, and a first row without height.
  World noWorkbook;
  noWorkbook.sheet->CloseWorkbook(kBook);
  noWorkbook.DrawingToSheet();
  EXPECT_TRUE(noWorkbook.window.ProgressRecord().Walks().empty());
  EXPECT_FALSE(noWorkbook.window.Messages().at(0).overProgress);
  World flat;
  flat.cad->AddPicks({standin::Pick::At(0, 100), standin::Pick::At(30, 100)});
  flat.DrawingToSheet();
  EXPECT_TRUE(flat.window.ProgressRecord().Walks().empty());
  EXPECT_TRUE(flat.WindowBack());
}

// 取消 during a row: the walk ends after the cell just done, every cell up to
// it made the same calls as without the cancel, the teardown runs and the
// window comes back.
TEST(TransferProgress, CancelStopsAfterTheCurrentCell) {
  constexpr int kCancelRow = 3, kAfterCells = 2;
  constexpr int kDone = (kCancelRow - 1) * kColumns + kAfterCells;
  for (const transfer::Direction direction : transfer::kDirections) {
    const bool drawingToSheet = direction == transfer::Direction::DrawingToSheet;
    SCOPED_TRACE(U8(transfer::ButtonText(direction)));
    TableWorld full, cancelled;
    for (auto* w : {&full, &cancelled})
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) w->sheet->SetCell(kBook, kSheet1, {2 + r, c + 1}, Variant(u"表"));
    cancelled.window.ProgressRecord().CancelAt(kCancelRow, kAfterCells);
    for (auto* w : {&full, &cancelled}) w->Transfer(direction);

    const auto fullCells = full.PerCell();
    const auto cells = cancelled.PerCell();
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kDone));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(cells[i].size(), fullCells[i].size()) << "cell " << i;
      for (std::size_t k = 0; k < cells[i].size(); ++k) EXPECT_EQ(cells[i][k].ToString(), fullCells[i][k].ToString());
    }
    EXPECT_EQ(cancelled.window.ProgressRecord().Walks().at(0).rows, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(cancelled.window.ProgressRecord().Walks().at(0).ended);
    EXPECT_TRUE(cancelled.SetsLeft().empty());
    EXPECT_TRUE(cancelled.WindowBack());
    if (drawingToSheet) {
      EXPECT_EQ(cancelled.sheet->FocusRequests().size(), 1u);
      // Cells up to the cancel written, none after.
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
          const bool done = r * kColumns + c < kDone;
          EXPECT_EQ(cancelled.Cell(2 + r, c + 1), done ? full.Cell(2 + r, c + 1) : Variant(u"表")) << r << "," << c;
        }
    } else {
      const auto texts = cancelled.cad->Texts(kDrawing);
      std::size_t changed = 0;
      for (const auto& t : texts) changed += t.string == u"表" ? 1 : 0;
      // Every visited cell took the sheet's value, into its first text or a new one.
      EXPECT_EQ(changed, static_cast<std::size_t>(kDone));
    }
  }
}

}  // namespace
}  // namespace zarnel::testing
