// The table read from its lines, over any segment sets: whatever the
// segments, a table found has its row lines from the top and its column
// lines from the left, each strictly ordered, and its cells in the walk's
// order cover every fine cell of the table exactly once (every fine cell
// inside the table, no two cells overlapping). A polyline's pieces are
// read from any coordinates.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "grid/line_segments.h"
#include "grid/table_lines.h"

namespace {

// Mostly coordinates on a coarse grid, so that segments meet and tables form;
// sometimes any double at all (NaN and the infinities too).
double Coordinate(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {
    const auto bits = in.ConsumeIntegral<std::uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  return in.ConsumeIntegralInRange<int>(-2, 12) * 10.0 + (in.ConsumeIntegralInRange<int>(0, 7) == 0 ? 0.3 : 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  FuzzedDataProvider in(data, size);
  const double x1 = Coordinate(in), y1 = Coordinate(in), x2 = Coordinate(in), y2 = Coordinate(in);
  std::vector<grid::LineSegment> segments;
  for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 48); n > 0 && in.remaining_bytes() > 0; --n) {
    grid::LineSegment s;
    s.x1 = Coordinate(in);
    s.y1 = Coordinate(in);
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: s.x2 = Coordinate(in), s.y2 = s.y1; break;  // horizontal
      case 1: s.x2 = s.x1, s.y2 = Coordinate(in); break;  // vertical
      default: s.x2 = Coordinate(in), s.y2 = Coordinate(in); break;
    }
    segments.push_back(s);
  }

  if (const auto table = grid::FindLineTable(segments, x1, y1, x2, y2)) {
    const auto& rows = table->rowLines;
    const auto& columns = table->columnLines;
    if (rows.size() < 2 || columns.size() < 2) std::abort();
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (!(rows[i] < rows[i - 1])) std::abort();
    for (std::size_t i = 1; i < columns.size(); ++i)
      if (!(columns[i] > columns[i - 1])) std::abort();
    if (!(table->tolerance > 0) || !std::isfinite(table->tolerance)) std::abort();
    const std::int32_t fineRows = table->FineRows(), fineColumns = table->FineColumns();
    std::vector<int> covered(static_cast<std::size_t>(fineRows) * static_cast<std::size_t>(fineColumns), 0);
    const grid::LineCell* previous = nullptr;
    for (const grid::LineCell& cell : table->cells) {
      if (cell.rows < 1 || cell.columns < 1 || cell.row < 0 || cell.column < 0 || cell.row + cell.rows > fineRows ||
          cell.column + cell.columns > fineColumns)
        std::abort();
      if (previous && !(previous->row < cell.row || (previous->row == cell.row && previous->column < cell.column)))
        std::abort();
      previous = &cell;
      for (std::int32_t r = cell.row; r < cell.row + cell.rows; ++r)
        for (std::int32_t c = cell.column; c < cell.column + cell.columns; ++c)
          ++covered[static_cast<std::size_t>(r) * static_cast<std::size_t>(fineColumns) + static_cast<std::size_t>(c)];
    }
    for (const int n : covered)
      if (n != 1) std::abort();
  }

  // A polyline's coordinates, of any count and stride.
  std::vector<double> coordinates;
  for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 24); n > 0; --n) coordinates.push_back(Coordinate(in));
  static_cast<void>(grid::PolylinePieces(coordinates, in.ConsumeBool() ? 2 : 3, in.ConsumeBool()));
  return 0;
}
