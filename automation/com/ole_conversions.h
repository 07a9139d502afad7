// The conversions of OLE Automation itself (oleaut32), in the user's locale.
#pragma once

#include "automation/conversions.h"

namespace zarnel::com {

class OleConversions final : public automation::Conversions {
 public:
  // VarI2FromStr(LOCALE_USER_DEFAULT, 0).
  std::optional<std::int16_t> TextToI2(automation::TextView text) const override;
  // VariantChangeTypeEx(LOCALE_USER_DEFAULT, VARIANT_ALPHABOOL, VT_BSTR):
  // booleans as "True"/"False".
  std::optional<automation::Text> VariantToText(const automation::Variant& value) const override;
  // VarBstrFromR4(LOCALE_USER_DEFAULT, 0).
  automation::Text SingleToText(float value) const override;
};

}  // namespace zarnel::com
