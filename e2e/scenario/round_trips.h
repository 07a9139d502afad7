// The round-trip report: the calls that the hosts received during the grid
// walk, cell by cell, from the servers' trace lines.
//
//   trace <host> <ticks> <Object.member> <Get|Put|Method> <lookups before> ok|failed
//   tracefreq <host> <ticks per second>
//
// The two servers' traces are merged by time (both stamp with the machine's
// performance counter). A cell starts at each AcadSelectionSet.Clear; a
// transfer's walk ends at its teardown, the first AcadDocument.EndUndoMark or
// AcadSelectionSet.Delete after it. The GetIDsOfNames that a
// server received before a call are counted with that call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/scenario/record.h"

namespace zarnel::e2e {

struct TracedCall {
  std::string host;
  std::int64_t ticks = 0;
  std::string member;  // "AcadSelectionSet.Clear"
  std::string kind;    // Get, Put, Method
  std::int64_t lookups = 0;  // GetIDsOfNames received just before this call
};

struct CellTrace {
  std::vector<TracedCall> calls;
  std::int64_t Lookups() const;
  bool HasText() const;  // the walk fetched the first text of the cell
  std::int64_t Span(std::int64_t nextStart) const;
};

struct TransferTrace {
  std::vector<TracedCall> before;  // the frame and the capture
  std::vector<CellTrace> cells;
  std::vector<TracedCall> after;   // from the teardown on
};

// The calls of every transfer in the order they ran; throws ParseError for a
// malformed trace line.
std::vector<TransferTrace> SplitTransfers(const std::vector<Record>& state);
double TicksPerSecond(const std::vector<Record>& state);

enum class Direction { DrawingToSheet, SheetToDrawing };

// The options of the options menu that change what a cell costs, as they
// stood when a transfer began.
struct CellOptions {
  bool multiLineTexts = false;  // "mtext": the first text's kind (ObjectName) is asked
  bool textsOverLines = false;  // "over-line": each candidate and its extents, once
  bool fastTransfer = false;    // "fast": the table's texts at once, rows written and read whole
  bool lineTable = false;       // "lines": the table read from its lines (its reading is per table)
  bool operator==(const CellOptions&) const = default;
};

// The calls a cell must cost: member and kind, in order. With the over-line
// option, for a cell with one text that it owns.
std::vector<std::string> ExpectedCellCalls(Direction direction, bool withText, const CellOptions& options = {});
// The members resolved by name (once per transfer and kind of object).
bool ResolvedByName(const std::string& member);

struct RoundTripRow {
  Direction direction;
  bool withText = false;
  int cells = 0;
  double invokesPerCell = 0;
  double lookupsPerCell = 0;  // without the first uses
  int firstUseLookups = 0;    // GetIDsOfNames of members bound through the type library, once each
  int expectedInvokes = 0;
  int expectedLookups = 0;
  double secondsPerCall = 0;
};

// A transfer's walk as a whole: from the call after the last point prompt to
// the teardown.
struct TableRow {
  Direction direction;
  bool fast = false;
  int cells = 0;  // the table's cells (for the fast pass, as the bench says)
  std::int64_t invokes = 0;
  std::int64_t lookups = 0;  // without the first uses
  double seconds = 0;
};

struct RoundTripReport {
  std::vector<RoundTripRow> rows;
  std::vector<TableRow> tables;  // one per transfer, in order
  std::vector<std::string> problems;  // cells that cost other than expected
  std::string Table() const;
  std::string TablesTable() const;
};

// directions: one per transfer, in order; options likewise (missing: all
// off). A member bound through the type library costs one GetIDsOfNames the
// first time the program uses it (the binding keeps its DISPID), a member
// resolved by name the first time each transfer uses it; those first uses
// are allowed for, nothing else.
// The transfer's wall time per call set against the floor, a bare no-op
// cross-process call measured in the same run: one line per direction and
// cell kind. Reported, never judged.
std::string FloorTable(const RoundTripReport& report, double floorSeconds);

// tableCells: the bench table's cells, for the per-cell figures of a fast
// transfer, whose calls are not cell by cell.
RoundTripReport AnalyseRoundTrips(const std::vector<TransferTrace>& transfers, const std::vector<Direction>& directions,
                                  double ticksPerSecond, const std::vector<CellOptions>& options = {},
                                  int tableCells = 0);

}  // namespace zarnel::e2e
