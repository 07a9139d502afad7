// Finding a program's top-level windows from outside, for the tools that look
// at a running program: the window checker and the end-to-end driver.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace zarnel::win {

namespace detail {

struct TopLevelSearch {
  DWORD processId;
  const wchar_t* className;  // null: any
  const wchar_t* caption;    // null: any
  bool visibleOnly;
  HWND found;
};

inline BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<TopLevelSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != s->processId) return TRUE;
  if (s->visibleOnly && !IsWindowVisible(window)) return TRUE;
  if (s->className) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != s->className) return TRUE;
  }
  if (s->caption) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    if (std::wstring(text) != s->caption) return TRUE;
  }
  s->found = window;
  return FALSE;
}

}  // namespace detail

// The first top-level window of the process that has the class and caption
// given (null: any) and, with visibleOnly, is visible; null when there is none.
inline HWND FindTopLevel(DWORD processId, const wchar_t* className, const wchar_t* caption, bool visibleOnly) {
  detail::TopLevelSearch search{processId, className, caption, visibleOnly, nullptr};
  EnumWindows(&detail::MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace zarnel::win
