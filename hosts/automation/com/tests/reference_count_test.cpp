// References: every AddRef that the binding takes is given back, and adapters
// (with the objects they serve) go when their last client lets go.
#include <gtest/gtest.h>

#include <array>

#include "hosts/automation/com/com_object.h"
#include "hosts/automation/com/server/dispatch_adapter.h"
#include "hosts/automation/com/tests/test_support.h"
#include "hosts/automation/com/variant_convert.h"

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
  }
  EXPECT_EQ(fake.references, 0);
  EXPECT_GE(fake.addRefs, 4);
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
