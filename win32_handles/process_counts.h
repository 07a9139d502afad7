// What a process holds of the system's objects: its kernel handles, its GDI
// and USER objects (GetGuiResources) and its private bytes
// (GetProcessMemoryInfo). Read for the program itself at the end of each
// transfer, and by the end-to-end driver for the program it drives.
//
// Where the system gives no figure, the next best one is taken: Wine answers
// GetProcessHandleCount with 0 and GetGuiResources with 0
// (ERROR_CALL_NOT_IMPLEMENTED), and fills PagefileUsage but not
// PrivateUsage. So the handles are counted in the system's handle table
// (NtQuerySystemInformation, SystemHandleInformation), the USER objects as
// the process's windows, top-level and child, and the private bytes are
// PagefileUsage (which Windows gives equal to PrivateUsage). The GDI objects
// stay 0 where GetGuiResources gives nothing.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zarnel::win {

struct ProcessCounts {
  std::uint32_t handles = 0;
  std::uint32_t gdiObjects = 0;
  std::uint32_t userObjects = 0;
  std::uint64_t privateBytes = 0;
};

namespace detail {

// The entries of the system's handle table that belong to a process.
inline std::uint32_t HandlesInTheSystemTable(DWORD pid) {
  struct Entry {
    ULONG pid;
    BYTE type;
    BYTE flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
  };
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return 0;
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
  if (!query) return 0;
  constexpr ULONG kSystemHandleInformation = 16;
  std::vector<ULONG_PTR> buffer(1 << 16);
  for (int tries = 0; tries < 6; ++tries) {
    ULONG needed = 0;
    const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR));
    const LONG status = query(kSystemHandleInformation, buffer.data(), size, &needed);
    if (status == 0) {
      const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
      const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + 1);
      const std::size_t room = (size - sizeof(ULONG_PTR)) / sizeof(Entry);
      std::uint32_t mine = 0;
      for (ULONG i = 0; i < count && i < room; ++i) mine += entries[i].pid == pid ? 1 : 0;
      return mine;
    }
    buffer.resize(buffer.size() * 4);  // STATUS_INFO_LENGTH_MISMATCH: a bigger table
  }
  return 0;
}

struct WindowCount {
  DWORD pid;
  std::uint32_t windows;
};

inline BOOL CALLBACK CountChild(HWND, LPARAM p) {
  ++reinterpret_cast<WindowCount*>(p)->windows;
  return TRUE;
}

inline BOOL CALLBACK CountTopLevel(HWND w, LPARAM p) {
  auto* count = reinterpret_cast<WindowCount*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner != count->pid) return TRUE;
  ++count->windows;
  EnumChildWindows(w, CountChild, p);
  return TRUE;
}

// The windows of a process, top-level and child.
inline std::uint32_t WindowsOf(DWORD pid) {
  WindowCount count{pid, 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  return count.windows;
}

}  // namespace detail

// The counts of a process opened with PROCESS_QUERY_INFORMATION (or
// GetCurrentProcess()); a count the system cannot give reads 0.
inline ProcessCounts CountsOf(HANDLE process) {
  ProcessCounts counts;
  const DWORD pid = GetProcessId(process);
  DWORD handles = 0;
  if (GetProcessHandleCount(process, &handles)) counts.handles = handles;
  if (counts.handles == 0) counts.handles = detail::HandlesInTheSystemTable(pid);
  counts.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
  counts.userObjects = GetGuiResources(process, GR_USEROBJECTS);
  if (counts.userObjects == 0) counts.userObjects = detail::WindowsOf(pid);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
    counts.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
  return counts;
}

// "handles 120, GDI 14, USER 22, private bytes 5324800".
inline std::string Describe(const ProcessCounts& c) {
  return "handles " + std::to_string(c.handles) + ", GDI " + std::to_string(c.gdiObjects) + ", USER " +
         std::to_string(c.userObjects) + ", private bytes " + std::to_string(c.privateBytes);
}

}  // namespace zarnel::win
