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

// The two corners of a table read from its lines.
inline constexpr std::u16string_view kTableTopLeftPrompt = u"点选表格左上角点: ";
inline constexpr std::u16string_view kTableBottomRightPrompt = u"点选表格右下角点: ";

struct CornerCapture {
  CaptureOutcome outcome = CaptureOutcome::Teardown;
  // The first pick's y (0 when it gave no point), for the window.
  float firstPickY = 0.0f;
  // The two picks, in single precision.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Prompts for the table's top-left then bottom-right corner. A prompt that
// gives no point (the user cancelled, or the call failed) ends the transfer,
// as a first cell without height does.
CornerCapture CaptureTableCorners(hosts::CadHost& cad, const hosts::ObjectRef& cadDocument);

// x (index 0) or y (index 1) of a host point, as a single; nullopt when there
// is no such coordinate or it lies beyond the single-precision range.
std::optional<float> PointCoordinate(const std::optional<automation::Variant>& point, std::int32_t index);

}  // namespace zarnel::grid
