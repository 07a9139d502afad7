// The two ways a table goes: from the drawing to the sheet ("CAD-->Excel") or
// from the sheet to the drawing ("Excel-->CAD"). The workflow, the windows
// and the tests all speak of a transfer's way by this one type.
#pragma once

#include <array>
#include <string_view>

namespace zarnel::transfer {

enum class Direction { DrawingToSheet, SheetToDrawing };

inline constexpr std::array<Direction, 2> kDirections{Direction::DrawingToSheet, Direction::SheetToDrawing};

// The text of the direction's button, which also names it in the progress line.
constexpr std::u16string_view ButtonText(Direction direction) {
  return direction == Direction::DrawingToSheet ? u"CAD-->Excel" : u"Excel-->CAD";
}

}  // namespace zarnel::transfer
