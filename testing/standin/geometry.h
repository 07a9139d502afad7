// The plane geometry that decides which entities a window-polygon selection
// takes.
//
// Extent of an entity: its box is [x, x + w] by [y, y + h], where (x, y) is
// its insertion point, h its height and
//   w = h * (sum over the UTF-16 units of its string of 1.0 for a unit
//            >= 0x2E80, i.e. CJK and full-width characters, and 0.6 otherwise).
// An empty string gives the point (x, y). The rule is the same for every
// entity type but the multi-line text.
//
// A multi-line text (MTEXT) hangs from its insertion point, by default its
// top-left corner (its attachment point places it otherwise, see MTextBox): its contents' lines (split at each "\P" paragraph code and each
// line break) run down from there, each line `h` high and the lines 5/3 h
// apart (the host's default spacing), so n lines take h + (n - 1) * 5/3 h;
// its width is that of its widest line by the rule above, counting what the
// line shows: a code with an argument ("\H2.5;", "\fSimSun|b0;", ...), a
// switch ("\L", "\o", ...) and a brace count nothing, an escaped "\\",
// "\{" or "\}" one character, a drawing code ("%%c", "%%%", ...) one. A
// stacked fraction counts as its characters.
//
// Wholly inside: all four corners of the box lie inside the polygon or on its
// boundary. The polygon is closed from its last vertex back to its first, may
// run either way round, and only x and y count (z is ignored). For a polygon
// that is not convex, four corners inside do not make the whole box inside;
// the rule checks only the corners.
#pragma once

#include <array>
#include <span>

#include "automation/variant.h"

namespace zarnel::standin {

struct Point2 {
  double x = 0;
  double y = 0;
  bool operator==(const Point2&) const = default;
};

struct Box {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;

  std::array<Point2, 4> Corners() const {
    return {Point2{left, bottom}, Point2{right, bottom}, Point2{right, top}, Point2{left, top}};
  }
  bool operator==(const Box&) const = default;
};

// The width of a string of the given height, by the rule above.
double TextWidth(automation::TextView string, double height);
Box EntityBox(double x, double y, double height, automation::TextView string);
// With an attachment point (1 top left to 9 bottom right; the insertion
// point is that point of the box) and a reference width (above 0: each line
// wraps at spaces, and anywhere between CJK characters, so that no line is
// wider than it, unless a single word is).
Box MTextBox(double x, double y, double height, automation::TextView contents, int attach = 1, double width = 0);
// The box of a line's or polyline's vertices, given as x, y pairs.
Box VerticesBox(std::span<const double> vertices);

// Inside the closed polygon or on one of its edges. Fewer than three vertices
// enclose nothing; a point on such a degenerate outline still counts as on it.
bool InsideOrOnBoundary(std::span<const Point2> polygon, Point2 p);
bool BoxWhollyInside(std::span<const Point2> polygon, const Box& box);
// The box and the polygon share a point: a corner inside, a vertex inside
// the box, or two edges that meet (touching counts).
bool BoxTouches(std::span<const Point2> polygon, const Box& box);

}  // namespace zarnel::standin
