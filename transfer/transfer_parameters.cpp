/*
 * Converts through the caller's Conversions; a failed conversion and a real 0 look alike.
 */
#include "transfer/transfer_parameters.h"

namespace zarnel::transfer {

std::int16_t ConvertParameter(const automation::Conversions& conversions, automation::TextView text) {
  return conversions.TextToI2(text).value_or(std::int16_t{0});
}

}  // namespace zarnel::transfer
