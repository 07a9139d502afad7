// The options menu of the main window, "选项(&O)": one check item per option,
// each kept per user as a DWORD value under HKCU\Software\Korvat\表格输入输出工具
// (kSettingsKey), 0 or missing for off. The menu shows the stored states
// whenever it opens, and a click on an item flips its stored value, so that
// the registry is the one place an option's state lives: a transfer reads
// it at its start, a value set by hand (reg add) shows the next time the
// menu opens. Reading or writing a value never stops anything: a value that
// is missing or cannot be read is off, a write that fails is left.
#pragma once

#include <array>
#include <string_view>

#include "app/win32/diagnostic_file.h"
#include "transfer/transfer_options.h"
#include "win32_handles/handles.h"

namespace zarnel::app::win32 {

inline constexpr std::wstring_view kOptionsMenuTitle = L"选项(&O)";

// The items' command identifiers, clear of the controls' (101-110) and the
// progress window's (201-202). The window checker and the end-to-end driver
// (e2e/driver), which clicks the items as the menu does, know the items by
// these numbers: keep them.
enum MenuId : int {
  kMenuMultiLineTexts = 301,
  kMenuTextsOverLines = 302,
  kMenuDiagnosticLog = 303,
  kMenuFastTransfer = 304,
  kMenuLineTable = 306,
};

struct OptionItem {
  int id;
  std::wstring_view text;
  const wchar_t* valueName;                 // the DWORD under kSettingsKey
  bool transfer::TransferOptions::*option;  // what the transfer reads of it; null: not the transfer's
  bool separatorBefore;                     // a line above the item
};

// In menu order. An option more is a row more (and, for the transfer, a
// field of TransferOptions).
inline constexpr std::array<OptionItem, 5> kOptionItems{{
    {kMenuMultiLineTexts, L"读取多行文字（MTEXT）", L"MultiLineTexts", &transfer::TransferOptions::multiLineTexts,
     false},
    {kMenuTextsOverLines, L"压线文字归入其中心所在的单元格", L"TextsOverLines",
     &transfer::TransferOptions::textsOverLines, false},
    {kMenuFastTransfer, L"快速传送（整表一次选取）", L"FastTransfer", &transfer::TransferOptions::fastTransfer, false},
    {kMenuLineTable, L"按表格线识别行和列（只点两个角）", L"LineTable", &transfer::TransferOptions::lineTable, false},
    // The value DiagnosticFile reads at the start of each transfer.
    {kMenuDiagnosticLog, L"记录诊断日志", kDiagnosticLogValue, nullptr, true},
}};

// The item of that command identifier; null when there is none.
const OptionItem* OptionItemOf(int id);
// Whether the item's value is on: there, a DWORD, and not 0.
bool StoredOn(const OptionItem& item);
// Stores the item's value as 1 or 0: ERROR_SUCCESS, or what the registry
// answered.
LSTATUS Store(const OptionItem& item, bool on);
// The transfer's options as they are stored.
transfer::TransferOptions StoredOptions();

// The menu bar holding the options menu, every item unchecked; null when
// making it failed.
win::UniqueMenu MakeMenuBar();
// Checks or clears each item of the options menu as its value is stored.
void ShowStoredStates(HMENU options);
// A click on the item of that identifier: flips its stored value and its
// check mark; false when the identifier is no item of the options menu. A
// value that cannot be stored goes to log (may be null).
bool OptionClicked(HMENU options, int id, hosts::Diagnostics* log = nullptr);

}  // namespace zarnel::app::win32
