// The stand-in CAD application's layouts: which space the user works in,
// what its window selections and its all mode see, the view of the space in
// front (its system variables, the zooms, the undo), and the paper space a
// new text goes into.
#include <gtest/gtest.h>

#include <string>

#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

using G = hosts::CadGeneration;

constexpr char16_t kLayout[] = u"布局1";
constexpr char16_t kOther[] = u"布局2";

class CadLayout : public ::testing::Test {
 protected:
  CadLayout() {
    run.cad->AddLayout(kDrawing, kLayout);
    run.cad->AddLayout(kDrawing, kOther);
    model = run.cad->AddText(kDrawing, 10, 10, 2.5, u"M");
    paper = run.cad->AddText(kDrawing, 10, 10, 2.5, u"P");
    run.cad->SetSpace(kDrawing, paper, kLayout);
    other = run.cad->AddText(kDrawing, 10, 10, 2.5, u"O");
    run.cad->SetSpace(kDrawing, other, kOther);
    app = run.runtime.GetActiveObject(u"autocad.application")->QueryInterface(hosts::Cad2004().application.iid);
    document = automation::AsObject(Invoke(app, Cad(&G::application, "ActiveDocument"), CallKind::PropertyGet));
    const ObjectRef sets =
        automation::AsObject(Invoke(document, Cad(&G::document, "SelectionSets"), CallKind::PropertyGet));
    set = automation::AsObject(Invoke(sets, Cad(&G::selectionSets, "Add"), CallKind::Method, {Variant(u"S")}));
  }

  std::vector<std::uint64_t> Members() {
    return run.cad->SelectionSetMembers(kDrawing, u"S").value_or(std::vector<std::uint64_t>{});
  }
  // What a window polygon around the texts finds.
  std::vector<std::uint64_t> Window() {
    Invoke(set, Cad(&G::selectionSet, "Clear"), CallKind::Method);
    EXPECT_TRUE(Invoke(set, Cad(&G::selectionSet, "SelectByPolygon"), CallKind::Method,
                       {Variant(std::int16_t{6}), Outline({{0, 20}, {20, 20}, {20, 0}, {0, 0}})}));
    return Members();
  }
  // What the all mode finds with the filter.
  std::optional<std::vector<std::uint64_t>> All(std::vector<std::int16_t> types, std::vector<Variant> data) {
    Invoke(set, Cad(&G::selectionSet, "Clear"), CallKind::Method);
    if (!Invoke(set, Cad(&G::selectionSet, "Select"), CallKind::Method,
                {Variant(std::int16_t{5}), Variant::Missing(), Variant::Missing(), Types(std::move(types)),
                 Data(std::move(data))}))
      return std::nullopt;
    return Members();
  }
  std::optional<Variant> Get(std::string_view member) {
    return Invoke(document, Cad(&G::document, member), CallKind::PropertyGet);
  }
  std::optional<Variant> Variable(const char16_t* name) {
    return Invoke(document, Cad(&G::document, "GetVariable"), CallKind::Method, {Variant(name)});
  }

  StandinRun run;
  std::uint64_t model = 0, paper = 0, other = 0;
  ObjectRef app, document, set;
};

TEST_F(CadLayout, TheSpaceTheUserWorksInIsWhatTheWindowSelectionsSee) {
  EXPECT_EQ(Get("ActiveSpace"), Variant(std::int32_t{1}));
  EXPECT_EQ(Get("MSpace"), Variant(false));
  EXPECT_EQ(Window(), std::vector<std::uint64_t>{model});

  run.cad->ActivateLayout(kDrawing, kLayout);
  EXPECT_EQ(Get("ActiveSpace"), Variant(std::int32_t{0}));
  EXPECT_EQ(Get("MSpace"), Variant(false));
  EXPECT_EQ(Window(), std::vector<std::uint64_t>{paper});

  // In a floating viewport the layout is still in front, the user in model space.
  run.cad->ActivateLayout(kDrawing, kOther, true);
  EXPECT_EQ(Get("ActiveSpace"), Variant(std::int32_t{0}));
  EXPECT_EQ(Get("MSpace"), Variant(true));
  EXPECT_EQ(Window(), std::vector<std::uint64_t>{model});
}

TEST_F(CadLayout, TheAllModeReachesEverySpaceUnlessTheFilterHoldsItToOne) {
  run.cad->ActivateLayout(kDrawing, kLayout);
  EXPECT_EQ(All({0}, {Variant(u"TEXT")}), (std::vector<std::uint64_t>{model, paper, other}));
  EXPECT_EQ(All({0, 67}, {Variant(u"TEXT"), Variant(std::int16_t{0})}), std::vector<std::uint64_t>{model});
  EXPECT_EQ(All({0, 67}, {Variant(u"TEXT"), Variant(std::int16_t{1})}), (std::vector<std::uint64_t>{paper, other}));
  EXPECT_EQ(All({0, 67, 410}, {Variant(u"TEXT"), Variant(std::int16_t{1}), Variant(kOther)}),
            std::vector<std::uint64_t>{other});
  EXPECT_EQ(All({410}, {Variant(u"model")}), std::vector<std::uint64_t>{model});
  EXPECT_FALSE(All({410}, {Variant(std::int16_t{1})})) << "a layout's name is a string";
}

TEST_F(CadLayout, EachSpaceHasItsOwnViewAndTheSystemVariablesGiveTheOneInFront) {
  run.cad->SetView(kDrawing, View{5, 6, 7});  // model space's
  run.cad->ActivateLayout(kDrawing, kLayout);
  run.cad->SetView(kDrawing, View{100, 50, 40});  // the layout's
  EXPECT_EQ(Variable(u"VIEWCTR"), Points({100, 50, 0}));
  EXPECT_EQ(Variable(u"viewsize"), Variant(40.0));
  EXPECT_EQ(Variable(u"SCREENSIZE"), Points({1024, 768}));
  EXPECT_FALSE(Variable(u"NOSUCHVARIABLE"));
  // ActiveViewport is model space's tiled viewport, whatever is in front.
  const ObjectRef viewport = automation::AsObject(Get("ActiveViewport"));
  ASSERT_TRUE(viewport);
  EXPECT_EQ(Invoke(viewport, Member::Named("Center"), CallKind::PropertyGet), Points({5, 6}));

  // The text at (10, 10) is off the layout's view: a window selection misses it.
  EXPECT_TRUE(Window().empty());
  // The zooms move the layout's view; the undo gives it back; model space's stays.
  Invoke(app, Cad(&G::application, "ZoomCenter"), CallKind::Method, {Points({10, 10, 0}), Variant(30.0)});
  EXPECT_EQ(run.cad->ViewOf(kDrawing), (View{10, 10, 30}));
  EXPECT_EQ(Window(), std::vector<std::uint64_t>{paper});
  EXPECT_EQ(run.cad->ModelViewOf(kDrawing), (View{5, 6, 7}));
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(run.cad->ViewOf(kDrawing), (View{100, 50, 40}));

  // Through a floating viewport the model view is in front.
  run.cad->ActivateLayout(kDrawing, kLayout, true);
  EXPECT_EQ(Variable(u"VIEWCTR"), Points({5, 6, 0}));
}

TEST_F(CadLayout, PaperSpaceAddsToTheLayoutInFrontOrTheLastOneThatWas) {
  const auto add = [&](const ObjectRef& block, const char16_t* string) {
    return Invoke(block, Member::Bound(hosts::Cad2004().paperSpace, "AddText"), CallKind::Method,
                  {Variant(string), Points({1, 2, 0}), Variant(2.5)});
  };
  const ObjectRef space = automation::AsObject(Get("PaperSpace"));
  ASSERT_TRUE(space);
  // A member of model space's interface is not the paper space's.
  EXPECT_FALSE(Invoke(space, Cad(&G::modelSpace, "AddText"), CallKind::Method,
                      {Variant(u"x"), Points({1, 2, 0}), Variant(2.5)}));
  EXPECT_TRUE(add(space, u"first"));  // no layout was in front yet: the first declared
  run.cad->ActivateLayout(kDrawing, kOther);
  EXPECT_TRUE(add(space, u"second"));
  const ObjectRef layout = automation::AsObject(Get("ActiveLayout"));
  ASSERT_TRUE(layout);
  EXPECT_EQ(Invoke(layout, Member::Bound(hosts::Cad2004().layout, "Name"), CallKind::PropertyGet), Variant(kOther));
  const auto texts = run.cad->Texts(kDrawing);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[3].space, Text(kLayout));
  EXPECT_EQ(texts[4].space, Text(kOther));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 2u);
}

TEST(CadLayoutless, ADrawingWithoutLayoutsHasNoPaperSpaceAndTheModelLayout) {
  StandinRun run;
  const ObjectRef app = run.runtime.GetActiveObject(u"autocad.application");
  const ObjectRef document = automation::AsObject(app->Get(Member::Named("ActiveDocument")));
  EXPECT_FALSE(document->Get(Member::Named("PaperSpace")));
  const ObjectRef layout = automation::AsObject(document->Get(Member::Named("ActiveLayout")));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Get(Member::Named("Name")), Variant(u"Model"));
}

}  // namespace
}  // namespace zarnel::standin::testing
