// What a transfer says to the user: the names and texts both programs use in
// both directions, the busy questions, and the messages after a host has
// gone, did not answer, or refused cells. The edition's own messages are its
// profile's (edition_profile.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/host_calls.h"
#include "transfer/direction.h"

namespace zarnel::transfer {

// What both programs use in both directions; what differs per program or
// direction is the edition profile's.
inline constexpr std::u16string_view kWorkingSelectionSetName = u"Table_Date";
inline constexpr std::u16string_view kSheetProgId = u"excel.Application";
inline constexpr std::u16string_view kNoDocumentMessage = u"Can not find active document.";
inline constexpr std::u16string_view kNoWorkbookMessage = u"Please open the excel document.";

// The two fields, checked before any host is contacted.
inline constexpr std::u16string_view kColumnCountInvalidMessage =
    u"“表格输入数据部分的列数”须为 1 到 32767 之间的整数，请改正后再试。";
inline constexpr std::u16string_view kFirstSheetRowInvalidMessage =
    u"“EXCEL数据的开始行行号”须为 1 到 32767 之间的整数，请改正后再试。";

// A table read from its lines whose box holds no table.
inline constexpr std::u16string_view kNoTableLinesMessage =
    u"所选范围内没有找到表格线，请点选表格的左上角和右下角。";

// The questions once a host has been busy past the quiet bound (重试 / 取消).
inline constexpr std::u16string_view kCadBusyQuestion =
    u"AutoCAD 正忙，暂不接受调用（通常是 AutoCAD 中有命令正在运行）。\n"
    u"请先结束该命令，再点“重试”；点“取消”停止本次传送。";
inline constexpr std::u16string_view kSheetBusyQuestion =
    u"Excel 正忙，暂不接受调用（通常是有单元格正在编辑，或有对话框打开着）。\n"
    u"请先结束编辑或关闭对话框，再点“重试”；点“取消”停止本次传送。";

// The message after a host has gone: which application, and how far the
// transfer got (the last worksheet row written, or read, if any).
std::u16string HostGoneMessage(hosts::HostKind host, Direction direction, std::optional<std::int16_t> lastSheetRow);
// The message after the user stopped waiting for a host that did not answer
// a call: which application, and how far the transfer got.
std::u16string HostUnansweredMessage(hosts::HostKind host, Direction direction,
                                     std::optional<std::int16_t> lastSheetRow);

// A cell of the walk that a host refused: which host, and the worksheet row
// and column the cell maps to.
struct RefusedCell {
  hosts::HostKind host;
  hosts::RefusalReason reason;
  std::int16_t sheetRow;
  std::int16_t columnIndex;
};

// The A1 address of a worksheet cell ("B3" for row 3, column index 1).
std::u16string SheetAddress(std::int16_t sheetRow, std::int16_t columnIndex);

// The message after a walk in which hosts refused cells: how many, which host
// refused the first, and its worksheet address.
// "有 n 个单元格未能传送（被 AutoCAD 拒绝），第一个是工作表的 B3。", or
// "（AutoCAD 的回答无法识别）" where the first cell's answer was not recognised.
std::u16string RefusedCellsMessage(std::int64_t count, const RefusedCell& first);
// The message after a host's answer left nothing sensible to follow (a count
// that is no count, a pick that is no point): which application, and how far
// the transfer got.
std::u16string HostUnrecognisedMessage(hosts::HostKind host, Direction direction,
                                       std::optional<std::int16_t> lastSheetRow);

// The question to ask once the host has been busy past the quiet bound.
std::u16string_view BusyQuestion(hosts::HostKind host);

}  // namespace zarnel::transfer
