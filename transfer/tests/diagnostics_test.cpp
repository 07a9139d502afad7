// The diagnostic log of a transfer: a line at its start and its end, one per
// failed or waited-for host call with what the host said, nothing of a
// cell's content, and nothing at all while it is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "testing/standin/sheet_input.h"
#include "hosts/diagnostics.h"

namespace zarnel::testing {
namespace {

using transfer::Direction;

class RecordedLog final : public hosts::Diagnostics {
 public:
  bool On() override {
    ++asked;
    return on;
  }
  void Write(std::string_view line) override { lines.emplace_back(line); }
  std::string ProcessNote() override { return note; }

  bool Has(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
  std::string All() const {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }

  bool on = true;
  int asked = 0;
  std::string note;  // what the window system says the program holds
  std::vector<std::string> lines;
};

// A 2 x 2 table whose cells hold texts a test can look for in the log.
struct LoggedWorld : World {
  explicit LoggedWorld(bool on = true) {
    log.on = on;
    commands.UseDiagnostics(&log);
    window.TypeColumnCount(u"2");
    Table table;
    table.columns = 2;
    table.rows = 2;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) table.Put(*cad, r, c, u"秘密内容");
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) sheet->SetCell(kBook, kSheet1, {2 + r, c + 1}, Variant(u"工作表内容"));
    cad->AddPicks(table.Picks());
  }
  RecordedLog log;
};

// Excel's refusal of a locked cell, as the host reports it.
const automation::CallError kLockedCell{automation::kDispEException, standin::kSheetRefused,
                                        u"无法设置 Range 类的 Value 属性\r\n"};

TEST(DiagnosticLog, AFailedCallIsLoggedWithWhatTheHostSaidAndTheTransferWithHowItEnded) {
  LoggedWorld w;
  w.session->FailNth(Match("Value"), 2, automation::Failure::Refused, kLockedCell);
  w.DrawingToSheet();
  ASSERT_GE(w.log.lines.size(), 3u) << w.log.All();
  EXPECT_EQ(w.log.lines.front(), "transfer start: CAD-->Excel");
  EXPECT_EQ(w.log.lines.back(), "transfer end: complete, 4 cells visited, 1 refused");
  const std::string failed =
      "Excel Value (put) failed: refused, hresult 0x80020009, exception 0x800A03EC, "
      "\"无法设置 Range 类的 Value 属性  \"";
  EXPECT_TRUE(w.log.Has(failed)) << w.log.All();
  EXPECT_EQ(w.log.asked, 1);
}

// What the program holds goes on every end line, so that a user's log of a
// long day shows a leak; nothing where the window system cannot tell.
TEST(DiagnosticLog, TheEndLineSaysWhatTheProgramHolds) {
  for (const std::string note : {"handles 120, GDI 14, USER 22, private bytes 5324800", ""}) {
    LoggedWorld w;
    w.log.note = note;
    w.DrawingToSheet();
    w.window.TypeFirstRow(u"0");
    w.SheetToDrawing();
    std::vector<std::string> ends;
    for (const auto& l : w.log.lines)
      if (l.rfind("transfer end: ", 0) == 0) ends.push_back(l);
    const std::string tail = note.empty() ? "" : "; " + note;
    EXPECT_EQ(ends, (std::vector<std::string>{"transfer end: complete, 4 cells visited" + tail,
                                              "transfer end: the first row is no number from 1 to 32767, 0 cells "
                                              "visited" + tail}))
        << w.log.All();
  }
}

TEST(DiagnosticLog, NoCellContentIsLogged) {
  for (const Direction direction : transfer::kDirections) {
    LoggedWorld w;
    w.session->FailEvery(Match("AddText"));
    w.session->FailNth(Match("Value"), 1);
    w.Transfer(direction);
    EXPECT_FALSE(w.log.lines.empty());
    EXPECT_FALSE(w.log.Has("秘密内容")) << w.log.All();
    EXPECT_FALSE(w.log.Has("工作表内容")) << w.log.All();
  }
}

struct EndingCase {
  const char* name;
  Direction direction;
  std::function<void(LoggedWorld&)> arrange;
  std::string end;
};

class DiagnosticEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(DiagnosticEnding, TheLastLineSaysHowTheTransferEnded) {
  LoggedWorld w;
  GetParam().arrange(w);
  w.Transfer(GetParam().direction);
  ASSERT_FALSE(w.log.lines.empty());
  EXPECT_EQ(w.log.lines.back(), GetParam().end) << w.log.All();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DiagnosticEnding,
    ::testing::Values(
        EndingCase{"Complete", Direction::SheetToDrawing, [](LoggedWorld&) {},
                   "transfer end: complete, 4 cells visited"},
        EndingCase{"Cancelled", Direction::DrawingToSheet,
                   [](LoggedWorld& w) { w.window.ProgressRecord().CancelAt(1, 1); },
                   "transfer end: cancelled by the user, 1 cells visited"},
        EndingCase{"CheckFailed", Direction::DrawingToSheet, [](LoggedWorld& w) { w.sheet->CloseWorkbook(kBook); },
                   "transfer end: stopped with the message \"Please open the excel document.\", 0 cells visited"},
        EndingCase{"CadGone", Direction::SheetToDrawing,
                   [](LoggedWorld& w) { w.session->FailNth(Match("Clear"), 3, automation::Failure::Gone); },
                   "transfer end: AutoCAD has gone, 3 cells visited"},
        EndingCase{"FieldIsNoNumber", Direction::DrawingToSheet,
                   [](LoggedWorld& w) { w.window.TypeFirstRow(u"x"); },
                   "transfer end: the first row is no number from 1 to 32767, 0 cells visited"},
        EndingCase{"NoCad", Direction::SheetToDrawing,
                   [](LoggedWorld& w) { w.session->FailEvery(AttachMatch()); },
                   "transfer end: no CAD application could be attached; the program ends, 0 cells visited"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DiagnosticLog, ABusyHostIsLoggedOnceWhileWaitedForAndOnceWhenItAnswers) {
  LoggedWorld w;
  PretendClock clock;
  w.commands.UseWaitClock(&clock);
  // Busy for 30 tries (3 s of pretended waiting): below the bound, no question.
  for (std::uint32_t k = 1; k <= 30; ++k) w.session->FailNth(Match("GetPoint"), k, automation::Failure::Busy);
  w.DrawingToSheet();
  EXPECT_TRUE(w.window.RetryQuestions().empty());
  const auto busy = std::count_if(w.log.lines.begin(), w.log.lines.end(),
                                  [](const std::string& l) { return l.find("busy") != l.npos; });
  EXPECT_EQ(busy, 1) << w.log.All();
  EXPECT_TRUE(w.log.Has("AutoCAD AcadUtility.GetPoint (method) busy, waiting")) << w.log.All();
  EXPECT_TRUE(w.log.Has("AutoCAD AcadUtility.GetPoint (method) answered after waiting 3000 ms")) << w.log.All();
}

TEST(DiagnosticLog, OffWritesNothingAndIsAskedOncePerTransfer) {
  LoggedWorld w(false);
  w.session->FailEvery(Match("Value"), automation::Failure::Refused, kLockedCell);
  w.DrawingToSheet();
  w.SheetToDrawing();
  EXPECT_TRUE(w.log.lines.empty()) << w.log.All();
  EXPECT_EQ(w.log.asked, 2);
}

}  // namespace
}  // namespace zarnel::testing
