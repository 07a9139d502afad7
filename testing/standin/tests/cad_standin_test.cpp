#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

using G = hosts::CadGeneration;

// A run with the drawing's objects reached as the logic reaches them.
class CadStandin : public ::testing::Test {
 protected:
  ObjectRef Application() {
    return run.runtime.GetActiveObject(u"autocad.application")->QueryInterface(hosts::Cad2004().application.iid);
  }
  ObjectRef Document() { return automation::AsObject(Invoke(Application(), Cad(&G::application, "ActiveDocument"), CallKind::PropertyGet)); }
  ObjectRef Sets() { return automation::AsObject(Invoke(Document(), Cad(&G::document, "SelectionSets"), CallKind::PropertyGet)); }
  ObjectRef AddSet(std::u16string name) {
    return automation::AsObject(Invoke(Sets(), Cad(&G::selectionSets, "Add"), CallKind::Method, {Variant(name)}));
  }
  std::optional<Variant> OnSet(const ObjectRef& set, std::string_view member, CallKind kind, std::vector<Variant> args = {}) {
    return Invoke(set, Cad(&G::selectionSet, member), kind, std::move(args));
  }
  std::optional<Variant> GetPoint(std::vector<Variant> args) {
    const ObjectRef utility = automation::AsObject(Invoke(Document(), Cad(&G::document, "Utility"), CallKind::PropertyGet));
    return Invoke(utility, Cad(&G::utility, "GetPoint"), CallKind::Method, std::move(args));
  }

  StandinRun run;
};

TEST_F(CadStandin, ProgIdsAndGenerationsAreThoseTheRunOffers) {
  struct Case {
    CadGenerations offered;
    bool answers2000;
    bool answers2004;
  };
  const Case cases[] = {
      {CadGenerations::Only2000, true, false},
      {CadGenerations::Only2004, false, true},
      {CadGenerations::Both, true, true},
  };
  for (const auto& c : cases) {
    StandinRun r(c.offered);
    r.runtime.Register(u"AutoCAD.Application.16", r.cad);
    for (const char16_t* progId : {u"AutoCAD.Application", u"AUTOCAD.APPLICATION.16"}) {
      const ObjectRef app = r.runtime.GetActiveObject(progId);
      ASSERT_TRUE(app);
      EXPECT_EQ(app->QueryInterface(hosts::Cad2000().application.iid) != nullptr, c.answers2000);
      EXPECT_EQ(app->QueryInterface(hosts::Cad2004().application.iid) != nullptr, c.answers2004);
      EXPECT_FALSE(app->QueryInterface(hosts::Sheet().application.iid));
      EXPECT_FALSE(app->QueryInterface(hosts::Cad2004().document.iid));
    }
    EXPECT_FALSE(r.runtime.GetActiveObject(u"AutoCAD.Application.15"));
  }
}

TEST_F(CadStandin, TypeLibraryMembersMustNameTheObjectsInterfaceOfOneGeneration) {
  const ObjectRef app2004 = Application();
  // The application's own interface, in the generation it was reached through.
  EXPECT_TRUE(app2004->Get(Cad(&G::application, "Documents")));
  EXPECT_FALSE(app2004->Get(Member::Bound(hosts::Cad2000().application, "Documents")));
  EXPECT_FALSE(app2004->Get(Cad(&G::document, "Documents")));
  EXPECT_FALSE(app2004->Get(Member{"Documents", automation::Binding::TypeLibrary, nullptr}));
  EXPECT_TRUE(app2004->Get(Member::Named("documents")));
  // A child keeps its parent's generation.
  const ObjectRef documents = automation::AsObject(app2004->Get(Cad(&G::application, "Documents")));
  EXPECT_FALSE(documents->Get(Member::Bound(hosts::Cad2000().documents, "Count")));
  EXPECT_EQ(automation::CountFrom(documents->Get(Cad(&G::documents, "Count"))), 1);

  StandinRun only2000(CadGenerations::Only2000);
  const ObjectRef raw = only2000.runtime.GetActiveObject(u"AutoCAD.Application");
  EXPECT_FALSE(raw->Get(Cad(&G::application, "Documents")));
  EXPECT_TRUE(raw->Get(Member::Bound(hosts::Cad2000().application, "Documents")));
}

TEST_F(CadStandin, ApplicationDocumentsAndFocus) {
  EXPECT_EQ(run.cad->FocusRequests(), 0);
  // The application has no SetFocus: the call fails, the model counts it.
  EXPECT_FALSE(Invoke(Application(), Member::Named("SETFOCUS"), CallKind::Method));
  EXPECT_EQ(run.cad->FocusRequests(), 1);

  run.cad->OpenDocument(u"Second.dwg");
  const ObjectRef second = Document();
  run.cad->ActivateDocument(kDrawing);
  EXPECT_TRUE(Invoke(second, Cad(&G::document, "Activate"), CallKind::Method));
  EXPECT_EQ(run.cad->ActiveDocumentName(), u"Second.dwg");

  run.cad->CloseDocument(u"Second.dwg");
  run.cad->CloseDocument(kDrawing);
  EXPECT_FALSE(Invoke(second, Cad(&G::document, "Activate"), CallKind::Method));
  EXPECT_FALSE(Invoke(Application(), Cad(&G::application, "ActiveDocument"), CallKind::PropertyGet));
  const ObjectRef documents = automation::AsObject(Invoke(Application(), Cad(&G::application, "Documents"), CallKind::PropertyGet));
  EXPECT_EQ(Invoke(documents, Cad(&G::documents, "Count"), CallKind::PropertyGet), Variant(std::int32_t{0}));
}

// The drawing of the selection cases: one table cell from (100, 190) to
// (130, 200) and entities in and around it. Entities are created in the
// order listed, which is not their order on the drawing.
struct Drawn {
  const char* label;
  const char* type;
  double x, y, height;
  const char16_t* string;
};
const Drawn kDrawn[] = {
    {"cjk-fits", "TEXT", 128, 191, 1, u"表格"},       // [128, 130]: touches the right line
    {"inside", "TEXT", 101, 191, 5, u"AB"},           // [101, 107] x [191, 196]
    {"over-right", "TEXT", 125, 191, 5, u"ABC"},      // reaches x = 134
    {"whole-cell", "TEXT", 100, 190, 10, u"ABCDE"},   // exactly the cell
    {"mtext", "MTEXT", 102, 192, 2, u"X"},
    {"line", "LINE", 103, 193, 0, u""},
    {"empty", "TEXT", 110, 195, 2, u""},              // the point (110, 195)
    {"cjk-over", "TEXT", 128, 197, 1, u"表格表"},      // reaches x = 131
    {"below", "TEXT", 101, 189.5, 2, u"A"},           // starts under the bottom line
    {"elsewhere", "TEXT", 300, 300, 2, u"A"},
};

TEST_F(CadStandin, WindowPolygonSelectsWhatLiesWhollyInsideAndPassesTheFilter) {
  std::map<std::uint64_t, std::string> labels;
  for (const auto& d : kDrawn) labels[run.cad->AddEntity(kDrawing, d.type, d.x, d.y, d.height, d.string)] = d.label;

  const Variant cell = Outline({{100, 200}, {130, 200}, {130, 190}, {100, 190}});
  const Variant cellAnticlockwise = Outline({{100, 190}, {130, 190}, {130, 200}, {100, 200}});
  const Variant narrower = Outline({{100.5, 200}, {130, 200}, {130, 190}, {100.5, 190}});
  const std::vector<std::string> texts{"cjk-fits", "inside", "whole-cell", "empty"};
  struct Case {
    const char* name;
    std::vector<Variant> args;  // after the mode
    std::vector<std::string> selected;
  };
  const Case cases[] = {
      {"text filter", {cell, Types({0}), Data({Variant(u"TEXT")})}, texts},
      {"either orientation", {cellAnticlockwise, Types({0}), Data({Variant(u"TEXT")})}, texts},
      {"a left line inside the text", {narrower, Types({0}), Data({Variant(u"TEXT")})}, {"cjk-fits", "inside", "empty"}},
      {"no filter", {cell}, {"cjk-fits", "inside", "whole-cell", "mtext", "line", "empty"}},
      {"filter left out", {cell, Variant::Missing(), Variant::Missing()}, {"cjk-fits", "inside", "whole-cell", "mtext", "line", "empty"}},
      {"mtext only", {cell, Types({0}), Data({Variant(u"MTEXT")})}, {"mtext"}},
      {"a list, any case", {cell, Types({0}), Data({Variant(u"text, mtext")})}, {"cjk-fits", "inside", "whole-cell", "mtext", "empty"}},
      {"both filters must hold", {cell, Types({0, 0}), Data({Variant(u"TEXT,LINE"), Variant(u"LINE")})}, {"line"}},
      {"insertion point to the right of x = 110",
       {cell, Types({0, -4, 10}), Data({Variant(u"TEXT"), Variant(u">=,*,*"), Points({110, 0, 0})})},
       {"cjk-fits", "empty"}},
      {"layer", {cell, Types({8}), Data({Variant(u"0")})}, {"cjk-fits", "inside", "whole-cell", "mtext", "line", "empty"}},
      {"another layer", {cell, Types({8}), Data({Variant(u"Notes")})}, {}},
      {"nothing there", {Outline({{0, 0}, {10, 0}, {10, 10}})}, {}},
  };
  for (const auto& c : cases) {
    const ObjectRef set = AddSet(automation::FromUtf8(c.name));
    ASSERT_TRUE(set) << c.name;
    std::vector<Variant> args{Variant(std::int16_t{6})};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(OnSet(set, "SelectByPolygon", CallKind::Method, args)) << c.name;

    std::vector<std::string> got;
    const auto members = run.cad->SelectionSetMembers(kDrawing, automation::FromUtf8(c.name));
    ASSERT_TRUE(members) << c.name;
    for (const auto id : *members) got.push_back(labels[id]);
    EXPECT_EQ(got, c.selected) << c.name;
    EXPECT_EQ(automation::CountFrom(OnSet(set, "Count", CallKind::PropertyGet)), static_cast<std::int32_t>(c.selected.size()));
  }
}

TEST_F(CadStandin, SelectionAddsInCreationOrderWithoutDuplicatesUntilCleared) {
  const auto right = run.cad->AddText(kDrawing, 20, 1, 1, u"R");
  const auto left = run.cad->AddText(kDrawing, 1, 1, 1, u"L");
  const ObjectRef set = AddSet(u"Table_Date");
  const auto select = [&](const Variant& outline) {
    return OnSet(set, "SelectByPolygon", CallKind::Method, {Variant(std::int16_t{6}), outline, Types({0}), Data({Variant(u"TEXT")})});
  };
  ASSERT_TRUE(select(Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}})));
  EXPECT_EQ(run.cad->SelectionSetMembers(kDrawing, u"Table_Date"), (std::vector<std::uint64_t>{left}));
  ASSERT_TRUE(select(Outline({{0, 0}, {30, 0}, {30, 10}, {0, 10}})));
  EXPECT_EQ(run.cad->SelectionSetMembers(kDrawing, u"Table_Date"), (std::vector<std::uint64_t>{left, right}));

  // Item follows the set's order and gives the entity itself.
  const ObjectRef first = automation::AsObject(OnSet(set, "Item", CallKind::Method, {Variant(std::int16_t{0})}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Get(Member::Named("textString")), Variant(u"L"));
  EXPECT_FALSE(OnSet(set, "Item", CallKind::Method, {Variant(std::int16_t{2})}));
  EXPECT_FALSE(OnSet(set, "Item", CallKind::Method, {Variant(std::int32_t{0})}));

  ASSERT_TRUE(OnSet(set, "Clear", CallKind::Method));
  EXPECT_EQ(OnSet(set, "Count", CallKind::PropertyGet), Variant(std::int32_t{0}));
  EXPECT_EQ(run.cad->Entities(kDrawing).size(), 2u);  // clearing a set erases nothing
}

TEST_F(CadStandin, MalformedSelectByPolygonFailsAndLeavesTheSet) {
  run.cad->AddText(kDrawing, 1, 1, 1, u"A");
  const ObjectRef set = AddSet(u"S");
  const Variant square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const Variant mode = Variant(std::int16_t{6});
  ASSERT_TRUE(OnSet(set, "SelectByPolygon", CallKind::Method, {mode, square}));
  // The 4-byte AcSelect, as the host's type-library dispatch hands the mode on.
  ASSERT_TRUE(OnSet(set, "SelectByPolygon", CallKind::Method, {Variant(std::int32_t{6}), square}));
  const auto before = run.cad->SelectionSetMembers(kDrawing, u"S");

  struct Case {
    const char* name;
    std::vector<Variant> args;
  };
  const Case cases[] = {
      {"fence mode as VT_I4", {Variant(std::int32_t{2}), square}},
      {"mode as VT_R8", {Variant(6.0), square}},
      {"all mode", {Variant(std::int16_t{5}), square}},
      {"points as integers", {mode, Variant(Array<std::int16_t>{0, {0, 0, 0, 10, 0, 0, 10, 10, 0}})}},
      {"not whole points", {mode, Points({0, 0, 0, 10, 0, 0, 10, 10})}},
      {"two points", {mode, Points({0, 0, 0, 10, 10, 0})}},
      {"mode only", {mode}},
      {"types without data", {mode, square, Types({0})}},
      {"types as VT_VARIANT", {mode, square, Data({Variant(std::int16_t{0})}), Data({Variant(u"TEXT")})}},
      {"data not a string", {mode, square, Types({0}), Data({Variant(std::int16_t{1})})}},
      {"lengths differ", {mode, square, Types({0, 0}), Data({Variant(u"TEXT")})}},
      {"colour filter", {mode, square, Types({62}), Data({Variant(std::int16_t{1})})}},
      {"operator before a type", {mode, square, Types({-4, 0}), Data({Variant(u"=,=,*"), Variant(u"TEXT")})}},
      {"five arguments", {mode, square, Types({0}), Data({Variant(u"TEXT")}), Variant(std::int16_t{0})}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(OnSet(set, "SelectByPolygon", CallKind::Method, c.args)) << c.name;
  }
  EXPECT_EQ(run.cad->SelectionSetMembers(kDrawing, u"S"), before);
  EXPECT_EQ(before->size(), 1u);
}

TEST_F(CadStandin, SelectionSetsByNameIndexAndDelete) {
  const ObjectRef first = AddSet(u"Table_Date");
  ASSERT_TRUE(first);
  EXPECT_FALSE(AddSet(u"Table_Date"));
  EXPECT_FALSE(AddSet(u"TABLE_DATE"));
  EXPECT_FALSE(Invoke(Sets(), Cad(&G::selectionSets, "Add"), CallKind::Method, {Variant(std::int16_t{1})}));
  ASSERT_TRUE(AddSet(u"Other"));
  EXPECT_EQ(run.cad->SelectionSetNames(kDrawing), (std::vector<Text>{u"Table_Date", u"Other"}));

  const auto item = [&](Variant key) {
    return automation::AsObject(Invoke(Sets(), Cad(&G::selectionSets, "Item"), CallKind::Method, {std::move(key)}));
  };
  // Both views of index 0 and name "table_date" show the first set.
  run.cad->AddText(kDrawing, 1, 1, 1, u"A");
  ASSERT_TRUE(OnSet(item(Variant(std::int16_t{0})), "SelectByPolygon", CallKind::Method,
                    {Variant(std::int16_t{6}), Outline({{0, 0}, {9, 0}, {9, 9}, {0, 9}})}));
  EXPECT_EQ(OnSet(item(Variant(u"table_date")), "Count", CallKind::PropertyGet), Variant(std::int32_t{1}));
  EXPECT_EQ(OnSet(item(Variant(std::int16_t{1})), "Count", CallKind::PropertyGet), Variant(std::int32_t{0}));
  EXPECT_FALSE(item(Variant(std::int16_t{2})));
  EXPECT_FALSE(item(Variant(std::int16_t{-1})));
  EXPECT_FALSE(item(Variant(u"missing")));
  EXPECT_FALSE(item(Variant(std::int32_t{0})));

  ASSERT_TRUE(OnSet(first, "Delete", CallKind::Method));
  EXPECT_EQ(run.cad->SelectionSetNames(kDrawing), (std::vector<Text>{u"Other"}));
  for (const char* member : {"Count", "Clear", "Delete"}) {
    const CallKind kind = std::string_view(member) == "Count" ? CallKind::PropertyGet : CallKind::Method;
    EXPECT_FALSE(OnSet(first, member, kind)) << member;
  }
  EXPECT_EQ(OnSet(item(Variant(std::int16_t{0})), "Count", CallKind::PropertyGet), Variant(std::int32_t{0}));
  EXPECT_TRUE(AddSet(u"Table_Date"));  // the name is free again
}

TEST_F(CadStandin, SetLeftByAnEarlierCommandBlocksAddAndIsItemZero) {
  run.cad->AddSelectionSet(kDrawing, u"Table_Date");
  EXPECT_THROW(run.cad->AddSelectionSet(kDrawing, u"table_date"), std::invalid_argument);
  EXPECT_FALSE(AddSet(u"Table_Date"));
  ASSERT_TRUE(AddSet(u"Later"));
  run.cad->AddText(kDrawing, 1, 1, 1, u"A");
  const ObjectRef first =
      automation::AsObject(Invoke(Sets(), Cad(&G::selectionSets, "Item"), CallKind::Method, {Variant(std::int16_t{0})}));
  ASSERT_TRUE(OnSet(first, "SelectByPolygon", CallKind::Method, {Variant(std::int16_t{6}), Outline({{0, 0}, {9, 0}, {9, 9}, {0, 9}})}));
  EXPECT_EQ(run.cad->SelectionSetMembers(kDrawing, u"Table_Date")->size(), 1u);
  EXPECT_TRUE(run.cad->SelectionSetMembers(kDrawing, u"Later")->empty());
}

TEST_F(CadStandin, GetPointAnswersFromTheScriptAndRecordsPrompts) {
  run.cad->AddPicks({Pick::At(100.1, 200), Pick::Cancel(), Pick::At(130, 190, 5)});
  struct Case {
    std::vector<Variant> args;
    std::optional<Array<double>> answer;
  };
  const Case cases[] = {
      {{Variant::Missing(), Variant(u"first: ")}, Array<double>{0, {100.1, 200, 0}}},
      {{Variant(std::int16_t{0}), Variant(u"bad base")}, std::nullopt},  // refused before any pick
      {{Variant::Missing(), Variant(std::int16_t{1})}, std::nullopt},    // a prompt that is no string
      {{Variant::Missing(), Variant(u"cancelled: ")}, std::nullopt},
      {{Points({0, 0, 0}), Variant(u"from a base: ")}, Array<double>{0, {130, 190, 5}}},
      {{Variant::Missing(), Variant(u"no more: ")}, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto got = GetPoint(cases[i].args);
    ASSERT_EQ(got.has_value(), cases[i].answer.has_value()) << i;
    if (got) {
      EXPECT_EQ(got->Type(), 0x2005) << i;
      EXPECT_EQ(*got, Variant(*cases[i].answer)) << i;
    }
  }
  EXPECT_EQ(run.cad->Prompts(), (std::vector<Text>{u"first: ", u"cancelled: ", u"from a base: ", u"no more: "}));
  EXPECT_EQ(run.cad->PicksLeft(), 0u);
}

TEST_F(CadStandin, AddTextAndTextStringReadAndReplace) {
  const ObjectRef modelSpace = automation::AsObject(Invoke(Document(), Cad(&G::document, "ModelSpace"), CallKind::PropertyGet));
  const Member addText = Cad(&G::modelSpace, "AddText");
  const Variant at = Points({103, 51.6, 0});
  EXPECT_FALSE(Invoke(modelSpace, addText, CallKind::Method, {Variant(std::int16_t{1}), at, Variant(4.0)}));
  EXPECT_FALSE(Invoke(modelSpace, addText, CallKind::Method, {Variant(u"x"), Points({1, 2}), Variant(4.0)}));
  EXPECT_FALSE(Invoke(modelSpace, addText, CallKind::Method, {Variant(u"x"), at, Variant(4.0f)}));
  EXPECT_TRUE(run.cad->Entities(kDrawing).empty());

  const ObjectRef text = automation::AsObject(Invoke(modelSpace, addText, CallKind::Method, {Variant(u"新"), at, Variant(4.0)}));
  ASSERT_TRUE(text);
  const auto texts = run.cad->Texts(kDrawing);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].x, 103);
  EXPECT_EQ(texts[0].y, 51.6);
  EXPECT_EQ(texts[0].height, 4);
  EXPECT_EQ(texts[0].string, u"新");
  EXPECT_TRUE(text->QueryInterface(hosts::Cad2004().text.iid));
  EXPECT_FALSE(text->QueryInterface(hosts::Cad2000().text.iid));  // reached through the 2004 interfaces

  struct Case {
    const char* name;
    Variant value;
    std::optional<Text> string;  // nullopt: the put fails and the string stays
  };
  const Case cases[] = {
      {"string", Variant(u" 12 "), u" 12 "},
      {"empty", Variant(), u""},
      {"integer", Variant(std::int16_t{42}), u"42"},
      {"long", Variant(std::int32_t{-7}), u"-7"},
      {"error value", Variant(automation::ErrorValue{automation::kDispEParamNotFound}), std::nullopt},
      {"object", Variant(modelSpace), std::nullopt},
  };
  Text expected = u"新";
  for (const auto& c : cases) {
    EXPECT_EQ(text->Put(Member::Named("TextString"), c.value), c.string.has_value()) << c.name;
    if (c.string) expected = *c.string;
    EXPECT_EQ(text->Get(Member::Named("textString")), Variant(expected)) << c.name;
  }
  EXPECT_FALSE(Invoke(text, Member::Named("textString"), CallKind::PropertyPut, {}));
  EXPECT_FALSE(Invoke(text, Member::Named("textString"), CallKind::Method));
  EXPECT_EQ(run.cad->Texts(kDrawing)[0].string, expected);
}

TEST_F(CadStandin, OnlyTextsHaveAStringAndAClosedApplicationAnswersNothing) {
  run.cad->AddMText(kDrawing, 1, 1, 1, u"M");
  run.cad->AddEntity(kDrawing, "LINE", 2, 2, 0, u"");
  const ObjectRef set = AddSet(u"S");
  ASSERT_TRUE(OnSet(set, "SelectByPolygon", CallKind::Method, {Variant(std::int16_t{6}), Outline({{0, 0}, {9, 0}, {9, 9}, {0, 9}})}));
  const ObjectRef mtext = automation::AsObject(OnSet(set, "Item", CallKind::Method, {Variant(std::int16_t{0})}));
  const ObjectRef line = automation::AsObject(OnSet(set, "Item", CallKind::Method, {Variant(std::int16_t{1})}));
  ASSERT_TRUE(mtext && line);
  EXPECT_EQ(mtext->Get(Member::Named("textString")), Variant(u"M"));
  EXPECT_FALSE(line->Get(Member::Named("textString")));
  EXPECT_EQ(run.session->Log().back().object, "AcadLine");

  const ObjectRef app = Application();
  run.cad->Close();
  EXPECT_FALSE(run.runtime.GetActiveObject(u"AutoCAD.Application"));
  EXPECT_FALSE(app->Get(Cad(&G::application, "Documents")));
  EXPECT_FALSE(app->QueryInterface(hosts::Cad2004().application.iid));
  EXPECT_FALSE(mtext->Get(Member::Named("textString")));
  EXPECT_FALSE(OnSet(set, "Count", CallKind::PropertyGet));
}

}  // namespace
}  // namespace zarnel::standin::testing
