// The walk over the table's cells: row by row from the first, cell by cell
// from the left, selecting the single-line texts wholly inside each cell.
#pragma once

#include <cstdint>
#include <span>

#include "grid/cell_texts.h"
#include "grid/table_lines.h"
#include "grid/table_grid.h"
#include "hosts/cad_host.h"

namespace zarnel::grid {

// Which pass the walk is: the cell-by-cell pass, each cell's texts selected
// in the drawing as the walk reaches it, or the fast pass, every cell's texts
// found at once among the table's (table_texts.h). The walk says which; the
// actions do their host calls the way that pass does them.
enum class WalkPass { CellByCell, Fast };

// What the walk hands the per-cell action for one cell.
struct CellVisit {
  WalkPass Pass;
  CellTexts& Texts;                             // the cell's texts, just found
  std::int16_t ColumnIndex;                     // 0 for the leftmost column
  std::int16_t& SheetRow;                       // the walk's counter; the action only reads it
  float LeftEdge;                               // ColumnEdges[ColumnIndex]
  float RightEdge;                              // ColumnEdges[ColumnIndex + 1]
  float RowBottomY;
  float RowHeight;
};

// What the walk of the fast pass tells the action of a row before its first
// cell: every cell's texts, found at once.
struct RowVisit {
  std::int16_t SheetRow;
  // One per column, the leftmost first; null for a column where no cell of
  // this row begins (a table read from its lines: a merged cell from the
  // left, or from a row above, covers it).
  std::span<CellTexts* const> Cells;
};

class CellAction {
 public:
  virtual ~CellAction() = default;
  // The fast pass's walk calls this before each row's cells, so that the
  // action may do the row's work in fewer calls; each cell is still visited.
  virtual void RowBegins(const RowVisit&) {}
  // True when the cell went over, or had nothing to go; false when a step of
  // it failed and the cell was left as it was.
  virtual bool Run(const CellVisit& cell) = 0;
};

// What the walk tells while it runs, and how it is asked to stop.
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // A row is about to be visited; rows count from 1.
  virtual void RowBegins(std::int32_t rowNumber) = 0;
  // A cell is about to be visited (its selection, then its action): the
  // worksheet row and the column (0 for the leftmost) it maps to.
  virtual void CellBegins(std::int16_t sheetRow, std::int16_t columnIndex) = 0;
  // Asked after each cell, with whether it went over (a cell whose selection
  // failed did not): true ends the walk after this cell.
  virtual bool StopAfterCell(bool cellDone) = 0;
};

// The box a row of the table takes, from its leftmost to its rightmost
// column line, in drawing units.
struct RowBox {
  double left = 0;
  double right = 0;
  double bottom = 0;
  double top = 0;
};

// Told of each row before its first cell is selected, so that the row can be
// brought on screen: the CAD application's window selections find only what
// its drawing area shows.
class RowScreen {
 public:
  virtual ~RowScreen() = default;
  virtual void ShowRow(const RowBox& row) = 0;
};

// The row's box: the grid's column lines 0 to columnCount and its two row lines.
RowBox RowBoxOf(const TableGrid& grid, std::int16_t columnCount);

// The outline of a cell from two column lines and the row's two lines.
hosts::CellWindow MakeCellWindow(float left, float right, float top, float bottom);

// Walks the captured grid to its end, reporting each row to `observer` and
// showing it on `screen` before its cells are selected. A
// walk ends after the row whose next row's middle line lies below the last
// pick, after the row at sheet row 32767, or, when the first row was picked
// upside down (a negative height, which would climb without end), after the
// first row. It also ends after any cell once the observer says so (a host
// has gone, or the user stopped).
//
// A cell's texts are found by `selection` (see cell_texts.h): with the
// crossing selection of texts over a line, those the cell owns. A cell whose set
// could not be cleared or filled, or whose texts could not be told, is left
// alone: the set would hold another cell's texts, or only some of this one's.
void WalkTableGrid(hosts::CadHost& cad, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
                   const hosts::ObjectRef& workingSelectionSet, CellAction& action, WalkObserver& observer,
                   RowScreen& screen, const hosts::CellTextSelection& selection = {});

class TableTexts;

// The fast pass's walk: the same rows and cells, in the same order, with the
// same ends, each cell's texts found among the table's (table_texts.h)
// without a call; the action hears of each row before its cells.
void WalkTableTexts(const TableTexts& table, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
                    CellAction& action, WalkObserver& observer);

// The walk over a table read from its lines (table_lines.h): its fine rows
// from the top, and in each the cells whose top-left fine cell lies in it,
// from the left, each merged cell once. The observer hears of every fine
// row (rows count from 1) and of each cell, which maps to the worksheet row
// firstSheetRow + its fine row and the column of its fine column; the walk
// ends after the last fine row, after the row at sheet row 32767, or once
// the observer says so. A cell's outline is its rectangle; the action gets
// its left and right lines, and the bottom line and the height of its top
// fine row (where a new text goes). The cell-by-cell pass selects each
// cell's texts as WalkTableGrid does, the fine row's cells brought on screen
// before their selections; the fast pass finds them among the table's.
void WalkLineTable(hosts::CadHost& cad, const LineTable& table, std::int16_t firstSheetRow,
                   const hosts::ObjectRef& workingSelectionSet, CellAction& action, WalkObserver& observer,
                   RowScreen& screen, const hosts::CellTextSelection& selection = {});
void WalkLineTableTexts(const TableTexts& texts, const LineTable& table, std::int16_t firstSheetRow,
                        CellAction& action, WalkObserver& observer);

// The fine rows the walk over the table visits from firstSheetRow: at least
// 1, and none beyond sheet row 32767.
std::int32_t CountLineWalkRows(const LineTable& table, std::int16_t firstSheetRow);

// The outline of one of the table's cells.
hosts::CellWindow LineCellWindow(const LineTable& table, const LineCell& cell);

// The area the fast pass looks for the table's texts in: the table's box
// widened by its largest fine column or row on each side.
hosts::HostArea LineTableArea(const LineTable& table);

// The walk's step from one row to the next: moves the grid's lines down by
// the row height and tells whether the walk goes on to that row, advancing
// sheetRow when it does. The walk and the row count both step with it.
bool StepToNextRow(TableGrid& grid, std::int16_t& sheetRow);

// The number of rows the walk will visit over this grid from firstSheetRow:
// at least 1, at most 65536 (from sheet row -32768 to 32767).
std::int32_t CountWalkRows(TableGrid grid, std::int16_t firstSheetRow);

}  // namespace zarnel::grid
