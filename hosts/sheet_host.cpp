#include "hosts/sheet_host.h"

#include <array>

#include "hosts/sheet_interfaces.h"

namespace zarnel::hosts {

using automation::AsObject;
using automation::Member;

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
