#include "grid/table_lines.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace zarnel::grid {

namespace {

// The most fine cells a table read from its lines may have: far more than a
// sheet's rows times a drawing's columns, few enough to be told apart at once.
constexpr std::int64_t kMostFineCells = std::int64_t{1} << 22;
constexpr std::int32_t kMostFineRows = 32767;

struct Box {
  double left, right, bottom, top;
  Box Grown(double by) const { return {left - by, right + by, bottom - by, top + by}; }
};

// A piece of a table line inside the box: the line's own coordinate (its y
// when horizontal, its x when vertical, a single-precision value) and its
// extent along the line.
struct Piece {
  float at;
  double from, to;
};

struct Pieces {
  std::vector<Piece> horizontal, vertical;
};

bool Finite(const LineSegment& s) {
  return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

// The pieces of the table lines inside the box, those no longer than
// `shortest` left out.
Pieces PiecesInside(std::span<const LineSegment> segments, const Box& box, double shortest) {
  Pieces pieces;
  const auto keep = [&](std::vector<Piece>& into, float at, double low, double high, double a, double b,
                        double from, double to) {
    if (!(static_cast<double>(at) >= low && static_cast<double>(at) <= high)) return;
    const double clippedFrom = std::max(std::min(a, b), from), clippedTo = std::min(std::max(a, b), to);
    if (clippedTo - clippedFrom > shortest) into.push_back({at, clippedFrom, clippedTo});
  };
  for (const LineSegment& s : segments) {
    if (!Finite(s)) continue;
    const float y1 = static_cast<float>(s.y1), y2 = static_cast<float>(s.y2);
    const float x1 = static_cast<float>(s.x1), x2 = static_cast<float>(s.x2);
    if (y1 == y2 && x1 != x2) {
      keep(pieces.horizontal, y1, box.bottom, box.top, s.x1, s.x2, box.left, box.right);
    } else if (x1 == x2 && y1 != y2) {
      keep(pieces.vertical, x1, box.left, box.right, s.y1, s.y2, box.bottom, box.top);
    }
  }
  return pieces;
}

// The distinct line coordinates of the pieces, ascending.
std::vector<float> DistinctLines(const std::vector<Piece>& pieces) {
  std::vector<float> lines;
  lines.reserve(pieces.size());
  for (const Piece& p : pieces) lines.push_back(p.at);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// The smallest distance between two neighbouring lines; none with fewer
// than two.
std::optional<double> SmallestGap(const std::vector<float>& lines) {
  std::optional<double> gap;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const double d = static_cast<double>(lines[i]) - static_cast<double>(lines[i - 1]);
    if (!gap || d < *gap) gap = d;
  }
  return gap;
}

// What the pieces on one line cover, reached the tolerance further at both
// ends, as disjoint intervals in ascending order.
using Cover = std::vector<std::pair<double, double>>;

std::map<float, Cover> CoverByLine(const std::vector<Piece>& pieces, double tolerance) {
  std::map<float, std::vector<std::pair<double, double>>> byLine;
  for (const Piece& p : pieces) byLine[p.at].emplace_back(p.from - tolerance, p.to + tolerance);
  std::map<float, Cover> covers;
  for (auto& [at, intervals] : byLine) {
    std::sort(intervals.begin(), intervals.end());
    Cover merged;
    for (const auto& interval : intervals) {
      if (!merged.empty() && interval.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, interval.second);
      else
        merged.push_back(interval);
    }
    covers.emplace(at, std::move(merged));
  }
  return covers;
}

// Whether the line covers more than half of the edge from `low` to `high`.
bool Covers(const std::map<float, Cover>& covers, float line, double low, double high) {
  const auto found = covers.find(line);
  if (found == covers.end()) return false;
  double covered = 0;
  for (const auto& [from, to] : found->second) {
    const double a = std::max(from, low), b = std::min(to, high);
    if (b > a) covered += b - a;
  }
  return covered > (high - low) / 2;
}

class Components {
 public:
  explicit Components(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

std::optional<LineTable> FindLineTable(std::span<const LineSegment> segments, double cornerX1, double cornerY1,
                                       double cornerX2, double cornerY2) {
  // The corners as the picks hold them, in single precision.
  const double x1 = static_cast<float>(cornerX1), y1 = static_cast<float>(cornerY1);
  const double x2 = static_cast<float>(cornerX2), y2 = static_cast<float>(cornerY2);
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return std::nullopt;
  const Box picked{std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
  const double smallerSide = std::min(picked.right - picked.left, picked.top - picked.bottom);
  if (!(smallerSide > 0)) return std::nullopt;

  // The tolerance: 2 % of the smaller side, then no more than a quarter of
  // the closest two parallel lines found with it.
  double tolerance = smallerSide * 0.02;
  {
    const Pieces first = PiecesInside(segments, picked.Grown(tolerance), tolerance);
    for (const auto* pieces : {&first.horizontal, &first.vertical})
      if (const auto gap = SmallestGap(DistinctLines(*pieces))) tolerance = std::min(tolerance, *gap / 4);
  }
  const Pieces pieces = PiecesInside(segments, picked.Grown(tolerance), tolerance);

  LineTable table;
  table.tolerance = tolerance;
  table.rowLines = DistinctLines(pieces.horizontal);
  std::reverse(table.rowLines.begin(), table.rowLines.end());
  table.columnLines = DistinctLines(pieces.vertical);
  if (table.rowLines.size() < 2 || table.columnLines.size() < 2) return std::nullopt;
  const std::int32_t rows = table.FineRows(), columns = table.FineColumns();
  if (rows > kMostFineRows || std::int64_t{rows} * columns > kMostFineCells) return std::nullopt;

  const auto rowCovers = CoverByLine(pieces.horizontal, tolerance);
  const auto columnCovers = CoverByLine(pieces.vertical, tolerance);
  const auto index = [columns](std::int32_t r, std::int32_t c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
  };
  Components merged(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (std::int32_t r = 0; r < rows; ++r) {
    const double top = table.rowLines[static_cast<std::size_t>(r)];
    const double bottom = table.rowLines[static_cast<std::size_t>(r) + 1];
    for (std::int32_t c = 0; c < columns; ++c) {
      const double left = table.columnLines[static_cast<std::size_t>(c)];
      const double right = table.columnLines[static_cast<std::size_t>(c) + 1];
      // The edge to the right-hand neighbour, then the one to the neighbour below.
      if (c + 1 < columns && !Covers(columnCovers, table.columnLines[static_cast<std::size_t>(c) + 1], bottom, top))
        merged.Join(index(r, c), index(r, c + 1));
      if (r + 1 < rows && !Covers(rowCovers, table.rowLines[static_cast<std::size_t>(r) + 1], left, right))
        merged.Join(index(r, c), index(r + 1, c));
    }
  }

  // Each merged area as its rectangles: from its top-left free fine cell, as
  // far right as the area goes, then as far down as the whole run does.
  std::vector<bool> taken(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), false);
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < columns; ++c) {
      if (taken[index(r, c)]) continue;
      const std::size_t area = merged.Find(index(r, c));
      const auto free = [&](std::int32_t rr, std::int32_t cc) {
        return !taken[index(rr, cc)] && merged.Find(index(rr, cc)) == area;
      };
      std::int32_t width = 1;
      while (c + width < columns && free(r, c + width)) ++width;
      std::int32_t height = 1;
      while (r + height < rows) {
        bool whole = true;
        for (std::int32_t cc = c; cc < c + width && whole; ++cc) whole = free(r + height, cc);
        if (!whole) break;
        ++height;
      }
      for (std::int32_t rr = r; rr < r + height; ++rr)
        for (std::int32_t cc = c; cc < c + width; ++cc) taken[index(rr, cc)] = true;
      table.cells.push_back({r, c, height, width});
    }
  }
  return table;
}

}  // namespace zarnel::grid
