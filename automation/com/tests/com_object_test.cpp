// ComObject against an IDispatch double: what goes out on the wire for each
// kind of call, and what comes back.
#include "automation/com/com_object.h"

#include <gtest/gtest.h>

#include <array>

#include "automation/com/tests/test_support.h"

namespace zarnel::com {
namespace {

using automation::Array;
using automation::CallKind;
using automation::Member;
using automation::Variant;
using testing::FakeDispatch;

automation::ObjectRef Over(FakeDispatch& fake) { return std::make_shared<ComObject>(ComPtr<IDispatch>::Retain(&fake)); }

TEST(ComObjectCalls, EachKindGoesOutWithItsFlags) {
  struct Case {
    const char* name;
    CallKind kind;
    std::size_t argCount;
    WORD flags;
    bool named;
    bool resultWanted;
  };
  const Case cases[] = {
      {"get", CallKind::PropertyGet, 0, DISPATCH_PROPERTYGET, false, true},
      {"get with arguments", CallKind::PropertyGet, 2, DISPATCH_PROPERTYGET | DISPATCH_METHOD, false, true},
      {"method", CallKind::Method, 0, DISPATCH_METHOD, false, true},
      {"method with an argument", CallKind::Method, 1, DISPATCH_METHOD, false, true},
      {"put", CallKind::PropertyPut, 1, DISPATCH_PROPERTYPUT, true, false},
      {"indexed put", CallKind::PropertyPut, 2, DISPATCH_PROPERTYPUT, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDispatch fake;
    fake.dispids[L"member"] = 42;
    {
      auto object = Over(fake);
      std::vector<Variant> args;
      for (std::size_t i = 0; i < c.argCount; ++i) args.emplace_back(static_cast<std::int16_t>(i + 1));
      ASSERT_TRUE(object->Invoke(Member::Named("Member"), c.kind, args).has_value());
    }
    ASSERT_EQ(fake.invokes.size(), 1u);
    const auto& seen = fake.invokes[0];
    EXPECT_EQ(seen.id, 42);
    EXPECT_EQ(seen.flags, c.flags);
    EXPECT_EQ(seen.resultWanted, c.resultWanted);
    EXPECT_EQ(seen.types.size(), c.argCount);
    if (c.named) {
      EXPECT_EQ(seen.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
      // The value is the last argument, so it stands first in rgvarg.
      EXPECT_EQ(seen.values.front(), Variant(static_cast<std::int16_t>(c.argCount)));
    } else {
      EXPECT_TRUE(seen.named.empty());
    }
    EXPECT_EQ(fake.references, 0);
  }
}

TEST(ComObjectCalls, ArgumentsStandInReverseOrderWithTheirTypes) {
  FakeDispatch fake;
  fake.dispids[L"selectbypolygon"] = 3;
  auto object = Over(fake);
  std::array<Variant, 4> args{
      Variant(std::int16_t{6}),
      Variant(Array<double>{0, {1, 2, 0, 3, 2, 0, 3, 1, 0, 1, 1, 0}}),
      Variant(Array<std::int16_t>{0, {0}}),
      Variant(automation::VariantArray{0, {Variant(u"TEXT")}}),
  };
  ASSERT_TRUE(object->Call(Member::Named("SelectByPolygon"), args).has_value());
  ASSERT_EQ(fake.invokes.size(), 1u);
  const auto& seen = fake.invokes[0];
  EXPECT_EQ(seen.types, (std::vector<VARTYPE>{VT_ARRAY | VT_VARIANT, VT_ARRAY | VT_I2, VT_ARRAY | VT_R8, VT_I2}));
  ASSERT_EQ(seen.values.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(seen.values[3 - i], args[i]) << i;
}

TEST(ComObjectCalls, AMissingArgumentIsParamNotFound) {
  FakeDispatch fake;
  fake.dispids[L"getpoint"] = 9;
  auto object = Over(fake);
  std::array<Variant, 2> args{Variant::Missing(), Variant(u"点选第一单元格左上角点: ")};
  ASSERT_TRUE(object->Call(Member::Named("GetPoint"), args).has_value());
  const auto& seen = fake.invokes.at(0);
  EXPECT_EQ(seen.types, (std::vector<VARTYPE>{VT_BSTR, VT_ERROR}));
  EXPECT_EQ(seen.values[1], Variant(automation::ErrorValue{static_cast<std::int32_t>(DISP_E_PARAMNOTFOUND)}));
}

TEST(ComObjectCalls, TheCalleesWriteThroughAReferenceReachesTheCaller) {
  FakeDispatch fake;
  fake.dispids[L"cells"] = 5;
  const std::int16_t* seenTarget = nullptr;
  fake.sideEffect = [&](DISPPARAMS& params) {
    VARIANT& row = params.rgvarg[1];
    if (V_VT(&row) != (VT_BYREF | VT_I2)) return;
    seenTarget = V_I2REF(&row);
    *V_I2REF(&row) = static_cast<SHORT>(*V_I2REF(&row) + 100);
  };
  auto object = Over(fake);
  std::int16_t row = 2;
  std::array<Variant, 2> args{Variant(automation::I2Ref{&row}), Variant(std::int16_t{1})};
  ASSERT_TRUE(object->Get(Member::Named("Cells"), args).has_value());
  EXPECT_EQ(seenTarget, &row);
  EXPECT_EQ(row, 102);
  EXPECT_EQ(fake.invokes.at(0).types, (std::vector<VARTYPE>{VT_I2, VT_BYREF | VT_I2}));
}

TEST(ComObjectCalls, FailuresGiveNoAnswer) {
  for (const HRESULT failure : {DISP_E_MEMBERNOTFOUND, DISP_E_EXCEPTION, E_FAIL, DISP_E_TYPEMISMATCH, RPC_E_DISCONNECTED}) {
    SCOPED_TRACE(failure);
    FakeDispatch fake;
    fake.dispids[L"add"] = 1;
    fake.invokeResult = failure;
    {
      auto object = Over(fake);
      std::array<Variant, 1> args{Variant(u"Table_Date")};
      EXPECT_FALSE(object->Call(Member::Named("Add"), args).has_value());
      EXPECT_EQ(fake.invokes.size(), 1u);
    }
    EXPECT_EQ(fake.references, 0);
  }
  FakeDispatch fake;
  auto object = Over(fake);
  EXPECT_FALSE(object->Call(Member::Named("NoSuchMember")).has_value());  // the name lookup fails
  EXPECT_TRUE(fake.invokes.empty());
  fake.dispids[L"value"] = 0;
  EXPECT_FALSE(object->Invoke(Member::Named("Value"), CallKind::PropertyPut, {}).has_value());  // a put needs a value
  EXPECT_TRUE(fake.invokes.empty());
}

TEST(ComObjectCalls, AnswersComeBackAsValuesOrObjects) {
  FakeDispatch other;
  FakeDispatch fake;
  fake.dispids[L"item"] = 2;
  auto object = Over(fake);
  const std::array<std::pair<const char*, std::function<void(VARIANT&)>>, 4> answers{{
      {"object", [&](VARIANT& r) {
         V_VT(&r) = VT_DISPATCH;
         V_DISPATCH(&r) = &other;
         other.AddRef();
       }},
      {"count", [](VARIANT& r) {
         V_VT(&r) = VT_I4;
         V_I4(&r) = 3;
       }},
      {"unsupported", [](VARIANT& r) {
         V_VT(&r) = VT_I8;
         V_I8(&r) = 3;
       }},
      {"nothing", [](VARIANT&) {}},
  }};
  std::vector<std::optional<Variant>> got;
  for (const auto& [name, answer] : answers) {
    fake.answer = answer;
    got.push_back(object->Get(Member::Named("Item")));
  }
  ASSERT_TRUE(got[0].has_value());
  const auto* wrapped = dynamic_cast<const ComObject*>(automation::AsObject(got[0]).get());
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->Dispatch(), &other);
  EXPECT_EQ(got[1], Variant(std::int32_t{3}));
  EXPECT_FALSE(got[2].has_value());
  EXPECT_EQ(got[3], Variant());
  got.clear();
  EXPECT_EQ(other.references, 0);
}

TEST(ComObjectCalls, ATypeLibraryDispidFoundOnOneObjectServesTheNextObject) {
  static constexpr automation::InterfaceInfo kSets{"TestSets", automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000A001}")};
  FakeDispatch first, second;
  first.dispids[L"add"] = 11;
  second.dispids[L"add"] = 99;  // would answer differently if it were asked
  std::array<Variant, 1> args{Variant(u"Table_Date")};
  ASSERT_TRUE(Over(first)->Call(Member::Bound(kSets, "Add"), args).has_value());
  ASSERT_TRUE(Over(second)->Call(Member::Bound(kSets, "add"), args).has_value());
  EXPECT_EQ(first.nameLookups, 1);
  EXPECT_EQ(second.nameLookups, 0);
  EXPECT_EQ(second.invokes.at(0).id, 11);
  // By name, the second object (reached from no other) is asked itself.
  ASSERT_TRUE(Over(second)->Call(Member::Named("Add"), args).has_value());
  EXPECT_EQ(second.nameLookups, 1);
  EXPECT_EQ(second.invokes.at(1).id, 99);
  EXPECT_EQ(second.looked, std::vector<std::wstring>{L"Add"});
}

// A member by name is looked up once per kind of object among the objects
// reached from one first object (one attach): the objects that the same call
// gave share it, an object reached another way or from another attach asks
// again.
TEST(ComObjectNames, ANameIsLookedUpOncePerKindOfObjectFromOneAttach) {
  FakeDispatch root, cellA, cellB, other;
  root.dispids[L"cells"] = 5;
  root.dispids[L"activesheet"] = 6;
  for (FakeDispatch* f : {&cellA, &cellB, &other}) f->dispids[L"value"] = 7;
  std::vector<FakeDispatch*> handedOut{&cellA, &cellB};
  std::size_t next = 0;
  root.answer = [&](VARIANT& r) {
    V_VT(&r) = VT_DISPATCH;
    V_DISPATCH(&r) = next < handedOut.size() ? handedOut[next++] : &other;
    V_DISPATCH(&r)->AddRef();
  };
  {
    const auto attached = Over(root);
    const auto a = automation::AsObject(attached->Get(Member::Named("Cells")));
    const auto b = automation::AsObject(attached->Get(Member::Named("Cells")));
    ASSERT_TRUE(a && b);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(a->Get(Member::Named("Value")).has_value());
      EXPECT_TRUE(b->Get(Member::Named("value")).has_value());
    }
    EXPECT_EQ(root.nameLookups, 1);
    EXPECT_EQ(cellA.nameLookups, 1);  // the first of its kind asks
    EXPECT_EQ(cellB.nameLookups, 0);
    EXPECT_EQ(cellB.invokes.size(), 3u);
    EXPECT_EQ(cellB.invokes.at(0).id, 7);
    // Reached another way: another kind, asked anew.
    const auto c = automation::AsObject(attached->Get(Member::Named("ActiveSheet")));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Get(Member::Named("Value")).has_value());
    EXPECT_EQ(other.nameLookups, 1);
  }
  // A second attach keeps nothing of the first.
  next = 0;
  const auto again = automation::AsObject(Over(root)->Get(Member::Named("Cells")));
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->Get(Member::Named("Value")).has_value());
  EXPECT_EQ(root.nameLookups, 3);  // Cells and ActiveSheet, then Cells anew
  EXPECT_EQ(cellA.nameLookups, 2);
}

// Objects reached the same way may be of several classes: a member of one
// name is kept per class the caller names, so a multi-line text's string is
// not asked by a single-line text's DISPID.
TEST(ComObjectNames, TheClassTheCallerNamesKeepsItsOwnDispid) {
  FakeDispatch set, text, mtext, text2;
  set.dispids[L"item"] = 3;
  text.dispids[L"textstring"] = 1;
  text2.dispids[L"textstring"] = 1;
  mtext.dispids[L"textstring"] = 2;
  std::vector<FakeDispatch*> items{&text, &mtext, &text2};
  std::size_t next = 0;
  set.answer = [&](VARIANT& r) {
    V_VT(&r) = VT_DISPATCH;
    V_DISPATCH(&r) = items.at(next++);
    V_DISPATCH(&r)->AddRef();
  };
  const auto attached = Over(set);
  const std::pair<FakeDispatch*, const char*> calls[] = {{&text, "AcDbText"}, {&mtext, "AcDbMText"}, {&text2, "AcDbText"}};
  for (const auto& [fake, objectClass] : calls) {
    const auto item = automation::AsObject(attached->Call(Member::Named("Item")));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->Get(Member::Named("textString", objectClass)).has_value());
    ASSERT_EQ(fake->invokes.size(), 1u);
    EXPECT_EQ(fake->invokes[0].id, fake->dispids[L"textstring"]);
  }
  EXPECT_EQ(text.nameLookups, 1);
  EXPECT_EQ(mtext.nameLookups, 1);
  EXPECT_EQ(text2.nameLookups, 0);  // its class's DISPID was kept
}

// A kept DISPID that the object no longer knows is looked up once more and
// the call made again; a second refusal is the call's answer.
TEST(ComObjectNames, AKeptDispidTheObjectDoesNotKnowIsLookedUpAgainOnce) {
  FakeDispatch fake;
  fake.knownIdsOnly = true;
  fake.dispids[L"textstring"] = 1;
  const auto object = Over(fake);
  ASSERT_TRUE(object->Get(Member::Named("textString")).has_value());
  fake.dispids[L"textstring"] = 40;
  ASSERT_TRUE(object->Get(Member::Named("textString")).has_value());
  EXPECT_EQ(fake.nameLookups, 2);
  ASSERT_EQ(fake.invokes.size(), 3u);
  EXPECT_EQ(fake.invokes[1].id, 1);
  EXPECT_EQ(fake.invokes[2].id, 40);
  // Kept from then on.
  ASSERT_TRUE(object->Get(Member::Named("textString")).has_value());
  EXPECT_EQ(fake.nameLookups, 2);
  // A member the object refuses outright is not retried.
  fake.invokeResult = DISP_E_MEMBERNOTFOUND;
  fake.knownIdsOnly = false;
  EXPECT_FALSE(object->Get(Member::Named("textString")).has_value());
  EXPECT_EQ(fake.nameLookups, 3);
  EXPECT_EQ(fake.invokes.size(), 6u);
}

TEST(ComObjectCalls, QueryInterfaceAsksForThatIdentifier) {
  static constexpr automation::Guid kOffered = automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000B001}");
  static constexpr automation::Guid kRefused = automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000B002}");
  FakeDispatch view, fake;
  fake.interfaces.emplace_back(ToNativeGuid(kOffered), &view);
  {
    auto object = Over(fake);
    const auto offered = object->QueryInterface(kOffered);
    const auto* com = dynamic_cast<const ComObject*>(offered.get());
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->Dispatch(), &view);
    EXPECT_EQ(object->QueryInterface(kRefused), nullptr);
    const auto unknown = object->QueryInterface(FromNativeGuid(IID_IUnknown));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(dynamic_cast<const ComObject*>(unknown.get())->Dispatch(), &fake);
  }
  EXPECT_EQ(view.references, 0);
  EXPECT_EQ(fake.references, 0);
}

}  // namespace
}  // namespace zarnel::com
