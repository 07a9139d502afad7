#include "e2e/scenario/round_trips.h"

#include <gtest/gtest.h>

#include <set>
#include "testing/support/case_name.h"

namespace zarnel::e2e {
namespace {

// Writes trace lines as the two servers would, with their running counts of
// GetIDsOfNames.
class Trace {
 public:
  // lookups: GetIDsOfNames the host received just before this call, on top
  // of the one that the program makes the first time it uses a member bound
  // through the type library, and the first time in a transfer it uses a
  // member by name.
  Trace& Call(const std::string& host, const std::string& member, const std::string& kind, int lookups = 0) {
    // Any host other than cad counts as the sheet. The total runs on over the whole trace and
    // Frame does not reset it, so the lookups of one call are the difference from the host's
    // previous total.
    auto& total = host == "cad" ? cadLookups_ : sheetLookups_;
    total += lookups;
    // insert tells whether the member is new to its set, so a first use adds one lookup and a
    // repeat none. Two Count calls in the first cell add 1 between them; textString adds 1 again
    // in the next transfer.
    if ((ResolvedByName(member) ? namedSeen_ : seen_).insert(member).second) ++total;
    // The fields are host, ticks, member, kind, running total and result. Each call comes 10 ticks
    // after the last, whichever host it goes to, so both hosts share one rising time line.
    records_.push_back({"trace",
                        {{host, false},
                         {std::to_string(ticks_ += 10), false},
                         {member, false},
                         {kind, false},
                         {std::to_string(total), false},
                         {"ok", false}},
                        0});
    return *this;
  }
  // One cell as the program must run it.
  Trace& Cell(Direction d, bool text) {
    const int f = 0;
    // These three calls open each cell. Reading the drawing adds a second Count, which makes 4
    // calls for an empty cell and 9 with a text; writing to it adds five calls either way, which
    // makes 8. ExpectedCallsPerCell states the same sums, so the two have to change together.
    Call("cad", "AcadSelectionSet.Clear", "Method", f);
    Call("cad", "AcadSelectionSet.SelectByPolygon", "Method", f);
    Call("cad", "AcadSelectionSet.Count", "Get", f);
    if (d == Direction::DrawingToSheet) {
      Call("cad", "AcadSelectionSet.Count", "Get");
      if (text) {
        Call("cad", "AcadSelectionSet.Item", "Method", f);
        Call("sheet", "Workbook.ActiveSheet", "Get", f);
        Call("cad", "AcadText.textString", "Get");
        Call("sheet", "Worksheet.Cells", "Get");
        Call("sheet", "Range.Value", "Put");
      }
    } else if (text) {
      Call("sheet", "Workbook.ActiveSheet", "Get", f);
      Call("cad", "AcadSelectionSet.Item", "Method", f);
      Call("sheet", "Worksheet.Cells", "Get");
      Call("sheet", "Range.Value", "Get");
      Call("cad", "AcadText.textString", "Put");
    } else {
      Call("sheet", "Workbook.ActiveSheet", "Get", f);
      Call("sheet", "Worksheet.Cells", "Get");
      Call("sheet", "Range.Value", "Get");
      Call("cad", "AcadDocument.ModelSpace", "Get", f);
      Call("cad", "AcadModelSpace.AddText", "Method", f);
    }
    return *this;
  }
  // A transfer's start: its names are looked up anew.
  Trace& Frame() {
    // seen_ is kept: a bound member is looked up once in the whole trace, a named one once per
    // transfer.
    namedSeen_.clear();
    Call("cad", "AcadApplication.Documents", "Get");
    Call("cad", "AcadDocuments.Count", "Get");
    return *this;
  }
  Trace& Teardown() { return Call("cad", "AcadSelectionSet.Delete", "Method"); }
  // The frequency line goes onto a copy, so more calls can follow and Records can be called again
  // without doubling it. At 1000 ticks per second, the 10 ticks between calls are 10 ms.
  std::vector<Record> Records() const {
    auto r = records_;
    r.push_back({"tracefreq", {{"cad", false}, {"1000", false}}, 0});
    return r;
  }

 private:
  std::vector<Record> records_;
  std::int64_t ticks_ = 0;
  int cadLookups_ = 0;
  int sheetLookups_ = 0;
  std::set<std::string> seen_, namedSeen_;
};

TEST(RoundTrips, ExpectedCallsPerCell) {
  EXPECT_EQ(ExpectedCellCalls(Direction::DrawingToSheet, false).size(), 4u);
  EXPECT_EQ(ExpectedCellCalls(Direction::DrawingToSheet, true).size(), 9u);
  EXPECT_EQ(ExpectedCellCalls(Direction::SheetToDrawing, false).size(), 8u);
  EXPECT_EQ(ExpectedCellCalls(Direction::SheetToDrawing, true).size(), 8u);
  EXPECT_EQ(ExpectedCellCalls(Direction::SheetToDrawing, false).back(), "AcadModelSpace.AddText Method");
  for (const char* m : {"AcadText.textString", "Worksheet.Cells", "Range.Value", "Worksheet.SetFocus"})
    EXPECT_TRUE(ResolvedByName(m)) << m;
  for (const char* m : {"AcadSelectionSet.Count", "Workbook.ActiveSheet", "AcadModelSpace.AddText"})
    EXPECT_FALSE(ResolvedByName(m)) << m;
}

TEST(RoundTrips, CleanRunHasNoProblemsAndCountsPerKind) {
  Trace t;
  t.Frame()
      .Cell(Direction::DrawingToSheet, true)
      .Cell(Direction::DrawingToSheet, false)
      .Cell(Direction::DrawingToSheet, true)
      .Teardown();
  t.Frame().Cell(Direction::SheetToDrawing, false).Cell(Direction::SheetToDrawing, true).Teardown();
  const auto transfers = SplitTransfers(t.Records());
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0].cells.size(), 3u);
  EXPECT_EQ(transfers[1].cells.size(), 2u);
  const auto report =
      AnalyseRoundTrips(transfers, {Direction::DrawingToSheet, Direction::SheetToDrawing}, TicksPerSecond(t.Records()));
  // front() on an empty list would be undefined, but gtest evaluates the streamed message just on
  // failure, when the list has an entry.
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  // A row stands for one direction with or without a text, so two directions give four. The two
  // text cells of the first transfer share a row, whose figures are per cell and do not grow with
  // their number.
  ASSERT_EQ(report.rows.size(), 4u);
  for (const RoundTripRow& row : report.rows) {
    EXPECT_EQ(row.invokesPerCell, row.expectedInvokes);
    EXPECT_EQ(row.lookupsPerCell, row.expectedLookups);
    EXPECT_GT(row.secondsPerCall, 0);
  }
  EXPECT_NE(report.Table().find("CAD-->Excel"), std::string::npos);
}

TEST(RoundTrips, TheUndoMarksAroundAWalkBelongToNoCell) {
  Trace t;
  t.Frame().Call("cad", "AcadDocument.StartUndoMark", "Method");
  t.Cell(Direction::SheetToDrawing, true).Cell(Direction::SheetToDrawing, false);
  t.Call("cad", "AcadDocument.EndUndoMark", "Method").Teardown();
  t.Frame().Cell(Direction::DrawingToSheet, true).Teardown();
  const auto transfers = SplitTransfers(t.Records());
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0].cells.size(), 2u);
  // The second call after the cells is the Delete from Teardown.
  ASSERT_EQ(transfers[0].after.size(), 2u);
  EXPECT_EQ(transfers[0].after[0].member, "AcadDocument.EndUndoMark");
  EXPECT_EQ(transfers[0].before.back().member, "AcadDocument.StartUndoMark");
  const auto report =
      AnalyseRoundTrips(transfers, {Direction::SheetToDrawing, Direction::DrawingToSheet}, TicksPerSecond(t.Records()));
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

// A fast transfer is one walk of its own, cell by cell nowhere: its figures
// are the table's, and per cell from the cells the bench says it has. The
// per-cell transfer's table row counts its own cells.
TEST(RoundTrips, TheFastPassIsCountedPerTable) {
  Trace t;
  t.Frame().Call("cad", "AcadUtility.GetPoint", "Method").Call("cad", "AcadUtility.GetPoint", "Method");
  t.Cell(Direction::DrawingToSheet, true).Cell(Direction::DrawingToSheet, false).Teardown();
  t.Frame().Call("cad", "AcadUtility.GetPoint", "Method").Call("cad", "AcadUtility.GetPoint", "Method");
  t.Call("cad", "AcadSelectionSet.Select", "Method")
      .Call("cad", "AcadSelectionSet.Count", "Get")
      .Call("cad", "AcadSelectionSet.Item", "Method")
      .Call("cad", "AcadText.GetBoundingBox", "Method")
      .Call("cad", "AcadText.GetBoundingBox", "Method", 1)  // a lookup repeated
      .Call("sheet", "Workbook.ActiveSheet", "Get")
      .Call("cad", "AcadText.textString", "Get")
      .Teardown();
  const auto transfers = SplitTransfers(t.Records());
  ASSERT_EQ(transfers.size(), 2u);
  // Directions and options run parallel to the transfers. The third flag makes the second transfer
  // fast, and the final 4 is the number of cells its table is said to have.
  const auto report = AnalyseRoundTrips(transfers, {Direction::DrawingToSheet, Direction::DrawingToSheet},
                                        TicksPerSecond(t.Records()), {CellOptions{}, CellOptions{false, false, true}}, 4);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  ASSERT_EQ(report.tables.size(), 2u);
  EXPECT_FALSE(report.tables[0].fast);
  EXPECT_EQ(report.tables[0].cells, 2);
  // 9 calls for the cell with a text and 4 for the empty one; those of Frame, GetPoint and
  // Teardown are left out.
  EXPECT_EQ(report.tables[0].invokes, 13);
  EXPECT_TRUE(report.tables[1].fast);
  EXPECT_EQ(report.tables[1].cells, 4);
  EXPECT_EQ(report.tables[1].invokes, 7);
  // The running total also grew for the first Select, GetBoundingBox and textString of this
  // transfer. Such first uses are expected, which leaves the one repeated lookup.
  EXPECT_EQ(report.tables[1].lookups, 1);
  EXPECT_GT(report.tables[1].seconds, 0);
  EXPECT_NE(report.TablesTable().find("fast"), std::string::npos);
  // A fast transfer that fell back to selecting cells is said.
  const auto fellBack = AnalyseRoundTrips({transfers[0]}, {Direction::DrawingToSheet}, TicksPerSecond(t.Records()),
                                          {CellOptions{false, false, true}}, 4);
  EXPECT_FALSE(fellBack.problems.empty());
}

struct Broken {
  const char* what;
  int extraCalls;
  int extraLookups;
};

class RoundTripsFind : public ::testing::TestWithParam<Broken> {};

TEST_P(RoundTripsFind, EveryExtraOrMissingCall) {
  Trace t;
  t.Frame().Cell(Direction::DrawingToSheet, true).Cell(Direction::DrawingToSheet, true);
  for (int i = 0; i < GetParam().extraCalls; ++i) t.Call("sheet", "Workbook.ActiveSheet", "Get");
  if (GetParam().extraLookups) t.Call("cad", "AcadSelectionSet.Count", "Get", GetParam().extraLookups);
  t.Teardown();
  const auto report = AnalyseRoundTrips(SplitTransfers(t.Records()), {Direction::DrawingToSheet}, 1000);
  EXPECT_FALSE(report.problems.empty()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTripsFind,
                         ::testing::Values(Broken{"an extra sheet fetch", 1, 0}, Broken{"an extra name lookup", 0, 1},
                                           Broken{"an extra count with a lookup", 0, 2}),
    [](const auto& p) { return zarnel::test_names::CaseName(std::string_view(p.param.what)); });

TEST(RoundTrips, ALookupOfABoundMemberAfterItsFirstUseIsAProblem) {
  Trace t;
  t.Frame().Cell(Direction::SheetToDrawing, false).Cell(Direction::SheetToDrawing, false);
  t.Call("cad", "AcadModelSpace.AddText", "Method", 1);  // looked up again
  t.Teardown();
  const auto report = AnalyseRoundTrips(SplitTransfers(t.Records()), {Direction::SheetToDrawing}, 1000);
  // The extra AddText follows the second cell and is charged to it, with cells numbered from 1.
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(report.problems.empty());
  for (const std::string& p : report.problems) EXPECT_NE(p.find("cell 2"), std::string::npos) << p;
}

TEST(RoundTrips, TransfersMustMatchTheClicks) {
  Trace t;
  t.Frame().Cell(Direction::DrawingToSheet, false).Teardown();
  const auto report = AnalyseRoundTrips(SplitTransfers(t.Records()),
                                        {Direction::DrawingToSheet, Direction::SheetToDrawing}, 1000);
  EXPECT_EQ(report.problems.size(), 1u);
}

TEST(RoundTrips, MalformedTraceLine) {
  EXPECT_THROW(SplitTransfers({{"trace", {{"cad", false}}, 3}}), ParseError);
  // Counts that no 64-bit count holds, or that are no counts.
  for (const char* line : {"trace cad 1e30 AcadDocument.Activate Method 0 x", "trace cad 5 AcadDocument.Activate Method -1 x",
                           "trace cad 5 AcadDocument.Activate Method 0.5 x"})
    EXPECT_THROW(SplitTransfers(ParseLines(line)), ParseError) << line;
}

}  // namespace
}  // namespace zarnel::e2e

namespace zarnel::e2e {
namespace {

TEST(FloorTable, SetsEachRowsCallAgainstTheFloor) {
  RoundTripReport report;
  // The last value is the seconds per call: 0.0008 against a floor of 0.0004 prints as 0.800 ms
  // and 2.00, and 0.0006 as 0.600 ms and 1.50. The searches include the blanks between the
  // columns, so a changed column width fails them.
  report.rows.push_back({Direction::DrawingToSheet, true, 10, 9, 3, 0, 9, 3, 0.0008});
  report.rows.push_back({Direction::SheetToDrawing, false, 10, 8, 2, 0, 8, 2, 0.0006});
  const std::string table = FloorTable(report, 0.0004);
  EXPECT_NE(table.find("0.400 ms"), std::string::npos) << table;
  EXPECT_NE(table.find("0.800 ms     2.00"), std::string::npos) << table;
  EXPECT_NE(table.find("0.600 ms     1.50"), std::string::npos) << table;
}

}  // namespace
}  // namespace zarnel::e2e
