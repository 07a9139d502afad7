// The fast pass's texts: the one selection of the table's texts, and each
// cell told apart from it exactly as the cell's own selection would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/table_texts.h"
#include "grid/walk.h"
#include "testing/support/standin_hosts.h"

namespace zarnel::grid {
namespace {

using testing::StandinHosts;

hosts::HostBox Box(double left, double bottom, double right, double top) {
  return {{left, bottom, 0}, {right, top, 0}};
}

TEST(CellHolds, WhollyInsideWithItsEdgesOnTheOutline) {
  const hosts::CellWindow cell = MakeCellWindow(0, 10, 5, 0);
  const hosts::CellWindow reversed = MakeCellWindow(10, 0, 0, 5);  // picked right to left, upside down
  struct Case {
    const char* name;
    hosts::HostBox box;
    bool held;
  } cases[] = {
      {"inside", Box(1, 1, 9, 4), true},
      {"on every edge", Box(0, 0, 10, 5), true},
      {"over the right line", Box(1, 1, 10.001, 4), false},
      {"below the bottom line", Box(1, -0.001, 9, 4), false},
      {"corners given the other way round", Box(9, 4, 1, 1), true},
      {"wholly outside", Box(20, 20, 30, 30), false},
      {"around the cell", Box(-1, -1, 11, 6), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellHolds(cell, c.box), c.held) << c.name;
    EXPECT_EQ(CellHolds(reversed, c.box), c.held) << c.name << ", reversed outline";
  }
}

TEST(TableArea, EveryRowOfTheWalkWidenedByTheLargestCell) {
  TableGrid grid;
  grid.ColumnEdges = {100, 130, 180};
  grid.RowTopY = 200;
  grid.RowHeight = 10;
  grid.RowBottomY = 190;
  grid.LastRowBottomY = 160;  // rows down to 160: four of them
  const hosts::HostArea area = TableArea(grid, 2);
  EXPECT_DOUBLE_EQ(area.left, 100 - 50);
  EXPECT_DOUBLE_EQ(area.right, 180 + 50);
  EXPECT_DOUBLE_EQ(area.top, 200 + 50);
  EXPECT_DOUBLE_EQ(area.bottom, 160 - 50);
  // Only the columns of the transfer count.
  EXPECT_DOUBLE_EQ(TableArea(grid, 1).right, 130 + 30);
}

// What an action saw of each cell: how many texts, and the first one's string.
class Seen final : public CellAction {
 public:
  explicit Seen(hosts::CadHost& cad) : cad_(cad) {}
  bool Run(const CellVisit& cell) override {
    std::string line = std::to_string(cell.SheetRow) + "/" + std::to_string(cell.ColumnIndex) + ": ";
    const auto count = cell.Texts.Count();
    line += count ? std::to_string(*count) : "?";
    if (count && *count > 0) {
      const auto string = cad_.TextString(cell.Texts.First());
      const auto* text = string ? string->Get<automation::Text>() : nullptr;
      line += " " + (text ? testing::U8(*text) : std::string("?"));
    }
    cells.push_back(line);
    return true;
  }
  void RowBegins(const RowVisit& row) override { rows.push_back(static_cast<int>(row.Cells.size())); }
  std::vector<std::string> cells;
  std::vector<int> rows;

 private:
  hosts::CadHost& cad_;
};

class Quiet final : public WalkObserver {
 public:
  void RowBegins(std::int32_t) override {}
  void CellBegins(std::int16_t, std::int16_t) override {}
  bool StopAfterCell(bool) override { return false; }
};

class Still final : public RowScreen {
 public:
  void ShowRow(const RowBox&) override {}
};

// A table of three columns (0-10-30-60) and three rows (30 down to 0), and
// texts in, on, across and far from its cells.
struct Table {
  StandinHosts world;
  hosts::CadHost cad{world.runtime, hosts::Cad2004()};
  hosts::ObjectRef set;

  Table() {
    auto& m = *world.cad;
    m.AddText(testing::kDrawing, 1, 21, 2, u"A1");         // row 1, column 1
    m.AddText(testing::kDrawing, 12, 21, 2, u"B1");        // row 1, column 2
    m.AddText(testing::kDrawing, 14, 24, 2, u"B1 too");    // a second text in the same cell
    m.AddText(testing::kDrawing, 25, 12, 2, u"over B|C");  // row 2, across the line at x 30
    m.AddText(testing::kDrawing, 31, 11, 2, u"C2");
    m.AddMText(testing::kDrawing, 2, 9, 2, u"multi\\Pline");  // row 3, column 1, hanging down
    m.AddText(testing::kDrawing, 40, 1, 2, u"C3");
    m.AddText(testing::kDrawing, 500, 500, 2, u"far away");
    m.AddEntity(testing::kDrawing, "LINE", 0, 0, 0, u"");
    set = cad.AddSelectionSet(cad.ActiveDocument(cad.Attach(u"AutoCAD.Application")), u"Table_Date");
    world.session->ClearLog();
  }
  TableGrid Grid() const {
    TableGrid grid;
    grid.ColumnEdges = {0, 10, 30, 60};
    grid.RowTopY = 30;
    grid.RowHeight = 10;
    grid.RowBottomY = 20;
    grid.LastRowBottomY = 0;
    return grid;
  }
};

class FastPassSees : public ::testing::TestWithParam<hosts::CellTextSelection> {};

// Cell by cell and all at once, every cell gets the same texts and the same
// first text, with each selection the options give.
TEST_P(FastPassSees, EachCellAsItsOwnSelectionSeesIt) {
  Table perCell;
  Seen byCell(perCell.cad);
  Quiet quiet;
  Still still;
  TableGrid grid = perCell.Grid();
  WalkTableGrid(perCell.cad, grid, 3, 1, perCell.set, byCell, quiet, still, GetParam());

  Table fast;
  const auto table = TableTexts::Gather(fast.cad, fast.set, fast.Grid(), 3, GetParam());
  ASSERT_TRUE(table);
  Seen atOnce(fast.cad);
  grid = fast.Grid();
  WalkTableTexts(*table, grid, 3, 1, atOnce, quiet);

  EXPECT_EQ(atOnce.cells, byCell.cells);
  EXPECT_EQ(atOnce.rows, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(fast.world.session->CountOf(testing::Match("SelectByPolygon")), 0u);
  EXPECT_EQ(fast.world.session->CountOf(testing::Match("Select")), 1u);
}

INSTANTIATE_TEST_SUITE_P(Options, FastPassSees,
                         ::testing::Values(hosts::CellTextSelection{false, false}, hosts::CellTextSelection{true, false},
                                           hosts::CellTextSelection{false, true}, hosts::CellTextSelection{true, true}),
                         [](const auto& p) {
                           return std::string(p.param.multiLineTexts ? "mtext" : "text") +
                                  (p.param.crossing ? "_over_line" : "_inside");
                         });

TEST(FastPassGather, TextsFarFromTheTableAreNeverRead) {
  Table t;
  const auto table = TableTexts::Gather(t.cad, t.set, t.Grid(), 3, {});
  ASSERT_TRUE(table);
  // The six single-line texts near the table; not the one far away, the
  // multi-line text or the line.
  EXPECT_EQ(table->Size(), 6u);
  EXPECT_EQ(t.world.session->CountOf(testing::Match("GetBoundingBox")), 6u);
  // The members in one batch, none by index.
  EXPECT_EQ(t.world.session->CountOf(testing::Match("Next")), 1u);
  EXPECT_EQ(t.world.session->CountOf(testing::Match("Item")), 0u);
}

// Without the set's enumerator, its members by index, in the same order.
TEST(FastPassGather, MembersByIndexWhenTheEnumeratorFails) {
  for (const char* member : {"_NewEnum", "Next"}) {
    Table t;
    t.world.session->FailNth(testing::Match(member), 1);
    const auto table = TableTexts::Gather(t.cad, t.set, t.Grid(), 3, {});
    ASSERT_TRUE(table) << member;
    EXPECT_EQ(table->Size(), 6u) << member;
    EXPECT_EQ(t.world.session->CountOf(testing::Match("Item")), 6u) << member;
  }
}

TEST(FastPassGather, AnyOtherFailedCallGivesNoTable) {
  const std::pair<const char*, const char*> failures[] = {
      {"Select", nullptr}, {"GetBoundingBox", nullptr}, {"_NewEnum", "Count"}, {"_NewEnum", "Item"}};
  for (const auto& [first, second] : failures) {
    Table t;
    t.world.session->FailNth(testing::Match(first), 1);
    if (second) t.world.session->FailNth(testing::Match(second), 1);
    EXPECT_FALSE(TableTexts::Gather(t.cad, t.set, t.Grid(), 3, {})) << first << " " << (second ? second : "");
  }
}

}  // namespace
}  // namespace zarnel::grid
