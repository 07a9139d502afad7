// The operations that the transfers call on the running spreadsheet
// application. Every operation succeeds or fails as a whole; an empty
// reference passed in makes it fail without a call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "automation/object.h"
#include "hosts/host_calls.h"

namespace zarnel::hosts {

using automation::ObjectRef;
using automation::TextView;
using automation::Variant;

// The A1-style address of a cell: the column in letters A..XFD, then the row
// ("A1", "Z9", "AA10", "XFD1048576"). Row and column are 1-based; nothing is
// checked against a sheet's size, but both must be at least 1.
std::u16string CellAddressA1(std::int32_t row, std::int32_t column);
// The address of the area between two corners, "B3:F7"; one cell gives its
// own address ("B3"). The corners are written as given.
std::u16string AreaAddressA1(std::int32_t rowFirst, std::int32_t columnFirst, std::int32_t rowLast,
                             std::int32_t columnLast);

class SheetHost {
 public:
  explicit SheetHost(automation::Runtime& runtime, BusyPolicy busy = {});

  // The application has gone: no further call is made to it.
  bool Gone() const { return calls_.Gone(); }
  // It stayed busy and the user chose to stop the transfer.
  bool Stopped() const { return calls_.Stopped(); }
  // It did not answer a call and the user stopped waiting for it.
  bool Unanswered() const { return calls_.Unanswered(); }
  // Any of the three: the transfer has nothing more to ask of it.
  bool Halted() const { return Gone() || Stopped() || Unanswered(); }
  // Each later call is made once; a busy answer is not waited for.
  void StopWaiting() { calls_.StopWaiting(); }

  // The running application registered under the ProgID, as the
  // spreadsheet's Application interface; null when none runs.
  ObjectRef Attach(TextView progId);
  // Count of the application's Workbooks.
  std::optional<std::int32_t> WorkbookCount(const ObjectRef& application);
  ObjectRef ActiveWorkbook(const ObjectRef& application);
  ObjectRef ActiveSheet(const ObjectRef& workbook);
  // "Cells" on the sheet, by name: the row by reference to the caller's
  // counter (VT_BYREF|VT_I2), the column by value (VT_I2).
  ObjectRef Cells(const ObjectRef& sheet, std::int16_t& row, std::int16_t column);
  // "Range" on the sheet, by name: a property get of one VT_BSTR, an A1-style
  // address of a cell or an area (CellAddressA1, AreaAddressA1). An area's
  // Value gives and takes an automation::Matrix of its rows by its columns;
  // one cell's Value is the cell's, as Cells gives it.
  ObjectRef Range(const ObjectRef& sheet, TextView address);
  // One cell of the sheet, addressed the one way its pass addresses the
  // sheet: the cell-by-cell pass by Cells with the walk's row by reference
  // (the spreadsheet's own call for a cell); the fast pass, which reads and
  // writes areas through Range, by Range("B3") too, so that its Value is
  // looked up for one kind of object only.
  enum class Addressing { Cells, Range };
  ObjectRef Cell(const ObjectRef& sheet, Addressing addressing, std::int16_t& row, std::int16_t column);
  // "Value" of a cell or an area, by name.
  bool PutValue(const ObjectRef& cell, Variant value);
  std::optional<Variant> GetValue(const ObjectRef& cell);
  // "SetFocus" on a sheet, by name.
  bool SetFocus(const ObjectRef& sheet);

 private:
  automation::Runtime& runtime_;
  HostCalls calls_;
};

}  // namespace zarnel::hosts
