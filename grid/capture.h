// Capture of the table's geometry from the user's picks in the CAD document.
#pragma once

#include <cstdint>

#include "grid/table_grid.h"
#include "hosts/cad_host.h"

namespace zarnel::grid {

inline constexpr std::u16string_view kFirstCornerPrompt = u"点选第一单元格左上角点: ";
inline constexpr std::u16string_view kOppositeCornerPrompt = u"点选第一单元格右下角点:: ";
inline constexpr std::u16string_view kColumnEdgePrompt = u"点选下一单元格右边上一点: ";
inline constexpr std::u16string_view kLastCornerPrompt = u"点选最后一行最后一单元格右下角点: ";

enum class CaptureOutcome {
  Walk,      // the grid is complete: walk it
  Teardown,  // the first row has no height: end the transfer
};

struct Capture {
  CaptureOutcome outcome = CaptureOutcome::Teardown;
  // The table's top as the first prompt left it (the grid's value before,
  // when that prompt gave no point), for the frame to show in the window.
  float firstPickY = 0.0f;
};

// Prompts for the first cell's corners, the further column edges and the last
// cell's bottom-right corner, and fills the grid. grid.ColumnEdges must have
// been made for columnCount already.
Capture CaptureTableGrid(hosts::CadHost& cad, const hosts::ObjectRef& cadDocument, std::int16_t columnCount,
                         TableGrid& grid);

// x (index 0) or y (index 1) of a host point, as a single; nullopt when there
// is no such coordinate or it lies beyond the single-precision range.
std::optional<float> PointCoordinate(const std::optional<automation::Variant>& point, std::int32_t index);

}  // namespace zarnel::grid
