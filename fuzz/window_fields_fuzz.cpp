// The window's two fields as the transfer reads them: any text gives a
// number, 0 where it does not convert, and a plain count reads as itself.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "transfer/transfer_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  static const automation::PortableConversions conversions;
  const automation::Text text = fuzz::CodeUnits(data, size);
  const std::int16_t read = transfer::ConvertParameter(conversions, text);
  const auto direct = conversions.TextToI2(text);
  if (read != direct.value_or(0)) std::abort();

  // Digits only, at most four of them: that number.
  if (!text.empty() && text.size() <= 4 && text.find_first_not_of(u"0123456789") == automation::Text::npos) {
    const std::string digits(text.begin(), text.end());
    if (read != std::stoi(digits)) std::abort();
  }
  return 0;
}
