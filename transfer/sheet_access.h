// How the per-cell actions reach the worksheet, in both passes.
//
// The active sheet is fetched anew, through the workbook that was active when
// the transfer connected, for each step that reads or writes the sheet: a
// cell's own read or write (every cell of the cell-by-cell pass, and a cell
// the fast pass does alone), a row's writes of the fast pass (one fetch for
// the row), a block's read of the fast pass (one fetch for the block). A
// sheet the user activates mid-transfer thus supplies, or takes, the steps
// after it.
//
// A cell is addressed as its pass addresses the sheet (SheetHost::Cell).
#pragma once

#include "grid/walk.h"
#include "hosts/sheet_host.h"

namespace zarnel::transfer {

inline hosts::SheetHost::Addressing SheetAddressing(grid::WalkPass pass) {
  return pass == grid::WalkPass::Fast ? hosts::SheetHost::Addressing::Range : hosts::SheetHost::Addressing::Cells;
}

}  // namespace zarnel::transfer
