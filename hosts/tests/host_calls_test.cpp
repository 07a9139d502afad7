// The calls of one transfer to one host: the busy bound and a host that has
// gone, on a clock that only pretends to wait.
#include <gtest/gtest.h>

#include <chrono>

#include "hosts/host_calls.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::testing {
namespace {

using std::chrono::milliseconds;

// A host object that is busy for its first `busy` calls, each of which takes
// `callTime` on the clock (as a call does on Windows, where the message
// filter waits inside it), and answers 1 after that.
class SlowBusyObject final : public automation::Object {
 public:
  SlowBusyObject(PretendClock& clock, int busy, milliseconds callTime)
      : clock_(clock), busy_(busy), callTime_(callTime) {}
  automation::CallResult Invoke(const automation::Member&, automation::CallKind, std::span<Variant>) override {
    ++calls;
    clock_.Pause(callTime_);
    if (busy_-- > 0) return automation::Failure::Busy;
    return Variant(std::int32_t{1});
  }
  automation::ObjectRef QueryInterface(const automation::Guid&) override { return nullptr; }
  int calls = 0;

 private:
  PretendClock& clock_;
  int busy_;
  milliseconds callTime_;
};

// Where the platform already waited the bound inside the call (Windows: the
// message filter), the user is asked at once, without a quiet round of ours.
TEST(HostCalls, AWaitInsideTheCallCountsTowardsTheBound) {
  PretendClock clock;
  int asked = 0;
  hosts::HostCalls calls(hosts::HostKind::Sheet, {&clock, [&](hosts::HostKind) {
                                                    ++asked;
                                                    return true;
                                                  }});
  auto object = std::make_shared<SlowBusyObject>(clock, 2, hosts::kQuietRetryBound);
  const auto answer = calls.Get(object, automation::Member::Named("Value"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(object->calls, 3);
  EXPECT_EQ(asked, 2);
  // Only the three calls' own time: no pause of ours in between.
  EXPECT_EQ(clock.waited, 3 * hosts::kQuietRetryBound);
  EXPECT_FALSE(calls.Stopped());
}

// A host object that answers Gone, counting the calls that reach it.
class GoneObject final : public automation::Object {
 public:
  automation::CallResult Invoke(const automation::Member&, automation::CallKind, std::span<Variant>) override {
    ++calls;
    return automation::Failure::Gone;
  }
  automation::ObjectRef QueryInterface(const automation::Guid&) override { return nullptr; }
  int calls = 0;
};

// Gone is final: after the first call that finds the host gone nothing more
// goes out, to any of its objects; an empty reference is a plain refusal.
TEST(HostCalls, GoneIsFinal) {
  PretendClock clock;
  hosts::HostCalls calls(hosts::HostKind::Cad, {&clock, {}});
  EXPECT_EQ(calls.Get(nullptr, automation::Member::Named("x")).failure(), automation::Failure::Refused);
  EXPECT_FALSE(calls.Gone());
  auto gone = std::make_shared<GoneObject>();
  auto other = std::make_shared<GoneObject>();
  EXPECT_EQ(calls.Get(gone, automation::Member::Named("x")).failure(), automation::Failure::Gone);
  EXPECT_TRUE(calls.Gone());
  EXPECT_EQ(calls.Call(other, automation::Member::Named("y")).failure(), automation::Failure::Gone);
  EXPECT_FALSE(calls.Put(gone, automation::Member::Named("z"), Variant(1.0)));
  EXPECT_EQ(gone->calls, 1);
  EXPECT_EQ(other->calls, 0);
  EXPECT_EQ(clock.pauses, 0);
}

}  // namespace
}  // namespace zarnel::testing
