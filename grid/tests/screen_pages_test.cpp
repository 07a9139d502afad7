// Bringing the walk's rows on screen: when the view moves, to where, and at
// what scale.
#include <gtest/gtest.h>

#include <cmath>

#include "grid/screen_pages.h"
#include "testing/support/case_name.h"

namespace zarnel::grid {
namespace {

using hosts::CadView;

// The user's view: 40 high, 4:3, around (60, 180): x 33.3..86.7, y 160..200.
const CadView kUser{60, 180, 40, 160.0 / 3};

struct PageCase {
  const char* name;
  RowBox row;
  bool moves;
  double height;  // of the page, when it moves
};

class PageForRowTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageForRowTest, ARowOffScreenGetsAPageThatShowsItFromItsTop) {
  const PageCase& c = GetParam();
  const auto page = PageForRow(kUser, kUser, c.row);
  ASSERT_EQ(page.has_value(), c.moves);
  if (!page) return;
  EXPECT_DOUBLE_EQ(page->height, c.height);
  EXPECT_DOUBLE_EQ(page->width / page->height, kUser.width / kUser.height);  // the user's shape
  EXPECT_TRUE(Shows(*page, c.row));
  // The row sits at the top of the page, so the page holds the rows below it.
  EXPECT_NEAR(page->centerY + page->height / 2 - c.row.top, page->height * kPageMargin, 1e-9);
  EXPECT_DOUBLE_EQ(page->centerX, (c.row.left + c.row.right) / 2);
  // Once there, it is shown: no second move for the same row.
  EXPECT_FALSE(PageForRow(kUser, *page, c.row));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PageForRowTest,
    ::testing::Values(
        PageCase{"Shown", {40, 80, 185, 195}, false, 0},
        PageCase{"Below", {40, 80, 100, 110}, true, 40},
        PageCase{"PartlyBelow", {40, 80, 155, 165}, true, 40},
        PageCase{"Above", {40, 80, 300, 310}, true, 40},
        // On one of the view's edges, inside the view but not clear of the
        // edge by the inset: off screen, whichever edge it is.
        PageCase{"OnTheTopEdge", {40, 80, 190, 200}, true, 40},
        PageCase{"OnTheBottomEdge", {40, 80, 160, 170}, true, 40},
        PageCase{"OnTheLeftEdge", {60 - 80.0 / 3, 50, 185, 195}, true, 40},
        PageCase{"OnTheRightEdge", {70, 60 + 80.0 / 3, 185, 195}, true, 40},
        PageCase{"FarFromTheOrigin", {1000040, 1000080, -2000010, -2000000}, true, 40},
        // A table wider than the view: the page grows just enough for it
        // and its margins, and no more.
        PageCase{"Wider", {0, 120, 185, 195}, true, 120 * (1 + 2 * kPageMargin) / (4.0 / 3 - 2 * kShownInset)},
        // A row taller than the view: it fits below the top margin.
        PageCase{"TallRow", {40, 80, 100, 160}, true, 60 / (1 - kPageMargin - 2 * kShownInset)}),
    [](const auto& p) { return std::string(p.param.name); });

// Touching the view's edge is not enough: the host draws whole pixels.
TEST(PageForRow, ARowAtTheViewsEdgeCountsAsOffScreen) {
  // The row's top on the view's top line.
  EXPECT_TRUE(PageForRow(kUser, kUser, RowBox{40, 80, 190, 200}));
  // Clear of the edge by more than the inset.
  EXPECT_FALSE(PageForRow(kUser, kUser, RowBox{40, 80, 190, 199.5}));
}

TEST(PageForRow, AZoomedOutUserViewKeepsItsScale) {
  // The user sees 400 units: the page keeps that scale rather than zooming in.
  const CadView user{0, 0, 400, 1600.0 / 3};
  const auto page = PageForRow(user, user, RowBox{40, 80, -300, -290});
  ASSERT_TRUE(page);
  EXPECT_DOUBLE_EQ(page->height, 400);
}

// A table 5 pages tall, walked row by row: the view moves once per page,
// never back up, and every row is shown when its turn comes.
TEST(PageForRow, AWalkDownALongTableMovesPageByPage) {
  CadView current = kUser;
  int moves = 0;
  const double rowHeight = 10;
  const int rows = 20;  // 200 units; the user's view shows 40
  double lastCenter = INFINITY;
  for (int r = 0; r < rows; ++r) {
    const RowBox row{40, 80, 200 - rowHeight * (r + 1), 200 - rowHeight * r};
    if (const auto page = PageForRow(kUser, current, row)) {
      ++moves;
      EXPECT_LT(page->centerY, lastCenter);  // never back up
      lastCenter = page->centerY;
      current = *page;
    }
    EXPECT_TRUE(Shows(current, row)) << "row " << r;
  }
  // Each page of 40 holds 3 rows of 10 below its top margin and clear of
  // its bottom edge: the first row is off the user's top edge too.
  EXPECT_EQ(moves, 7);
}

}  // namespace
}  // namespace zarnel::grid
