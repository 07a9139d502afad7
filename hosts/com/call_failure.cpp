/*
 * Sorts COM error codes into the failure kinds that HostCalls acts on, and supplies the message
 * filter that COM consults while a call is rejected or waiting. The filter has rejected calls
 * retried within a time bound; after that the rejection comes back as an error code, which
 * FailureOf can map to Busy. MessageFilterRegistration keeps a filter in place for its own
 * lifetime and then restores the previous one.
 */
#include "hosts/com/call_failure.h"

#include <atomic>

#include "hosts/host_calls.h"

namespace zarnel::com {

namespace {

bool IsBusy(HRESULT hr) { return hr == RPC_E_CALL_REJECTED || hr == RPC_E_SERVERCALL_RETRYLATER || hr == kExcelBusy; }

bool IsGone(HRESULT hr) {
  switch (static_cast<unsigned long>(hr)) {
    case 0x80010108UL:  // RPC_E_DISCONNECTED
    case 0x800706BAUL:  // RPC_S_SERVER_UNAVAILABLE
    case 0x800706BEUL:  // RPC_S_CALL_FAILED
    case 0x800706BFUL:  // RPC_S_CALL_FAILED_DNE
    case 0x80010007UL:  // RPC_E_SERVER_DIED
    case 0x80010012UL:  // RPC_E_SERVER_DIED_DNE
    case 0x800401FDUL:  // CO_E_OBJNOTCONNECTED
      return true;
    default:
      return false;
  }
}

// COM interfaces have no virtual destructor; Release deletes the object
// through its own type.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class BusyMessageFilter final : public IMessageFilter {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
      *out = static_cast<IMessageFilter*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) override {
    return RetryRejectedCallDecision(tickCount, rejectType);
  }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

 private:
  // Starts at 1 for the creator's reference, which MakeBusyMessageFilter hands to a ComPtr through
  // Adopt.
  std::atomic<ULONG> references_{1};
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace

automation::Failure FailureOf(HRESULT hr, const EXCEPINFO* exception) {
  // The exception's scode counts when it is not 0, otherwise its wCode. An inner code that is
  // neither busy nor gone falls through to the tests on hr itself, and the call ends as Refused.
  if (hr == DISP_E_EXCEPTION && exception) {
    // The server may put its answer in the exception instead.
    const HRESULT inner = exception->scode != 0 ? exception->scode : static_cast<HRESULT>(exception->wCode);
    if (IsBusy(inner)) return automation::Failure::Busy;
    if (IsGone(inner)) return automation::Failure::Gone;
  }
  if (IsBusy(hr)) return automation::Failure::Busy;
  if (IsGone(hr)) return automation::Failure::Gone;
  return automation::Failure::Refused;
}

DWORD RetryRejectedCallDecision(DWORD elapsedMilliseconds, DWORD rejectType) {
  // COM takes -1 as giving the call up, and a value of 100 or more as the milliseconds to wait
  // before the next try.
  if (rejectType != SERVERCALL_REJECTED && rejectType != SERVERCALL_RETRYLATER) return static_cast<DWORD>(-1);
  if (elapsedMilliseconds >= static_cast<DWORD>(hosts::kQuietRetryBound.count())) return static_cast<DWORD>(-1);
  return static_cast<DWORD>(hosts::kBusyRetryPause.count());
}

ComPtr<IMessageFilter> MakeBusyMessageFilter() { return ComPtr<IMessageFilter>::Adopt(new BusyMessageFilter()); }

MessageFilterRegistration::MessageFilterRegistration(ComPtr<IMessageFilter> filter) : filter_(std::move(filter)) {
  registered_ = filter_ && SUCCEEDED(CoRegisterMessageFilter(filter_.Get(), previous_.Put()));
}

MessageFilterRegistration::~MessageFilterRegistration() {
  // If registration failed, nothing was replaced, and registering previous_ would displace
  // whichever filter is current. COM keeps the filter per thread, so construction and destruction
  // belong on the same thread.
  if (!registered_) return;
  ComPtr<IMessageFilter> ours;
  CoRegisterMessageFilter(previous_.Get(), ours.Put());
}

}  // namespace zarnel::com
