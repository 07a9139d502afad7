#include "transfer/copy_cell_to_sheet.h"

#include <string>

#include "transfer/drawing_codes.h"
#include "transfer/mtext_text.h"
#include "transfer/sheet_access.h"
#include "transfer/sheet_text.h"

namespace zarnel::transfer {

namespace {

// The value a text's string gives the sheet: what the drawing shows, not its
// control codes, in the form the sheet keeps exactly.
automation::Variant SheetValueOfString(automation::Variant string, std::string_view objectClass) {
  if (const auto* raw = string.Get<automation::Text>())
    string = automation::Variant(IsMultiLineText(objectClass) ? MTextShownText(*raw) : ShownText(*raw));
  return SheetValueOf(std::move(string));
}

}  // namespace

template <class Between>
std::optional<automation::Variant> CopyCellToSheet::ReadText(const hosts::ObjectRef& text, Between between) {
  std::string objectClass;
  if (multiLineTexts_) {
    auto kind = cad_.ObjectName(text);
    if (!kind) return std::nullopt;
    objectClass = std::move(*kind);
  }
  if (!between()) return std::nullopt;
  auto string = cad_.TextString(text, objectClass);
  if (!string) return std::nullopt;
  return SheetValueOfString(std::move(*string), objectClass);
}

void CopyCellToSheet::RowBegins(const grid::RowVisit& row) {
  row_.assign(row.Cells.size(), Prepared{});
  rowSheet_ = sheet_.ActiveSheet(sheetWorkbook_);
  if (!rowSheet_) return;
  for (std::size_t c = 0; c < row.Cells.size(); ++c) {
    if (!row.Cells[c]) continue;
    const auto count = row.Cells[c]->Count();
    if (!count || *count <= 0) continue;
    const hosts::ObjectRef text = row.Cells[c]->First();
    if (!text) continue;
    const std::size_t before = cad_.UnrecognisedAnswers();
    row_[c].value = ReadText(text, [] { return true; });
    // An answer not recognised skips its cell, as the cell's own read would.
    row_[c].unrecognised = cad_.UnrecognisedAnswers() != before;
    if (row_[c].unrecognised) continue;
    // A host that failed once is left to the cells' own steps.
    if (!row_[c].value) return;
  }
  for (std::size_t first = 0; first < row_.size();) {
    std::size_t last = first;
    while (last < row_.size() && row_[last].value) ++last;
    if (last - first >= 2) {
      automation::Matrix values{1, 1, 1, static_cast<std::int32_t>(last - first), {}};
      for (std::size_t c = first; c < last; ++c) values.elements.push_back(*row_[c].value);
      const auto address = hosts::AreaAddressA1(row.SheetRow, static_cast<std::int32_t>(first) + 1, row.SheetRow,
                                                static_cast<std::int32_t>(last));
      const hosts::ObjectRef run = sheet_.Range(rowSheet_, address);
      if (run && sheet_.PutValue(run, automation::Variant(std::move(values)))) {
        for (std::size_t c = first; c < last; ++c) row_[c].written = true;
      } else if (sheet_.Halted()) {
        return;
      }
    }
    first = last == first ? first + 1 : last;
  }
}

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

  // What the row's work did for the cell, in the fast pass.
  const auto index = static_cast<std::size_t>(cell.ColumnIndex);
  Prepared prepared = index < row_.size() ? std::move(row_[index]) : Prepared{};
  if (prepared.unrecognised) {
    cad_.CountUnrecognised();
    return false;
  }
  if (prepared.written) {
    lastRowWritten_ = cell.SheetRow;
    return true;
  }

  // The copy is one unit: the first call that fails abandons the rest. The
  // sheet is fetched anew for it, unless the row's work read the value with
  // the row's sheet.
  std::optional<automation::Variant> value;
  hosts::ObjectRef sheet;
  if (prepared.value) {
    value = std::move(prepared.value);
    sheet = rowSheet_;
  } else {
    const hosts::ObjectRef text = cell.Texts.First();
    if (!text) return false;
    value = ReadText(text, [&] { return static_cast<bool>(sheet = sheet_.ActiveSheet(sheetWorkbook_)); });
    if (!value) return false;
  }
  const hosts::ObjectRef target = sheet_.Cell(sheet, SheetAddressing(cell.Pass), cell.SheetRow, columnNumber);
  if (!target) return false;
  if (!sheet_.PutValue(target, std::move(*value))) return false;
  lastRowWritten_ = cell.SheetRow;
  return true;
}

}  // namespace zarnel::transfer
