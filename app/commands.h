// The three buttons of the main window.
#pragma once

#include "automation/conversions.h"
#include "automation/object.h"
#include "transfer/edition_profile.h"
#include "transfer/transfer_window.h"

namespace zarnel::hosts {
class CallWatch;
class Diagnostics;
class WaitClock;
}

namespace zarnel::app {

class Commands {
 public:
  Commands(transfer::TransferWindow& window, const transfer::EditionProfile& profile, automation::Runtime& runtime,
           const automation::Conversions& conversions);

  // "CAD-->Excel" and "Excel-->CAD": the transfer, run to its end inside the
  // click. A click on either while a transfer runs is ignored.
  void DrawingToSheetClicked() { TransferClicked(transfer::Direction::DrawingToSheet); }
  void SheetToDrawingClicked() { TransferClicked(transfer::Direction::SheetToDrawing); }
  void TransferClicked(transfer::Direction direction);
  // "退出程序": end the program at once.
  void ExitClicked();

  // The clock that a busy host is waited by (the tests' pretends to wait);
  // null, as at the start, is the system clock.
  void UseWaitClock(hosts::WaitClock* clock) { waitClock_ = clock; }
  // Where the transfers write their diagnostic lines when it is on; null, as
  // at the start: nowhere.
  void UseDiagnostics(hosts::Diagnostics* diagnostics) { diagnostics_ = diagnostics; }
  // What is told of every host call, to report one the host does not answer;
  // null, as at the start: nothing.
  void UseCallWatch(hosts::CallWatch* watch) { callWatch_ = watch; }

 private:
  transfer::TransferWindow& window_;
  const transfer::EditionProfile& profile_;
  automation::Runtime& runtime_;
  const automation::Conversions& conversions_;
  // A transfer is running: a click that reaches the window meanwhile (while
  // a message box or a host call lets the window's messages through) starts
  // nothing.
  bool transferRunning_ = false;
  hosts::WaitClock* waitClock_ = nullptr;
  hosts::Diagnostics* diagnostics_ = nullptr;
  hosts::CallWatch* callWatch_ = nullptr;
};

}  // namespace zarnel::app
