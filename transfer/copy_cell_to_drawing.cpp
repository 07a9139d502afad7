#include "transfer/copy_cell_to_drawing.h"

#include <algorithm>

#include "transfer/drawing_codes.h"
#include "transfer/mtext_text.h"
#include "transfer/sheet_access.h"
#include "transfer/shown_values.h"

namespace zarnel::transfer {

namespace {

// The lines a text runs over: a carriage return and line feed together end
// one line, as each alone does.
std::size_t LineCount(automation::TextView text) {
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    if (text[i] == u'\r' || text[i] == u'\n') ++lines;
  }
  return lines;
}

}  // namespace

hosts::HostPoint NewTextInsertion(float leftEdge, float rightEdge, float rowBottomY, float rowHeight) {
  const double left = leftEdge, right = rightEdge, bottom = rowBottomY, height = rowHeight;
  return {(right - left) / double{10.0f} + left, height / double{5.0f} + bottom, 0.0};
}

double NewTextHeight(float rowHeight) { return static_cast<double>(rowHeight) / double{2.0f}; }

hosts::HostPoint NewMTextInsertion(float leftEdge, float rightEdge, float rowBottomY, float rowHeight) {
  hosts::HostPoint point = NewTextInsertion(leftEdge, rightEdge, rowBottomY, rowHeight);
  point[1] = static_cast<double>(rowBottomY) + static_cast<double>(rowHeight) * 0.9;
  return point;
}

double NewMTextHeight(float rowHeight, std::size_t lines) {
  const double spread = 1.0 + static_cast<double>(lines > 0 ? lines - 1 : 0) * 5.0 / 3.0;
  return std::min(NewTextHeight(rowHeight), static_cast<double>(rowHeight) * 0.8 / spread);
}

double NewMTextWidth(float leftEdge, float rightEdge) {
  return (static_cast<double>(rightEdge) - static_cast<double>(leftEdge)) * 0.8;
}

void CopyCellToDrawing::RowBegins(const grid::RowVisit& row) {
  if (!area_ || area_->columns < 1 || row.SheetRow < area_->firstRow || row.SheetRow > area_->lastRow) return;
  if (row.SheetRow >= blockFirst_ && row.SheetRow <= blockLast_) return;
  const std::int32_t rowsPerRead = std::max<std::int32_t>(1, kCellsPerRead / area_->columns);
  blockFirst_ = row.SheetRow;
  blockLast_ = std::min<std::int32_t>(area_->lastRow, blockFirst_ + rowsPerRead - 1);
  block_.reset();
  const hosts::ObjectRef sheet = sheet_.ActiveSheet(sheetWorkbook_);
  blockSheet_ = sheet;
  if (!sheet) return;
  const hosts::ObjectRef range =
      sheet_.Range(sheet, hosts::AreaAddressA1(blockFirst_, 1, blockLast_, area_->columns));
  if (!range) return;
  const std::int32_t rows = blockLast_ - blockFirst_ + 1;
  // An answer of another shape is noted; the block is then read cell by cell.
  block_ = sheet_.GetAreaValue(range, rows, area_->columns);
}

std::optional<automation::Variant> CopyCellToDrawing::ReadValue(std::int16_t row, std::int16_t columnNumber,
                                                                 bool& unrecognised) {
  if (!block_ || row < blockFirst_ || row > blockLast_) return std::nullopt;
  const auto* value =
      block_->At(block_->rowLowerBound + (row - blockFirst_), block_->columnLowerBound + (columnNumber - 1));
  if (!value) return std::nullopt;
  if (!sheet_.CellValueRecognised(*value)) {
    unrecognised = true;
    return std::nullopt;
  }
  return *value;
}

void CopyCellToDrawing::TakeShownText(automation::Variant& value, hosts::ObjectRef source, std::int16_t row,
                                      std::int16_t columnNumber) {
  if (!TakesShownText(value)) return;
  if (!source) {
    if (!blockSheet_) return;
    source = sheet_.Range(blockSheet_, hosts::CellAddressA1(row, columnNumber));
    if (!source) return;
  }
  if (auto shown = ChosenShownText(value, sheet_.GetText(source))) value = automation::Variant(std::move(*shown));
}

template <class Between>
std::optional<automation::Variant> CopyCellToDrawing::ReadCell(const grid::CellVisit& cell, std::int16_t columnNumber,
                                                               Between between, bool& unrecognised) {
  if (auto value = ReadValue(cell.SheetRow, columnNumber, unrecognised)) {
    if (!between()) return std::nullopt;
    if (shownTexts_) TakeShownText(*value, nullptr, cell.SheetRow, columnNumber);
    return value;
  }
  if (unrecognised) return std::nullopt;
  const std::size_t before = sheet_.UnrecognisedAnswers();
  hosts::ObjectRef source;
  const auto read = [&]() -> std::optional<automation::Variant> {
    const hosts::ObjectRef sheet = sheet_.ActiveSheet(sheetWorkbook_);
    if (!sheet) return std::nullopt;
    if (!between()) return std::nullopt;
    source = sheet_.Cell(sheet, SheetAddressing(cell.Pass), cell.SheetRow, columnNumber);
    if (!source) return std::nullopt;
    return sheet_.GetCellValue(source);
  };
  auto value = read();
  unrecognised = sheet_.UnrecognisedAnswers() != before;
  if (value && !unrecognised && shownTexts_) TakeShownText(*value, source, cell.SheetRow, columnNumber);
  return value;
}

hosts::ObjectRef CopyCellToDrawing::SpaceForAdd(grid::WalkPass pass) {
  if (pass != grid::WalkPass::Fast) return cad_.SpaceBlock(cadDocument_, space_);
  if (!spaceBlock_) spaceBlock_ = cad_.SpaceBlock(cadDocument_, space_);
  return spaceBlock_;
}

bool CopyCellToDrawing::Run(const grid::CellVisit& cell) {
  const auto columnNumber = static_cast<std::int16_t>(cell.ColumnIndex + 1);
  const auto count = cell.Texts.Count();
  // A count that cannot be read still tries the replacement, never an add.
  if (!count || *count > 0) return Replace(cell, columnNumber);
  return Add(cell, columnNumber);
}

bool CopyCellToDrawing::Replace(const grid::CellVisit& cell, std::int16_t columnNumber) {
  hosts::ObjectRef text;
  bool unrecognised = false;
  auto value = ReadCell(cell, columnNumber, [&] { return static_cast<bool>(text = cell.Texts.First()); }, unrecognised);
  if (!value) return false;
  lastRowRead_ = cell.SheetRow;
  std::string objectClass;
  if (multiLineTexts_) {
    auto kind = cad_.ObjectName(text);
    if (!kind) return false;
    objectClass = std::move(*kind);
    // A multi-line text shows the value as the sheet shows it, formatting
    // codes escaped: its own formatting goes.
    if (IsMultiLineText(objectClass)) {
      const auto shown = conversions_.VariantToText(*value);
      if (!shown) return false;
      return cad_.SetTextString(text, automation::Variant(MTextContents(*shown)), objectClass);
    }
  }
  // A string goes over as the drawing must hold it to show exactly that text;
  // any other value as the sheet gave it, and the CAD host makes the string.
  if (const auto* shown = value->Get<automation::Text>()) *value = automation::Variant(DrawingString(*shown));
  return cad_.SetTextString(text, std::move(*value), objectClass);
}

bool CopyCellToDrawing::Add(const grid::CellVisit& cell, std::int16_t columnNumber) {
  // A read that fails leaves the new text empty rather than carrying another
  // cell's string into this one.
  // A value no cell holds adds nothing: the cell is skipped.
  automation::Text shown;
  bool read = false;
  bool unrecognised = false;
  const std::optional<automation::Variant> value = ReadCell(cell, columnNumber, [] { return true; }, unrecognised);
  if (unrecognised) return false;
  if (value) {
    read = true;
    lastRowRead_ = cell.SheetRow;
    if (auto converted = conversions_.VariantToText(*value)) shown = std::move(*converted);
  }
  if (multiLineTexts_ && HasLineBreak(shown)) {
    const hosts::HostPoint at = NewMTextInsertion(cell.LeftEdge, cell.RightEdge, cell.RowBottomY, cell.RowHeight);
    const double width = NewMTextWidth(cell.LeftEdge, cell.RightEdge);
    hosts::ObjectRef added = cad_.AddMTextIn(SpaceForAdd(cell.Pass), at, width, MTextContents(shown), space_);
    if (!added) return false;
    const bool sized = cad_.SetHeight(added, NewMTextHeight(cell.RowHeight, LineCount(shown)));
    lastAddedText_ = std::move(added);
    return read && sized;
  }
  const automation::Text string = DrawingString(shown);
  const hosts::HostPoint insertion = NewTextInsertion(cell.LeftEdge, cell.RightEdge, cell.RowBottomY, cell.RowHeight);
  hosts::ObjectRef added =
      cad_.AddTextIn(SpaceForAdd(cell.Pass), string, insertion, NewTextHeight(cell.RowHeight), space_);
  if (!added) return false;
  lastAddedText_ = std::move(added);
  // A text added without the sheet's value did not carry the cell over.
  return read;
}

}  // namespace zarnel::transfer
