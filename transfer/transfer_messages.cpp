#include "transfer/transfer_messages.h"

#include "hosts/sheet_host.h"

namespace zarnel::transfer {

using hosts::HostKind;

std::u16string_view BusyQuestion(HostKind host) {
  return host == HostKind::Cad ? kCadBusyQuestion : kSheetBusyQuestion;
}

namespace {

// How far the transfer got: the last worksheet row written, or read, if any.
std::u16string HowFar(Direction direction, std::optional<std::int16_t> lastSheetRow) {
  const bool drawingToSheet = direction == Direction::DrawingToSheet;
  std::u16string message;
  if (!lastSheetRow) {
    message += drawingToSheet ? u"尚未写入任何工作表行。" : u"尚未读取任何工作表行。";
    return message;
  }
  message += drawingToSheet ? u"最后写入的工作表行：第 " : u"最后读取的工作表行：第 ";
  message += automation::FromUtf8(std::to_string(*lastSheetRow));
  message += u" 行。";
  return message;
}

}  // namespace

std::u16string HostGoneMessage(HostKind host, Direction direction, std::optional<std::int16_t> lastSheetRow) {
  return (host == HostKind::Cad ? u"AutoCAD 已关闭，传送已中止。" : u"Excel 已关闭，传送已中止。") +
         HowFar(direction, lastSheetRow);
}

std::u16string SheetAddress(std::int16_t sheetRow, std::int16_t columnIndex) {
  return hosts::CellAddressA1(sheetRow, std::int32_t{columnIndex} + 1);
}

std::u16string RefusedCellsMessage(std::int64_t count, const RefusedCell& first) {
  std::u16string message = u"有 " + automation::FromUtf8(std::to_string(count)) + u" 个单元格未能传送（";
  const std::u16string host = automation::FromUtf8(hosts::HostName(first.host));
  message += first.reason == hosts::RefusalReason::Unrecognised ? host + u" 的回答无法识别" : u"被 " + host + u" 拒绝";
  message += u"），第一个是工作表的 " + SheetAddress(first.sheetRow, first.columnIndex) + u"。";
  return message;
}

std::u16string HostUnrecognisedMessage(HostKind host, Direction direction, std::optional<std::int16_t> lastSheetRow) {
  return automation::FromUtf8(hosts::HostName(host)) + u" 的回答无法识别，传送已中止。" + HowFar(direction, lastSheetRow);
}

std::u16string HostUnansweredMessage(HostKind host, Direction direction, std::optional<std::int16_t> lastSheetRow) {
  return (host == HostKind::Cad ? u"AutoCAD 没有响应，传送已中止。" : u"Excel 没有响应，传送已中止。") +
         HowFar(direction, lastSheetRow);
}

}  // namespace zarnel::transfer
