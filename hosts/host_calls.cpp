#include "hosts/host_calls.h"

#include "hosts/call_watch.h"

#include <array>
#include <thread>

namespace zarnel::hosts {

using automation::CallResult;
using automation::Failure;

namespace {

class SystemClock final : public WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Pause(std::chrono::milliseconds length) override { std::this_thread::sleep_for(length); }
};

}  // namespace

WaitClock& SystemWaitClock() {
  static SystemClock clock;
  return clock;
}

std::string_view HostName(HostKind host) { return host == HostKind::Cad ? "AutoCAD" : "Excel"; }

HostCalls::HostCalls(HostKind host, BusyPolicy policy)
    : host_(host),
      name_(HostName(host)),
      clock_(policy.clock ? *policy.clock : SystemWaitClock()),
      askRetry_(std::move(policy.askRetry)),
      diagnostics_(policy.diagnostics),
      watch_(policy.watch),
      refusals_(policy.refusals) {}

namespace {

// A point prompt waits in the host for the user's pick, however long.
bool WaitsForTheUser(const automation::Member& member) { return member.name == "GetPoint"; }

// Tells the watch of one try of a call, begun and ended.
class WatchedTry {
 public:
  WatchedTry(CallWatch* watch, HostKind host, std::string_view name, const automation::Member& member)
      : watch_(watch) {
    if (watch_) watch_->CallBegins(host, name, WaitsForTheUser(member));
  }
  WatchedTry(const WatchedTry&) = delete;
  WatchedTry& operator=(const WatchedTry&) = delete;
  ~WatchedTry() {
    if (watch_) watch_->CallEnds();
  }

 private:
  CallWatch* watch_;
};

}  // namespace

CallResult HostCalls::Invoke(const automation::ObjectRef& object, const automation::Member& member,
                             automation::CallKind kind, std::span<automation::Variant> args) {
  if (gone_) return Failure::Gone;
  if (!object) return Failure::Refused;
  return Make(member, kind, [&] { return object->Invoke(member, kind, args); });
}

CallResult HostCalls::Next(const automation::EnumeratorRef& enumerator, std::uint32_t count) {
  static constexpr automation::Member kNext = automation::Member::Named("IEnumVARIANT.Next");
  if (gone_) return Failure::Gone;
  if (!enumerator) return Failure::Refused;
  return Make(kNext, automation::CallKind::Method, [&] { return enumerator->Next(count); });
}

CallResult HostCalls::Make(const automation::Member& member, automation::CallKind kind,
                           const std::function<CallResult()>& call) {
  CallResult result = Attempt(member, kind, call);
  if (!result && diagnostics_) Log(member, kind, "failed: " + FailureWords(result));
  if (!result && result.failure() == Failure::Refused && refusals_) refusals_->Refused(host_);
  return result;
}

CallResult HostCalls::Attempt(const automation::Member& member, automation::CallKind kind,
                              const std::function<CallResult()>& call) {
  // The round starts before the first try: where the platform has already
  // waited inside the call, the bound is already spent when it comes back.
  const auto firstTry = clock_.Now();
  auto roundStart = firstTry;
  bool waited = false;
  for (;;) {
    CallResult result = [&] {
      const WatchedTry watched(watch_, host_, name_, member);
      return call();
    }();
    if (result.failure() == Failure::Unanswered && !result) unanswered_ = true;
    if (result && waited && diagnostics_) {
      const auto waitedFor = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - firstTry);
      Log(member, kind, "answered after waiting " + std::to_string(waitedFor.count()) + " ms");
    }
    if (result || result.failure() == Failure::Refused) return result;
    if (result.failure() == Failure::Gone) {
      gone_ = true;
      return result;
    }
    if (result.failure() != Failure::Busy) return result;
    if (stopped_ || !waiting_) return Failure::Stopped;
    if (!waited && diagnostics_) Log(member, kind, "busy, waiting");
    waited = true;
    if (clock_.Now() - roundStart < kQuietRetryBound) {
      clock_.Pause(kBusyRetryPause);
      continue;
    }
    const bool retry = askRetry_ && askRetry_(host_);
    if (diagnostics_) Log(member, kind, retry ? "still busy: the user chose to wait" : "still busy: the user stopped");
    if (!retry) {
      stopped_ = true;
      return Failure::Stopped;
    }
    roundStart = clock_.Now();
  }
}

void HostCalls::Log(const automation::Member& member, automation::CallKind kind, std::string_view what) {
  std::string line(name_);
  line += ' ';
  line += CallWords(member, kind);
  line += ' ';
  line += what;
  diagnostics_->Write(line);
}

bool HostCalls::Put(const automation::ObjectRef& object, const automation::Member& member,
                    automation::Variant value) {
  std::array<automation::Variant, 1> args{std::move(value)};
  return Invoke(object, member, automation::CallKind::PropertyPut, args).has_value();
}

}  // namespace zarnel::hosts
