// The three buttons of the main window.
#pragma once

#include "app/edition_profile.h"
#include "app/main_window.h"
#include "hosts/automation/conversions.h"
#include "hosts/automation/object.h"

namespace zarnel::hosts {
class WaitClock;
}

namespace zarnel::app {

class Commands {
 public:
  Commands(MainWindow& window, const EditionProfile& profile, automation::Runtime& runtime,
           const automation::Conversions& conversions);

  // "CAD-->Excel": DrawingToSheet, run to its end inside the click. A click
  // on either transfer button while a transfer runs is ignored.
  void Command1Click();
  // "Excel-->CAD": SheetToDrawing, run to its end inside the click.
  void Command2Click();
  // "退出程序": end the program at once.
  void Command3Click();

  // The clock that a busy host is waited by (the tests' pretends to wait);
  // null, as at the start, is the system clock.
  void UseWaitClock(hosts::WaitClock* clock) { waitClock_ = clock; }

 private:
  MainWindow& window_;
  const EditionProfile& profile_;
  automation::Runtime& runtime_;
  const automation::Conversions& conversions_;
  // A transfer is running: a click that reaches the window meanwhile (while
  // a message box or a host call lets the window's messages through) starts
  // nothing.
  bool transferRunning_ = false;
  hosts::WaitClock* waitClock_ = nullptr;
};

}  // namespace zarnel::app
