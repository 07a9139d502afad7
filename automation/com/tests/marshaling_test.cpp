// The binding through COM's own machinery: an adapter reached from another
// apartment through the standard IDispatch proxy, and the running-object
// lookup of ComRuntime.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "automation/com/com_object.h"
#include "automation/com/com_runtime.h"
#include "testing/com_server/dispatch_adapter.h"
#include "automation/com/tests/test_support.h"
#include "testing/standin/sheet_input.h"

namespace zarnel::com {
namespace {

using e2e::AdapterContext;
using e2e::MakeDispatchAdapter;
using automation::Array;
using automation::CallKind;
using automation::Member;
using automation::Variant;
using testing::ScriptedObject;

// A thread running a body, waited for (and its handle closed) when the
// holder goes.
class Thread {
 public:
  explicit Thread(std::function<void()> body) : body_(std::move(body)) {
    handle_.reset(CreateThread(nullptr, 0, &Thread::Run, this, 0, nullptr));
  }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread() {
    if (handle_) WaitForSingleObject(handle_.get(), INFINITE);
  }
  HANDLE Handle() const { return handle_.get(); }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<Thread*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  win::UniqueHandle handle_;
};

// Serves this apartment's incoming calls until the thread ends (or a minute
// passes, which only a hang would take).
bool PumpUntilDone(const Thread& thread) {
  for (int rounds = 0; rounds < 6000; ++rounds) {
    HANDLE h = thread.Handle();
    const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, 10, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return false;
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(StandardMarshaling, CallsFromAnotherApartmentArriveAsSent) {
  static constexpr automation::InterfaceInfo kSheetCells{"MarshalingSheet",
                                                         automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000F001}")};
  const Apartment apartment;
  ASSERT_TRUE(apartment.Entered());

  auto cell = std::make_shared<ScriptedObject>();
  auto sheet = std::make_shared<ScriptedObject>(
      [&](std::string_view member, CallKind, std::span<Variant> args) -> std::optional<Variant> {
        if (member == "Echo") return Variant(automation::VariantArray{0, std::vector<Variant>(args.begin(), args.end())});
        if (member == "Cells") {
          if (const auto* row = args[0].Get<automation::I2Ref>()) *row->target = static_cast<std::int16_t>(*row->target + 5);
          return Variant(automation::ObjectRef(cell));
        }
        if (member == "Count") return Variant(std::int32_t{7});
        return std::nullopt;
      });
  auto context = std::make_shared<AdapterContext>();
  ComPtr<IStream> stream;
  {
    ComPtr<IDispatch> adapter = MakeDispatchAdapter(sheet, context);
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, adapter.Get(), stream.Put()), S_OK);
  }

  const std::vector<Variant> sent{
      Variant(std::int16_t{6}),
      Variant(u"点选最后一行最后一单元格右下角点: "),
      Variant(automation::Text{u'x', char16_t(0xD800), u'\0', u'y'}),
      Variant(Array<double>{1, {0.1, -0.0, 1e300}}),
      Variant(Array<std::int16_t>{0, {0}}),
      Variant(automation::VariantArray{0, {Variant(u"TEXT")}}),
      // A worksheet area's values: 2 rows by 3 columns, rows from 0, columns from 5.
      Variant(automation::Matrix{0, 5, 2, 3,
                                 {Variant(u"左上"), Variant(1.5), Variant(),
                                  Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorNA}),
                                  Variant(automation::Date{45000.5}), Variant(u"右下")}}),
      Variant::Missing(),
      Variant(true),
      Variant(automation::Currency{-12345}),
      Variant(automation::Date{38000.25}),
      Variant(automation::Decimal{4, true, 0, 98765}),
      Variant(automation::Null{}),
      Variant(1.0f / 3.0f),
  };
  struct Outcome {
    bool connected = false;
    std::optional<Variant> echoed;
    std::int16_t row = 2;
    bool gotCell = false;
    bool put = false;
    std::optional<Variant> failed = Variant();
    std::optional<Variant> counts[2];
  } outcome;

  Thread client([&] {
    const Apartment clientApartment;
    ComPtr<IDispatch> proxy;
    if (FAILED(CoGetInterfaceAndReleaseStream(stream.Detach(), IID_IDispatch, proxy.PutVoid()))) return;
    outcome.connected = true;
    auto remote = std::make_shared<ComObject>(std::move(proxy));
    std::vector<Variant> args = sent;
    outcome.echoed = remote->Call(Member::Named("Echo"), args);
    std::array<Variant, 2> cellArgs{Variant(automation::I2Ref{&outcome.row}), Variant(std::int16_t{3})};
    const auto cellObject = AsObject(remote->Get(Member::Named("Cells"), cellArgs));
    outcome.gotCell = cellObject != nullptr;
    if (cellObject) outcome.put = cellObject->Put(Member::Named("Value"), Variant(u"写"));
    outcome.failed = remote->Call(Member::Named("Fail"));
    for (auto& count : outcome.counts) count = remote->Get(Member::Bound(kSheetCells, "Count"));
  });
  ASSERT_TRUE(PumpUntilDone(client));
  PumpPending();

  ASSERT_TRUE(outcome.connected);
  ASSERT_TRUE(outcome.echoed.has_value());
  EXPECT_EQ(*outcome.echoed, Variant(automation::VariantArray{0, sent}));
  ASSERT_FALSE(sheet->calls.empty());
  EXPECT_EQ(sheet->calls[0].args, sent);
  EXPECT_EQ(outcome.row, 7);  // the server's write came back
  EXPECT_TRUE(outcome.gotCell);
  EXPECT_TRUE(outcome.put);
  ASSERT_EQ(cell->calls.size(), 1u);
  EXPECT_EQ(cell->calls[0].kind, CallKind::PropertyPut);
  EXPECT_EQ(cell->calls[0].args, std::vector<Variant>{Variant(u"写")});
  EXPECT_FALSE(outcome.failed.has_value());
  EXPECT_EQ(outcome.counts[0], Variant(std::int32_t{7}));
  EXPECT_EQ(outcome.counts[1], Variant(std::int32_t{7}));
  // Echo, Cells, Fail and the first Count looked up by name; the second Count reused its DISPID.
  EXPECT_EQ(context->Received().nameLookups, 5);  // ... and Value, on the cell
  EXPECT_EQ(context->Received().invokes, 6);
  EXPECT_EQ(context->LiveAdapters(), 0);  // the client's proxies are gone, and with them the adapters
}

// A collection's enumerator over a list, a Next at a time; the Next calls
// whose numbers (from 1) are in `busyAt` are rejected as busy, consuming
// nothing.
class ListEnumerator final : public automation::Enumerator {
 public:
  ListEnumerator(std::vector<Variant> items, std::vector<int> busyAt, std::shared_ptr<int> nexts)
      : items_(std::move(items)), busyAt_(std::move(busyAt)), nexts_(std::move(nexts)) {}

  automation::CallResult Next(std::uint32_t count) override {
    ++*nexts_;
    if (std::find(busyAt_.begin(), busyAt_.end(), *nexts_) != busyAt_.end()) return automation::Failure::Busy;
    automation::VariantArray batch{0, {}};
    for (; batch.elements.size() < count && position_ < items_.size(); ++position_)
      batch.elements.push_back(items_[position_]);
    return Variant(std::move(batch));
  }
  bool Reset() override {
    position_ = 0;
    return true;
  }
  automation::EnumeratorRef Clone() override { return std::make_shared<ListEnumerator>(*this); }

 private:
  std::vector<Variant> items_;
  std::vector<int> busyAt_;
  std::shared_ptr<int> nexts_;
  std::size_t position_ = 0;
};

TEST(StandardMarshaling, AServedEnumeratorGivesItsMembersInOrderToAnotherApartment) {
  const Apartment apartment;
  ASSERT_TRUE(apartment.Entered());

  // Ten members, each answering its name; the third Next is rejected as busy.
  std::vector<std::shared_ptr<ScriptedObject>> members;
  std::vector<Variant> items;
  for (int i = 0; i < 10; ++i) {
    const automation::Text name = automation::FromUtf8("m" + std::to_string(i));
    members.push_back(std::make_shared<ScriptedObject>(
        [name](std::string_view, CallKind, std::span<Variant>) -> std::optional<Variant> { return Variant(name); }));
    items.emplace_back(automation::ObjectRef(members.back()));
  }
  const auto nexts = std::make_shared<int>(0);
  auto set = std::make_shared<ScriptedObject>(
      [&](std::string_view member, CallKind, std::span<Variant> args) -> std::optional<Variant> {
        if (member != "_NewEnum" || !args.empty()) return std::nullopt;
        return Variant(automation::EnumeratorRef(std::make_shared<ListEnumerator>(items, std::vector<int>{3}, nexts)));
      });
  auto context = std::make_shared<AdapterContext>();
  ComPtr<IStream> stream;
  {
    ComPtr<IDispatch> adapter = MakeDispatchAdapter(set, context);
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, adapter.Get(), stream.Put()), S_OK);
  }

  struct Outcome {
    bool connected = false;
    bool enumerated = false;
    std::vector<std::string> batches;  // the size of each Next's batch, or why it failed
    std::vector<std::string> names;
    std::size_t afterReset = 0;
    std::size_t fromClone = 0;
  } outcome;
  Thread client([&] {
    const Apartment clientApartment;
    ComPtr<IDispatch> proxy;
    if (FAILED(CoGetInterfaceAndReleaseStream(stream.Detach(), IID_IDispatch, proxy.PutVoid()))) return;
    outcome.connected = true;
    auto remote = std::make_shared<ComObject>(std::move(proxy));
    const auto answer = remote->Get(Member::NewEnum());
    const auto* enumerator = answer ? answer->Get<automation::EnumeratorRef>() : nullptr;
    if (!enumerator || !*enumerator) return;
    outcome.enumerated = true;
    for (int guard = 0; guard < 10; ++guard) {
      const auto next = (*enumerator)->Next(4);
      const automation::VariantArray* batch = automation::BatchOf(next);
      if (!batch) {
        outcome.batches.push_back(next.failure() == automation::Failure::Busy ? "busy" : "failed");
        continue;
      }
      outcome.batches.push_back(std::to_string(batch->elements.size()));
      for (const Variant& element : batch->elements) {
        const auto* object = element.Get<automation::ObjectRef>();
        const auto name = object && *object ? (*object)->Get(Member::Named("Name")) : automation::CallResult(std::nullopt);
        const auto* text = name ? name->Get<automation::Text>() : nullptr;
        outcome.names.push_back(text ? automation::ToUtf8(*text) : "?");
      }
      if (batch->elements.size() < 4) break;
    }
    if ((*enumerator)->Reset()) {
      const auto again = (*enumerator)->Next(3);
      if (const auto* batch = automation::BatchOf(again)) outcome.afterReset = batch->elements.size();
      if (const automation::EnumeratorRef clone = (*enumerator)->Clone()) {
        const auto rest = clone->Next(100);
        if (const auto* batch = automation::BatchOf(rest)) outcome.fromClone = batch->elements.size();
      }
    }
  });
  ASSERT_TRUE(PumpUntilDone(client));
  PumpPending();

  ASSERT_TRUE(outcome.connected);
  ASSERT_TRUE(outcome.enumerated);
  // The busy Next consumed nothing: the next one gives the same members.
  EXPECT_EQ(outcome.batches, (std::vector<std::string>{"4", "4", "busy", "2"}));
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back("m" + std::to_string(i));
  EXPECT_EQ(outcome.names, expected);
  EXPECT_EQ(outcome.afterReset, 3u);
  EXPECT_EQ(outcome.fromClone, 7u);
  ASSERT_FALSE(set->calls.empty());
  EXPECT_EQ(set->calls[0].member, "_NewEnum");
  EXPECT_EQ(set->calls[0].kind, CallKind::PropertyGet);
  // _NewEnum by its DISPID; "Name" looked up once for all ten members, reached the same way.
  EXPECT_EQ(context->Received().nameLookups, 1);
  EXPECT_EQ(context->Received().invokes, 11);
  // Four Nexts before the reset, one after it (the clone's is the last).
  EXPECT_EQ(context->Received().nexts, 6);
  // Every proxy is gone, and with them the adapters and their references.
  EXPECT_EQ(context->LiveAdapters(), 0);
  for (const auto& member : members) EXPECT_EQ(member.use_count(), 2);  // ours, and `items`'
}

// Registers a ProgID (HKCR\<ProgID>\CLSID, all that CLSIDFromProgID reads) for
// the test's lifetime. Wine reads HKCR itself, not the per-user classes.
class TestProgId {
 public:
  TestProgId(const wchar_t* progId, const GUID& clsid) : progId_(progId) {
    wchar_t text[40];
    StringFromGUID2(clsid, text, 40);
    key_ = progId_;
    ok_ = RegSetKeyValueW(HKEY_CLASSES_ROOT, (key_ + L"\\CLSID").c_str(), nullptr, REG_SZ, text,
                          static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  TestProgId(const TestProgId&) = delete;
  TestProgId& operator=(const TestProgId&) = delete;
  ~TestProgId() { RegDeleteTreeW(HKEY_CLASSES_ROOT, key_.c_str()); }
  bool Ok() const { return ok_; }

 private:
  std::wstring progId_;
  std::wstring key_;
  bool ok_ = false;
};

TEST(ComRuntimeAttach, FindsOnlyWhatRunsAndNeverStartsAnything) {
  const Apartment apartment;
  ASSERT_TRUE(apartment.Entered());
  const GUID clsid = ToNativeGuid(automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000F101}"));
  const GUID idle = ToNativeGuid(automation::MakeGuid("{0B1E5A1C-0000-4000-8000-00000000F102}"));
  const TestProgId running(L"Zarnel.ComTests.Running", clsid);
  const TestProgId notRunning(L"Zarnel.ComTests.NotRunning", idle);
  ASSERT_TRUE(running.Ok());
  ASSERT_TRUE(notRunning.Ok());

  auto application = std::make_shared<ScriptedObject>(
      [](std::string_view, CallKind, std::span<Variant>) { return std::optional<Variant>(Variant(u"running")); });
  auto context = std::make_shared<AdapterContext>();
  DWORD cookie = 0;
  {
    ComPtr<IDispatch> adapter = MakeDispatchAdapter(application, context);
    ASSERT_EQ(RegisterActiveObject(adapter.Get(), clsid, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  }
  ComRuntime runtime;
  {
    const auto attached = runtime.GetActiveObject(u"Zarnel.ComTests.Running");
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->Get(Member::Named("Name")), Variant(u"running"));
    EXPECT_EQ(application->calls.size(), 1u);
    EXPECT_NE(runtime.GetActiveObject(u"zarnel.comtests.running"), nullptr);  // ProgIDs ignore case
  }
  EXPECT_EQ(runtime.GetActiveObject(u"Zarnel.ComTests.NotRunning"), nullptr);
  EXPECT_EQ(runtime.GetActiveObject(u"Zarnel.ComTests.NeverRegistered"), nullptr);
  EXPECT_EQ(runtime.GetActiveObject(automation::Text{u'Z', u'\0', u'x'}), nullptr);
  EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
  PumpPending();
  EXPECT_EQ(runtime.GetActiveObject(u"Zarnel.ComTests.Running"), nullptr);
  EXPECT_EQ(context->LiveAdapters(), 0);
}

TEST(ComRuntimeAttach, AnApartmentCanBeEnteredAgainOnTheSameThread) {
  const Apartment outer;
  ASSERT_TRUE(outer.Entered());
  const Apartment inner;
  EXPECT_TRUE(inner.Entered());
  EXPECT_EQ(inner.Result(), S_FALSE);  // already entered: counted, and left again by its own holder
}

}  // namespace
}  // namespace zarnel::com
