// The fast pass's view of the table's texts: all of them taken at once, in
// one selection that the view does not limit, and each cell's told apart
// here, so that no cell needs a selection of its own.
//
// A cell gets exactly the texts its own selection would leave it, in the
// host's order: by default those whose extents lie wholly inside its
// outline (on the outline counts); with the crossing selection of texts over
// a line, those it owns (cell_texts.h). The host's order is the drawing's, as
// the one selection gives it, so the first text and the warnings come out as
// the cell-by-cell pass gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "grid/table_grid.h"
#include "hosts/cad_host.h"

namespace zarnel::grid {

struct TableText {
  hosts::ObjectRef text;
  hosts::HostBox extents;
};

// The area a table's texts are looked for in: the box of every row the walk
// visits, widened by one cell (the largest column or the row height) on each
// side, for a text's insertion point need not lie on its extents.
hosts::HostArea TableArea(const TableGrid& grid, std::int16_t columnCount);

class TableTexts {
 public:
  // The texts of the kinds asked for, taken into the working set in one
  // selection of the whole drawing, their insertion points in the table's
  // area (with texts over a line, anywhere: a long text may begin far from
  // the cell that holds its middle), then the set's members (a batch at a
  // time through its enumerator, or else by index) and each one's extents. nullopt
  // when any call failed: the walk then selects cell by cell. The set holds
  // the texts afterwards. The selection is held to the space the user works
  // in (on a layout, that layout's paper space).
  static std::optional<TableTexts> Gather(hosts::CadHost& cad, const hosts::ObjectRef& set, const TableGrid& grid,
                                          std::int16_t columnCount, const hosts::CellTextSelection& selection,
                                          const hosts::WorkSpace& space = {});
  // The same for a table whose area is given (TableArea, or that of a table
  // read from its lines).
  static std::optional<TableTexts> Gather(hosts::CadHost& cad, const hosts::ObjectRef& set,
                                          const hosts::HostArea& tableArea,
                                          const hosts::CellTextSelection& selection,
                                          const hosts::WorkSpace& space = {});

  explicit TableTexts(std::vector<TableText> texts, bool crossing = false)
      : texts_(std::move(texts)), crossing_(crossing) {}

  // The cell's texts, in the host's order.
  std::vector<hosts::ObjectRef> Of(const hosts::CellWindow& cell) const;
  std::size_t Size() const { return texts_.size(); }

 private:
  std::vector<TableText> texts_;
  bool crossing_ = false;
};

}  // namespace zarnel::grid
