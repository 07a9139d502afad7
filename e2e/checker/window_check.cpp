// zarnel_window_check: looks at a running zarnel2004.exe or zarnel.exe from
// outside, the way a user and Windows see it, and prints one "PASS <check>" or
// "FAIL <check>: <what was found>" line per check. The expected values are
// written out here on their own, not taken from the program's sources.
//
//   zarnel_window_check inspect <program>   window, controls, focus, Tab order,
//                                           the options menu (unchecked, Alt+O),
//                                           version information, icon, manifest
//   zarnel_window_check exit-button         click "退出程序", the program must end
//   zarnel_window_check close               close the window as its title bar's close
//                                           box does, the program must end
//   zarnel_window_check no-cad <program>    click "CAD-->Excel" with no CAD running:
//                                           the message box (left up)
//   zarnel_window_check dismiss <program>   close that box: the program ends
//   zarnel_window_check options-menu <program>
//                                           store the MTEXT option on, open the options
//                                           menu: that item checked (left open)
//   zarnel_window_check option-clicks <program>
//                                           close it; a click on each item stores and
//                                           checks it, a second clears it
//
// <program> is zarnel2004 or zarnel. The exit code is 0 when every check passed.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <array>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/find_window.h"
#include "e2e/checker/check_shared.h"
#include "e2e/checker/probe_shared.h"
#include "e2e/checker/resource_check.h"
#include "win32_handles/handles.h"

namespace {

using zarnel::check::ProbeData;
using zarnel::check::Quoted;
using zarnel::check::Report;
using zarnel::check::Utf8;
using zarnel::check::kCaption;
using zarnel::check::CheckIcon;
using zarnel::check::CheckManifest;
using zarnel::check::CheckVersion;
using zarnel::check::FileNameOf;
using zarnel::check::ImagePath;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClientWidthTwips = 4560;
constexpr int kClientHeightTwips = 4005;
constexpr auto kFindTimeout = 30s;
constexpr auto kConditionTimeout = 10s;
constexpr auto kEndTimeout = 15s;
constexpr UINT kMessageTimeoutMs = 5000;

// ---------------------------------------------------------------------------
// Handles and waits

using zarnel::win::UniqueHandle;
using zarnel::win::UniqueHook;
using zarnel::win::UniqueModule;
using UniqueProbeView = zarnel::win::UniqueView<ProbeData>;

// Polls the condition until it holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    Sleep(20);
  }
}

// ---------------------------------------------------------------------------
// Reading another process's windows

std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length)) return L"<?>";
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &copied)) {
    return L"<?>";
  }
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring ClassOf(HWND window) {
  std::array<wchar_t, 256> name{};
  const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return std::wstring(name.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

std::vector<HWND> ChildrenInOrder(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

RECT RectInClient(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string RectText(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

HWND FindMainWindow(Report& report, bool visible) {
  HWND window = nullptr;
  const bool found = WaitFor(
      [&] {
        window = FindWindowW(nullptr, std::wstring(kCaption).c_str());
        return window && (!visible || IsWindowVisible(window));
      },
      kFindTimeout);
  report.Check(found, visible ? "window found by its caption, visible" : "window found by its caption");
  return found ? window : nullptr;
}

struct Program {
  HWND window = nullptr;
  DWORD processId = 0;
  DWORD threadId = 0;
  UniqueHandle process;
};

Program Attach(Report& report, bool visible = true) {
  Program program;
  program.window = FindMainWindow(report, visible);
  if (!program.window) return program;
  program.threadId = GetWindowThreadProcessId(program.window, &program.processId);
  program.process.reset(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, program.processId));
  report.Check(program.process != nullptr, "process opened", "OpenProcess error " + std::to_string(GetLastError()));
  if (program.process && visible) WaitForInputIdle(program.process.get(), 10000);
  return program;
}

// ---------------------------------------------------------------------------
// What the window must look like

enum class Kind { Label, TextBox, Button };

struct Expected {
  const char* name;
  Kind kind;
  std::wstring_view text;
  int left, top, width, height;  // twips
  std::wstring_view face;        // empty: the system's message font
  int centipoints;
  bool tabStop;
};

// In tab index order, which is the order of the window's children.
const std::array<Expected, 10> kExpected{{
    {"Text1", Kind::TextBox, L"6", 3720, 840, 735, 300, L"宋体", 1200, true},
    {"Text2", Kind::TextBox, L"Text2", 0, 3360, 615, 375, L"", 0, false},
    {"Command1", Kind::Button, L"CAD-->Excel", 240, 3000, 1935, 375, L"华文细黑", 1200, true},
    {"Label1", Kind::Label, L"表格输入数据部分的列数：", 120, 840, 3495, 375, L"宋体", 1425, false},
    {"Label2", Kind::Label, L"欢迎使用表格输入输出工具", 480, 240, 3615, 375, L"黑体", 1500, false},
    {"Command2", Kind::Button, L"Excel-->CAD", 2400, 3000, 1935, 375, L"华文细黑", 1200, true},
    {"Label3", Kind::Label,
     L"请先使预交换数据的AutoCAD 文件和Excel工作表为当前应用的文件和工作表，建议关闭其它EXCEL文件。", 600, 1920,
     3375, 975, L"楷体_GB2312", 1200, false},
    {"Command3", Kind::Button, L"退出程序", 1560, 3480, 1455, 375, L"华文细黑", 1200, true},
    {"Text3", Kind::TextBox, L"2", 3720, 1320, 735, 300, L"宋体", 1200, true},
    {"Label4", Kind::Label, L"EXCEL数据的开始行行号", 120, 1320, 3495, 375, L"宋体", 1425, false},
}};

constexpr std::size_t kText1 = 0, kCommand1 = 2, kCommand2 = 5, kCommand3 = 7, kText3 = 8;

// Pixels from twips at the given resolution, rounded to nearest (halves up).
int Pixels(int twips, int dpi) { return (twips * dpi + 720) / 1440; }
// The LOGFONT height of a size in hundredths of a point.
int FontHeight(int centipoints, int dpi) { return -((centipoints * dpi + 3600) / 7200); }

const wchar_t* ClassName(Kind kind) {
  switch (kind) {
    case Kind::Label:
      return L"Static";
    case Kind::TextBox:
      return L"Edit";
    case Kind::Button:
      return L"Button";
  }
  return L"";
}

RECT ExpectedRect(const Expected& e, int dpi) {
  const int left = Pixels(e.left, dpi);
  const int top = Pixels(e.top, dpi);
  return RECT{left, top, left + Pixels(e.width, dpi), top + Pixels(e.height, dpi)};
}

void CheckFont(Report& report, const Expected& e, const std::optional<ProbeData>& probe, std::size_t index,
               int dpi) {
  const std::string name = std::string(e.name) + " font";
  if (!probe || index >= static_cast<std::size_t>(probe->controls)) return;
  const zarnel::check::ProbedControl& probed = probe->control[index];
  if (!report.Check(probed.hasFont != 0, name + " set (WM_GETFONT)")) return;
  const LOGFONTW& font = probed.font;
  const std::wstring face(font.lfFaceName);
  report.Note("  " + name + " " + Quoted(face) + ": drawn here with " + Quoted(probed.renderedFace) + ", lines of " +
              std::to_string(probed.renderedHeight) + " pixels");
  if (e.face.empty()) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const LOGFONTW& message = metrics.lfMessageFont;
    report.Check(face == message.lfFaceName && font.lfHeight == message.lfHeight,
                 name + " is the system's message font " + Quoted(message.lfFaceName) + " " +
                     std::to_string(message.lfHeight),
                 Quoted(face) + " " + std::to_string(font.lfHeight));
    return;
  }
  report.Check(face == e.face, name + " face " + Quoted(e.face), Quoted(face));
  const int height = FontHeight(e.centipoints, dpi);
  report.Check(font.lfHeight == height,
               name + " height " + std::to_string(height) + " (" + std::to_string(e.centipoints / 100) + "." +
                   std::to_string(e.centipoints % 100) + " pt at " + std::to_string(dpi) + " dpi)",
               std::to_string(font.lfHeight));
  report.Check(font.lfCharSet == GB2312_CHARSET, name + " charset GB2312 (134)", std::to_string(font.lfCharSet));
  report.Check(font.lfWeight == FW_NORMAL && !font.lfItalic && !font.lfUnderline && !font.lfStrikeOut,
               name + " normal weight, not italic, underlined or struck out",
               "weight " + std::to_string(font.lfWeight) + " italic " + std::to_string(font.lfItalic) +
                   " underline " + std::to_string(font.lfUnderline) + " strikeout " +
                   std::to_string(font.lfStrikeOut));
}

// Runs zarnel_window_probe.dll inside the program (a hook on its window
// thread) and returns what it read there.
// when: what is going on as a later probe runs (" while the menu is open"):
// it ends each of the probe's own check names, and only a failure is told.
std::optional<ProbeData> ProbeProgram(Report& report, const Program& program, const std::string& when = {}) {
  // A later probe reports only what failed.
  const auto step = [&](bool ok, const std::string& name, const std::string& found = {}) {
    return ok && !when.empty() ? true : report.Check(ok, name, found);
  };
  const std::wstring name = zarnel::check::kProbeMappingPrefix + std::to_wstring(program.processId);
  const UniqueHandle mapping(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ProbeData), name.c_str()));
  if (!step(mapping != nullptr, "probe memory created" + when)) return std::nullopt;
  const UniqueProbeView view(static_cast<ProbeData*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(ProbeData))));
  if (!step(view != nullptr, "probe memory mapped" + when)) return std::nullopt;
  std::memset(view.get(), 0, sizeof(ProbeData));

  std::array<wchar_t, MAX_PATH> self{};
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  std::wstring path(self.data(), length);
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"zarnel_window_probe.dll";
  const UniqueModule dll(LoadLibraryW(path.c_str()));
  if (!step(dll != nullptr, "probe library loaded" + when, Utf8(path))) return std::nullopt;
  const auto entry = reinterpret_cast<zarnel::check::ProbeHookEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(dll.get(), zarnel::check::kProbeEntry)));
  if (!step(entry != nullptr, "probe entry found" + when)) return std::nullopt;
  const UniqueHook hook(SetWindowsHookExW(WH_CALLWNDPROC, entry(), dll.get(), program.threadId));
  if (!step(hook != nullptr, "probe hook set" + when, "error " + std::to_string(GetLastError()))) return std::nullopt;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(program.window, RegisterWindowMessageW(zarnel::check::kProbeMessage), 0, 0, SMTO_ABORTIFHUNG,
                      kMessageTimeoutMs, &ignored);
  const bool ready = WaitFor([&] { return InterlockedCompareExchange(&view->ready, 0, 0) == 1; }, kConditionTimeout);
  if (!step(ready, "probe ran inside the program" + when)) return std::nullopt;
  return *view;
}

void CheckControls(Report& report, HWND window, const std::vector<HWND>& children,
                   const std::optional<ProbeData>& probe, int dpi) {
  for (std::size_t i = 0; i < kExpected.size() && i < children.size(); ++i) {
    const Expected& e = kExpected[i];
    HWND control = children[i];
    const std::string name = e.name;
    const std::wstring cls = ClassOf(control);
    report.Check(cls == ClassName(e.kind), name + " class " + Quoted(ClassName(e.kind)), Quoted(cls));
    const std::wstring text = TextOf(control);
    report.Check(text == e.text, name + " text " + Quoted(e.text), Quoted(text));
    const RECT expected = ExpectedRect(e, dpi);
    const RECT actual = RectInClient(window, control);
    report.Check(SameRect(expected, actual), name + " rectangle " + RectText(expected), RectText(actual));
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    report.Check((style & WS_VISIBLE) != 0, name + " visible");
    report.Check(((style & WS_TABSTOP) != 0) == e.tabStop, name + (e.tabStop ? " is a tab stop" : " is no tab stop"),
                 "style " + std::to_string(style));
    switch (e.kind) {
      case Kind::Label:
        report.Check((style & SS_TYPEMASK) == SS_LEFT, name + " wraps its text (SS_LEFT)",
                     "type " + std::to_string(style & SS_TYPEMASK));
        break;
      case Kind::TextBox:
        report.Check((style & (ES_MULTILINE | ES_READONLY | ES_PASSWORD)) == 0 && IsWindowEnabled(control),
                     name + " is a single-line editable box", "style " + std::to_string(style));
        break;
      case Kind::Button: {
        const LONG type = style & BS_TYPEMASK;
        report.Check(type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON, name + " is a push button",
                     "type " + std::to_string(type));
        break;
      }
    }
    CheckFont(report, e, probe, i, dpi);
  }
}

void CheckFocusAndTab(Report& report, const Program& program, const std::vector<HWND>& c) {
  HWND window = program.window;
  HWND focus = nullptr;
  const bool first = WaitFor(
      [&] {
        focus = FocusOf(program.threadId);
        return focus == c[kText1];
      },
      kConditionTimeout);
  report.Check(first, "first focus in Text1", "focus on " + Quoted(focus ? TextOf(focus) : L"<none>"));

  // Tab stops follow the child order: Text1, Command1, Command2, Command3,
  // Text3, and round to Text1 again; labels and Text2 are skipped.
  const std::array<std::size_t, 6> order{kText1, kCommand1, kCommand2, kCommand3, kText3, kText1};
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    HWND next = GetNextDlgTabItem(window, c[order[k]], FALSE);
    report.Check(next == c[order[k + 1]],
                 std::string("GetNextDlgTabItem after ") + kExpected[order[k]].name + " is " +
                     kExpected[order[k + 1]].name,
                 Quoted(next ? TextOf(next) : L"<none>"));
  }
  HWND back = GetNextDlgTabItem(window, c[kText1], TRUE);
  report.Check(back == c[kText3], "GetNextDlgTabItem before Text1 is Text3",
               Quoted(back ? TextOf(back) : L"<none>"));

  // The Tab key itself, through the program's message loop.
  if (!first) return;
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    HWND from = c[order[k]];
    PostMessageW(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(from, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001u));
    const bool moved = WaitFor([&] { return (focus = FocusOf(program.threadId)) == c[order[k + 1]]; },
                               kConditionTimeout);
    report.Check(moved,
                 std::string("Tab key moves the focus from ") + kExpected[order[k]].name + " to " +
                     kExpected[order[k + 1]].name,
                 "focus on " + Quoted(focus ? TextOf(focus) : L"<none>"));
    if (!moved) return;
  }
}

void CheckFixedLayout(Report& report, HWND window, const std::vector<HWND>& children, int dpi) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(window, nullptr, 0, 0, width + 120, height + 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  const bool grew = WaitFor(
      [&] {
        GetClientRect(window, &client);
        return client.right > Pixels(kClientWidthTwips, dpi);
      },
      kConditionTimeout);
  bool unchanged = grew;
  std::string moved;
  for (std::size_t i = 0; i < kExpected.size() && i < children.size(); ++i) {
    const RECT actual = RectInClient(window, children[i]);
    if (!SameRect(actual, ExpectedRect(kExpected[i], dpi))) {
      unchanged = false;
      moved += std::string(kExpected[i].name) + " " + RectText(actual) + " ";
    }
  }
  report.Check(unchanged, "controls keep their places when the window grows",
               grew ? moved : std::string("the window did not grow"));
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const bool restored = WaitFor(
      [&] {
        GetClientRect(window, &client);
        return client.right == Pixels(kClientWidthTwips, dpi) && client.bottom == Pixels(kClientHeightTwips, dpi);
      },
      kConditionTimeout);
  report.Check(restored, "window back at its size", RectText(client));
}

// ---------------------------------------------------------------------------
// The options menu: the menu bar's one menu, its check items and the
// per-user values that keep their states. Wine lets no other process read a
// menu, so the probe reads it inside the program.

constexpr std::wstring_view kOptionsTitle = L"选项(&O)";
constexpr wchar_t kSettingsKey[] = L"Software\\Korvat\\表格输入输出工具";

struct ExpectedItem {
  const char* name;
  std::wstring_view text;  // empty: a separator
  UINT id;
  const wchar_t* value;  // the DWORD under kSettingsKey
};

// In menu order.
const std::array<ExpectedItem, 6> kExpectedItems{{
    {"MTEXT item", L"读取多行文字（MTEXT）", 301, L"MultiLineTexts"},
    {"over-line item", L"压线文字归入其中心所在的单元格", 302, L"TextsOverLines"},
    {"fast-transfer item", L"快速传送（整表一次选取）", 304, L"FastTransfer"},
    {"table-lines item", L"按表格线识别行和列（只点两个角）", 306, L"LineTable"},
    {"separator", L"", 0, nullptr},
    {"diagnostic-log item", L"记录诊断日志", 303, L"DiagnosticLog"},
}};

// The value as stored; nothing when it is not there (or no DWORD).
std::optional<DWORD> StoredValue(const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::string StoredText(const wchar_t* name) {
  const std::optional<DWORD> value = StoredValue(name);
  return value ? std::to_string(*value) : std::string("none");
}

bool Store(const wchar_t* name, DWORD value) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
}

// Every item's value gone, as on a machine where the program never ran.
bool ForgetStoredOptions() {
  bool ok = true;
  for (const ExpectedItem& item : kExpectedItems) {
    if (!item.value) continue;
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, item.value);
    ok = ok && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND);
  }
  return ok;
}

// The menu's structure as the probe read it: one menu on the bar,
// "选项(&O)", holding the items in order, each an enabled plain string item
// (a check item: its check mark is its state; see CheckMarks).
bool CheckOptionsItems(Report& report, const ProbeData& probe) {
  if (!report.Check(probe.menuBar != 0, "window has a menu bar")) return false;
  const zarnel::check::ProbedMenuItem& title = probe.bar[0];
  report.Check(probe.barItems == 1, "menu bar holds one menu", std::to_string(probe.barItems) + " items");
  report.Check(title.known && title.submenu && title.text == kOptionsTitle, "menu bar's menu " + Quoted(kOptionsTitle),
               Quoted(title.text));
  if (!report.Check(probe.firstMenuItems == static_cast<LONG>(kExpectedItems.size()),
                    "options menu holds " + std::to_string(kExpectedItems.size()) + " items",
                    std::to_string(probe.firstMenuItems) + " items")) {
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < kExpectedItems.size(); ++i) {
    const ExpectedItem& e = kExpectedItems[i];
    const zarnel::check::ProbedMenuItem& item = probe.firstMenu[i];
    const std::string place = std::string(e.name) + " (item " + std::to_string(i + 1) + ")";
    if (e.text.empty()) {
      ok &= report.Check(item.known && (item.type & MFT_SEPARATOR) != 0, place + " is a separator",
                         "type " + std::to_string(item.type));
      continue;
    }
    const bool plain = item.known && (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_RADIOCHECK)) == 0;
    ok &= report.Check(plain && item.text == e.text && item.id == e.id && !item.submenu,
                       place + " " + Quoted(e.text) + ", a check item of id " + std::to_string(e.id),
                       Quoted(item.text) + " id " + std::to_string(item.id) + " type " + std::to_string(item.type));
    ok &= report.Check((item.state & MFS_DISABLED) == 0, place + " enabled", "state " + std::to_string(item.state));
  }
  return ok;
}

// The check marks as the probe read them, all in one check: each item
// checked where `checked` says. when: " while it is open", ...
void CheckMarks(Report& report, const ProbeData& probe, const std::string& when,
                const std::function<bool(const ExpectedItem&)>& checked) {
  std::string want;
  std::string found;
  bool same = probe.firstMenuItems == static_cast<LONG>(kExpectedItems.size());
  for (std::size_t i = 0; i < kExpectedItems.size(); ++i) {
    const ExpectedItem& e = kExpectedItems[i];
    if (!e.value) continue;
    const bool on = (probe.firstMenu[i].state & MFS_CHECKED) != 0;
    same = same && on == checked(e);
    want += std::string(want.empty() ? "" : ", ") + e.name + (checked(e) ? " checked" : " unchecked");
    found += std::string(found.empty() ? "" : ", ") + e.name + (on ? " checked" : " unchecked") + " (stored " +
             StoredText(e.value) + ")";
  }
  report.Check(same, "check marks" + when + ": " + want, found);
}

HWND OpenMenuWindow(DWORD processId) { return zarnel::win::FindTopLevel(processId, L"#32768", nullptr, true); }

// Opens the options menu with Alt+O, as the keyboard does: the key with Alt
// held (lParam bit 29), which the program's message loop turns into
// WM_SYSCHAR 'o', and the window into the menu of mnemonic O.
HWND OpenOptionsMenu(Report& report, const Program& program) {
  PostMessageW(program.window, WM_SYSKEYDOWN, 'O', 0x20180001);
  PostMessageW(program.window, WM_SYSKEYUP, 'O', static_cast<LPARAM>(0xE0180001u));
  HWND menu = nullptr;
  const bool open = WaitFor([&] { return (menu = OpenMenuWindow(program.processId)) != nullptr; }, kConditionTimeout);
  report.Check(open, "Alt+O opens the options menu");
  return open ? menu : nullptr;
}

void CloseOptionsMenu(Report& report, const Program& program) {
  // What the window is told when something else takes the input away.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(program.window, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &ignored);
  const bool closed = WaitFor([&] { return OpenMenuWindow(program.processId) == nullptr; }, kConditionTimeout);
  report.Check(closed, "options menu closes");
}

// The menu bar stands between the title bar and the client area, as wide as
// the client area; the client area keeps its size (checked with the controls).
void CheckMenuBarPlace(Report& report, HWND window, const ProbeData& probe) {
  if (!report.Check(probe.menuBarRectKnown != 0, "menu bar's place known (GetMenuBarInfo)")) return;
  RECT frame{};
  GetWindowRect(window, &frame);
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  const RECT& bar = probe.menuBarRect;
  // Wine's GetMenuBarInfo gives the bar one pixel more than the frame leaves
  // it: its bottom row is the client area's top row.
  report.Check(bar.top > frame.top && bar.bottom > bar.top && bar.bottom - client.top >= 0 && bar.bottom - client.top <= 1,
               "menu bar below the title bar, the client area right under it",
               "bar " + RectText(bar) + ", window " + RectText(frame) + ", client " + RectText(client));
  report.Check(bar.left == client.left && bar.right == client.right, "menu bar as wide as the client area",
               "bar " + RectText(bar) + ", client " + RectText(client));
}

// With nothing stored: the menu's items, every one unchecked; the menu opens
// with Alt+O and shows them so (it reads the stored states as it opens), and
// closes.
void CheckOptionsMenu(Report& report, const Program& program, const std::optional<ProbeData>& probe) {
  report.Check(ForgetStoredOptions(), "options' values removed, as where the program never ran");
  const auto none = [](const ExpectedItem&) { return false; };
  if (!probe || !CheckOptionsItems(report, *probe)) return;
  CheckMarks(report, *probe, " as the window opens", none);
  CheckMenuBarPlace(report, program.window, *probe);
  if (!OpenOptionsMenu(report, program)) return;
  if (const auto open = ProbeProgram(report, program, " while the menu is open"))
    CheckMarks(report, *open, " while the menu is open, nothing stored", none);
  CloseOptionsMenu(report, program);
}

// The WINDOW line of the screenshot: the main window and the open menu.
void NoteWindowAndMenu(Report& report, HWND window, HWND menu) {
  RECT frame{};
  GetWindowRect(window, &frame);
  RECT popup{};
  if (menu && GetWindowRect(menu, &popup)) UnionRect(&frame, &frame, &popup);
  report.Note("WINDOW " + std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
              std::to_string(frame.right - frame.left) + " " + std::to_string(frame.bottom - frame.top));
}

// ---------------------------------------------------------------------------
// Modes

int Inspect(const std::wstring& programName) {
  Report report(Utf8(programName) + ": ");
  const Program program = Attach(report);
  if (!program.window) return 1;
  HWND window = program.window;

  int dpi = 96;
  {
    const auto screen = zarnel::win::WindowDcOf(nullptr);
    if (screen.get()) dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  }
  report.Note("session resolution " + std::to_string(dpi) + " dpi");

  std::array<wchar_t, 256> caption{};
  GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()));
  report.Check(caption.data() == kCaption, "caption " + Quoted(kCaption), Quoted(caption.data()));
  report.Check(IsWindowUnicode(window) != FALSE, "window class is a Unicode class");
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  report.Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) != 0, "window has a title bar with a close box");
  report.Check((style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) == 0, "window has a fixed border",
               "style " + std::to_string(style));
  report.Check(GetDpiForWindow(window) == static_cast<UINT>(dpi), "window runs at the session's resolution",
               std::to_string(GetDpiForWindow(window)) + " dpi");
  const DPI_AWARENESS awareness = GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window));
  report.Check(awareness == DPI_AWARENESS_SYSTEM_AWARE || awareness == DPI_AWARENESS_PER_MONITOR_AWARE,
               "window is DPI aware", "awareness " + std::to_string(static_cast<int>(awareness)));

  RECT client{};
  GetClientRect(window, &client);
  const RECT wantClient{0, 0, Pixels(kClientWidthTwips, dpi), Pixels(kClientHeightTwips, dpi)};
  report.Check(SameRect(client, wantClient), "client area " + RectText(wantClient), RectText(client));

  const std::vector<HWND> children = ChildrenInOrder(window);
  const bool complete = report.Check(children.size() == kExpected.size(),
                                     "window holds " + std::to_string(kExpected.size()) + " controls",
                                     std::to_string(children.size()) + " controls");
  const std::optional<ProbeData> probe = ProbeProgram(report, program);
  if (probe) {
    report.Check(probe->controls == static_cast<LONG>(kExpected.size()), "probe saw every control",
                 std::to_string(probe->controls));
    report.Check(probe->classIcon && probe->classSmallIcon, "window class carries the program icon, large and small");
  }
  CheckControls(report, window, children, probe, dpi);
  if (complete) {
    CheckFocusAndTab(report, program, children);
    CheckFixedLayout(report, window, children, dpi);
  }
  CheckOptionsMenu(report, program, probe);

  const std::wstring path = ImagePath(program.process.get());
  report.Check(FileNameOf(path) == programName + L".exe", "running file is " + Utf8(programName) + ".exe",
               Quoted(path));
  CheckVersion(report, path, programName);
  const UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (report.Check(module != nullptr, "program file opens as a resource module")) {
    CheckIcon(report, module.get());
    CheckManifest(report, module.get());
  }

  RECT frame{};
  GetWindowRect(window, &frame);
  report.Note("WINDOW " + std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
              std::to_string(frame.right - frame.left) + " " + std::to_string(frame.bottom - frame.top));
  return report.Failed() == 0 ? 0 : 1;
}

void CheckEnds(Report& report, const Program& program, const std::string& how) {
  const bool ended = program.process && WaitForSingleObject(program.process.get(),
                                                            static_cast<DWORD>(kEndTimeout / 1ms)) == WAIT_OBJECT_0;
  DWORD code = STILL_ACTIVE;
  if (ended) GetExitCodeProcess(program.process.get(), &code);
  report.Check(ended, how + ": the program ends");
  if (ended) report.Check(code == 0, how + ": exit code 0", std::to_string(code));
}

int ExitButton() {
  Report report("");
  const Program program = Attach(report);
  if (!program.window) return 1;
  const std::vector<HWND> children = ChildrenInOrder(program.window);
  HWND button = children.size() > kCommand3 ? children[kCommand3] : nullptr;
  if (!report.Check(button && TextOf(button) == L"退出程序", "exit button found")) return 1;
  PostMessageW(button, BM_CLICK, 0, 0);
  CheckEnds(report, program, "exit button");
  return report.Failed() == 0 ? 0 : 1;
}

int Close() {
  Report report("");
  const Program program = Attach(report);
  if (!program.window) return 1;
  // What the close box of the title bar sends.
  PostMessageW(program.window, WM_SYSCOMMAND, SC_CLOSE, 0);
  CheckEnds(report, program, "window closed");
  return report.Failed() == 0 ? 0 : 1;
}

HWND FindMessageBox(DWORD processId) { return zarnel::win::FindTopLevel(processId, L"#32770", nullptr, true); }

// Clicks "CAD-->Excel" with no CAD application running and checks the box
// that follows; leaves it up for a screenshot (see Dismiss).
int NoCad(const std::wstring& programName) {
  Report report(Utf8(programName) + ": ");
  const Program program = Attach(report);
  if (!program.window) return 1;
  const std::vector<HWND> children = ChildrenInOrder(program.window);
  HWND button = children.size() > kCommand1 ? children[kCommand1] : nullptr;
  if (!report.Check(button && TextOf(button) == L"CAD-->Excel", "CAD-->Excel button found")) return 1;
  PostMessageW(button, BM_CLICK, 0, 0);

  HWND box = nullptr;
  HWND textControl = nullptr;
  const bool shown = WaitFor(
      [&] {
        box = FindMessageBox(program.processId);
        textControl = box ? GetDlgItem(box, 0xFFFF) : nullptr;
        return textControl && !TextOf(textControl).empty();
      },
      kConditionTimeout);
  if (!report.Check(shown, "a message box shows")) return 1;
  const std::wstring message = programName == L"zarnel2004" ? L"Can not open ACAD2004" : L"Can not open ACAD2000";
  std::array<wchar_t, 256> title{};
  GetWindowTextW(box, title.data(), static_cast<int>(title.size()));
  report.Check(title.data() == programName, "message box title " + Quoted(programName), Quoted(title.data()));
  const std::wstring text = TextOf(textControl);
  report.Check(text == message, "message box text " + Quoted(message), Quoted(text));
  int buttons = 0;
  bool icon = false;
  for (HWND child : ChildrenInOrder(box)) {
    if (!IsWindowVisible(child)) continue;
    const std::wstring cls = ClassOf(child);
    if (cls == L"Button") ++buttons;
    if (cls == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      DWORD_PTR handle = 0;
      if (!SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &handle) || handle) {
        icon = true;
      }
    }
  }
  HWND ok = GetDlgItem(box, IDOK);
  report.Check(buttons == 1 && ok && IsWindowVisible(ok) && TextOf(ok) == L"OK", "message box has the OK button only",
               std::to_string(buttons) + " buttons");
  report.Check(!icon, "message box shows no icon");
  report.Check(!IsWindowVisible(program.window), "main window hidden while the transfer runs");
  report.Check(!IsWindowEnabled(program.window), "message box is modal: the main window is disabled");
  RECT frame{};
  GetWindowRect(box, &frame);
  report.Note("WINDOW " + std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
              std::to_string(frame.right - frame.left) + " " + std::to_string(frame.bottom - frame.top));
  return report.Failed() == 0 ? 0 : 1;
}

// Closes the message box that NoCad left up; the program must then end and
// its window must not come back.
int Dismiss(const std::wstring& programName) {
  Report report(Utf8(programName) + ": ");
  const Program program = Attach(report, false);
  if (!program.window) return 1;
  HWND box = FindMessageBox(program.processId);
  HWND ok = box ? GetDlgItem(box, IDOK) : nullptr;
  if (!report.Check(ok != nullptr, "message box still up")) return 1;
  PostMessageW(ok, BM_CLICK, 0, 0);
  const bool ended = program.process && WaitForSingleObject(program.process.get(),
                                                            static_cast<DWORD>(kEndTimeout / 1ms)) == WAIT_OBJECT_0;
  report.Check(ended, "after the message: the program ends");
  report.Check(!IsWindow(program.window) || !IsWindowVisible(program.window),
               "after the message: the window did not come back");
  if (ended) {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(program.process.get(), &code);
    report.Check(code == 0, "after the message: exit code 0", std::to_string(code));
  }
  return report.Failed() == 0 ? 0 : 1;
}


// Stores the MTEXT option on as a click would, then opens the options menu
// with Alt+O: it shows what is stored, that item checked. Left open for a
// screenshot (see OptionClicks).
int OptionsMenu(const std::wstring& programName) {
  Report report(Utf8(programName) + ": ");
  const Program program = Attach(report);
  if (!program.window) return 1;
  const ExpectedItem& mtext = kExpectedItems[0];
  report.Check(ForgetStoredOptions() && Store(mtext.value, 1), "MTEXT option stored on, the others not stored");
  const HWND menu = OpenOptionsMenu(report, program);
  if (!menu) return 1;
  if (const auto probe = ProbeProgram(report, program, " with the menu open"))
    CheckMarks(report, *probe, " with the menu open, the MTEXT option stored on",
               [&](const ExpectedItem& e) { return e.id == mtext.id; });
  NoteWindowAndMenu(report, program.window, menu);
  return report.Failed() == 0 ? 0 : 1;
}

// Closes the menu that OptionsMenu left open. Then each item, clicked as the
// menu clicks it (WM_COMMAND of its id, no control), stores 1 and shows its
// check, and clicked again stores 0 and clears it, the others staying as
// they are. Leaves nothing stored.
int OptionClicks(const std::wstring& programName) {
  Report report(Utf8(programName) + ": ");
  const Program program = Attach(report);
  if (!program.window) return 1;
  if (OpenMenuWindow(program.processId)) CloseOptionsMenu(report, program);
  report.Check(ForgetStoredOptions(), "options' values removed before the clicks");
  for (const ExpectedItem& e : kExpectedItems) {
    if (!e.value) continue;
    for (const DWORD want : {DWORD{1}, DWORD{0}}) {
      const std::string click = std::string(e.name) + (want ? " clicked" : " clicked again");
      PostMessageW(program.window, WM_COMMAND, MAKEWPARAM(e.id, 0), 0);
      const bool stored = WaitFor([&] { return StoredValue(e.value) == want; }, kConditionTimeout);
      report.Check(stored, click + ": stores " + std::to_string(want), "stored " + StoredText(e.value));
      if (const auto probe = ProbeProgram(report, program, " after a click")) {
        CheckMarks(report, *probe, " after: " + click,
                   [&](const ExpectedItem& item) { return item.id == e.id && want == 1; });
      }
    }
  }
  report.Check(ForgetStoredOptions(), "options' values removed after the clicks");
  return report.Failed() == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  SetProcessDPIAware();
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  const std::wstring program = argc > 2 ? argv[2] : L"";
  if (mode == L"inspect" && !program.empty()) return Inspect(program);
  if (mode == L"exit-button") return ExitButton();
  if (mode == L"close") return Close();
  if (mode == L"no-cad" && !program.empty()) return NoCad(program);
  if (mode == L"dismiss" && !program.empty()) return Dismiss(program);
  if (mode == L"options-menu" && !program.empty()) return OptionsMenu(program);
  if (mode == L"option-clicks" && !program.empty()) return OptionClicks(program);
  std::fputs(
      "usage: zarnel_window_check inspect|no-cad|dismiss|options-menu|option-clicks <program> | exit-button | close\n",
      stderr);
  return 2;
}
