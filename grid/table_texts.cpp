#include "grid/table_texts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/cell_texts.h"
#include "grid/walk.h"

namespace zarnel::grid {

hosts::HostArea TableArea(const TableGrid& grid, std::int16_t columnCount) {
  RowBox all = RowBoxOf(grid, columnCount);
  // Stepping changes the grid it is given, so the rows are walked on a copy.
  TableGrid rows = grid;
  std::int16_t sheetRow = 1;
  while (StepToNextRow(rows, sheetRow)) {
    const RowBox row = RowBoxOf(rows, columnCount);
    all.bottom = std::min(all.bottom, row.bottom);
    all.top = std::max(all.top, row.top);
  }
  // The height is negative when the second corner was picked above the first, hence the absolute
  // value.
  double cell = std::fabs(static_cast<double>(grid.RowHeight));
  const std::size_t edges = std::min(grid.ColumnEdges.size(), static_cast<std::size_t>(std::max<std::int16_t>(columnCount, 0)) + 1);
  // Edges 0, 30, 50 and a row height of 8 give 30, so the area grows by 30 on each side. A
  // negative column count leaves no edge pair to compare.
  for (std::size_t i = 1; i < edges; ++i)
    cell = std::max(cell, std::fabs(static_cast<double>(grid.ColumnEdges[i]) - grid.ColumnEdges[i - 1]));
  return {all.left - cell, all.bottom - cell, all.right + cell, all.top + cell};
}

std::optional<TableTexts> TableTexts::Gather(hosts::CadHost& cad, const hosts::ObjectRef& set, const TableGrid& grid,
                                             std::int16_t columnCount, const hosts::CellTextSelection& selection,
                                             const hosts::WorkSpace& space) {
  return Gather(cad, set, TableArea(grid, columnCount), selection, space);
}

std::optional<TableTexts> TableTexts::Gather(hosts::CadHost& cad, const hosts::ObjectRef& set,
                                             const hosts::HostArea& tableArea,
                                             const hosts::CellTextSelection& selection, const hosts::WorkSpace& space) {
  std::optional<hosts::HostArea> area;
  if (!selection.crossing) {
    area = tableArea;
    // An area that cannot be written as a filter (a grid beyond any
    // drawing) is no area: the cell-by-cell pass copes with such a grid.
    if (!std::isfinite(area->left) || !std::isfinite(area->right) || !std::isfinite(area->bottom) ||
        !std::isfinite(area->top))
      return std::nullopt;
  }
  if (!cad.SelectAllTexts(set, selection, area, space)) return std::nullopt;
  auto members = SetMembers(cad, set);
  if (!members) return std::nullopt;
  std::vector<TableText> texts;
  texts.reserve(members->size());
  for (hosts::ObjectRef& member : *members) {
    const auto extents = cad.BoundingBox(member);
    if (!extents) return std::nullopt;
    texts.push_back({std::move(member), *extents});
  }
  return TableTexts(std::move(texts), selection.crossing);
}

std::vector<hosts::ObjectRef> TableTexts::Of(const hosts::CellWindow& cell) const {
  std::vector<hosts::ObjectRef> texts;
  // The rule must match the selection Gather made, which is why the crossing flag is stored with
  // the texts.
  for (const TableText& t : texts_)
    if (crossing_ ? CellOwns(cell, t.extents) : CellHolds(cell, t.extents)) texts.push_back(t.text);
  return texts;
}

}  // namespace zarnel::grid
