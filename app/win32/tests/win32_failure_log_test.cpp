// The failures of the program's own Win32 calls in the diagnostic log: the
// line, the thread's last error as the failed call left it, and nothing when
// the log is off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/win32/diagnostic_file.h"

namespace zarnel::app::win32 {
namespace {

class RecordingLog final : public hosts::Diagnostics {
 public:
  explicit RecordingLog(bool on) : on_(on) {}
  bool On() override { return on_; }
  void Write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;

 private:
  bool on_;
};

TEST(Win32FailureLog, ALineWithTheLastErrorOfTheFailedCall) {
  RecordingLog log(true);
  SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
  LogWin32Failure(&log, "CreateWindowExW", "the progress window");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Win32 CreateWindowExW (the progress window) failed: error 1407 (0x0000057F)");

  // A real failure: a window of a class nobody registered (Windows answers
  // 1407, Wine 1411); the line carries what the call left.
  HWND window = CreateWindowExW(0, L"ZarnelNoSuchClass", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_EQ(window, nullptr);
  const DWORD left = GetLastError();
  ASSERT_NE(left, 0u);
  LogWin32Failure(&log, "CreateWindowExW", "");
  ASSERT_EQ(log.lines.size(), 2u);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(left));
  EXPECT_EQ(log.lines[1], "Win32 CreateWindowExW failed: error " + std::to_string(left) + " (" + hex + ")");

  // A status the call answered itself, an HRESULT among them.
  LogWin32Failure(&log, "RegSetValueExW", "", ERROR_ACCESS_DENIED);
  LogWin32Failure(&log, "CoInitialize", "the window thread", static_cast<DWORD>(RPC_E_CHANGED_MODE));
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[2], "Win32 RegSetValueExW failed: error 5 (0x00000005)");
  EXPECT_EQ(log.lines[3], "Win32 CoInitialize (the window thread) failed: error 2147549446 (0x80010106)");
}

TEST(Win32FailureLog, NothingWhenTheLogIsOffOrAbsent) {
  RecordingLog off(false);
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  LogWin32Failure(&off, "CreateFontW", "a control's font");
  EXPECT_TRUE(off.lines.empty());
  LogWin32Failure(nullptr, "CreateFontW", "a control's font");  // no log: no crash, no line
}

}  // namespace
}  // namespace zarnel::app::win32
