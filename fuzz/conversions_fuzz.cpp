// The portable conversions of automation values: any value, of any type and
// shape, to text; any text to a 16-bit integer; any single to text.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "automation/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  static const automation::PortableConversions conversions;
  FuzzedDataProvider in(data, size);
  fuzz::ValueCells cells;
  const automation::Variant value = fuzz::AnyValue(in, cells);
  static_cast<void>(conversions.VariantToText(value));
  // The log's form of any value, and its type's name.
  static_cast<void>(automation::Describe(value));
  static_cast<void>(automation::TypeName(value.Type()));
  if (const auto* matrix = value.Get<automation::Matrix>()) {
    const bool wellFormed = matrix->WellFormed();
    const auto* first = matrix->At(matrix->rowLowerBound, matrix->columnLowerBound);
    if (!wellFormed && first) std::abort();
    if (wellFormed && matrix->rows > 0 && matrix->columns > 0 && !first) std::abort();
  }

  const auto bits = in.ConsumeIntegral<std::uint32_t>();
  float single;
  std::memcpy(&single, &bits, sizeof single);
  const automation::Text written = conversions.SingleToText(single);
  if (written.empty()) std::abort();

  const automation::Text text = fuzz::CodeUnits(in, 40);
  const auto integer = conversions.TextToI2(text);
  // A number written back reads as itself.
  if (integer) {
    const std::string digits = std::to_string(*integer);
    const auto again = conversions.TextToI2(automation::Text(digits.begin(), digits.end()));
    if (!again || *again != *integer) std::abort();
  }
  // The text as a value converts as the text does.
  static_cast<void>(conversions.VariantToText(automation::Variant(text)));
  return 0;
}
