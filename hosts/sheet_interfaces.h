// The spreadsheet application's automation interfaces, as the programs bind
// to them and the stand-in spreadsheet offers them.
#pragma once

#include "automation/object.h"

namespace zarnel::hosts {

// The spreadsheet application's interfaces. Only the application interface
// is ever queried; the others name the interfaces whose members are bound
// through the spreadsheet's type library.
struct SheetInterfaces {
  automation::InterfaceInfo application;
  automation::InterfaceInfo workbooks;
  automation::InterfaceInfo workbook;
};

const SheetInterfaces& Sheet();

}  // namespace zarnel::hosts
