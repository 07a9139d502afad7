// Tables taller or wider than the user's view: the CAD application's window
// selections find only what it shows, so the walk brings each row on screen,
// page by page, and gives the user's view back however the transfer ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/support/transfer_world.h"
#include "testing/support/case_name.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using standin::View;
using transfer::Direction;

std::string Name(Direction d) { return d == Direction::DrawingToSheet ? "DrawingToSheet" : "SheetToDrawing"; }

std::u16string CellText(const char* prefix, int r, int c) {
  return automation::FromUtf8(std::string(prefix) + std::to_string(r) + "," + std::to_string(c));
}

// A table of 2 columns and 30 rows (x 0..60, y 200..-100), every cell with a
// text, the sheet with a value for every cell from row 2; the user's view
// 60 high around the table's top rows: a fifth of the table.
struct OffScreen : World {
  Table table{2, 30};
  View user{30, 175, 60};
  PretendClock clock;
  explicit OffScreen(Direction direction) : dir(direction) {
    window.TypeColumnCount(u"2");
    cad->AddPicks(table.Picks());
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c) {
        table.Put(*cad, r, c, CellText("图", r, c));
        sheet->SetCell(kBook, kSheet1, {2 + r, 1 + c}, Variant(CellText("表", r, c)));
      }
    cad->SetView(kDrawing, user);
    commands.UseWaitClock(&clock);
  }
  void Go() { World::Transfer(dir); }

  // Every cell went over, each once: the sheet holds the drawing's texts, or
  // the drawing holds the sheet's values in as many texts as it had.
  void ExpectEveryCellOver() const {
    const char* want = dir == Direction::DrawingToSheet ? "图" : "表";
    if (dir == Direction::DrawingToSheet) {
      for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
          EXPECT_EQ(Cell(2 + r, 1 + c), Variant(CellText(want, r, c))) << "row " << r << " column " << c;
    } else {
      const auto texts = cad->Texts(kDrawing);
      ASSERT_EQ(texts.size(), static_cast<std::size_t>(table.rows * table.columns));
      for (std::size_t k = 0; k < texts.size(); ++k)
        EXPECT_EQ(U8(texts[k].string), U8(CellText(want, static_cast<int>(k) / 2, static_cast<int>(k) % 2)));
    }
  }
  std::vector<std::size_t> Positions(std::string_view member) const {
    std::vector<std::size_t> out;
    for (const auto& c : session->Log())
      if (c.member == member) out.push_back(c.sequence);
    return out;
  }

  Direction dir;
};

class RowsOffScreen : public ::testing::TestWithParam<Direction> {};

TEST_P(RowsOffScreen, EveryRowGoesOverPageByPageAndTheViewComesBack) {
  OffScreen w(GetParam());
  w.Go();
  ASSERT_TRUE(w.Messages().empty()) << w.session->Transcript();
  EXPECT_TRUE(w.WindowBack());
  w.ExpectEveryCellOver();
  EXPECT_EQ(w.cad->ViewOf(kDrawing), w.user);
  // The user's view shows 5 rows, each page 5 more: 5 moves, then the way back.
  EXPECT_EQ(w.session->CountOf(Match("ZoomCenter")), 6u);
  EXPECT_EQ(w.session->CountOf(Match("ActiveViewport")), 1u);
  if (GetParam() == Direction::SheetToDrawing) {
    // The zooms are part of the walk's one undo step, which gives the
    // drawing and the view back together.
    const auto start = w.Positions("StartUndoMark"), end = w.Positions("EndUndoMark");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    for (const std::size_t at : w.Positions("ZoomCenter")) {
      EXPECT_GT(at, start[0]);
      EXPECT_LT(at, end[0]);
    }
    EXPECT_EQ(w.cad->UndoSteps(kDrawing), 1u);
    ASSERT_TRUE(w.cad->Undo(kDrawing));
    EXPECT_EQ(U8(w.cad->Texts(kDrawing).back().string), "图29,1");
    EXPECT_EQ(w.cad->ViewOf(kDrawing), w.user);
  }
}

TEST_P(RowsOffScreen, ATableWiderThanTheViewIsZoomedOutJustEnough) {
  OffScreen w(GetParam());
  // 20 high, so 26.7 wide: neither column of the 60 wide table fits whole.
  w.user = View{30, 190, 20};
  w.cad->SetView(kDrawing, w.user);
  double largest = 0;
  w.session->AfterNth(Match("ZoomCenter"), 1, [&] { largest = w.cad->ViewOf(kDrawing).height; });
  w.Go();
  ASSERT_TRUE(w.Messages().empty()) << w.session->Transcript();
  w.ExpectEveryCellOver();
  EXPECT_EQ(w.cad->ViewOf(kDrawing), w.user);
  // Wide enough for the table and its margins, and no wider.
  EXPECT_GT(largest * 4 / 3, 60.0);
  EXPECT_LT(largest * 4 / 3, 60.0 * 1.2);
}

// The view the walk gives back is the one it began with, after the user
// moved it between the prompts.
TEST_P(RowsOffScreen, TheViewMovedBetweenThePromptsIsTheOneGivenBack) {
  OffScreen w(GetParam());
  const View panned{30, -60, 60};  // down to the table's bottom, to pick its last corner
  w.session->AfterNth(Match("GetPoint"), 2, [&] { w.cad->SetView(kDrawing, panned); });
  w.Go();
  ASSERT_TRUE(w.Messages().empty()) << w.session->Transcript();
  w.ExpectEveryCellOver();
  EXPECT_EQ(w.cad->ViewOf(kDrawing), panned);
}

// With the whole table on screen the view is read and nothing moves.
TEST_P(RowsOffScreen, ATableOnScreenMovesNothing) {
  OffScreen w(GetParam());
  w.user = View{30, 50, 320};
  w.cad->SetView(kDrawing, w.user);
  w.Go();
  w.ExpectEveryCellOver();
  EXPECT_EQ(w.session->CountOf(Match("ZoomCenter")), 0u);
  EXPECT_EQ(w.cad->ViewOf(kDrawing), w.user);
  if (GetParam() == Direction::SheetToDrawing) {
    EXPECT_EQ(w.cad->UndoSteps(kDrawing), 1u);
  }
}

// A CAD application whose view cannot be read: the walk goes as the view
// lets it, nothing is moved and nothing is given back.
TEST_P(RowsOffScreen, AViewThatCannotBeReadIsLeftAlone) {
  OffScreen w(GetParam());
  w.session->FailEvery(Match("Height"));
  w.Go();
  EXPECT_TRUE(w.WindowBack());
  EXPECT_EQ(w.session->CountOf(Match("ZoomCenter")), 0u);
  EXPECT_EQ(w.cad->ViewOf(kDrawing), w.user);
}

INSTANTIATE_TEST_SUITE_P(Directions, RowsOffScreen,
                         ::testing::Values(Direction::DrawingToSheet, Direction::SheetToDrawing),
                         [](const auto& p) { return Name(p.param); });

struct EndingCase {
  const char* name;
  std::function<void(OffScreen&)> arrange;  // the walk reaches row 13 before it ends
  bool cadGone;
};

class RowsOffScreenEnding : public ::testing::TestWithParam<std::tuple<EndingCase, Direction>> {};

TEST_P(RowsOffScreenEnding, TheViewComesBackHoweverTheTransferEnds) {
  const auto& [ending, dir] = GetParam();
  OffScreen w(dir);
  ending.arrange(w);
  w.Go();
  EXPECT_TRUE(w.WindowBack());
  EXPECT_GT(w.session->CountOf(Match("ZoomCenter")), 1u) << w.session->Transcript();
  if (ending.cadGone) {
    // Nothing is called on a host that has gone, the way back included.
    bool gone = false;
    for (const auto& c : w.session->Log()) {
      if (gone) {
        EXPECT_NE(c.object.rfind("Acad", 0), 0u) << c.ToString();
      }
      if (!c.succeeded && c.failure == automation::Failure::Gone) gone = true;
    }
    EXPECT_TRUE(gone);
  } else {
    EXPECT_EQ(w.cad->ViewOf(kDrawing), w.user) << w.session->Transcript();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RowsOffScreenEnding,
    ::testing::Combine(
        ::testing::Values(
            EndingCase{"Cancelled", [](OffScreen& w) { w.window.ProgressRecord().CancelAt(13, 1); }, false},
            // Every worksheet call refused: no cell goes over, the walk runs to its end.
            EndingCase{"EveryCellFailed", [](OffScreen& w) { w.session->FailEvery(Match("Cells")); }, false},
            // Busy past the bound, then 取消: the way back is made once, and the
            // host has stopped being busy by then.
            EndingCase{"CadBusyThenCancelled",
                       [](OffScreen& w) {
                         w.window.AnswerRetries({false});
                         w.session->AfterNth(Match("SelectByPolygon"), 25, [&w] { w.cad->BusyFor(52); });
                       },
                       false},
            EndingCase{"SheetGone",
                       [](OffScreen& w) {
                         w.session->AfterNth(Match("SelectByPolygon"), 25, [&w] { w.sheet->Vanish(); });
                       },
                       false},
            EndingCase{"CadGone",
                       [](OffScreen& w) {
                         w.session->AfterNth(Match("SelectByPolygon"), 25, [&w] { w.cad->Vanish(); });
                       },
                       true}),
        ::testing::Values(Direction::DrawingToSheet, Direction::SheetToDrawing)),
    [](const auto& p) { return std::string(std::get<0>(p.param).name) + "_" + Name(std::get<1>(p.param)); });

}  // namespace
}  // namespace zarnel::testing
