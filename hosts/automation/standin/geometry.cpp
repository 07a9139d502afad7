#include "hosts/automation/standin/geometry.h"

#include <algorithm>
#include <cmath>

namespace zarnel::standin {

namespace {

// On the segment a-b. Exact for the axis-parallel edges of a table cell; for a
// slanted edge the cross product is allowed the rounding of its own terms.
bool OnSegment(Point2 a, Point2 b, Point2 p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double px = p.x - a.x, py = p.y - a.y;
  const double cross = dx * py - dy * px;
  const double scale = (std::fabs(dx) + std::fabs(dy)) * (std::fabs(px) + std::fabs(py));
  if (std::fabs(cross) > scale * 1e-12) return false;
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

}  // namespace

double TextWidth(automation::TextView string, double height) {
  double units = 0;
  for (const char16_t c : string) units += c >= 0x2E80 ? 1.0 : 0.6;
  return height * units;
}

Box EntityBox(double x, double y, double height, automation::TextView string) {
  if (string.empty()) return Box{x, y, x, y};
  return Box{x, y, x + TextWidth(string, height), y + height};
}

bool InsideOrOnBoundary(std::span<const Point2> polygon, Point2 p) {
  const std::size_t n = polygon.size();
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (OnSegment(polygon[i], polygon[(i + 1) % n], p)) return true;
  if (n < 3) return false;
  // Crossing count of a ray towards +x; the half-open test on y counts a
  // vertex on the ray once. Independent of the polygon's orientation.
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point2 a = polygon[i], b = polygon[j];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (p.x < xCross) inside = !inside;
  }
  return inside;
}

bool BoxWhollyInside(std::span<const Point2> polygon, const Box& box) {
  const auto corners = box.Corners();
  return std::all_of(corners.begin(), corners.end(), [&](Point2 c) { return InsideOrOnBoundary(polygon, c); });
}

}  // namespace zarnel::standin
