// Where a run's time goes: the phases line of the error output, the times
// from a busy or dead host to what the program showed, and the latency floor
// of a bench run.
#include "e2e/driver/timings.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "e2e/driver/run.h"
#include "e2e/servers/floor_object.h"
#include "automation/com/com_runtime.h"

namespace zarnel::e2e::driver {

std::int64_t Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t TicksPerSecondNow() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

void Run::Phase(const char* name) {
  const std::int64_t now = Ticks();
  phases_ += (phases_.empty() ? "phases: " : ", ") + std::string(name) + " " +
             std::to_string((now - phaseTicks_) * 1000 / TicksPerSecondNow()) + " ms";
  phaseTicks_ = now;
}

// How long the program took from a host's death to its window coming back.
void Run::ReportTimes() const {
  for (const Record& r : observed_) {
    // The quiet waiting: from the start of a busy period to the first question.
    if (r.keyword == "busy" && r.fields.size() == 2 && !questionTicks_.empty()) {
      if (const auto start = r.fields[1].Number()) {
        const double ms = (static_cast<double>(questionTicks_.front()) - *start) * 1000.0 /
                          static_cast<double>(TicksPerSecondNow());
        Print("    busy " + r.fields[0].text + " host to the question: " + std::to_string(static_cast<long long>(ms)) +
              " ms (" + s_.name + ", " + s_.program + ")\n");
      }
    }
    if (r.keyword != "died" || r.fields.size() != 2) continue;
    const auto died = r.fields[1].Number();
    if (!died) continue;
    for (const std::int64_t seen : messageTicks_) {
      if (static_cast<double>(seen) < *died) continue;
      const double ms = (static_cast<double>(seen) - *died) * 1000.0 / static_cast<double>(TicksPerSecondNow());
      Print("    death of the " + r.fields[0].text + " host to its message: " +
            std::to_string(static_cast<long long>(ms)) + " ms (" + s_.name + ", " + s_.program + ")\n");
      break;
    }
    for (const std::int64_t back : backTicks_) {
      if (static_cast<double>(back) < *died) continue;
      const double ms = (static_cast<double>(back) - *died) * 1000.0 / static_cast<double>(TicksPerSecondNow());
      Print("    death of the " + r.fields[0].text +
            " host to window back: " + std::to_string(static_cast<long long>(ms)) +
            " ms (" + s_.name + ", " + s_.program + ")\n");
      break;
    }
  }
}

// The bare cross-process call, on the same wineserver and pinning as the
// transfer: the floor that the transfer's calls are set against.
void Run::MeasureTheFloor() {
  zarnel::com::Apartment apartment;
  floor_ = apartment.Entered() ? MeasureFloor(2000) : std::nullopt;
  if (!floor_) Print("    (the latency floor could not be measured)\n");
}

}  // namespace zarnel::e2e::driver
