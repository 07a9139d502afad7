// Capture of the grid from the user's picks.
#include <gtest/gtest.h>

#include <bit>

#include "grid/capture.h"
#include "testing/support/standin_hosts.h"
#include "testing/support/case_name.h"

namespace zarnel::grid {
namespace {

using testing::StandinHosts;
using standin::Pick;

struct CaptureRun {
  StandinHosts world;
  hosts::CadHost cad{world.runtime, hosts::Cad2004()};
  hosts::ObjectRef document;
  TableGrid grid;
  CaptureOutcome outcome = CaptureOutcome::Teardown;
  // The first pick's y as the window's working box would show it.
  std::string text2;

  CaptureRun(std::int16_t columns, std::vector<Pick> picks) {
    world.cad->AddPicks(std::move(picks));
    document = cad.ActiveDocument(cad.Attach(u"AutoCAD.Application"));
    grid.ColumnEdges = MakeColumnEdges(columns);
    const Capture capture = CaptureTableGrid(cad, document, columns, grid);
    outcome = capture.outcome;
    text2 = testing::U8(world.conversions.SingleToText(capture.firstPickY));
  }
  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    for (const auto& p : world.cad->Prompts()) out.push_back(testing::U8(p));
    return out;
  }
};

const std::string kFirst = "点选第一单元格左上角点: ";
const std::string kOpposite = "点选第一单元格右下角点:: ";
const std::string kEdge = "点选下一单元格右边上一点: ";
const std::string kLast = "点选最后一行最后一单元格右下角点: ";

struct PromptCase {
  std::int16_t columns;
  std::vector<std::string> prompts;
  std::vector<float> edges;
};

class CapturePromptsTest : public ::testing::TestWithParam<PromptCase> {};

// Picks: (100, 200), (130, 190), then x = 160, 190, ... for every later prompt.
TEST_P(CapturePromptsTest, PromptsAndColumnEdgesForTheColumnCount) {
  const auto& c = GetParam();
  std::vector<Pick> picks{Pick::At(100, 200), Pick::At(130, 190)};
  for (int k = 0; k < 10; ++k) picks.push_back(Pick::At(160 + 30 * k, 150));
  CaptureRun run(c.columns, picks);
  EXPECT_EQ(run.outcome, CaptureOutcome::Walk);
  EXPECT_EQ(run.Prompts(), c.prompts);
  EXPECT_EQ(run.grid.ColumnEdges, c.edges);
  EXPECT_EQ(run.grid.RowTopY, 200.0f);
  EXPECT_EQ(run.grid.RowHeight, 10.0f);
  EXPECT_EQ(run.grid.RowBottomY, 190.0f);
  EXPECT_EQ(run.grid.LastRowBottomY, 150.0f);
  EXPECT_EQ(run.text2, "200");
}

INSTANTIATE_TEST_SUITE_P(
    Columns, CapturePromptsTest,
    ::testing::Values(
        PromptCase{6, {kFirst, kOpposite, kEdge, kEdge, kEdge, kEdge, kLast}, {100, 130, 160, 190, 220, 250, 280}},
        PromptCase{3, {kFirst, kOpposite, kEdge, kLast}, {100, 130, 160, 190}},
        // Two columns: the last corner's x is the third line.
        PromptCase{2, {kFirst, kOpposite, kLast}, {100, 130, 160}},
        // One column: the last corner's x replaces the opposite corner's.
        PromptCase{1, {kFirst, kOpposite, kLast}, {100, 160}},
        // None: the last corner's x replaces the first corner's; the opposite one's is dropped.
        PromptCase{0, {kFirst, kOpposite, kLast}, {160}},
        // Negative: no list, nothing stored.
        PromptCase{-1, {kFirst, kOpposite, kLast}, {}},
        PromptCase{-32768, {kFirst, kOpposite, kLast}, {}}),
    [](const auto& p) { return "columns_" + zarnel::test_names::CaseName(std::to_string(p.param.columns)); });

struct CancelCase {
  const char* name;
  std::vector<Pick> picks;
  CaptureOutcome outcome;
  std::size_t prompts;
  std::vector<float> edges;
  float top, height, bottom, last;
  std::string text2;
};

class CaptureCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CaptureCancelTest, AFailedPromptKeepsTheLatestPick) {
  const auto& c = GetParam();
  CaptureRun run(3, c.picks);
  EXPECT_EQ(run.outcome, c.outcome) << run.world.session->Transcript();
  EXPECT_EQ(run.Prompts().size(), c.prompts);
  EXPECT_EQ(run.grid.ColumnEdges, c.edges);
  EXPECT_EQ(run.grid.RowTopY, c.top);
  EXPECT_EQ(run.grid.RowHeight, c.height);
  EXPECT_EQ(run.grid.RowBottomY, c.bottom);
  EXPECT_EQ(run.grid.LastRowBottomY, c.last);
  EXPECT_EQ(run.text2, c.text2);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, CaptureCancelTest,
    ::testing::Values(
        CancelCase{"FirstCancelled",
                   {Pick::Cancel(), Pick::At(30, -10), Pick::At(60, 0), Pick::At(90, -40)},
                   CaptureOutcome::Walk, 4, {0, 30, 60, 90}, 0, 10, -10, -40, "0"},
        // Cancelling the second prompt repeats the first pick: no height, no further prompt.
        CancelCase{"SecondCancelled",
                   {Pick::At(100, 200), Pick::Cancel(), Pick::At(1, 1), Pick::At(2, 2)},
                   CaptureOutcome::Teardown, 2, {100, 100, 0, 0}, 200, 0, 200, 0, "200"},
        CancelCase{"SameHeight",
                   {Pick::At(100, 200), Pick::At(130, 200), Pick::At(1, 1)},
                   CaptureOutcome::Teardown, 2, {100, 130, 0, 0}, 200, 0, 200, 0, "200"},
        CancelCase{"EdgeCancelled",
                   {Pick::At(100, 200), Pick::At(130, 190), Pick::Cancel(), Pick::At(190, 150)},
                   CaptureOutcome::Walk, 4, {100, 130, 130, 190}, 200, 10, 190, 150, "200"},
        // The last corner cancelled: the walk ends by the latest pick's y.
        CancelCase{"LastCancelled",
                   {Pick::At(100, 200), Pick::At(130, 190), Pick::At(160, 120), Pick::Cancel()},
                   CaptureOutcome::Walk, 4, {100, 130, 160, 160}, 200, 10, 190, 120, "200"},
        // A first cell picked upside down gives a negative height, which is accepted.
        CancelCase{"NegativeHeight",
                   {Pick::At(100, 190), Pick::At(130, 200), Pick::At(160, 0), Pick::At(190, 150)},
                   CaptureOutcome::Walk, 4, {100, 130, 160, 190}, 190, -10, 200, 150, "190"},
        // No pick at all: everything stays 0.
        CancelCase{"NoPicks", {}, CaptureOutcome::Teardown, 2, {0, 0, 0, 0}, 0, 0, 0, 0, "0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CapturePrecision, CoordinatesAreStoredAsTheNearestSingle) {
  CaptureRun run(2, {Pick::At(100.1, 200.3), Pick::At(130.2, 190.1), Pick::At(160.7, 150.05)});
  EXPECT_EQ(static_cast<double>(run.grid.ColumnEdges[0]), 100.0999984741211);
  EXPECT_EQ(static_cast<double>(run.grid.ColumnEdges[1]), 130.1999969482422);
  // The height is the single difference, and the first row's bottom is worked
  // out from it again, which can differ from the pick in the last bit.
  const float top = 200.3f, bottom = 190.1f;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(run.grid.RowHeight), std::bit_cast<std::uint32_t>(top - bottom));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(run.grid.RowBottomY),
            std::bit_cast<std::uint32_t>(top - (top - bottom)));
  EXPECT_EQ(run.grid.LastRowBottomY, 150.05f);
  EXPECT_EQ(run.text2, "200.3");
}

TEST(CapturePrecision, APickBeyondSingleRangeIsNotStored) {
  CaptureRun run(1, {Pick::At(1e39, 200), Pick::At(130, 1e300), Pick::At(160, 150)});
  // x of the first pick and y of the second overflow: those fields keep 0 and 200.
  EXPECT_EQ(run.grid.ColumnEdges, (std::vector<float>{0, 160}));
  EXPECT_EQ(run.grid.RowTopY, 200.0f);
  EXPECT_EQ(run.grid.RowHeight, 200.0f);
}

TEST(CaptureHost, EachPromptFetchesUtilityAnewWithTheBasePointMissing) {
  CaptureRun run(2, {Pick::At(0, 10), Pick::At(5, 0), Pick::At(10, -20)});
  const auto utilities = run.world.session->Calls(testing::Match("Utility"));
  const auto prompts = run.world.session->Calls(testing::Match("GetPoint"));
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(utilities.size(), 3u);
  for (const auto& call : prompts) {
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0].text, "VT_ERROR:0x80020004");
    EXPECT_EQ(call.args[1].type, automation::VtCode(automation::VarType::Bstr));
    EXPECT_EQ(call.binding, automation::Binding::TypeLibrary);
    EXPECT_EQ(call.owner, "AcadUtility");
  }
}

TEST(CaptureHost, UtilityThatCannotBeFetchedYieldsNoPoint) {
  StandinHosts w;
  w.session->FailNth(testing::Match("Utility"), 1);
  w.cad->AddPicks({Pick::At(30, 190), Pick::At(60, 150)});
  hosts::CadHost cad(w.runtime, hosts::Cad2004());
  const auto document = cad.ActiveDocument(cad.Attach(u"AutoCAD.Application"));
  TableGrid grid;
  grid.ColumnEdges = MakeColumnEdges(1);
  // The first prompt never reached the user; the second pick serves both steps.
  EXPECT_EQ(CaptureTableGrid(cad, document, 1, grid).outcome, CaptureOutcome::Walk);
  EXPECT_EQ(grid.ColumnEdges, (std::vector<float>{0, 60}));
  EXPECT_EQ(grid.RowHeight, -190.0f);
  EXPECT_EQ(w.cad->Prompts().size(), 2u) << w.session->Transcript();
}

}  // namespace
}  // namespace zarnel::grid
