// The frame of both transfers: hide the window, read the parameters, connect
// to the running CAD and spreadsheet applications with their checks and
// messages, capture and walk the grid, then tear down and show the window.
#pragma once

#include "app/edition_profile.h"
#include "app/main_window.h"
#include "hosts/automation/conversions.h"
#include "hosts/automation/object.h"

namespace zarnel::hosts {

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

// How many times DrawingToSheet tries to attach to the CAD application.
inline constexpr int kDrawingToSheetAttachAttempts = 5;

struct TransferContext {
  app::MainWindow& window;
  const app::EditionProfile& profile;
  automation::Runtime& runtime;
  const automation::Conversions& conversions;
};

// "CAD-->Excel".
void DrawingToSheet(const TransferContext& context);
// "Excel-->CAD".
void SheetToDrawing(const TransferContext& context);

}  // namespace zarnel::hosts
