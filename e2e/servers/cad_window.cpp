/*
 * Shows the window that stands for the CAD's main window, and stops the calling thread at a
 * progress event until the driver lets it go on. The two processes meet only through named events:
 * both build the names from the run's tag, so the first to come creates them and the other opens
 * them.
 */
#include "e2e/servers/cad_window.h"

namespace zarnel::e2e {

StandinCadWindow::StandinCadWindow(const std::wstring& caption) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The drawing area's dark grey; a class brush goes with the class.
  wc.hbrBackground = CreateSolidBrush(RGB(33, 40, 48));
  wc.lpszClassName = kStandinCadWindowClass;
  // A class left registered by an earlier window of this process is no failure; after any other
  // error window_ stays empty.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
  window_.reset(CreateWindowExW(0, kStandinCadWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 1000, 740,
                                nullptr, nullptr, wc.hInstance, nullptr));
  if (!window_) return;
  ShowWindow(window_.get(), SW_SHOWNORMAL);
  UpdateWindow(window_.get());
  SetForegroundWindow(window_.get());
}

namespace {

UniqueHandle HoldEvent(const std::wstring& tag, const wchar_t* what) {
  return UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, RunObjectName(tag, L"cad", what).c_str()));
}

}  // namespace

ProgressHoldEvents::ProgressHoldEvents(const std::wstring& tag)
    : held(HoldEvent(tag, L"progress")),
      heldCancel(HoldEvent(tag, L"progress-cancel")),
      heldEscape(HoldEvent(tag, L"progress-escape")),
      done(HoldEvent(tag, L"progress-done")) {}

void ProgressHold::Hold(EventRule::Action look) const {
  if (!events_.Ok()) return;
  SetEvent(look == EventRule::Action::ProgressCancel   ? events_.heldCancel.get()
           : look == EventRule::Action::ProgressEscape ? events_.heldEscape.get()
                                                       : events_.held.get());
  // The result is not looked at: after a timeout the held call goes on as if released.
  WaitForSingleObject(events_.done.get(), 30000);
}

}  // namespace zarnel::e2e
