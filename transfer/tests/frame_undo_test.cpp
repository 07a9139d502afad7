// The undo group of a sheet-to-drawing transfer: StartUndoMark right before
// the walk's first call, EndUndoMark first in the teardown, so that one undo
// in the CAD application takes back every text the walk replaced or added.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "testing/support/transfer_world.h"

namespace zarnel::testing {
namespace {

// The drawing as undo must restore it.
std::vector<std::string> Drawing(const World& w) {
  std::vector<std::string> out;
  for (const auto& e : w.cad->Entities(kDrawing))
    out.push_back(std::to_string(e.id) + " " + e.typeName + " " + std::to_string(e.x) + "," + std::to_string(e.y) +
                  " " + std::to_string(e.height) + " " + U8(e.string));
  return out;
}

// The log positions of the calls of a member, in order.
std::vector<std::size_t> Positions(const World& w, std::string_view member) {
  std::vector<std::size_t> out;
  for (const auto& c : w.session->Log())
    if (c.member == member) out.push_back(c.sequence);
  return out;
}

// The members called from just after `from` to just before `to`.
std::vector<std::string> MembersBetween(const World& w, std::size_t from, std::size_t to) {
  std::vector<std::string> out;
  for (std::size_t i = from + 1; i < to && i < w.session->Log().size(); ++i) out.push_back(w.session->Log()[i].member);
  return out;
}

// The walk's first calls, before the first cell's: it reads the user's view.
const std::vector<std::string> kViewReads{"ActiveViewport", "Center", "Height", "Width"};

bool ChangesTheDrawing(const CallRecord& c) {
  return c.member == "AddText" || (c.member == "textString" && c.kind == automation::CallKind::PropertyPut);
}

// A 6 x 5 table with texts in the first two rows and every other cell of the
// rest, and a worksheet with a value for every cell.
void FillTable(World& w, const Table& table) {
  for (int r = 0; r < table.rows; ++r)
    for (int c = 0; c < table.columns; ++c) {
      if (r < 2 || (r + c) % 2 == 0) table.Put(*w.cad, r, c, u"旧");
      w.sheet->SetCell(kBook, kSheet1, {2 + r, c + 1},
                       Variant(automation::FromUtf8("新" + std::to_string(r) + "," + std::to_string(c))));
    }
}

struct WalkEnd {
  const char* name;
  std::function<std::vector<Pick>(const Table&)> picks;
  std::size_t cells;  // the cells the walk visits
};

class FrameUndoGroup : public ::testing::TestWithParam<WalkEnd> {};

TEST_P(FrameUndoGroup, EnclosesTheWalkAndOneUndoRestoresTheDrawing) {
  World w;
  const Table table;
  FillTable(w, table);
  w.cad->AddPicks(GetParam().picks(table));
  const auto before = Drawing(w);
  w.SheetToDrawing();
  ASSERT_TRUE(w.Messages().empty()) << w.session->Transcript();
  ASSERT_TRUE(w.WindowBack());

  const auto clears = Positions(w, "Clear");
  const auto starts = Positions(w, "StartUndoMark");
  const auto ends = Positions(w, "EndUndoMark");
  const auto deletes = Positions(w, "Delete");
  ASSERT_EQ(clears.size(), GetParam().cells) << w.session->Transcript();
  ASSERT_EQ(starts.size(), 1u) << w.session->Transcript();
  ASSERT_EQ(ends.size(), 1u) << w.session->Transcript();
  ASSERT_EQ(deletes.size(), 1u);
  // The start mark right before the walk (which reads the view before the
  // first cell); the end mark after its last call and first in the
  // teardown, before the set's Delete.
  EXPECT_EQ(MembersBetween(w, starts[0], clears.front()), kViewReads);
  EXPECT_EQ(ends[0] + 1, deletes[0]);
  const auto& log = w.session->Log();
  for (std::size_t i = ends[0] + 1; i < log.size(); ++i) EXPECT_NE(log[i].member, "Clear");
  std::size_t changes = 0;
  for (const auto& c : log) {
    if (!ChangesTheDrawing(c)) continue;
    ++changes;
    EXPECT_GT(c.sequence, starts[0]) << c.ToString();
    EXPECT_LT(c.sequence, ends[0]) << c.ToString();
  }
  EXPECT_EQ(changes, GetParam().cells);
  for (const std::size_t at : {starts[0], ends[0]}) {
    const CallRecord& mark = log[at];
    EXPECT_EQ(mark.object, "AcadDocument");
    EXPECT_EQ(mark.kind, automation::CallKind::Method);
    EXPECT_EQ(mark.binding, automation::Binding::TypeLibrary);
    EXPECT_EQ(mark.owner, "AcadDocument");
    EXPECT_TRUE(mark.args.empty());
    EXPECT_TRUE(mark.succeeded);
  }

  // The whole walk is one step of the drawing's history.
  EXPECT_NE(Drawing(w), before);
  EXPECT_EQ(w.cad->UndoSteps(kDrawing), 1u);
  EXPECT_FALSE(w.cad->UndoGroupOpen(kDrawing));
  EXPECT_TRUE(w.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(w), before);
}

INSTANTIATE_TEST_SUITE_P(
    WalkEnds, FrameUndoGroup,
    ::testing::Values(
        WalkEnd{"WholeTable", [](const Table& grid) { return grid.Picks(); }, 30},
        // The last pick on the first row's bottom line: the end test stops the walk after that row.
        WalkEnd{"EndTestAfterTheFirstRow",
                [](const Table& grid) {
                  auto picks = grid.Picks();
                  picks.back() = Pick::At(grid.X(grid.columns), grid.Y(1));
                  return picks;
                },
                6},
        // The first row picked upside down: the walk ends after it.
        WalkEnd{"UpsideDownFirstRow",
                [](const Table& grid) {
                  auto picks = grid.Picks();
                  picks[0] = Pick::At(grid.X(0), grid.Y(1));
                  picks[1] = Pick::At(grid.X(1), grid.Y(0));
                  return picks;
                },
                6}),
    [](const auto& p) { return std::string(p.param.name); });

// 取消 in the middle of a row ends the walk after that cell; the teardown still
// closes the group, so one undo takes back the rows already replaced and the
// texts already added, and nothing else.
TEST(FrameUndoCancelled, OneUndoTakesBackTheCancelledTransfer) {
  World w;
  const Table table;
  FillTable(w, table);
  w.cad->AddPicks(table.Picks());
  // Row 3 holds a text in its first cell and none in its second: the walk
  // replaces one and adds the other before the user's 取消.
  w.window.ProgressRecord().CancelAt(3, 2);
  const auto before = Drawing(w);
  w.SheetToDrawing();
  ASSERT_TRUE(w.Messages().empty()) << w.session->Transcript();
  ASSERT_TRUE(w.WindowBack());
  ASSERT_EQ(w.window.ProgressRecord().Walks().size(), 1u);
  EXPECT_TRUE(w.window.ProgressRecord().Walks()[0].ended);

  const auto clears = Positions(w, "Clear");
  const auto starts = Positions(w, "StartUndoMark");
  const auto ends = Positions(w, "EndUndoMark");
  const auto deletes = Positions(w, "Delete");
  ASSERT_EQ(clears.size(), 14u) << w.session->Transcript();
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u) << w.session->Transcript();
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(MembersBetween(w, starts[0], clears.front()), kViewReads);
  EXPECT_EQ(ends[0] + 1, deletes[0]);
  EXPECT_GT(ends[0], clears.back());
  EXPECT_EQ(w.session->CountOf(Match("AddText")), 1u);  // row 3's second cell
  std::size_t changes = 0;
  for (const auto& c : w.session->Log()) {
    if (!ChangesTheDrawing(c)) continue;
    ++changes;
    EXPECT_GT(c.sequence, starts[0]) << c.ToString();
    EXPECT_LT(c.sequence, ends[0]) << c.ToString();
  }
  EXPECT_EQ(changes, 14u);

  EXPECT_NE(Drawing(w), before);
  EXPECT_EQ(w.cad->UndoSteps(kDrawing), 1u);
  EXPECT_FALSE(w.cad->UndoGroupOpen(kDrawing));
  EXPECT_TRUE(w.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(w), before);
}

// A CAD application that has gone during the walk gets no end mark (nor any
// other call); the group it had opened went with it.
TEST(FrameUndoCancelled, NoEndMarkWhenTheCadHostHasGone) {
  World w;
  const Table table;
  FillTable(w, table);
  w.cad->AddPicks(table.Picks());
  w.session->AfterNth(Match("Clear"), 9, [&] { w.cad->Vanish(); });
  w.SheetToDrawing();
  EXPECT_EQ(w.session->CountOf(Match("StartUndoMark")), 1u) << w.session->Transcript();
  EXPECT_EQ(w.session->CountOf(Match("EndUndoMark")), 0u) << w.session->Transcript();
  EXPECT_LE(w.session->CountOf(Match("Clear")), 9u);
  ASSERT_EQ(w.Messages().size(), 1u) << w.session->Transcript();
  EXPECT_NE(w.Messages()[0].find("AutoCAD"), std::string::npos) << w.Messages()[0];
  EXPECT_TRUE(w.WindowBack());
}

struct FailedMark {
  const char* name;
  std::vector<const char*> failing;
};

class FrameUndoMarkFails : public ::testing::TestWithParam<FailedMark> {};

// A mark that fails changes nothing else: the same calls otherwise, the same
// drawing, no message, and the end mark still sent after a failed start.
TEST_P(FrameUndoMarkFails, ChangesNothingElse) {
  const Table table;
  World plain;
  FillTable(plain, table);
  plain.cad->AddPicks(table.Picks());
  plain.SheetToDrawing();

  World w;
  FillTable(w, table);
  w.cad->AddPicks(table.Picks());
  for (const char* member : GetParam().failing) w.session->FailEvery(Match(member));
  w.SheetToDrawing();

  EXPECT_EQ(w.Messages(), plain.Messages());
  EXPECT_TRUE(w.WindowBack());
  EXPECT_EQ(Drawing(w), Drawing(plain));
  EXPECT_EQ(w.SetsLeft(), plain.SetsLeft());
  auto withoutMarks = [](const World& world) {
    std::vector<std::string> calls;
    for (const auto& c : world.session->Log())
      if (c.member != "StartUndoMark" && c.member != "EndUndoMark") calls.push_back(c.ToString());
    return calls;
  };
  EXPECT_EQ(withoutMarks(w), withoutMarks(plain));
  EXPECT_EQ(w.session->CountOf(Match("StartUndoMark")), 1u);
  EXPECT_EQ(w.session->CountOf(Match("EndUndoMark")), 1u);
  for (const char* member : GetParam().failing)
    EXPECT_FALSE(w.session->Calls(Match(member)).at(0).succeeded) << member;
}

INSTANTIATE_TEST_SUITE_P(Marks, FrameUndoMarkFails,
                         ::testing::Values(FailedMark{"Start", {"StartUndoMark"}}, FailedMark{"End", {"EndUndoMark"}},
                                           FailedMark{"Both", {"StartUndoMark", "EndUndoMark"}}),
                         [](const auto& p) { return std::string(p.param.name); });

struct NoMark {
  const char* name;
  transfer::Direction direction;
  std::function<void(World&)> arrange;
};

class FrameUndoNoMark : public ::testing::TestWithParam<NoMark> {};

// CAD-->Excel does not touch the drawing, and an Excel-->CAD transfer that
// ends before the walk has nothing to group: neither sets a mark.
TEST_P(FrameUndoNoMark, SetsNone) {
  World w;
  const Table table;
  FillTable(w, table);
  GetParam().arrange(w);
  w.Transfer(GetParam().direction);
  EXPECT_EQ(w.session->CountOf(Match("StartUndoMark")), 0u) << w.session->Transcript();
  EXPECT_EQ(w.session->CountOf(Match("EndUndoMark")), 0u) << w.session->Transcript();
  EXPECT_EQ(w.cad->UndoSteps(kDrawing), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, FrameUndoNoMark,
    ::testing::Values(
        NoMark{"DrawingToSheetOverTheTable", transfer::Direction::DrawingToSheet, [](World& w) { w.cad->AddPicks(Table().Picks()); }},
        NoMark{"FirstPickCancelled", transfer::Direction::SheetToDrawing, [](World& w) { w.cad->AddPicks({Pick::Cancel()}); }},
        NoMark{"FirstRowWithoutHeight", transfer::Direction::SheetToDrawing,
               [](World& w) { w.cad->AddPicks({Pick::At(0, 200), Pick::At(30, 200), Pick::At(180, 150)}); }},
        NoMark{"NoSpreadsheet", transfer::Direction::SheetToDrawing,
               [](World& w) {
                 w.cad->AddPicks(Table().Picks());
                 w.runtime.Unregister(u"excel.Application");
               }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zarnel::testing
