/*
 * Times one call at a time: CallBegins records its start, CancelWaitingCall may be asked
 * repeatedly meanwhile, and CallEnds takes down a shown notice and forgets the call.
 */
#include "hosts/call_watch.h"

namespace zarnel::hosts {

std::u16string_view NotAnsweringNotice(HostKind host) {
  return host == HostKind::Cad ? u"AutoCAD 没有响应，正在等待…（点“取消”停止本次传送）"
                               : u"Excel 没有响应，正在等待…（点“取消”停止本次传送）";
}

void UnansweredCallWatch::CallBegins(HostKind host, bool waitsForUser) {
  if (waitsForUser) {
    // With no record, CancelWaitingCall answers false for the whole prompt.
    call_.reset();
    return;
  }
  call_ = Waiting{host, clock_.Now()};
}

void UnansweredCallWatch::CallEnds() {
  if (call_ && call_->noticeShown && window_) window_->ClearNotAnswering();
  call_.reset();
}

bool UnansweredCallWatch::CancelWaitingCall() {
  if (!call_ || !window_) return false;
  if (!call_->noticeShown) {
    // At 4999 ms the wait goes on unreported; at 5000 ms the notice appears, and the same query
    // can already end the wait.
    if (clock_.Now() - call_->since < kUnansweredBound) return false;
    window_->ShowNotAnswering(NotAnsweringNotice(call_->host));
    call_->noticeShown = true;
  }
  return window_->CancelPressed();
}

}  // namespace zarnel::hosts
