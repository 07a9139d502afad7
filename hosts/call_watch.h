// A host that takes a call and does not answer it: AutoCAD stuck in a long
// regeneration, or hung. Our call waits inside the platform; while it does,
// the window system's message filter asks, for each message that arrives,
// whether to go on waiting. The watch answers: once a call has waited past
// kUnansweredBound the user is told which host is not answering, with a
// 取消 that ends the wait; the call then fails as Unanswered and the
// transfer stops as after any stop.
//
// A point prompt is never reported: it waits in the host for the user's pick,
// however long that takes.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "hosts/host_calls.h"

namespace zarnel::hosts {

// Long enough that a host finishing a slow regeneration or a large save is
// left alone (the same 5 s after which a busy host's question comes), short
// enough that a user who sees nothing happen is told why before giving up on
// the program.
inline constexpr std::chrono::milliseconds kUnansweredBound{5000};

// The notice, shown in the progress window (or, before the walk, a small
// window of the same kind) while a call has not been answered: for the host
// by its name ("AutoCAD", "中望CAD", UTF-8), or by its kind's own name.
std::u16string NotAnsweringNotice(std::string_view hostName);
std::u16string NotAnsweringNotice(HostKind host);

// What the window shows of an unanswered call, and whether its 取消 (or Esc)
// has been pressed.
class NoticeWindow {
 public:
  virtual ~NoticeWindow() = default;
  virtual void ShowNotAnswering(std::u16string_view notice) = 0;
  virtual void ClearNotAnswering() = 0;
  // Lets the window handle its messages (a click on 取消), then tells whether
  // 取消 has been pressed since the transfer began.
  virtual bool CancelPressed() = 0;
};

// Told by HostCalls when each call to a host begins and ends.
class CallWatch {
 public:
  virtual ~CallWatch() = default;
  // hostName: the application called, as the messages name it.
  virtual void CallBegins(HostKind host, std::string_view hostName, bool waitsForUser) = 0;
  virtual void CallEnds() = 0;
};

class UnansweredCallWatch final : public CallWatch {
 public:
  explicit UnansweredCallWatch(WaitClock& clock) : clock_(clock) {}

  // The window that shows the notice; null: none (nothing is shown, and no
  // call is ever cancelled).
  void UseWindow(NoticeWindow* window) { window_ = window; }

  void CallBegins(HostKind host, std::string_view hostName, bool waitsForUser) override;
  // A call to the host of that kind under its own name (AutoCAD, Excel).
  void CallBegins(HostKind host, bool waitsForUser) { CallBegins(host, HostName(host), waitsForUser); }
  void CallEnds() override;

  // Asked while a call waits (the message filter's MessagePending): true to
  // end the wait. Shows the notice once the call has waited past the bound,
  // and from then on ends the wait as soon as 取消 has been pressed.
  bool CancelWaitingCall();

 private:
  struct Waiting {
    std::string_view hostName;
    std::chrono::steady_clock::time_point since;
    bool noticeShown = false;
  };
  WaitClock& clock_;
  NoticeWindow* window_ = nullptr;
  std::optional<Waiting> call_;
};

}  // namespace zarnel::hosts
