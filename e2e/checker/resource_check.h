// The checks of the program's file, read from the executable itself rather
// than from its running window: which file runs, its version information,
// its icon and its manifest.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "e2e/checker/check_shared.h"

namespace zarnel::check {

// The full path of the file that the process runs.
std::wstring ImagePath(HANDLE process);
// The last part of a path.
std::wstring FileNameOf(const std::wstring& path);

// The version information of the file at the path, for the program of that name.
void CheckVersion(Report& report, const std::wstring& path, const std::wstring& program);
// The icon group and its images, of the program file opened as a resource module.
void CheckIcon(Report& report, HMODULE module);
// Its manifest: common controls version 6 and DPI awareness.
void CheckManifest(Report& report, HMODULE module);

}  // namespace zarnel::check
