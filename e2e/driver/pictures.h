// Pictures of a run: a window as it stands on the screen, saved as a bitmap.
#pragma once

#include <windows.h>

#include <filesystem>

namespace zarnel::e2e::driver {

// The window as it stands on the screen, as a 24-bit BMP file.
bool SaveWindowBitmap(HWND window, const std::filesystem::path& path);

}  // namespace zarnel::e2e::driver
