#include "grid/cell_texts.h"

#include <algorithm>
#include <limits>

namespace zarnel::grid {

namespace {

struct Bounds {
  double left, right, bottom, top;
};

Bounds BoundsOf(const hosts::CellWindow& cell) {
  Bounds b{cell[0], cell[0], cell[1], cell[1]};
  // The outline is a flat list of x, y, z triples: a step of 3 goes from point to point, ignoring
  // z.
  for (std::size_t i = 0; i < cell.size(); i += 3) {
    b.left = std::min(b.left, cell[i]);
    b.right = std::max(b.right, cell[i]);
    b.bottom = std::min(b.bottom, cell[i + 1]);
    b.top = std::max(b.top, cell[i + 1]);
  }
  return b;
}

Bounds BoundsOf(const hosts::HostBox& extents) {
  return {std::min(extents.low[0], extents.high[0]), std::max(extents.low[0], extents.high[0]),
          std::min(extents.low[1], extents.high[1]), std::max(extents.low[1], extents.high[1])};
}

}  // namespace

bool CellHolds(const hosts::CellWindow& cell, const hosts::HostBox& extents) {
  const Bounds b = BoundsOf(cell), t = BoundsOf(extents);
  return t.left >= b.left && t.right <= b.right && t.bottom >= b.bottom && t.top <= b.top;
}

bool CellOwns(const hosts::CellWindow& cell, const hosts::HostBox& extents) {
  // Wholly inside, its edges on the outline included: the cell's own.
  if (CellHolds(cell, extents)) return true;
  const Bounds b = BoundsOf(cell);
  const auto [left, right, bottom, top] = BoundsOf(extents);
  const double middleX = left + (right - left) / 2, middleY = bottom + (top - bottom) / 2;
  // One side of each range is open, to settle a middle on a shared line: with columns 0 to 10 and
  // 10 to 20, a text from 8 to 12 has middle 10, which only the left one accepts.
  return middleX > b.left && middleX <= b.right && middleY >= b.bottom && middleY < b.top;
}

std::optional<std::vector<hosts::ObjectRef>> SetMembers(hosts::CadHost& cad, const hosts::ObjectRef& set) {
  if (auto all = cad.Members(set)) return all;
  if (cad.Halted()) return std::nullopt;
  const auto count = cad.Count(set);
  if (!count || *count < 0 || *count > std::numeric_limits<std::int16_t>::max() + 1) return std::nullopt;
  std::vector<hosts::ObjectRef> members;
  if (!TakeMembersByIndex(cad, set, *count, [&](hosts::ObjectRef member) {
        members.push_back(std::move(member));
        return true;
      }))
    return std::nullopt;
  return members;
}

std::optional<std::vector<hosts::ObjectRef>> FindOwnedTexts(hosts::CadHost& cad, const hosts::ObjectRef& set,
                                                            const hosts::CellWindow& cell) {
  const auto count = cad.Count(set);
  if (!count) return std::nullopt;
  std::vector<hosts::ObjectRef> owned;
  const bool taken = TakeMembersByIndex(cad, set, *count, [&](hosts::ObjectRef candidate) {
    const auto extents = cad.BoundingBox(candidate);
    if (!extents) return false;
    if (CellOwns(cell, *extents)) owned.push_back(std::move(candidate));
    return true;
  });
  if (!taken) return std::nullopt;
  return owned;
}

}  // namespace zarnel::grid
