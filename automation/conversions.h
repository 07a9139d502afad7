// The platform's standard conversions between automation values and text.
// The portable implementation behaves as OLE Automation does in the en-US
// locale; the Windows build plugs in oleaut32 under the user's locale.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "automation/variant.h"

namespace zarnel::automation {

class Conversions {
 public:
  virtual ~Conversions() = default;
  // A string to a 16-bit signed integer (VT_BSTR to VT_I2): a fraction is
  // rounded to the nearest integer, an exact half to the even neighbour;
  // empty, not a number or out of range gives nullopt.
  virtual std::optional<std::int16_t> TextToI2(TextView text) const = 0;
  // Any value to a string (VT_BSTR); nullopt where the value has no string form.
  virtual std::optional<Text> VariantToText(const Variant& value) const = 0;
  // A single-precision number as decimal text (VarBstrFromR4).
  virtual Text SingleToText(float value) const = 0;
};

// OLE Automation's behaviour in the en-US locale, in portable C++.
class PortableConversions final : public Conversions {
 public:
  std::optional<std::int16_t> TextToI2(TextView text) const override;
  std::optional<Text> VariantToText(const Variant& value) const override;
  Text SingleToText(float value) const override;
};

// The conversions of the platform the program runs on.
std::unique_ptr<Conversions> MakePlatformConversions();

}  // namespace zarnel::automation
