#include "testing/standin/geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarnel::standin {
namespace {

TEST(TextExtent, WidthCountsFullWidthUnitsAsOneAndOthersAsSixTenths) {
  struct Case {
    const char16_t* string;
    double height;
    double width;
  };
  const Case cases[] = {
      {u"", 10, 0},
      {u"AB", 10, 12},
      {u"表格", 10, 20},
      {u"A表", 2, 3.2},
      {u"\u2E7F", 10, 6},   // just below the full-width range
      {u"\u2E80", 10, 10},  // its first unit
      {u"\xFF21", 1, 1},    // a full-width letter
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TextWidth(c.string, c.height), c.width) << automation::ToUtf8(c.string);
  }
}

TEST(TextExtent, BoxRunsFromInsertionPointAndEmptyStringIsAPoint) {
  EXPECT_EQ(EntityBox(100, 190, 5, u"AB"), (Box{100, 190, 106, 195}));
  EXPECT_EQ(EntityBox(100, 190, 5, u""), (Box{100, 190, 100, 190}));
}

TEST(PolygonTest, InsideOutsideAndBoundaryForEitherOrientation) {
  const std::vector<Point2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<Point2> squareReversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const std::vector<Point2> triangle{{0, 0}, {10, 0}, {0, 10}};
  // An L: the square with its top-right quarter cut away from (4, 4).
  const std::vector<Point2> ell{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  struct Case {
    const std::vector<Point2>* polygon;
    Point2 p;
    bool inside;
  };
  const Case cases[] = {
      {&square, {5, 5}, true},          {&square, {0, 5}, true},
      {&square, {10, 10}, true},        {&square, {10.000001, 5}, false},
      {&square, {-1, 5}, false},        {&square, {5, 10.5}, false},
      {&squareReversed, {5, 5}, true},  {&squareReversed, {10, 3}, true},
      {&squareReversed, {11, 3}, false}, {&triangle, {5, 5}, true},  // on the slanted edge
      {&triangle, {5.01, 5}, false},    {&triangle, {2, 2}, true},
      {&ell, {6, 6}, false},            {&ell, {2, 8}, true},
      {&ell, {8, 2}, true},             {&ell, {4, 7}, true},  // on the inner edge
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InsideOrOnBoundary(*c.polygon, c.p), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";
  }
}

TEST(PolygonTest, DegenerateOutlineHoldsOnlyItsOwnPoints) {
  const std::vector<Point2> segment{{0, 0}, {10, 0}};
  EXPECT_TRUE(InsideOrOnBoundary(segment, {5, 0}));
  EXPECT_FALSE(InsideOrOnBoundary(segment, {5, 1}));
  EXPECT_FALSE(InsideOrOnBoundary(std::vector<Point2>{}, {0, 0}));
}

TEST(PolygonTest, BoxIsWhollyInsideOnlyWithAllFourCorners) {
  const std::vector<Point2> cell{{100, 200}, {130, 200}, {130, 190}, {100, 190}};
  EXPECT_TRUE(BoxWhollyInside(cell, Box{100, 190, 130, 200}));   // the cell itself
  EXPECT_TRUE(BoxWhollyInside(cell, Box{101, 191, 107, 196}));
  EXPECT_FALSE(BoxWhollyInside(cell, Box{125, 191, 131, 196}));  // over the right line
  EXPECT_FALSE(BoxWhollyInside(cell, Box{101, 189, 107, 196}));  // below the bottom line
  EXPECT_TRUE(BoxWhollyInside(cell, Box{110, 195, 110, 195}));   // a point
}

// A multi-line text hangs from its insertion point; its width is its widest
// shown line.
TEST(MTextExtent, LinesRunDownAndOnlyWhatShowsIsCounted) {
  struct Case {
    const char16_t* contents;
    double units;  // of the widest line, in character widths of the height
    int lines;
  };
  const Case cases[] = {
      {u"AB", 1.2, 1},
      {u"{\\fSimSun|b0|i0;\\H2.5;标题}\\P第二行", 3.0, 2},
      {u"a\\\\b\\{c\\}", 3.6, 1},
      {u"\\S1/2;", 1.8, 1},
      {u"\\L下划\\l线\nxy", 3.0, 2},
      {u"\\Pa\\P", 0.6, 3},
      {u"unterminated\\H2.5", 0.6 * 12, 1},
  };
  for (const Case& c : cases) {
    const Box box = MTextBox(10, 50, 2, c.contents);
    EXPECT_DOUBLE_EQ(box.top, 50);
    EXPECT_DOUBLE_EQ(box.left, 10);
    EXPECT_NEAR(box.right - box.left, 2 * c.units, 1e-9) << automation::ToUtf8(c.contents);
    EXPECT_NEAR(box.top - box.bottom, 2 + (c.lines - 1) * 2 * 5.0 / 3.0, 1e-9) << automation::ToUtf8(c.contents);
  }
}

// Crossing takes a box that shares any point with the outline.
TEST(PolygonTest, ABoxTouchesAnOutlineWhenTheyShareAPoint) {
  const std::vector<Point2> cell{{100, 200}, {130, 200}, {130, 190}, {100, 190}};
  EXPECT_TRUE(BoxTouches(cell, Box{101, 191, 107, 196}));   // inside
  EXPECT_TRUE(BoxTouches(cell, Box{125, 191, 135, 196}));   // over the right line
  EXPECT_TRUE(BoxTouches(cell, Box{90, 180, 140, 210}));    // round the whole cell
  EXPECT_TRUE(BoxTouches(cell, Box{95, 192, 140, 194}));    // through it, no corner inside either
  EXPECT_TRUE(BoxTouches(cell, Box{130, 191, 135, 196}));   // from the right line
  EXPECT_FALSE(BoxTouches(cell, Box{131, 191, 135, 196}));  // beside it
}

// A multi-line text placed by its attachment point and wrapped to its
// reference width: "ab cd" at height 2 is 6 wide (5 units of 0.6 each, the
// space included), "ab" 2.4; one line is 2 high, two lines 2 + 10/3.
TEST(MTextBoxPlacement, TheAttachmentPointAndTheWidthPlaceTheLines) {
  const double two = 2 + 2 * 5.0 / 3.0;
  struct Case {
    const char* name;
    const char16_t* contents;
    int attach;
    double width;
    Box box;
  } cases[] = {
      {"top left, no width", u"ab cd", 1, 0, {10, 48, 16, 50}},
      {"top centre", u"ab cd", 2, 0, {7, 48, 13, 50}},
      {"top right", u"ab cd", 3, 0, {4, 48, 10, 50}},
      {"middle centre", u"ab cd", 5, 0, {7, 49, 13, 51}},
      {"bottom right", u"ab cd", 9, 0, {4, 50, 10, 52}},
      {"wide enough: one line", u"ab cd", 1, 6, {10, 48, 16, 50}},
      {"wraps at the space", u"ab cd", 1, 5, {10, 50 - two, 12.4, 50}},
      {"wrapped, middle centre", u"ab cd", 5, 5, {8.8, 50 - two / 2, 11.2, 50 + two / 2}},
      {"a word wider than the width stands alone", u"abcdef", 1, 1, {10, 48, 17.2, 50}},
      {"CJK wraps between characters", u"零件名称", 1, 4, {10, 50 - two, 14, 50}},
      {"each paragraph wraps on its own", u"ab\\Pab cd", 1, 5, {10, 50 - (2 + 4 * 5.0 / 3.0), 12.4, 50}},
  };
  for (const Case& c : cases) {
    const Box box = MTextBox(10, 50, 2, c.contents, c.attach, c.width);
    EXPECT_NEAR(box.left, c.box.left, 1e-9) << c.name;
    EXPECT_NEAR(box.bottom, c.box.bottom, 1e-9) << c.name;
    EXPECT_NEAR(box.right, c.box.right, 1e-9) << c.name;
    EXPECT_NEAR(box.top, c.box.top, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace zarnel::standin
