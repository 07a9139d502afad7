// The window procedure of the program's own windows (the main window and the
// progress window): it hands each message to the object behind the window.
#pragma once

#include "win32_handles/handles.h"

namespace zarnel::app::win32 {

// The window procedure of a window that an object of ours stands behind: the
// object, given as CreateWindowEx's last parameter, is kept with the window
// at WM_NCCREATE, and its handler answers every message from then on.
template <class Owner>
LRESULT ForwardToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT (Owner::*handle)(HWND, UINT, WPARAM, LPARAM)) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wParam, lParam);
  return (owner->*handle)(window, message, wParam, lParam);
}

}  // namespace zarnel::app::win32
