// The fast pass against the cell-by-cell pass, through whole transfers: on
// the same drawing and sheet, with every combination of the other options,
// both directions must end in the same state (cells, drawing, messages,
// undo, selection sets, view), in fewer calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "testing/standin/sheet_input.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

using transfer::Direction;
using transfer::TransferOptions;

struct FastFixture {
  const char* name;
  Table table;
  // The user's view leaves rows out, which the cell-by-cell pass brings on
  // screen, zoom by zoom; the fast pass never moves the view.
  bool viewMoves;
  std::function<void(World&, const Table&)> fill;
};

// What a transfer leaves behind, as far as a user could tell.
struct EndState {
  std::vector<std::string> cells;
  std::vector<std::string> entities;
  std::vector<std::string> messages;
  std::size_t undoSteps = 0;
  bool undoGroupOpen = false;
  std::vector<std::string> sets;
  standin::View view;
  bool windowBack = false;
  bool operator==(const EndState&) const = default;
};

void PrintTo(const EndState& s, std::ostream* os) {
  for (const auto& c : s.cells) *os << "\n  cell " << c;
  for (const auto& e : s.entities) *os << "\n  entity " << e;
  for (const auto& m : s.messages) *os << "\n  message " << m;
  *os << "\n  undo " << s.undoSteps << (s.undoGroupOpen ? " open" : "") << ", view " << s.view.centerX << " "
      << s.view.centerY << " " << s.view.height << (s.windowBack ? ", back" : "");
}

struct FastOutcome {
  EndState state;
  std::size_t calls = 0;
  std::size_t sheetReads = 0;  // the sheet's values read (Value gets)
};

FastOutcome RunOnce(const FastFixture& f, Direction direction, TransferOptions options,
                    const std::function<void(World&)>& meanwhile = {}) {
  World w;
  w.window.TypeColumnCount(automation::FromUtf8(std::to_string(f.table.columns)));
  w.window.SetOptions(options);
  w.cad->AddPicks(f.table.Picks());
  f.fill(w, f.table);
  w.session->ClearLog();
  if (meanwhile) meanwhile(w);
  w.Transfer(direction);
  FastOutcome o;
  o.calls = w.session->Log().size();
  o.sheetReads = w.session->CountOf(Match("Value", {}, automation::CallKind::PropertyGet));
  for (const auto& [at, value] : w.sheet->Cells(kBook, kSheet1))
    o.state.cells.push_back(std::to_string(at.row) + "," + std::to_string(at.column) + " " + automation::Describe(value));
  for (const auto& e : w.cad->Entities(kDrawing)) {
    char place[96];
    std::snprintf(place, sizeof place, " %.6f %.6f %.6f ", e.x, e.y, e.height);
    o.state.entities.push_back(e.typeName + place + U8(e.string) + " [" + U8(e.layer) + "]");
  }
  o.state.messages = w.Messages();
  o.state.undoSteps = w.cad->UndoSteps(kDrawing);
  o.state.undoGroupOpen = w.cad->UndoGroupOpen(kDrawing);
  for (const auto& s : w.cad->SelectionSetNames(kDrawing)) o.state.sets.push_back(U8(s));
  o.state.view = w.cad->ViewOf(kDrawing);
  o.state.windowBack = w.WindowBack();
  return o;
}

Table SizedTable(int columns, int rows) {
  Table t;
  t.columns = columns;
  t.rows = rows;
  return t;
}

const std::vector<FastFixture>& Fixtures() {
  static const std::vector<FastFixture> fixtures{
      {"every_kind_of_cell", SizedTable(4, 3), false,
       [](World& w, const Table& t) {
         t.Put(*w.cad, 0, 0, u"标题");
         t.Put(*w.cad, 0, 1, u"001");
         t.Put(*w.cad, 0, 2, u"%%c12");
         t.Put(*w.cad, 0, 3, u"=1+");
         t.Put(*w.cad, 1, 0, u"先");
         t.Put(*w.cad, 1, 0, u"后", 12);  // a second text in the cell
         t.Put(*w.cad, 1, 2, u"3-4");
         // A text over the line between the last two columns of row 3.
         w.cad->AddText(kDrawing, t.X(3) - 4, t.Y(3) + 3, 2.5, u"压线");
         w.cad->AddMText(kDrawing, t.X(1) + 2, t.Y(2) - 1, 2.5, u"{\\H2;多}\\P行");
         // Far from the table, and a line of its own.
         w.cad->AddText(kDrawing, 5000, 5000, 2.5, u"远处");
         w.cad->AddEntity(kDrawing, "LINE", t.X(0), t.Y(0), 0, u"");
         w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(u"新"));
         w.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(12.5));
         w.sheet->SetCell(kBook, kSheet1, {3, 3}, Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorNA}));
         w.sheet->SetCell(kBook, kSheet1, {4, 4}, Variant(u"一\n二"));
         w.sheet->SetCell(kBook, kSheet1, {9, 9}, Variant(u"outside the table"));
       }},
      {"refusals_on_both_sides", SizedTable(3, 2), false,
       [](World& w, const Table& t) {
         for (int r = 0; r < 2; ++r)
           for (int c = 0; c < 3; ++c) t.Put(*w.cad, r, c, automation::FromUtf8("t" + std::to_string(r) + std::to_string(c)));
         w.cad->SetLayer(kDrawing, t.Put(*w.cad, 1, 1, u"locked"), u"LOCKED");
         w.cad->LockLayer(kDrawing, u"LOCKED");
         w.sheet->Protect(kBook, kSheet1);
         w.sheet->Unlock(kBook, kSheet1, {2, 1});
         w.sheet->Unlock(kBook, kSheet1, {2, 3});
         w.sheet->Unlock(kBook, kSheet1, {3, 1});
         w.sheet->Unlock(kBook, kSheet1, {3, 2});
       }},
      {"a_larger_table_partly_filled_partly_on_screen", SizedTable(7, 12), true,
       [](World& w, const Table& t) {
         for (int r = 0; r < t.rows; ++r)
           for (int c = 0; c < t.columns; ++c) {
             if ((r * 7 + c * 3) % 5 == 0) continue;  // about one cell in five left empty
             const std::string s = std::to_string(r) + ":" + std::to_string(c);
             t.Put(*w.cad, r, c, automation::FromUtf8(s));
             if ((r + c) % 3 == 0) w.sheet->SetCell(kBook, kSheet1, {r + 2, c + 1}, Variant(r * 100.0 + c));
           }
         // The user's view shows the table's top rows only.
         w.cad->SetView(kDrawing, standin::View{t.X(3), t.Y(2), 40});
       }},
  };
  return fixtures;
}

struct FastCase {
  std::size_t fixture;
  Direction direction;
  TransferOptions options;
};

class FastPass : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastPass, EndsAsTheCellByCellPassInFewerCalls) {
  const FastFixture& f = Fixtures()[GetParam().fixture];
  TransferOptions fast = GetParam().options;
  fast.fastTransfer = true;
  const FastOutcome perCell = RunOnce(f, GetParam().direction, GetParam().options);
  FastOutcome atOnce = RunOnce(f, GetParam().direction, fast);
  // CAD-->Excel has no undo group: the cell-by-cell pass's zooms are steps
  // of the user's undo history, which the fast pass does not add.
  if (f.viewMoves && GetParam().direction == Direction::DrawingToSheet) {
    EXPECT_GT(perCell.state.undoSteps, 0u);
    EXPECT_EQ(atOnce.state.undoSteps, 0u);
    atOnce.state.undoSteps = perCell.state.undoSteps;
  }
  EXPECT_EQ(atOnce.state, perCell.state);
  EXPECT_TRUE(perCell.state.windowBack);
  EXPECT_LT(atOnce.calls, perCell.calls);
  // The area read is the table's own: every fixture's table is one block,
  // read in one get; an area of another shape would send the reads cell by
  // cell. (A run's area of another shape writes #N/A or leaves a cell out,
  // which the end state shows.)
  EXPECT_LE(atOnce.sheetReads, 1u) << "the fast pass fell back to the cell-by-cell reads";
}

std::vector<FastCase> FastCases() {
  std::vector<FastCase> cases;
  for (std::size_t f = 0; f < Fixtures().size(); ++f)
    for (const Direction d : {Direction::DrawingToSheet, Direction::SheetToDrawing})
      for (const bool mtext : {false, true})
        for (const bool overLine : {false, true}) cases.push_back({f, d, TransferOptions{mtext, overLine, false}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, FastPass, ::testing::ValuesIn(FastCases()), [](const auto& p) {
  return std::string(Fixtures()[p.param.fixture].name) +
         (p.param.direction == Direction::DrawingToSheet ? "_cad_to_excel" : "_excel_to_cad") +
         (p.param.options.multiLineTexts ? "_mtext" : "") + (p.param.options.textsOverLines ? "_over_line" : "");
});

// A call of the fast pass's own that the host refuses sends that part of the
// work cell by cell: the end is still the cell-by-cell pass's.
struct Fallback {
  const char* name;
  const char* member;
  std::optional<automation::CallKind> kind;
};

class FastPassFallsBack : public ::testing::TestWithParam<Fallback> {};

TEST_P(FastPassFallsBack, ToTheCellByCellWayWithTheSameEnd) {
  const FastFixture& f = Fixtures()[0];
  for (const Direction d : {Direction::DrawingToSheet, Direction::SheetToDrawing}) {
    const FastOutcome perCell = RunOnce(f, d, {});
    bool failed = false;
    const FastOutcome fast = RunOnce(f, d, TransferOptions{false, false, true}, [&](World& w) {
      w.session->FailNth(Match(GetParam().member, {}, GetParam().kind), 1);
      failed = true;
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(fast.state, perCell.state) << (d == Direction::DrawingToSheet ? "CAD-->Excel" : "Excel-->CAD");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FastPassFallsBack,
    ::testing::Values(Fallback{"the_one_selection", "Select", std::nullopt},
                      Fallback{"the_sets_enumerator", "_NewEnum", std::nullopt},
                      Fallback{"a_batch_of_members", "Next", std::nullopt},
                      Fallback{"the_area", "Range", std::nullopt},
                      Fallback{"the_areas_read", "Value", automation::CallKind::PropertyGet},
                      Fallback{"a_rows_write", "Value", automation::CallKind::PropertyPut}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zarnel::testing
