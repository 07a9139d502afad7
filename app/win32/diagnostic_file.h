// The diagnostic log on Windows: on while the user's registry value
// HKCU\Software\Korvat\表格输入输出工具\DiagnosticLog (a DWORD) is not 0, read
// at the start of each transfer; the lines go, with the time, the program
// and its version, to %LOCALAPPDATA%\Korvat\表格输入输出工具\<program>.log,
// UTF-8. Neither reading the value nor writing the file ever stops a
// transfer: what fails is left out.
#pragma once

#include <string>
#include <string_view>

#include "hosts/diagnostics.h"
#include "win32_handles/handles.h"

namespace zarnel::app::win32 {

inline constexpr wchar_t kSettingsKey[] = L"Software\\Korvat\\表格输入输出工具";
inline constexpr wchar_t kDiagnosticLogValue[] = L"DiagnosticLog";

class DiagnosticFile final : public hosts::Diagnostics {
 public:
  // programName: "zarnel2004" or "zarnel"; version: "1.0.0".
  DiagnosticFile(std::u16string_view programName, std::string_view version);

  bool On() override;
  void Write(std::string_view line) override;
  // The program's handles, GDI and USER objects and private bytes.
  std::string ProcessNote() override;

  // Where the lines go; empty when the folder is not known.
  const std::wstring& Path() const { return path_; }

 private:
  std::string prefix_;  // "<program> <version>"
  std::wstring folder_;
  std::wstring path_;
};

// A call of the program's own to the window system or the kernel that failed
// (a window, a font, a window class, the ticker thread): the line
// "Win32 <call> (<what>) failed: error <n> (0x<n>)", when the log is on; a
// null log takes nothing. `error` is the thread's last error, read as the
// call is made, before anything else can change it, or a status the call
// returned itself (an LSTATUS, an HRESULT). `what` names the object (the
// progress window, a font's face), never what a window shows.
void LogWin32Failure(hosts::Diagnostics* log, std::string_view call, std::string_view what,
                     DWORD error = GetLastError());

}  // namespace zarnel::app::win32
