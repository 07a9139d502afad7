// The texts of one cell, as the per-cell actions see them.
//
// By default a cell's texts are the single-line texts wholly inside its
// outline, as the window-polygon selection leaves them in the working set;
// the actions count them and take the first from the set itself. Two
// options widen that:
// - multi-line texts: the multi-line texts (MTEXT) are taken too, by the
//   same selection;
// - texts over a line: a text that touches or crosses the cell's outline
//   belongs to the one cell that holds the middle of its extents, a middle on
//   a line going to the cell left of it, or above it; a text wholly inside a
//   cell stays with that cell. The cell's candidates come from a crossing
//   selection, and each one's extents (GetBoundingBox) decide; the cell's
//   texts are then those it owns, in the host's order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "hosts/cad_host.h"

namespace zarnel::grid {

class CellTexts {
 public:
  virtual ~CellTexts() = default;
  // How many texts the cell holds; nullopt when that could not be read.
  virtual std::optional<std::int32_t> Count() = 0;
  // The first of them in the host's order; null when there is none or it
  // could not be fetched.
  virtual hosts::ObjectRef First() = 0;
};

// The texts the selection left in the working set: each question asks the set.
class SelectedTexts final : public CellTexts {
 public:
  SelectedTexts(hosts::CadHost& cad, const hosts::ObjectRef& set) : cad_(cad), set_(set) {}
  std::optional<std::int32_t> Count() override { return cad_.Count(set_); }
  hosts::ObjectRef First() override { return cad_.Item(set_, 0); }

 private:
  hosts::CadHost& cad_;
  const hosts::ObjectRef& set_;
};

// The texts a cell owns among the candidates of a crossing selection, found
// once; then every question is answered without a call.
class OwnedTexts final : public CellTexts {
 public:
  explicit OwnedTexts(std::vector<hosts::ObjectRef> owned) : owned_(std::move(owned)) {}
  std::optional<std::int32_t> Count() override { return static_cast<std::int32_t>(owned_.size()); }
  hosts::ObjectRef First() override { return owned_.empty() ? nullptr : owned_.front(); }

 private:
  std::vector<hosts::ObjectRef> owned_;
};

// Whether a text with these extents lies wholly inside the cell's outline,
// its edges on the outline included, as a window selection takes it. Only x
// and y count.
bool CellHolds(const hosts::CellWindow& cell, const hosts::HostBox& extents);

// Whether the cell with this outline owns a text with these extents (see
// above). Only x and y count.
bool CellOwns(const hosts::CellWindow& cell, const hosts::HostBox& extents);

// The set's members by index, 0 to count - 1 (an index is 16 bits, so
// 32768 at most are reached), each handed to `take` as soon as it is
// fetched, in set order. False when a fetch failed or `take` returned false:
// the rest is then not fetched.
template <class Take>
bool TakeMembersByIndex(hosts::CadHost& cad, const hosts::ObjectRef& set, std::int32_t count, Take take) {
  const std::int32_t last = std::min<std::int32_t>(count, std::numeric_limits<std::int16_t>::max() + 1);
  for (std::int32_t i = 0; i < last; ++i) {
    hosts::ObjectRef member = cad.Item(set, static_cast<std::int16_t>(i));
    if (!member || !take(std::move(member))) return false;
  }
  return true;
}

// Every member of the set, in set order: a batch at a time through its
// enumerator, or, where that fails (and the host has not halted), by index
// after its Count. nullopt when that fails too, or the count is no count
// (below 0 or beyond what an index reaches).
std::optional<std::vector<hosts::ObjectRef>> SetMembers(hosts::CadHost& cad, const hosts::ObjectRef& set);

// The texts the cell owns among those the crossing selection left in the set:
// its count, then each one and its extents. nullopt when any of those calls
// failed: the cell is then left alone.
std::optional<std::vector<hosts::ObjectRef>> FindOwnedTexts(hosts::CadHost& cad, const hosts::ObjectRef& set,
                                                            const hosts::CellWindow& cell);

}  // namespace zarnel::grid
