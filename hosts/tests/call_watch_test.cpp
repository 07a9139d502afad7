// A host that takes a call and does not answer: when the notice comes, when
// 取消 ends the wait, what is never reported; and HostCalls telling the
// watch of each call. The clock only pretends to wait.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "hosts/call_watch.h"
#include "hosts/host_calls.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::testing {
namespace {

using std::chrono::milliseconds;

class RecordedNotice final : public hosts::NoticeWindow {
 public:
  void ShowNotAnswering(std::u16string_view notice) override { shown.push_back(U8(notice)); }
  void ClearNotAnswering() override { ++cleared; }
  bool CancelPressed() override {
    ++asked;
    return cancel;
  }
  std::vector<std::string> shown;
  int cleared = 0;
  int asked = 0;
  bool cancel = false;
};

struct WatchRun {
  PretendClock clock;
  RecordedNotice notice;
  hosts::UnansweredCallWatch watch{clock};
  WatchRun() { watch.UseWindow(&notice); }
  // The message filter asks after the call has waited this long in all.
  bool AskAt(milliseconds waited) {
    clock.Pause(waited - clock.waited);
    return watch.CancelWaitingCall();
  }
};

struct PendingCase {
  const char* name;
  bool waitsForUser;
  milliseconds waited;
  bool cancelPressed;
  bool cancels;
  bool noticeShown;
};

class UnansweredCallTest : public ::testing::TestWithParam<PendingCase> {};

TEST_P(UnansweredCallTest, WhatTheFilterAnswersAfterAWait) {
  const PendingCase& c = GetParam();
  WatchRun run;
  run.notice.cancel = c.cancelPressed;
  run.watch.CallBegins(hosts::HostKind::Cad, c.waitsForUser);
  EXPECT_EQ(run.AskAt(c.waited), c.cancels);
  EXPECT_EQ(run.notice.shown.size(), c.noticeShown ? 1u : 0u);
  run.watch.CallEnds();
  EXPECT_EQ(run.notice.cleared, c.noticeShown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, UnansweredCallTest,
    ::testing::Values(
        // Below the bound nothing is shown, and a 取消 pressed meanwhile does
        // not cut a slow call short.
        PendingCase{"BelowTheBound", false, milliseconds{4999}, false, false, false},
        PendingCase{"BelowTheBoundWithCancel", false, milliseconds{4999}, true, false, false},
        PendingCase{"AtTheBound", false, hosts::kUnansweredBound, false, false, true},
        PendingCase{"AtTheBoundWithCancel", false, hosts::kUnansweredBound, true, true, true},
        PendingCase{"LongAfterWithCancel", false, milliseconds{60000}, true, true, true},
        // A point prompt waits for the user's pick: never reported, never cut.
        PendingCase{"PromptLongAfterWithCancel", true, milliseconds{600000}, true, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(UnansweredCall, TheNoticeComesOnceAndCancelThenEndsTheWait) {
  WatchRun run;
  run.watch.CallBegins(hosts::HostKind::Sheet, false);
  EXPECT_FALSE(run.AskAt(milliseconds{1000}));
  EXPECT_FALSE(run.AskAt(milliseconds{6000}));
  EXPECT_FALSE(run.AskAt(milliseconds{7000}));
  ASSERT_EQ(run.notice.shown, std::vector<std::string>{"Excel 没有响应，正在等待…（点“取消”停止本次传送）"});
  run.notice.cancel = true;
  EXPECT_TRUE(run.AskAt(milliseconds{8000}));
  run.watch.CallEnds();
  EXPECT_EQ(run.notice.cleared, 1);
  // The next call starts its own wait.
  run.watch.CallBegins(hosts::HostKind::Cad, false);
  EXPECT_FALSE(run.AskAt(milliseconds{9000}));
  EXPECT_EQ(run.notice.shown.size(), 1u);
  EXPECT_TRUE(run.AskAt(milliseconds{14000}));
  EXPECT_EQ(run.notice.shown.back(), "AutoCAD 没有响应，正在等待…（点“取消”停止本次传送）");
}

TEST(UnansweredCall, NoCallOrNoWindowCancelsNothing) {
  WatchRun run;
  run.notice.cancel = true;
  EXPECT_FALSE(run.AskAt(milliseconds{60000}));  // between calls
  PretendClock clock;
  hosts::UnansweredCallWatch alone(clock);
  alone.CallBegins(hosts::HostKind::Cad, false);
  clock.Pause(milliseconds{60000});
  EXPECT_FALSE(alone.CancelWaitingCall());
}

// What HostCalls tells the watch: each try of a call, begun and ended, with
// the point prompt marked; an unanswered call marks the host.
class RecordedWatch final : public hosts::CallWatch {
 public:
  void CallBegins(hosts::HostKind host, bool waitsForUser) override {
    events.push_back(std::string(host == hosts::HostKind::Cad ? "cad" : "sheet") + (waitsForUser ? " prompt" : ""));
  }
  void CallEnds() override { events.push_back("end"); }
  std::vector<std::string> events;
};

class AnswerOnce final : public automation::Object {
 public:
  explicit AnswerOnce(automation::CallResult answer) : answer_(std::move(answer)) {}
  automation::CallResult Invoke(const automation::Member&, automation::CallKind, std::span<Variant>) override {
    return answer_;
  }
  automation::ObjectRef QueryInterface(const automation::Guid&) override { return nullptr; }

 private:
  automation::CallResult answer_;
};

TEST(UnansweredCall, HostCallsTellsTheWatchOfEachCallAndMarksAnUnansweredOne) {
  RecordedWatch watch;
  PretendClock clock;
  hosts::HostCalls calls(hosts::HostKind::Cad, hosts::BusyPolicy{&clock, {}, nullptr, &watch});
  const automation::ObjectRef answers = std::make_shared<AnswerOnce>(Variant(std::int32_t{1}));
  const automation::ObjectRef hangs = std::make_shared<AnswerOnce>(automation::Failure::Unanswered);
  EXPECT_TRUE(calls.Call(answers, automation::Member::Named("GetPoint")));
  EXPECT_FALSE(calls.Unanswered());
  EXPECT_FALSE(calls.Get(hangs, automation::Member::Named("Count")));
  EXPECT_TRUE(calls.Unanswered());
  EXPECT_EQ(watch.events, (std::vector<std::string>{"cad prompt", "end", "cad", "end"}));
}

}  // namespace
}  // namespace zarnel::testing
