// Where the user works: the space decision after the picks, and whole
// transfers on a layout (its paper space), through a floating viewport and
// with a host that will not say, in both directions and both passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "hosts/cad_host.h"
#include "hosts/diagnostics.h"
#include "transfer/work_space.h"

namespace zarnel::testing {
namespace {

using hosts::CadSpace;
using transfer::Direction;
using transfer::TransferOptions;

constexpr char16_t kLayout[] = u"布局1";
constexpr char16_t kOtherLayout[] = u"布局2";

// --- The decision ----------------------------------------------------------

struct DecisionCase {
  const char* name;
  std::function<void(StandinHosts&)> setUp;
  CadSpace space;
  std::u16string layout;
  const char* note;  // a part of the diagnostic line
  int activeSpaceCalls, mspaceCalls, layoutCalls;
};

class SpaceDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(SpaceDecision, FollowsActiveSpaceAndMSpaceAndFallsBackToModelSpace) {
  const DecisionCase& c = GetParam();
  StandinHosts h;
  h.cad->AddLayout(kDrawing, kLayout);
  h.cad->AddLayout(kDrawing, kOtherLayout);
  c.setUp(h);
  hosts::CadHost cad(h.runtime, hosts::Cad2004());
  const auto application = cad.Attach(u"AutoCAD.Application.16");
  const auto document = cad.ActiveDocument(application);
  ASSERT_TRUE(document);
  h.session->ClearLog();

  const transfer::SpaceDecision d = transfer::DecideWorkSpace(cad, document);

  EXPECT_EQ(d.workSpace.space, c.space);
  EXPECT_EQ(d.workSpace.layout, c.layout);
  EXPECT_NE(d.note.find(c.note), std::string::npos) << d.note;
  EXPECT_EQ(h.session->Calls(Match("ActiveSpace", "AcadDocument")).size(), static_cast<std::size_t>(c.activeSpaceCalls));
  EXPECT_EQ(h.session->Calls(Match("MSpace", "AcadDocument")).size(), static_cast<std::size_t>(c.mspaceCalls));
  EXPECT_EQ(h.session->Calls(Match("Name", "AcadLayout")).size(), static_cast<std::size_t>(c.layoutCalls));
  // Nothing else is asked, and nothing changes in the drawing.
  EXPECT_EQ(h.session->Log().size(),
            static_cast<std::size_t>(c.activeSpaceCalls + c.mspaceCalls + (c.layoutCalls > 0 ? 2 : 0)));
  EXPECT_EQ(h.cad->UndoSteps(kDrawing), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceDecision,
    ::testing::Values(
        DecisionCase{"ModelTab", [](StandinHosts&) {}, CadSpace::Model, u"", "working space: model space", 1, 0, 0},
        DecisionCase{"Layout", [](StandinHosts& h) { h.cad->ActivateLayout(kDrawing, kLayout); }, CadSpace::Paper,
                     kLayout, "paper space of the layout \"布局1\"", 1, 1, 1},
        DecisionCase{"SecondLayout", [](StandinHosts& h) { h.cad->ActivateLayout(kDrawing, kOtherLayout); },
                     CadSpace::Paper, kOtherLayout, "\"布局2\"", 1, 1, 1},
        DecisionCase{"FloatingViewport", [](StandinHosts& h) { h.cad->ActivateLayout(kDrawing, kLayout, true); },
                     CadSpace::Model, u"", "through a floating viewport", 1, 1, 0},
        DecisionCase{"ActiveSpaceRefused",
                     [](StandinHosts& h) {
                       h.cad->ActivateLayout(kDrawing, kLayout);
                       h.session->FailEvery(Match("ActiveSpace"));
                     },
                     CadSpace::Model, u"", "model space (the active space could not be read)", 1, 0, 0},
        DecisionCase{"ActiveSpaceRefusedOnTheModelTab",
                     [](StandinHosts& h) { h.session->FailEvery(Match("ActiveSpace")); }, CadSpace::Model, u"",
                     "could not be read", 1, 0, 0},
        DecisionCase{"MSpaceRefused",
                     [](StandinHosts& h) {
                       h.cad->ActivateLayout(kDrawing, kLayout);
                       h.session->FailEvery(Match("MSpace"));
                     },
                     CadSpace::Model, u"", "whether a floating viewport is active could not be read", 1, 1, 0},
        DecisionCase{"LayoutNameRefused",
                     [](StandinHosts& h) {
                       h.cad->ActivateLayout(kDrawing, kLayout);
                       h.session->FailEvery(Match("Name", "AcadLayout"));
                     },
                     CadSpace::Paper, u"", "its name could not be read", 1, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Whole transfers ---------------------------------------------------------

class RecordedLog final : public hosts::Diagnostics {
 public:
  bool On() override { return true; }
  void Write(std::string_view line) override { lines.emplace_back(line); }
  bool Has(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
  std::vector<std::string> lines;
};

// A 3 x 3 table on the layout: two of its cells hold texts on the layout, and
// model space and the other layout hold texts at the very same places (a
// model drawing under the layout, another sheet of the set); each space's
// texts say whose they are.
struct LayoutWorld : World {
  explicit LayoutWorld(TransferOptions options) {
    commands.UseDiagnostics(&log);
    table.columns = 3;
    table.rows = 3;
    window.TypeColumnCount(u"3");
    window.SetOptions(options);
    cad->AddLayout(kDrawing, kLayout);
    cad->AddLayout(kDrawing, kOtherLayout);
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c) {
        const std::string at = std::to_string(r) + std::to_string(c);
        table.Put(*cad, r, c, automation::FromUtf8("model" + at));
        cad->SetSpace(kDrawing, table.Put(*cad, r, c, automation::FromUtf8("other" + at)), kOtherLayout);
        sheet->SetCell(kBook, kSheet1, {2 + r, c + 1}, Variant(automation::FromUtf8("sheet" + at)));
      }
    cad->SetSpace(kDrawing, table.Put(*cad, 0, 0, u"paper00"), kLayout);
    cad->SetSpace(kDrawing, table.Put(*cad, 2, 1, u"paper21"), kLayout);
    cad->AddPicks(table.Picks());
  }

  // Each space's texts, "string@x,y".
  std::vector<std::string> TextsIn(automation::TextView space) const {
    std::vector<std::string> out;
    for (const auto& e : cad->Texts(kDrawing))
      if (e.space == space) out.push_back(U8(e.string) + "@" + std::to_string(e.x) + "," + std::to_string(e.y));
    return out;
  }
  std::vector<std::string> SheetRow(int row) const {
    std::vector<std::string> out;
    for (int c = 1; c <= table.columns; ++c) out.push_back(automation::Describe(Cell(row, c)));
    return out;
  }

  Table table;
  RecordedLog log;
};

struct Pass {
  const char* name;
  bool fast;
};

class OnALayout : public ::testing::TestWithParam<Pass> {
 protected:
  TransferOptions Options() const {
    TransferOptions o;
    o.fastTransfer = GetParam().fast;
    return o;
  }
};

TEST_P(OnALayout, ExcelToCadPutsTheNewTextsOnTheLayoutAndLeavesTheOtherSpacesAlone) {
  LayoutWorld w(Options());
  w.cad->ActivateLayout(kDrawing, kLayout);
  const auto modelBefore = w.TextsIn(u"");
  const auto otherBefore = w.TextsIn(kOtherLayout);
  w.SheetToDrawing();

  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.Messages().empty());
  EXPECT_EQ(w.TextsIn(u""), modelBefore);
  EXPECT_EQ(w.TextsIn(kOtherLayout), otherBefore);
  // The two texts on the layout took the sheet's values; the seven other
  // cells got new texts there, at the new text's place.
  const auto paper = w.TextsIn(kLayout);
  ASSERT_EQ(paper.size(), 9u);
  EXPECT_EQ(paper[0], "sheet00@3.000000,193.000000");
  EXPECT_EQ(paper[1], "sheet21@33.000000,173.000000");
  EXPECT_EQ(paper[2], "sheet01@33.000000,192.000000");
  EXPECT_EQ(w.session->Calls(Match("AddText", "AcadPaperSpace")).size(), 7u);
  EXPECT_TRUE(w.session->Calls(Match("AddText", "AcadModelSpace")).empty());
  EXPECT_TRUE(w.session->Calls(Match("ActiveViewport")).empty());
  // One undo takes the whole transfer back.
  EXPECT_TRUE(w.cad->Undo(kDrawing));
  EXPECT_EQ(w.TextsIn(kLayout).size(), 2u);
  EXPECT_TRUE(w.log.Has("working space: paper space of the layout \"布局1\""));
}

TEST_P(OnALayout, CadToExcelReadsTheLayoutsTextsOnly) {
  LayoutWorld w(Options());
  w.cad->ActivateLayout(kDrawing, kLayout);
  w.DrawingToSheet();

  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.Messages().empty());
  EXPECT_EQ(w.SheetRow(2), (std::vector<std::string>{"VT_BSTR:\"paper00\"", "VT_BSTR:\"sheet01\"", "VT_BSTR:\"sheet02\""}));
  EXPECT_EQ(w.SheetRow(3), (std::vector<std::string>{"VT_BSTR:\"sheet10\"", "VT_BSTR:\"sheet11\"", "VT_BSTR:\"sheet12\""}));
  EXPECT_EQ(w.SheetRow(4), (std::vector<std::string>{"VT_BSTR:\"sheet20\"", "VT_BSTR:\"paper21\"", "VT_BSTR:\"sheet22\""}));
  if (GetParam().fast) {
    // The one selection is held to the layout.
    const auto selects = w.session->Calls(Match("Select", "AcadSelectionSet"));
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_NE(selects[0].args.at(3).text.find("{0,67,410,-4,10,-4,10}"), std::string::npos) << selects[0].args.at(3).text;
    EXPECT_NE(selects[0].args.at(4).text.find("VT_BSTR:\"TEXT\",VT_I2:1,VT_BSTR:\"布局1\""), std::string::npos) << selects[0].args.at(4).text;
  }
}

TEST_P(OnALayout, ThroughAFloatingViewportTheTransferWorksInModelSpace) {
  LayoutWorld w(Options());
  w.cad->ActivateLayout(kDrawing, kLayout, true);
  w.DrawingToSheet();
  EXPECT_EQ(w.SheetRow(2), (std::vector<std::string>{"VT_BSTR:\"model00\"", "VT_BSTR:\"model01\"", "VT_BSTR:\"model02\""}));

  LayoutWorld e(Options());
  e.cad->ActivateLayout(kDrawing, kLayout, true);
  const auto paperBefore = e.TextsIn(kLayout);
  // In model space every cell has a text: all are replaced, none added.
  e.SheetToDrawing();
  EXPECT_EQ(e.TextsIn(kLayout), paperBefore);
  EXPECT_TRUE(e.session->Calls(Match("PaperSpace")).empty());
  EXPECT_TRUE(e.session->Calls(Match("AddText")).empty());
  const auto model = e.TextsIn(u"");
  ASSERT_EQ(model.size(), 9u);
  EXPECT_EQ(model[0], "sheet00@3.000000,193.000000");
  EXPECT_TRUE(e.log.Has("through a floating viewport"));
}

TEST_P(OnALayout, AHostThatRefusesActiveSpaceIsWorkedInModelSpaceAndTheLogSaysSo) {
  LayoutWorld w(Options());
  w.cad->ActivateLayout(kDrawing, kLayout);
  w.session->FailEvery(Match("ActiveSpace"));
  w.DrawingToSheet();
  // As today: the window selections see the layout in front, the fast
  // pass's one selection takes model space's texts; the log says why.
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.log.Has("AutoCAD AcadDocument.ActiveSpace (get) failed: refused"));
  EXPECT_TRUE(w.log.Has("working space: model space (the active space could not be read)"));
  const std::vector<std::string> fromModel{"VT_BSTR:\"model00\"", "VT_BSTR:\"model01\"", "VT_BSTR:\"model02\""};
  const std::vector<std::string> fromLayout{"VT_BSTR:\"paper00\"", "VT_BSTR:\"sheet01\"", "VT_BSTR:\"sheet02\""};
  EXPECT_EQ(w.SheetRow(2), GetParam().fast ? fromModel : fromLayout);

  // Excel-->CAD adds into model space, as today.
  LayoutWorld s(Options());
  s.cad->ActivateLayout(kDrawing, kLayout);
  s.session->FailEvery(Match("ActiveSpace"));
  s.SheetToDrawing();
  EXPECT_TRUE(s.session->Calls(Match("PaperSpace")).empty());
  EXPECT_EQ(s.TextsIn(kLayout).size(), 2u);
  EXPECT_TRUE(s.log.Has("working space: model space (the active space could not be read)"));
}

// A table taller than the layout's view: the cell-by-cell walk reads the
// layout's view from its system variables, zooms the layout a page at a time
// and gives its view back; the model view is never touched.
TEST_P(OnALayout, ATableTallerThanTheLayoutsViewIsWalkedWholeAndTheLayoutsViewComesBack) {
  for (const Direction direction : transfer::kDirections) {
    LayoutWorld w(Options());
    w.cad->ActivateLayout(kDrawing, kLayout);
    const standin::View layoutView{45, 195, 12};  // the first row only
    w.cad->SetView(kDrawing, layoutView);
    w.Transfer(direction);
    EXPECT_EQ(w.cad->ViewOf(kDrawing), layoutView);
    EXPECT_EQ(w.cad->ModelViewOf(kDrawing), standin::View{});
    EXPECT_TRUE(w.session->Calls(Match("ActiveViewport")).empty());
    if (direction == Direction::DrawingToSheet) {
      EXPECT_EQ(w.SheetRow(4),
                (std::vector<std::string>{"VT_BSTR:\"sheet20\"", "VT_BSTR:\"paper21\"", "VT_BSTR:\"sheet22\""}));
    } else {
      EXPECT_EQ(w.TextsIn(kLayout).size(), 9u);
    }
    if (!GetParam().fast) {
      EXPECT_EQ(w.session->Calls(Match("GetVariable")).size(), 3u);
      EXPECT_GE(w.session->Calls(Match("ZoomCenter")).size(), 2u);
    } else {
      EXPECT_TRUE(w.session->Calls(Match("ZoomCenter")).empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, OnALayout, ::testing::Values(Pass{"CellByCell", false}, Pass{"Fast", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The fast pass on a layout whose name cannot be read cannot hold its one
// selection to it: it goes cell by cell, as the window selections see the layout.
TEST(OnALayoutFast, ALayoutWithoutANameGoesCellByCell) {
  TransferOptions options;
  options.fastTransfer = true;
  LayoutWorld w(options);
  w.cad->ActivateLayout(kDrawing, kLayout);
  w.session->FailEvery(Match("Name", "AcadLayout"));
  w.DrawingToSheet();
  EXPECT_TRUE(w.session->Calls(Match("Select", "AcadSelectionSet")).empty());
  EXPECT_EQ(w.SheetRow(2), (std::vector<std::string>{"VT_BSTR:\"paper00\"", "VT_BSTR:\"sheet01\"", "VT_BSTR:\"sheet02\""}));
  EXPECT_TRUE(w.log.Has("fast pass: the layout's name is not known; cell by cell"));
}

}  // namespace
}  // namespace zarnel::testing
