// References: every AddRef that the binding takes is given back, and adapters
// (with the objects they serve) go when their last client lets go.
#include <gtest/gtest.h>

#include <array>

#include "automation/com/com_object.h"
#include "testing/com_server/dispatch_adapter.h"
#include "automation/com/tests/test_support.h"
#include "automation/com/variant_convert.h"

namespace zarnel::com {
namespace {

using e2e::AdapterContext;
using e2e::MakeDispatchAdapter;
using automation::CallKind;
using automation::Member;
using automation::Variant;
using testing::FakeDispatch;
using testing::ScriptedObject;

TEST(ReferenceCounts, ComPtrTakesAndGivesBackOneReferencePerHolder) {
  FakeDispatch fake;
  {
    auto a = ComPtr<IDispatch>::Retain(&fake);
    EXPECT_EQ(fake.references, 1);
    ComPtr<IDispatch> b = a;  // copy: one more
    EXPECT_EQ(fake.references, 2);
    ComPtr<IDispatch> c = std::move(b);  // move: no change
    EXPECT_EQ(fake.references, 2);
    EXPECT_FALSE(b);
    c = a;  // assigning over a held reference releases it first
    EXPECT_EQ(fake.references, 2);
    c = c;  // self-assignment keeps it
    EXPECT_EQ(fake.references, 2);
    auto d = a.As<IDispatch>(IID_IDispatch);
    EXPECT_EQ(fake.references, 3);
    auto none = a.As<IDispatch>(IID_IClassFactory);
    EXPECT_FALSE(none);
    EXPECT_EQ(fake.references, 3);
    EXPECT_FALSE(ComPtr<IDispatch>().As<IDispatch>(IID_IDispatch));  // nothing held: nothing asked
    d = std::move(c);  // move assignment: d's reference goes, c's is handed over
    EXPECT_EQ(fake.references, 2);
    EXPECT_FALSE(c);
  }
  EXPECT_EQ(fake.references, 0);
  EXPECT_GE(fake.addRefs, 4);
  EXPECT_EQ(fake.addRefs, fake.releases);
}

// An out parameter's reference is the caller's: Adopt takes it over without
// a further AddRef, and the holder's Release is its only one.
TEST(ReferenceCounts, AdoptTakesOverTheCallersReference) {
  FakeDispatch fake;
  fake.AddRef();  // what a callee does before handing the pointer out
  {
    auto adopted = ComPtr<IDispatch>::Adopt(&fake);
    EXPECT_EQ(fake.references, 1);
    IDispatch* handed = adopted.Detach();  // handed on to a receiver that owns it
    EXPECT_FALSE(adopted);
    EXPECT_EQ(fake.references, 1);
    adopted = ComPtr<IDispatch>::Adopt(handed);
  }
  EXPECT_EQ(fake.references, 0);
  EXPECT_EQ(fake.addRefs, fake.releases);
}

TEST(ReferenceCounts, WrappersOfAForeignDispatchBalanceToZero) {
  static constexpr automation::Guid kView = automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000E001}");
  FakeDispatch child, view, root;
  root.dispids[L"item"] = 1;
  root.dispids[L"add"] = 2;
  root.interfaces.emplace_back(ToNativeGuid(kView), &view);
  // Every Item answers the child, with the reference the callee hands over.
  root.answer = [&](VARIANT& r) {
    V_VT(&r) = VT_DISPATCH;
    V_DISPATCH(&r) = &child;
    child.AddRef();
  };
  {
    auto object = std::make_shared<ComObject>(ComPtr<IDispatch>::Retain(&root));
    std::vector<automation::ObjectRef> kept;
    for (int i = 0; i < 3; ++i) kept.push_back(AsObject(object->Get(Member::Named("Item"))));
    EXPECT_EQ(child.references, 3);
    kept.push_back(object->QueryInterface(kView));
    EXPECT_EQ(view.references, 1);
    // An object passed as an argument: held for the call only, as the VARIANT.
    std::array<Variant, 1> args{Variant(kept[0])};
    EXPECT_TRUE(object->Call(Member::Named("Add"), args).has_value());
    root.invokes.clear();  // the double's own record of the call holds the argument too
    EXPECT_EQ(child.references, 3);  // the argument's reference and Add's answer are both given back
    // The VARIANT translation on its own.
    VARIANT in;
    VariantInit(&in);
    V_VT(&in) = VT_DISPATCH;
    V_DISPATCH(&in) = &child;
    {
      auto read = FromVariant(in);
      EXPECT_EQ(child.references, 4);
      UniqueVariant out;
      ASSERT_EQ(ToVariant(*read, out.Get()), S_OK);
      EXPECT_EQ(child.references, 5);
    }
    EXPECT_EQ(child.references, 3);
  }
  for (FakeDispatch* fake : {&root, &child, &view}) {
    EXPECT_EQ(fake->references, 0);
    EXPECT_GT(fake->addRefs, 0);
    EXPECT_EQ(fake->addRefs, fake->releases);
  }
}

TEST(ReferenceCounts, FailedCallsLeaveNoReferenceBehind) {
  FakeDispatch argument, root;
  root.dispids[L"put"] = 1;
  root.invokeResult = DISP_E_EXCEPTION;
  {
    ComObject object(ComPtr<IDispatch>::Retain(&root));
    auto passed = std::make_shared<ComObject>(ComPtr<IDispatch>::Retain(&argument));
    std::array<Variant, 1> args{Variant(automation::ObjectRef(passed))};
    EXPECT_FALSE(object.Call(Member::Named("Put"), args).has_value());
    root.invokes.clear();  // the double's own record of the call holds the argument too
  }
  EXPECT_EQ(root.references, 0);
  EXPECT_EQ(argument.references, 0);
  EXPECT_GT(argument.addRefs, 1);  // it did cross, as a VARIANT
}

TEST(ReferenceCounts, AdaptersAndTheirObjectsGoWithTheLastClientReference) {
  static constexpr automation::Guid kView = automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000E002}");
  auto context = std::make_shared<AdapterContext>();
  std::weak_ptr<ScriptedObject> rootSeen, childSeen, viewSeen;
  {
    auto child = std::make_shared<ScriptedObject>();
    auto view = std::make_shared<ScriptedObject>();
    auto root = std::make_shared<ScriptedObject>(
        [child](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(Variant(child)); });
    root->interfaces.emplace_back(kView, view);
    rootSeen = root;
    childSeen = child;
    viewSeen = view;

    auto client = std::make_shared<ComObject>(MakeDispatchAdapter(root, context));
    root.reset();
    view.reset();
    auto fetched = AsObject(client->Get(Member::Named("Child")));
    auto viewed = client->QueryInterface(kView);
    ASSERT_NE(fetched, nullptr);
    ASSERT_NE(viewed, nullptr);
    EXPECT_EQ(context->LiveAdapters(), 3);
    EXPECT_FALSE(rootSeen.expired());
    client.reset();  // the root adapter goes; the child's and the view's stay with their clients
    EXPECT_EQ(context->LiveAdapters(), 2);
    EXPECT_TRUE(rootSeen.expired());
    EXPECT_FALSE(viewSeen.expired());
  }
  EXPECT_EQ(context->LiveAdapters(), 0);
  EXPECT_TRUE(childSeen.expired());
  EXPECT_TRUE(viewSeen.expired());
}

}  // namespace
}  // namespace zarnel::com

namespace zarnel::com {
namespace {

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
// An IEnumVARIANT on the test's stack over FakeDispatch members, each handed
// out with a reference of its own as a VT_DISPATCH; it counts its own
// references as FakeDispatch does.
class FakeEnumVariant final : public IEnumVARIANT {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IEnumVARIANT)) return E_NOINTERFACE;
    *out = static_cast<IEnumVARIANT*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++addRefs;
    return static_cast<ULONG>(++references);
  }
  ULONG STDMETHODCALLTYPE Release() override {
    ++releases;
    return static_cast<ULONG>(--references);
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* out, ULONG* fetched) override {
    asked.push_back(celt);
    ULONG n = 0;
    for (; n < celt && position < members.size(); ++n, ++position) {
      V_VT(&out[n]) = VT_DISPATCH;
      V_DISPATCH(&out[n]) = members[position];
      members[position]->AddRef();
    }
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

  std::vector<testing::FakeDispatch*> members;
  std::size_t position = 0;
  std::vector<ULONG> asked;
  long references = 0;
  long addRefs = 0;
  long releases = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

TEST(ReferenceCounts, AnEnumeratorAndEachMemberItGivesAreReleasedOnce) {
  testing::FakeDispatch a, b, c, set;
  FakeEnumVariant fakeEnum;
  fakeEnum.members = {&a, &b, &c};
  set.answer = [&](VARIANT& r) {
    V_VT(&r) = VT_UNKNOWN;
    V_UNKNOWN(&r) = &fakeEnum;
    fakeEnum.AddRef();
  };
  {
    ComObject object(ComPtr<IDispatch>::Retain(&set));
    const auto answer = object.Get(automation::Member::NewEnum());
    ASSERT_TRUE(answer.has_value());
    const auto* enumerator = answer->Get<automation::EnumeratorRef>();
    ASSERT_TRUE(enumerator && *enumerator);
    // By its DISPID, never looked up, asked for both ways.
    EXPECT_EQ(set.nameLookups, 0);
    ASSERT_EQ(set.invokes.size(), 1u);
    EXPECT_EQ(set.invokes[0].id, DISPID_NEWENUM);
    EXPECT_EQ(set.invokes[0].flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    // The answer's VARIANT is cleared; the enumerator keeps one reference.
    EXPECT_EQ(fakeEnum.references, 1);
    {
      const auto first = (*enumerator)->Next(2);
      const auto* firstBatch = automation::BatchOf(first);
      ASSERT_TRUE(firstBatch);
      ASSERT_EQ(firstBatch->elements.size(), 2u);
      EXPECT_EQ(a.references, 1);
      EXPECT_EQ(b.references, 1);
      EXPECT_EQ(c.references, 0);
      const auto second = (*enumerator)->Next(2);
      const auto* secondBatch = automation::BatchOf(second);
      ASSERT_TRUE(secondBatch);
      ASSERT_EQ(secondBatch->elements.size(), 1u);
      EXPECT_EQ(c.references, 1);
      const auto* third = secondBatch->elements[0].Get<automation::ObjectRef>();
      ASSERT_TRUE(third);
      const auto* wrapped = dynamic_cast<const ComObject*>(third->get());
      ASSERT_TRUE(wrapped);
      EXPECT_EQ(wrapped->Dispatch(), &c);
      const auto end = (*enumerator)->Next(2);
      ASSERT_TRUE(automation::BatchOf(end));
      EXPECT_TRUE(automation::BatchOf(end)->elements.empty());
      EXPECT_EQ(fakeEnum.asked, (std::vector<ULONG>{2, 2, 2}));
    }
    for (testing::FakeDispatch* member : {&a, &b, &c}) EXPECT_EQ(member->references, 0);
    // An answer without IEnumVARIANT fails the call, and is released.
    set.answer = [&](VARIANT& r) {
      V_VT(&r) = VT_DISPATCH;
      V_DISPATCH(&r) = &a;
      a.AddRef();
    };
    EXPECT_FALSE(object.Get(automation::Member::NewEnum()).has_value());
    EXPECT_EQ(a.references, 0);
  }
  EXPECT_EQ(fakeEnum.references, 0);
  EXPECT_EQ(fakeEnum.addRefs, fakeEnum.releases);
  for (testing::FakeDispatch* fake : {&a, &b, &c, &set}) {
    EXPECT_EQ(fake->references, 0);
    EXPECT_GT(fake->addRefs, 0);
    EXPECT_EQ(fake->addRefs, fake->releases);
  }
}

}  // namespace
}  // namespace zarnel::com
