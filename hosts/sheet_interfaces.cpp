#include "hosts/sheet_interfaces.h"

namespace zarnel::hosts {

using automation::MakeGuid;

const SheetInterfaces& Sheet() {
  // The workbook interfaces are never queried, so they carry no identifier of
  // their own: only their names key the binding's member cache.
  static constexpr SheetInterfaces s{
      {"Application", MakeGuid("{000208D5-0000-0000-C000-000000000046}")},
      {"Workbooks", automation::Guid{}},
      {"Workbook", automation::Guid{}},
  };
  return s;
}

}  // namespace zarnel::hosts
