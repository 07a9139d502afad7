// Pictures of a run, with --shots: the main window as a bitmap, and the
// drawing of each document as an ImageMagick drawing (MVG) over the grid
// that the scenario's picks make.
#include "e2e/driver/pictures.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/driver/run.h"
#include "e2e/scenario/scenario.h"
#include "e2e/scenario/show.h"
#include "e2e/servers/run_objects.h"
#include "win32_handles/handles.h"

namespace zarnel::e2e::driver {

bool SaveWindowBitmap(HWND window, const std::filesystem::path& path) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  const auto screen = win::WindowDcOf(nullptr);
  const win::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  const win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), w, h));
  if (!screen.get() || !memory || !bitmap) return false;
  {
    const auto select = win::SelectInto(memory.get(), bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY)) return false;
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
  if (!GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(h), pixels.data(),
                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
    return false;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

namespace {

// The grid of the first transfer, from the scenario's picks and column count.
GridLines GridOf(const Scenario& s) {
  GridLines g;
  if (!s.cad) return g;
  // A drawing with lines of its own shows them.
  for (const DocumentSetup& d : s.cad->documents)
    for (const EntitySetup& e : d.entities) {
      const auto& v = e.vertices;
      for (std::size_t i = 2; i + 1 < v.size(); i += 2) g.segments.push_back({v[i - 2], v[i - 1], v[i], v[i + 1]});
      if (e.closed && v.size() >= 6) g.segments.push_back({v[v.size() - 2], v[v.size() - 1], v[0], v[1]});
    }
  if (!g.segments.empty()) return g;
  int columns = 6;
  for (const Step& step : s.steps) {
    if (step.kind == Step::Kind::Click) break;
    if (step.kind == Step::Kind::Text1) columns = std::atoi(step.text.c_str());
  }
  const auto& p = s.cad->picks;
  const std::size_t last = static_cast<std::size_t>(std::max(columns, 2));
  if (columns < 1 || p.size() <= last || p[0].cancel || p[1].cancel || p[last].cancel) return g;
  g.xs.push_back(p[0].x);
  for (std::size_t k = 1; k < last; ++k) g.xs.push_back(p[k].x);
  g.xs.push_back(p[last].x);
  const double height = p[0].y - p[1].y;
  if (height <= 0) return g;
  for (double y = p[0].y; y >= p[last].y - height / 2; y -= height) g.ys.push_back(y);
  return g;
}

}  // namespace

void Run::Shot(const std::string& what) {
  if (shots_.empty() || !main_) return;
  std::filesystem::create_directories(shots_);
  // The counter keeps pictures with the same label apart and sorts them by when they were taken.
  const auto path = shots_ / (Wide(s_.name) + L"." + Wide(s_.program) + L".window-" + std::to_wstring(shotCount_++) +
                              L"-" + Wide(what) + L".bmp");
  if (!SaveWindowBitmap(main_, path)) Print("    (could not save " + Utf8(path.wstring()) + ")\n");
}

void Run::DrawingShots(const std::vector<Record>& records, const std::string& when) {
  if (shots_.empty() || !s_.cad) return;
  std::filesystem::create_directories(shots_);
  for (const DocumentSetup& d : s_.cad->documents) {
    const auto path = shots_ / (Wide(s_.name) + L"." + Wide(s_.program) + L".drawing-" + Wide(when) + L"-" +
                                Wide(d.name) + L".mvg");
    // There is no counter in this name, so a second call with the same label overwrites the first
    // drawing.
    std::ofstream out(path, std::ios::binary);
    out << DrawingMvg(records, d.name, GridOf(s_), 960, 560, "WenQuanYi-Micro-Hei");
  }
}

}  // namespace zarnel::e2e::driver
