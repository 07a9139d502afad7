// The two-dimensional value of a worksheet area: its subscripts, its shape
// and its readable form.
#include <gtest/gtest.h>

#include "automation/variant.h"

namespace zarnel::automation {
namespace {

TEST(MatrixValue, SubscriptsApplyTheLowerBoundsRowFirst) {
  // Rows 0..1, columns -1..1, elements row after row.
  const Matrix m{0, -1, 2, 3,
                 {Variant(u"a"), Variant(u"b"), Variant(u"c"), Variant(u"d"), Variant(u"e"), Variant(u"f")}};
  ASSERT_TRUE(m.WellFormed());
  struct Case {
    std::int32_t row, column;
    const char16_t* expected;  // null: outside
  };
  const Case cases[] = {
      {0, -1, u"a"}, {0, 1, u"c"}, {1, -1, u"d"}, {1, 0, u"e"}, {1, 1, u"f"},
      {2, -1, nullptr}, {-1, 0, nullptr}, {0, 2, nullptr}, {0, -2, nullptr},
      {INT32_MIN, INT32_MIN, nullptr}, {INT32_MAX, INT32_MAX, nullptr},
  };
  for (const auto& c : cases) {
    const Variant* at = m.At(c.row, c.column);
    if (!c.expected) {
      EXPECT_EQ(at, nullptr) << c.row << "," << c.column;
    } else {
      ASSERT_NE(at, nullptr) << c.row << "," << c.column;
      EXPECT_EQ(*at, Variant(c.expected)) << c.row << "," << c.column;
    }
  }
  // Elements that do not fit the shape: nothing is reachable.
  const Matrix shortOne{1, 1, 2, 2, {Variant(1.0), Variant(2.0), Variant(3.0)}};
  EXPECT_FALSE(shortOne.WellFormed());
  EXPECT_EQ(shortOne.At(1, 1), nullptr);
  EXPECT_FALSE((Matrix{1, 1, -1, -1, {Variant(1.0)}}).WellFormed());
  EXPECT_TRUE((Matrix{1, 1, 0, 5, {}}).WellFormed());
}

TEST(MatrixValue, IsAnArrayOfVariantsTellsItsShapeAndReadsRowByRow) {
  const std::vector<Variant> six{Variant(1.0), Variant(2.0), Variant(3.0), Variant(4.0), Variant(5.0), Variant(6.0)};
  const Variant twoByThree(Matrix{1, 1, 2, 3, six});
  EXPECT_EQ(twoByThree.Type(), 0x200C);
  EXPECT_NE(twoByThree, Variant(Matrix{1, 1, 3, 2, six}));
  EXPECT_NE(twoByThree, Variant(Matrix{0, 1, 2, 3, six}));
  EXPECT_NE(twoByThree, Variant(VariantArray{1, six}));
  EXPECT_EQ(twoByThree, Variant(Matrix{1, 1, 2, 3, six}));
  EXPECT_EQ(Describe(Variant(Matrix{1, 0, 2, 2, {Variant(u"a"), Variant(), Variant(true), Variant(2.5)}})),
            "VT_ARRAY|VT_VARIANT:[1,0]2x2{{VT_BSTR:\"a\",VT_EMPTY},{VT_BOOL:True,VT_R8:2.5}}");
  EXPECT_EQ(Describe(Variant(Matrix{1, 1, 2, 2, {Variant(1.0)}})), "VT_ARRAY|VT_VARIANT:[1,1]2x2!{VT_R8:1}");
  EXPECT_EQ(Describe(Variant(Matrix{1, 1, 0, 3, {}})), "VT_ARRAY|VT_VARIANT:[1,1]0x3{}");
}

}  // namespace
}  // namespace zarnel::automation
