#include "grid/line_segments.h"

#include <array>
#include <string_view>

#include "grid/cell_texts.h"

namespace zarnel::grid {

std::vector<LineSegment> PolylinePieces(const std::vector<double>& coordinates, std::size_t stride, bool closed) {
  std::vector<LineSegment> pieces;
  if (stride < 2) return pieces;
  const std::size_t vertices = coordinates.size() / stride;
  for (std::size_t i = 1; i < vertices; ++i)
    pieces.push_back({coordinates[(i - 1) * stride], coordinates[(i - 1) * stride + 1], coordinates[i * stride],
                      coordinates[i * stride + 1]});
  if (closed && vertices >= 3)
    pieces.push_back({coordinates[(vertices - 1) * stride], coordinates[(vertices - 1) * stride + 1], coordinates[0],
                      coordinates[1]});
  return pieces;
}

std::optional<std::vector<LineSegment>> GatherLineSegments(hosts::CadHost& cad, const hosts::ObjectRef& set,
                                                           const hosts::WorkSpace& space) {
  struct Kind {
    std::u16string_view type;
    std::size_t stride;  // 0: a line, read by its box
  };
  constexpr std::array<Kind, 3> kinds{Kind{u"LINE", 0}, Kind{u"LWPOLYLINE", 2}, Kind{u"POLYLINE", 3}};
  std::vector<LineSegment> segments;
  for (const Kind& kind : kinds) {
    if (!cad.Clear(set) || !cad.SelectAllOfType(set, kind.type, space)) return std::nullopt;
    auto members = SetMembers(cad, set);
    if (!members) return std::nullopt;
    for (const hosts::ObjectRef& member : *members) {
      if (kind.stride == 0) {
        const auto box = cad.BoundingBox(member);
        if (!box) return std::nullopt;
        segments.push_back({box->low[0], box->low[1], box->high[0], box->high[1]});
        continue;
      }
      const auto coordinates = cad.Coordinates(member);
      if (!coordinates) return std::nullopt;
      bool closed = false;
      if (coordinates->size() / kind.stride >= 3) {
        const auto isClosed = cad.Closed(member);
        if (!isClosed) return std::nullopt;
        closed = *isClosed;
      }
      const auto pieces = PolylinePieces(*coordinates, kind.stride, closed);
      segments.insert(segments.end(), pieces.begin(), pieces.end());
    }
  }
  return segments;
}

}  // namespace zarnel::grid
