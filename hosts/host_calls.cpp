#include "hosts/host_calls.h"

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

HostCalls::HostCalls(HostKind host, BusyPolicy policy)
    : host_(host), clock_(policy.clock ? *policy.clock : SystemWaitClock()), askRetry_(std::move(policy.askRetry)) {}

CallResult HostCalls::Invoke(const automation::ObjectRef& object, const automation::Member& member,
                             automation::CallKind kind, std::span<automation::Variant> args) {
  if (gone_) return Failure::Gone;
  if (!object) return Failure::Refused;
  // The round starts before the first try: where the platform has already
  // waited inside the call, the bound is already spent when it comes back.
  auto roundStart = clock_.Now();
  for (;;) {
    CallResult result = object->Invoke(member, kind, args);
    if (result || result.failure() == Failure::Refused) return result;
    if (result.failure() == Failure::Gone) {
      gone_ = true;
      return result;
    }
    if (result.failure() != Failure::Busy) return result;
    if (stopped_ || !waiting_) return Failure::Stopped;
    if (clock_.Now() - roundStart < kQuietRetryBound) {
      clock_.Pause(kBusyRetryPause);
      continue;
    }
    if (!askRetry_ || !askRetry_(host_)) {
      stopped_ = true;
      return Failure::Stopped;
    }
    roundStart = clock_.Now();
  }
}

bool HostCalls::Put(const automation::ObjectRef& object, const automation::Member& member,
                    automation::Variant value) {
  std::array<automation::Variant, 1> args{std::move(value)};
  return Invoke(object, member, automation::CallKind::PropertyPut, args).has_value();
}

}  // namespace zarnel::hosts
