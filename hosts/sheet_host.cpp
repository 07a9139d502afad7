#include "hosts/sheet_host.h"

#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

#include "hosts/sheet_interfaces.h"

namespace zarnel::hosts {

using automation::AsObject;
using automation::Member;

std::u16string CellAddressA1(std::int32_t row, std::int32_t column) {
  std::u16string letters;
  // Letters have no zero digit, hence the c - 1 in both places: 28 gives B, then (28 - 1) / 26 = 1
  // gives A, so "AB", while 26 gives Z and ends at 0.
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
    : runtime_(runtime), interfaces_(&Sheet()), calls_(HostKind::Sheet, std::move(busy)) {}

ObjectRef SheetHost::Attach(TextView progId) {
  if (calls_.Gone()) return nullptr;
  const ObjectRef running = runtime_.GetActiveObject(progId);
  if (!running) return nullptr;
  return running->QueryInterface(interfaces_->application.iid);
}

ObjectRef SheetHost::AttachOther(const OtherSheet& other) {
  if (calls_.Gone()) return nullptr;
  const ObjectRef running = runtime_.GetActiveObject(other.progId);
  if (!running) return nullptr;
  ObjectRef application = running->QueryInterface(kDispatchIid);
  if (!application) return nullptr;
  interfaces_ = &other.interfaces;
  calls_.Named(other.name);
  return application;
}

std::optional<std::string> SheetHost::ApplicationText(const ObjectRef& application, std::string_view member) {
  const auto answer = calls_.Get(application, Member::Named(member));
  const automation::Text* text = answer ? answer->Get<automation::Text>() : nullptr;
  if (!text) return std::nullopt;
  return automation::ToUtf8(*text);
}

std::optional<std::int32_t> SheetHost::WorkbookCount(const ObjectRef& application) {
  const ObjectRef workbooks = calls_.GetObject(application, Member::Bound(interfaces_->application, "Workbooks"));
  return calls_.CountGet(workbooks, Member::Bound(interfaces_->workbooks, "Count"));
}

ObjectRef SheetHost::ActiveWorkbook(const ObjectRef& application) {
  return calls_.GetObject(application, Member::Bound(interfaces_->application, "ActiveWorkbook"));
}

ObjectRef SheetHost::ActiveSheet(const ObjectRef& workbook) {
  return calls_.GetObject(workbook, Member::Bound(interfaces_->workbook, "ActiveSheet"));
}

ObjectRef SheetHost::Cells(const ObjectRef& sheet, std::int16_t& row, std::int16_t column) {
  std::array<Variant, 2> args{Variant(automation::I2Ref{&row}), Variant(column)};
  return calls_.GetObject(sheet, Member::Named("Cells"), args);
}

ObjectRef SheetHost::Range(const ObjectRef& sheet, TextView address) {
  std::array<Variant, 1> args{Variant(automation::Text(address))};
  return calls_.GetObject(sheet, Member::Named("Range"), args);
}

ObjectRef SheetHost::Cell(const ObjectRef& sheet, Addressing addressing, std::int16_t& row, std::int16_t column) {
  if (addressing == Addressing::Range) return Range(sheet, CellAddressA1(row, column));
  return Cells(sheet, row, column);
}

bool SheetHost::PutValue(const ObjectRef& cell, Variant value) {
  return calls_.Put(cell, Member::Named("Value"), std::move(value));
}

bool RecognisedCellValue(const Variant& value) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, automation::Null> ||
                      std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
                      std::is_same_v<T, automation::Currency> || std::is_same_v<T, automation::ErrorValue> ||
                      std::is_same_v<T, bool> || std::is_same_v<T, automation::Decimal>)
          return true;
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
          return std::isfinite(v);
        else if constexpr (std::is_same_v<T, automation::Date>)
          return std::isfinite(v.serial);
        else if constexpr (std::is_same_v<T, automation::Text>)
          return RecognisedText(v);
        else
          return false;
      },
      value.Raw());
}

std::optional<Variant> SheetHost::GetValue(const ObjectRef& cell) {
  const Member value = Member::Named("Value");
  auto answer = calls_.Get(cell, value);
  if (!answer) return std::nullopt;
  const auto* matrix = answer->Get<automation::Matrix>();
  if (RecognisedCellValue(*answer) || (matrix && matrix->WellFormed())) return std::move(*answer);
  calls_.Unrecognised(value, automation::CallKind::PropertyGet, *answer);
  return std::nullopt;
}

std::optional<Variant> SheetHost::GetCellValue(const ObjectRef& cell) {
  const Member value = Member::Named("Value");
  auto answer = calls_.Get(cell, value);
  if (!answer) return std::nullopt;
  if (RecognisedCellValue(*answer)) return std::move(*answer);
  calls_.Unrecognised(value, automation::CallKind::PropertyGet, *answer);
  return std::nullopt;
}

std::optional<automation::Matrix> SheetHost::GetAreaValue(const ObjectRef& area, std::int32_t rows,
                                                          std::int32_t columns) {
  const Member value = Member::Named("Value");
  auto answer = calls_.Get(area, value);
  if (!answer) return std::nullopt;
  // One cell gives its value as it is; more give an array of the area's shape.
  if (rows == 1 && columns == 1 && !answer->Get<automation::Matrix>() && !answer->Get<automation::VariantArray>())
    return automation::Matrix{1, 1, 1, 1, {std::move(*answer)}};
  auto* matrix = answer->Get<automation::Matrix>();
  if (!matrix || !matrix->WellFormed() || matrix->rows != rows || matrix->columns != columns ||
      (rows == 1 && columns == 1)) {
    calls_.Unrecognised(value, automation::CallKind::PropertyGet, *answer);
    return std::nullopt;
  }
  return std::move(*matrix);
}

bool SheetHost::CellValueRecognised(const Variant& cellValue) {
  if (RecognisedCellValue(cellValue)) return true;
  calls_.Unrecognised(Member::Named("Value"), automation::CallKind::PropertyGet, cellValue);
  return false;
}

std::optional<Variant> SheetHost::GetText(const ObjectRef& cell) {
  return calls_.Get(cell, Member::Named("Text"));
}

bool SheetHost::SetFocus(const ObjectRef& sheet) {
  return calls_.Call(sheet, Member::Named("SetFocus")).has_value();
}

}  // namespace zarnel::hosts
