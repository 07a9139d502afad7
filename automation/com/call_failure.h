// Why a COM call failed, in the automation layer's terms, and the message
// filter that waits for a busy server on Windows.
#pragma once

#include <chrono>
#include <functional>

#include "automation/object.h"
#include "automation/com/com_types.h"

namespace zarnel::com {

// Excel's "the application is busy" answer (VBA_E_IGNORE).
inline constexpr HRESULT kExcelBusy = static_cast<HRESULT>(0x800AC472L);

// Busy: RPC_E_CALL_REJECTED, RPC_E_SERVERCALL_RETRYLATER, 0x800AC472 (also as
// the scode of a DISP_E_EXCEPTION). Gone: the codes of a server that has ended
// or cut its connection (RPC_E_DISCONNECTED, RPC_S_SERVER_UNAVAILABLE,
// RPC_S_CALL_FAILED and _DNE, RPC_E_SERVER_DIED and _DNE,
// CO_E_OBJNOTCONNECTED). Unanswered: RPC_E_CALL_CANCELED, a call whose wait
// the message filter ended. Anything else: Refused.
automation::Failure FailureOf(HRESULT hr, const EXCEPINFO* exception = nullptr);

// How long a rejected call is tried again quietly, and the pause between tries.
struct RetryTiming {
  std::chrono::milliseconds quietBound;
  std::chrono::milliseconds pause;
};

// The answer of IMessageFilter::RetryRejectedCall: a rejected call (either
// kind of rejection) is tried again after the pause while the call has
// waited less than the quiet bound; then -1, so that the call fails and the
// program's own policy asks the user.
DWORD RetryRejectedCallDecision(DWORD elapsedMilliseconds, DWORD rejectType, const RetryTiming& timing);

// Asked by the message filter each time a message arrives while an outgoing
// call waits for its answer: true ends the wait (PENDINGMSG_CANCELCALL, and
// the call fails with RPC_E_CALL_CANCELED). Empty: always wait.
using PendingCallCheck = std::function<bool()>;

// MessagePending's answer: cancel the call when the check says so, else wait
// and let COM process the message as it does by default.
DWORD MessagePendingDecision(const PendingCallCheck& check);

// The message filter of the window thread, with those decisions; every
// incoming call is handled.
ComPtr<IMessageFilter> MakeBusyMessageFilter(RetryTiming timing, PendingCallCheck pending = {});

// Registers a message filter on the calling thread for its lifetime and puts
// back the one before.
class MessageFilterRegistration {
 public:
  explicit MessageFilterRegistration(ComPtr<IMessageFilter> filter);
  MessageFilterRegistration(const MessageFilterRegistration&) = delete;
  MessageFilterRegistration& operator=(const MessageFilterRegistration&) = delete;
  ~MessageFilterRegistration();

  bool Registered() const { return registered_; }
  // What CoRegisterMessageFilter answered (E_POINTER for no filter).
  HRESULT Result() const { return result_; }

 private:
  ComPtr<IMessageFilter> filter_;
  ComPtr<IMessageFilter> previous_;
  HRESULT result_ = E_POINTER;
  bool registered_ = false;
};

}  // namespace zarnel::com
