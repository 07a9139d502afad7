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
  const std::size_t wanted = static_cast<std::size_t>(std::max<std::int16_t>(columnCount, 0)) + 1;
  const std::size_t edges = std::min(grid.ColumnEdges.size(), wanted);
  for (std::size_t i = 0; i < edges; ++i) {
    const double x = grid.ColumnEdges[i];
    box.left = i == 0 ? x : std::min(box.left, x);
    box.right = i == 0 ? x : std::max(box.right, x);
  }
  return box;
}

bool StepToNextRow(TableGrid& grid, std::int16_t& sheetRow) {
  // Move down by repeated subtraction, so rounding accumulates row by row.
  StoreSingle(grid.RowTopY, static_cast<double>(grid.RowTopY) - static_cast<double>(grid.RowHeight));
  StoreSingle(grid.RowBottomY, static_cast<double>(grid.RowBottomY) - static_cast<double>(grid.RowHeight));

  // The middle line of the row now due; the walk ends when it lies below the
  // last pick, or when it cannot be worked out.
  const auto middle = ToSingle(static_cast<double>(grid.RowHeight) / 2.0 + static_cast<double>(grid.RowBottomY));
  if (!middle || !(*middle >= grid.LastRowBottomY)) return false;
  if (grid.RowHeight < 0.0f) return false;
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

}  // namespace

void WalkTableGrid(hosts::CadHost& cad, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
                   const hosts::ObjectRef& workingSelectionSet, CellAction& action, WalkObserver& observer,
                   RowScreen& screen, const hosts::CellTextSelection& selection) {
  WalkRows(
      WalkPass::CellByCell, grid, columnCount, firstSheetRow, observer,
      [&](std::int16_t) { screen.ShowRow(RowBoxOf(grid, columnCount)); },
      [&](const hosts::CellWindow& window, std::int16_t, const auto& visit) {
        if (!cad.Clear(workingSelectionSet) || !cad.SelectCellTexts(workingSelectionSet, window, selection))
          return false;
        // A crossing selection leaves candidates: the cell's texts are those it owns.
        if (selection.crossing) {
          auto owned = FindOwnedTexts(cad, workingSelectionSet, window);
          if (!owned) return false;
          OwnedTexts texts(std::move(*owned));
          return action.Run(visit(texts));
        }
        SelectedTexts texts(cad, workingSelectionSet);
        return action.Run(visit(texts));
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

}  // namespace zarnel::grid
