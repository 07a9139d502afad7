// A table read from its own lines: row and column lines, tolerance, merged
// cells, and what is not a table line.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "grid/table_lines.h"

namespace zarnel::grid {
namespace {

using Segments = std::vector<LineSegment>;

LineSegment H(double y, double x1, double x2) { return {x1, y, x2, y}; }
LineSegment V(double x, double y1, double y2) { return {x, y1, x, y2}; }

// A ruled table of full-length lines: the row lines at `ys`, the column
// lines at `xs`.
Segments Ruled(const std::vector<double>& ys, const std::vector<double>& xs) {
  Segments s;
  const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
  const auto [bottom, top] = std::minmax_element(ys.begin(), ys.end());
  for (double y : ys) s.push_back(H(y, *left, *right));
  for (double x : xs) s.push_back(V(x, *bottom, *top));
  return s;
}

Segments Plus(Segments s, const Segments& more) {
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

// Every fine cell alone, in the walk's order.
std::vector<LineCell> EachAlone(std::int32_t rows, std::int32_t columns) {
  std::vector<LineCell> cells;
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < columns; ++c) cells.push_back({r, c, 1, 1});
  return cells;
}

std::string Describe(const std::vector<LineCell>& cells) {
  std::string text;
  for (const LineCell& c : cells)
    text += "(" + std::to_string(c.row) + "," + std::to_string(c.column) + " " + std::to_string(c.rows) + "x" +
            std::to_string(c.columns) + ")";
  return text;
}

struct LineCase {
  const char* name;
  Segments segments;
  double x1, y1, x2, y2;  // the two picks
  std::vector<float> rows, columns;
  std::vector<LineCell> cells;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineTableCase : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTableCase, FindsTheRowsColumnsAndCells) {
  const LineCase& c = GetParam();
  const auto table = FindLineTable(c.segments, c.x1, c.y1, c.x2, c.y2);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowLines, c.rows);
  EXPECT_EQ(table->columnLines, c.columns);
  EXPECT_EQ(table->cells, c.cells) << Describe(table->cells);
}

const Segments kTable = Ruled({20, 10, 0}, {0, 10, 20, 30});
const std::vector<float> kRows{20, 10, 0};
const std::vector<float> kColumns{0, 10, 20, 30};

INSTANTIATE_TEST_SUITE_P(
    Tables, LineTableCase,
    ::testing::Values(
        LineCase{"FullLengthLines", kTable, 0, 20, 30, 0, kRows, kColumns, EachAlone(2, 3)},
        LineCase{"CornersInEitherOrder", kTable, 30, 0, 0, 20, kRows, kColumns, EachAlone(2, 3)},
        // 2 % of the smaller side (20) is 0.4: corners picked 0.2 inside still reach the frame.
        LineCase{"CornersPickedInside", kTable, 0.2, 19.8, 29.8, 0.2, kRows, kColumns, EachAlone(2, 3)},
        LineCase{"ALineShortOfTheFrameAndOnePastIt",
             {H(20, 0, 30), H(10, 0.1, 30.2), H(0, 0, 30), V(0, 0, 20), V(10, 0, 19.9), V(20, -0.2, 20),
              V(30, 0, 20)},
             0, 20, 30, 0, kRows, kColumns, EachAlone(2, 3)},
        LineCase{"EveryLineTwice", Plus(kTable, kTable), 0, 20, 30, 0, kRows, kColumns, EachAlone(2, 3)},
        LineCase{"CollinearPiecesThatOverlapOrNearlyTouch",
             {H(20, 0, 30), H(10, 0, 3.2), H(10, 3.4, 6.6), H(10, 6.8, 16), H(10, 14, 30), H(0, 0, 14.9),
              H(0, 15.1, 30), V(0, 0, 20), V(10, 0, 20), V(20, 0, 20), V(30, 0, 20)},
             0, 20, 30, 0, kRows, kColumns, EachAlone(2, 3)},
        LineCase{"EdgesCoveredInPart",
             // At x = 10 the top row's edge is covered 3 of 10 (merged), at x = 20 6 of 10 (apart).
             {H(20, 0, 30), H(10, 0, 30), H(0, 0, 30), V(0, 0, 20), V(10, 0, 10), V(10, 10, 13), V(20, 0, 10),
              V(20, 14, 20), V(30, 0, 20)},
             0, 20, 30, 0, kRows, kColumns, {{0, 0, 1, 2}, {0, 2, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 1}}},
        LineCase{"DiagonalsAreNoTableLines", Plus(kTable, {{0, 0, 30, 20}, {0, 20, 30, 0.5}}), 0, 20, 30, 0, kRows,
             kColumns, EachAlone(2, 3)},
        LineCase{"ABottomLineSharedWithAWiderTitleBlockBelow",
             Plus(Ruled({20, 10, 0}, {0, 10, 20, 30}),
                  {H(0, -20, 60), H(-15, -20, 60), V(-20, -15, 0), V(5, -15, 0), V(45, -15, 0), V(60, -15, 0)}),
             0, 20, 30, 0, kRows, kColumns, EachAlone(2, 3)},
        LineCase{"ADrawingFrameTenPercentAway", Plus(kTable, Ruled({22, -2}, {-3, 33})), 0, 20, 30, 0, kRows, kColumns,
             EachAlone(2, 3)},
        LineCase{"AHeaderCellOverTwoColumns",
             {H(20, 0, 30), H(10, 0, 30), H(0, 0, 30), V(0, 0, 20), V(10, 0, 10), V(20, 0, 20), V(30, 0, 20)}, 0, 20,
             30, 0, kRows, kColumns, {{0, 0, 1, 2}, {0, 2, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 1}}},
        LineCase{"ATwoByThreeMergedArea",
             {H(40, 0, 30), H(30, 0, 10), H(20, 0, 10), H(10, 0, 30), H(0, 0, 30), V(0, 0, 40), V(10, 0, 40),
              V(20, 0, 10), V(30, 0, 40)},
             0, 40, 30, 0, {40, 30, 20, 10, 0}, kColumns,
             {{0, 0, 1, 1}, {0, 1, 3, 2}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}}},
        LineCase{"AMergedAreaThatIsNoRectangle",
             // (0,0) joins (0,1) and (1,0); (1,1) stands apart from both.
             {H(20, 0, 20), H(10, 10, 20), H(0, 0, 20), V(0, 0, 20), V(10, 0, 10), V(20, 0, 20)}, 0,
             20, 20, 0, kRows, {0, 10, 20}, {{0, 0, 1, 2}, {1, 0, 1, 1}, {1, 1, 1, 1}}},
        LineCase{"RowsOfThreeHeightsAndAColumnLineThatStopsPartway",
             {H(30, 0, 30), H(18, 0, 30), H(12, 0, 30), H(0, 0, 30), V(0, 0, 30), V(15, 0, 12), V(30, 0, 30)}, 0, 30,
             30, 0, {30, 18, 12, 0}, {0, 15, 30}, {{0, 0, 1, 2}, {1, 0, 1, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}}},
        LineCase{"ASingleRow", Ruled({5, 0}, {0, 10, 20}), 0, 5, 20, 0, {5, 0}, {0, 10, 20}, EachAlone(1, 2)},
        LineCase{"ASingleColumn", Ruled({30, 20, 10, 0}, {0, 40}), 0, 30, 40, 0, {30, 20, 10, 0}, {0, 40},
             EachAlone(3, 1)},
        LineCase{"TwoCloseLinesStayApart",
             // 0.6 apart: the tolerance is a quarter of that, not 2 % of 20.
             Ruled({20, 10, 9.4, 0}, {0, 10, 20}), 0, 20, 20, 0, {20, 10, 9.4f, 0}, {0, 10, 20}, EachAlone(3, 2)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LineTable, NoTableWithoutTwoLinesEachWay) {
  struct NoTable {
    const char* name;
    Segments segments;
  } cases[] = {
      {"nothing", {}},
      {"one row line", {H(20, 0, 30), V(0, 0, 20), V(30, 0, 20)}},
      {"one column line", {H(20, 0, 30), H(0, 0, 30), V(0, 0, 20)}},
      {"only diagonals", {{0, 0, 30, 20}, {0, 20, 30, 0}}},
      {"only stubs from outside", {V(5, -10, 0), V(15, 20, 30), H(5, -10, 0), H(15, 30, 40)}},
      {"lines wholly outside", Ruled({50, 40}, {50, 60})},
  };
  for (const NoTable& c : cases) EXPECT_FALSE(FindLineTable(c.segments, 0, 20, 30, 0)) << c.name;
  EXPECT_FALSE(FindLineTable(kTable, 0, 20, 0, 0)) << "a box without width";
  EXPECT_FALSE(FindLineTable(kTable, 0, NAN, 30, 0)) << "a pick that is no number";
}

TEST(LineTable, LinesAreHeldInSinglePrecision) {
  // 0.1 and its single-precision neighbour are one line; the lines come back as singles.
  const Segments segments{H(20, 0, 30),         H(10.1, 0, 30), H(10.100000001, 0, 30),
                          H(0, 0, 30),          V(0, 0, 20),    V(30, 0, 20)};
  const auto table = FindLineTable(segments, 0, 20, 30, 0);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowLines, (std::vector<float>{20, 10.1f, 0}));
}

// Any set of segments gives cells that cover the table's fine cells, each
// exactly once, every cell inside the table, in the walk's order.
TEST(LineTable, CellsCoverTheTableEachFineCellOnce) {
  std::mt19937 random(20270102);
  std::uniform_int_distribution<int> coordinate(0, 20);
  std::uniform_int_distribution<int> count(0, 40);
  for (int round = 0; round < 400; ++round) {
    Segments segments = Ruled({20, 0}, {0, 20});
    for (int n = count(random); n > 0; --n) {
      const double a = coordinate(random), b = coordinate(random), at = coordinate(random);
      segments.push_back(n % 3 == 0 ? V(at, a, b) : n % 3 == 1 ? H(at, a, b) : LineSegment{a, b, at, a});
    }
    const auto table = FindLineTable(segments, 0, 20, 20, 0);
    ASSERT_TRUE(table) << round;
    const std::int32_t rows = table->FineRows(), columns = table->FineColumns();
    std::vector<int> seen(static_cast<std::size_t>(rows * columns), 0);
    LineCell previous{-1, -1, 0, 0};
    for (const LineCell& cell : table->cells) {
      ASSERT_GE(cell.rows, 1);
      ASSERT_GE(cell.columns, 1);
      ASSERT_LE(cell.row + cell.rows, rows) << round;
      ASSERT_LE(cell.column + cell.columns, columns) << round;
      EXPECT_TRUE(cell.row > previous.row || (cell.row == previous.row && cell.column > previous.column)) << round;
      previous = cell;
      for (std::int32_t r = cell.row; r < cell.row + cell.rows; ++r)
        for (std::int32_t c = cell.column; c < cell.column + cell.columns; ++c)
          ++seen[static_cast<std::size_t>(r * columns + c)];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << round;
  }
}

}  // namespace
}  // namespace zarnel::grid
