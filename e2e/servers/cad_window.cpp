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
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
  window_.reset(CreateWindowExW(0, kStandinCadWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 1000, 740,
                                nullptr, nullptr, wc.hInstance, nullptr));
  if (!window_) return;
  ShowWindow(window_.get(), SW_SHOWNORMAL);
  UpdateWindow(window_.get());
  SetForegroundWindow(window_.get());
}

ProgressHold::ProgressHold(const std::wstring& tag)
    : held_(CreateEventW(nullptr, FALSE, FALSE, RunObjectName(tag, L"cad", L"progress").c_str())),
      heldCancel_(CreateEventW(nullptr, FALSE, FALSE, RunObjectName(tag, L"cad", L"progress-cancel").c_str())),
      heldEscape_(CreateEventW(nullptr, FALSE, FALSE, RunObjectName(tag, L"cad", L"progress-escape").c_str())),
      done_(CreateEventW(nullptr, FALSE, FALSE, RunObjectName(tag, L"cad", L"progress-done").c_str())) {}

void ProgressHold::Hold(EventRule::Action look) const {
  if (!held_ || !heldCancel_ || !heldEscape_ || !done_) return;
  SetEvent(look == EventRule::Action::ProgressCancel   ? heldCancel_.get()
           : look == EventRule::Action::ProgressEscape ? heldEscape_.get()
                                                       : held_.get());
  WaitForSingleObject(done_.get(), 30000);
}

}  // namespace zarnel::e2e
