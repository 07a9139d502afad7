// Busy hosts, hosts that go away, and a click while a transfer runs, through
// whole transfers against the stand-in hosts (the busy wait on a clock that
// only pretends to wait).
#include <gtest/gtest.h>

#include <chrono>

#include "testing/support/transfer_world.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using std::chrono::milliseconds;

using transfer::Direction;

// Three columns, three rows, every cell holding a text; the sheet holds values
// for the same cells (rows 2 to 4).
struct Transfer : World {
  Table table{3, 3};
  PretendClock clock;
  Direction dir;
  explicit Transfer(Direction direction) : dir(direction) {
    window.TypeColumnCount(u"3");
    cad->AddPicks(table.Picks());
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c) {
        const std::string s = "t" + std::to_string(r) + std::to_string(c);
        table.Put(*cad, r, c, Text(s.begin(), s.end()));
        const std::string v = "v" + std::to_string(r) + std::to_string(c);
        sheet->SetCell(kBook, kSheet1, CellAddress{r + 2, c + 1}, Variant(Text(v.begin(), v.end())));
      }
    commands.UseWaitClock(&clock);
  }
  void Go() { World::Transfer(dir); }
  // What a user would look at afterwards: the sheet's cells and the drawing's strings.
  std::vector<std::string> State() const {
    std::vector<std::string> out;
    for (const auto& [at, v] : sheet->Cells(kBook, kSheet1))
      out.push_back(std::to_string(at.row) + "," + std::to_string(at.column) + "=" + automation::Describe(v));
    for (const auto& t : cad->Texts(kDrawing)) out.push_back(U8(t.string));
    return out;
  }
  // Calls made to a host after the first one that found it gone.
  std::size_t CallsAfterGone(bool cadHost) const {
    std::size_t after = 0;
    bool gone = false;
    for (const auto& c : session->Log()) {
      const bool isCad = c.object.rfind("Acad", 0) == 0;
      if (c.site != standin::CallSite::Invoke || isCad != cadHost) continue;
      if (gone) ++after;
      if (!c.succeeded && c.failure == automation::Failure::Gone) gone = true;
    }
    return after;
  }
};

std::vector<std::string> Unbusy(Direction dir) {
  Transfer plain(dir);
  plain.Go();
  EXPECT_TRUE(plain.Messages().empty());
  return plain.State();
}

const CallMatch kFirstSelection = Match("SelectByPolygon");

class BusyTest : public ::testing::TestWithParam<std::tuple<Direction, bool>> {};

// A host busy for less than the bound: waited for quietly, the same result as
// with no busy host, and nothing asked.
TEST_P(BusyTest, BusyBelowTheBoundGivesTheUnbusyResult) {
  const auto [dir, cadBusy] = GetParam();
  Transfer w(dir);
  // 30 rejected calls from the second cell on: 3 s of pauses.
  w.session->AfterNth(kFirstSelection, 2, [&] { cadBusy ? w.cad->BusyFor(30) : w.sheet->BusyFor(30); });
  w.Go();
  EXPECT_EQ(w.State(), Unbusy(dir)) << w.session->Transcript();
  EXPECT_TRUE(w.window.RetryQuestions().empty());
  EXPECT_TRUE(w.Messages().empty());
  EXPECT_EQ(w.clock.pauses, 30);
  EXPECT_LT(w.clock.waited, hosts::kQuietRetryBound);
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty());
}

// Past the bound the user is asked once, naming the host; 重试 waits another
// round and the transfer completes as if nothing happened.
TEST_P(BusyTest, BusyPastTheBoundThenRetryCompletes) {
  const auto [dir, cadBusy] = GetParam();
  Transfer w(dir);
  w.window.AnswerRetries({true});
  w.session->AfterNth(kFirstSelection, 2, [&] { cadBusy ? w.cad->BusyFor(80) : w.sheet->BusyFor(80); });
  w.Go();
  EXPECT_EQ(w.State(), Unbusy(dir)) << w.session->Transcript();
  ASSERT_EQ(w.window.RetryQuestions().size(), 1u);
  EXPECT_EQ(w.window.RetryQuestions()[0], cadBusy ? transfer::kCadBusyQuestion : transfer::kSheetBusyQuestion);
  EXPECT_TRUE(w.Messages().empty());
  EXPECT_TRUE(w.WindowBack());
}

// 取消 stops the transfer: the walk ends after the cell, the teardown's calls are
// each made once with no further question, the set is deleted, the window
// comes back, no message.
TEST_P(BusyTest, BusyPastTheBoundThenCancelStops) {
  const auto [dir, cadBusy] = GetParam();
  Transfer w(dir);
  w.window.AnswerRetries({false});
  // 51 rejections use up the quiet round; one more rejects the next call once.
  w.session->AfterNth(kFirstSelection, 2, [&] { cadBusy ? w.cad->BusyFor(52) : w.sheet->BusyFor(52); });
  w.Go();
  EXPECT_EQ(w.window.RetryQuestions().size(), 1u);
  EXPECT_TRUE(w.Messages().empty());
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty()) << w.session->Transcript();
  // The walk did not go past the second cell.
  EXPECT_EQ(w.session->CountOf(kFirstSelection), 2u);
  EXPECT_EQ(w.session->CountOf(Match("Delete")), 1u);
  EXPECT_EQ(w.clock.pauses, 50);
}

INSTANTIATE_TEST_SUITE_P(Hosts, BusyTest,
                         ::testing::Combine(::testing::ValuesIn(transfer::kDirections),
                                            ::testing::Bool()));

// After 取消 a teardown call that meets the busy host is made once, not waited for.
TEST(BusyPolicy, TeardownAfterCancelTriesEachCallOnce) {
  Transfer w(Direction::DrawingToSheet);
  w.window.AnswerRetries({false});
  w.session->AfterNth(kFirstSelection, 2, [&] { w.cad->BusyFor(1000); });
  w.Go();
  EXPECT_EQ(w.window.RetryQuestions().size(), 1u);
  EXPECT_EQ(w.session->CountOf(Match("Delete")), 1u);
  EXPECT_EQ(w.SetsLeft(), std::vector<std::string>{"Table_Date"});
  EXPECT_EQ(w.clock.pauses, 50);
  EXPECT_TRUE(w.WindowBack());
}

struct GoneCase {
  const char* name;
  Direction dir;
  bool cadGoes;
  CallMatch after;  // the host goes right after this call
  std::uint32_t nth;
  std::string message;
  bool walked;  // the walk began
};

class GoneTest : public ::testing::TestWithParam<GoneCase> {};

// A host that goes ends the transfer: no further call to it, the walk stops,
// the teardown does what it still can, and one message says which application
// closed and how far the transfer got.
TEST_P(GoneTest, AGoneHostEndsTheTransfer) {
  const GoneCase& c = GetParam();
  Transfer w(c.dir);
  w.session->AfterNth(c.after, c.nth, [&] { c.cadGoes ? w.cad->Vanish() : w.sheet->Vanish(); });
  w.Go();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{c.message}) << w.session->Transcript();
  EXPECT_EQ(w.CallsAfterGone(c.cadGoes), 0u) << w.session->Transcript();
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.window.RetryQuestions().empty());
  // The walk stopped at the cell that met the gone host.
  EXPECT_LE(w.session->CountOf(kFirstSelection), c.walked ? 5u : 0u);
  // The teardown still does what it can on the host that stayed.
  if (!c.cadGoes) {
    EXPECT_TRUE(w.SetsLeft().empty());
  }
  if (c.cadGoes && c.dir == Direction::DrawingToSheet) {
    EXPECT_EQ(w.sheet->FocusRequests().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, GoneTest,
    ::testing::Values(
        // Gone right after the selection of the first cell of the second row: that cell is not copied.
        GoneCase{"CadMidWalkD2S", Direction::DrawingToSheet, true, Match("SelectByPolygon"), 4,
                 "AutoCAD 已关闭，传送已中止。最后写入的工作表行：第 2 行。", true},
        GoneCase{"SheetMidWalkD2S", Direction::DrawingToSheet, false, Match("SelectByPolygon"), 5,
                 "Excel 已关闭，传送已中止。最后写入的工作表行：第 3 行。", true},
        GoneCase{"CadMidWalkS2D", Direction::SheetToDrawing, true, Match("SelectByPolygon"), 4,
                 "AutoCAD 已关闭，传送已中止。最后读取的工作表行：第 2 行。", true},
        GoneCase{"SheetMidWalkS2D", Direction::SheetToDrawing, false, Match("SelectByPolygon"), 5,
                 "Excel 已关闭，传送已中止。最后读取的工作表行：第 3 行。", true},
        GoneCase{"CadBeforeWalkD2S", Direction::DrawingToSheet, true, Match("Add", "AcadSelectionSets"), 1,
                 "AutoCAD 已关闭，传送已中止。尚未写入任何工作表行。", false},
        GoneCase{"SheetBeforeWalkS2D", Direction::SheetToDrawing, false, Match("Count", "Workbooks"), 1,
                 "Excel 已关闭，传送已中止。尚未读取任何工作表行。", false}),
    [](const auto& p) { return std::string(p.param.name); });

struct UnansweredCase {
  const char* name;
  Direction dir;
  CallMatch call;  // the call the user stopped waiting for
  std::uint32_t nth;
  std::string message;
  bool walked;  // the walk began
  transfer::TransferOptions options{};
};

class UnansweredTest : public ::testing::TestWithParam<UnansweredCase> {};

// A call the host did not answer, whose wait the user ended with 取消: a
// stop like any other. The walk ends after that cell, the teardown makes
// each of its calls once, the window comes back, and one message says which
// application did not answer and how far the transfer got.
TEST_P(UnansweredTest, TheTransferStopsAndSaysWhichHostDidNotAnswer) {
  const UnansweredCase& c = GetParam();
  Transfer w(c.dir);
  w.window.SetOptions(c.options);
  w.session->FailNth(c.call, c.nth, automation::Failure::Unanswered);
  w.Go();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{c.message}) << w.session->Transcript();
  // The call that was not answered is not made again: each would be one
  // more wait for the user to end.
  std::size_t again = 0;
  bool unanswered = false;
  for (const auto& call : w.session->Log()) {
    if (unanswered && call.site == standin::CallSite::Invoke && c.call.Matches(call)) ++again;
    if (!call.succeeded && call.failure == automation::Failure::Unanswered) unanswered = true;
  }
  EXPECT_TRUE(unanswered);
  EXPECT_EQ(again, 0u) << w.session->Transcript();
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.window.RetryQuestions().empty());
  EXPECT_LE(w.session->CountOf(kFirstSelection), 5u);
  EXPECT_EQ(w.session->CountOf(Match("Delete")), 1u);
  EXPECT_TRUE(w.SetsLeft().empty());
  if (c.dir == Direction::SheetToDrawing && c.walked) {
    EXPECT_EQ(w.session->CountOf(Match("EndUndoMark")), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, UnansweredTest,
    ::testing::Values(
        UnansweredCase{"CadMidWalkD2S", Direction::DrawingToSheet, Match("SelectByPolygon"), 4,
                       "AutoCAD 没有响应，传送已中止。最后写入的工作表行：第 2 行。", true},
        UnansweredCase{"SheetMidWalkD2S", Direction::DrawingToSheet, Match("Value"), 3,
                       "Excel 没有响应，传送已中止。最后写入的工作表行：第 2 行。", true},
        UnansweredCase{"CadMidWalkS2D", Direction::SheetToDrawing,
                       Match("textString", "", automation::CallKind::PropertyPut), 2,
                       "AutoCAD 没有响应，传送已中止。最后读取的工作表行：第 2 行。", true},
        UnansweredCase{"SheetBeforeWalkS2D", Direction::SheetToDrawing, Match("Count", "Workbooks"), 1,
                       "Excel 没有响应，传送已中止。尚未读取任何工作表行。", false},
        // The fast pass reads a row's strings as the row begins: the read
        // the host did not answer ends that reading.
        UnansweredCase{"CadRowReadFastD2S", Direction::DrawingToSheet,
                       Match("textString", "", automation::CallKind::PropertyGet), 2,
                       "AutoCAD 没有响应，传送已中止。最后写入的工作表行：第 2 行。", true,
                       transfer::TransferOptions{.fastTransfer = true}}),
    [](const auto& p) { return std::string(p.param.name); });

// A refused Clear or selection leaves its cell alone: nothing is written into
// the wrong cell, nor a second text added over an existing one.
TEST(FailedSelection, ACellWhoseSetFailedKeepsItsTextAndTheOthersTheirValues) {
  for (const char* member : {"Clear", "SelectByPolygon"}) {
    Transfer w(Direction::SheetToDrawing);
    w.session->FailNth(Match(member, "AcadSelectionSet"), 2);
    w.Go();
    std::vector<std::string> strings;
    for (const auto& t : w.cad->Texts(kDrawing)) strings.push_back(U8(t.string));
    EXPECT_EQ(strings, (std::vector<std::string>{"v00", "t01", "v02", "v10", "v11", "v12", "v20", "v21", "v22"}))
        << member << "\n" << w.session->Transcript();
    EXPECT_EQ(w.Messages(), std::vector<std::string>{"有 1 个单元格未能传送（被 AutoCAD 拒绝），第一个是工作表的 B2。"});
  }
}

// A click on either transfer button while a transfer runs starts nothing.
TEST(SecondClick, AClickDuringATransferStartsNothing) {
  Transfer w(Direction::DrawingToSheet);
  w.session->AfterNth(kFirstSelection, 1, [&] {
    w.DrawingToSheet();
    w.SheetToDrawing();
  });
  w.Go();
  EXPECT_EQ(w.window.HideCount(), 1);
  EXPECT_TRUE(w.WindowBack());
  EXPECT_EQ(w.State(), Unbusy(Direction::DrawingToSheet));
  EXPECT_EQ(w.session->CountOf(AttachMatch()), 2u);
}

}  // namespace
}  // namespace zarnel::testing

namespace zarnel::testing {
namespace {

// A spreadsheet that crashed between two transfers: the second reports it as
// not running, once; the teardown's call on the old workbook finds it gone
// but adds no second message.
TEST(GoneBetweenTransfers, TheSecondTransferShowsOnlyItsOwnMessage) {
  World w;
  w.DrawingToSheet();
  ASSERT_TRUE(w.Messages().empty());
  w.sheet->Vanish();
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"Please open the Excel."});
  EXPECT_TRUE(w.window.Visible());
  EXPECT_TRUE(w.SetsLeft().empty());
}

}  // namespace
}  // namespace zarnel::testing
