// What zarnel_window_probe.dll, loaded into a running program by a window
// hook, hands back to zarnel_window_check through shared memory. Some things
// can only be read inside the program's own process: a control's font
// handle (WM_GETFONT does not cross processes under Wine), its class's icon,
// and its menu (Wine keeps a menu in the process that made it: another
// process's GetMenuItemInfo, GetMenuState and GetMenuBarInfo fail with
// ERROR_INVALID_MENU_HANDLE).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zarnel::check {

// Sent to the main window; the hook answers it before the window sees it.
inline constexpr wchar_t kProbeMessage[] = L"ZarnelWindowProbe";
inline constexpr wchar_t kProbeMappingPrefix[] = L"Local\\ZarnelWindowProbe-";
// The exported function that gives the hook procedure (undecorated on every
// architecture, unlike a stdcall export).
inline constexpr char kProbeEntry[] = "ZarnelProbeHookProc";

struct ProbedControl {
  LONG hasFont;        // WM_GETFONT gave a font that GetObjectW could read
  LOGFONTW font;       // the font as created
  WCHAR renderedFace[LF_FACESIZE];  // the face the font maps to on this system
  LONG renderedHeight;              // its tmHeight
};

// One item of a menu, as GetMenuItemInfoW gives it.
struct ProbedMenuItem {
  LONG known;    // GetMenuItemInfoW answered
  UINT type;     // MFT_STRING, MFT_SEPARATOR, ...
  UINT state;    // MFS_CHECKED, MFS_DISABLED, ...
  UINT id;       // the command identifier
  LONG submenu;  // it opens a menu of its own
  WCHAR text[64];
};

struct ProbeData {
  volatile LONG ready;
  LONG controls;
  LONG classIcon;       // the main window's class has a large icon
  LONG classSmallIcon;  // and a small one
  ProbedControl control[16];
  LONG menuBar;           // the main window has a menu bar
  LONG menuBarRectKnown;  // GetMenuBarInfo answered
  RECT menuBarRect;       // the bar on the screen
  LONG barItems;          // the bar's items (-1: unreadable)
  ProbedMenuItem bar[4];
  LONG firstMenuItems;    // the items of the menu that the bar's first item opens (-1: none)
  ProbedMenuItem firstMenu[16];
};

using ProbeHookEntry = HOOKPROC (*)();

}  // namespace zarnel::check
