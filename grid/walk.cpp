#include "grid/walk.h"

#include "grid/table_texts.h"

#include <algorithm>
#include <limits>

namespace zarnel::grid {

hosts::CellWindow MakeCellWindow(float left, float right, float top, float bottom) {
  const double l = left, r = right, t = top, b = bottom;
  return {l, t, 0.0, r, t, 0.0, r, b, 0.0, l, b, 0.0};
}

RowBox RowBoxOf(const TableGrid& grid, std::int16_t columnCount) {
  RowBox box{0, 0, std::min(grid.RowTopY, grid.RowBottomY), std::max(grid.RowTopY, grid.RowBottomY)};
  // Clamping comes before the widening, since -1 as a size_t would be huge. Three columns want
  // four edges.
  const std::size_t wanted = static_cast<std::size_t>(std::max<std::int16_t>(columnCount, 0)) + 1;
  const std::size_t edges = std::min(grid.ColumnEdges.size(), wanted);
  for (std::size_t i = 0; i < edges; ++i) {
    const double x = grid.ColumnEdges[i];
    // The first edge replaces the initial 0, which would otherwise stretch the box to the origin:
    // edges 50 and 80 give 50 to 80, not 0 to 80.
    box.left = i == 0 ? x : std::min(box.left, x);
    box.right = i == 0 ? x : std::max(box.right, x);
  }
  return box;
}

bool StepToNextRow(TableGrid& grid, std::int16_t& sheetRow) {
  // Move down by repeated subtraction, so rounding accumulates row by row.
  StoreSingle(grid.RowTopY, static_cast<double>(grid.RowTopY) - static_cast<double>(grid.RowHeight));
  // Both lines move before any test below, so the grid already stands one row further down when
  // the answer is false.
  StoreSingle(grid.RowBottomY, static_cast<double>(grid.RowBottomY) - static_cast<double>(grid.RowHeight));

  // The middle line of the row now due; the walk ends when it lies below the
  // last pick, or when it cannot be worked out.
  const auto middle = ToSingle(static_cast<double>(grid.RowHeight) / 2.0 + static_cast<double>(grid.RowBottomY));
  // Written as a negated >= so that a NaN on either side also ends the walk.
  if (!middle || !(*middle >= grid.LastRowBottomY)) return false;
  if (grid.RowHeight < 0.0f) return false;
  // Tested before the increment, which would otherwise leave the 16-bit range.
  if (sheetRow == std::numeric_limits<std::int16_t>::max()) return false;
  ++sheetRow;
  return true;
}

std::int32_t CountWalkRows(TableGrid grid, std::int16_t firstSheetRow) {
  std::int16_t sheetRow = firstSheetRow;
  std::int32_t rows = 1;
  while (StepToNextRow(grid, sheetRow)) ++rows;
  return rows;
}

namespace {

// The rows and cells of a walk, in order: `row` hears of each row before its
// cells, `cell` visits one and tells whether it went over.
template <class RowFn, class CellFn>
void WalkRows(WalkPass pass, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
              WalkObserver& observer, RowFn row, CellFn cell) {
  std::int16_t sheetRow = firstSheetRow;
  for (std::int32_t rowNumber = 1;; ++rowNumber) {
    observer.RowBegins(rowNumber);
    row(sheetRow);
    for (std::int16_t column = 0; column < columnCount; ++column) {
      const auto index = static_cast<std::size_t>(column);
      const float left = grid.ColumnEdges[index];
      const float right = grid.ColumnEdges[index + 1];
      const hosts::CellWindow window = MakeCellWindow(left, right, grid.RowTopY, grid.RowBottomY);
      observer.CellBegins(sheetRow, column);
      const auto visit = [&](CellTexts& texts) {
        return CellVisit{pass, texts, column, sheetRow, left, right, grid.RowBottomY, grid.RowHeight};
      };
      if (observer.StopAfterCell(cell(window, column, visit))) return;
    }
    if (!StepToNextRow(grid, sheetRow)) return;
  }
}

// A cell of the cell-by-cell pass: the working set cleared and filled by the
// cell's own selection, then the action with the cell's texts (with the
// crossing selection of texts over a line, those the cell owns).
template <class VisitFn>
bool RunSelectedCell(hosts::CadHost& cad, const hosts::ObjectRef& set, const hosts::CellWindow& window,
                     const hosts::CellTextSelection& selection, CellAction& action, const VisitFn& visit) {
  if (!cad.Clear(set) || !cad.SelectCellTexts(set, window, selection)) return false;
  if (selection.crossing) {
    auto owned = FindOwnedTexts(cad, set, window);
    if (!owned) return false;
    OwnedTexts texts(std::move(*owned));
    return action.Run(visit(texts));
  }
  SelectedTexts texts(cad, set);
  return action.Run(visit(texts));
}

}  // namespace

void WalkTableGrid(hosts::CadHost& cad, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
                   const hosts::ObjectRef& workingSelectionSet, CellAction& action, WalkObserver& observer,
                   RowScreen& screen, const hosts::CellTextSelection& selection) {
  WalkRows(
      WalkPass::CellByCell, grid, columnCount, firstSheetRow, observer,
      [&](std::int16_t) { screen.ShowRow(RowBoxOf(grid, columnCount)); },
      [&](const hosts::CellWindow& window, std::int16_t, const auto& visit) {
        return RunSelectedCell(cad, workingSelectionSet, window, selection, action, visit);
      });
}

void WalkTableTexts(const TableTexts& table, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
                    CellAction& action, WalkObserver& observer) {
  std::vector<OwnedTexts> row;
  std::vector<CellTexts*> cells;
  WalkRows(
      WalkPass::Fast, grid, columnCount, firstSheetRow, observer,
      [&](std::int16_t sheetRow) {
        row.clear();
        cells.clear();
        row.reserve(static_cast<std::size_t>(columnCount));
        for (std::int16_t column = 0; column < columnCount; ++column) {
          const auto index = static_cast<std::size_t>(column);
          row.emplace_back(table.Of(
              MakeCellWindow(grid.ColumnEdges[index], grid.ColumnEdges[index + 1], grid.RowTopY, grid.RowBottomY)));
        }
        for (OwnedTexts& texts : row) cells.push_back(&texts);
        action.RowBegins(RowVisit{sheetRow, cells});
      },
      [&](const hosts::CellWindow&, std::int16_t column, const auto& visit) {
        return action.Run(visit(row[static_cast<std::size_t>(column)]));
      });
}

hosts::CellWindow LineCellWindow(const LineTable& table, const LineCell& cell) {
  const auto at = [](const std::vector<float>& lines, std::int32_t i) { return lines[static_cast<std::size_t>(i)]; };
  return MakeCellWindow(at(table.columnLines, cell.column), at(table.columnLines, cell.column + cell.columns),
                        at(table.rowLines, cell.row), at(table.rowLines, cell.row + cell.rows));
}

std::int32_t CountLineWalkRows(const LineTable& table, std::int16_t firstSheetRow) {
  const std::int32_t left = std::int32_t{std::numeric_limits<std::int16_t>::max()} - firstSheetRow + 1;
  return std::max<std::int32_t>(1, std::min(table.FineRows(), left));
}

hosts::HostArea LineTableArea(const LineTable& table) {
  double cell = 0;
  for (std::size_t i = 1; i < table.rowLines.size(); ++i)
    cell = std::max(cell, static_cast<double>(table.rowLines[i - 1]) - table.rowLines[i]);
  for (std::size_t i = 1; i < table.columnLines.size(); ++i)
    cell = std::max(cell, static_cast<double>(table.columnLines[i]) - table.columnLines[i - 1]);
  return {static_cast<double>(table.columnLines.front()) - cell, static_cast<double>(table.rowLines.back()) - cell,
          static_cast<double>(table.columnLines.back()) + cell, static_cast<double>(table.rowLines.front()) + cell};
}

namespace {

// The fine rows and their cells, in order: `row` hears of each fine row with
// its cells before them, `cell` visits one and tells whether it went over.
template <class RowFn, class CellFn>
void WalkLineRows(WalkPass pass, const LineTable& table, std::int16_t firstSheetRow, WalkObserver& observer,
                  RowFn row, CellFn cell) {
  std::int16_t sheetRow = firstSheetRow;
  const std::int32_t rows = CountLineWalkRows(table, firstSheetRow);
  std::size_t next = 0;
  std::vector<const LineCell*> starting;
  for (std::int32_t r = 0; r < rows; ++r) {
    observer.RowBegins(r + 1);
    starting.clear();
    while (next < table.cells.size() && table.cells[next].row == r) starting.push_back(&table.cells[next++]);
    row(sheetRow, std::span<const LineCell* const>(starting));
    for (const LineCell* c : starting) {
      const auto column = static_cast<std::int16_t>(c->column);
      const float left = table.columnLines[static_cast<std::size_t>(c->column)];
      const float right = table.columnLines[static_cast<std::size_t>(c->column + c->columns)];
      const float top = table.rowLines[static_cast<std::size_t>(r)];
      const float bottom = table.rowLines[static_cast<std::size_t>(r) + 1];
      float height = 0;
      StoreSingle(height, static_cast<double>(top) - static_cast<double>(bottom));
      observer.CellBegins(sheetRow, column);
      const auto visit = [&](CellTexts& texts) {
        return CellVisit{pass, texts, column, sheetRow, left, right, bottom, height};
      };
      if (observer.StopAfterCell(cell(*c, visit))) return;
    }
    if (r + 1 < rows) ++sheetRow;
  }
}

// The box of the cells that start in a fine row, to bring on screen.
RowBox BoxOfCells(const LineTable& table, std::span<const LineCell* const> cells) {
  RowBox box;
  bool first = true;
  for (const LineCell* c : cells) {
    const double left = table.columnLines[static_cast<std::size_t>(c->column)];
    const double right = table.columnLines[static_cast<std::size_t>(c->column + c->columns)];
    const double top = table.rowLines[static_cast<std::size_t>(c->row)];
    const double bottom = table.rowLines[static_cast<std::size_t>(c->row + c->rows)];
    if (first) box = {left, right, bottom, top};
    box = {std::min(box.left, left), std::max(box.right, right), std::min(box.bottom, bottom), std::max(box.top, top)};
    first = false;
  }
  return box;
}

}  // namespace

void WalkLineTable(hosts::CadHost& cad, const LineTable& table, std::int16_t firstSheetRow,
                   const hosts::ObjectRef& workingSelectionSet, CellAction& action, WalkObserver& observer,
                   RowScreen& screen, const hosts::CellTextSelection& selection) {
  WalkLineRows(
      WalkPass::CellByCell, table, firstSheetRow, observer,
      [&](std::int16_t, std::span<const LineCell* const> cells) {
        if (!cells.empty()) screen.ShowRow(BoxOfCells(table, cells));
      },
      [&](const LineCell& cell, const auto& visit) {
        return RunSelectedCell(cad, workingSelectionSet, LineCellWindow(table, cell), selection, action, visit);
      });
}

void WalkLineTableTexts(const TableTexts& texts, const LineTable& table, std::int16_t firstSheetRow,
                        CellAction& action, WalkObserver& observer) {
  std::vector<OwnedTexts> row;
  std::vector<CellTexts*> byColumn;
  WalkLineRows(
      WalkPass::Fast, table, firstSheetRow, observer,
      [&](std::int16_t sheetRow, std::span<const LineCell* const> cells) {
        row.clear();
        row.reserve(cells.size());
        byColumn.assign(static_cast<std::size_t>(table.FineColumns()), nullptr);
        for (const LineCell* c : cells) row.emplace_back(texts.Of(LineCellWindow(table, *c)));
        for (std::size_t i = 0; i < cells.size(); ++i)
          byColumn[static_cast<std::size_t>(cells[i]->column)] = &row[i];
        action.RowBegins(RowVisit{sheetRow, byColumn});
      },
      [&](const LineCell& cell, const auto& visit) {
        return action.Run(visit(*byColumn[static_cast<std::size_t>(cell.column)]));
      });
}

}  // namespace zarnel::grid
