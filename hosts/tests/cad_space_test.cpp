// The CAD host's operations for the space the user works in: the current
// view of the space in front from its system variables, and new texts in a
// layout's paper space, against the stand-in CAD application.
#include <gtest/gtest.h>

#include <functional>

#include "hosts/cad_host.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::testing {
namespace {

using automation::ObjectRef;

constexpr char16_t kLayout[] = u"布局1";

struct SpaceRun {
  SpaceRun() : host(hosts.runtime, hosts::Cad2004(), hosts::BusyPolicy{.clock = &clock, .askRetry = {}}) {
    hosts.cad->AddLayout(kDrawing, kLayout);
    hosts.cad->ActivateLayout(kDrawing, kLayout);
    document = host.ActiveDocument(host.Attach(u"AutoCAD.Application"));
    hosts.session->ClearLog();
  }
  StandinHosts hosts;
  PretendClock clock;
  hosts::CadHost host;
  ObjectRef document;
};

struct ViewCase {
  const char* name;
  std::function<void(SpaceRun&)> setUp;
  std::optional<hosts::CadView> view;
};

class SpaceView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(SpaceView, IsTheLayoutsFromItsSystemVariablesOrNone) {
  SpaceRun run;
  run.hosts.cad->SetView(kDrawing, {120, -40, 30});
  GetParam().setUp(run);
  EXPECT_EQ(run.host.SpaceView(run.document), GetParam().view);
  EXPECT_TRUE(run.hosts.session->Calls(Match("ActiveViewport")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceView,
    ::testing::Values(
        // The 1024 x 768 drawing area gives the width: 4/3 of the height.
        ViewCase{"Read", [](SpaceRun&) {}, hosts::CadView{120, -40, 30, 40}},
        ViewCase{"CenterRefused", [](SpaceRun& r) { r.hosts.session->FailEvery(Match("GetVariable")); }, std::nullopt},
        ViewCase{"ScreenSizeRefused", [](SpaceRun& r) { r.hosts.session->FailNth(Match("GetVariable"), 3); },
                 std::nullopt},
        ViewCase{"NoHeight", [](SpaceRun& r) { r.hosts.cad->SetView(kDrawing, {0, 0, 0}); }, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SpaceBlock, ANewTextInPaperSpaceIsAddedThroughThePaperSpacesInterface) {
  SpaceRun run;
  const ObjectRef paper = run.host.SpaceBlock(run.document, hosts::CadSpace::Paper);
  ASSERT_TRUE(paper);
  EXPECT_TRUE(run.host.AddTextIn(paper, u"新", {3, 92, 0}, 5, hosts::CadSpace::Paper));
  EXPECT_TRUE(run.host.AddMTextIn(paper, {3, 99, 0}, 24, u"一\\P二", hosts::CadSpace::Paper));
  // Through the wrong interface the host refuses the call: nothing is added.
  EXPECT_FALSE(run.host.AddTextIn(paper, u"错", {3, 92, 0}, 5));
  const auto adds = run.hosts.session->Calls(Match("AddText"));
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(adds[0].owner, "AcadPaperSpace");
  const auto entities = run.hosts.cad->Entities(kDrawing);
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0].space, automation::Text(kLayout));
  EXPECT_EQ(entities[1].space, automation::Text(kLayout));
  EXPECT_EQ(entities[1].typeName, "MTEXT");
}

}  // namespace
}  // namespace zarnel::testing
