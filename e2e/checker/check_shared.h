// What the window checks and the resource checks of zarnel_window_check share:
// the program's caption, which is also its product name in the version
// information, and the output, one "PASS <check>" or "FAIL <check>: <what was
// found>" line per check.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "automation/variant.h"

namespace zarnel::check {

inline constexpr std::wstring_view kCaption = L"Korvat表格输入输出工具";

// ---------------------------------------------------------------------------
// Output

inline std::string Utf8(std::wstring_view text) { return automation::ToUtf8(automation::FromWide(text)); }

inline std::string Quoted(std::wstring_view text) { return "\"" + Utf8(text) + "\""; }

class Report {
 public:
  explicit Report(std::string prefix) : prefix_(std::move(prefix)) {}

  bool Check(bool ok, const std::string& name, const std::string& found = {}) {
    std::string line = (ok ? "PASS " : "FAIL ") + prefix_ + name;
    if (!ok && !found.empty()) line += ": " + found;
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (!ok) ++failed_;
    return ok;
  }
  void Note(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  int Failed() const { return failed_; }

 private:
  std::string prefix_;
  int failed_ = 0;
};

}  // namespace zarnel::check
