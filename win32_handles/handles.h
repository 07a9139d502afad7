// Owning holders for the window-system and kernel handles: the programs'
// window, the window checker and its probe, and the end-to-end driver and
// stand-in servers all hold their handles in these. Each gives back what it
// holds exactly once, with the function that belongs to the handle's kind.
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

// A kernel object (process, thread, event, file mapping, file). CreateFile
// gives INVALID_HANDLE_VALUE for a failure where the others give null: pass
// its result through NullIfInvalid, so that an empty holder means a failure
// for every kind.
using UniqueHandle = UniqueOf<HANDLE, &CloseHandle>;
inline HANDLE NullIfInvalid(HANDLE handle) noexcept { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

// A mapped view of a file mapping (MapViewOfFile), as the type it holds.
template <class T>
using UniqueView = UniqueOf<T*, &UnmapViewOfFile>;

// The holders whose release needs a second handle besides the one held: the
// deleter keeps it.

// The device context of a window, or of the screen for a null window
// (GetDC; ReleaseDC with the same window).
struct WindowDcRelease {
  HWND window;
  void operator()(HDC dc) const noexcept { ReleaseDC(window, dc); }
};
using UniqueWindowDc = std::unique_ptr<std::remove_pointer_t<HDC>, WindowDcRelease>;
inline UniqueWindowDc WindowDcOf(HWND window) noexcept { return UniqueWindowDc(GetDC(window), WindowDcRelease{window}); }

// An object selected into a device context for the holder's lifetime: the
// holder keeps the object it replaced and selects it again when it goes. A
// null device context or object selects nothing (the holder is empty).
struct SelectionRestore {
  HDC dc;
  void operator()(HGDIOBJ replaced) const noexcept { SelectObject(dc, replaced); }
};
using UniqueSelection = std::unique_ptr<void, SelectionRestore>;
inline UniqueSelection SelectInto(HDC dc, HGDIOBJ object) noexcept {
  return UniqueSelection(dc && object ? SelectObject(dc, object) : nullptr, SelectionRestore{dc});
}

}  // namespace zarnel::win
