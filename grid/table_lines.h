// A table read from its own lines: the rows and columns that the drawn
// segments inside a box make, and the cells they merge.
//
// The box is the one the user picked by two corners, grown on every side by
// the tolerance: 2 % of its smaller side, but never more than a quarter of
// the smallest distance between two distinct parallel table lines, so that
// the corners may be picked by eye while two close lines stay apart. Only
// horizontal and vertical segments are table lines (a segment whose two ends
// have the same y, or the same x, as single-precision values); each takes
// part with its piece inside the grown box, and a piece no longer than the
// tolerance is not taken (the stub of a line that only touches the table
// from outside).
//
// The row lines are the distinct y of the horizontal pieces, the column lines
// the distinct x of the vertical ones, each held in single precision. The
// fine cells lie between neighbouring row lines and neighbouring column
// lines. Two neighbouring fine cells are apart where pieces on the line
// between them cover more than half of their shared edge, each piece
// reaching the tolerance further at both ends (a line that stops short of a
// crossing line, or runs past it, still meets it, and collinear pieces that
// overlap or nearly touch are one); otherwise they belong to one merged cell.
// A merged area that is not a rectangle is taken as the rectangles it is
// made of, row by row from its top-left.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zarnel::grid {

// A straight piece of a drawn line, in drawing units (the WCS x and y of its
// two ends).
struct LineSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One cell of the table: its top-left fine cell (row 0 at the top, column 0
// at the left) and how many fine rows and columns it spans.
struct LineCell {
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t rows = 1;
  std::int32_t columns = 1;
  bool operator==(const LineCell&) const = default;
};

struct LineTable {
  // The y of the row lines, the top first, and the x of the column lines, the
  // left first: at least two of each.
  std::vector<float> rowLines;
  std::vector<float> columnLines;
  // Every cell once, in the walk's order: by the row of its top-left fine
  // cell from the top, then by its column from the left.
  std::vector<LineCell> cells;
  // The tolerance the box was grown by and the lines were met with.
  double tolerance = 0;

  std::int32_t FineRows() const { return static_cast<std::int32_t>(rowLines.size()) - 1; }
  std::int32_t FineColumns() const { return static_cast<std::int32_t>(columnLines.size()) - 1; }
};

// The table the segments make inside the box of the two corners (given in
// either order); nullopt when the box holds fewer than two horizontal or two
// vertical table lines, or has no area.
std::optional<LineTable> FindLineTable(std::span<const LineSegment> segments, double cornerX1, double cornerY1,
                                       double cornerX2, double cornerY2);

}  // namespace zarnel::grid
