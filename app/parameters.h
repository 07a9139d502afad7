// The two numbers that a transfer reads from the main window.
#pragma once

#include <cstdint>

#include "app/main_window.h"
#include "hosts/automation/conversions.h"

namespace zarnel::app {

struct TransferParameters {
  std::int16_t ColumnCount = 0;
  std::int16_t FirstSheetRow = 0;
};

// A text box's text as a 16-bit integer, converted as OLE converts a string;
// 0 where it does not convert.
std::int16_t ConvertParameter(const automation::Conversions& conversions, automation::TextView text);

}  // namespace zarnel::app
