// The frame of both transfers: hide the window, read the parameters, connect
// to the running CAD and spreadsheet applications with their checks and
// messages, capture and walk the grid, then tear down and show the window.
#pragma once

#include "app/edition_profile.h"
#include "app/main_window.h"
#include "hosts/automation/conversions.h"
#include "hosts/automation/object.h"
#include "hosts/host_calls.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zarnel::transfer {

inline constexpr std::u16string_view kWorkingSelectionSetName = u"Table_Date";
inline constexpr std::u16string_view kCadProgId = u"AutoCAD.Application";
inline constexpr std::u16string_view kCad2004ProgId = u"AutoCAD.Application.16";
inline constexpr std::u16string_view kSheetProgId = u"excel.Application";

inline constexpr std::u16string_view kNoDocumentMessage = u"Can not find active document.";
inline constexpr std::u16string_view kSheetToDrawingNoCadMessage = u"Can not open ACAD2000";
inline constexpr std::u16string_view kSheetToDrawingCadFailedMessage = u"Acad不能正常响应.";
inline constexpr std::u16string_view kDrawingToSheetNoSheetMessage = u"Please open the Excel.";
inline constexpr std::u16string_view kSheetToDrawingNoSheetMessage = u"Please open the Excel document.";
inline constexpr std::u16string_view kNoWorkbookMessage = u"Please open the excel document.";

// The two fields, checked before any host is contacted.
inline constexpr std::u16string_view kColumnCountInvalidMessage =
    u"“表格输入数据部分的列数”须为 1 到 32767 之间的整数，请改正后再试。";
inline constexpr std::u16string_view kFirstSheetRowInvalidMessage =
    u"“EXCEL数据的开始行行号”须为 1 到 32767 之间的整数，请改正后再试。";

// The questions once a host has been busy past the quiet bound (重试 / 取消).
inline constexpr std::u16string_view kCadBusyQuestion =
    u"AutoCAD 正忙，暂不接受调用（通常是 AutoCAD 中有命令正在运行）。\n"
    u"请先结束该命令，再点“重试”；点“取消”停止本次传送。";
inline constexpr std::u16string_view kSheetBusyQuestion =
    u"Excel 正忙，暂不接受调用（通常是有单元格正在编辑，或有对话框打开着）。\n"
    u"请先结束编辑或关闭对话框，再点“重试”；点“取消”停止本次传送。";

// The message after a host has gone: which application, and how far the
// transfer got (the last worksheet row written, or read, if any).
std::u16string HostGoneMessage(hosts::HostKind host, bool drawingToSheet, std::optional<std::int16_t> lastSheetRow);

// How many times DrawingToSheet tries to attach to the CAD application.
inline constexpr int kDrawingToSheetAttachAttempts = 5;

struct TransferContext {
  app::MainWindow& window;
  const app::EditionProfile& profile;
  automation::Runtime& runtime;
  const automation::Conversions& conversions;
  // What a busy host is waited by; null: the system clock.
  hosts::WaitClock* waitClock = nullptr;
};

// "CAD-->Excel".
void DrawingToSheet(const TransferContext& context);
// "Excel-->CAD".
void SheetToDrawing(const TransferContext& context);

}  // namespace zarnel::transfer
