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

// Why a host call gave the transfer nothing: the host answered with an
// error, or with an answer no host of its kind gives there (a text's string
// that is no string, a cell's value that no cell holds).
enum class RefusalReason { Refused, Unrecognised };

struct Refusal {
  HostKind host;
  RefusalReason reason = RefusalReason::Refused;
};

// The calls that the hosts refused (each answered with an error; a call on
// nothing, which never reaches a host, is not one) or answered beyond
// recognition, so that a transfer can tell which of its cells a host refused.
class RefusalTally {
 public:
  void Refused(HostKind host, RefusalReason reason = RefusalReason::Refused) {
    if (!firstSinceMark_) firstSinceMark_ = Refusal{host, reason};
  }
  // From now on: FirstSinceMark names the first refusal after this.
  void Mark() { firstSinceMark_.reset(); }
  std::optional<Refusal> FirstSinceMark() const { return firstSinceMark_; }

 private:
  std::optional<Refusal> firstSinceMark_;
};

// The longest string a host's answer may be: the most a worksheet cell
// holds. A text's string or a cell's value beyond it is not recognised.
inline constexpr std::size_t kLongestAnswerText = 32767;
// The largest count a host's Count may give: more entities, documents or
// workbooks than any drawing or session holds. Beyond it, or below 0, the
// answer is no count.
inline constexpr std::int32_t kLargestCount = 0x00FFFFFF;

// Whether a string is one a host can hold as a text or a cell's value: not
// longer than kLongestAnswerText, no NUL, every surrogate paired.
bool RecognisedText(automation::TextView text);
// The type and shape of an answer for the diagnostic log, never its
// content: "VT_BSTR of 12 code units, with a NUL", "VT_ARRAY|VT_R8 of 1",
// "VT_ARRAY|VT_VARIANT of 2 x 3", "VT_R8, not finite", "VT_DISPATCH".
std::string AnswerShape(const automation::Variant& answer);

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

// "AutoCAD" or "Excel", as the messages and the diagnostic log name them
// (UTF-8), unless another application of the kind is attached (Named).
std::string_view HostName(HostKind host);

class HostCalls {
 public:
  HostCalls(HostKind host, BusyPolicy policy);

  HostKind Host() const { return host_; }
  // The application called, as the messages and the log name it: its kind's
  // own name unless Named gave another. The text must outlive the calls.
  std::string_view Name() const { return name_; }
  void Named(std::string_view name) { name_ = name; }
  // The host's process has ended or cut the connection.
  bool Gone() const { return gone_; }
  // The host stayed busy and the user chose to stop.
  bool Stopped() const { return stopped_; }
  // The host gave an answer that nothing sensible can follow (a count that
  // is no count, a pick that is no point): the transfer stops. Until the
  // teardown (StopWaiting), each later call fails without reaching it.
  bool Unrecognisable() const { return unrecognisable_; }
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

  // The answer of a call that succeeded, where it is no answer a host of
  // this kind gives there: the diagnostic log says what came back (its type
  // and shape) and the call is counted as refused (RefusalReason::Unrecognised).
  void Unrecognised(const automation::Member& member, automation::CallKind kind, const automation::Variant& answer);
  // The same, and the transfer cannot go on from it (Unrecognisable).
  void Unusable(const automation::Member& member, automation::CallKind kind, const automation::Variant& answer);
  // Counts an earlier unrecognised answer again, for the cell it is used in.
  void CountUnrecognised() {
    if (refusals_) refusals_->Refused(host_, RefusalReason::Unrecognised);
  }
  // How many answers were not recognised so far.
  std::size_t UnrecognisedAnswers() const { return unrecognisedAnswers_; }

  // The object a call answered with; null when it failed or answered with
  // Nothing, and null (counted as Unrecognised) when it answered with
  // anything but an object.
  automation::ObjectRef ObjectOf(const automation::CallResult& result, const automation::Member& member,
                                 automation::CallKind kind);
  // The count a call answered with: nullopt when it failed; nullopt and
  // Unusable when the answer is no integer from 0 to kLargestCount.
  std::optional<std::int32_t> CountOf(const automation::CallResult& result, const automation::Member& member,
                                      automation::CallKind kind);
  // A property get or a method whose answer must be an object, and a get
  // whose answer must be a count, as the two above tell them.
  automation::ObjectRef GetObject(const automation::ObjectRef& object, const automation::Member& member,
                                  std::span<automation::Variant> args = {}) {
    return ObjectOf(Get(object, member, args), member, automation::CallKind::PropertyGet);
  }
  automation::ObjectRef CallObject(const automation::ObjectRef& object, const automation::Member& member,
                                   std::span<automation::Variant> args = {}) {
    return ObjectOf(Call(object, member, args), member, automation::CallKind::Method);
  }
  std::optional<std::int32_t> CountGet(const automation::ObjectRef& object, const automation::Member& member) {
    return CountOf(Get(object, member), member, automation::CallKind::PropertyGet);
  }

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
  std::string_view name_;
  WaitClock& clock_;
  std::function<bool(HostKind)> askRetry_;
  Diagnostics* diagnostics_;
  CallWatch* watch_;
  RefusalTally* refusals_;
  bool gone_ = false;
  bool unanswered_ = false;
  bool stopped_ = false;
  bool unrecognisable_ = false;
  std::size_t unrecognisedAnswers_ = 0;
  bool waiting_ = true;
};

}  // namespace zarnel::hosts
