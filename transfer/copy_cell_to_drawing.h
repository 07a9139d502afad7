// Sheet to drawing, for one cell: replace the string of the cell's first text
// with the worksheet cell's value, or, where the cell holds no text, add a new
// text inside the cell.
#pragma once

#include <optional>

#include "grid/walk.h"
#include "automation/conversions.h"
#include "hosts/cad_host.h"
#include "hosts/sheet_host.h"

namespace zarnel::transfer {

// Where a new text goes: a tenth of the cell's width in from the edge at the
// column index, a fifth of the row height above the row's bottom line.
// Worked out in double precision from the single-precision grid values.
hosts::HostPoint NewTextInsertion(float leftEdge, float rightEdge, float rowBottomY, float rowHeight);
// A new text is half a row high.
double NewTextHeight(float rowHeight);
// Where a new multi-line text hangs from, its top-left corner: a new text's
// distance in from the left line, a tenth of the row below its top line. It
// runs four fifths of the cell's width, and its lines (the host puts them
// 5/3 of their height apart) are a new text's height, or less so that all of
// them fit in four fifths of the row: a text that ran out of its cell would
// not be found there by the next transfer.
hosts::HostPoint NewMTextInsertion(float leftEdge, float rightEdge, float rowBottomY, float rowHeight);
double NewMTextWidth(float leftEdge, float rightEdge);
double NewMTextHeight(float rowHeight, std::size_t lines);

// The worksheet area the fast pass reads: rows firstRow to lastRow, columns
// 1 to columns.
struct SheetArea {
  std::int16_t firstRow = 1;
  std::int16_t lastRow = 1;
  std::int16_t columns = 1;
};

// The most cells one read of the fast pass takes: a table larger than that
// is read a block of rows at a time, as the walk reaches it.
inline constexpr std::int32_t kCellsPerRead = 65536;

class CopyCellToDrawing final : public grid::CellAction {
 public:
  // multiLineTexts: where the cell's first text is a multi-line text (its
  // kind asked of the host), its contents become the sheet's text
  // (mtext_text.h); a cell without a text whose value runs over more than one
  // line gets a multi-line text at the new text's place and height.
  CopyCellToDrawing(hosts::CadHost& cad, hosts::SheetHost& sheet, const hosts::ObjectRef& cadDocument,
                    const hosts::ObjectRef& sheetWorkbook, const automation::Conversions& conversions,
                    bool multiLineTexts = false)
      : cad_(cad),
        sheet_(sheet),
        cadDocument_(cadDocument),
        sheetWorkbook_(sheetWorkbook),
        conversions_(conversions),
        multiLineTexts_(multiLineTexts) {}

  // The fast pass: the sheet's values over `area` are read in one call (a
  // block of rows per kCellsPerRead) as the walk reaches them, and the cells
  // take theirs from it; a block whose read failed is read cell by cell. New
  // texts go into the model space fetched once, not once per text.
  void ReadAhead(const SheetArea& area) { area_ = area; }
  // A number, currency, date or truth value goes over as the sheet shows it
  // (shown_values.h): the cell's Text is read, one call more for each such
  // cell (in the fast pass, its Range and its Text: two), and stands in for
  // the value where it is trusted.
  void UseShownTexts() { shownTexts_ = true; }
  // Where new texts go: model space (the default), or on a layout its paper
  // space, by the same rules.
  void AddInto(hosts::CadSpace space) { space_ = space; }

  void RowBegins(const grid::RowVisit& row) override;
  bool Run(const grid::CellVisit& cell) override;

  // The worksheet row of the latest value read, if any.
  std::optional<std::int16_t> LastRowRead() const { return lastRowRead_; }

 private:
  bool Replace(const grid::CellVisit& cell, std::int16_t columnNumber);
  bool Add(const grid::CellVisit& cell, std::int16_t columnNumber);
  // The cell's value, read one way for both a replace and an add: from the
  // block read ahead where it holds the cell; otherwise the sheet, fetched
  // anew, then `between` (a replace fetches the cell's text there, as its
  // order of calls has it), then the cell and its Value. `between` runs in
  // either case; nullopt when a call failed or `between` did. `unrecognised`
  // is set when a host's answer for the cell was not recognised (the cell
  // is then skipped). With the shown texts, a number, date, currency or
  // truth value read comes back as the text the sheet shows for it where
  // that is trusted (shown_values.h).
  template <class Between>
  std::optional<automation::Variant> ReadCell(const grid::CellVisit& cell, std::int16_t columnNumber,
                                              Between between, bool& unrecognised);
  // The cell's value from the block read ahead; nullopt when there is none.
  // `unrecognised` is set when the block holds one no cell holds, noted and
  // counted for the cell.
  std::optional<automation::Variant> ReadValue(std::int16_t row, std::int16_t columnNumber, bool& unrecognised);
  // The model space (or paper space) a new text goes into: fetched anew for
  // each add, or in the fast pass kept from the first add on (fetched again
  // after a fetch that failed).
  hosts::ObjectRef SpaceForAdd(grid::WalkPass pass);
  // With the shown texts: the value replaced by the text the sheet shows for
  // it, read from `source` (the cell as the walk reached it) or, for a value
  // from the block read ahead, from the cell's Range on the block's sheet.
  void TakeShownText(automation::Variant& value, hosts::ObjectRef source, std::int16_t row,
                     std::int16_t columnNumber);

  hosts::CadHost& cad_;
  hosts::SheetHost& sheet_;
  const hosts::ObjectRef& cadDocument_;
  const hosts::ObjectRef& sheetWorkbook_;
  const automation::Conversions& conversions_;
  const bool multiLineTexts_;
  // The text that the latest add created; held until the next add or the end
  // of the transfer.
  hosts::ObjectRef lastAddedText_;
  std::optional<std::int16_t> lastRowRead_;
  std::optional<SheetArea> area_;
  // The block read ahead: its rows, and its values row by row (none when its
  // read failed).
  std::int32_t blockFirst_ = 0;
  std::int32_t blockLast_ = -1;
  std::optional<automation::Matrix> block_;
  hosts::ObjectRef blockSheet_;  // the sheet the block was read from
  bool shownTexts_ = false;
  hosts::ObjectRef spaceBlock_;
  hosts::CadSpace space_ = hosts::CadSpace::Model;
};

}  // namespace zarnel::transfer
