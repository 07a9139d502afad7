// The stand-in CAD's undo history: every change to a drawing one step, the
// changes between a start and an end mark one step, and undo taking the last
// step back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/standin/tests/standin_run.h"

namespace zarnel::standin::testing {
namespace {

using G = hosts::CadGeneration;

// What undo must restore: every entity with its place and string.
std::vector<std::string> Drawing(const CadModel& cad, TextView document = kDrawing) {
  std::vector<std::string> out;
  for (const Entity& e : cad.Entities(document))
    out.push_back(std::to_string(e.id) + " " + e.typeName + " " + std::to_string(e.x) + "," + std::to_string(e.y) +
                  " " + automation::ToUtf8(e.string));
  return out;
}

class CadUndo : public ::testing::Test {
 protected:
  CadUndo() {
    run.cad->AddText(kDrawing, 1, 1, 2, u"甲");
    run.cad->AddText(kDrawing, 5, 1, 2, u"乙");
    document = automation::AsObject(Invoke(
        run.runtime.GetActiveObject(u"AutoCAD.Application")->QueryInterface(hosts::Cad2004().application.iid),
        Cad(&G::application, "ActiveDocument"), CallKind::PropertyGet));
    modelSpace = automation::AsObject(Invoke(document, Cad(&G::document, "ModelSpace"), CallKind::PropertyGet));
    const ObjectRef set =
        automation::AsObject(Invoke(automation::AsObject(Invoke(document, Cad(&G::document, "SelectionSets"),
                                                                CallKind::PropertyGet)),
                                    Cad(&G::selectionSets, "Add"), CallKind::Method, {Variant(u"S")}));
    Invoke(set, Cad(&G::selectionSet, "SelectByPolygon"), CallKind::Method,
           {Variant(std::int16_t{6}), Outline({{0, 0}, {20, 0}, {20, 20}, {0, 20}})});
    first = automation::AsObject(Invoke(set, Cad(&G::selectionSet, "Item"), CallKind::Method, {Variant(std::int16_t{0})}));
  }

  bool Mark(std::string_view member) { return Invoke(document, Cad(&G::document, member), CallKind::Method).has_value(); }
  bool Put(const ObjectRef& text, Variant value) { return text->Put(Member::Named("textString"), std::move(value)); }
  ObjectRef Add(std::u16string string) {
    return automation::AsObject(Invoke(modelSpace, Cad(&G::modelSpace, "AddText"), CallKind::Method,
                                       {Variant(std::move(string)), Points({9, 9, 0}), Variant(2.0)}));
  }

  StandinRun run;
  ObjectRef document, modelSpace, first;
};

TEST_F(CadUndo, TheSetUpIsNoStepAndEveryChangeOutsideMarksIsOne) {
  const auto original = Drawing(*run.cad);
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 0u);
  EXPECT_FALSE(run.cad->Undo(kDrawing)) << "nothing to undo";
  EXPECT_EQ(Drawing(*run.cad), original);

  ASSERT_TRUE(Put(first, Variant(u"一")));
  const auto afterPut = Drawing(*run.cad);
  ASSERT_TRUE(Add(u"新"));
  const auto afterAdd = Drawing(*run.cad);
  ASSERT_TRUE(Put(first, Variant(u"二")));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 3u);

  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), afterAdd);
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), afterPut) << "the added text is gone again";
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), original);
  EXPECT_FALSE(run.cad->Undo(kDrawing));
}

TEST_F(CadUndo, WhatDoesNotChangeTheDrawingIsNoStep) {
  // A put the host refuses, a malformed AddText, an injected failure, and
  // calls that change no entity.
  EXPECT_FALSE(Put(first, Variant(automation::ErrorValue{automation::kDispEParamNotFound})));
  EXPECT_FALSE(Invoke(modelSpace, Cad(&G::modelSpace, "AddText"), CallKind::Method,
                      {Variant(u"x"), Points({1, 2}), Variant(2.0)}));
  run.session->FailNth(CallMatch{"AddText"}, 1);
  EXPECT_FALSE(Add(u"失败"));
  EXPECT_TRUE(first->Get(Member::Named("textString")));
  EXPECT_TRUE(Invoke(document, Cad(&G::document, "Activate"), CallKind::Method));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 0u);
}

TEST_F(CadUndo, ChangesBetweenTheMarksAreOneStep) {
  ASSERT_TRUE(Put(first, Variant(u"前")));
  const auto beforeGroup = Drawing(*run.cad);
  ASSERT_TRUE(Mark("StartUndoMark"));
  EXPECT_TRUE(run.cad->UndoGroupOpen(kDrawing));
  ASSERT_TRUE(Put(first, Variant(u"一")));
  ASSERT_TRUE(Add(u"新一"));
  ASSERT_TRUE(Add(u"新二"));
  ASSERT_TRUE(Put(first, Variant()));
  ASSERT_TRUE(Mark("EndUndoMark"));
  EXPECT_FALSE(run.cad->UndoGroupOpen(kDrawing));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 2u);
  ASSERT_TRUE(Put(first, Variant(u"后")));

  EXPECT_TRUE(run.cad->Undo(kDrawing));  // the change after the group
  EXPECT_TRUE(run.cad->Undo(kDrawing));  // the whole group
  EXPECT_EQ(Drawing(*run.cad), beforeGroup);
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 1u);
}

TEST_F(CadUndo, UnbalancedAndNestedMarks) {
  const auto original = Drawing(*run.cad);
  // An end mark with no group open does nothing.
  EXPECT_TRUE(Mark("EndUndoMark"));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 0u);
  // A start mark while a group is open keeps the one group; the first end closes it.
  EXPECT_TRUE(Mark("StartUndoMark"));
  ASSERT_TRUE(Put(first, Variant(u"一")));
  EXPECT_TRUE(Mark("StartUndoMark"));
  ASSERT_TRUE(Add(u"新"));
  EXPECT_TRUE(Mark("EndUndoMark"));
  EXPECT_FALSE(run.cad->UndoGroupOpen(kDrawing));
  EXPECT_TRUE(Mark("EndUndoMark"));
  EXPECT_EQ(run.cad->UndoSteps(kDrawing), 1u);
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), original);

  // A group never ended: undo ends it and takes it back whole.
  EXPECT_TRUE(Mark("StartUndoMark"));
  ASSERT_TRUE(Put(first, Variant(u"二")));
  ASSERT_TRUE(Add(u"新"));
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_FALSE(run.cad->UndoGroupOpen(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), original);

  // A group with no change in it is still a step; its undo changes nothing.
  ASSERT_TRUE(Put(first, Variant(u"三")));
  const auto changed = Drawing(*run.cad);
  EXPECT_TRUE(Mark("StartUndoMark"));
  EXPECT_TRUE(Mark("EndUndoMark"));
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), changed);
  EXPECT_TRUE(run.cad->Undo(kDrawing));
  EXPECT_EQ(Drawing(*run.cad), original);
}

TEST_F(CadUndo, MarksAreMethodsWithoutArgumentsOnTheDocumentAndEachDrawingKeepsItsOwnHistory) {
  EXPECT_FALSE(Invoke(document, Cad(&G::document, "StartUndoMark"), CallKind::PropertyGet));
  EXPECT_FALSE(Invoke(document, Cad(&G::document, "StartUndoMark"), CallKind::Method, {Variant(std::int16_t{1})}));
  EXPECT_FALSE(Invoke(modelSpace, Cad(&G::modelSpace, "StartUndoMark"), CallKind::Method));
  EXPECT_FALSE(run.cad->UndoGroupOpen(kDrawing));
  // Resolved by name, as a late-bound client or a type-library server forwarding by name would.
  EXPECT_TRUE(document->Call(Member::Named("startundomark")));
  EXPECT_TRUE(run.cad->UndoGroupOpen(kDrawing));

  run.cad->OpenDocument(u"Other.dwg");
  EXPECT_FALSE(run.cad->UndoGroupOpen(u"Other.dwg"));
  ASSERT_TRUE(Put(first, Variant(u"一")));
  EXPECT_EQ(run.cad->UndoSteps(u"Other.dwg"), 0u);
  EXPECT_FALSE(run.cad->Undo(u"Other.dwg"));
  EXPECT_TRUE(run.cad->UndoGroupOpen(kDrawing)) << "an undo elsewhere leaves this drawing's group open";
  EXPECT_EQ(automation::ToUtf8(run.cad->Texts(kDrawing)[0].string), "一");
}

}  // namespace
}  // namespace zarnel::standin::testing
