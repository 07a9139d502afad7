// The two numbers that a transfer reads from the main window's fields.
#pragma once

#include <cstdint>

#include "automation/conversions.h"

namespace zarnel::transfer {

struct TransferParameters {
  std::int16_t ColumnCount = 0;
  std::int16_t FirstSheetRow = 0;
};

// A field's text as a 16-bit integer, converted as OLE converts a string;
// 0 where it does not convert.
std::int16_t ConvertParameter(const automation::Conversions& conversions, automation::TextView text);

}  // namespace zarnel::transfer
