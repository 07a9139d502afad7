// The cost of our own code per cell: whole transfers against hosts that answer
// every call at once from canned objects, so that no drawing search or sheet
// storage is in the figure. Also the peak heap use of a transfer at two table
// sizes, which must not grow with the number of rows.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>

#include "app/commands.h"
#include "app/edition_profiles.h"
#include "testing/headless/headless_window.h"
#include "automation/conversions.h"
#include "hosts/cad_generation.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + sizeof(std::max_align_t));
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  const long long now = liveBytes += static_cast<long long>(size);
  long long peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  void* base = static_cast<char*>(p) - sizeof(std::max_align_t);
  liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(base));
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace zarnel;
using automation::CallKind;
using automation::Member;
using automation::ObjectRef;
using automation::Variant;

// One canned object for every host object: it answers by member name from
// objects made once, so a call costs a few comparisons.
class Canned final : public automation::Object {
 public:
  struct World {
    ObjectRef self;
    int rows = 0;
    bool cellHasText = true;
    int picks = 0;
    automation::Text string = u"文字";
  };

  explicit Canned(World& world) : world_(world) {}

  automation::CallResult Invoke(const Member& m, CallKind kind, std::span<Variant>) override {
    const std::string_view n = m.name;
    if (n == "Count") {
      // An open drawing and an open workbook; the cell's texts as the run says.
      const bool collection = m.owner && (m.owner->name == "AcadDocuments" || m.owner->name == "Workbooks");
      return Variant(std::int32_t{collection || world_.cellHasText ? 1 : 0});
    }
    if (n == "GetPoint") return NextPick();
    if (n == "textString") return kind == CallKind::PropertyGet ? Variant(world_.string) : Variant();
    if (n == "Value") return kind == CallKind::PropertyGet ? Variant(world_.string) : Variant();
    return Variant(world_.self);  // every other member: an object, or success
  }
  ObjectRef QueryInterface(const automation::Guid&) override { return world_.self; }

 private:
  // First corner, opposite corner, the column edges, the last corner, of a
  // table of cells 10 wide and 10 high.
  Variant NextPick() {
    const int k = world_.picks++;
    const double top = 10.0 * world_.rows;
    double x = 0, y = top;
    if (k == 1) {
      x = 10;
      y = top - 10;
    } else if (k > 1) {
      x = 10.0 * k;
      y = 0;
    }
    return Variant(automation::Array<double>{0, {x, y, 0.0}});
  }

  World& world_;
};

class CannedRuntime final : public automation::Runtime {
 public:
  explicit CannedRuntime(ObjectRef app) : app_(std::move(app)) {}
  ObjectRef GetActiveObject(automation::TextView) override { return app_; }

 private:
  ObjectRef app_;
};

// A progress sink like the headless window's, keeping counts only: what the
// walk's reporting costs in our own code per row and per cell.
class CountingProgress final : public transfer::TransferProgress {
 public:
  void Begin(transfer::Direction, std::int32_t totalRows) override { total = totalRows; }
  void Row(std::int32_t rowNumber) override { row = rowNumber; }
  bool Cancelled() override {
    ++queries;
    return false;
  }
  void End() override {}
  std::int32_t total = 0, row = 0;
  long long queries = 0;
};

struct Fixture {
  Canned::World world;
  std::shared_ptr<Canned> host = std::make_shared<Canned>(world);
  CannedRuntime runtime{host};
  automation::PortableConversions conversions;
  app::HeadlessWindow window{u"zarnel2004"};
  app::Commands commands{window, app::Zarnel2004Profile(), runtime, conversions};

  CountingProgress progress;

  Fixture(int rows, int columns, bool withText) {
    window.UseProgress(&progress);
    world.self = host;
    world.rows = rows;
    world.cellHasText = withText;
    const std::string digits = std::to_string(columns);
    window.TypeColumnCount(std::u16string(digits.begin(), digits.end()));
    window.TypeFirstRow(u"1");
  }
  ~Fixture() { world.self.reset(); }

  void Run(bool drawingToSheet) {
    world.picks = 0;
    if (drawingToSheet) {
      commands.DrawingToSheetClicked();
    } else {
      commands.SheetToDrawingClicked();
    }
  }
};

void Transfer(benchmark::State& state, bool drawingToSheet, bool withText) {
  const int rows = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  Fixture f(rows, columns, withText);
  for (auto _ : state) f.Run(drawingToSheet);
  const double cells = static_cast<double>(rows) * columns;
  state.counters["per_cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells));
}

void BM_DrawingToSheet_TextInEveryCell(benchmark::State& s) { Transfer(s, true, true); }
void BM_DrawingToSheet_EmptyCells(benchmark::State& s) { Transfer(s, true, false); }
void BM_SheetToDrawing_ReplaceText(benchmark::State& s) { Transfer(s, false, true); }
void BM_SheetToDrawing_AddText(benchmark::State& s) { Transfer(s, false, false); }
BENCHMARK(BM_DrawingToSheet_TextInEveryCell)->Args({200, 20})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingToSheet_EmptyCells)->Args({200, 20})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetToDrawing_ReplaceText)->Args({200, 20})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetToDrawing_AddText)->Args({200, 20})->Unit(benchmark::kMicrosecond);

// Peak heap above what was live before the transfer started.
void PeakMemory(benchmark::State& state, bool drawingToSheet) {
  const int rows = static_cast<int>(state.range(0));
  Fixture f(rows, 20, true);
  long long extra = 0;
  for (auto _ : state) {
    const long long before = liveBytes.load();
    peakBytes = before;
    f.Run(drawingToSheet);
    extra = peakBytes.load() - before;
  }
  state.counters["peak_bytes"] = static_cast<double>(extra);
}
void BM_PeakMemory_DrawingToSheet(benchmark::State& s) { PeakMemory(s, true); }
void BM_PeakMemory_SheetToDrawing(benchmark::State& s) { PeakMemory(s, false); }
BENCHMARK(BM_PeakMemory_DrawingToSheet)->Arg(100)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_SheetToDrawing)->Arg(100)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
