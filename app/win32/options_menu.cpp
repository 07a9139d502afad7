#include "app/win32/options_menu.h"
#include "app/win32/diagnostic_file.h"

#include <string>

namespace zarnel::app::win32 {

const OptionItem* OptionItemOf(int id) {
  for (const OptionItem& item : kOptionItems)
    if (item.id == id) return &item;
  return nullptr;
}

bool StoredOn(const OptionItem& item) {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, item.valueName, RRF_RT_REG_DWORD, nullptr, &value, &size);
  // A value of another type fails the RRF_RT_REG_DWORD filter and so counts as off.
  return status == ERROR_SUCCESS && value != 0;
}

LSTATUS Store(const OptionItem& item, bool on) {
  win::UniqueRegistryKey key;
  const LSTATUS opened =
      RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, win::OutOf(key), nullptr);
  if (opened != ERROR_SUCCESS) return opened;
  const DWORD value = on ? 1 : 0;
  return RegSetValueExW(key.get(), item.valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

transfer::TransferOptions StoredOptions() {
  transfer::TransferOptions options;
  for (const OptionItem& item : kOptionItems)
    if (item.option) options.*item.option = StoredOn(item);
  return options;
}

win::UniqueMenu MakeMenuBar() {
  win::UniqueMenu bar(CreateMenu());
  win::UniqueMenu options(CreatePopupMenu());
  // On this and the later early returns the two holders destroy what has been built so far.
  if (!bar || !options) return nullptr;
  for (const OptionItem& item : kOptionItems) {
    if (item.separatorBefore && !AppendMenuW(options.get(), MF_SEPARATOR, 0, nullptr)) return nullptr;
    const std::wstring text(item.text);
    if (!AppendMenuW(options.get(), MF_STRING | MF_UNCHECKED, static_cast<UINT_PTR>(item.id), text.c_str()))
      return nullptr;
  }
  const std::wstring title(kOptionsMenuTitle);
  if (!AppendMenuW(bar.get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(options.get()), title.c_str()))
    return nullptr;
  static_cast<void>(options.release());  // the bar destroys it with itself
  return bar;
}

namespace {

void ShowCheck(HMENU options, const OptionItem& item, bool on) {
  CheckMenuItem(options, static_cast<UINT>(item.id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

void ShowStoredStates(HMENU options) {
  for (const OptionItem& item : kOptionItems) ShowCheck(options, item, StoredOn(item));
}

bool OptionClicked(HMENU options, int id, hosts::Diagnostics* log) {
  const OptionItem* item = OptionItemOf(id);
  if (!item) return false;
  // A write that failed leaves the item as it was, and the check says so.
  const LSTATUS stored = Store(*item, !StoredOn(*item));
  if (stored != ERROR_SUCCESS) {
    LogWin32Failure(log, "RegCreateKeyExW, RegSetValueExW", "an option's value",
                    static_cast<DWORD>(stored));
  }
  ShowCheck(options, *item, StoredOn(*item));
  return true;
}

}  // namespace zarnel::app::win32
