// The walk over the grid: which rows and cells it visits, the outline of
// each cell, and the calls it makes per cell.
#include <gtest/gtest.h>

#include "grid/walk.h"
#include "testing/support/standin_hosts.h"
#include "testing/support/case_name.h"

namespace zarnel::grid {
namespace {

using testing::StandinHosts;

struct Visit {
  std::int16_t column;
  std::int16_t sheetRow;
  float left, right, bottom, height;
  bool operator==(const Visit&) const = default;
};

class Recorder final : public CellAction {
 public:
  bool Run(const CellVisit& cell) override {
    visits.push_back({cell.ColumnIndex, cell.SheetRow, cell.LeftEdge, cell.RightEdge, cell.RowBottomY,
                      cell.RowHeight});
    return true;
  }
  std::vector<std::int16_t> SheetRows() const {
    std::vector<std::int16_t> rows;
    for (const auto& v : visits)
      if (rows.empty() || rows.back() != v.sheetRow) rows.push_back(v.sheetRow);
    return rows;
  }
  std::vector<Visit> visits;
};

class NoObserver final : public WalkObserver {
 public:
  void RowBegins(std::int32_t) override {}
  void CellBegins(std::int16_t, std::int16_t) override {}
  bool StopAfterCell(bool) override { return false; }
};

// Keeps every row as it is, and remembers the boxes it was shown.
class StillScreen final : public RowScreen {
 public:
  void ShowRow(const RowBox& row) override { rows.push_back(row); }
  std::vector<RowBox> rows;
};

struct Walk {
  StandinHosts world;
  StillScreen screen;
  hosts::CadHost cad{world.runtime, hosts::Cad2004()};
  hosts::ObjectRef set;
  TableGrid grid;
  Recorder recorder;

  // A grid as the capture leaves it.
  Walk(std::vector<float> edges, float top, float height, float last) {
    const auto document = cad.ActiveDocument(cad.Attach(u"AutoCAD.Application"));
    set = cad.AddSelectionSet(document, u"Table_Date");
    grid.ColumnEdges = std::move(edges);
    grid.RowTopY = top;
    grid.RowHeight = height;
    grid.RowBottomY = top - height;
    grid.LastRowBottomY = last;
    world.session->ClearLog();
  }
  void Run(std::int16_t columns, std::int16_t firstSheetRow) {
    NoObserver observer;
    WalkTableGrid(cad, grid, columns, firstSheetRow, set, recorder, observer, screen);
  }
};

struct RowsCase {
  float last;
  std::int16_t rows;
};

class WalkRowsTest : public ::testing::TestWithParam<RowsCase> {};

// A first row from 200 down to 190: a further row follows while its middle
// line lies at or above the last pick.
TEST_P(WalkRowsTest, RowsDownToTheLastPick) {
  Walk w({100, 130}, 200, 10, GetParam().last);
  w.Run(1, 2);
  std::vector<std::int16_t> expected;
  for (std::int16_t r = 0; r < GetParam().rows; ++r) expected.push_back(static_cast<std::int16_t>(2 + r));
  EXPECT_EQ(w.recorder.SheetRows(), expected);
  // Each visit carries the row's bottom line as it stood then.
  for (std::size_t i = 0; i < w.recorder.visits.size(); ++i)
    EXPECT_EQ(w.recorder.visits[i].bottom, 190.0f - 10.0f * static_cast<float>(i));
}

INSTANTIATE_TEST_SUITE_P(LastPick, WalkRowsTest,
                         ::testing::Values(RowsCase{150, 5}, RowsCase{154, 5}, RowsCase{156, 4}, RowsCase{145, 6},
                                           RowsCase{190, 1}, RowsCase{186, 1}, RowsCase{184, 2},
                                           // Above the first row: the first row is still visited.
                                           RowsCase{500, 1}),
    [](const auto& p) {
      return "last_y_" + zarnel::test_names::CaseName(std::to_string(static_cast<int>(p.param.last))) + "_rows_" +
             std::to_string(p.param.rows);
    });

TEST(WalkCells, CellsLeftToRightWithTheirOutlines) {
  Walk w({100, 130, 170}, 200, 10, 180);
  w.Run(2, 7);
  const std::vector<Visit> expected = {
      {0, 7, 100, 130, 190, 10}, {1, 7, 130, 170, 190, 10}, {0, 8, 100, 130, 180, 10}, {1, 8, 130, 170, 180, 10}};
  EXPECT_EQ(w.recorder.visits, expected);
  const auto selections = w.world.session->Calls(testing::Match("SelectByPolygon"));
  ASSERT_EQ(selections.size(), 4u);
  EXPECT_EQ(selections[0].args[1].text, "VT_ARRAY|VT_R8:[0]{100,200,0,130,200,0,130,190,0,100,190,0}");
  EXPECT_EQ(selections[3].args[1].text, "VT_ARRAY|VT_R8:[0]{130,190,0,170,190,0,170,180,0,130,180,0}");
}

TEST(WalkCells, EachCellClearsThenSelectsWithTheTextFilter) {
  Walk w({0, 10, 20, 30}, 10, 10, 0);
  w.Run(3, 1);
  std::vector<std::string> calls;
  for (const auto& c : w.world.session->Log()) calls.push_back(c.member);
  EXPECT_EQ(calls, (std::vector<std::string>{"Clear", "SelectByPolygon", "Clear", "SelectByPolygon", "Clear",
                                             "SelectByPolygon"}));
  for (const auto& c : w.world.session->Calls(testing::Match("SelectByPolygon"))) {
    ASSERT_EQ(c.args.size(), 4u);
    EXPECT_EQ(c.args[0].text, "VT_I2:6");
    EXPECT_EQ(c.args[1].type, 0x2005);  // VT_ARRAY | VT_R8
    EXPECT_EQ(c.args[2].text, "VT_ARRAY|VT_I2:[0]{0}");
    EXPECT_EQ(c.args[3].text, "VT_ARRAY|VT_VARIANT:[0]{VT_BSTR:\"TEXT\"}");
    EXPECT_EQ(c.kind, automation::CallKind::Method);
    EXPECT_EQ(c.owner, "AcadSelectionSet");
  }
}

TEST(WalkCells, LinesPickedRightToLeftAreNotSorted) {
  Walk w({130, 100}, 200, 10, 190);
  w.Run(1, 1);
  const auto selections = w.world.session->Calls(testing::Match("SelectByPolygon"));
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].args[1].text, "VT_ARRAY|VT_R8:[0]{130,200,0,100,200,0,100,190,0,130,190,0}");
}

// The set would still hold the cell before's texts (failed Clear) or not all
// of this cell's (failed selection): the action must not run on it.
TEST(WalkCells, ACellWhoseClearOrSelectionFailedIsLeftAlone) {
  Walk w({0, 10, 20, 30}, 10, 10, 0);
  w.world.session->FailNth(testing::Match("Clear"), 1);
  w.world.session->FailNth(testing::Match("SelectByPolygon"), 1);
  w.Run(3, 1);
  // Cell 1: Clear failed, no selection; cell 2: the selection failed; cell 3 runs.
  ASSERT_EQ(w.recorder.visits.size(), 1u);
  EXPECT_EQ(w.recorder.visits[0].column, 2);
  EXPECT_EQ(w.world.session->CountOf(testing::Match("SelectByPolygon")), 2u);
}

TEST(WalkBounds, NoColumnsMeansNoHostCallButTheRowsStillMoveDown) {
  for (std::int16_t columns : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
    Walk w({}, 200, 10, 150);
    w.Run(columns, 1);
    EXPECT_TRUE(w.recorder.visits.empty());
    EXPECT_TRUE(w.world.session->Log().empty());
    // After the walk the lines describe the row after the last one.
    EXPECT_EQ(w.grid.RowTopY, 150.0f);
    EXPECT_EQ(w.grid.RowBottomY, 140.0f);
  }
}

TEST(WalkBounds, AnUpsideDownFirstRowVisitsOnlyTheFirstRow) {
  // The rows would climb for ever: the last pick lies below every middle line.
  Walk w({0, 10}, 190, -10, 150);
  w.Run(1, 1);
  EXPECT_EQ(w.recorder.SheetRows(), std::vector<std::int16_t>{1});
}

TEST(WalkBounds, TheWalkEndsAfterSheetRow32767) {
  Walk w({0, 10}, 200, 10, -1e6f);
  w.Run(1, 32765);
  EXPECT_EQ(w.recorder.SheetRows(), (std::vector<std::int16_t>{32765, 32766, 32767}));
}

TEST(WalkBounds, RowsStuckByRoundingStillEnd) {
  // At 2^25 a single cannot move by 1: the lines stop moving, and the sheet
  // row bound ends the walk.
  Walk w({0, 10}, 33554432.0f, 1.0f, -1e30f);
  w.Run(0, 32000);
  EXPECT_EQ(w.grid.RowTopY, 33554432.0f);
}

TEST(WalkPrecision, RoundingAccumulatesFromRowToRow) {
  // 0.1 is not exact in single precision: repeated subtraction drifts from
  // the product, and the walk follows the subtraction.
  Walk w({0, 1}, 1.0f, 0.1f, -100.0f);
  w.Run(1, 1);
  float bottom = 1.0f - 0.1f;
  for (std::size_t i = 0; i < w.recorder.visits.size(); ++i) {
    EXPECT_EQ(w.recorder.visits[i].bottom, bottom) << i;
    bottom = bottom - 0.1f;
  }
  EXPECT_GT(w.recorder.visits.size(), 1000u);
}

// The row count against the walk itself: for each grid the count is the
// number of rows the walk then visits, and the observer hears each row once.
class RowObserver final : public WalkObserver {
 public:
  void RowBegins(std::int32_t rowNumber) override { rows.push_back(rowNumber); }
  void CellBegins(std::int16_t sheetRow, std::int16_t columnIndex) override { begun.emplace_back(sheetRow, columnIndex); }
  bool StopAfterCell(bool done) override {
    dones.push_back(done);
    return ++cells == stopAfter;
  }
  std::vector<bool> dones;
  std::vector<std::int32_t> rows;
  std::vector<std::pair<std::int16_t, std::int16_t>> begun;
  int cells = 0;
  int stopAfter = -1;
};

struct CountCase {
  const char* name;
  float top, height, last;
  std::int16_t firstSheetRow;
  std::int32_t minRows, maxRows;  // the count, or the range it must lie in
};

class WalkCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(WalkCountTest, TheCountIsTheNumberOfRowsTheWalkVisits) {
  const auto& c = GetParam();
  Walk w({0, 10}, c.top, c.height, c.last);
  const std::int32_t count = CountWalkRows(w.grid, c.firstSheetRow);
  EXPECT_GE(count, c.minRows);
  EXPECT_LE(count, c.maxRows);
  RowObserver observer;
  WalkTableGrid(w.cad, w.grid, 0, c.firstSheetRow, w.set, w.recorder, observer, w.screen);
  ASSERT_EQ(static_cast<std::int32_t>(observer.rows.size()), count);
  for (std::size_t i = 0; i < observer.rows.size(); ++i) EXPECT_EQ(observer.rows[i], static_cast<std::int32_t>(i) + 1);
}

TEST_P(WalkCountTest, TheCountMatchesAWalkWithCells) {
  const auto& c = GetParam();
  if (c.maxRows > 2000) GTEST_SKIP() << "long walk: covered without cells";
  Walk w({0, 10}, c.top, c.height, c.last);
  const std::int32_t count = CountWalkRows(w.grid, c.firstSheetRow);
  w.Run(1, c.firstSheetRow);
  EXPECT_EQ(static_cast<std::int32_t>(w.recorder.visits.size()), count);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, WalkCountTest,
    ::testing::Values(
        // The default table of the scenarios: rows 100..50 every 10.
        CountCase{"DefaultTable", 100, 10, 50, 2, 5, 5}, CountCase{"LastPickMidRow", 200, 10, 154, 2, 5, 5},
        CountCase{"LastPickAboveTheFirstRow", 200, 10, 500, 2, 1, 1},
        // A first row picked 0.01 high over a table 50 high: about 5000 rows,
        // the exact number set by single-precision rounding row by row.
        CountCase{"FineRow", 100, 0.01f, 50, 2, 4990, 5010},
        // Far from the origin a single holds 1/16 at best: rows 10 high still move.
        CountCase{"FarFromOrigin", 1000100, 10, 1000050, 2, 5, 5},
        CountCase{"FarFromOriginNegative", -2000000, 10, -2000050, 1, 5, 5},
        // At 2^25 a row of height 1 does not move the lines: the sheet row bound ends it.
        CountCase{"StuckByRounding", 33554432.0f, 1.0f, -1e30f, 32000, 768, 768},
        CountCase{"SheetRow32767", 200, 10, -1e6f, 32765, 3, 3},
        CountCase{"FirstRowAtTheBound", 200, 10, -1e6f, 32767, 1, 1},
        CountCase{"FromTheLowestSheetRow", 200, 10, -1e9f, -32768, 65536, 65536},
        CountCase{"UpsideDown", 190, -10, 150, 1, 1, 1}, CountCase{"UpsideDownLastAbove", 190, -10, 500, 1, 1, 1}),
    [](const ::testing::TestParamInfo<CountCase>& param) { return std::string(param.param.name); });

TEST(WalkStop, TheWalkStopsAfterTheCellItWasAskedAt) {
  // Three columns, five rows: asked to stop after the second cell of row 3.
  Walk w({0, 10, 20, 30}, 100, 10, 50);
  RowObserver observer;
  observer.stopAfter = 3 + 3 + 2;
  WalkTableGrid(w.cad, w.grid, 3, 2, w.set, w.recorder, observer, w.screen);
  EXPECT_EQ(observer.rows, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(w.recorder.visits.size(), 8u);
  EXPECT_EQ(w.recorder.visits.back().sheetRow, 4);
  EXPECT_EQ(w.recorder.visits.back().column, 1);
  // No host call after the last cell's own.
  EXPECT_EQ(w.world.session->CountOf(testing::Match("SelectByPolygon")), 8u);
  EXPECT_EQ(w.world.session->CountOf(testing::Match("Clear")), 8u);
}

// Every cell is announced before its selection, whether or not the selection
// then works, with the worksheet row and the column it maps to.
TEST(WalkCells, EachCellIsAnnouncedWithItsSheetRowAndColumnBeforeItsSelection) {
  Walk w({0, 30, 60}, 100, 10, 75);
  w.world.session->FailNth(testing::Match("Clear"), 2);
  RowObserver observer;
  WalkTableGrid(w.cad, w.grid, 2, 7, w.set, w.recorder, observer, w.screen);
  using Cell = std::pair<std::int16_t, std::int16_t>;
  EXPECT_EQ(observer.begun, (std::vector<Cell>{{7, 0}, {7, 1}, {8, 0}, {8, 1}, {9, 0}, {9, 1}}));
  EXPECT_EQ(w.recorder.visits.size(), 5u);
  // The cell whose selection failed did not go over.
  EXPECT_EQ(observer.dones, (std::vector<bool>{true, false, true, true, true, true}));
}

}  // namespace
}  // namespace zarnel::grid
