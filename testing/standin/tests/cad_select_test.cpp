// The selection set's Select in the all mode, and the DXF group filter that
// it shares with SelectByPolygon.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

using G = hosts::CadGeneration;

// A drawing whose view shows (0..60) x (0..45) and entities in and out of it,
// created in the order listed (not their order on the drawing).
struct Placed {
  const char* label;
  const char* type;
  double x, y;
  const char16_t* layer;
};
const Placed kPlaced[] = {
    {"edge-high", "TEXT", 30, 40, u"0"},  // the upper-right corner of the area below
    {"inside", "TEXT", 15, 25, u"0"},
    {"far", "TEXT", 5000, 5000, u"0"},    // outside the view
    {"edge-low", "TEXT", 10, 20, u"0"},   // the lower-left corner
    {"left", "TEXT", 9.5, 25, u"0"},      // just left of it
    {"mtext", "MTEXT", 20, 30, u"0"},
    {"line", "LINE", 12, 22, u"0"},
    {"notes", "TEXT", 16, 26, u"Notes"},
};

class CadSelect : public ::testing::Test {
 protected:
  CadSelect() {
    for (const auto& d : kPlaced) {
      const auto id = run.cad->AddEntity(kDrawing, d.type, d.x, d.y, 1, u"A");
      if (Text(d.layer) != u"0") run.cad->SetLayer(kDrawing, id, d.layer);
      labels[id] = d.label;
    }
    run.cad->SetView(kDrawing, View{30, 22.5, 45});
  }

  ObjectRef AddSet(std::u16string name) {
    const ObjectRef app =
        run.runtime.GetActiveObject(u"AutoCAD.Application")->QueryInterface(hosts::Cad2004().application.iid);
    const ObjectRef document = automation::AsObject(app->Get(Cad(&G::application, "ActiveDocument")));
    const ObjectRef sets = automation::AsObject(document->Get(Cad(&G::document, "SelectionSets")));
    return automation::AsObject(Invoke(sets, Cad(&G::selectionSets, "Add"), CallKind::Method, {Variant(name)}));
  }
  std::optional<Variant> Select(const ObjectRef& set, std::vector<Variant> args) {
    return Invoke(set, Cad(&G::selectionSet, "Select"), CallKind::Method, std::move(args));
  }
  std::vector<std::string> Members(std::u16string set) {
    std::vector<std::string> got;
    const auto members = run.cad->SelectionSetMembers(kDrawing, set);
    if (!members) return {"(no such set)"};
    for (const auto id : *members) got.push_back(labels[id]);
    return got;
  }

  StandinRun run;
  std::map<std::uint64_t, std::string> labels;
};

const Variant kAllMode{std::int16_t{5}};
const Variant kLeftOut = Variant::Missing();

// Mode 5, the points missing, then the filter.
std::vector<Variant> All(std::vector<std::int16_t> types, std::vector<Variant> data) {
  return {kAllMode, kLeftOut, kLeftOut, Types(std::move(types)), Data(std::move(data))};
}

TEST_F(CadSelect, AllModeTakesEveryEntityThatPassesTheFilterWhateverTheView) {
  const std::vector<std::string> everything{"edge-high", "inside", "far", "edge-low", "left", "mtext", "line", "notes"};
  const std::vector<std::string> texts{"edge-high", "inside", "far", "edge-low", "left", "notes"};
  struct Case {
    const char* name;
    std::vector<Variant> args;
    std::vector<std::string> selected;
  };
  const Case cases[] = {
      {"mode only", {kAllMode}, everything},
      {"everything else missing", {kAllMode, kLeftOut, kLeftOut, kLeftOut, kLeftOut}, everything},
      {"mode as the 4-byte enum", {Variant(std::int32_t{5})}, everything},
      {"points left out, filter given", All({0}, {Variant(u"TEXT")}), texts},
      {"types, any case", All({0}, {Variant(u"text, MText")}), {"edge-high", "inside", "far", "edge-low", "left", "mtext", "notes"}},
      {"model space", All({0, 67}, {Variant(u"TEXT"), Variant(std::int16_t{0})}), texts},
      {"model space as VT_I4", All({67}, {Variant(std::int32_t{0})}), everything},
      {"paper space", All({67}, {Variant(std::int16_t{1})}), {}},
      {"layer, any case", All({8}, {Variant(u"NOTES")}), {"notes"}},
      {"layer list", All({8}, {Variant(u"Walls, notes")}), {"notes"}},
      {"the default layer", All({8}, {Variant(u"0")}), {"edge-high", "inside", "far", "edge-low", "left", "mtext", "line"}},
      {"point equal without an operator", All({10}, {Points({15, 25, 0})}), {"inside"}},
      {"point equal in z too", All({10}, {Points({15, 25, 1})}), {}},
      {">= on the edge", All({-4, 10}, {Variant(u">=,>=,*"), Points({10, 20, 0})}),
       {"edge-high", "inside", "far", "edge-low", "mtext", "line", "notes"}},
      {"> leaves the edge out", All({-4, 10}, {Variant(u">,>,*"), Points({10, 20, 0})}),
       {"edge-high", "inside", "far", "mtext", "line", "notes"}},
      {"<= on the edge", All({-4, 10}, {Variant(u"<=,<=,*"), Points({30, 40, 0})}),
       {"edge-high", "inside", "edge-low", "left", "mtext", "line", "notes"}},
      {"< leaves the edge out", All({-4, 10}, {Variant(u"<,<,*"), Points({30, 40, 0})}),
       {"inside", "edge-low", "left", "mtext", "line", "notes"}},
      {"x only", All({-4, 10}, {Variant(u"<,*,*"), Points({10, 1e9, 1e9})}), {"left"}},
      {"= and !=", All({-4, 10}, {Variant(u"!=,=,*"), Points({15, 25, 0})}), {"left"}},
      {"/= is not equal", All({-4, 10}, {Variant(u"/=,*,*"), Points({15, 0, 0})}),
       {"edge-high", "far", "edge-low", "left", "mtext", "line", "notes"}},
      {"<> is not equal", All({-4, 10}, {Variant(u"<>,*,*"), Points({15, 0, 0})}),
       {"edge-high", "far", "edge-low", "left", "mtext", "line", "notes"}},
      {"z is 0", All({-4, 10}, {Variant(u"*,*,="), Points({-1, -1, 0})}), everything},
      {"z above 0", All({-4, 10}, {Variant(u"*,*,>"), Points({-1, -1, 0})}), {}},
      {"the operator applies to the next entry only",
       All({-4, 10, 10}, {Variant(u"*,*,*"), Points({0, 0, 0}), Points({30, 40, 0})}), {"edge-high"}},
      // The host's area of a table: its single-line texts with their
      // insertion points inside a box, edges included.
      {"texts with insertion points in a box",
       All({0, 67, -4, 10, -4, 10}, {Variant(u"TEXT"), Variant(std::int16_t{0}), Variant(u">=,>=,*"), Points({10, 20, 0}),
                                     Variant(u"<=,<=,*"), Points({30, 40, 0})}),
       {"edge-high", "inside", "edge-low", "notes"}},
      {"empty lists", All({}, {}), everything},
  };
  for (const auto& c : cases) {
    const std::u16string name = automation::FromUtf8(c.name);
    const ObjectRef set = AddSet(name);
    ASSERT_TRUE(set) << c.name;
    ASSERT_TRUE(Select(set, c.args)) << c.name;
    EXPECT_EQ(Members(name), c.selected) << c.name;
  }
}

TEST_F(CadSelect, AddsAfterWhatTheSetHoldsInCreationOrderWithoutDuplicates) {
  const ObjectRef set = AddSet(u"S");
  // A window over "mtext" and "notes" first: both are shown.
  ASSERT_TRUE(Invoke(set, Cad(&G::selectionSet, "SelectByPolygon"), CallKind::Method,
                     {Variant(std::int16_t{6}), Outline({{15.5, 25.5}, {25, 25.5}, {25, 35}, {15.5, 35}})}));
  ASSERT_EQ(Members(u"S"), (std::vector<std::string>{"mtext", "notes"}));
  ASSERT_TRUE(Select(set, All({0}, {Variant(u"TEXT")})));
  EXPECT_EQ(Members(u"S"), (std::vector<std::string>{"mtext", "notes", "edge-high", "inside", "far", "edge-low", "left"}));
  ASSERT_TRUE(Select(set, {kAllMode}));
  EXPECT_EQ(Members(u"S"),
            (std::vector<std::string>{"mtext", "notes", "edge-high", "inside", "far", "edge-low", "left", "line"}));
  EXPECT_EQ(automation::CountFrom(Invoke(set, Cad(&G::selectionSet, "Count"), CallKind::PropertyGet)), 8);
}

TEST_F(CadSelect, MalformedSelectFailsAndLeavesTheSet) {
  const ObjectRef set = AddSet(u"S");
  ASSERT_TRUE(Select(set, All({8}, {Variant(u"Notes")})));
  const auto before = run.cad->SelectionSetMembers(kDrawing, u"S");
  ASSERT_EQ(before->size(), 1u);
  const Variant point = Points({0, 0, 0});
  const Variant text = Variant(u"TEXT");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Variant> args;
  };
  const Case cases[] = {
      {"no arguments", {}},
      {"six arguments", {kAllMode, kLeftOut, kLeftOut, Types({0}), Data({text}), kLeftOut}},
      {"window mode", {Variant(std::int16_t{0}), point, Points({9, 9, 0})}},
      {"window polygon mode", {Variant(std::int32_t{6})}},
      {"last mode", {Variant(std::int16_t{4})}},
      {"mode as VT_R8", {Variant(5.0)}},
      {"mode as a string", {Variant(u"5")}},
      {"a first point", {kAllMode, point}},
      {"a second point", {kAllMode, kLeftOut, point}},
      {"an empty first point", {kAllMode, Variant()}},
      {"types without data", {kAllMode, kLeftOut, kLeftOut, Types({0})}},
      {"data without types", {kAllMode, kLeftOut, kLeftOut, kLeftOut, Data({text})}},
      {"lengths differ", All({0, 0}, {text})},
      {"types as VT_ARRAY|VT_VARIANT", {kAllMode, kLeftOut, kLeftOut, Data({Variant(std::int16_t{0})}), Data({text})}},
      {"an unknown group code", All({62}, {Variant(std::int16_t{1})})},
      {"a type that is not a string", All({0}, {Variant(std::int16_t{1})})},
      {"a layer that is not a string", All({8}, {Variant(std::int16_t{0})})},
      {"a space that is a string", All({67}, {Variant(u"0")})},
      {"a space that is VT_R8", All({67}, {Variant(0.0)})},
      {"a point of two", All({10}, {Points({0, 0})})},
      {"a point of integers", All({10}, {Variant(Array<std::int16_t>{0, {0, 0, 0}})})},
      {"a point that is not finite", All({10}, {Points({nan, 0, 0})})},
      {"an operator at the end", All({0, -4}, {text, Variant(u"=,=,=")})},
      {"an operator before a type", All({-4, 0}, {Variant(u"=,=,="), text})},
      {"an operator before the space", All({-4, 67}, {Variant(u"=,=,="), Variant(std::int16_t{0})})},
      {"two operators in a row", All({-4, -4, 10}, {Variant(u"=,=,="), Variant(u"=,=,="), point})},
      {"an operator that is not a string", All({-4, 10}, {Variant(std::int16_t{1}), point})},
      {"an unknown operator", All({-4, 10}, {Variant(u"=>,=,*"), point})},
      {"a single operator", All({-4, 10}, {Variant(u">="), point})},
      {"two operators", All({-4, 10}, {Variant(u">=,>="), point})},
      {"four operators", All({-4, 10}, {Variant(u">=,>=,*,*"), point})},
      {"an operator with a space", All({-4, 10}, {Variant(u">=, >=,*"), point})},
      {"a bitwise operator", All({-4, 10}, {Variant(u"&,*,*"), point})},
      {"an AND group", All({-4, 0, 67, -4}, {Variant(u"<AND"), text, Variant(std::int16_t{0}), Variant(u"AND>")})},
      {"an OR group", All({-4, 0, 0, -4}, {Variant(u"<OR"), text, Variant(u"MTEXT"), Variant(u"OR>")})},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Select(set, c.args)) << c.name;
  }
  EXPECT_FALSE(Invoke(set, Cad(&G::selectionSet, "Select"), CallKind::PropertyGet, {kAllMode})) << "a property get";
  EXPECT_EQ(run.cad->SelectionSetMembers(kDrawing, u"S"), before);
}

}  // namespace
}  // namespace zarnel::standin::testing
