#include "app/win32/progress_window.h"
#include "app/win32/diagnostic_file.h"
#include "app/win32/window_procedure.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "automation/variant.h"

namespace zarnel::app::win32 {

using win::UniqueFont;
using automation::ToWide;
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;

// Lengths at 96 dpi, scaled to the system's resolution.
int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

UniqueFont MakeMessageFont(hosts::Diagnostics* log) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    LogWin32Failure(log, "SystemParametersInfoW", "SPI_GETNONCLIENTMETRICS for the progress window");
    return nullptr;
  }
  UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
  if (!font) LogWin32Failure(log, "CreateFontIndirectW", "the progress window's font");
  return font;
}

// The width and height of a text in a font, in pixels.
SIZE TextSize(HWND window, HFONT font, std::wstring_view text, hosts::Diagnostics* log) {
  SIZE size{0, 0};
  const auto dc = win::WindowDcOf(window);
  if (!dc) {
    LogWin32Failure(log, "GetDC", "the progress window's text sizes");
    return size;
  }
  const auto selected = win::SelectInto(dc.get(), font);
  if (!GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size)) {
    LogWin32Failure(log, "GetTextExtentPoint32W", "the progress window's text sizes");
  }
  return size;
}

}  // namespace

ProgressWindow::ProgressWindow(HINSTANCE instance, std::u16string_view applicationName, hosts::Diagnostics* log)
    : instance_(instance), applicationName_(ToWide(applicationName)), log_(log) {}

ProgressWindow::~ProgressWindow() { End(); }

void ProgressWindow::Begin(transfer::Direction direction, std::int32_t totalRows) {
  End();
  direction_ = direction;
  totalRows_ = totalRows;
  cancelled_ = false;
  noticeOnly_ = false;
  if (!Create()) {
    // Without its window the walk runs as it would have without progress.
    window_.reset();
    return;
  }
  Row(0);
}

bool ProgressWindow::Create() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
  if (!InitCommonControlsEx(&controls)) LogWin32Failure(log_, "InitCommonControlsEx", "the progress window");

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &ProgressWindow::WindowProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kProgressClassName;
  if (!RegisterClassExW(&wc)) {
    const DWORD error = GetLastError();
    if (error != ERROR_CLASS_ALREADY_EXISTS) {
      LogWin32Failure(log_, "RegisterClassExW", "the progress window's class", error);
      return false;
    }
  }

  HWND window = CreateWindowExW(kExStyle, kProgressClassName, applicationName_.c_str(), kStyle, 0, 0, 100, 100,
                                nullptr, nullptr, instance_, this);
  if (!window) {
    LogWin32Failure(log_, "CreateWindowExW", "the progress window");
    return false;
  }
  window_.reset(window);

  int dpi = 96;
  {
    const auto dc = win::WindowDcOf(window);
    if (dc) {
      dpi = GetDeviceCaps(dc.get(), LOGPIXELSX);
    } else {
      LogWin32Failure(log_, "GetDC", "the progress window's resolution");
    }
  }
  font_ = MakeMessageFont(log_);
  HFONT font = font_ ? font_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  // Wide enough for the longest line the walk can show, and for the notice
  // of a host that does not answer, at this resolution.
  std::vector<std::wstring> lines;
  for (const auto direction : transfer::kDirections) lines.push_back(ToWide(transfer::ProgressLine(direction, 65536, 65536)));
  for (const auto host : {hosts::HostKind::Cad, hosts::HostKind::Sheet})
    lines.push_back(ToWide(hosts::NotAnsweringNotice(host)));
  SIZE text{0, 0};
  for (const auto& line : lines) {
    const SIZE size = TextSize(window, font, line, log_);
    text.cx = std::max(text.cx, size.cx);
    text.cy = std::max(text.cy, size.cy);
  }
  const SIZE cancelText = TextSize(window, font, kProgressCancelText, log_);
  const int margin = Scaled(12, dpi);
  const int gap = Scaled(8, dpi);
  const int lineHeight = std::max<int>(text.cy, Scaled(16, dpi)) + Scaled(4, dpi);
  const int barHeight = Scaled(18, dpi);
  const int buttonWidth = std::max<int>(cancelText.cx + Scaled(24, dpi), Scaled(80, dpi));
  const int buttonHeight = std::max<int>(cancelText.cy + Scaled(10, dpi), Scaled(26, dpi));
  const int innerWidth = std::max<int>(text.cx + Scaled(8, dpi), Scaled(300, dpi));
  const int clientWidth = innerWidth + 2 * margin;
  const int clientHeight = margin + lineHeight + gap + barHeight + gap + buttonHeight + margin;

  const DWORD child = WS_CHILD | WS_VISIBLE;
  line_ = CreateWindowExW(0, L"Static", L"", child | SS_LEFT | SS_NOPREFIX, margin, margin, innerWidth, lineHeight,
                          window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressLineId)), instance_, nullptr);
  if (!line_) LogWin32Failure(log_, "CreateWindowExW", "the progress window's line");
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", child, margin, margin + lineHeight + gap, innerWidth, barHeight,
                         window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBarId)), instance_, nullptr);
  if (!bar_) LogWin32Failure(log_, "CreateWindowExW", "the progress window's bar");
  const std::wstring cancelCaption(kProgressCancelText);
  HWND cancel = CreateWindowExW(0, L"Button", cancelCaption.c_str(), child | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                (clientWidth - buttonWidth) / 2, margin + lineHeight + gap + barHeight + gap,
                                buttonWidth, buttonHeight, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressCancelId)), instance_, nullptr);
  if (!cancel) LogWin32Failure(log_, "CreateWindowExW", "the progress window's button");
  if (!line_ || !bar_ || !cancel) return false;
  for (HWND control : {line_, cancel}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(bar_, PBM_SETRANGE32, 0, static_cast<LPARAM>(totalRows_));

  // The outer size for that client area, in the middle of the work area.
  RECT frame{0, 0, clientWidth, clientHeight};
  if (!AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle)) LogWin32Failure(log_, "AdjustWindowRectEx", "the progress window");
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    LogWin32Failure(log_, "SystemParametersInfoW", "SPI_GETWORKAREA for the progress window");
  }
  const int x = work.left + (work.right - work.left - width) / 2;
  const int y = work.top + (work.bottom - work.top - height) / 3;
  // Above every window, the CAD window among them, without activation: the
  // keyboard focus stays where the user had it.
  if (!SetWindowPos(window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE)) {
    LogWin32Failure(log_, "SetWindowPos", "the progress window above the others");
  }
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return true;
}

void ProgressWindow::Row(std::int32_t rowNumber) {
  row_ = rowNumber;
  if (!window_) return;
  const std::wstring line = ToWide(transfer::ProgressLine(direction_, std::max<std::int32_t>(rowNumber, 1), totalRows_));
  SetWindowTextW(line_, line.c_str());
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(rowNumber), 0);
  Pump();
}

bool ProgressWindow::Cancelled() {
  Pump();
  return cancelled_;
}

void ProgressWindow::End() {
  if (window_) DestroyWindow(window_.get());
  window_.reset();
  line_ = bar_ = nullptr;
  noticeOnly_ = false;
}

void ProgressWindow::ShowNotAnswering(std::u16string_view notice) {
  if (!window_) {
    // Outside the walk: a window of the same kind for the notice alone.
    totalRows_ = 0;
    cancelled_ = false;
    if (!Create()) {
      window_.reset();
      return;
    }
    noticeOnly_ = true;
  }
  const std::wstring line = ToWide(notice);
  SetWindowTextW(line_, line.c_str());
  Pump();
}

void ProgressWindow::ClearNotAnswering() {
  if (noticeOnly_) {
    End();
    return;
  }
  if (window_) Row(row_);
}

// The messages of this window and its controls only: painting, the mouse on
// 取消, and the dialog keys once it has the focus. A quit request seen here
// is put back for the main loop.
void ProgressWindow::Pump() {
  HWND window = window_.get();
  MSG msg{};
  while (window && PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    window = window_.get();
  }
}

LRESULT CALLBACK ProgressWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToOwner(window, message, wParam, lParam, &ProgressWindow::HandleMessage);
}

LRESULT ProgressWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kProgressCancelId) {
        cancelled_ = true;
        return 0;
      }
      break;
    case WM_CLOSE:
      // The caption's close button asks to stop, as 取消 does; the window
      // itself goes in the teardown.
      cancelled_ = true;
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (window_.get() == window) static_cast<void>(window_.release());
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zarnel::app::win32
