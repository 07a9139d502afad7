// The applications made to match AutoCAD and Excel (中望CAD, 浩辰CAD, WPS
// 表格): which one a transfer attaches to, in what order it looks, and that
// every message then names the one attached, through whole transfers against
// the stand-in hosts registered under those applications' ProgIDs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/diagnostics.h"
#include "testing/support/transfer_world.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using transfer::Direction;
using transfer::TransferOptions;

class RecordedLog final : public hosts::Diagnostics {
 public:
  bool On() override { return true; }
  void Write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// A 2 x 2 table with a text in each cell, the sheet holding values for the
// same cells; the hosts registered under the ProgIDs given, not the real
// ones unless listed.
struct OtherWorld : World {
  OtherWorld(const std::vector<std::u16string>& cadIds, const std::vector<std::u16string>& sheetIds, bool option,
             const transfer::EditionProfile& edition = app::Zarnel2004Profile())
      : World(edition) {
    runtime.Unregister(u"AutoCAD.Application");
    runtime.Unregister(u"AutoCAD.Application.16");
    runtime.Unregister(u"excel.Application");
    for (const auto& id : cadIds) runtime.Register(id, cad);
    for (const auto& id : sheetIds) runtime.Register(id, sheet);
    TransferOptions options;
    options.otherHosts = option;
    window.SetOptions(options);
    window.TypeColumnCount(u"2");
    Table table{2, 2};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        table.Put(*cad, r, c, u"图" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c)));
        sheet->SetCell(kBook, kSheet1, {r + 2, c + 1}, Variant(u"表" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c))));
      }
    cad->AddPicks(table.Picks());
    commands.UseWaitClock(&clock);
    commands.UseDiagnostics(&log);
  }
  // The cells of the sheet or the strings of the drawing, whichever the
  // direction wrote.
  std::vector<std::string> Written(Direction direction) const {
    std::vector<std::string> out;
    if (direction == Direction::DrawingToSheet) {
      for (const auto& [at, v] : sheet->Cells(kBook, kSheet1)) out.push_back(automation::Describe(v));
    } else {
      for (const auto& t : cad->Texts(kDrawing)) out.push_back(U8(t.string));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The ProgIDs the attaches asked for, in order.
  std::vector<std::string> Asked() const {
    std::vector<std::string> out;
    for (std::string id : AttachProgIds()) {
      if (id.rfind("VT_BSTR:\"", 0) == 0 && id.size() > 10) id = id.substr(9, id.size() - 10);
      out.push_back(id);
    }
    return out;
  }
  bool Logged(std::string_view part) const {
    return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
  std::string Log() const {
    std::string all;
    for (const auto& l : log.lines) all += l + "\n";
    return all;
  }
  PretendClock clock;
  RecordedLog log;
};

const std::vector<std::string> kSheetWritten{"VT_BSTR:\"图0\"", "VT_BSTR:\"图1\"", "VT_BSTR:\"图2\"",
                                             "VT_BSTR:\"图3\""};
const std::vector<std::string> kDrawingWritten{"表0", "表1", "表2", "表3"};

struct AttachCase {
  const char* name;
  std::vector<std::u16string> cadIds;
  std::vector<std::u16string> sheetIds;
  bool option;
  Direction direction;
  // The ProgIDs asked for, in order, by both hosts' attaches.
  std::vector<std::string> asked;
  // The message shown, if any; none: the transfer went through.
  const char* message;
};

const std::vector<std::string> kFive16(5, "AutoCAD.Application.16");

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

class AttachOrderTest : public ::testing::TestWithParam<AttachCase> {};

TEST_P(AttachOrderTest, TheFirstThatAnswersServesTheTransfer) {
  const AttachCase& c = GetParam();
  OtherWorld w(c.cadIds, c.sheetIds, c.option);
  w.Transfer(c.direction);
  EXPECT_EQ(w.Asked(), c.asked) << w.session->Transcript();
  if (c.message) {
    EXPECT_EQ(w.Messages(), std::vector<std::string>{c.message});
  } else {
    EXPECT_TRUE(w.Messages().empty()) << w.Messages().front();
    EXPECT_EQ(w.Written(c.direction), c.direction == Direction::DrawingToSheet ? kSheetWritten : kDrawingWritten)
        << w.session->Transcript();
    EXPECT_TRUE(w.WindowBack());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, AttachOrderTest,
    ::testing::Values(
        // Off: today's attaches, and today's message, whatever else runs.
        AttachCase{"OffZwcadOnly", {u"ZWCAD.Application"}, {u"excel.Application"}, false,
                   Direction::DrawingToSheet, kFive16, "Can not open ACAD2004"},
        AttachCase{"OffKetOnly", {u"AutoCAD.Application"}, {u"KET.Application"}, false, Direction::SheetToDrawing,
                   {"AutoCAD.Application", "excel.Application"}, "Please open the Excel document."},
        // On: the edition's attempts first, then each other maker's once.
        AttachCase{"Zwcad", {u"ZWCAD.Application"}, {u"excel.Application"}, true, Direction::DrawingToSheet,
                   Then(kFive16, {"ZWCAD.Application", "excel.Application"}), nullptr},
        AttachCase{"GstarcadFromTheSheet", {u"GStarCAD.Application"}, {u"excel.Application"}, true,
                   Direction::SheetToDrawing,
                   {"AutoCAD.Application", "ZWCAD.Application", "GStarCAD.Application", "excel.Application"}, nullptr},
        AttachCase{"Gcad", {u"Gcad.Application"}, {u"excel.Application"}, true, Direction::DrawingToSheet,
                   Then(kFive16, {"ZWCAD.Application", "GStarCAD.Application", "Gcad.Application", "excel.Application"}),
                   nullptr},
        AttachCase{"AutoCADBesideZwcadIsTaken", {u"AutoCAD.Application.16", u"ZWCAD.Application"},
                   {u"excel.Application"}, true, Direction::DrawingToSheet,
                   {"AutoCAD.Application.16", "excel.Application"}, nullptr},
        AttachCase{"Ket", {u"AutoCAD.Application.16"}, {u"KET.Application"}, true, Direction::DrawingToSheet,
                   {"AutoCAD.Application.16", "excel.Application", "KET.Application"}, nullptr},
        AttachCase{"EtFromTheSheet", {u"AutoCAD.Application"}, {u"ET.Application"}, true, Direction::SheetToDrawing,
                   {"AutoCAD.Application", "excel.Application", "KET.Application", "ET.Application"}, nullptr},
        AttachCase{"ExcelBesideKetIsTaken", {u"AutoCAD.Application"}, {u"excel.Application", u"KET.Application"},
                   true, Direction::SheetToDrawing, {"AutoCAD.Application", "excel.Application"}, nullptr},
        AttachCase{"ZwcadAndEt", {u"ZWCAD.Application"}, {u"ET.Application"}, true, Direction::SheetToDrawing,
                   {"AutoCAD.Application", "ZWCAD.Application", "excel.Application", "KET.Application",
                    "ET.Application"},
                   nullptr},
        // None answers either: the edition's own message, as today.
        AttachCase{"NoCadAtAll", {}, {u"excel.Application"}, true, Direction::DrawingToSheet,
                   Then(kFive16, {"ZWCAD.Application", "GStarCAD.Application", "Gcad.Application"}),
                   "Can not open ACAD2004"},
        AttachCase{"NoSheetAtAll", {u"ZWCAD.Application"}, {}, true, Direction::DrawingToSheet,
                   Then(kFive16, {"ZWCAD.Application", "excel.Application", "KET.Application", "ET.Application"}),
                   "Please open the Excel."}),
    [](const auto& p) { return std::string(p.param.name); });

// zarnel looks for AutoCAD 2000 first, then AutoCAD 2004, then the others.
TEST(OtherHosts, ZarnelTriesItsOwnAttachesFirst) {
  OtherWorld w({u"GStarCAD.Application"}, {u"KET.Application"}, true, app::ZarnelProfile());
  w.DrawingToSheet();
  std::vector<std::string> asked{"AutoCAD.Application"};
  for (int i = 0; i < 4; ++i) asked.push_back("AutoCAD.Application.16");
  EXPECT_EQ(w.Asked(),
            Then(asked, {"ZWCAD.Application", "GStarCAD.Application", "excel.Application", "KET.Application"}));
  EXPECT_EQ(w.Written(Direction::DrawingToSheet), kSheetWritten);
}

struct NamingCase {
  const char* name;
  std::vector<std::u16string> cadIds;
  std::vector<std::u16string> sheetIds;
  bool cadFaults;  // the fault is the CAD host's; else the spreadsheet's
  // Unrecognised: a pick that is no point (CAD), a workbook count that is no
  // count (spreadsheet); UnrecognisedCell: a text's string that no text holds.
  enum class Fault { Gone, Busy, Refused, Unrecognised, UnrecognisedCell } fault;
  // The message or busy question, and the diagnostic log's words for the host.
  std::string said;
  std::string logged;
};

class HostNamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(HostNamingTest, WhatTheUserIsToldNamesTheHostAttached) {
  const NamingCase& c = GetParam();
  OtherWorld w(c.cadIds, c.sheetIds, true);
  const CallMatch afterFirstCell = c.cadFaults ? Match("SelectByPolygon") : Match("Value");
  switch (c.fault) {
    case NamingCase::Fault::Gone:
      w.session->AfterNth(afterFirstCell, 2, [&] { c.cadFaults ? w.cad->Vanish() : w.sheet->Vanish(); });
      break;
    case NamingCase::Fault::Busy:
      w.window.AnswerRetries({false});
      w.session->AfterNth(afterFirstCell, 1, [&] { c.cadFaults ? w.cad->BusyFor(1000) : w.sheet->BusyFor(1000); });
      break;
    case NamingCase::Fault::Refused: w.sheet->Protect(kBook, kSheet1); break;
    case NamingCase::Fault::Unrecognised:
      if (c.cadFaults) w.session->AnswerNth(Match("GetPoint"), 1, standin::AnswerKind::NaN);
      else w.session->AnswerNth(Match("Count", "Workbooks"), 1, standin::AnswerKind::NegativeCount);
      break;
    case NamingCase::Fault::UnrecognisedCell:
      w.session->AnswerNth(Match("textString"), 1, standin::AnswerKind::NulString);
      break;
  }
  w.DrawingToSheet();
  const std::vector<std::string> said =
      c.fault == NamingCase::Fault::Busy ? [&] {
        std::vector<std::string> q;
        for (const auto& t : w.window.RetryQuestions()) q.push_back(U8(t));
        return q;
      }()
                                         : w.Messages();
  ASSERT_EQ(said.size(), 1u) << w.Log();
  EXPECT_EQ(said[0], c.said);
  EXPECT_TRUE(w.Logged(c.logged)) << w.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostNamingTest,
    ::testing::Values(
        NamingCase{"ZwcadGone", {u"ZWCAD.Application"}, {u"excel.Application"}, true, NamingCase::Fault::Gone,
                   "中望CAD 已关闭，传送已中止。最后写入的工作表行：第 2 行。", "transfer end: 中望CAD has gone"},
        NamingCase{"GcadBusy", {u"Gcad.Application"}, {u"excel.Application"}, true, NamingCase::Fault::Busy,
                   "浩辰CAD 正忙，暂不接受调用（通常是 浩辰CAD 中有命令正在运行）。\n"
                   "请先结束该命令，再点“重试”；点“取消”停止本次传送。",
                   "浩辰CAD Gcad.AcadSelectionSet.Count (get) busy, waiting"},
        NamingCase{"KetBusy", {u"AutoCAD.Application.16"}, {u"KET.Application"}, false, NamingCase::Fault::Busy,
                   "WPS 表格 正忙，暂不接受调用（通常是有单元格正在编辑，或有对话框打开着）。\n"
                   "请先结束编辑或关闭对话框，再点“重试”；点“取消”停止本次传送。",
                   "WPS 表格 stayed busy and the user stopped"},
        NamingCase{"EtRefusesCells", {u"AutoCAD.Application.16"}, {u"ET.Application"}, false,
                   NamingCase::Fault::Refused, "有 4 个单元格未能传送（被 WPS 表格 拒绝），第一个是工作表的 A2。",
                   "WPS 表格 Value (put) failed: refused"},
        NamingCase{"ZwcadPickIsNoPoint", {u"ZWCAD.Application"}, {u"excel.Application"}, true,
                   NamingCase::Fault::Unrecognised, "中望CAD 的回答无法识别，传送已中止。尚未写入任何工作表行。",
                   "transfer end: 中望CAD gave an answer nothing can follow"},
        NamingCase{"KetCountIsNoCount", {u"AutoCAD.Application.16"}, {u"KET.Application"}, false,
                   NamingCase::Fault::Unrecognised, "WPS 表格 的回答无法识别，传送已中止。尚未写入任何工作表行。",
                   "transfer end: WPS 表格 gave an answer nothing can follow"},
        NamingCase{"GstarcadTextIsNoText", {u"GStarCAD.Application"}, {u"excel.Application"}, true,
                   NamingCase::Fault::UnrecognisedCell,
                   "有 1 个单元格未能传送（浩辰CAD 的回答无法识别），第一个是工作表的 A2。",
                   "浩辰CAD textString (get) answered VT_BSTR of 3 code units, with a NUL: not recognised"},
        // AutoCAD and Excel, the option on: today's texts.
        NamingCase{"AutoCADGone", {u"AutoCAD.Application.16", u"ZWCAD.Application"}, {u"excel.Application"}, true,
                   NamingCase::Fault::Gone, "AutoCAD 已关闭，传送已中止。最后写入的工作表行：第 2 行。",
                   "transfer end: AutoCAD has gone"},
        NamingCase{"ExcelBusy", {u"AutoCAD.Application.16"}, {u"excel.Application", u"KET.Application"}, false,
                   NamingCase::Fault::Busy, std::string(automation::ToUtf8(transfer::kSheetBusyQuestion)),
                   "Excel stayed busy and the user stopped"}),
    [](const auto& p) { return std::string(p.param.name); });

// The log says what was attached: the ProgID, and the Name and Version the
// host gives; with the option off it says nothing of it.
TEST(OtherHosts, TheLogNamesTheProgIdAndWhatTheHostSaysOfItself) {
  OtherWorld w({u"ZWCAD.Application"}, {u"ET.Application"}, true);
  w.cad->SetApplicationName(u"ZWCAD");
  w.cad->SetApplicationVersion(u"24.0");
  w.DrawingToSheet();
  EXPECT_TRUE(w.Logged("CAD attached: ZWCAD.Application (中望CAD), Name \"ZWCAD\", Version \"24.0\"")) << w.Log();
  EXPECT_TRUE(w.Logged("spreadsheet attached: ET.Application (WPS 表格), Name \"Microsoft Excel\", Version \"11.0\""))
      << w.Log();
  EXPECT_TRUE(w.Logged("options: other-hosts")) << w.Log();
  EXPECT_EQ(w.Written(Direction::DrawingToSheet), kSheetWritten);

  OtherWorld off({u"AutoCAD.Application.16"}, {u"excel.Application"}, false);
  off.DrawingToSheet();
  EXPECT_FALSE(off.Logged("attached")) << off.Log();
}

// A host that gives no Name or Version: the line says less, nothing else changes.
TEST(OtherHosts, ANameThatCannotBeReadChangesNothingElse) {
  OtherWorld w({u"AutoCAD.Application.16"}, {u"KET.Application"}, true);
  w.session->FailEvery(Match("Name"));
  w.DrawingToSheet();
  EXPECT_TRUE(w.Logged("CAD attached: AutoCAD.Application.16 (AutoCAD), Version \"16.0\"")) << w.Log();
  EXPECT_TRUE(w.Logged("spreadsheet attached: KET.Application (WPS 表格), Version \"11.0\"")) << w.Log();
  EXPECT_TRUE(w.Messages().empty());
  EXPECT_EQ(w.Written(Direction::DrawingToSheet), kSheetWritten);
}

}  // namespace
}  // namespace zarnel::testing
