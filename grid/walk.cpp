#include "grid/walk.h"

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

void WalkTableGrid(hosts::CadHost& cad, TableGrid& grid, std::int16_t columnCount, std::int16_t firstSheetRow,
                   const hosts::ObjectRef& workingSelectionSet, CellAction& action, WalkObserver& observer,
                   RowScreen& screen, const hosts::CellTextSelection& selection) {
  std::int16_t sheetRow = firstSheetRow;
  for (std::int32_t rowNumber = 1;; ++rowNumber) {
    observer.RowBegins(rowNumber);
    screen.ShowRow(RowBoxOf(grid, columnCount));
    for (std::int16_t column = 0; column < columnCount; ++column) {
      const auto index = static_cast<std::size_t>(column);
      const float left = grid.ColumnEdges[index];
      const float right = grid.ColumnEdges[index + 1];
      const hosts::CellWindow window = MakeCellWindow(left, right, grid.RowTopY, grid.RowBottomY);
      observer.CellBegins(sheetRow, column);
      const auto visit = [&](CellTexts& texts) {
        return action.Run(CellVisit{texts, column, sheetRow, left, right, grid.RowBottomY, grid.RowHeight});
      };
      bool done = cad.Clear(workingSelectionSet) && cad.SelectCellTexts(workingSelectionSet, window, selection);
      // A crossing selection leaves candidates: the cell's texts are those it owns.
      if (done && selection.crossing) {
        auto owned = FindOwnedTexts(cad, workingSelectionSet, window);
        OwnedTexts texts(owned ? std::move(*owned) : std::vector<hosts::ObjectRef>{});
        done = owned && visit(texts);
      } else if (done) {
        SelectedTexts texts(cad, workingSelectionSet);
        done = visit(texts);
      }
      if (observer.StopAfterCell(done)) return;
    }
    if (!StepToNextRow(grid, sheetRow)) return;
  }
}

}  // namespace zarnel::grid
