#include "e2e/scenario/round_trips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace zarnel::e2e {

namespace {

std::string Key(const TracedCall& c) { return c.member + " " + c.kind; }

std::string Name(Direction d) { return d == Direction::DrawingToSheet ? "CAD-->Excel" : "Excel-->CAD"; }

}  // namespace

std::int64_t CellTrace::Lookups() const {
  std::int64_t n = 0;
  for (const TracedCall& c : calls) n += c.lookups;
  return n;
}

bool CellTrace::HasText() const {
  return std::any_of(calls.begin(), calls.end(), [](const TracedCall& c) { return c.member == "AcadSelectionSet.Item"; });
}

std::int64_t CellTrace::Span(std::int64_t nextStart) const { return calls.empty() ? 0 : nextStart - calls.front().ticks; }

double TicksPerSecond(const std::vector<Record>& state) {
  for (const Record& r : state)
    if (r.keyword == "tracefreq" && r.fields.size() == 2)
      if (const auto f = r.fields[1].Number()) return *f;
  return 0;
}

std::vector<TransferTrace> SplitTransfers(const std::vector<Record>& state) {
  std::vector<TracedCall> calls;
  std::map<std::string, std::int64_t> lastLookups;
  for (const Record& r : state) {
    if (r.keyword != "trace") continue;
    if (r.fields.size() != 6) throw ParseError(r.line, "a trace line has six fields");
    const auto ticks = r.fields[1].Number();
    const auto lookups = r.fields[4].Number();
    // Whole numbers a 64-bit count holds (2^63 is the first beyond it).
    const auto count = [](const std::optional<double>& v) { return v && *v >= 0 && *v < 0x1p63 && *v == std::floor(*v); };
    if (!count(ticks) || !count(lookups)) throw ParseError(r.line, "trace: ticks and lookups are counts");
    TracedCall c{r.fields[0].text, static_cast<std::int64_t>(*ticks), r.fields[2].text, r.fields[3].text, 0};
    // Each server counts its GetIDsOfNames from its start; the difference to
    // its previous call is what arrived just before this one.
    const auto total = static_cast<std::int64_t>(*lookups);
    c.lookups = total - lastLookups[c.host];
    lastLookups[c.host] = total;
    calls.push_back(std::move(c));
  }
  std::stable_sort(calls.begin(), calls.end(), [](const TracedCall& a, const TracedCall& b) { return a.ticks < b.ticks; });

  std::vector<TransferTrace> out;
  TransferTrace current;
  bool afterWalk = false;
  for (TracedCall& c : calls) {
    // The next transfer starts with the CAD document count.
    if (afterWalk && c.member == "AcadApplication.Documents") {
      out.push_back(std::move(current));
      current = TransferTrace{};
      afterWalk = false;
    }
    if (afterWalk) {
      current.after.push_back(std::move(c));
    } else if (c.member == "AcadSelectionSet.Delete" || c.member == "AcadDocument.EndUndoMark") {
      afterWalk = true;
      current.after.push_back(std::move(c));
    } else if (c.member == "AcadSelectionSet.Clear") {
      current.cells.push_back(CellTrace{{std::move(c)}});
    } else if (!current.cells.empty()) {
      current.cells.back().calls.push_back(std::move(c));
    } else {
      current.before.push_back(std::move(c));
    }
  }
  if (!current.before.empty() || !current.cells.empty() || !current.after.empty()) out.push_back(std::move(current));
  return out;
}

std::vector<std::string> ExpectedCellCalls(Direction direction, bool withText, const CellOptions& options) {
  std::vector<std::string> calls{"AcadSelectionSet.Clear Method", "AcadSelectionSet.SelectByPolygon Method",
                                 "AcadSelectionSet.Count Get"};
  // Over a line, the cell's texts are told once, from the set's count: each
  // candidate and its extents; the actions then ask the set nothing more.
  const bool owned = options.textsOverLines;
  if (owned && withText)
    for (const char* c : {"AcadSelectionSet.Item Method", "AcadText.GetBoundingBox Method"}) calls.push_back(c);
  const auto kind = [&] {
    if (options.multiLineTexts) calls.push_back("AcadText.ObjectName Get");
  };
  if (direction == Direction::DrawingToSheet) {
    if (!owned) calls.push_back("AcadSelectionSet.Count Get");
    if (withText) {
      if (!owned) calls.push_back("AcadSelectionSet.Item Method");
      kind();
      for (const char* c : {"Workbook.ActiveSheet Get", "AcadText.textString Get", "Worksheet.Cells Get",
                            "Range.Value Put"})
        calls.push_back(c);
    }
  } else if (withText) {
    calls.push_back("Workbook.ActiveSheet Get");
    if (!owned) calls.push_back("AcadSelectionSet.Item Method");
    for (const char* c : {"Worksheet.Cells Get", "Range.Value Get"}) calls.push_back(c);
    if (options.shownText) calls.push_back("Range.Text Get");
    kind();
    calls.push_back("AcadText.textString Put");
  } else {
    for (const char* c : {"Workbook.ActiveSheet Get", "Worksheet.Cells Get", "Range.Value Get"}) calls.push_back(c);
    if (options.shownText) calls.push_back("Range.Text Get");
    for (const char* c : {"AcadDocument.ModelSpace Get", "AcadModelSpace.AddText Method"}) calls.push_back(c);
  }
  return calls;
}

bool ResolvedByName(const std::string& member) {
  const auto dot = member.rfind('.');
  const std::string name = dot == std::string::npos ? member : member.substr(dot + 1);
  return name == "textString" || name == "Cells" || name == "Range" || name == "Value" || name == "Text" ||
         name == "SetFocus" ||
         name == "ObjectName" || name == "GetBoundingBox" || name == "Height" || name == "Center" || name == "Width";
}

RoundTripReport AnalyseRoundTrips(const std::vector<TransferTrace>& transfers, const std::vector<Direction>& directions,
                                  double ticksPerSecond, const std::vector<CellOptions>& options, int tableCells) {
  const auto optionsOf = [&](std::size_t t) { return t < options.size() ? options[t] : CellOptions{}; };
  RoundTripReport report;
  if (transfers.size() != directions.size()) {
    report.problems.push_back("round trips: " + std::to_string(directions.size()) + " transfers ran, the trace shows " +
                              std::to_string(transfers.size()));
    return report;
  }
  struct Sum {
    int cells = 0;
    std::int64_t invokes = 0, lookups = 0, firstUses = 0, ticks = 0;
    CellOptions options;
  };
  std::map<std::pair<int, bool>, Sum> sums;
  // Members of the type library are resolved once in the program's life;
  // by-name members once per transfer (and kind of object: in these tables
  // each member has one kind).
  std::set<std::string> boundSeen, namedSeen;
  auto firstUse = [&](const TracedCall& c) {
    return (ResolvedByName(c.member) ? namedSeen : boundSeen).insert(c.member).second ? 1 : 0;
  };
  // Each walk as a whole, with first uses counted as above but apart.
  {
    std::set<std::string> bound, named;
    for (std::size_t t = 0; t < transfers.size(); ++t) {
      const TransferTrace& tr = transfers[t];
      named.clear();
      // The enumerator's members are reached by a fixed DISPID or by its
      // own interface: no name is looked up for them.
      const auto use = [&](const TracedCall& c) {
        if (c.member == "AcadSelectionSet._NewEnum" || c.member.starts_with("IEnumVARIANT.")) return 0;
        return (ResolvedByName(c.member) ? named : bound).insert(c.member).second ? 1 : 0;
      };
      std::size_t walkFrom = 0;
      for (std::size_t i = 0; i < tr.before.size(); ++i)
        if (tr.before[i].member == "AcadUtility.GetPoint") walkFrom = i + 1;
      std::vector<const TracedCall*> walk;
      for (std::size_t i = 0; i < tr.before.size(); ++i) {
        if (i < walkFrom) {
          use(tr.before[i]);
        } else {
          walk.push_back(&tr.before[i]);
        }
      }
      for (const CellTrace& cell : tr.cells)
        for (const TracedCall& c : cell.calls) walk.push_back(&c);
      TableRow row{directions[t], optionsOf(t).fastTransfer, 0, 0, 0, 0};
      row.cells = row.fast ? tableCells : static_cast<int>(tr.cells.size());
      for (const TracedCall* c : walk) {
        ++row.invokes;
        row.lookups += c->lookups - use(*c);
      }
      if (!walk.empty() && ticksPerSecond > 0) {
        const std::int64_t end = !tr.after.empty() ? tr.after.front().ticks : walk.back()->ticks;
        row.seconds = static_cast<double>(end - walk.front()->ticks) / ticksPerSecond;
      }
      report.tables.push_back(row);
    }
  }
  for (std::size_t t = 0; t < transfers.size(); ++t) {
    const TransferTrace& tr = transfers[t];
    namedSeen.clear();
    for (const TracedCall& c : tr.before) firstUse(c);
    for (std::size_t i = 0; i < tr.cells.size(); ++i) {
      const CellTrace& cell = tr.cells[i];
      const bool text = cell.HasText();
      std::vector<std::string> got;
      std::int64_t expectedLookups = 0, firstUses = 0;
      for (const TracedCall& c : cell.calls) {
        got.push_back(Key(c));
        const int first = firstUse(c);
        firstUses += first;
        expectedLookups += first;
      }
      // A cell's Text is read for a value that is not a string: the bench's
      // tables hold both kinds, so a cell with the option may go without it.
      CellOptions cellOptions = optionsOf(t);
      cellOptions.shownText =
          cellOptions.shownText && std::find(got.begin(), got.end(), "Range.Text Get") != got.end();
      const auto want = ExpectedCellCalls(directions[t], text, cellOptions);
      const std::string where = Name(directions[t]) + " cell " + std::to_string(i + 1);
      // A fast transfer has no cell of its own unless its one selection failed.
      if (optionsOf(t).fastTransfer)
        report.problems.push_back(where + ": the fast pass selected the cell on its own");
      if (got != want) {
        std::string p = where + ": calls were";
        for (const auto& g : got) p += " [" + g + "]";
        report.problems.push_back(p);
      }
      if (cell.Lookups() != expectedLookups)
        report.problems.push_back(where + ": " + std::to_string(cell.Lookups()) + " GetIDsOfNames, expected " +
                                  std::to_string(expectedLookups));
      // The cell's span runs to the start of the next cell, or of the teardown.
      const std::int64_t next = i + 1 < tr.cells.size() ? tr.cells[i + 1].calls.front().ticks
                                : !tr.after.empty()     ? tr.after.front().ticks
                                                        : cell.calls.back().ticks;
      Sum& s = sums[{static_cast<int>(directions[t]), text}];
      s.options = cellOptions;
      ++s.cells;
      s.invokes += static_cast<std::int64_t>(cell.calls.size());
      s.lookups += cell.Lookups();
      s.firstUses += firstUses;
      s.ticks += cell.Span(next);
    }
  }
  for (const auto& [key, s] : sums) {
    RoundTripRow row;
    row.direction = static_cast<Direction>(key.first);
    row.withText = key.second;
    row.cells = s.cells;
    row.invokesPerCell = static_cast<double>(s.invokes) / s.cells;
    row.lookupsPerCell = static_cast<double>(s.lookups - s.firstUses) / s.cells;
    row.firstUseLookups = static_cast<int>(s.firstUses);
    const auto want = ExpectedCellCalls(row.direction, row.withText, s.options);
    row.expectedInvokes = static_cast<int>(want.size());
    // Every lookup is a first use: none is repeated.
    row.expectedLookups = 0;
    const std::int64_t calls = s.invokes + s.lookups;
    row.secondsPerCall = ticksPerSecond > 0 && calls > 0 ? static_cast<double>(s.ticks) / ticksPerSecond / calls : 0;
    report.rows.push_back(row);
  }
  return report;
}

std::string RoundTripReport::Table() const {
  std::string out =
      "direction     cell          cells  Invoke/cell  GetIDsOfNames/cell  expected  first uses  wall time/call\n";
  char line[200];
  for (const RoundTripRow& r : rows) {
    std::snprintf(line, sizeof line, "%-13s %-13s %5d  %11.2f  %18.2f  %4d + %d  %10d  %11.3f ms\n",
                  Name(r.direction).c_str(), r.withText ? "with text" : "without text", r.cells, r.invokesPerCell,
                  r.lookupsPerCell, r.expectedInvokes, r.expectedLookups, r.firstUseLookups,
                  r.secondsPerCall * 1000.0);
    out += line;
  }
  return out;
}

std::string RoundTripReport::TablesTable() const {
  std::string out =
      "direction     pass      cells  Invoke/table  GetIDsOfNames/table  Invoke/cell  wall time/table  wall time/cell\n";
  char line[200];
  for (const TableRow& r : tables) {
    const double cells = r.cells > 0 ? r.cells : 1;
    std::snprintf(line, sizeof line, "%-13s %-8s %6d  %12lld  %19lld  %11.2f  %12.1f ms  %11.3f ms\n",
                  Name(r.direction).c_str(), r.fast ? "fast" : "per-cell", r.cells,
                  static_cast<long long>(r.invokes), static_cast<long long>(r.lookups),
                  static_cast<double>(r.invokes) / cells, r.seconds * 1000.0, r.seconds * 1000.0 / cells);
    out += line;
  }
  return out;
}

std::string FloorTable(const RoundTripReport& report, double floorSeconds) {
  char line[200];
  std::snprintf(line, sizeof line, "bare no-op cross-process call (median): %.3f ms\n", floorSeconds * 1000.0);
  std::string out = line;
  out += "direction     cell          wall time/call  x floor\n";
  for (const RoundTripRow& r : report.rows) {
    const double ratio = floorSeconds > 0 ? r.secondsPerCall / floorSeconds : 0;
    std::snprintf(line, sizeof line, "%-13s %-13s %11.3f ms  %7.2f\n", Name(r.direction).c_str(),
                  r.withText ? "with text" : "without text", r.secondsPerCall * 1000.0, ratio);
    out += line;
  }
  return out;
}

}  // namespace zarnel::e2e
