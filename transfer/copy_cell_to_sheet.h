// Drawing to sheet, for one cell: warn when the cell holds more than one
// text, then write the first text's string into the worksheet cell, in the
// form that makes the sheet keep it exactly (see sheet_text.h).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "transfer/transfer_window.h"
#include "grid/walk.h"
#include "hosts/cad_host.h"
#include "hosts/sheet_host.h"

namespace zarnel::transfer {

inline constexpr std::u16string_view kMoreThanOneTextMessage = u"There are more than 1 text been found in cell ";

class CopyCellToSheet final : public grid::CellAction {
 public:
  // sheetWorkbook: the workbook that was active when the transfer connected.
  // multiLineTexts: a cell's first text may be a multi-line text, which goes
  // in as the text it shows (mtext_text.h); its kind is asked of the host.
  CopyCellToSheet(hosts::CadHost& cad, hosts::SheetHost& sheet, const hosts::ObjectRef& sheetWorkbook,
                  TransferWindow& window, bool multiLineTexts = false)
      : cad_(cad), sheet_(sheet), sheetWorkbook_(sheetWorkbook), window_(window), multiLineTexts_(multiLineTexts) {}

  // The fast pass: as a row begins, the strings of its cells' first texts
  // are read, and each run of two or more adjacent cells that have one is
  // written in one call (a one-row array over just those cells, each value
  // as a cell's own write gives it). Cells the row could not do that way
  // (a read or a run's write that failed, a lone cell) are done as the
  // cell-by-cell pass does them when the walk reaches them.
  void RowBegins(const grid::RowVisit& row) override;
  bool Run(const grid::CellVisit& cell) override;

  // The worksheet row of the latest value written, if any.
  std::optional<std::int16_t> LastRowWritten() const { return lastRowWritten_; }

 private:
  hosts::CadHost& cad_;
  hosts::SheetHost& sheet_;
  const hosts::ObjectRef& sheetWorkbook_;
  TransferWindow& window_;
  const bool multiLineTexts_;
  std::optional<std::int16_t> lastRowWritten_;

  // The value a cell's first text gives the sheet, read one way in both
  // passes: its class when it may be a multi-line text, then `between` (the
  // cell-by-cell pass fetches the sheet there, as its order of calls has it),
  // then its string. nullopt when a call failed or `between` did.
  template <class Between>
  std::optional<automation::Variant> ReadText(const hosts::ObjectRef& text, Between between);

  // What the row's work did for each cell, in the fast pass.
  struct Prepared {
    std::optional<automation::Variant> value;  // read, not yet written
    bool written = false;
    bool unrecognised = false;  // the CAD host's answer for its text was not recognised
  };
  std::vector<Prepared> row_;
  hosts::ObjectRef rowSheet_;
};

}  // namespace zarnel::transfer
