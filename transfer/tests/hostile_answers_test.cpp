// Answers no host of its kind gives (what a broken or foreign host might
// send): the cell they belong to is skipped and said with the host whose
// answer was not recognised, or, where nothing sensible can follow (a count
// that is no count, a pick that is no point), the transfer stops with the
// host's name. Nothing is written that was not read, and the diagnostic log
// says what came back by its type and shape, never its content.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "hosts/host_calls.h"
#include "transfer/transfer_messages.h"

namespace zarnel::testing::hostile_answers {
namespace {

using standin::AnswerKind;
using transfer::Direction;

class RecordedLog final : public hosts::Diagnostics {
 public:
  bool On() override { return true; }
  void Write(std::string_view line) override { lines.emplace_back(line); }
  bool Has(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
  std::string All() const {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }
  std::vector<std::string> lines;
};

// A table of 2 columns and 3 rows, every cell with a text "图k", the
// sheet's cells with "表k", written from sheet row 2.
struct Hostile : World {
  Table table{2, 3};
  RecordedLog log;
  explicit Hostile(bool fast) {
    commands.UseDiagnostics(&log);
    window.TypeColumnCount(u"2");
    transfer::TransferOptions options;
    options.fastTransfer = fast;
    window.SetOptions(options);
    cad->AddPicks(table.Picks());
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c) {
        table.Put(*cad, r, c, u"图" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c)));
        sheet->SetCell(kBook, kSheet1, {2 + r, 1 + c}, Variant(u"表" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c))));
      }
  }
  // The cells still as they were set up: in the sheet ("表k") after
  // CAD-->Excel, in the drawing ("图k") after Excel-->CAD; by sheet address.
  std::vector<std::string> Untouched(Direction direction) const {
    std::vector<std::string> out;
    if (direction == Direction::DrawingToSheet) {
      for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
          if (Cell(2 + r, 1 + c) == Variant(u"表" + Text(1, static_cast<char16_t>(u'0' + r * 2 + c))))
            out.push_back(U8(transfer::SheetAddress(static_cast<std::int16_t>(2 + r), static_cast<std::int16_t>(c))));
    } else {
      const auto texts = cad->Texts(kDrawing);
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].string == u"图" + Text(1, static_cast<char16_t>(u'0' + i)))
          out.push_back(U8(transfer::SheetAddress(static_cast<std::int16_t>(2 + i / 2), static_cast<std::int16_t>(i % 2))));
    }
    return out;
  }
};

const std::vector<std::string> kAllCells{"A2", "B2", "A3", "B3", "A4", "B4"};

struct HostileCase {
  std::string name;
  Direction direction;
  bool fast;
  CallMatch match;
  std::uint32_t nth;
  AnswerKind kind;
  std::vector<std::string> messages;
  std::vector<std::string> untouched;  // the cells left as they were
  const char* logged;                  // what the diagnostic log says came back
};

class HostileAnswer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileAnswer, SkipsTheCellOrStopsAndLogsOnlyTheAnswersShape) {
  const HostileCase& c = GetParam();
  Hostile w(c.fast);
  w.session->AnswerNth(c.match, c.nth, c.kind);
  w.Transfer(c.direction);
  EXPECT_EQ(w.Messages(), c.messages) << w.session->Transcript();
  EXPECT_EQ(w.Untouched(c.direction), c.untouched) << w.session->Transcript();
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty());
  if (c.logged) {
    EXPECT_TRUE(w.log.Has(c.logged)) << w.log.All();
    EXPECT_TRUE(w.log.Has("not recognised")) << w.log.All();
  }
  // Never the content: neither the drawing's texts nor the sheet's values.
  EXPECT_EQ(w.log.All().find("图"), std::string::npos) << w.log.All();
  EXPECT_EQ(w.log.All().find("表"), std::string::npos) << w.log.All();
  EXPECT_EQ(w.log.All().find("WWWW"), std::string::npos);
  // Nothing the hosts handed out is still held once the transfer is over.
  EXPECT_EQ(w.session->LiveObjects(), 0u) << w.session->Transcript();
}

const CallMatch kTextString = Match("textString", {}, automation::CallKind::PropertyGet);
const CallMatch kValueGet = Match("Value", {}, automation::CallKind::PropertyGet);
const CallMatch kGetPoint = Match("GetPoint");
const CallMatch kSetCount = Match("Count", "AcadSelectionSet");

const char kCadSkipsB2[] = "有 1 个单元格未能传送（AutoCAD 的回答无法识别），第一个是工作表的 B2。";
const char kCadSkipsA2[] = "有 1 个单元格未能传送（AutoCAD 的回答无法识别），第一个是工作表的 A2。";
const char kSheetSkipsA2[] = "有 1 个单元格未能传送（Excel 的回答无法识别），第一个是工作表的 A2。";
const char kSheetSkipsB2[] = "有 1 个单元格未能传送（Excel 的回答无法识别），第一个是工作表的 B2。";
const char kCadStopsBeforeWriting[] = "AutoCAD 的回答无法识别，传送已中止。尚未写入任何工作表行。";
const char kCadStopsBeforeReading[] = "AutoCAD 的回答无法识别，传送已中止。尚未读取任何工作表行。";

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> cases;
  for (const bool fast : {false, true}) {
    const auto add = [&](std::string name, HostileCase c) {
      c.name = name + (fast ? "Fast" : "PerCell");
      c.fast = fast;
      cases.push_back(std::move(c));
    };
    const Direction d2s = Direction::DrawingToSheet, s2d = Direction::SheetToDrawing;
    // CAD-->Excel: a text's string that is no string a text holds.
    add("D2sHugeString", {"", d2s, fast, kTextString, 2, AnswerKind::HugeString, {kCadSkipsB2}, {"B2"},
                          "VT_BSTR of 5242880 code units, longer than a cell holds"});
    add("D2sNulString", {"", d2s, fast, kTextString, 1, AnswerKind::NulString, {kCadSkipsA2}, {"A2"}, "with a NUL"});
    add("D2sBadUtf16", {"", d2s, fast, kTextString, 2, AnswerKind::BadUtf16, {kCadSkipsB2}, {"B2"},
                        "with a lone surrogate"});
    add("D2sObjectForAString", {"", d2s, fast, kTextString, 1, AnswerKind::WrongType, {kCadSkipsA2}, {"A2"},
                                "textString (get) answered VT_DISPATCH"});
    add("D2sEmptyForAString", {"", d2s, fast, kTextString, 2, AnswerKind::Empty, {kCadSkipsB2}, {"B2"},
                               "answered VT_EMPTY"});
    // A pick that is no point: no table can be taken from it.
    add("D2sNaNInAPoint", {"", d2s, fast, kGetPoint, 1, AnswerKind::NaN, {kCadStopsBeforeWriting}, kAllCells,
                           "GetPoint (method) answered VT_ARRAY|VT_R8 of 3, not all finite"});
    add("D2sInfInAPoint", {"", d2s, fast, kGetPoint, 3, AnswerKind::Inf, {kCadStopsBeforeWriting}, kAllCells,
                           "not all finite"});
    add("D2sPointOfOneCoordinate", {"", d2s, fast, kGetPoint, 2, AnswerKind::WrongShape, {kCadStopsBeforeWriting},
                                    kAllCells, "VT_ARRAY|VT_R8 of 1"});
    // A count that cannot be a count.
    add("D2sHugeDocumentCount", {"", d2s, fast, Match("Count", "AcadDocuments"), 1, AnswerKind::HugeCount,
                                 {kCadStopsBeforeWriting}, kAllCells, "VT_I4, above 16777215"});
    add("D2sNegativeWorkbookCount", {"", d2s, fast, Match("Count", "Workbooks"), 1, AnswerKind::NegativeCount,
                                     {"Excel 的回答无法识别，传送已中止。尚未写入任何工作表行。"}, kAllCells,
                                     "VT_I4, below 0"});
    add("D2sObjectForACount", {"", d2s, fast, Match("Count", "AcadDocuments"), 1, AnswerKind::WrongType,
                               {kCadStopsBeforeWriting}, kAllCells, "AcadDocuments.Count (get) answered VT_DISPATCH"});
    // A string where the active sheet is expected.
    add("D2sStringForASheet", {"", d2s, fast, Match("ActiveSheet"), 1, AnswerKind::WrongType,
                               fast ? std::vector<std::string>{} : std::vector<std::string>{kSheetSkipsA2},
                               fast ? std::vector<std::string>{} : std::vector<std::string>{"A2"},
                               "ActiveSheet (get) answered VT_BSTR of 8 code units"});
    // Excel-->CAD: a cell's value that no cell holds.
    add("S2dHugeString", {"", s2d, fast, kValueGet, 1, AnswerKind::HugeString, {kSheetSkipsA2}, {"A2"},
                          "longer than a cell holds"});
    add("S2dNulString", {"", s2d, fast, kValueGet, 1, AnswerKind::NulString, {kSheetSkipsA2}, {"A2"}, "with a NUL"});
    add("S2dBadUtf16", {"", s2d, fast, kValueGet, 1, AnswerKind::BadUtf16, {kSheetSkipsA2}, {"A2"},
                        "with a lone surrogate"});
    add("S2dNaN", {"", s2d, fast, kValueGet, 1, AnswerKind::NaN, {kSheetSkipsA2}, {"A2"}, "VT_R8, not finite"});
    add("S2dInf", {"", s2d, fast, kValueGet, 1, AnswerKind::Inf, {kSheetSkipsA2}, {"A2"}, "VT_R8, not finite"});
    add("S2dObjectForAValue", {"", s2d, fast, kValueGet, 1, AnswerKind::WrongType, {kSheetSkipsA2}, {"A2"},
                               "Value (get) answered VT_DISPATCH"});
    // An array where one cell's value is expected skips the cell; an area's
    // value of another shape is read again cell by cell, so nothing is lost.
    add("S2dArrayForAValue", {"", s2d, fast, kValueGet, 1, AnswerKind::WrongShape,
                              fast ? std::vector<std::string>{} : std::vector<std::string>{kSheetSkipsA2},
                              fast ? std::vector<std::string>{} : std::vector<std::string>{"A2"},
                              fast ? "VT_ARRAY|VT_VARIANT of 6" : "VT_ARRAY|VT_R8 of 1"});
    add("S2dPointOfOneCoordinate", {"", s2d, fast, kGetPoint, 3, AnswerKind::WrongShape, {kCadStopsBeforeReading},
                                    kAllCells, "VT_ARRAY|VT_R8 of 1"});
    add("S2dNegativeDocumentCount", {"", s2d, fast, Match("Count", "AcadDocuments"), 1, AnswerKind::NegativeCount,
                                     {kCadStopsBeforeReading}, kAllCells, "AcadDocuments.Count (get) answered VT_I4, below 0"});
    add("S2dHugeWorkbookCount", {"", s2d, fast, Match("Count", "Workbooks"), 1, AnswerKind::HugeCount,
                                 {"Excel 的回答无法识别，传送已中止。尚未读取任何工作表行。"}, kAllCells,
                                 "VT_I4, above 16777215"});
    // A blank cell is a value a cell holds: its text is emptied, not skipped.
    add("S2dEmptyIsABlankCell", {"", s2d, fast, kValueGet, 1, AnswerKind::Empty, {}, {}, nullptr});
    if (!fast) {
      // The cell-by-cell walk's own calls: a set's count and its first text.
      add("D2sNegativeSetCount", {"", d2s, fast, kSetCount, 3, AnswerKind::NegativeCount,
                                  {"AutoCAD 的回答无法识别，传送已中止。最后写入的工作表行：第 2 行。"},
                                  {"B2", "A3", "B3", "A4", "B4"},
                                  "AcadSelectionSet.Count (get) answered VT_I4, below 0"});
      add("S2dHugeSetCount", {"", s2d, fast, kSetCount, 1, AnswerKind::HugeCount, {kCadStopsBeforeReading}, kAllCells,
                              "above 16777215"});
      add("S2dEmptyForATextObject", {"", s2d, fast, Match("Item", "AcadSelectionSet"), 2, AnswerKind::Empty,
                                     {kCadSkipsB2}, {"B2"}, "Item (method) answered VT_EMPTY"});
      add("S2dStringForATextObject", {"", s2d, fast, Match("Item", "AcadSelectionSet"), 1, AnswerKind::WrongType,
                                      {kCadSkipsA2}, {"A2"}, "Item (method) answered VT_BSTR"});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileAnswer, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return p.param.name; });

TEST(HostileAnswerTexts, OnlyStringsAHostCanHoldAreRecognised) {
  struct Case {
    Text text;
    bool recognised;
  };
  const Text pair{static_cast<char16_t>(0xD83D), static_cast<char16_t>(0xDE00)};
  for (const Case& c : {Case{u"", true}, Case{u"表格%%c12", true}, Case{pair, true},
                        Case{Text(hosts::kLongestAnswerText, u'x'), true},
                        Case{Text(hosts::kLongestAnswerText + 1, u'x'), false}, Case{Text(u"a\0b", 3), false},
                        Case{Text(1, static_cast<char16_t>(0xD83D)), false},
                        Case{Text(1, static_cast<char16_t>(0xDE00)), false},
                        Case{Text{static_cast<char16_t>(0xDE00), static_cast<char16_t>(0xD83D)}, false}}) {
    EXPECT_EQ(hosts::RecognisedText(c.text), c.recognised) << U8(c.text).size();
  }
}

}  // namespace
}  // namespace zarnel::testing::hostile_answers
