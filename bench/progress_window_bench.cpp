// The cost of the progress window to the walk, under the window system: per
// cell one look at its messages (the cancel query), per row the new line and
// bar position and a look at its messages. Prints microseconds per call.
//
//   zarnel_progress_bench.exe [rows] [columns]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/win32/progress_window.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rows = argc > 1 ? _wtoi(argv[1]) : 2000;
  const int columns = argc > 2 ? _wtoi(argv[2]) : 10;
  zarnel::app::win32::ProgressWindow progress(GetModuleHandleW(nullptr), u"zarnel2004");
  LARGE_INTEGER frequency, t0, t1, t2;
  QueryPerformanceFrequency(&frequency);
  progress.Begin(zarnel::transfer::Direction::DrawingToSheet, rows);
  if (!progress.Handle()) {
    std::fprintf(stderr, "no progress window\n");
    return 1;
  }
  double rowSeconds = 0, cellSeconds = 0;
  bool cancelled = false;
  for (int r = 1; r <= rows; ++r) {
    QueryPerformanceCounter(&t0);
    progress.Row(r);
    QueryPerformanceCounter(&t1);
    for (int c = 0; c < columns; ++c) cancelled = progress.Cancelled() || cancelled;
    QueryPerformanceCounter(&t2);
    rowSeconds += Seconds(t0, t1, frequency);
    cellSeconds += Seconds(t1, t2, frequency);
  }
  progress.End();
  const double cells = static_cast<double>(rows) * columns;
  std::printf("progress window: %d rows x %d columns\n", rows, columns);
  std::printf("  per row  (line, bar, messages): %8.2f us\n", rowSeconds / rows * 1e6);
  std::printf("  per cell (cancel query):        %8.2f us\n", cellSeconds / cells * 1e6);
  std::printf("  per cell, rows included:        %8.2f us\n", (rowSeconds + cellSeconds) / cells * 1e6);
  return cancelled ? 2 : 0;
}
