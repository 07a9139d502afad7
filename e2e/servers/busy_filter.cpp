#include "e2e/servers/busy_filter.h"

#include <cstdio>

#include "testing/com_server/dispatch_adapter.h"
#include "e2e/servers/model_setup.h"
#include "automation/com/ref_counted.h"

namespace zarnel::e2e {

namespace {

constexpr DWORD kInvokeMethod = 6;  // IDispatch::Invoke in the vtable
constexpr DWORD kFirstEnumMethod = 3;  // IEnumVARIANT::Next, then Skip, Reset, Clone

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class Filter final : public com::RefCounted<Filter, IMessageFilter> {
 public:
  Filter() : RefCounted(IID_IMessageFilter) {}

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO info) override {
    if (endAtNextCall) {
      std::fflush(nullptr);
      TerminateProcess(GetCurrentProcess(), 0);
    }
    // Invoke on IDispatch or on a dispinterface of ours; never COM's own
    // interfaces (IRemUnknown2 also has a method 6).
    // And any call of a collection's enumerator, as the host's own filter
    // rejects every incoming call while busy.
    const bool automation = info && ((info->wMethod == kInvokeMethod && (IsEqualIID(info->iid, IID_IDispatch) ||
                                                                         !IsInfrastructureInterface(info->iid))) ||
                                     (IsEqualIID(info->iid, IID_IEnumVARIANT) && info->wMethod >= kFirstEnumMethod));
    if (!automation) return SERVERCALL_ISHANDLED;
    if (rejectCalls > 0) {
      --rejectCalls;
      ++rejected;
      return SERVERCALL_REJECTED;
    }
    if (rejectUntil != 0 && GetTickCount64() < rejectUntil) {
      ++rejected;
      return SERVERCALL_REJECTED;
    }
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

  bool endAtNextCall = false;
  std::uint32_t rejectCalls = 0;
  ULONGLONG rejectUntil = 0;
  std::uint32_t rejected = 0;
  std::int64_t firstBusyTicks = 0;  // when the first busy period began
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

Filter& Of(const com::ComPtr<IMessageFilter>& p) { return *static_cast<Filter*>(p.Get()); }

}  // namespace

BusyFilter::BusyFilter() : filter_(com::ComPtr<IMessageFilter>::Adopt(new Filter())) {}

bool BusyFilter::Register() {
  com::ComPtr<IMessageFilter> previous;
  return SUCCEEDED(CoRegisterMessageFilter(filter_.Get(), previous.Put()));
}

namespace {

void NoteBusyStart(Filter& f) {
  if (f.firstBusyTicks != 0) return;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  f.firstBusyTicks = now.QuadPart;
}

}  // namespace

void BusyFilter::RejectCalls(std::uint32_t calls) {
  NoteBusyStart(Of(filter_));
  Of(filter_).rejectCalls = calls;
}

void BusyFilter::RejectFor(std::uint32_t milliseconds) {
  NoteBusyStart(Of(filter_));
  Of(filter_).rejectUntil = GetTickCount64() + milliseconds;
}

std::int64_t BusyFilter::FirstBusyTicks() const { return Of(filter_).firstBusyTicks; }

std::uint32_t BusyFilter::Rejected() const { return Of(filter_).rejected; }

void BusyFilter::EndAtNextCall() { Of(filter_).endAtNextCall = true; }

void AppendHostFaultState(std::vector<Record>& state, const std::string& host, const char* ending,
                          const BusyFilter& filter) {
  if (filter.Rejected() > 0)
    state.push_back({"rejected", {{host, false}, {std::to_string(filter.Rejected()), false}}, 0});
  if (filter.FirstBusyTicks() != 0)
    state.push_back({"busy", {{host, false}, {std::to_string(filter.FirstBusyTicks()), false}}, 0});
  if (!ending) return;
  const std::string how = ending;
  if (how == "died") {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    state.push_back({"died", {{host, false}, {std::to_string(now.QuadPart), false}}, 0});
  } else {
    state.push_back({how, {{host, false}}, 0});
  }
}

void InstallHostFaults(const std::vector<HostFaultRule>& faults, standin::Session& session, BusyFilter& filter,
                       std::function<void()> die) {
  for (const HostFaultRule& f : faults) {
    std::function<void()> action;
    switch (f.kind) {
      case HostFaultRule::Kind::BusyCalls: action = [&filter, n = f.amount] { filter.RejectCalls(n); }; break;
      case HostFaultRule::Kind::BusyTime: action = [&filter, ms = f.amount] { filter.RejectFor(ms); }; break;
      // The call has run; its answer waits, as a host busy regenerating keeps it.
      case HostFaultRule::Kind::Hold: action = [ms = f.amount] { Sleep(ms); }; break;
      case HostFaultRule::Kind::Die: action = die; break;
    }
    // A hold comes before the scenario's other events of that call, so that
    // the driver can look at the program while the call is still unanswered.
    session.AfterNth(MatchOf(f.call), f.call.nth, std::move(action),
                     f.kind == HostFaultRule::Kind::Hold ? standin::Session::EventOrder::BeforeTheOthers
                                                         : standin::Session::EventOrder::Added);
  }
}

}  // namespace zarnel::e2e
