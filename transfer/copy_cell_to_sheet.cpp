#include "transfer/copy_cell_to_sheet.h"

#include <string>

#include "transfer/drawing_codes.h"
#include "transfer/mtext_text.h"
#include "transfer/sheet_text.h"

namespace zarnel::transfer {

bool CopyCellToSheet::Run(const grid::CellVisit& cell) {
  const auto columnNumber = static_cast<std::int16_t>(cell.ColumnIndex + 1);

  if (const auto count = cell.Texts.Count(); count && *count > 1) {
    const std::string digits = std::to_string(columnNumber);
    std::u16string message(kMoreThanOneTextMessage);
    message.append(digits.begin(), digits.end());
    window_.Message(message);
  }

  // The count is read again; a count that cannot be read still tries the copy.
  if (const auto count = cell.Texts.Count(); count && *count <= 0) return true;

  // The copy is one unit: the first call that fails abandons the rest.
  const hosts::ObjectRef text = cell.Texts.First();
  if (!text) return false;
  // Its class first, when it may be a multi-line text: the string is read
  // as that class's.
  std::string objectClass;
  if (multiLineTexts_) {
    auto kind = cad_.ObjectName(text);
    if (!kind) return false;
    objectClass = std::move(*kind);
  }
  const bool multiLine = IsMultiLineText(objectClass);
  const hosts::ObjectRef sheet = sheet_.ActiveSheet(sheetWorkbook_);
  if (!sheet) return false;
  auto string = cad_.TextString(text, objectClass);
  if (!string) return false;
  const hosts::ObjectRef target = sheet_.Cells(sheet, cell.SheetRow, columnNumber);
  if (!target) return false;
  // The sheet gets what the drawing shows, not its control codes.
  if (const auto* raw = string->Get<automation::Text>())
    *string = automation::Variant(multiLine ? MTextShownText(*raw) : ShownText(*raw));
  if (!sheet_.PutValue(target, SheetValueOf(std::move(*string)))) return false;
  lastRowWritten_ = cell.SheetRow;
  return true;
}

}  // namespace zarnel::transfer
