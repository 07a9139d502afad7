#include "app/win32/call_watch_win32.h"
#include "app/win32/diagnostic_file.h"

namespace zarnel::app::win32 {

Win32CallWatch::Win32CallWatch(hosts::WaitClock& clock, hosts::Diagnostics* log)
    : watch_(clock), log_(log), windowThread_(GetCurrentThreadId()), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!stop_) {
    LogWin32Failure(log_, "CreateEventW", "the call watch's ticker");
    return;
  }
  ticker_.reset(CreateThread(nullptr, 0, &Win32CallWatch::Tick, this, 0, nullptr));
  if (!ticker_) LogWin32Failure(log_, "CreateThread", "the call watch's ticker");
}

Win32CallWatch::~Win32CallWatch() {
  if (!ticker_) return;
  // Tick still reads this object, so its thread must end before the members go.
  SetEvent(stop_.get());
  WaitForSingleObject(ticker_.get(), INFINITE);
}

void Win32CallWatch::CallBegins(hosts::HostKind host, bool waitsForUser) {
  watch_.CallBegins(host, waitsForUser);
  calling_ = !waitsForUser;
}

void Win32CallWatch::CallEnds() {
  calling_ = false;
  watch_.CallEnds();
}

DWORD WINAPI Win32CallWatch::Tick(void* self) {
  auto& watch = *static_cast<Win32CallWatch*>(self);
  bool failed = false;  // logged once
  while (WaitForSingleObject(watch.stop_.get(), 250) == WAIT_TIMEOUT) {
    if (watch.calling_ && !PostThreadMessageW(watch.windowThread_, WM_NULL, 0, 0) && !failed) {
      failed = true;
      LogWin32Failure(watch.log_, "PostThreadMessageW", "the call watch's tick");
    }
  }
  return 0;
}

}  // namespace zarnel::app::win32
