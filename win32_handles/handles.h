// Owning holders for the window-system and kernel handles: the programs'
// window, the window checker and its probe, and the end-to-end driver and
// stand-in servers all hold their handles in these. Each gives back what it
// holds exactly once, with the function that belongs to the handle's kind.
// Also the wide form of a text, which every caller of the window system needs.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace zarnel::win {

// The deleter of a holder: the handle's own release function.
template <auto Release>
struct HandleRelease {
  template <class H>
  void operator()(H handle) const noexcept {
    Release(handle);
  }
};

template <class H, auto Release>
using UniqueOf = std::unique_ptr<std::remove_pointer_t<H>, HandleRelease<Release>>;

using UniqueFont = UniqueOf<HFONT, &DeleteObject>;         // CreateFont*
using UniqueBitmap = UniqueOf<HBITMAP, &DeleteObject>;     // CreateCompatibleBitmap
using UniqueMemoryDc = UniqueOf<HDC, &DeleteDC>;           // CreateCompatibleDC
using UniqueIcon = UniqueOf<HICON, &DestroyIcon>;          // CreateIcon*
using UniqueModule = UniqueOf<HMODULE, &FreeLibrary>;      // LoadLibrary*
using UniqueHook = UniqueOf<HHOOK, &UnhookWindowsHookEx>;  // SetWindowsHookEx
using UniqueRegistryKey = UniqueOf<HKEY, &RegCloseKey>;   // RegCreateKeyEx, RegOpenKeyEx
// A menu that no window holds yet: once SetMenu or CreateWindowEx has given
// it to a window, the window destroys it, and the holder must let go.
using UniqueMenu = UniqueOf<HMENU, &DestroyMenu>;          // CreateMenu, CreatePopupMenu
// A top-level window, destroyed when the holder goes. A holder whose window
// was destroyed by other means lets go of it first (see WM_NCDESTROY).
using UniqueWindow = UniqueOf<HWND, &DestroyWindow>;

// The slot of an out parameter that fills a holder: the holder takes what
// the call left there when the slot goes, at the end of the call's full
// expression (std::out_ptr, before C++23). `Call(..., OutOf(holder))`.
template <class Holder>
class OutSlot {
 public:
  explicit OutSlot(Holder& holder) noexcept : holder_(holder) {}
  ~OutSlot() { holder_.reset(slot_); }
  OutSlot(const OutSlot&) = delete;
  OutSlot& operator=(const OutSlot&) = delete;
  operator typename Holder::pointer*() noexcept { return &slot_; }  // NOLINT: passed as the out parameter

 private:
  Holder& holder_;
  typename Holder::pointer slot_ = nullptr;
};
template <class Holder>
OutSlot<Holder> OutOf(Holder& holder) noexcept {
  return OutSlot<Holder>(holder);
}

// A kernel object (process, thread, event, file mapping). INVALID_HANDLE_VALUE,
// which some functions give for a failure, is held as nothing.
struct KernelHandleRelease {
  void operator()(HANDLE handle) const noexcept {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
class UniqueHandle : public std::unique_ptr<void, KernelHandleRelease> {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle)
      : std::unique_ptr<void, KernelHandleRelease>(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
};

// A mapped view of a file mapping (MapViewOfFile).
struct ViewRelease {
  void operator()(const void* view) const noexcept { UnmapViewOfFile(view); }
};
template <class T>
using UniqueView = std::unique_ptr<T, ViewRelease>;

// The device context of a window, or of the screen for a null window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for the holder's lifetime; the
// one it replaced is selected again when the holder goes. A null object
// selects nothing.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A UTF-16 text as the window system's wide string (wchar_t is 16 bits there).
inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace zarnel::win
