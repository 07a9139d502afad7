#include "app/win32/diagnostic_file.h"

#include <shlobj.h>

#include "automation/variant.h"
#include "win32_handles/handles.h"
#include "win32_handles/process_counts.h"

namespace zarnel::app::win32 {
namespace {

std::wstring LocalAppData() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

std::string Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[32];
  // Zero padding fixes the width, as in 2025-03-07 09:05:02.004: 23 characters and the terminator
  // fit in 32.
  wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
            t.wMilliseconds);
  return text;
}

}  // namespace

DiagnosticFile::DiagnosticFile(std::u16string_view programName, std::string_view version)
    : prefix_(automation::ToUtf8(programName) + " " + std::string(version)) {
  const std::wstring base = LocalAppData();
  if (base.empty()) return;
  folder_ = base + L"\\Korvat\\表格输入输出工具";
  path_ = folder_ + L"\\" + automation::ToWide(programName) + L".log";
}

// A missing value, or one that isn't a DWORD, counts as off.
bool DiagnosticFile::On() {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kDiagnosticLogValue, RRF_RT_REG_DWORD,
                                      nullptr, &value, &size);
  return status == ERROR_SUCCESS && value != 0;
}

void DiagnosticFile::Write(std::string_view line) {
  if (path_.empty()) return;
  // The folders may not be there yet; one that is gives ERROR_ALREADY_EXISTS.
  CreateDirectoryW(folder_.substr(0, folder_.rfind(L'\\')).c_str(), nullptr);
  CreateDirectoryW(folder_.c_str(), nullptr);
  const win::UniqueHandle file(win::NullIfInvalid(CreateFileW(path_.c_str(), FILE_APPEND_DATA,
                                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                                               FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!file) return;
  std::string text;
  LARGE_INTEGER size{};
  // A new file starts with the byte-order mark, so that Notepad reads it as UTF-8.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) text = "\xEF\xBB\xBF";
  text += Now() + " " + prefix_ + " " + std::string(line) + "\r\n";
  DWORD written = 0;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void LogWin32Failure(hosts::Diagnostics* log, std::string_view call, std::string_view what, DWORD error) {
  if (!log || !log->On()) return;
  char code[40];
  wsprintfA(code, "error %lu (0x%08lX)", static_cast<unsigned long>(error), static_cast<unsigned long>(error));
  std::string line = "Win32 " + std::string(call);
  if (!what.empty()) line += " (" + std::string(what) + ")";
  line += " failed: ";
  line += code;
  log->Write(line);
}

std::string DiagnosticFile::ProcessNote() { return zarnel::win::Describe(zarnel::win::CountsOf(GetCurrentProcess())); }

}  // namespace zarnel::app::win32
