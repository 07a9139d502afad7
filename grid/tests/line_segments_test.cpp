// The drawing's table lines as the host gives them: lines by their box,
// polylines by their coordinates, in a few calls, and no table when a call
// fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/line_segments.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::grid {
namespace {

using testing::Match;
using testing::StandinHosts;

std::string Describe(const std::vector<LineSegment>& segments) {
  std::string text;
  for (const LineSegment& s : segments) {
    text += "(" + std::to_string(s.x1) + "," + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) + "," +
            std::to_string(s.y2) + ") ";
  }
  return text;
}

bool Same(const LineSegment& a, const LineSegment& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// A drawing with a line of each kind, a text and an MTEXT, which are no lines.
struct Drawing {
  StandinHosts world;
  hosts::CadHost cad{world.runtime, hosts::Cad2004()};
  hosts::ObjectRef set;

  Drawing() {
    auto& m = *world.cad;
    m.AddText(testing::kDrawing, 1, 1, 2, u"a text");
    m.AddLine(testing::kDrawing, 30, 10, 0, 10);                          // drawn right to left
    m.AddLine(testing::kDrawing, 0, 0, 5, 5);                             // slanted
    m.AddPolyline(testing::kDrawing, {0, 0, 30, 0, 30, 20, 0, 20}, true);  // the frame, closed
    m.AddPolyline(testing::kDrawing, {10, 0, 10, 20}, false);
    m.AddPolyline(testing::kDrawing, {20, 0, 20, 20, 25, 20}, false, true);  // old-style, open
    m.AddMText(testing::kDrawing, 2, 18, 2, u"multi");
    set = cad.AddSelectionSet(cad.ActiveDocument(cad.Attach(u"AutoCAD.Application")), u"Table_Date");
    world.session->ClearLog();
  }
};

TEST(GatherLineSegments, LinesByTheirBoxPolylinesByTheirVertices) {
  Drawing d;
  const auto segments = GatherLineSegments(d.cad, d.set);
  ASSERT_TRUE(segments);
  const std::vector<LineSegment> expected{
      {0, 10, 30, 10},                                                     // a line: its box, low to high
      {0, 0, 5, 5},                                                        // slanted: its box's diagonal
      {0, 0, 30, 0},   {30, 0, 30, 20}, {30, 20, 0, 20}, {0, 20, 0, 0},  // the closed frame
      {10, 0, 10, 20},                                                     // two vertices: one piece
      {20, 0, 20, 20}, {20, 20, 25, 20},                                   // old-style, open
  };
  ASSERT_EQ(segments->size(), expected.size()) << Describe(*segments);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(Same((*segments)[i], expected[i])) << i << ": " << Describe(*segments);

  // One selection per type, the members through the enumerator, then a call a
  // line, two a polyline of three vertices or more, one for a two-vertex one.
  EXPECT_EQ(d.world.session->CountOf(Match("Select")), 3u);
  EXPECT_EQ(d.world.session->CountOf(Match("Clear")), 3u);
  EXPECT_EQ(d.world.session->CountOf(Match("GetBoundingBox")), 2u);
  EXPECT_EQ(d.world.session->CountOf(Match("Coordinates")), 3u);
  EXPECT_EQ(d.world.session->CountOf(Match("Closed")), 2u);
  EXPECT_EQ(d.world.session->CountOf(Match("Item")), 0u);
}

TEST(GatherLineSegments, TheLinesMakeTheirTable) {
  Drawing d;
  const auto segments = GatherLineSegments(d.cad, d.set);
  ASSERT_TRUE(segments);
  const auto table = FindLineTable(*segments, 0, 20, 30, 0);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowLines, (std::vector<float>{20, 10, 0}));
  EXPECT_EQ(table->columnLines, (std::vector<float>{0, 10, 20, 30}));
}

TEST(GatherLineSegments, AnyFailedCallGivesNoLines) {
  const std::pair<const char*, const char*> failures[] = {{"Clear", nullptr},          {"Select", nullptr},
                                                          {"GetBoundingBox", nullptr}, {"Coordinates", nullptr},
                                                          {"Closed", nullptr},         {"_NewEnum", "Count"}};
  for (const auto& [first, second] : failures) {
    Drawing d;
    d.world.session->FailNth(Match(first), 1);
    if (second) d.world.session->FailNth(Match(second), 1);
    EXPECT_FALSE(GatherLineSegments(d.cad, d.set)) << first;
  }
}

TEST(PolylinePieces, FromTheFlatCoordinates) {
  struct Case {
    const char* name;
    std::vector<double> coordinates;
    std::size_t stride;
    bool closed;
    std::size_t pieces;
  } cases[] = {
      {"open, three vertices", {0, 0, 1, 0, 1, 1}, 2, false, 2},
      {"closed, three vertices", {0, 0, 1, 0, 1, 1}, 2, true, 3},
      {"closed, two vertices: no second piece", {0, 0, 1, 0}, 2, true, 1},
      {"one vertex", {0, 0}, 2, true, 0},
      {"a partial vertex at the end", {0, 0, 1, 0, 7}, 2, false, 1},
      {"old-style triples", {0, 0, 0, 1, 0, 0, 1, 1, 0}, 3, true, 3},
      {"nothing", {}, 2, true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PolylinePieces(c.coordinates, c.stride, c.closed).size(), c.pieces) << c.name;
  const auto closing = PolylinePieces({0, 0, 9, 0, 9, 4}, 2, true).back();
  EXPECT_TRUE(Same(closing, {9, 4, 0, 0}));
}

}  // namespace
}  // namespace zarnel::grid
