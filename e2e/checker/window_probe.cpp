// zarnel_window_probe.dll: the part of zarnel_window_check that runs inside
// the program under test, through a WH_CALLWNDPROC hook on its window thread.
#include <iterator>
#include <string>

#include "e2e/checker/probe_shared.h"
#include "win32_handles/handles.h"

namespace {

using zarnel::win::SelectInto;
using zarnel::win::UniqueHandle;
using zarnel::win::UniqueView;
using zarnel::win::WindowDcOf;
using zarnel::check::ProbeData;
using zarnel::check::ProbedMenuItem;

void ProbeItem(HMENU menu, UINT position, ProbedMenuItem& item) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = item.text;
  info.cch = static_cast<UINT>(std::size(item.text));
  if (!GetMenuItemInfoW(menu, position, TRUE, &info)) return;
  item.known = 1;
  item.type = info.fType;
  item.state = info.fState;
  item.id = info.wID;
  item.submenu = info.hSubMenu != nullptr;
}

template <std::size_t N>
LONG ProbeItems(HMENU menu, ProbedMenuItem (&items)[N]) {
  const int count = menu ? GetMenuItemCount(menu) : -1;
  for (int i = 0; i < count && i < static_cast<int>(N); ++i) ProbeItem(menu, static_cast<UINT>(i), items[i]);
  return count;
}

void ProbeMenu(HWND window, ProbeData& data) {
  const HMENU bar = GetMenu(window);
  data.menuBar = bar != nullptr;
  data.barItems = -1;
  data.firstMenuItems = -1;
  if (!bar) return;
  MENUBARINFO info{};
  info.cbSize = sizeof info;
  if (GetMenuBarInfo(window, OBJID_MENU, 0, &info)) {
    data.menuBarRectKnown = 1;
    data.menuBarRect = info.rcBar;
  }
  data.barItems = ProbeItems(bar, data.bar);
  if (const HMENU first = GetSubMenu(bar, 0)) data.firstMenuItems = ProbeItems(first, data.firstMenu);
}

void Probe(HWND window) {
  const std::wstring name = zarnel::check::kProbeMappingPrefix + std::to_wstring(GetCurrentProcessId());
  const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str()));
  if (!mapping) return;
  const UniqueView<ProbeData> data(
      static_cast<ProbeData*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(ProbeData))));
  if (!data) return;
  LONG count = 0;
  {
    const auto dc = WindowDcOf(window);
    for (HWND child = GetWindow(window, GW_CHILD); child && count < 16; child = GetWindow(child, GW_HWNDNEXT)) {
      zarnel::check::ProbedControl& c = data->control[count++];
      const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
      c.hasFont = font && GetObjectW(font, sizeof(c.font), &c.font) == static_cast<int>(sizeof(c.font));
      if (c.hasFont && dc.get()) {
        const auto selected = SelectInto(dc.get(), font);
        GetTextFaceW(dc.get(), LF_FACESIZE, c.renderedFace);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc.get(), &metrics)) c.renderedHeight = metrics.tmHeight;
      }
    }
  }
  data->controls = count;
  data->classIcon = GetClassLongPtrW(window, GCLP_HICON) != 0;
  data->classSmallIcon = GetClassLongPtrW(window, GCLP_HICONSM) != 0;
  ProbeMenu(window, *data);
  InterlockedExchange(&data->ready, 1);
}

LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT probeMessage = RegisterWindowMessageW(zarnel::check::kProbeMessage);
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (message->message == probeMessage) Probe(message->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

extern "C" __declspec(dllexport) HOOKPROC ZarnelProbeHookProc() { return &ProbeHook; }
