#include "automation/com/call_failure.h"

#include "automation/com/ref_counted.h"

namespace zarnel::com {

namespace {

bool IsBusy(HRESULT hr) { return hr == RPC_E_CALL_REJECTED || hr == RPC_E_SERVERCALL_RETRYLATER || hr == kExcelBusy; }

bool IsGone(HRESULT hr) {
  switch (hr) {
    case RPC_E_DISCONNECTED:
    case HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE):
    case RPC_E_SERVER_DIED:
    case RPC_E_SERVER_DIED_DNE:
    case CO_E_OBJNOTCONNECTED:
      return true;
    default:
      return false;
  }
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class BusyMessageFilter final : public RefCounted<BusyMessageFilter, IMessageFilter> {
 public:
  BusyMessageFilter(RetryTiming timing, PendingCallCheck pending)
      : RefCounted(IID_IMessageFilter), timing_(timing), pending_(std::move(pending)) {}

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) override {
    return RetryRejectedCallDecision(tickCount, rejectType, timing_);
  }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return MessagePendingDecision(pending_); }

 private:
  RetryTiming timing_;
  PendingCallCheck pending_;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace

automation::Failure FailureOf(HRESULT hr, const EXCEPINFO* exception) {
  if (hr == DISP_E_EXCEPTION && exception) {
    // The server may put its answer in the exception instead.
    const HRESULT inner = exception->scode != 0 ? exception->scode : static_cast<HRESULT>(exception->wCode);
    if (IsBusy(inner)) return automation::Failure::Busy;
    if (IsGone(inner)) return automation::Failure::Gone;
  }
  if (IsBusy(hr)) return automation::Failure::Busy;
  if (IsGone(hr)) return automation::Failure::Gone;
  // The message filter ended the wait for a call the host did not answer.
  if (hr == RPC_E_CALL_CANCELED) return automation::Failure::Unanswered;
  return automation::Failure::Refused;
}

DWORD RetryRejectedCallDecision(DWORD elapsedMilliseconds, DWORD rejectType, const RetryTiming& timing) {
  if (rejectType != SERVERCALL_REJECTED && rejectType != SERVERCALL_RETRYLATER) return static_cast<DWORD>(-1);
  if (elapsedMilliseconds >= static_cast<DWORD>(timing.quietBound.count())) return static_cast<DWORD>(-1);
  return static_cast<DWORD>(timing.pause.count());
}

DWORD MessagePendingDecision(const PendingCallCheck& check) {
  return check && check() ? PENDINGMSG_CANCELCALL : PENDINGMSG_WAITDEFPROCESS;
}

ComPtr<IMessageFilter> MakeBusyMessageFilter(RetryTiming timing, PendingCallCheck pending) {
  return ComPtr<IMessageFilter>::Adopt(new BusyMessageFilter(timing, std::move(pending)));
}

MessageFilterRegistration::MessageFilterRegistration(ComPtr<IMessageFilter> filter) : filter_(std::move(filter)) {
  if (filter_) result_ = CoRegisterMessageFilter(filter_.Get(), previous_.Put());
  registered_ = SUCCEEDED(result_);
}

MessageFilterRegistration::~MessageFilterRegistration() {
  if (!registered_) return;
  ComPtr<IMessageFilter> ours;
  CoRegisterMessageFilter(previous_.Get(), ours.Put());
}

}  // namespace zarnel::com
