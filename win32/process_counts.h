// What a process holds of the system's objects: its kernel handles, its GDI
// and USER objects (GetGuiResources) and its private bytes
// (GetProcessMemoryInfo). Read for the program itself at the end of each
// transfer, and by the end-to-end driver for the program it drives.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <string>

namespace zarnel::win {

struct ProcessCounts {
  std::uint32_t handles = 0;
  std::uint32_t gdiObjects = 0;
  std::uint32_t userObjects = 0;
  std::uint64_t privateBytes = 0;
};

// The counts of a process opened with PROCESS_QUERY_INFORMATION (or
// GetCurrentProcess()); a count the system cannot give reads 0.
inline ProcessCounts CountsOf(HANDLE process) {
  ProcessCounts counts;
  DWORD handles = 0;
  if (GetProcessHandleCount(process, &handles)) counts.handles = handles;
  counts.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
  counts.userObjects = GetGuiResources(process, GR_USEROBJECTS);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
    counts.privateBytes = memory.PrivateUsage;
  return counts;
}

// "handles 120, GDI 14, USER 22, private bytes 5324800".
inline std::string Describe(const ProcessCounts& c) {
  return "handles " + std::to_string(c.handles) + ", GDI " + std::to_string(c.gdiObjects) + ", USER " +
         std::to_string(c.userObjects) + ", private bytes " + std::to_string(c.privateBytes);
}

}  // namespace zarnel::win
