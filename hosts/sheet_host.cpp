#include "hosts/sheet_host.h"

#include <array>

#include "hosts/sheet_interfaces.h"

namespace zarnel::hosts {

using automation::AsObject;
using automation::Member;

std::u16string CellAddressA1(std::int32_t row, std::int32_t column) {
  std::u16string letters;
  for (std::int64_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (c - 1) % 26));
  std::u16string digits;
  for (std::int64_t r = row; r > 0; r /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + r % 10));
  return letters + digits;
}

std::u16string AreaAddressA1(std::int32_t rowFirst, std::int32_t columnFirst, std::int32_t rowLast,
                             std::int32_t columnLast) {
  std::u16string address = CellAddressA1(rowFirst, columnFirst);
  if (rowFirst != rowLast || columnFirst != columnLast) address += u':' + CellAddressA1(rowLast, columnLast);
  return address;
}

SheetHost::SheetHost(automation::Runtime& runtime, BusyPolicy busy)
    : runtime_(runtime), calls_(HostKind::Sheet, std::move(busy)) {}

ObjectRef SheetHost::Attach(TextView progId) {
  if (calls_.Gone()) return nullptr;
  const ObjectRef running = runtime_.GetActiveObject(progId);
  if (!running) return nullptr;
  return running->QueryInterface(Sheet().application.iid);
}

std::optional<std::int32_t> SheetHost::WorkbookCount(const ObjectRef& application) {
  const ObjectRef workbooks = AsObject(calls_.Get(application, Member::Bound(Sheet().application, "Workbooks")));
  return automation::CountFrom(calls_.Get(workbooks, Member::Bound(Sheet().workbooks, "Count")));
}

ObjectRef SheetHost::ActiveWorkbook(const ObjectRef& application) {
  return AsObject(calls_.Get(application, Member::Bound(Sheet().application, "ActiveWorkbook")));
}

ObjectRef SheetHost::ActiveSheet(const ObjectRef& workbook) {
  return AsObject(calls_.Get(workbook, Member::Bound(Sheet().workbook, "ActiveSheet")));
}

ObjectRef SheetHost::Cells(const ObjectRef& sheet, std::int16_t& row, std::int16_t column) {
  std::array<Variant, 2> args{Variant(automation::I2Ref{&row}), Variant(column)};
  return AsObject(calls_.Get(sheet, Member::Named("Cells"), args));
}

ObjectRef SheetHost::Range(const ObjectRef& sheet, TextView address) {
  std::array<Variant, 1> args{Variant(automation::Text(address))};
  return AsObject(calls_.Get(sheet, Member::Named("Range"), args));
}

ObjectRef SheetHost::Cell(const ObjectRef& sheet, Addressing addressing, std::int16_t& row, std::int16_t column) {
  if (addressing == Addressing::Range) return Range(sheet, CellAddressA1(row, column));
  return Cells(sheet, row, column);
}

bool SheetHost::PutValue(const ObjectRef& cell, Variant value) {
  return calls_.Put(cell, Member::Named("Value"), std::move(value));
}

std::optional<Variant> SheetHost::GetValue(const ObjectRef& cell) {
  return calls_.Get(cell, Member::Named("Value"));
}

bool SheetHost::SetFocus(const ObjectRef& sheet) {
  return calls_.Call(sheet, Member::Named("SetFocus")).has_value();
}

}  // namespace zarnel::hosts
