// The drawing's table lines, read from the CAD host in as few calls as it
// allows, for the table read from its lines (table_lines.h).
#pragma once

#include <optional>
#include <vector>

#include "grid/table_lines.h"
#include "hosts/cad_host.h"

namespace zarnel::grid {

// The straight pieces of the lines (LINE), lightweight polylines
// (LWPOLYLINE) and old-style 2D polylines (POLYLINE), whatever the view
// shows: for each type the working set is cleared and filled by one
// selection of the whole drawing (CadHost::SelectAllOfType), and its members
// come a batch at a time. A line costs one call, its box (GetBoundingBox:
// both ends of a horizontal or vertical line; a slanted line's box gives a
// slanted piece, which is no table line); a polyline two, its Coordinates
// and, with three vertices or more, whether it is Closed (then its closing
// piece too). A polyline's vertices are taken in the plane of the drawing
// (its usual plane, at any elevation); its arc segments are read as the
// straight piece between their ends. Entities inside blocks are not in these
// selections. nullopt when any call failed: the table cannot be read.
//
// On a layout (`space` paper space) the lines are that layout's paper space's.
std::optional<std::vector<LineSegment>> GatherLineSegments(hosts::CadHost& cad, const hosts::ObjectRef& set,
                                                           const hosts::WorkSpace& space = {});

// The pieces of a polyline from its flat coordinates, `stride` values a
// vertex (2 for a lightweight polyline, 3 for an old-style one), with the
// closing piece when it is closed. A trailing partial vertex is ignored.
std::vector<LineSegment> PolylinePieces(const std::vector<double>& coordinates, std::size_t stride, bool closed);

}  // namespace zarnel::grid
