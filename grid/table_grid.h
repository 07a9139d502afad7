// The table's geometry as the user picked it for one transfer, in drawing
// units, every value held in single precision.
#pragma once

#include <cmath>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <vector>

namespace zarnel::grid {

struct TableGrid {
  // x of the column lines, indices 0 to ColumnCount. Empty when the column
  // count is negative: the list then does not exist and every write fails.
  std::vector<float> ColumnEdges;
  float RowTopY = 0;
  float RowBottomY = 0;
  float RowHeight = 0;
  float LastRowBottomY = 0;
};

// The column-edge list for a column count: indices 0 to count, all 0; none
// when the count is negative.
inline std::vector<float> MakeColumnEdges(std::int16_t columnCount) {
  if (columnCount < 0) return {};
  return std::vector<float>(static_cast<std::size_t>(columnCount) + 1, 0.0f);
}

// A value rounded to the nearest single, or nullopt when it lies beyond the
// single-precision range (an overflow: the assignment that needed it fails).
inline std::optional<float> ToSingle(double value) {
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(value);
}

// Store a result in a single-precision field; on overflow the field keeps
// its value and false is returned.
inline bool StoreSingle(float& field, double value) {
  const auto single = ToSingle(value);
  if (!single) return false;
  field = *single;
  return true;
}

// Write a column edge; an index that the list lacks fails and is skipped.
inline bool StoreEdge(std::vector<float>& edges, std::int32_t index, float value) {
  if (index < 0 || static_cast<std::size_t>(index) >= edges.size()) return false;
  edges[static_cast<std::size_t>(index)] = value;
  return true;
}

}  // namespace zarnel::grid
