// Why a COM call failed: the codes of busy and vanished servers, the message
// filter's decisions, and what a call to a server process that was killed
// answers through COM's real machinery.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "automation/com/call_failure.h"
#include "automation/com/com_object.h"
#include "automation/com/com_runtime.h"
#include "testing/com_server/dispatch_adapter.h"
#include "automation/com/tests/test_support.h"
#include "testing/standin/cad_model.h"
#include "hosts/host_calls.h"

namespace zarnel::com {
namespace {

using e2e::AdapterContext;
using e2e::MakeDispatchAdapter;
using automation::Failure;
using automation::Member;
using automation::Variant;

constexpr wchar_t kServeVariable[] = L"ZARNEL_COM_TEST_SERVE";

// The server side of the killed-server test: this same program, started with
// kServeVariable set to "<ready event name>|<class id>", registers an object
// in the running-object table, says it is ready and serves until killed.
[[noreturn]] void ServeUntilKilled(const std::wstring& setting) {
  const auto bar = setting.find(L'|');
  const std::wstring eventName = setting.substr(0, bar);
  std::wstring clsidText = setting.substr(bar + 1);
  CLSID clsid{};
  if (FAILED(CLSIDFromString(clsidText.data(), &clsid))) ExitProcess(2);
  if (FAILED(CoInitialize(nullptr))) ExitProcess(3);
  {
    auto object = std::make_shared<testing::ScriptedObject>(
        [](std::string_view, automation::CallKind, std::span<Variant>) -> std::optional<Variant> {
          return Variant(std::int32_t{7});
        });
    ComPtr<IDispatch> adapter = MakeDispatchAdapter(object, std::make_shared<AdapterContext>());
    DWORD cookie = 0;
    if (FAILED(RegisterActiveObject(adapter.Get(), clsid, ACTIVEOBJECT_STRONG, &cookie))) ExitProcess(4);
    const win::UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str()));
    if (!ready) ExitProcess(5);
    SetEvent(ready.get());
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  }
  ExitProcess(0);
}

// Runs before the tests: in the server role the program never reaches them.
const bool kServerRole = [] {
  wchar_t setting[512];
  const DWORD length = GetEnvironmentVariableW(kServeVariable, setting, 512);
  if (length > 0 && length < 512) ServeUntilKilled(std::wstring(setting, length));
  return false;
}();

TEST(CallFailure, CodesOfBusyAndGoneServers) {
  struct Case {
    HRESULT hr;
    Failure expected;
  };
  for (const Case c : {Case{RPC_E_CALL_REJECTED, Failure::Busy}, Case{RPC_E_SERVERCALL_RETRYLATER, Failure::Busy},
                       Case{kExcelBusy, Failure::Busy}, Case{RPC_E_DISCONNECTED, Failure::Gone},
                       Case{HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), Failure::Gone},
                       Case{HRESULT_FROM_WIN32(RPC_S_CALL_FAILED), Failure::Gone},
                       Case{HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE), Failure::Gone},
                       Case{RPC_E_SERVER_DIED, Failure::Gone}, Case{RPC_E_SERVER_DIED_DNE, Failure::Gone},
                       Case{CO_E_OBJNOTCONNECTED, Failure::Gone}, Case{DISP_E_EXCEPTION, Failure::Refused},
                       Case{DISP_E_UNKNOWNNAME, Failure::Refused}, Case{E_FAIL, Failure::Refused},
                       Case{RPC_E_CALL_CANCELED, Failure::Unanswered}}) {
    EXPECT_EQ(FailureOf(c.hr), c.expected) << std::hex << static_cast<unsigned long>(c.hr);
  }
  // The codes as the servers send them, for the record of what the names stand for.
  static_assert(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) == static_cast<HRESULT>(0x800706BAUL));
  static_assert(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE) == static_cast<HRESULT>(0x800706BFUL));
  // Excel's busy answer can also come as the scode of an exception.
  EXCEPINFO info{};
  info.scode = kExcelBusy;
  EXPECT_EQ(FailureOf(DISP_E_EXCEPTION, &info), Failure::Busy);
  info.scode = standin::kCadSelectionSetExists;
  EXPECT_EQ(FailureOf(DISP_E_EXCEPTION, &info), Failure::Refused);
}

// Windows asks the filter before the caller sees a rejection: it waits
// quietly up to the bound, then gives up so that the program asks the user.
TEST(BusyMessageFilter, RetriesQuietlyUpToTheBoundThenGivesUp) {
  const RetryTiming timing{hosts::kQuietRetryBound, hosts::kBusyRetryPause};
  const auto bound = static_cast<DWORD>(hosts::kQuietRetryBound.count());
  const auto pause = static_cast<DWORD>(hosts::kBusyRetryPause.count());
  const DWORD giveUp = static_cast<DWORD>(-1);
  struct Case {
    DWORD elapsed;
    DWORD rejectType;
    DWORD expected;
  };
  for (const Case c : {Case{0, SERVERCALL_REJECTED, pause}, Case{0, SERVERCALL_RETRYLATER, pause},
                       Case{bound - 1, SERVERCALL_REJECTED, pause}, Case{bound, SERVERCALL_REJECTED, giveUp},
                       Case{bound + 60000, SERVERCALL_RETRYLATER, giveUp}, Case{0, SERVERCALL_ISHANDLED, giveUp}}) {
    EXPECT_EQ(RetryRejectedCallDecision(c.elapsed, c.rejectType, timing), c.expected) << c.elapsed << " " << c.rejectType;
  }
  // A pause of 100 ms or more is a wait, not an immediate retry.
  EXPECT_GE(pause, 100u);

  const Apartment apartment;
  ASSERT_TRUE(apartment.Entered());
  ComPtr<IMessageFilter> filter = MakeBusyMessageFilter(timing);
  EXPECT_EQ(filter->RetryRejectedCall(nullptr, 10, SERVERCALL_RETRYLATER), pause);
  EXPECT_EQ(filter->RetryRejectedCall(nullptr, bound, SERVERCALL_REJECTED), giveUp);
  EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr),
            static_cast<DWORD>(SERVERCALL_ISHANDLED));
  EXPECT_EQ(filter->MessagePending(nullptr, 0, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  {
    const MessageFilterRegistration registration(filter);
    EXPECT_TRUE(registration.Registered());
  }
}

// While a call waits, each message that arrives asks the filter: it waits,
// processing as COM does by default, until the program's check says to end
// the wait; the call then fails with RPC_E_CALL_CANCELED.
TEST(BusyMessageFilter, MessagePendingEndsTheWaitWhenTheCheckSaysSo) {
  EXPECT_EQ(MessagePendingDecision({}), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  EXPECT_EQ(MessagePendingDecision([] { return false; }), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  EXPECT_EQ(MessagePendingDecision([] { return true; }), static_cast<DWORD>(PENDINGMSG_CANCELCALL));
  const Apartment apartment;
  ASSERT_TRUE(apartment.Entered());
  int asked = 0;
  bool cancel = false;
  ComPtr<IMessageFilter> filter = MakeBusyMessageFilter({hosts::kQuietRetryBound, hosts::kBusyRetryPause}, [&] {
    ++asked;
    return cancel;
  });
  EXPECT_EQ(filter->MessagePending(nullptr, 0, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  cancel = true;
  EXPECT_EQ(filter->MessagePending(nullptr, 0, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_CANCELCALL));
  EXPECT_EQ(asked, 2);
}

TEST(KilledServer, CallsFindTheServerGone) {
  const Apartment apartment;
  ASSERT_TRUE(apartment.Entered());
  GUID clsid{};
  ASSERT_EQ(CoCreateGuid(&clsid), S_OK);
  wchar_t clsidText[64];
  ASSERT_GT(StringFromGUID2(clsid, clsidText, 64), 0);
  const std::wstring eventName = L"zarnel-com-test-ready-" + std::to_wstring(GetCurrentProcessId());
  const win::UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  ASSERT_TRUE(ready);

  wchar_t exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  const std::wstring setting = eventName + L"|" + clsidText;
  SetEnvironmentVariableW(kServeVariable, setting.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = std::wstring(L"\"") + exe + L"\"";
  const BOOL started =
      CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(kServeVariable, nullptr);
  ASSERT_TRUE(started);
  const win::UniqueHandle server(process.hProcess);
  const win::UniqueHandle serverThread(process.hThread);
  const DWORD waited = WaitForSingleObject(ready.get(), 30000);
  ASSERT_EQ(waited, WAIT_OBJECT_0);

  ComPtr<IUnknown> running;
  ASSERT_EQ(GetActiveObject(clsid, nullptr, running.Put()), S_OK);
  ComPtr<IDispatch> dispatch = running.As<IDispatch>(IID_IDispatch);
  ASSERT_TRUE(dispatch);
  ComObject object(dispatch);
  const auto alive = object.Get(Member::Named("Count"));
  ASSERT_TRUE(alive.has_value());
  EXPECT_EQ(*alive, Variant(std::int32_t{7}));

  TerminateProcess(server.get(), 1);
  WaitForSingleObject(server.get(), 30000);

  // What Wine answers, raw, for the record.
  const auto start = std::chrono::steady_clock::now();
  wchar_t name[] = L"Count";
  LPOLESTR names[1] = {name};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT lookup = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT invoke = dispatch->Invoke(0, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                                          nullptr, nullptr);
  VariantClear(&result);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("killed server: GetIDsOfNames 0x%08lX, Invoke 0x%08lX, both in %lld ms\n",
              static_cast<unsigned long>(lookup), static_cast<unsigned long>(invoke),
              static_cast<long long>(took.count()));
  EXPECT_TRUE(FAILED(lookup));
  EXPECT_TRUE(FAILED(invoke));

  const auto afterDeath = object.Get(Member::Named("Count"));
  ASSERT_FALSE(afterDeath.has_value());
  EXPECT_EQ(afterDeath.failure(), Failure::Gone);
}

}  // namespace
}  // namespace zarnel::com
