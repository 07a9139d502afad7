// A ComObject over a DispatchAdapter over an in-test automation object, in one
// process: the whole binding there and back, and the adapter's own IDispatch.
#include "testing/com_server/dispatch_adapter.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "automation/com/com_object.h"
#include "automation/com/tests/test_support.h"

namespace zarnel::com {
namespace {

using e2e::AdapterContext;
using e2e::MakeDispatchAdapter;
using e2e::IsInfrastructureInterface;
using automation::Array;
using automation::CallKind;
using automation::Member;
using automation::Variant;
using testing::ScriptedObject;

struct Served {
  std::shared_ptr<ScriptedObject> object;
  std::shared_ptr<AdapterContext> context = std::make_shared<AdapterContext>();
  automation::ObjectRef client;

  explicit Served(ScriptedObject::Handler handler = {})
      : object(std::make_shared<ScriptedObject>(std::move(handler))),
        client(std::make_shared<ComObject>(MakeDispatchAdapter(object, context))) {}
};

TEST(DispatchAdapterRoundTrip, TheObjectSeesTheCallersKind) {
  // Put and Call arrive as asked; a get arrives as a get with or without
  // arguments, although the wire carries DISPATCH_METHOD too when it has some.
  Served s;
  std::array<Variant, 2> cellArgs{Variant(std::int16_t{2}), Variant(std::int16_t{1})};
  ASSERT_TRUE(s.client->Get(Member::Named("Count")).has_value());
  ASSERT_TRUE(s.client->Get(Member::Named("Cells"), cellArgs).has_value());
  ASSERT_TRUE(s.client->Call(Member::Named("Activate")).has_value());
  ASSERT_TRUE(s.client->Put(Member::Named("Value"), Variant(u"x")));
  ASSERT_EQ(s.object->calls.size(), 4u);
  const std::pair<const char*, CallKind> expected[] = {
      {"Count", CallKind::PropertyGet},
      {"Cells", CallKind::PropertyGet},
      {"Activate", CallKind::Method},
      {"Value", CallKind::PropertyPut},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.object->calls[i].member, expected[i].first);
    EXPECT_EQ(s.object->calls[i].kind, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(s.object->calls[3].args, std::vector<Variant>{Variant(u"x")});
}

TEST(DispatchAdapterRoundTrip, ArgumentsArriveInOrderWithTheirTypesAndAnswersComeBack) {
  // The object answers every call with the arguments it received, as an array.
  Served s([](std::string_view, CallKind, std::span<Variant> args) {
    return std::optional<Variant>(automation::VariantArray{0, std::vector<Variant>(args.begin(), args.end())});
  });
  std::vector<Variant> args{
      Variant(u"点选下一单元格右边上一点: "),
      Variant(Array<double>{0, {1.25, 2.5, 0.0}}),
      Variant(0.5),
      Variant(std::int16_t{-7}),
      Variant(std::int32_t{70000}),
      Variant(1.5f),
      Variant(automation::Currency{-123456}),
      Variant(automation::Date{36526.5}),
      Variant(true),
      Variant(automation::Decimal{3, true, 1, 2}),
      Variant(automation::Null{}),
      Variant(),
      Variant(Array<std::int16_t>{1, {4, 5}}),
      Variant(automation::VariantArray{-2, {Variant(u"TEXT"), Variant(std::int16_t{0})}}),
      Variant(automation::Matrix{1, 1, 3, 1, {Variant(u"a"), Variant(2.0), Variant(automation::Currency{30000})}}),
      Variant(automation::Text{u'a', char16_t(0xDC00), u'\0'}),
  };
  const auto answer = s.client->Call(Member::Named("AddText"), args);
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(s.object->calls.size(), 1u);
  EXPECT_EQ(s.object->calls[0].args, args);
  EXPECT_EQ(*answer, Variant(automation::VariantArray{0, args}));
}

TEST(DispatchAdapterRoundTrip, AMissingArgumentArrivesAsParamNotFound) {
  Served s;
  std::array<Variant, 2> args{Variant::Missing(), Variant(u"prompt")};
  ASSERT_TRUE(s.client->Call(Member::Named("GetPoint"), args).has_value());
  const auto& got = s.object->calls.at(0).args;
  ASSERT_EQ(got.size(), 2u);
  ASSERT_NE(got[0].Get<automation::ErrorValue>(), nullptr);
  EXPECT_EQ(got[0].Get<automation::ErrorValue>()->scode, automation::kDispEParamNotFound);
  EXPECT_EQ(got[1], Variant(u"prompt"));
}

TEST(DispatchAdapterRoundTrip, TheObjectsWriteThroughTheReferenceReachesTheCallersCounter) {
  std::int16_t seenBefore = 0;
  Served s([&](std::string_view, CallKind, std::span<Variant> args) -> std::optional<Variant> {
    const auto* row = args[0].Get<automation::I2Ref>();
    if (!row) return std::nullopt;
    seenBefore = *row->target;
    *row->target = static_cast<std::int16_t>(*row->target * 10);
    return Variant(automation::ObjectRef{});
  });
  std::int16_t row = 3;
  std::array<Variant, 2> args{Variant(automation::I2Ref{&row}), Variant(std::int16_t{4})};
  ASSERT_TRUE(s.client->Get(Member::Named("Cells"), args).has_value());
  EXPECT_EQ(seenBefore, 3);
  EXPECT_EQ(row, 30);
  EXPECT_EQ(s.object->calls.at(0).args.at(1), Variant(std::int16_t{4}));
}

TEST(DispatchAdapterRoundTrip, ObjectAnswersAreServedByFurtherAdaptersOfTheSameContext) {
  auto cell = std::make_shared<ScriptedObject>([](std::string_view member, CallKind, std::span<Variant>) {
    return member == "Value" ? std::optional<Variant>(Variant(2.5)) : std::nullopt;
  });
  Served s([&](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(Variant(cell)); });
  const auto answer = AsObject(s.client->Get(Member::Named("ActiveSheet")));
  ASSERT_NE(answer, nullptr);
  EXPECT_NE(dynamic_cast<const ComObject*>(answer.get()), nullptr);
  EXPECT_EQ(answer->Get(Member::Named("Value")), Variant(2.5));
  EXPECT_FALSE(answer->Get(Member::Named("Formula")).has_value());  // the object fails it
  EXPECT_EQ(cell->calls.size(), 2u);
  EXPECT_EQ(s.context->LiveAdapters(), 2);
  EXPECT_EQ(s.context->Received().invokes, 3);
}

TEST(DispatchAdapterRoundTrip, TypeLibraryMembersAreLookedUpOncePerInterfaceByNameMembersOncePerObject) {
  static constexpr automation::InterfaceInfo kDocuments{"TestDocuments",
                                                        automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000C001}")};
  // The same interface under another name: the identifier is the key.
  static constexpr automation::InterfaceInfo kDocumentsAlias{"AliasDocuments", kDocuments.iid};
  // Without an identifier the name is the key.
  static constexpr automation::InterfaceInfo kBooksA{"TestWorkbooksC001", automation::Guid{}};
  static constexpr automation::InterfaceInfo kBooksB{"TestWorkbooksC001", automation::Guid{}};
  static constexpr automation::InterfaceInfo kOtherBooks{"TestWorkbooksC002", automation::Guid{}};

  auto context = std::make_shared<AdapterContext>();
  auto model = std::make_shared<ScriptedObject>(
      [](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(Variant(std::int32_t{1})); });
  auto freshObject = [&] { return std::make_shared<ComObject>(MakeDispatchAdapter(model, context)); };

  struct Step {
    const char* what;
    Member member;
    int objects;  // calls, each on a new ComObject over a new adapter
    AdapterContext::Calls expected;
  };
  const Step steps[] = {
      {"bound, first interface", Member::Bound(kDocuments, "Count"), 3, {3, 1}},
      {"bound, same interface, other case", Member::Bound(kDocuments, "COUNT"), 2, {2, 0}},
      {"bound, same identifier, other interface name", Member::Bound(kDocumentsAlias, "Count"), 1, {1, 0}},
      {"bound, another member", Member::Bound(kDocuments, "Item"), 2, {2, 1}},
      {"bound by interface name", Member::Bound(kBooksA, "Count"), 2, {2, 1}},
      {"bound by the same interface name", Member::Bound(kBooksB, "count"), 2, {2, 0}},
      {"bound by another interface name", Member::Bound(kOtherBooks, "Count"), 2, {2, 1}},
      {"by name", Member::Named("Count"), 4, {4, 4}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    context->ResetCounts();
    for (int i = 0; i < step.objects; ++i) ASSERT_EQ(freshObject()->Get(step.member), Variant(std::int32_t{1}));
    EXPECT_EQ(context->Received(), step.expected)
        << "invokes " << context->Received().invokes << ", lookups " << context->Received().nameLookups;
  }
  // Repeated calls on one object by name: one lookup for them all.
  auto one = freshObject();
  context->ResetCounts();
  for (int i = 0; i < 5; ++i) one->Call(Member::Named("SetFocus"));
  EXPECT_EQ(context->Received(), (AdapterContext::Calls{5, 1}));
}

TEST(DispatchAdapterRoundTrip, QueryInterfaceOffersWhatTheObjectOffers) {
  static constexpr automation::Guid kApplication = automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000D001}");
  static constexpr automation::Guid kRefused = automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000D002}");
  auto view = std::make_shared<ScriptedObject>(
      [](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(Variant(u"view")); });
  Served s;
  s.object->interfaces.emplace_back(kApplication, view);
  const auto answered = s.client->QueryInterface(kApplication);
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(answered->Get(Member::Named("Name")), Variant(u"view"));
  EXPECT_EQ(view->calls.size(), 1u);
  EXPECT_EQ(s.client->QueryInterface(kRefused), nullptr);
  // The same pointer when asked again.
  auto* first = dynamic_cast<const ComObject*>(answered.get())->Dispatch();
  auto again = s.client->QueryInterface(kApplication);
  EXPECT_EQ(dynamic_cast<const ComObject*>(again.get())->Dispatch(), first);
}

TEST(DispatchAdapterRoundTrip, InfrastructureInterfacesAreNeverForwarded) {
  // An object that claims every interface.
  auto greedy = std::make_shared<ScriptedObject>();
  const IID infrastructure[] = {
      IID_IMarshal, IID_IStdMarshalInfo, IID_IExternalConnection, IID_ITypeInfo, IID_IEnumVARIANT,
      ToNativeGuid(automation::MakeGuid("{B196B283-BAB4-101A-B69C-00AA00341D07}")),  // IProvideClassInfo
      ToNativeGuid(automation::MakeGuid("{A6EF9860-C720-11D0-9337-00A0C90DCAA9}")),  // IDispatchEx
      ToNativeGuid(automation::MakeGuid("{94EA2B94-E9CC-49E0-C0FF-EE64CA8F5B90}")),  // IAgileObject
  };
  for (const IID& iid : infrastructure) greedy->interfaces.emplace_back(FromNativeGuid(iid), greedy);
  ComPtr<IDispatch> adapter = MakeDispatchAdapter(greedy, std::make_shared<AdapterContext>());
  for (const IID& iid : infrastructure) {
    SCOPED_TRACE(FromNativeGuid(iid).ToString());
    EXPECT_TRUE(IsInfrastructureInterface(iid));
    ComPtr<IUnknown> out;
    EXPECT_EQ(adapter->QueryInterface(iid, out.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(out);
  }
  EXPECT_FALSE(IsInfrastructureInterface(ToNativeGuid(automation::MakeGuid("{000208D5-0000-0000-C000-000000000046}"))));
}

// The adapter's IDispatch driven directly, as a client in another process would.
class AdapterWire : public ::testing::Test {
 protected:
  void SetUp() override {
    object = std::make_shared<ScriptedObject>(
        [](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(Variant(std::int16_t{1})); });
    adapter = MakeDispatchAdapter(object, context);
  }
  DISPID IdOf(const wchar_t* name) {
    std::wstring copy(name);
    LPOLESTR names[1] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(adapter->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    return id;
  }
  HRESULT Invoke(DISPID id, WORD flags, VariantBlock& args, UINT named, DISPID* namedIds, VARIANT* result) {
    DISPPARAMS params{args.Data(), namedIds, static_cast<UINT>(args.Size()), named};
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr = adapter->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &argError);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
  }

  std::shared_ptr<AdapterContext> context = std::make_shared<AdapterContext>();
  std::shared_ptr<ScriptedObject> object;
  ComPtr<IDispatch> adapter;
};

TEST_F(AdapterWire, NamesGetStableCaseInsensitiveDispidsSharedByTheContext) {
  const DISPID cells = IdOf(L"Cells");
  EXPECT_EQ(IdOf(L"CELLS"), cells);
  EXPECT_EQ(IdOf(L"cells"), cells);
  const DISPID value = IdOf(L"Value");
  EXPECT_NE(value, cells);
  EXPECT_GT(cells, 0);
  EXPECT_GT(value, 0);
  ComPtr<IDispatch> sibling = MakeDispatchAdapter(std::make_shared<ScriptedObject>(), context);
  std::wstring name = L"value";
  LPOLESTR names[1] = {name.data()};
  DISPID fromSibling = DISPID_UNKNOWN;
  ASSERT_EQ(sibling->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &fromSibling), S_OK);
  EXPECT_EQ(fromSibling, value);
  EXPECT_EQ(context->Received().nameLookups, 5);
  EXPECT_EQ(context->NameOf(cells), "Cells");  // the spelling first seen
  if (cells + 1 != value) {
    EXPECT_FALSE(context->NameOf(cells + 1).has_value());
  }
}

TEST(AdapterDispids, AreTheSameInEveryContextSoACachedDispidOutlivesItsServer) {
  const char* names[] = {"Count", "Item", "ActiveDocument", "SelectionSets", "Add", "textString", "Cells", "Value",
                         "SetFocus", "GetPoint", "SelectByPolygon", "Delete", "Clear", "AddText", "ModelSpace"};
  AdapterContext first, restarted;
  // The second server meets the names in the opposite order.
  std::vector<DISPID> firstIds;
  for (const char* name : names) firstIds.push_back(first.IdOf(name));
  std::vector<DISPID> secondIds(std::size(names));
  for (std::size_t i = std::size(names); i-- > 0;) secondIds[i] = restarted.IdOf(names[i]);
  EXPECT_EQ(firstIds, secondIds);
  for (const DISPID id : firstIds) {
    EXPECT_GT(id, 0);
    EXPECT_LE(id, 0x3FFFFFFF);
  }
  EXPECT_EQ(std::set<DISPID>(firstIds.begin(), firstIds.end()).size(), std::size(names));
}

TEST(AdapterDispids, ANameThatMeetsAnotherOnOneNumberTakesTheNextFreeOne) {
  // Two names whose preferred DISPIDs are the same (found by search).
  const std::string a = "m329698", b = "m901416";
  ASSERT_EQ(AdapterContext::PreferredId(a), AdapterContext::PreferredId(b));
  AdapterContext context;
  const DISPID idA = context.IdOf(a);
  const DISPID idB = context.IdOf(b);
  EXPECT_EQ(idA, AdapterContext::PreferredId(a));
  EXPECT_NE(idB, idA);
  EXPECT_EQ(context.NameOf(idA), a);
  EXPECT_EQ(context.NameOf(idB), b);
  EXPECT_EQ(context.IdOf(b), idB);
}

TEST_F(AdapterWire, FlagsMapToCallKinds) {
  const DISPID id = IdOf(L"Item");
  struct Case {
    WORD flags;
    CallKind kind;
  };
  const Case cases[] = {
      {DISPATCH_METHOD, CallKind::Method},
      {DISPATCH_PROPERTYGET, CallKind::PropertyGet},
      {DISPATCH_METHOD | DISPATCH_PROPERTYGET, CallKind::PropertyGet},
      {DISPATCH_PROPERTYPUT, CallKind::PropertyPut},
      {DISPATCH_PROPERTYPUTREF, CallKind::PropertyPut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    VariantBlock args(1);
    V_VT(&args[0]) = VT_I2;
    V_I2(&args[0]) = 0;
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = c.kind == CallKind::PropertyPut;
    UniqueVariant result;
    ASSERT_EQ(Invoke(id, c.flags, args, isPut ? 1 : 0, isPut ? &put : nullptr, isPut ? nullptr : result.Put()), S_OK);
    EXPECT_EQ(object->calls.back().kind, c.kind);
    EXPECT_EQ(object->calls.back().member, "Item");
    if (!isPut) {
      EXPECT_EQ(V_VT(&result.Get()), VT_I2);
    }
  }
}

TEST_F(AdapterWire, MalformedCallsAreRefusedWithoutReachingTheObject) {
  const DISPID id = IdOf(L"Value");
  DISPID put = DISPID_PROPERTYPUT;
  DISPID otherName = 7;
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::size_t args;
    UINT named;
    DISPID* namedIds;
    HRESULT expected;
  };
  const Case cases[] = {
      {"unknown DISPID", 12345, DISPATCH_METHOD, 0, 0, nullptr, DISP_E_MEMBERNOTFOUND},
      {"put without a value", id, DISPATCH_PROPERTYPUT, 0, 0, nullptr, DISP_E_BADPARAMCOUNT},
      {"put with another named argument", id, DISPATCH_PROPERTYPUT, 1, 1, &otherName, DISP_E_NONAMEDARGS},
      {"named argument on a method", id, DISPATCH_METHOD, 1, 1, &put, DISP_E_NONAMEDARGS},
      {"no call kind", id, 0, 0, 0, nullptr, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VariantBlock args(c.args);
    EXPECT_EQ(Invoke(c.id, c.flags, args, c.named, c.namedIds, nullptr), c.expected);
  }
  // An argument of a type the layer does not carry.
  VariantBlock args(2);
  V_VT(&args[0]) = VT_I2;
  V_VT(&args[1]) = VT_I8;
  UINT argError = 99;
  DISPPARAMS params{args.Data(), nullptr, 2, 0};
  EXPECT_EQ(adapter->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argError),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argError, 1u);
  EXPECT_TRUE(object->calls.empty());
}

TEST_F(AdapterWire, AReferenceInAnAnswerComesBackAsItsValue) {
  std::int16_t held = 321;
  auto referring = std::make_shared<ScriptedObject>([&](std::string_view, CallKind, std::span<Variant>) {
    return std::optional<Variant>(Variant(automation::I2Ref{&held}));
  });
  adapter = MakeDispatchAdapter(referring, context);
  VariantBlock none(0);
  UniqueVariant result;
  ASSERT_EQ(Invoke(IdOf(L"Row"), DISPATCH_PROPERTYGET, none, 0, nullptr, result.Put()), S_OK);
  EXPECT_EQ(V_VT(&result.Get()), VT_I2);
  EXPECT_EQ(V_I2(&result.Get()), 321);
}

TEST_F(AdapterWire, AReferenceInsideAnArrayAnswerComesBackAsItsValue) {
  std::int16_t held = 654;
  auto referring = std::make_shared<ScriptedObject>([&](std::string_view, CallKind, std::span<Variant>) {
    return std::optional<Variant>(Variant(automation::VariantArray{0, {Variant(automation::I2Ref{&held})}}));
  });
  adapter = MakeDispatchAdapter(referring, context);
  VariantBlock none(0);
  UniqueVariant result;
  ASSERT_EQ(Invoke(IdOf(L"Rows"), DISPATCH_PROPERTYGET, none, 0, nullptr, result.Put()), S_OK);
  ASSERT_EQ(V_VT(&result.Get()), VT_ARRAY | VT_VARIANT);
  LONG index = 0;
  UniqueVariant element;
  ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&result.Get()), &index, element.Put()), S_OK);
  EXPECT_EQ(V_VT(&element.Get()), VT_I2) << "no pointer into the server's storage leaves the call";
  EXPECT_EQ(V_I2(&element.Get()), 654);
}

TEST_F(AdapterWire, AFailedCallIsAnException) {
  auto failing = std::make_shared<ScriptedObject>(
      [](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(); });
  adapter = MakeDispatchAdapter(failing, context);
  VariantBlock none(0);
  UniqueVariant result;
  EXPECT_EQ(Invoke(IdOf(L"Delete"), DISPATCH_METHOD, none, 0, nullptr, result.Put()), DISP_E_EXCEPTION);
  EXPECT_EQ(failing->calls.size(), 1u);
}

}  // namespace
}  // namespace zarnel::com
