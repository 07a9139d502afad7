// The watch of unanswered host calls on Windows: the transfer tells it of
// every call, the message filter asks it while a call waits, and the progress
// window shows the notice and hears its 取消.
//
// The message filter is asked only when a message arrives for the thread
// while the call waits, and a timer's message does not count for that under
// Wine. So a small thread of the watch posts an empty message to the window
// thread every quarter second while a call is under way.
#pragma once

#include <atomic>

#include "hosts/call_watch.h"
#include "win32_handles/handles.h"
#include "hosts/diagnostics.h"

namespace zarnel::app::win32 {

class Win32CallWatch final : public hosts::CallWatch {
 public:
  // log (may be null) takes the failures of the ticker's own Win32 calls:
  // without its thread, a call that is not answered is reported only when a
  // message of its own arrives.
  explicit Win32CallWatch(hosts::WaitClock& clock, hosts::Diagnostics* log = nullptr);
  ~Win32CallWatch() override;
  Win32CallWatch(const Win32CallWatch&) = delete;
  Win32CallWatch& operator=(const Win32CallWatch&) = delete;

  void UseWindow(hosts::NoticeWindow* window) { watch_.UseWindow(window); }
  void CallBegins(hosts::HostKind host, bool waitsForUser) override;
  void CallEnds() override;
  // The message filter's question while a call waits: true ends the wait.
  bool CancelWaitingCall() { return watch_.CancelWaitingCall(); }

 private:
  static DWORD WINAPI Tick(void* self);

  hosts::UnansweredCallWatch watch_;
  hosts::Diagnostics* log_;
  DWORD windowThread_;
  std::atomic<bool> calling_{false};
  win::UniqueHandle stop_;
  win::UniqueHandle ticker_;
};

}  // namespace zarnel::app::win32
