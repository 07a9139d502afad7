// Runs one scenario against one of the real programs: starts the stand-in
// host servers, starts the program, types into its window and clicks its
// buttons as a user would, answers the message boxes (recording their text
// and title), then has the servers write their state and checks everything
// against the scenario's expectations.
//
//   zarnel_e2e_driver.exe <scenario> <program> <program dir> <work dir> [--shots <dir>]
//
// With --shots, the main window is saved as a bitmap when it first shows and
// after every click that brings it back, and the drawing of each document,
// before and after, as an ImageMagick drawing (MVG) over the picked grid.
//
// Prints "PASS <scenario> [<program>]" or "FAIL ..." with the differences;
// the exit code is 0 for a pass, 1 for a failure, 2 for a run that could not
// be set up. Every wait is bounded, so a hang fails the scenario.
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/driver/pictures.h"
#include "e2e/driver/run.h"
#include "e2e/scenario/check.h"
#include "e2e/scenario/round_trips.h"
#include "e2e/scenario/scenario.h"
#include "e2e/scenario/show.h"
#include "e2e/find_window.h"
#include "e2e/servers/cad_window.h"
#include "e2e/servers/com_registration.h"
#include "e2e/servers/standin_ids.h"
#include "e2e/servers/run_objects.h"

namespace zarnel::e2e::driver {

void Print(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using zarnel::win::FindTopLevel;

namespace {

// Whether a message box's buttons are what they will stay: an OK box ends
// with OK and no 重试, a question with 重试 and no OK. A box can be seen while
// its buttons are still being made or dropped, so the same answer must hold
// a moment later too.
bool ButtonsSettled(HWND box) {
  const auto buttons = [box] {
    return std::pair{GetDlgItem(box, IDOK) != nullptr, GetDlgItem(box, IDRETRY) != nullptr};
  };
  const auto first = buttons();
  if (first.first == first.second) return false;
  Sleep(100);
  return buttons() == first;
}

std::wstring WindowText(HWND w) {
  const int n = GetWindowTextLengthW(w);
  std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(w, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// The text of a control of another process: GetWindowText does not ask
// another process's edit controls, WM_GETTEXT does.
std::wstring ControlText(HWND w) {
  wchar_t buf[512] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, &copied))
    return L"";
  return std::wstring(buf, static_cast<std::size_t>(copied));
}
}  // namespace

// The program's options menu, "选项(&O)", the first of its menu bar.

namespace {

constexpr std::wstring_view kOptionsMenuTitle = L"选项(&O)";
// Where the program keeps each option's state for the user: a DWORD, 0 or
// missing for off.
constexpr wchar_t kSettingsKey[] = L"Software\\Korvat\\表格输入输出工具";

// The options by the names of the scenarios' "option" lines and of
// ZARNEL_E2E_OPTIONS: the item's text and command identifier, and the value
// that keeps its state. An option more is a row more.
struct OptionItem {
  std::string_view name;
  std::wstring_view text;
  UINT id;
  const wchar_t* value;
};
constexpr std::array<OptionItem, 4> kOptionItems{{
    {"mtext", L"读取多行文字（MTEXT）", 301, L"MultiLineTexts"},
    {"over-line", L"压线文字归入其中心所在的单元格", 302, L"TextsOverLines"},
    {"fast", L"快速传送（整表一次选取）", 304, L"FastTransfer"},
    {"lines", L"按表格线识别行和列（只点两个角）", 306, L"LineTable"},
}};

const OptionItem* OptionNamed(std::string_view name) {
  for (const OptionItem& item : kOptionItems)
    if (item.name == name) return &item;
  return nullptr;
}

// What the driver sees of an item: the identifier a click sends, and its check.
struct ItemSeen {
  UINT id;
  bool checked;
};

// Whether this process can read the window's menu. Windows lets it; Wine
// keeps a menu inside the process that made it, and another process's
// GetMenuItemCount, GetMenuItemInfo and GetMenuState fail there
// (ERROR_INVALID_MENU_HANDLE), though GetMenu gives the handle.
bool MenuReadable(HWND window) {
  const HMENU bar = GetMenu(window);
  return bar && GetMenuItemCount(bar) >= 0;
}

// The item of the option's text in the window's options menu, as a user
// finds it; nothing when the menu does not hold it.
std::optional<ItemSeen> SeenInMenu(HWND window, const OptionItem& item) {
  const HMENU bar = GetMenu(window);
  wchar_t title[64] = {};
  if (!bar || GetMenuStringW(bar, 0, title, 64, MF_BYPOSITION) <= 0 || title != kOptionsMenuTitle) return std::nullopt;
  const HMENU options = GetSubMenu(bar, 0);
  const int count = options ? GetMenuItemCount(options) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 128;
    if (GetMenuItemInfoW(options, static_cast<UINT>(i), TRUE, &info) && text == item.text)
      return ItemSeen{info.wID, (info.fState & MFS_CHECKED) != 0};
  }
  return std::nullopt;
}

// The item's state where the program keeps it, which its menu shows
// whenever it opens: for a driver that cannot read the menu (under Wine).
ItemSeen SeenInRegistry(const OptionItem& item) {
  DWORD value = 0;
  DWORD size = sizeof value;
  const bool on = RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, item.value, RRF_RT_REG_DWORD, nullptr, &value,
                               &size) == ERROR_SUCCESS &&
                  value != 0;
  return {item.id, on};
}

}  // namespace

bool Run::Setup() {
  // The stand-in type library and the interface keys; no ProgID of an
  // earlier run may linger. The library goes to the Wine prefix's temporary
  // folder, where the prefix's registry points: runs side by side, each in
  // a prefix of its own, never write or read one another's.
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
  if (tempLength == 0 || tempLength > MAX_PATH) {
    Problem("the temporary folder is not known");
    return false;
  }
  const std::wstring tlb = (std::filesystem::path(temp) / L"zarnel_standin.tlb").wstring();
  const auto interfaces = StandinInterfaces();
  const HRESULT hr = RegisterDispInterfaces(kStandinLibId, tlb, interfaces);
  if (FAILED(hr)) {
    Problem("registering the stand-in type library failed: " + std::to_string(hr));
    return false;
  }
  for (const std::wstring& p : StandinProgIds()) UnregisterProgId(p);
  // The options start off in every run: the prefix, and with it the user's
  // registry, outlives the run, and no run may inherit another's options.
  for (const OptionItem& item : kOptionItems) {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, item.value);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      Problem("removing the option " + std::string(item.name) + "'s value failed: " + std::to_string(status));
      return false;
    }
  }
  std::filesystem::create_directories(workDir_);
  return true;
}

std::int64_t Run::Activity() const {
  std::int64_t n = 0;
  for (const Server& s : servers_)
    if (s.calls) n += s.calls->Value();
  return n;
}

void Run::CloseMessageBox(HWND box) {
  const HWND ok = GetDlgItem(box, IDOK);
  PostMessageW(ok ? ok : box, ok ? BM_CLICK : WM_COMMAND, ok ? 0 : IDOK, 0);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (IsWindow(box) && IsWindowVisible(box)) {
    if (Clock::now() > deadline) {
      Problem("a message box did not close");
      return;
    }
    Sleep(1);
  }
}

void Run::SetOption(const std::string& name, bool on) {
  const std::string what = "option " + name + (on ? " on" : " off");
  const OptionItem* item = OptionNamed(name);
  if (!item) {
    Problem(what + ": no such option");
    return;
  }
  if (!program_.Alive() || !main_ || !IsWindowVisible(main_)) {
    Problem(what + ": the program's window is not up");
    return;
  }
  const bool readable = MenuReadable(main_);
  const auto seen = [&]() -> std::optional<ItemSeen> {
    return readable ? SeenInMenu(main_, *item) : SeenInRegistry(*item);
  };
  std::optional<ItemSeen> now = seen();
  if (!now) {
    Problem(what + ": the options menu " + Utf8(std::wstring(kOptionsMenuTitle)) + " has no item " + Utf8(std::wstring(item->text)));
    return;
  }
  // What the menu now says, for the round trips of the transfers to come.
  const auto note = [&] {
    if (name == "mtext") options_.multiLineTexts = on;
    if (name == "over-line") options_.textsOverLines = on;
    if (name == "fast") options_.fastTransfer = on;
    if (name == "lines") options_.lineTable = on;
  };
  if (now->checked == on) return note();
  // What a click on the item sends: its identifier, from no control.
  PostMessageW(main_, WM_COMMAND, MAKEWPARAM(now->id, 0), 0);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!(now = seen()) || now->checked != on) {
    if (Clock::now() > deadline || !program_.Alive()) {
      Problem(what + ": the item's check did not change within 5 s of its click");
      return;
    }
    Sleep(10);
  }
  note();
}

void Run::ApplySuiteOptions() {
  wchar_t value[256] = {};
  const DWORD length = GetEnvironmentVariableW(L"ZARNEL_E2E_OPTIONS", value, 256);
  if (length == 0) return;
  if (length >= 256) {
    Problem("ZARNEL_E2E_OPTIONS is too long");
    return;
  }
  std::stringstream names(Utf8(std::wstring(value, length)));
  for (std::string name; std::getline(names, name, ',');) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (!OptionNamed(name)) {
      Problem("ZARNEL_E2E_OPTIONS: unknown option " + name);
      continue;
    }
    SetOption(name, true);
  }
}

// One click: waits until the transfer it starts has ended, the window being
// back or the program gone, answering the message boxes on the way.
void Run::RunClick(int button) {
  const int id = button == 1 ? kCommand1 : button == 2 ? kCommand2 : kCommand3;
  if (button == 1) directions_.push_back(Direction::DrawingToSheet);
  if (button == 2) directions_.push_back(Direction::SheetToDrawing);
  if (button == 1 || button == 2) transferOptions_.push_back(options_);
  if (button == 1 || button == 2) ++transfers_;
  if (!program_.Alive() || !main_) {
    Problem("click " + std::to_string(button) + ": the program is no longer running");
    observed_.push_back({"outcome", {{"ended", false}}, 0});
    return;
  }
  const HWND control = GetDlgItem(main_, id);
  userActed_ = false;
  const std::int64_t before = Activity();
  clickTicks_ = Ticks();
  PostMessageW(control, BM_CLICK, 0, 0);
  bool started = false;
  const auto deadline = Clock::now() + std::chrono::seconds(s_.bench ? 300 : 60);
  while (true) {
    if (!program_.Alive()) {
      observed_.push_back({"outcome", {{"ended", false}}, 0});
      return;
    }
    // Checked first, so that a message box that will not close ends the wait too.
    if (Clock::now() > deadline) {
      Problem("click " + std::to_string(button) + ": no end within the time allowed (hang)");
      observed_.push_back({"outcome", {{"hang", false}}, 0});
      return;
    }
    if (const auto held = ProgressHeld()) {
      started = true;
      LookAtProgress(*held);
      continue;
    }
    // One box, looked at once its buttons have settled: a question (重试 /
    // 取消) is answered as the scenario says, any other box is read and closed.
    if (const HWND box = FindTopLevel(program_.pid, L"#32770", nullptr, true)) {
      if (!ButtonsSettled(box)) {
        Sleep(5);
        continue;
      }
      started = true;
      if (IsQuestion(box)) {
        CheckBoxInFront(box);
        AnswerQuestion(box);
        continue;
      }
      if (s_.secondClick) {
        // A user clicking again while the transfer runs: it must start nothing.
        PostMessageW(GetDlgItem(main_, kCommand1), BM_CLICK, 0, 0);
        PostMessageW(GetDlgItem(main_, kCommand2), BM_CLICK, 0, 0);
        Sleep(200);
      }
      messageTicks_.push_back(Ticks());
      Phase("box seen");
      CheckBoxInFront(box);
      const HWND text = GetDlgItem(box, kMessageText);
      observed_.push_back(
          {"message", {{Utf8(text ? WindowText(text) : L""), true}, {"title", false}, {Utf8(WindowText(box)), true}}, 0});
      CloseMessageBox(box);
      Phase("box closed");
      continue;
    }
    if (!IsWindowVisible(main_)) {
      if (!started) Phase("hidden");
      started = true;
    } else if (started || Activity() != before) {
      backTicks_.push_back(Ticks());
      observed_.push_back({"outcome", {{"back", false}}, 0});
      observed_.push_back({"text2", {{Utf8(ControlText(GetDlgItem(main_, kText2))), true}}, 0});
      if (!shots_.empty()) {
        Sleep(300);
        Shot(button == 1 ? "after-cad-to-excel" : button == 2 ? "after-excel-to-cad" : "after-exit");
      }
      return;
    }
    // Quick looks until the transfer is seen to run (it hides the window at
    // once), then fewer, so the driver takes little from the hosts' CPU.
    Sleep(started ? 5 : 1);
  }
}

void Run::Measure() {
  if (!program_.Alive()) {
    Problem("measure: the program is no longer running");
    return;
  }
  // The transfer's last releases reach the servers as the window comes back:
  // the counts are read once they have stood still for a moment.
  Held h;
  h.transfers = transfers_;
  const auto objects = [this] {
    std::int64_t n = 0;
    for (const Server& s : servers_)
      if (!s.stopped && s.held) n += s.held->Value();
    return n;
  };
  std::int64_t last = -1;
  for (int i = 0; i < 40; ++i) {
    Sleep(50);
    const std::int64_t now = objects();
    if (now == last) break;
    last = now;
  }
  h.objects = last;
  h.program = win::CountsOf(program_.process.get());
  held_.push_back(h);
  observed_.push_back({"held",
                       {{std::to_string(h.transfers), false},
                        {std::to_string(h.program.handles), false},
                        {std::to_string(h.program.gdiObjects), false},
                        {std::to_string(h.program.userObjects), false},
                        {std::to_string(h.program.privateBytes), false},
                        {std::to_string(h.objects), false}},
                       0});
}

void Run::ReportGrowth() {
  if (held_.empty()) return;
  std::string table = "what the program and the stand-ins hold (" + s_.name + ", " + s_.program + "):\n" +
                      "  transfers  handles  GDI  USER  private bytes  stand-in objects\n";
  for (const Held& h : held_) {
    char line[160];
    std::snprintf(line, sizeof line, "  %9d  %7u  %3u  %4u  %13llu  %16lld\n", h.transfers, h.program.handles,
                  h.program.gdiObjects, h.program.userObjects, static_cast<unsigned long long>(h.program.privateBytes),
                  static_cast<long long>(h.objects));
    table += line;
  }
  Print(table);
  const Held& first = held_.front();
  for (const auto& [what, bound] : s_.growthBounds) {
    for (const Held& h : held_) {
      const double base = what == "handles"         ? first.program.handles
                          : what == "gdi"           ? first.program.gdiObjects
                          : what == "user"          ? first.program.userObjects
                          : what == "private-bytes" ? static_cast<double>(first.program.privateBytes)
                                                    : static_cast<double>(first.objects);
      const double now = what == "handles"         ? h.program.handles
                         : what == "gdi"           ? h.program.gdiObjects
                         : what == "user"          ? h.program.userObjects
                         : what == "private-bytes" ? static_cast<double>(h.program.privateBytes)
                                                   : static_cast<double>(h.objects);
      if (now - base > bound) {
        char p[200];
        std::snprintf(p, sizeof p, "%s grew from %.0f after %d transfers to %.0f after %d, past the bound of %.0f",
                      what.c_str(), base, first.transfers, now, h.transfers, bound);
        Problem(p);
      }
    }
  }
}

bool Run::IsQuestion(HWND box) const { return GetDlgItem(box, IDRETRY) != nullptr; }

void Run::AnswerQuestion(HWND box) {
  const HWND text = GetDlgItem(box, kMessageText);
  questionTicks_.push_back(Ticks());
  const std::string answer = answered_ < s_.answers.size() ? s_.answers[answered_] : "取消";
  ++answered_;
  Print("    question after " + std::to_string((Ticks() - clickTicks_) * 1000 / TicksPerSecondNow()) +
        " ms from the click, answered " + answer + "\n");
  observed_.push_back({"question", {{Utf8(text ? WindowText(text) : L""), true}, {answer, false}}, 0});
  const HWND button = GetDlgItem(box, answer == "重试" ? IDRETRY : IDCANCEL);
  if (button) PostMessageW(button, BM_CLICK, 0, 0);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (IsWindow(box) && IsWindowVisible(box)) {
    if (Clock::now() > deadline) {
      Problem("a question box did not close");
      return;
    }
    Sleep(1);
  }
}

// The program's windows while its main window is hidden stand in front of
// the CAD window: the progress window of the walk, and every message box.
// The program's windows while its main window is hidden stand in front of
// the CAD window: the progress window of the walk, and every message box.

namespace {

constexpr wchar_t kProgressClass[] = L"ZarnelProgressWindow";
constexpr int kProgressLine = 201;
constexpr int kProgressBar = 202;

// a stands above b in the z-order of the top-level windows.
bool Above(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

bool Topmost(HWND w) { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

void Run::OpenProgressHold() { progressHold_.emplace(tag_); }

// The CAD host holds a call for a look at the progress window: which look.
std::optional<EventRule::Action> Run::ProgressHeld() const {
  if (!progressHold_ || !progressHold_->held || !progressHold_->heldCancel || !progressHold_->heldEscape)
    return std::nullopt;
  const auto set = [](const UniqueHandle& event) { return WaitForSingleObject(event.get(), 0) == WAIT_OBJECT_0; };
  if (set(progressHold_->held)) return EventRule::Action::Progress;
  if (set(progressHold_->heldCancel)) return EventRule::Action::ProgressCancel;
  if (set(progressHold_->heldEscape)) return EventRule::Action::ProgressEscape;
  return std::nullopt;
}

HWND Run::CadWindow() const {
  for (const Server& s : servers_)
    if (s.mode == L"cad") return FindTopLevel(s.child.pid, kStandinCadWindowClass, nullptr, true);
  return nullptr;
}

void Run::LookAtProgress(EventRule::Action look) {
  const HWND progress = FindTopLevel(program_.pid, kProgressClass, nullptr, true);
  if (!progress) {
    Problem("no progress window while the walk runs");
    observed_.push_back({"progress", {{"none", false}}, 0});
  } else {
    const HWND bar = GetDlgItem(progress, kProgressBar);
    DWORD_PTR pos = 0, low = 0, high = 0;
    SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &pos);
    SendMessageTimeoutW(bar, PBM_GETRANGE, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &low);
    SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 5000, &high);
    observed_.push_back({"progress",
                         {{Utf8(WindowText(GetDlgItem(progress, kProgressLine))), true},
                          {std::to_string(static_cast<int>(pos)), false},
                          {std::to_string(static_cast<int>(low)), false},
                          {std::to_string(static_cast<int>(high)), false}},
                         0});
    if (WindowText(progress) != Wide(s_.program)) Problem("the progress window's caption is not the program's name");
    if (!Topmost(progress)) Problem("the progress window is not topmost");
    if (const HWND cad = CadWindow(); cad && !Above(progress, cad))
      Problem("the progress window stands behind the CAD window");
    if (!userActed_ && GetForegroundWindow() == progress) Problem("the progress window took the foreground");
    if (IsWindowVisible(main_)) Problem("the main window shows during the walk");
    if (!shots_.empty()) {
      std::filesystem::create_directories(shots_);
      const auto path = shots_ / (Wide(s_.name) + L"." + Wide(s_.program) + L".progress-" +
                                  std::to_wstring(progressShots_++) + L".bmp");
      if (!SaveWindowBitmap(progress, path)) Print("    (could not save " + Utf8(path.wstring()) + ")\n");
      // And the whole screen: the progress window over the CAD window.
      const auto screen = shots_ / (Wide(s_.name) + L"." + Wide(s_.program) + L".screen-" +
                                    std::to_wstring(progressShots_ - 1) + L".bmp");
      if (!SaveWindowBitmap(GetDesktopWindow(), screen)) Print("    (could not save " + Utf8(screen.wstring()) + ")\n");
    }
    if (look == EventRule::Action::ProgressCancel) {
      userActed_ = true;
      PostMessageW(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
    } else if (look == EventRule::Action::ProgressEscape) {
      // Esc with the focus on 取消, where a click into the window puts it.
      userActed_ = true;
      const HWND button = GetDlgItem(progress, IDCANCEL);
      PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(button, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
    }
  }
  if (progressHold_ && progressHold_->done) SetEvent(progressHold_->done.get());
}

void Run::CheckBoxInFront(HWND box) {
  if (!main_ || IsWindowVisible(main_)) return;
  // The box may be seen an instant before it is placed.
  const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
  while (!Topmost(box) && IsWindow(box) && Clock::now() < deadline) Sleep(5);
  if (!Topmost(box)) Problem("a message box shown while the window is hidden is not topmost");
  if (const HWND cad = CadWindow(); cad && !Above(box, cad)) Problem("a message box stands behind the CAD window");
  const HWND progress = FindTopLevel(program_.pid, kProgressClass, nullptr, true);
  if (progress && GetWindow(box, GW_OWNER) != progress)
    Problem("a message box during the walk is not owned by the progress window");
  userActed_ = true;
}

int Run::Execute() {
  if (s_.show) {
    std::vector<Record> before = s_.cad ? DrawingRecords(*s_.cad) : std::vector<Record>{};
    Print("before: the sheet\n" + (s_.sheet ? SheetTable(CellRecords(*s_.sheet)) : std::string("  (no spreadsheet)\n")) +
          "before: the drawing\n" + DrawingTable(before));
    DrawingShots(before, "before");
  }
  bool ok = Setup();
  Phase("setup");
  if (ok && s_.cad) OpenProgressHold();
  if (ok && s_.cad) ok = StartServer(L"cad");
  if (ok && s_.sheet) ok = StartServer(L"sheet");
  if (ok) ok = WaitServersReady();
  Phase("servers up");
  if (ok && s_.bench) MeasureTheFloor();
  if (ok) ok = StartProgram();
  Phase("window up");
  if (ok && GetEnvironmentVariableW(L"ZARNEL_E2E_OPTIONS", nullptr, 0) > 1) {
    ApplySuiteOptions();
    Phase("suite options");
  }
  if (ok) {
    for (const Step& step : s_.steps) {
      switch (step.kind) {
        case Step::Kind::Text1:
        case Step::Kind::Text3: {
          const HWND edit = GetDlgItem(main_, step.kind == Step::Kind::Text1 ? kText1 : kText3);
          const std::wstring text = Wide(step.text);
          DWORD_PTR result = 0;
          if (!program_.Alive() || !SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                                        SMTO_ABORTIFHUNG, 10000, &result))
            Problem("typing into the window failed");
          break;
        }
        case Step::Kind::Click:
          RunClick(step.button);
          Phase("click");
          break;
        case Step::Kind::RestartSheet:
          RestartSheet();
          Phase("sheet restarted");
          break;
        case Step::Kind::Measure:
          Measure();
          break;
        case Step::Kind::CloseSheet:
          for (Server& s : servers_)
            if (s.mode == L"sheet") StopServer(s);
          break;
        case Step::Kind::Option:
          SetOption(step.text, step.on);
          Phase(step.on ? "option on" : "option off");
          break;
      }
    }
  }
  Finish();
  std::fprintf(stderr, "%s\n", phases_.c_str());
  ReportGrowth();

  ReportTimes();
  // What came out, kept for a look after a failure.
  {
    std::ofstream out(workDir_ / (Wide(s_.name) + L"." + Wide(s_.program) + L".observed"), std::ios::binary);
    for (const Record& r : observed_) out << r.ToString() << '\n';
  }
  if (s_.show) {
    Print("after: the sheet\n" + SheetTable(observed_) + "after: the drawing\n" + DrawingTable(observed_));
    DrawingShots(observed_, "after");
  }
  if (ok) {
    for (std::string& p : Check(s_, observed_)) problems_.push_back(std::move(p));
    if (s_.bench) {
      try {
        const RoundTripReport report =
            AnalyseRoundTrips(SplitTransfers(observed_), directions_, TicksPerSecond(observed_), transferOptions_,
                              s_.benchCells);
        Print("round trips per cell (" + s_.name + ", " + s_.program + "):\n" + report.Table());
        Print("round trips per table (" + s_.name + ", " + s_.program + "):\n" + report.TablesTable());
        if (floor_) Print(FloorTable(report, *floor_));
        for (const std::string& p : report.problems) problems_.push_back(p);
      } catch (const ParseError& e) {
        problems_.push_back(std::string("round trips: ") + e.what());
      }
    }
  }
  const bool pass = ok && problems_.empty();
  std::string report = std::string(pass ? "PASS " : "FAIL ") + s_.name + " [" + s_.program + "]\n";
  for (const std::string& p : problems_) report += "    " + p + "\n";
  Print(report);
  return pass ? 0 : (ok ? 1 : 2);
}

}  // namespace zarnel::e2e::driver

int wmain(int argc, wchar_t** argv) {
  using namespace zarnel::e2e;
  using namespace zarnel::e2e::driver;
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 5 && !(argc == 7 && std::wstring(argv[5]) == L"--shots")) {
    Print("usage: zarnel_e2e_driver <scenario> <program> <program dir> <work dir> [--shots <dir>]\n");
    return 2;
  }
  const std::filesystem::path scenarioPath = argv[1];
  const std::string program = Utf8(argv[2]);
  Scenario scenario;
  try {
    scenario = ParseScenario(ReadFile(scenarioPath), program);
  } catch (const std::exception& e) {
    Print("FAIL " + Utf8(scenarioPath.filename().wstring()) + " [" + program + "]\n    " + e.what() + "\n");
    return 2;
  }
  if (!scenario.RunsFor(program)) {
    Print("SKIP " + scenario.name + " [" + program + "]\n");
    return 0;
  }
  if (!scenario.RunsInPass()) {
    Print("SKIP " + scenario.name + " [" + program + "] in the fast pass: " + scenario.fastPassSkip + "\n");
    return 0;
  }
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  Run run(std::move(scenario), scenarioPath, argv[3], argv[4], std::filesystem::path(self).parent_path(),
          argc == 7 ? std::filesystem::path(argv[6]) : std::filesystem::path());
  return run.Execute();
}
