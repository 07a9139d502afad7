#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "transfer/copy_cell_to_drawing.h"
#include "testing/support/case_name.h"

namespace zarnel::transfer {
namespace {

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

struct PlacementCase {
  float left, right, bottom, height;
  double x, y, textHeight;
};

class NewTextPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// The expected values are worked out in double precision from the singles,
// written here as the doubles they must be bit for bit.
TEST_P(NewTextPlacementTest, InsertionPointAndHeightBitForBit) {
  const auto& c = GetParam();
  const hosts::HostPoint p = NewTextInsertion(c.left, c.right, c.bottom, c.height);
  EXPECT_EQ(Bits(p[0]), Bits(c.x)) << p[0];
  EXPECT_EQ(Bits(p[1]), Bits(c.y)) << p[1];
  EXPECT_EQ(Bits(p[2]), Bits(0.0));
  EXPECT_EQ(Bits(NewTextHeight(c.height)), Bits(c.textHeight));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewTextPlacementTest,
    ::testing::Values(
        // A cell from x 100 to 130 over a row with its bottom at 50, 8 high.
        PlacementCase{100.0f, 130.0f, 50.0f, 8.0f, 103.0, 51.6, 4.0},
        // Edges picked at 100.1 and 130.2 enter as singles: not 103.11.
        PlacementCase{100.1f, 130.2f, 50.0f, 8.0f, 103.1099983215332, 51.6, 4.0},
        // Column lines picked right to left: the tenth is taken from the first-picked line.
        PlacementCase{130.0f, 100.0f, 50.0f, 8.0f, 127.0, 51.6, 4.0},
        // A row height that is not exact in single precision.
        PlacementCase{0.0f, 10.0f, 190.0f, 0.1f, 1.0, 190.020000000298, 0.05000000074505806}),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, static_cast<double>(p.param.left)); });

TEST(NewTextPlacement, MatchesDoubleArithmeticOnSingleOperands) {
  const float left = 100.1f, right = 130.2f;
  const double expected = (static_cast<double>(right) - static_cast<double>(left)) / 10.0 + static_cast<double>(left);
  EXPECT_EQ(Bits(NewTextInsertion(left, right, 0.0f, 1.0f)[0]), Bits(expected));
  // Single arithmetic would give another value: the test above is not vacuous.
  const float single = (right - left) / 10.0f + left;
  EXPECT_NE(Bits(static_cast<double>(single)), Bits(expected));
}

}  // namespace
}  // namespace zarnel::transfer
