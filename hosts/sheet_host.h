// The operations that the transfers call on the running spreadsheet
// application. Every operation succeeds or fails as a whole; an empty
// reference passed in makes it fail without a call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "automation/object.h"
#include "hosts/host_calls.h"
#include "hosts/other_hosts.h"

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

// Whether a value is one a worksheet cell holds: nothing, a number (finite),
// a date, currency, a boolean, an error value, or a string RecognisedText
// takes. No object, array or reference.
bool RecognisedCellValue(const Variant& value);

class SheetHost {
 public:
  explicit SheetHost(automation::Runtime& runtime, BusyPolicy busy = {});

  // The application has gone: no further call is made to it.
  bool Gone() const { return calls_.Gone(); }
  // It stayed busy and the user chose to stop the transfer.
  bool Stopped() const { return calls_.Stopped(); }
  // It did not answer a call and the user stopped waiting for it.
  bool Unanswered() const { return calls_.Unanswered(); }
  // It answered with something nothing sensible can follow.
  bool Unrecognisable() const { return calls_.Unrecognisable(); }
  // How many of its answers were not recognised so far, and one of them
  // counted again for the cell it is used in.
  std::size_t UnrecognisedAnswers() const { return calls_.UnrecognisedAnswers(); }
  void CountUnrecognised() { calls_.CountUnrecognised(); }
  // Any of these: the transfer has nothing more to ask of it.
  bool Halted() const { return Gone() || Stopped() || Unanswered() || Unrecognisable(); }
  // Each later call is made once; a busy answer is not waited for.
  void StopWaiting() { calls_.StopWaiting(); }
  // "Excel", or the other application attached (AttachOther).
  std::string_view Name() const { return calls_.Name(); }

  // The running application registered under the ProgID, as the
  // spreadsheet's Application interface; null when none runs.
  ObjectRef Attach(TextView progId);
  // The running application of another maker registered under its ProgID,
  // as a plain IDispatch; on success every later call binds to its own
  // interfaces and every message names it.
  ObjectRef AttachOther(const OtherSheet& other);
  // "Name" and "Version" of the application, by name, for the diagnostic
  // log; nullopt where the host gives no text.
  std::optional<std::string> ApplicationText(const ObjectRef& application, std::string_view member);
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
  // A cell's value as a cell holds it (RecognisedCellValue), or an area's (a
  // well-formed automation::Matrix); any other is not recognised
  // (HostCalls::Unrecognised) and gives nullopt.
  std::optional<Variant> GetValue(const ObjectRef& cell);
  // The same for one cell: only a value a cell holds.
  std::optional<Variant> GetCellValue(const ObjectRef& cell);
  // "Value" of an area of `rows` by `columns` cells, by name: an array of
  // that shape (one cell's value as a 1 x 1 one). Any other shape is not
  // recognised and gives nullopt; the elements are left to the caller
  // (CellValueRecognised).
  std::optional<automation::Matrix> GetAreaValue(const ObjectRef& area, std::int32_t rows, std::int32_t columns);
  // Whether an element of an area's value is one a cell holds; one that is
  // not is noted and counted as Unrecognised.
  bool CellValueRecognised(const Variant& cellValue);
  // "Text" of a cell, by name (a property get): what the cell shows under
  // its number format, a string; for an area, Null unless all its cells
  // show the same.
  std::optional<Variant> GetText(const ObjectRef& cell);
  // "SetFocus" on a sheet, by name.
  bool SetFocus(const ObjectRef& sheet);

 private:
  automation::Runtime& runtime_;
  const SheetInterfaces* interfaces_;
  HostCalls calls_;
};

}  // namespace zarnel::hosts
