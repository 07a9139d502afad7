// The stand-in spreadsheet application: a model of its workbooks, and the
// automation objects through which the logic reaches it.
//
// As with the CAD stand-in, the state lives in SheetModel and every object
// handed out is a thin view of it; a view of a closed workbook, or of
// anything once the application is closed, fails every call.
//
// What the objects answer (members compare case-insensitively; any other
// member, call kind or argument shape fails):
//   Application  Get Workbooks; Get ActiveWorkbook (fails with none open).
//                QueryInterface answers the spreadsheet Application IID only.
//   Workbooks    Get Count (VT_I4).
//   Workbook     Get ActiveSheet: the workbook's active sheet at the time of
//                the call.
//   Worksheet    Get Cells: the whole sheet as a range. Get Cells(row,
//                column) in one call: the cell, as the range's default member
//                gives it. Row VT_BYREF|VT_I2 (read through the reference,
//                never written), VT_I2 or VT_I4; column VT_I2 or VT_I4; rows
//                1..1048576 and columns 1..16384. There is no SetFocus: the
//                call fails, and the model notes the sheet it was asked of.
//                Get Range(address): one VT_BSTR, an A1-style address of a
//                cell ("B3") or an area ("B3:F7"); see ParseAreaAddress.
//                One cell gives the same range as Cells(row, column); an
//                area a range of several cells. Any other argument, a second
//                argument (Range(cell1, cell2)) included, fails.
//   Range        The whole sheet: _Default or Item(row, column), get or
//                method, gives the cell; nothing else.
//                An area of several cells: "Value" Get: a Matrix (lower
//                bounds 1, the area's rows by its columns) of each cell's
//                value as a get of that cell gives it. Put: an array, a
//                Matrix (any lower bounds) or a one-dimensional array as one
//                row, of any size, as the spreadsheet takes it: its element
//                (r, c) goes to the area's cell (r, c); an array smaller than
//                the area leaves the area's extra cells #N/A (VT_ERROR
//                0x800A07FA), a larger one is cut to the area. An array of
//                one row over an area of several rows, or of one column over
//                several columns, fails, as does any other value, a scalar
//                included (the spreadsheet repeats such an array, or the
//                value, over the area; that is not modelled). Each cell's
//                element is stored as a put of it to that cell alone would
//                store it. The put is atomic: the first cell, row by row,
//                that would refuse its element fails the whole put with that
//                cell's refusal (0x800A03EC for a locked cell of a protected
//                sheet), and no cell changes. Nothing else.
//                A cell: "Value" Get: the value stored, VT_EMPTY when never
//                written. Put: a string is read as typed input
//                (sheet_input.h; a formula that does not parse is refused,
//                as the spreadsheet refuses it with 0x800A03EC); VT_I2, VT_I4
//                and VT_R4 become VT_R8; a by-reference integer is stored
//                as the integer it points to; an object (also one inside an
//                array) is refused; other values are kept as given.
//                Putting VT_EMPTY clears the cell.
//                "Text" Get (get only, DISPID 0x8A in the served sheet): what
//                the cell shows, a string: the text set up for it
//                (SetCell's `shown`: a number format, or a column too narrow
//                for the number, "####"), else its value's text as the
//                General format shows it, here the model's conversions
//                (PortableConversions unless SetConversions gives the
//                platform's): "" for an empty cell, the string of a string,
//                "#N/A" and the like for an error value. A put of a value
//                forgets the text set up. An area: the text its cells all
//                show, or Null (VT_NULL) when they differ.
// Type-library members must name the interface of the object ("Application"
// with its IID, "Workbooks", "Workbook"; "Worksheet" and "Range" for those);
// members bound by name are accepted on any object.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

#include "automation/conversions.h"
#include "testing/standin/runtime.h"
#include "testing/standin/session.h"

namespace zarnel::standin {

inline constexpr std::int32_t kSheetRows = 1048576;
inline constexpr std::int32_t kSheetColumns = 16384;
// The year that month-and-day input such as "3-4" falls in, fixed so that
// runs do not depend on the clock.
inline constexpr int kDefaultCurrentYear = 2024;

struct CellAddress {
  std::int32_t row = 0;     // 1-based
  std::int32_t column = 0;  // 1-based
  auto operator<=>(const CellAddress&) const = default;
};

// A rectangle of cells, corners included: first is the top-left cell, last
// the bottom-right (the same cell for one cell).
struct CellArea {
  CellAddress first;
  CellAddress last;
  bool operator==(const CellArea&) const = default;
};

// The area an A1-style address names, as the spreadsheet's Range reads it:
// "B3" or "B3:F7"; columns as letters A..XFD in any case, rows 1..1048576
// without leading zeros, a "$" allowed before either part of a corner. The
// corners may come in either order: the area is their bounding rectangle.
// Anything else (blanks, a sheet name, whole rows or columns "3:5", "B:F",
// more than two corners, names) gives nothing.
std::optional<CellArea> ParseAreaAddress(TextView address);

class SheetModel final : public HostApplication, public std::enable_shared_from_this<SheetModel> {
 public:
  static std::shared_ptr<SheetModel> Create(std::shared_ptr<Session> session);

  class Key {
    friend class SheetModel;
    Key() = default;
  };
  SheetModel(Key, std::shared_ptr<Session> session);
  SheetModel(const SheetModel&) = delete;
  SheetModel& operator=(const SheetModel&) = delete;

  // --- Setting up a run, and what the user does meanwhile. A name that does
  // not fit throws std::invalid_argument.

  // Opens a workbook with these sheets (at least one); it becomes the active
  // workbook and its first sheet the active sheet.
  void OpenWorkbook(TextView name, const std::vector<Text>& sheets);
  void ActivateWorkbook(TextView name);
  void ActivateSheet(TextView workbook, TextView sheet);
  // Its views fail from then on; the last opened remaining workbook becomes active.
  void CloseWorkbook(TextView name);
  // Writes a cell as the user would; VT_EMPTY clears it. No address check.
  // `shown`: the cell's Text, as its number format or its column's width
  // shows the value; none: the value's text as the General format shows it.
  void SetCell(TextView workbook, TextView sheet, CellAddress at, Variant value,
               std::optional<Text> shown = std::nullopt);
  // The conversions by which a cell's Text is made of its value when no
  // text was set up for it.
  void SetConversions(std::shared_ptr<const automation::Conversions> conversions) {
    if (conversions) conversions_ = std::move(conversions);
  }
  // The sheet's owner protects it: every cell is locked but those unlocked,
  // and writing the value of a locked cell is refused as the spreadsheet
  // refuses it (0x800A03EC through an exception).
  void Protect(TextView workbook, TextView sheet);
  void Unlock(TextView workbook, TextView sheet, CellAddress at);
  // What the application's "Name" and "Version" answer (Excel's own unless
  // set: "Microsoft Excel", "11.0").
  void SetApplicationName(Text name) { applicationName_ = std::move(name); }
  void SetApplicationVersion(Text version) { applicationVersion_ = std::move(version); }
  // The year that a typed month and day without a year falls in.
  void SetCurrentYear(int year) { currentYear_ = year; }
  // The application quits: its ProgID answers nothing, its views fail.
  void Close() { running_ = false; }
  // The application's process ends at once: every call on its objects finds
  // it gone, and its ProgIDs answer nothing.
  void Vanish() {
    faults_.gone = true;
    running_ = false;
  }
  // The next `calls` automation calls on any of its objects are rejected as
  // busy, without running.
  void BusyFor(std::uint32_t calls) { faults_.busyCalls = calls; }

  // --- Reading the state.
  bool Running() const { return running_; }
  std::vector<Text> WorkbookNames() const;
  std::optional<Text> ActiveWorkbookName() const;
  std::vector<Text> SheetNames(TextView workbook) const;
  Text ActiveSheetName(TextView workbook) const;
  // VT_EMPTY for a cell never written.
  Variant Cell(TextView workbook, TextView sheet, CellAddress at) const;
  // Every cell holding a value, by address.
  std::map<CellAddress, Variant> Cells(TextView workbook, TextView sheet) const;
  // The formula a cell holds ("=" included), if it holds one.
  std::optional<Text> Formula(TextView workbook, TextView sheet, CellAddress at) const;
  struct Focus {
    Text workbook;
    Text sheet;
  };
  // The sheets that were asked to take the focus, in order (the call itself
  // fails: a worksheet has no SetFocus).
  const std::vector<Focus>& FocusRequests() const { return focus_; }

  // A new view of the application object, or null once closed.
  ObjectRef ApplicationObject() override;

 private:
  friend class SheetObject;

  struct SheetState {
    std::uint64_t id = 0;
    Text name;
    std::map<CellAddress, Variant> cells;
    std::map<CellAddress, Text> formulas;
    std::map<CellAddress, Text> shown;  // the Text of a cell set up with one
    bool protectedSheet = false;
    std::set<CellAddress> unlocked;
  };
  struct WorkbookState {
    std::uint64_t id = 0;
    Text name;
    std::vector<SheetState> sheets;
    std::uint64_t activeSheet = 0;
  };

  WorkbookState* Workbook(std::uint64_t id);
  SheetState* Sheet(std::uint64_t workbook, std::uint64_t id);
  WorkbookState& RequireWorkbook(TextView name);
  const WorkbookState& RequireWorkbook(TextView name) const;
  static const SheetState& RequireSheet(const WorkbookState& workbook, TextView name);

  std::shared_ptr<Session> session_;
  std::shared_ptr<const automation::Conversions> conversions_ = std::make_shared<automation::PortableConversions>();
  bool running_ = true;
  HostFaults faults_;
  int currentYear_ = kDefaultCurrentYear;
  Text applicationName_ = u"Microsoft Excel";
  Text applicationVersion_ = u"11.0";
  std::uint64_t nextId_ = 1;
  std::vector<WorkbookState> workbooks_;
  std::optional<std::uint64_t> active_;
  std::vector<Focus> focus_;
};

}  // namespace zarnel::standin
