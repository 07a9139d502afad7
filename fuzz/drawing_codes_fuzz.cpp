// The drawing's control codes: any string read without harm, every valid
// text written as a string that shows exactly that text, and a drawing's
// string that shows the same after a round trip through the sheet.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "transfer/drawing_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  const automation::Text any = fuzz::CodeUnits(data, size);
  const automation::Text shown = transfer::ShownText(any);
  if (transfer::ShownText(transfer::DrawingString(shown)) != shown) std::abort();

  const automation::Text valid = fuzz::Valid(any);
  if (transfer::ShownText(transfer::DrawingString(valid)) != valid) std::abort();
  return 0;
}
