// The three buttons of the main window.
#pragma once

#include "app/edition_profile.h"
#include "app/main_window.h"
#include "hosts/automation/conversions.h"
#include "hosts/automation/object.h"

namespace zarnel::app {

class Commands {
 public:
  Commands(MainWindow& window, const EditionProfile& profile, automation::Runtime& runtime,
           const automation::Conversions& conversions);

  // "CAD-->Excel": DrawingToSheet, run to its end inside the click.
  void Command1Click();
  // "Excel-->CAD": SheetToDrawing, run to its end inside the click.
  void Command2Click();
  // "退出程序": end the program at once.
  void Command3Click();

 private:
  MainWindow& window_;
  const EditionProfile& profile_;
  automation::Runtime& runtime_;
  const automation::Conversions& conversions_;
};

}  // namespace zarnel::app
