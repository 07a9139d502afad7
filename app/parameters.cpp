/*
 * Converts text to a 16-bit number; failed text and a typed 0 both give 0.
 */
#include "app/parameters.h"

namespace zarnel::app {

std::int16_t ConvertParameter(const automation::Conversions& conversions, automation::TextView text) {
  return conversions.TextToI2(text).value_or(std::int16_t{0});
}

}  // namespace zarnel::app
