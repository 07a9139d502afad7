#include "automation/com/com_types.h"

namespace zarnel::com {

Bstr MakeBstr(automation::TextView text) {
  // A BSTR's length prefix counts bytes in 32 bits.
  if (text.size() > 0x7FFFFFFF / sizeof(OLECHAR) - 1) return nullptr;
  // SysAllocStringLen copies exactly `size` code units, NULs included; the
  // string it makes is terminated after them.
  const std::wstring wide = automation::ToWide(text);
  return Bstr(SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size())));
}

automation::Text TextOf(BSTR s) {
  if (!s) return {};
  return automation::FromWide(std::wstring_view(s, SysStringLen(s)));
}

}  // namespace zarnel::com
