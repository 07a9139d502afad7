// The calls of one transfer to one host application, with the policy for a
// busy host and for a host that has gone.
//
// A call that the host rejects as busy never ran there, so it is made again
// after a short pause, quietly, until the host has been busy for
// kQuietRetryBound; then the user is asked whether to wait another round. A
// user who stops, stops the transfer: from then on each call to the host is
// made once and a busy answer is not waited for. A host found gone gets no
// further call at all.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "automation/object.h"
#include "hosts/diagnostics.h"

namespace zarnel::hosts {

enum class HostKind { Cad, Sheet };

class CallWatch;

// The calls that the hosts refused (each answered with an error; a call on
// nothing, which never reaches a host, is not one), so that a transfer can
// tell which of its cells a host refused.
class RefusalTally {
 public:
  void Refused(HostKind host) {
    if (!firstSinceMark_) firstSinceMark_ = host;
  }
  // From now on: FirstSinceMark names the host of the first refusal after this.
  void Mark() { firstSinceMark_.reset(); }
  std::optional<HostKind> FirstSinceMark() const { return firstSinceMark_; }

 private:
  std::optional<HostKind> firstSinceMark_;
};

inline constexpr std::chrono::milliseconds kQuietRetryBound{5000};
inline constexpr std::chrono::milliseconds kBusyRetryPause{100};

// The clock that the busy policy waits by; the tests give one that only
// pretends to wait.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual void Pause(std::chrono::milliseconds length) = 0;
};

// The steady clock and a real sleep.
WaitClock& SystemWaitClock();

struct BusyPolicy {
  WaitClock* clock = nullptr;  // null: SystemWaitClock()
  // Asked once the host has been busy past the bound: true to wait another
  // round, false to stop. Empty: stop.
  std::function<bool(HostKind)> askRetry;
  // Where failed and waited-for calls are written; null: nowhere.
  Diagnostics* diagnostics = nullptr;
  // Told when each call begins and ends, so that a call the host does not
  // answer can be reported and stopped (call_watch.h); null: none.
  CallWatch* watch = nullptr;
  // Told of every call the host refused; null: none.
  RefusalTally* refusals = nullptr;
};

// "AutoCAD" or "Excel", as the messages and the diagnostic log name them.
std::string_view HostName(HostKind host);

class HostCalls {
 public:
  HostCalls(HostKind host, BusyPolicy policy);

  HostKind Host() const { return host_; }
  // The host's process has ended or cut the connection.
  bool Gone() const { return gone_; }
  // The host stayed busy and the user chose to stop.
  bool Stopped() const { return stopped_; }
  // The host did not answer a call and the user stopped waiting for it.
  bool Unanswered() const { return unanswered_; }
  // The transfer is ending after a stop: each later call is made once, and a
  // busy answer is not waited for (nor asked about).
  void StopWaiting() { waiting_ = false; }

  // One call on one of the host's objects. An empty reference fails without a
  // call (Refused); so does every call once the host has gone (Gone).
  automation::CallResult Invoke(const automation::ObjectRef& object, const automation::Member& member,
                                automation::CallKind kind, std::span<automation::Variant> args);

  automation::CallResult Get(const automation::ObjectRef& object, const automation::Member& member,
                             std::span<automation::Variant> args = {}) {
    return Invoke(object, member, automation::CallKind::PropertyGet, args);
  }
  automation::CallResult Call(const automation::ObjectRef& object, const automation::Member& member,
                              std::span<automation::Variant> args = {}) {
    return Invoke(object, member, automation::CallKind::Method, args);
  }
  bool Put(const automation::ObjectRef& object, const automation::Member& member, automation::Variant value);

  // One Next call on an enumerator the host gave (automation::Enumerator):
  // waited for while the host is busy and counted like any call, as
  // "IEnumVARIANT.Next". An empty reference fails without a call (Refused).
  automation::CallResult Next(const automation::EnumeratorRef& enumerator, std::uint32_t count);

 private:
  // The call, made and tried again while the host is busy, as the policy
  // says; then logged and counted.
  automation::CallResult Make(const automation::Member& member, automation::CallKind kind,
                              const std::function<automation::CallResult()>& call);
  automation::CallResult Attempt(const automation::Member& member, automation::CallKind kind,
                                 const std::function<automation::CallResult()>& call);
  void Log(const automation::Member& member, automation::CallKind kind, std::string_view what);

  HostKind host_;
  WaitClock& clock_;
  std::function<bool(HostKind)> askRetry_;
  Diagnostics* diagnostics_;
  CallWatch* watch_;
  RefusalTally* refusals_;
  bool gone_ = false;
  bool unanswered_ = false;
  bool stopped_ = false;
  bool waiting_ = true;
};

}  // namespace zarnel::hosts
