#include "hosts/call_watch.h"

namespace zarnel::hosts {

std::u16string NotAnsweringNotice(std::string_view hostName) {
  return automation::FromUtf8(hostName) + u" 没有响应，正在等待…（点“取消”停止本次传送）";
}

std::u16string NotAnsweringNotice(HostKind host) { return NotAnsweringNotice(HostName(host)); }

void UnansweredCallWatch::CallBegins(HostKind, std::string_view hostName, bool waitsForUser) {
  if (waitsForUser) {
    call_.reset();
    return;
  }
  call_ = Waiting{hostName, clock_.Now()};
}

void UnansweredCallWatch::CallEnds() {
  if (call_ && call_->noticeShown && window_) window_->ClearNotAnswering();
  call_.reset();
}

bool UnansweredCallWatch::CancelWaitingCall() {
  if (!call_ || !window_) return false;
  if (!call_->noticeShown) {
    if (clock_.Now() - call_->since < kUnansweredBound) return false;
    window_->ShowNotAnswering(NotAnsweringNotice(call_->hostName));
    call_->noticeShown = true;
  }
  return window_->CancelPressed();
}

}  // namespace zarnel::hosts
