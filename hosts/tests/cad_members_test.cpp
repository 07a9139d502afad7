// A selection set's members in a few calls: _NewEnum and Next, through the
// CAD host's operation set, against the stand-in CAD application.
#include <gtest/gtest.h>

#include <functional>

#include "hosts/cad_host.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::testing {
namespace {

using automation::CallKind;
using automation::ObjectRef;

// The whole drawing as one window.
constexpr hosts::CellWindow kEverything{-1e6, 1e6, 0, 1e6, 1e6, 0, 1e6, -1e6, 0, -1e6, -1e6, 0};

// One run: the stand-in hosts, and the CAD host's operations on a clock that
// only pretends to wait.
struct MembersRun {
  MembersRun() : host(hosts.runtime, hosts::Cad2004(), hosts::BusyPolicy{.clock = &clock, .askRetry = {}}) {}

  // A set holding `count` texts "t0", "t1", ... in that order, and an
  // undoable text "last" after them when asked; the log then starts afresh.
  ObjectRef SetOf(int count, bool undoableLast = false) {
    for (int i = 0; i < count; ++i)
      hosts.cad->AddText(kDrawing, 10.0 * i, 0, 2.5, automation::FromUtf8("t" + std::to_string(i)));
    const ObjectRef app = host.Attach(u"AutoCAD.Application");
    const ObjectRef document = host.ActiveDocument(app);
    if (undoableLast) {
      EXPECT_TRUE(host.AddTextIn(host.ModelSpace(document), u"last", {10.0 * count, 0, 0}, 2.5));
    }
    const ObjectRef set = host.AddSelectionSet(document, u"Members");
    EXPECT_TRUE(host.SelectCellTexts(set, kEverything, {}));
    EXPECT_EQ(host.Count(set), count + (undoableLast ? 1 : 0));
    hosts.session->ClearLog();
    return set;
  }
  std::vector<std::string> Strings(const std::vector<ObjectRef>& members) {
    std::vector<std::string> out;
    for (const ObjectRef& m : members) {
      const auto s = host.TextString(m);
      out.push_back(s && s->Get<Text>() ? U8(*s->Get<Text>()) : "?");
    }
    return out;
  }
  // Each Next in the log: "<count asked> -> <count given>" or "-> failed".
  std::vector<std::string> NextCounts() const {
    std::vector<std::string> out;
    for (const CallRecord& c : hosts.session->Calls(Match("Next", "IEnumVARIANT"))) {
      const auto* batch = c.result ? c.result->value.Get<automation::VariantArray>() : nullptr;
      out.push_back(c.args.at(0).text + " -> " + (batch ? std::to_string(batch->elements.size()) : "failed"));
    }
    return out;
  }

  StandinHosts hosts;
  PretendClock clock;
  hosts::CadHost host;
};

std::vector<std::string> TextsFrom(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("t" + std::to_string(i));
  return out;
}

TEST(CadMembers, AllMembersInOrderInOneNextPerBatch) {
  struct Case {
    int members;
    std::uint32_t batch;
    std::vector<std::string> nexts;
  };
  const Case cases[] = {
      {0, 4, {"VT_I4:4 -> 0"}},
      {1, 4, {"VT_I4:4 -> 1"}},
      // A batch filled exactly: one more Next finds the end.
      {4, 4, {"VT_I4:4 -> 4", "VT_I4:4 -> 0"}},
      {9, 4, {"VT_I4:4 -> 4", "VT_I4:4 -> 4", "VT_I4:4 -> 1"}},
      {3, 1, {"VT_I4:1 -> 1", "VT_I4:1 -> 1", "VT_I4:1 -> 1", "VT_I4:1 -> 0"}},
      {300, 256, {"VT_I4:256 -> 256", "VT_I4:256 -> 44"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.members) + " members, batches of " + std::to_string(c.batch));
    MembersRun r;
    const ObjectRef set = r.SetOf(c.members);
    const auto members = r.host.Members(set, c.batch);
    ASSERT_TRUE(members.has_value()) << r.hosts.session->Transcript();
    EXPECT_EQ(r.NextCounts(), c.nexts);
    // The enumerator by its fixed DISPID, asked for once.
    const auto newEnum = r.hosts.session->Calls(Match("_NewEnum", "AcadSelectionSet", CallKind::PropertyGet));
    ASSERT_EQ(newEnum.size(), 1u);
    EXPECT_EQ(newEnum[0].ToString(), "AcadSelectionSet._NewEnum Get[DISPID -4]() -> ok VT_UNKNOWN:enumerator");
    EXPECT_EQ(r.Strings(*members), TextsFrom(0, c.members));
  }
  MembersRun r;
  EXPECT_EQ(r.host.Members(r.SetOf(2), 0), std::nullopt);
}

TEST(CadMembers, TheEnumeratorShowsTheSetAsItWasWhenAskedFor) {
  MembersRun r;
  const ObjectRef set = r.SetOf(6);
  // Right after _NewEnum the set is cleared and given the first two back.
  r.hosts.session->AfterNth(Match("_NewEnum"), 1, [&] {
    ASSERT_TRUE(r.host.Clear(set));
    ASSERT_TRUE(r.host.SelectCellTexts(set, {-1, 5, 0, 15, 5, 0, 15, -5, 0, -1, -5, 0}, {}));
  });
  const auto members = r.host.Members(set, 4);
  ASSERT_TRUE(members.has_value()) << r.hosts.session->Transcript();
  EXPECT_EQ(r.Strings(*members), TextsFrom(0, 6));
  EXPECT_EQ(r.host.Count(set), 2);
  // A second enumeration sees the set as it is now.
  const auto again = r.host.Members(set, 4);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(r.Strings(*again), TextsFrom(0, 2));
}

TEST(CadMembers, AnEnumerationFailsOnceItsSetDocumentOrApplicationIsGone) {
  struct Case {
    const char* name;
    std::function<void(MembersRun&, const ObjectRef& set)> end;
  };
  const Case cases[] = {
      {"set deleted", [](MembersRun& r, const ObjectRef& set) { ASSERT_TRUE(r.host.Delete(set)); }},
      {"document closed", [](MembersRun& r, const ObjectRef&) { r.hosts.cad->CloseDocument(kDrawing); }},
      {"application closed", [](MembersRun& r, const ObjectRef&) { r.hosts.cad->Close(); }},
      // The last text leaves the drawing with the undo.
      {"a member undone away", [](MembersRun& r, const ObjectRef&) { ASSERT_TRUE(r.hosts.cad->Undo(kDrawing)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MembersRun r;
    const ObjectRef set = r.SetOf(5, true);
    // After the first batch, before the second.
    r.hosts.session->AfterNth(Match("Next", "IEnumVARIANT"), 1, [&] { c.end(r, set); });
    EXPECT_EQ(r.host.Members(set, 4), std::nullopt);
    EXPECT_EQ(r.NextCounts(), (std::vector<std::string>{"VT_I4:4 -> 4", "VT_I4:4 -> failed"}))
        << r.hosts.session->Transcript();
    EXPECT_FALSE(r.host.Gone());
  }
}

TEST(CadMembers, ABusyHostIsWaitedForAndAGoneOneRecorded) {
  {
    MembersRun r;
    const ObjectRef set = r.SetOf(5);
    // Busy for the next three calls from the first Next's end on.
    r.hosts.session->AfterNth(Match("Next", "IEnumVARIANT"), 1, [&] { r.hosts.cad->BusyFor(3); });
    const auto members = r.host.Members(set, 2);
    ASSERT_TRUE(members.has_value()) << r.hosts.session->Transcript();
    EXPECT_EQ(r.clock.pauses, 3);
    EXPECT_EQ(r.NextCounts(), (std::vector<std::string>{"VT_I4:2 -> 2", "VT_I4:2 -> failed", "VT_I4:2 -> failed",
                                                        "VT_I4:2 -> failed", "VT_I4:2 -> 2", "VT_I4:2 -> 1"}));
    EXPECT_EQ(r.hosts.session->Calls(Match("Next", "IEnumVARIANT")).at(1).failure, automation::Failure::Busy);
    EXPECT_EQ(r.Strings(*members), TextsFrom(0, 5));
  }
  {
    MembersRun r;
    const ObjectRef set = r.SetOf(5);
    r.hosts.session->AfterNth(Match("Next", "IEnumVARIANT"), 1, [&] { r.hosts.cad->Vanish(); });
    EXPECT_EQ(r.host.Members(set, 2), std::nullopt);
    EXPECT_TRUE(r.host.Gone());
    EXPECT_EQ(r.NextCounts(), (std::vector<std::string>{"VT_I4:2 -> 2", "VT_I4:2 -> failed"}));
    // A host found gone gets no further call.
    EXPECT_EQ(r.host.Count(set), std::nullopt);
    EXPECT_EQ(r.hosts.session->Log().size(), 3u) << r.hosts.session->Transcript();
  }
}

// The stand-in's _NewEnum as a late-bound caller meets it.
TEST(CadMembers, NewEnumByNameOrFixedDispidWithoutArgumentsOnly) {
  MembersRun r;
  const ObjectRef set = r.SetOf(3);
  const std::size_t live = r.hosts.session->LiveObjects();
  struct Case {
    const char* name;
    automation::Member member;
    CallKind kind;
    std::vector<Variant> args;
    bool answers;
  };
  const Case cases[] = {
      {"fixed, get", automation::Member::NewEnum(), CallKind::PropertyGet, {}, true},
      {"fixed, method", automation::Member::NewEnum(), CallKind::Method, {}, true},
      {"by name", automation::Member::Named("_newenum"), CallKind::PropertyGet, {}, true},
      {"bound", automation::Member::Bound(hosts::Cad2004().selectionSet, "_NewEnum"), CallKind::Method, {}, true},
      {"another fixed DISPID", automation::Member::Fixed("_NewEnum", -5), CallKind::PropertyGet, {}, false},
      {"an argument", automation::Member::NewEnum(), CallKind::PropertyGet, {Variant(std::int16_t{0})}, false},
      {"put", automation::Member::NewEnum(), CallKind::PropertyPut, {Variant()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Variant> args = c.args;
    const auto answer = set->Invoke(c.member, c.kind, args);
    const auto* enumerator = answer ? answer->Get<automation::EnumeratorRef>() : nullptr;
    ASSERT_EQ(enumerator != nullptr && *enumerator != nullptr, c.answers);
    if (!c.answers) continue;
    const auto firstAnswer = (*enumerator)->Next(2);
    const auto* first = automation::BatchOf(firstAnswer);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->elements.size(), 2u);
    // A clone goes on from the same place; a reset starts again.
    const automation::EnumeratorRef clone = (*enumerator)->Clone();
    ASSERT_TRUE(clone);
    const auto restAnswer = clone->Next(5);
    const auto* rest = automation::BatchOf(restAnswer);
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest->elements.size(), 1u);
    const ObjectRef* third = rest->elements[0].Get<ObjectRef>();
    ASSERT_TRUE(third);
    EXPECT_EQ(r.Strings({*third}), TextsFrom(2, 3));
    EXPECT_TRUE((*enumerator)->Reset());
    const auto allAnswer = (*enumerator)->Next(5);
    const auto* all = automation::BatchOf(allAnswer);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->elements.size(), 3u);
  }
  // The log keeps neither the enumerators nor the members they gave.
  EXPECT_EQ(r.hosts.session->LiveObjects(), live);
}

}  // namespace
}  // namespace zarnel::testing
