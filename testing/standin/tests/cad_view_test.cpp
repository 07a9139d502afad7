// The stand-in CAD application's view: what its window selections can find,
// the zooms that move it, the viewport that shows it, and its undo.
#include <gtest/gtest.h>

#include <string>

#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

using G = hosts::CadGeneration;

class CadView : public ::testing::Test {
 protected:
  CadView() {
    app = run.runtime.GetActiveObject(u"autocad.application")->QueryInterface(hosts::Cad2004().application.iid);
    document = automation::AsObject(Invoke(app, Cad(&G::application, "ActiveDocument"), CallKind::PropertyGet));
    const ObjectRef sets =
        automation::AsObject(Invoke(document, Cad(&G::document, "SelectionSets"), CallKind::PropertyGet));
    set = automation::AsObject(Invoke(sets, Cad(&G::selectionSets, "Add"), CallKind::Method, {Variant(u"S")}));
  }

  // The ids a window polygon around the whole plane finds now.
  std::vector<std::uint64_t> Found() {
    Invoke(set, Cad(&G::selectionSet, "Clear"), CallKind::Method);
    const auto done = Invoke(set, Cad(&G::selectionSet, "SelectByPolygon"), CallKind::Method,
                             {Variant(std::int16_t{6}), Outline({{-1e6, 1e6}, {1e6, 1e6}, {1e6, -1e6}, {-1e6, -1e6}})});
    EXPECT_TRUE(done);
    return run.cad->SelectionSetMembers(kDrawing, u"S").value_or(std::vector<std::uint64_t>{});
  }
  std::optional<Variant> Zoom(std::string_view member, std::vector<Variant> args = {}) {
    return Invoke(app, Cad(&G::application, member), CallKind::Method, std::move(args));
  }
  View Shown() const { return run.cad->ViewOf(kDrawing); }

  StandinRun run;
  ObjectRef app, document, set;
};

TEST_F(CadView, WindowSelectionsFindOnlyWhatTheViewShowsWhole) {
  // A view of height 30 around (50, 50): x 30..70, y 35..65.
  const auto inside = run.cad->AddText(kDrawing, 40, 40, 2.5, u"AB");
  const auto below = run.cad->AddText(kDrawing, 40, 10, 2.5, u"AB");
  const auto onEdge = run.cad->AddText(kDrawing, 30, 62.5, 2.5, u"A");  // touches the left and top edges
  const auto across = run.cad->AddText(kDrawing, 69, 40, 2.5, u"ABCD");  // runs out on the right
  EXPECT_EQ(Found(), (std::vector<std::uint64_t>{inside, below, onEdge, across}));  // the opening view shows all
  run.cad->SetView(kDrawing, View{50, 50, 30});
  EXPECT_EQ(Found(), (std::vector<std::uint64_t>{inside, onEdge}));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 0u);  // the user's own pans are no steps of ours
}

struct ZoomCase {
  const char* name;
  const char* member;
  std::vector<Variant> args;
  bool succeeds;
  View after;  // from a view of height 30 around (50, 50)
};

class CadZoom : public CadView, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(CadZoom, MovesTheActiveDrawingsViewAsTheHostDoes) {
  run.cad->AddText(kDrawing, 0, 0, 10, u"AB");    // box 0..12 by 0..10
  run.cad->AddText(kDrawing, 100, 90, 10, u"A");  // box 100..106 by 90..100
  run.cad->SetView(kDrawing, View{50, 50, 30});
  const ZoomCase& c = GetParam();
  EXPECT_EQ(Zoom(c.member, c.args).has_value(), c.succeeds);
  EXPECT_EQ(Shown(), c.after);
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), c.succeeds ? 1u : 0u);
}

Variant P(double x, double y) { return Points({x, y, 0}); }

INSTANTIATE_TEST_SUITE_P(
    Zooms, CadZoom,
    ::testing::Values(
        ZoomCase{"Center", "ZoomCenter", {P(10, -20), Variant(40.0)}, true, View{10, -20, 40}},
        ZoomCase{"CenterTwoDoubles", "ZoomCenter", {Points({10, -20}), Variant(40.0)}, true, View{10, -20, 40}},
        ZoomCase{"CenterNoHeight", "ZoomCenter", {P(10, -20), Variant(0.0)}, false, View{50, 50, 30}},
        ZoomCase{"CenterNotAPoint", "ZoomCenter", {Variant(10.0), Variant(40.0)}, false, View{50, 50, 30}},
        // A window 40 wide and 10 high: 4:3 makes it 30 high.
        ZoomCase{"WindowWide", "ZoomWindow", {P(0, 0), P(40, 10)}, true, View{20, 5, 30}},
        ZoomCase{"WindowTall", "ZoomWindow", {P(40, 60), P(0, 0)}, true, View{20, 30, 60}},
        ZoomCase{"WindowOnePoint", "ZoomWindow", {P(5, 5), P(5, 5)}, false, View{50, 50, 30}},
        ZoomCase{"Extents", "ZoomExtents", {}, true, View{53, 50, 100}},
        ZoomCase{"ExtentsWithArguments", "ZoomExtents", {Variant(1.0)}, false, View{50, 50, 30}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CadView, ZoomPreviousGoesBackThroughTheLastTenViews) {
  run.cad->SetView(kDrawing, View{0, 0, 1});
  for (int k = 1; k <= 12; ++k) ASSERT_TRUE(Zoom("ZoomCenter", {P(k, 0), Variant(1.0)}));
  for (int k = 11; k >= 2; --k) {
    ASSERT_TRUE(Zoom("ZoomPrevious"));
    EXPECT_EQ(Shown(), (View{static_cast<double>(k), 0, 1}));
  }
  // Nothing further kept: the view stays.
  EXPECT_TRUE(Zoom("ZoomPrevious"));
  EXPECT_EQ(Shown(), (View{2, 0, 1}));
}

TEST_F(CadView, TheViewportShowsTheViewAsItWasWhenFetched) {
  run.cad->SetView(kDrawing, View{10, 20, 30});
  const ObjectRef viewport =
      automation::AsObject(Invoke(document, Cad(&G::document, "ActiveViewport"), CallKind::PropertyGet));
  ASSERT_TRUE(viewport);
  ASSERT_TRUE(Zoom("ZoomCenter", {P(0, 0), Variant(5.0)}));
  EXPECT_EQ(viewport->Get(Member::Named("Center")), Points({10, 20}));
  EXPECT_EQ(viewport->Get(Member::Named("Height")), Variant(30.0));
  EXPECT_EQ(viewport->Get(Member::Named("Width")), Variant(40.0));
  EXPECT_FALSE(viewport->Put(Member::Named("Height"), Variant(1.0)));
  // Its interface is reached by name only.
  EXPECT_FALSE(viewport->Get(Cad(&G::document, "Height")));
}

TEST_F(CadView, ZoomsInAnUndoGroupAreUndoneWithIt) {
  run.cad->SetView(kDrawing, View{50, 50, 30});
  ASSERT_TRUE(Zoom("ZoomCenter", {P(0, 0), Variant(5.0)}));  // a step of its own
  ASSERT_TRUE(Invoke(document, Cad(&G::document, "StartUndoMark"), CallKind::Method));
  ASSERT_TRUE(Zoom("ZoomCenter", {P(1, 1), Variant(6.0)}));
  ASSERT_TRUE(Zoom("ZoomCenter", {P(2, 2), Variant(7.0)}));
  ASSERT_TRUE(Invoke(document, Cad(&G::document, "EndUndoMark"), CallKind::Method));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 2u);
  ASSERT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Shown(), (View{0, 0, 5}));
  ASSERT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Shown(), (View{50, 50, 30}));
}

TEST_F(CadView, AZoomWithNoDrawingOpenFails) {
  run.cad->CloseDocument(kDrawing);
  EXPECT_FALSE(Zoom("ZoomCenter", {P(0, 0), Variant(5.0)}));
  EXPECT_FALSE(Zoom("ZoomExtents"));
}

}  // namespace
}  // namespace zarnel::standin::testing

namespace zarnel::standin::testing {
namespace {

// What the entities tell of themselves beyond their string: their class, their
// box, their height; and the multi-line texts that model space adds.
class CadEntities : public CadView {
 protected:
  ObjectRef ItemOf(std::uint64_t id) {
    Invoke(set, Cad(&G::selectionSet, "Clear"), CallKind::Method);
    Invoke(set, Cad(&G::selectionSet, "SelectByPolygon"), CallKind::Method,
           {Variant(std::int16_t{7}), Outline({{-1e6, 1e6}, {1e6, 1e6}, {1e6, -1e6}, {-1e6, -1e6}})});
    const auto members = *run.cad->SelectionSetMembers(kDrawing, u"S");
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i] == id)
        return automation::AsObject(Invoke(set, Cad(&G::selectionSet, "Item"), CallKind::Method,
                                           {Variant(static_cast<std::int16_t>(i))}));
    return nullptr;
  }
  std::optional<std::pair<Variant, Variant>> BoundingBox(const ObjectRef& entity) {
    Variant low, high;
    if (!Invoke(entity, Member::Named("GetBoundingBox"), CallKind::Method,
                {Variant(automation::VariantRef{&low}), Variant(automation::VariantRef{&high})}))
      return std::nullopt;
    return std::pair{low, high};
  }
};

TEST_F(CadEntities, ClassBoxAndHeightOfEachKind) {
  const auto text = run.cad->AddText(kDrawing, 10, 20, 2, u"AB");               // 10..12.4 by 20..22
  const auto mtext = run.cad->AddMText(kDrawing, 10, 50, 3, u"ABC\\Pd");         // two lines from the top
  const auto line = run.cad->AddEntity(kDrawing, "LINE", 0, 0, 0, u"");
  struct Case {
    std::uint64_t id;
    const char16_t* objectName;
    std::vector<double> low, high;
  };
  for (const Case& c : {Case{text, u"AcDbText", {10, 20, 0}, {12.4, 22, 0}},
                        Case{mtext, u"AcDbMText", {10, 50 - 3 - 5, 0}, {10 + 3 * 0.6 * 3, 50, 0}},
                        Case{line, u"AcDbLine", {0, 0, 0}, {0, 0, 0}}}) {
    const ObjectRef entity = ItemOf(c.id);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->Get(Member::Named("ObjectName")), Variant(Text(c.objectName)));
    const auto box = BoundingBox(entity);
    ASSERT_TRUE(box);
    const auto* low = box->first.Get<Array<double>>();
    const auto* high = box->second.Get<Array<double>>();
    ASSERT_TRUE(low && high);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(low->elements[k], c.low[k], 1e-9) << automation::ToUtf8(c.objectName);
      EXPECT_NEAR(high->elements[k], c.high[k], 1e-9) << automation::ToUtf8(c.objectName);
    }
  }
  // A box wants two places to put its corners.
  const ObjectRef entity = ItemOf(text);
  EXPECT_FALSE(Invoke(entity, Member::Named("GetBoundingBox"), CallKind::Method, {Variant(), Variant()}));
  // Height, of texts only, above 0, refused on a locked layer.
  EXPECT_TRUE(entity->Put(Member::Named("Height"), Variant(4.0)));
  EXPECT_EQ(run.cad->FindEntity(text)->height, 4.0);
  EXPECT_FALSE(entity->Put(Member::Named("Height"), Variant(0.0)));
  EXPECT_FALSE(ItemOf(line)->Put(Member::Named("Height"), Variant(1.0)));
  run.cad->LockLayer(kDrawing, u"L");
  run.cad->SetLayer(kDrawing, text, u"L");
  EXPECT_FALSE(entity->Put(Member::Named("Height"), Variant(5.0)));
  EXPECT_EQ(run.cad->FindEntity(text)->height, 4.0);
}

TEST_F(CadEntities, ModelSpaceAddsAMultiLineTextOfTheDefaultHeight) {
  const ObjectRef space = automation::AsObject(Invoke(document, Cad(&G::document, "ModelSpace"), CallKind::PropertyGet));
  const auto added = Invoke(space, Cad(&G::modelSpace, "AddMText"), CallKind::Method,
                            {Points({5, 6, 0}), Variant(20.0), Variant(u"一\\P二")});
  ASSERT_TRUE(added);
  const auto entities = run.cad->Entities(kDrawing);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].typeName, "MTEXT");
  EXPECT_EQ(automation::ToUtf8(entities[0].string), "一\\P二");
  EXPECT_EQ(entities[0].height, 2.5);
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 1u);
  EXPECT_FALSE(Invoke(space, Cad(&G::modelSpace, "AddMText"), CallKind::Method,
                      {Variant(u"一"), Points({5, 6, 0}), Variant(20.0)}));
}

// Crossing polygons take what lies inside or crosses the outline; window
// polygons only what lies inside.
TEST_F(CadEntities, CrossingTakesWhatTouchesTheOutline) {
  const auto inside = run.cad->AddText(kDrawing, 2, 2, 2, u"A");     // 2..3.2 by 2..4
  const auto across = run.cad->AddText(kDrawing, 8, 2, 2, u"ABCD");  // 8..12.8: over the line x = 10
  const auto touching = run.cad->AddText(kDrawing, 10, 5, 2, u"A");  // from the line x = 10
  run.cad->AddText(kDrawing, 20, 2, 2, u"A");                        // away
  const auto select = [&](std::int16_t mode) {
    Invoke(set, Cad(&G::selectionSet, "Clear"), CallKind::Method);
    EXPECT_TRUE(Invoke(set, Cad(&G::selectionSet, "SelectByPolygon"), CallKind::Method,
                       {Variant(mode), Outline({{0, 10}, {10, 10}, {10, 0}, {0, 0}})}));
    return *run.cad->SelectionSetMembers(kDrawing, u"S");
  };
  EXPECT_EQ(select(6), (std::vector<std::uint64_t>{inside}));
  EXPECT_EQ(select(7), (std::vector<std::uint64_t>{inside, across, touching}));
}

}  // namespace
}  // namespace zarnel::standin::testing
