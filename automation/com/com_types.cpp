#include "automation/com/com_types.h"

namespace zarnel::com {

Bstr MakeBstr(automation::TextView text) {
  // A BSTR's length prefix counts bytes in 32 bits.
  if (text.size() > 0x7FFFFFFF / sizeof(OLECHAR) - 1) return nullptr;
  // SysAllocStringLen copies exactly `size` code units, NULs included; the
  // string it makes is terminated after them.
  return Bstr(SysAllocStringLen(text.empty() ? L"" : AsOle(text.data()), static_cast<UINT>(text.size())));
}

automation::Text TextOf(BSTR s) {
  if (!s) return {};
  return automation::Text(AsUtf16(s), SysStringLen(s));
}

}  // namespace zarnel::com
