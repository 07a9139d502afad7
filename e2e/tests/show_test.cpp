#include "e2e/scenario/show.h"

#include <gtest/gtest.h>

namespace zarnel::e2e {
namespace {

TEST(Show, DisplayWidthCountsWideCharactersTwice) {
  EXPECT_EQ(DisplayWidth(""), 0);
  EXPECT_EQ(DisplayWidth("abc"), 3);
  EXPECT_EQ(DisplayWidth("中文"), 4);
  // Width goes by character, not by byte: × is two bytes in UTF-8 but one column wide.
  EXPECT_EQ(DisplayWidth("M12×50"), 6);
  EXPECT_EQ(DisplayWidth("45钢"), 4);
}

TEST(Show, SheetTableIsAGridFromA1) {
  // Row comes before column: 2 1 is A2, 1 3 is C1. Empty B keeps its column, and 甲 makes A two
  // wide.
  const auto table = SheetTable(ParseLines("cell B S 2 1 \"甲\"\ncell B S 1 3 \"x\"\ntext D 1 2 3 \"not a cell\"\n"));
  EXPECT_EQ(table,
            "  B / S\n"
            "      | A  | B | C\n"
            "  1   |    |   | x\n"
            "  2   | 甲 |   |  \n");
}

TEST(Show, EmptySheet) { EXPECT_EQ(SheetTable({}), "  (no cells)\n"); }

// A cell that no worksheet has is left out, rather than drawn as a grid that
// reaches it.
TEST(Show, ACellBeyondTheSheetIsLeftOut) {
  EXPECT_EQ(SheetTable(ParseLines("cell B S 1e12 1 \"x\"\ncell B S 1 -3 \"y\"\ncell B S 1 1e300 \"z\"\n")),
            "  (no cells)\n");
}

TEST(Show, DrawingTableListsEntitiesPerDocument) {
  const auto table = DrawingTable(ParseLines("text D 1 2 3 \"a\"\nmtext D 4 5 6 \"b\\nc\"\nentity E LINE 0 0 0 \"\"\n"));
  EXPECT_NE(table.find("  D\n"), std::string::npos);
  EXPECT_NE(table.find("TEXT   1 "), std::string::npos);
  // The line break must come out still escaped, not as a real break.
  EXPECT_NE(table.find("\"b\\nc\""), std::string::npos);
  EXPECT_NE(table.find("  E\n"), std::string::npos);
  EXPECT_NE(table.find("LINE"), std::string::npos);
}

TEST(Show, MvgDrawsTheGridAndTheDocumentsTexts) {
  GridLines g{{0, 10, 20}, {10, 0}};
  // Only D is asked for, so the text of Other must be absent.
  const auto mvg = DrawingMvg(ParseLines("text D 1 2 3 \"甲\"\ntext Other 1 2 3 \"乙\"\n"), "D", g, 100, 100, "F");
  EXPECT_NE(mvg.find("text "), std::string::npos);
  EXPECT_NE(mvg.find("'甲'"), std::string::npos);
  EXPECT_EQ(mvg.find("'乙'"), std::string::npos);
  // three vertical and two horizontal lines
  std::size_t lines = 0;
  for (std::size_t p = mvg.find("line "); p != std::string::npos; p = mvg.find("line ", p + 1)) ++lines;
  EXPECT_EQ(lines, 5u);
}

}  // namespace
}  // namespace zarnel::e2e
