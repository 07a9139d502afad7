// What zarnel_window_probe.dll, loaded into a running program by a window
// hook, hands back to zarnel_window_check through shared memory. Some things
// can only be read inside the program's own process: a control's font
// handle (WM_GETFONT does not cross processes under Wine) and its class's icon.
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

struct ProbeData {
  volatile LONG ready;
  LONG controls;
  LONG classIcon;       // the main window's class has a large icon
  LONG classSmallIcon;  // and a small one
  ProbedControl control[16];
};

using ProbeHookEntry = HOOKPROC (*)();

}  // namespace zarnel::check
