// The options of the tables people really draw, through whole transfers:
// multi-line texts (MTEXT) read and written, and texts over a cell's line
// given to the cell that holds their middle. With the options off, both
// directions do as they always have.
#include <gtest/gtest.h>

#include <string>

#include "testing/support/transfer_world.h"
#include "grid/cell_texts.h"
#include "testing/support/case_name.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using transfer::Direction;
using transfer::TransferOptions;

// Two columns (x 0..30..60) and two rows (y 200..190..180), sheet rows 2 and 3.
struct Options : World {
  Table table{2, 2};
  explicit Options(TransferOptions options) {
    window.TypeColumnCount(u"2");
    window.SetOptions(options);
    cad->AddPicks(table.Picks());
  }
  std::vector<std::string> Strings(std::string_view type = "") const {
    std::vector<std::string> out;
    for (const auto& e : cad->Entities(kDrawing))
      if (type.empty() || e.typeName == type) out.push_back(U8(e.string));
    return out;
  }
};

constexpr TransferOptions kOff{};
constexpr TransferOptions kMText{true, false};
constexpr TransferOptions kOverLine{false, true};
constexpr TransferOptions kBothOptions{true, true};

// --- Multi-line texts --------------------------------------------------------

TEST(MultiLineTexts, DrawingToSheetTakesWhatTheMTextShows) {
  for (const bool on : {false, true}) {
    Options w(on ? kMText : kOff);
    // In A2: two paragraphs with a font, a height and a colour; hangs from y 198.
    w.cad->AddMText(kDrawing, 2, 198, 2.5, u"{\\fSimSun|b0|i0;\\H2.5;\\C1;标题}\\P第二行 %%c12");
    w.table.Put(*w.cad, 0, 1, u"单行");
    w.DrawingToSheet();
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_EQ(w.Cell(2, 1), on ? Variant(u"标题\n第二行 ∅12") : Variant()) << on;
    EXPECT_EQ(w.Cell(2, 2), Variant(u"单行"));
  }
}

TEST(MultiLineTexts, ACellWithATextAndAnMTextWarnsOfBothAndTakesTheFirst) {
  for (const bool on : {false, true}) {
    Options w(on ? kMText : kOff);
    w.table.Put(*w.cad, 0, 0, u"先");
    w.cad->AddMText(kDrawing, 10, 198, 2.5, u"后");
    w.DrawingToSheet();
    EXPECT_EQ(w.Messages(), on ? std::vector<std::string>{"There are more than 1 text been found in cell 1"}
                               : std::vector<std::string>{});
    EXPECT_EQ(w.Cell(2, 1), Variant(u"先"));
  }
}

TEST(MultiLineTexts, SheetToDrawingWritesTheValueAsTheMTextsContents) {
  for (const bool on : {false, true}) {
    Options w(on ? kMText : kOff);
    w.cad->AddMText(kDrawing, 2, 198, 2.5, u"{\\H3;旧}\\P文字");
    w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"新{1}\n∅12 a\\b"));
    w.SheetToDrawing();
    EXPECT_TRUE(w.Messages().empty());
    if (on) {
      // Replaced, its own formatting gone, the codes of MTEXT escaped.
      EXPECT_EQ(w.Strings("MTEXT"), std::vector<std::string>{"新\\{1\\}\\P%%c12 a\\\\b"});
      EXPECT_EQ(w.Strings("TEXT").size(), 3u);  // the other three cells
    } else {
      // Left alone, and a second text added on top of it.
      EXPECT_EQ(w.Strings("MTEXT"), std::vector<std::string>{"{\\H3;旧}\\P文字"});
      EXPECT_EQ(w.Strings("TEXT").size(), 4u);
    }
  }
}

TEST(MultiLineTexts, AValueWithALineBreakInACellWithoutATextBecomesAnMText) {
  Options w(kMText);
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"第一行\n第二行"));
  w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(u"一行"));
  w.SheetToDrawing();
  const auto entities = w.cad->Entities(kDrawing);
  ASSERT_EQ(entities.size(), 4u);
  EXPECT_EQ(entities[0].typeName, "MTEXT");
  EXPECT_EQ(U8(entities[0].string), "第一行\\P第二行");
  // A new text's distance in from the left line, hanging from a tenth of the
  // row below its top line, its two lines of at most a new text's height
  // fitting in four fifths of the row: 8 / (1 + 5/3) = 3.
  EXPECT_DOUBLE_EQ(entities[0].x, 3);
  EXPECT_DOUBLE_EQ(entities[0].y, 199);
  EXPECT_DOUBLE_EQ(entities[0].height, 3);
  EXPECT_EQ(entities[1].typeName, "TEXT");
  EXPECT_EQ(U8(entities[1].string), "一行");
  EXPECT_EQ(w.cad->UndoSteps(kDrawing), 1u);
  // A second transfer finds the MTEXT in its cell and replaces it.
  w.cad->AddPicks(w.table.Picks());
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"改\n过"));
  w.SheetToDrawing();
  EXPECT_EQ(w.Strings("MTEXT"), std::vector<std::string>{"改\\P过"});
  EXPECT_EQ(w.cad->Entities(kDrawing).size(), 4u);
}

// Sheet -> MTEXT -> sheet gives the text back exactly.
TEST(MultiLineTexts, ARoundTripGivesTheSheetsTextBack) {
  const std::u16string texts[] = {u"标题\n第二行", u"{braces} and \\", u"∅12 ±0.000 45°", u"100% %%c", u"一"};
  for (const auto& text : texts) {
    Options w(kMText);
    w.cad->AddMText(kDrawing, 2, 198, 2.5, u"旧");
    w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(text));
    w.SheetToDrawing();
    w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant());
    w.cad->AddPicks(w.table.Picks());
    w.DrawingToSheet();
    EXPECT_EQ(w.Cell(2, 1), Variant(text)) << U8(text);
  }
}

// --- Texts over a line --------------------------------------------------------

TEST(TextsOverALine, AHeaderCentredOverTwoColumnsLandsInTheLeftOne) {
  for (const bool on : {false, true}) {
    Options w(on ? kOverLine : kOff);
    // 25..35: its middle on the line x = 30.
    w.cad->AddText(kDrawing, 25, 193, 2.5, u"表头表头");
    w.DrawingToSheet();
    EXPECT_EQ(w.Cell(2, 1), on ? Variant(u"表头表头") : Variant()) << on;
    EXPECT_EQ(w.Cell(2, 2), Variant()) << on;
  }
}

TEST(TextsOverALine, SheetToDrawingReplacesTheHeaderInsteadOfAddingBesideIt) {
  for (const bool on : {false, true}) {
    Options w(on ? kOverLine : kOff);
    w.cad->AddText(kDrawing, 26, 193, 2.5, u"表头");  // 26..31: its middle in the left cell
    w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"新表头"));
    w.SheetToDrawing();
    const auto strings = w.Strings();
    EXPECT_EQ(std::count(strings.begin(), strings.end(), "新表头"), 1);
    EXPECT_EQ(std::count(strings.begin(), strings.end(), "表头"), on ? 0 : 1) << on;
    EXPECT_EQ(strings.size(), on ? 4u : 5u);
  }
}

TEST(TextsOverALine, ANumberRunningOverTheLineStaysWithTheCellOfItsMiddle) {
  Options w(kOverLine);
  w.cad->AddText(kDrawing, 24, 183, 2.5, u"123456");   // 24..33: middle 28.5, left
  w.cad->AddText(kDrawing, 31, 183, 2.5, u"7");        // wholly inside the right cell
  w.cad->AddText(kDrawing, 3, 188.5, 2.5, u"上");     // 188.5..191: middle 189.75, the lower row
  w.DrawingToSheet();
  // A3 holds the number and the text over its top line: the first of them,
  // in the host's order, goes.
  EXPECT_EQ(w.Cell(3, 1), Variant(123456.0));
  EXPECT_EQ(w.Cell(2, 1), Variant());
  EXPECT_EQ(w.Cell(3, 2), Variant(7.0));
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"There are more than 1 text been found in cell 1"});
}

TEST(TextsOverALine, BothOptionsTakeAnMTextOverALine) {
  Options w(kBothOptions);
  w.cad->AddMText(kDrawing, 26, 198, 2.5, u"跨\\P线");  // 26..28.5 wide, over nothing; 30 is right of it
  w.cad->AddMText(kDrawing, 28, 188, 2.5, u"跨线");     // 28..33: middle 30.5, the right cell
  w.DrawingToSheet();
  EXPECT_EQ(w.Cell(2, 1), Variant(u"跨\n线"));
  EXPECT_EQ(w.Cell(3, 2), Variant(u"跨线"));
}

// The options are read once, as a transfer begins: one turned on during a
// walk waits for the next transfer.
TEST(TransferOptionsRead, OnceAtTheStartOfEachTransfer) {
  Options w(kOff);
  w.cad->AddText(kDrawing, 25, 193, 2.5, u"表头表头");  // its middle on the line x = 30
  w.session->AfterNth(Match("SelectByPolygon"), 1, [&] { w.window.SetOptions(kOverLine); });
  w.DrawingToSheet();
  EXPECT_EQ(w.window.OptionsReads(), 1);
  EXPECT_EQ(w.Cell(2, 1), Variant());
  const auto modes = [&] {
    std::vector<std::string> out;
    for (const auto& c : w.session->Calls(Match("SelectByPolygon"))) out.push_back(c.args.at(0).text);
    return out;
  };
  EXPECT_EQ(modes(), std::vector<std::string>(4, "VT_I2:6"));
  w.session->ClearLog();
  w.cad->AddPicks(w.table.Picks());
  w.DrawingToSheet();
  EXPECT_EQ(w.window.OptionsReads(), 2);
  EXPECT_EQ(modes(), std::vector<std::string>(4, "VT_I2:7"));
  EXPECT_EQ(w.Cell(2, 1), Variant(u"表头表头"));
}

// The rule itself: the cell of the middle, a middle on a line going left or up.
struct OwnCase {
  const char* name;
  hosts::HostBox box;
  bool owned;
};

class CellOwnsTest : public ::testing::TestWithParam<OwnCase> {};

TEST_P(CellOwnsTest, TheMiddleDecides) {
  // The cell x 30..60, y 190..200, as the walk's outline gives it.
  const hosts::CellWindow cell{30, 200, 0, 60, 200, 0, 60, 190, 0, 30, 190, 0};
  EXPECT_EQ(grid::CellOwns(cell, GetParam().box), GetParam().owned);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, CellOwnsTest,
    ::testing::Values(OwnCase{"WhollyInside", {{31, 191, 0}, {40, 195, 0}}, true},
                      OwnCase{"OnTheLeftLineWhollyInside", {{30, 191, 0}, {40, 195, 0}}, true},
                      OwnCase{"MiddleInside", {{25, 191, 0}, {45, 195, 0}}, true},
                      OwnCase{"MiddleOnTheLeftLine", {{25, 191, 0}, {35, 195, 0}}, false},
                      OwnCase{"MiddleOnTheRightLine", {{55, 191, 0}, {65, 195, 0}}, true},
                      OwnCase{"MiddleOnTheBottomLine", {{40, 188, 0}, {45, 192, 0}}, true},
                      OwnCase{"MiddleOnTheTopLine", {{40, 198, 0}, {45, 202, 0}}, false},
                      OwnCase{"MiddleOutside", {{55, 191, 0}, {75, 195, 0}}, false},
                      OwnCase{"CornersGivenTheOtherWayRound", {{45, 195, 0}, {25, 191, 0}}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// With the option on, a cell's texts cost their count, then each one and its
// extents; the actions then ask no more of the set.
TEST(TextsOverALine, EachCandidateCostsItsItemAndItsExtents) {
  Options w(kOverLine);
  w.table.Put(*w.cad, 0, 0, u"甲");
  w.cad->AddText(kDrawing, 24, 193, 2.5, u"表头表头");
  w.DrawingToSheet();
  // A2 sees both candidates, B2 the header over its left line, A3 and B3 none.
  EXPECT_EQ(w.session->CountOf(Match("GetBoundingBox")), 3u);
  EXPECT_EQ(w.session->CountOf(Match("Count", "AcadSelectionSet")), 4u);
  EXPECT_EQ(w.session->CountOf(Match("Item", "AcadSelectionSet")), 3u);
  EXPECT_EQ(w.Cell(2, 1), Variant(u"甲"));
}

}  // namespace
}  // namespace zarnel::testing
