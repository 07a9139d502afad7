// What a table read from its lines costs in host calls: a parts list of 100
// rows and 9 columns, drawn with full-length lines or cell by cell (each
// cell's four edges a line of its own, as a table copied together cell by
// cell is), against the in-process stand-ins. The counters give the calls
// that read its lines, per line, beside the calls of the whole transfer
// (CAD-->Excel, a text in every cell), in each pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/commands.h"
#include "grid/line_segments.h"
#include "hosts/cad_host.h"
#include "app/edition_profiles.h"
#include "automation/conversions.h"
#include "testing/headless/headless_window.h"
#include "testing/standin/cad_model.h"
#include "testing/standin/runtime.h"
#include "testing/standin/session.h"
#include "testing/standin/sheet_model.h"

namespace {

using namespace zarnel;

constexpr int kRows = 100;
constexpr int kColumns = 9;
constexpr double kWidth = 20, kHeight = 8;
constexpr char16_t kDrawing[] = u"Drawing1.dwg";

struct LinesRun {
  std::size_t lines = 0;
  std::size_t readCalls = 0;
  std::size_t transferCalls = 0;
};

LinesRun RunOnce(bool cellByCell, bool fast) {
  auto session = std::make_shared<standin::Session>();
  auto cad = standin::CadModel::Create(session, standin::CadGenerations::Both);
  auto sheet = standin::SheetModel::Create(session);
  standin::StandinRuntime runtime(session);
  runtime.Register(u"AutoCAD.Application.16", cad);
  runtime.Register(u"excel.Application", sheet);
  cad->OpenDocument(kDrawing);
  sheet->OpenWorkbook(u"Book1", {u"Sheet1"});
  LinesRun run;
  const double top = kRows * kHeight, right = kColumns * kWidth;
  if (cellByCell) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const double l = c * kWidth, t = top - r * kHeight, rr = l + kWidth, b = t - kHeight;
        cad->AddLine(kDrawing, l, t, rr, t);
        cad->AddLine(kDrawing, rr, t, rr, b);
        cad->AddLine(kDrawing, rr, b, l, b);
        cad->AddLine(kDrawing, l, b, l, t);
        run.lines += 4;
      }
  } else {
    for (int r = 0; r <= kRows; ++r) cad->AddLine(kDrawing, 0, top - r * kHeight, right, top - r * kHeight);
    for (int c = 0; c <= kColumns; ++c) cad->AddLine(kDrawing, c * kWidth, 0, c * kWidth, top);
    run.lines = kRows + 1 + kColumns + 1;
  }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) cad->AddText(kDrawing, c * kWidth + 1, top - (r + 1) * kHeight + 2, 2.5, u"件");
  cad->AddPicks({standin::Pick::At(0, top), standin::Pick::At(right, 0)});

  automation::PortableConversions conversions;
  app::HeadlessWindow window(u"bench");
  transfer::TransferOptions options;
  options.lineTable = true;
  options.fastTransfer = fast;
  window.SetOptions(options);
  window.TypeFirstRow(u"1");
  app::Commands commands(window, app::Zarnel2004Profile(), runtime, conversions);
  commands.DrawingToSheetClicked();
  run.transferCalls = session->Log().size();

  // The lines read once more on their own, for their share.
  hosts::CadHost host(runtime, hosts::Cad2004());
  const auto set = host.AddSelectionSet(host.ActiveDocument(host.Attach(u"AutoCAD.Application.16")), u"Lines");
  session->ClearLog();
  grid::GatherLineSegments(host, set);
  run.readCalls = session->Log().size();
  return run;
}

void LineTableCalls(benchmark::State& state, bool cellByCell, bool fast) {
  LinesRun run;
  for (auto _ : state) run = RunOnce(cellByCell, fast);
  state.counters["lines"] = static_cast<double>(run.lines);
  state.counters["read_calls"] = static_cast<double>(run.readCalls);
  state.counters["read_calls_per_line"] = static_cast<double>(run.readCalls) / static_cast<double>(run.lines);
  state.counters["transfer_calls"] = static_cast<double>(run.transferCalls);
  state.counters["calls_per_cell"] = static_cast<double>(run.transferCalls) / (kRows * kColumns);
}

void BM_LineTable_FullLengthLines(benchmark::State& s) { LineTableCalls(s, false, false); }
void BM_LineTable_FullLengthLines_Fast(benchmark::State& s) { LineTableCalls(s, false, true); }
void BM_LineTable_CellByCellLines(benchmark::State& s) { LineTableCalls(s, true, false); }
void BM_LineTable_CellByCellLines_Fast(benchmark::State& s) { LineTableCalls(s, true, true); }
BENCHMARK(BM_LineTable_FullLengthLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTable_FullLengthLines_Fast)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTable_CellByCellLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTable_CellByCellLines_Fast)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
