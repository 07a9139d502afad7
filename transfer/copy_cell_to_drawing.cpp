#include "transfer/copy_cell_to_drawing.h"

#include "transfer/drawing_codes.h"

namespace zarnel::transfer {

hosts::HostPoint NewTextInsertion(float leftEdge, float rightEdge, float rowBottomY, float rowHeight) {
  const double left = leftEdge, right = rightEdge, bottom = rowBottomY, height = rowHeight;
  return {(right - left) / double{10.0f} + left, height / double{5.0f} + bottom, 0.0};
}

double NewTextHeight(float rowHeight) { return static_cast<double>(rowHeight) / double{2.0f}; }

bool CopyCellToDrawing::Run(const grid::CellVisit& cell) {
  const auto columnNumber = static_cast<std::int16_t>(cell.ColumnIndex + 1);
  const auto count = cad_.Count(cell.WorkingSelectionSet);
  // A count that cannot be read still tries the replacement, never an add.
  if (!count || *count > 0) return Replace(cell, columnNumber);
  return Add(cell, columnNumber);
}

bool CopyCellToDrawing::Replace(const grid::CellVisit& cell, std::int16_t columnNumber) {
  const hosts::ObjectRef sheet = sheet_.ActiveSheet(sheetWorkbook_);
  if (!sheet) return false;
  const hosts::ObjectRef text = cad_.Item(cell.WorkingSelectionSet, 0);
  if (!text) return false;
  const hosts::ObjectRef source = sheet_.Cells(sheet, cell.SheetRow, columnNumber);
  if (!source) return false;
  auto value = sheet_.GetValue(source);
  if (!value) return false;
  lastRowRead_ = cell.SheetRow;
  // A string goes over as the drawing must hold it to show exactly that text;
  // any other value as the sheet gave it, and the CAD host makes the string.
  if (const auto* shown = value->Get<automation::Text>()) *value = automation::Variant(DrawingString(*shown));
  return cad_.SetTextString(text, std::move(*value));
}

bool CopyCellToDrawing::Add(const grid::CellVisit& cell, std::int16_t columnNumber) {
  // A read that fails leaves the new text empty rather than carrying another
  // cell's string into this one.
  automation::Text string;
  bool read = false;
  if (const hosts::ObjectRef sheet = sheet_.ActiveSheet(sheetWorkbook_)) {
    if (const hosts::ObjectRef source = sheet_.Cells(sheet, cell.SheetRow, columnNumber)) {
      if (const auto value = sheet_.GetValue(source)) {
        read = true;
        lastRowRead_ = cell.SheetRow;
        if (auto converted = conversions_.VariantToText(*value)) string = DrawingString(*converted);
      }
    }
  }
  const hosts::HostPoint insertion = NewTextInsertion(cell.LeftEdge, cell.RightEdge, cell.RowBottomY, cell.RowHeight);
  hosts::ObjectRef added = cad_.AddText(cadDocument_, string, insertion, NewTextHeight(cell.RowHeight));
  if (!added) return false;
  lastAddedText_ = std::move(added);
  // A text added without the sheet's value did not carry the cell over.
  return read;
}

}  // namespace zarnel::transfer
