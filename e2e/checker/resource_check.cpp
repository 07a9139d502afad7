// The checks of zarnel_window_check that read the program's file rather than
// its window: which file runs, the version information (fixed part,
// translation and the 080404B0 strings), the icon group and its images, and
// the manifest.
#include "e2e/checker/resource_check.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win32_handles/handles.h"

namespace zarnel::check {

// ---------------------------------------------------------------------------
// The program file: version information, icon, manifest

std::wstring ImagePath(HANDLE process) {
  std::array<wchar_t, 1024> path{};
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
  return std::wstring(path.data(), size);
}

std::wstring FileNameOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

namespace {

std::wstring VersionString(const std::vector<unsigned char>& block, const wchar_t* name) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || !value) return L"<missing>";
  return std::wstring(static_cast<const wchar_t*>(value));
}

}  // namespace

void CheckVersion(Report& report, const std::wstring& path, const std::wstring& program) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<unsigned char> block(size);
  if (!report.Check(size > 0 && GetFileVersionInfoW(path.c_str(), 0, size, block.data()),
                    "version information present", "error " + std::to_string(GetLastError()))) {
    return;
  }
  void* value = nullptr;
  UINT length = 0;
  const bool fixed = VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO);
  if (report.Check(fixed, "fixed version information present")) {
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    report.Check(info->dwSignature == 0xFEEF04BD, "fixed version information signature");
    const auto numbers = [](DWORD ms, DWORD ls) {
      return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) + "." +
             std::to_string(LOWORD(ls));
    };
    report.Check(info->dwFileVersionMS == 0x00010000 && info->dwFileVersionLS == 0, "FILEVERSION 1.0.0.0",
                 numbers(info->dwFileVersionMS, info->dwFileVersionLS));
    report.Check(info->dwProductVersionMS == 0x00010000 && info->dwProductVersionLS == 0, "PRODUCTVERSION 1.0.0.0",
                 numbers(info->dwProductVersionMS, info->dwProductVersionLS));
    report.Check(info->dwFileType == VFT_APP, "file type is an application", std::to_string(info->dwFileType));
  }
  const bool translation = VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length);
  if (report.Check(translation && length == 4, "exactly one translation", "length " + std::to_string(length))) {
    const auto* pair = static_cast<const WORD*>(value);
    report.Check(pair[0] == 0x0804 && pair[1] == 1200, "translation 0x0804 (2052), code page 1200",
                 std::to_string(pair[0]) + ", " + std::to_string(pair[1]));
  }
  const std::array<std::pair<const wchar_t*, std::wstring>, 6> strings{{
      {L"FileVersion", L"1.00"},
      {L"ProductVersion", L"1.00"},
      {L"InternalName", program},
      {L"OriginalFilename", program + L".exe"},
      {L"ProductName", std::wstring(kCaption)},
      {L"FileDescription", std::wstring(kCaption) + (program == L"zarnel2004" ? L"（用于 AutoCAD 2004、2005、2006）"
                                                                              : L"（用于 AutoCAD 2000、2000i、2002）")},
  }};
  for (const auto& [name, expected] : strings) {
    const std::wstring found = VersionString(block, name);
    report.Check(found == expected, "080404B0 " + Utf8(name) + " " + Quoted(expected), Quoted(found));
  }
}

namespace {

using zarnel::win::UniqueIcon;

#pragma pack(push, 2)
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

struct ResourceBytes {
  const unsigned char* data = nullptr;
  DWORD size = 0;
};

ResourceBytes LoadBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return {};
  return {static_cast<const unsigned char*>(LockResource(loaded)), SizeofResource(module, found)};
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* names = reinterpret_cast<std::vector<std::wstring>*>(param);
  names->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name);
  return TRUE;
}

}  // namespace

void CheckIcon(Report& report, HMODULE module) {
  std::vector<std::wstring> groups;
  EnumResourceNamesW(module, RT_GROUP_ICON, &CountName, reinterpret_cast<LONG_PTR>(&groups));
  if (!report.Check(groups.size() == 1, "one icon group", std::to_string(groups.size()) + " groups")) return;
  const std::wstring& group = groups.front();
  const wchar_t* groupName =
      group[0] == L'#' ? MAKEINTRESOURCEW(std::stoi(group.substr(1))) : group.c_str();
  const ResourceBytes dir = LoadBytes(module, groupName, RT_GROUP_ICON);
  if (!report.Check(dir.data && dir.size >= sizeof(GroupIconHeader), "icon group readable")) return;
  GroupIconHeader header{};
  std::memcpy(&header, dir.data, sizeof(header));
  if (!report.Check(header.type == 1 && header.count == 3 &&
                        dir.size >= sizeof(header) + header.count * sizeof(GroupIconEntry),
                    "icon group holds three images", std::to_string(header.count) + " images")) {
    return;
  }
  struct Want {
    int size, colours, bits;
    bool seen;
  };
  std::array<Want, 3> wants{{{32, 2, 1, false}, {32, 16, 4, false}, {16, 16, 4, false}}};
  for (WORD k = 0; k < header.count; ++k) {
    GroupIconEntry entry{};
    std::memcpy(&entry, dir.data + sizeof(header) + k * sizeof(GroupIconEntry), sizeof(entry));
    const std::string what = std::to_string(entry.width) + "x" + std::to_string(entry.height) + " in " +
                             std::to_string(entry.colours) + " colours (" + std::to_string(entry.bitCount) + " bpp)";
    bool matched = false;
    for (Want& w : wants) {
      if (!w.seen && entry.width == w.size && entry.height == w.size && entry.colours == w.colours &&
          entry.bitCount == w.bits) {
        w.seen = matched = true;
        break;
      }
    }
    report.Check(matched, "icon image " + what + " is one of the three wanted");
    const ResourceBytes image = LoadBytes(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
    BITMAPINFOHEADER bmi{};
    const bool readable = image.data && image.size == entry.bytes && image.size >= sizeof(bmi);
    if (readable) std::memcpy(&bmi, image.data, sizeof(bmi));
    report.Check(readable && bmi.biWidth == entry.width && bmi.biHeight == 2 * entry.height &&
                     bmi.biBitCount == entry.bitCount && bmi.biPlanes == 1,
                 "icon image " + what + " bitmap matches its entry",
                 readable ? std::to_string(bmi.biWidth) + "x" + std::to_string(bmi.biHeight) + " " +
                                std::to_string(bmi.biBitCount) + " bpp"
                          : std::string("unreadable"));
    const UniqueIcon icon(readable ? CreateIconFromResourceEx(const_cast<PBYTE>(image.data), image.size, TRUE,
                                                              0x00030000, entry.width, entry.height, LR_DEFAULTCOLOR)
                                   : nullptr);
    report.Check(icon != nullptr, "icon image " + what + " loads as an icon");
  }
}

void CheckManifest(Report& report, HMODULE module) {
  const ResourceBytes manifest = LoadBytes(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  if (!report.Check(manifest.data != nullptr, "manifest resource 1 present")) return;
  const std::string_view xml(reinterpret_cast<const char*>(manifest.data), manifest.size);
  report.Check(xml.find("Microsoft.Windows.Common-Controls") != std::string_view::npos &&
                   xml.find("version=\"6.0.0.0\"") != std::string_view::npos,
               "manifest asks for common controls version 6");
  report.Check(xml.find("<dpiAware") != std::string_view::npos, "manifest declares DPI awareness");
}

}  // namespace zarnel::check
