#include "testing/standin/geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

double Cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The segments a-b and c-d share a point.
bool SegmentsMeet(Point2 a, Point2 b, Point2 c, Point2 d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return OnSegment(c, d, a) || OnSegment(c, d, b) || OnSegment(a, b, c) || OnSegment(a, b, d);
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

namespace {

// What each line of a multi-line text's contents shows, before any wrapping.
std::vector<automation::Text> MTextLines(automation::TextView contents) {
  std::vector<automation::Text> lines(1);
  const automation::TextView argumentCodes = u"fFHCcWTQApS";
  const automation::TextView switches = u"LlOoKk";
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const char16_t c = contents[i];
    if (c == u'{' || c == u'}') continue;
    if (c == u'\n') {
      lines.emplace_back();
      continue;
    }
    // A drawing code ("%%c", "%%d", "%%p", "%%%") shows as one character.
    if (c == u'%' && i + 2 < contents.size() && contents[i + 1] == u'%' &&
        automation::TextView(u"cdpCDP%").find(contents[i + 2]) != automation::TextView::npos) {
      lines.back() += u'%';
      i += 2;
      continue;
    }
    if (c != u'\\' || i + 1 >= contents.size()) {
      lines.back() += c;
      continue;
    }
    const char16_t code = contents[++i];
    if (code == u'P') {
      lines.emplace_back();
    } else if (argumentCodes.find(code) != automation::TextView::npos) {
      const std::size_t end = contents.find(u';', i);
      if (code == u'S' && end != automation::TextView::npos) lines.back() += contents.substr(i + 1, end - i - 1);
      if (end == automation::TextView::npos) break;
      i = end;
    } else if (switches.find(code) == automation::TextView::npos) {
      lines.back() += code;  // an escaped character, or one the host shows as it is
    }
  }
  return lines;
}

bool IsCjk(char16_t c) { return c >= 0x2E80; }

// A line wrapped so that no piece is wider than `width`: at spaces, and
// anywhere between CJK characters. A word wider than the width stands alone.
std::vector<automation::Text> Wrapped(const automation::Text& line, double height, double width) {
  if (!(width > 0) || TextWidth(line, height) <= width) return {line};
  // The pieces a line may break between: a word with the spaces after it, or
  // one CJK character.
  std::vector<automation::Text> pieces;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t j = i + 1;
    if (!IsCjk(line[i])) {
      while (j < line.size() && line[j] != u' ' && !IsCjk(line[j])) ++j;
      while (j < line.size() && line[j] == u' ') ++j;
    }
    pieces.push_back(line.substr(i, j - i));
    i = j;
  }
  std::vector<automation::Text> out(1);
  for (const automation::Text& piece : pieces) {
    automation::Text joined = out.back() + piece;
    // Trailing spaces do not count against the width.
    automation::Text shown = joined;
    while (!shown.empty() && shown.back() == u' ') shown.pop_back();
    if (!out.back().empty() && TextWidth(shown, height) > width) out.emplace_back(piece);
    else out.back() = std::move(joined);
  }
  for (automation::Text& l : out)
    while (!l.empty() && l.back() == u' ') l.pop_back();
  return out;
}

}  // namespace

Box MTextBox(double x, double y, double height, automation::TextView contents, int attach, double width) {
  std::vector<automation::Text> lines;
  for (const automation::Text& line : MTextLines(contents))
    for (automation::Text& piece : Wrapped(line, height, width)) lines.push_back(std::move(piece));
  double widest = 0;
  for (const automation::Text& line : lines) widest = std::max(widest, TextWidth(line, height));
  const double tall = height + static_cast<double>(lines.size() - 1) * height * 5.0 / 3.0;
  // The attachment point: 1-3 along the top, 4-6 the middle, 7-9 the bottom;
  // 1, 4, 7 at the left, 2, 5, 8 the centre, 3, 6, 9 the right.
  const int a = attach >= 1 && attach <= 9 ? attach - 1 : 0;
  const double left = x - widest * (a % 3) / 2.0;
  const double top = y + tall * (a / 3) / 2.0;
  return Box{left, top - tall, left + widest, top};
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

bool BoxTouches(std::span<const Point2> polygon, const Box& box) {
  const auto corners = box.Corners();
  if (std::any_of(corners.begin(), corners.end(), [&](Point2 c) { return InsideOrOnBoundary(polygon, c); }))
    return true;
  for (const Point2 v : polygon)
    if (v.x >= box.left && v.x <= box.right && v.y >= box.bottom && v.y <= box.top) return true;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < 4; ++k)
      if (SegmentsMeet(polygon[i], polygon[(i + 1) % n], corners[k], corners[(k + 1) % 4])) return true;
  return false;
}

Box VerticesBox(std::span<const double> vertices) {
  if (vertices.size() < 2) return {};
  Box box{vertices[0], vertices[1], vertices[0], vertices[1]};
  for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
    box.left = std::min(box.left, vertices[i]);
    box.right = std::max(box.right, vertices[i]);
    box.bottom = std::min(box.bottom, vertices[i + 1]);
    box.top = std::max(box.top, vertices[i + 1]);
  }
  return box;
}

}  // namespace zarnel::standin
