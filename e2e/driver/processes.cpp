// Starting and ending the processes of a run: a child process started with a
// few tries, the stand-in servers started side by side and waited for, the
// program started until its main window shows, and at the end the program
// and the servers ended and the servers' state read.
#include "e2e/driver/processes.h"

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "e2e/driver/run.h"
#include "e2e/find_window.h"
#include "e2e/servers/run_objects.h"

namespace zarnel::e2e::driver {

namespace {

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

std::optional<Child> Start(const std::wstring& exe, const std::wstring& args) {
  std::wstring command = Quoted(exe) + L" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Wine under load now and then fails a process start that succeeds a
  // moment later; a start that keeps failing is a real problem.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(250);
    started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  }
  if (!started) return std::nullopt;
  const UniqueHandle thread(pi.hThread);
  Child c;
  c.process = UniqueHandle(pi.hProcess);
  c.pid = pi.dwProcessId;
  return c;
}

}  // namespace

using zarnel::win::FindTopLevel;

bool Run::StartServer(const wchar_t* mode) {
  Server srv;
  srv.mode = mode;
  // A server started again in the run writes a state file of its own.
  int earlier = 0;
  for (const Server& s : servers_) earlier += s.mode == mode ? 1 : 0;
  srv.state = workDir_ / (Wide(s_.name) + L"." + Wide(s_.program) + L"." + mode +
                          (earlier ? L"." + std::to_wstring(earlier + 1) : std::wstring()) + L".state");
  std::filesystem::remove(srv.state);
  srv.quit = NamedEvent(RunObjectName(tag_, mode, L"quit"));
  srv.ready = NamedEvent(RunObjectName(tag_, mode, L"ready"));
  srv.calls = std::make_unique<SharedCounter>(RunObjectName(tag_, mode, L"calls"));
  srv.held = std::make_unique<SharedCounter>(RunObjectName(tag_, mode, L"held"));
  const std::wstring exe = (binDir_ / L"zarnel_standin_server.exe").wstring();
  auto child = Start(exe, std::wstring(mode) + L" " + Quoted(scenarioPath_.wstring()) + L" " + Wide(s_.program) + L" " +
                              Quoted(srv.state.wstring()) + L" " + tag_);
  if (!child) {
    Problem("cannot start " + Utf8(exe));
    return false;
  }
  srv.child = std::move(*child);
  servers_.push_back(std::move(srv));
  return true;
}

// The servers start side by side; each is up once its ProgIDs answer.
bool Run::WaitServersReady() {
  for (Server& srv : servers_) {
    const HANDLE waits[] = {srv.ready.get(), srv.child.process.get()};
    const DWORD w = WaitForMultipleObjects(2, waits, FALSE, 30000);
    if (w != WAIT_OBJECT_0) {
      Problem("the " + Utf8(srv.mode) + " server did not come up" +
              (w == WAIT_OBJECT_0 + 1 ? " (it exited)" : " (timeout)"));
      for (Server& other : servers_) other.child.Kill();
      return false;
    }
  }
  return true;
}

bool Run::StartProgram() {
  const std::wstring exe = (programDir_ / (Wide(s_.program) + L".exe")).wstring();
  auto child = Start(exe, L"");
  if (!child) {
    Problem("cannot start " + Utf8(exe));
    return false;
  }
  program_ = std::move(*child);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    main_ = FindTopLevel(program_.pid, nullptr, kCaption, true);
    if (main_) {
      if (!shots_.empty()) {
        Sleep(300);  // let the first paint land before the picture
        Shot("start");
      }
      return true;
    }
    if (!program_.Alive()) break;
    Sleep(10);
  }
  Problem("the main window did not appear");
  return false;
}

void Run::StopServer(Server& server) {
  if (server.stopped) return;
  server.stopped = true;
  SetEvent(server.quit.get());
  if (!server.child.WaitExit(30000)) {
    Problem("the " + Utf8(server.mode) + " server did not quit");
    server.child.Kill();
  }
}

// The spreadsheet application quits between two transfers and a new one
// starts under the same ProgIDs: the old one's events are reset for the new
// one (they are the same named objects), and it is waited for.
void Run::RestartSheet() {
  Server* old = nullptr;
  for (Server& s : servers_)
    if (s.mode == L"sheet" && !s.stopped) old = &s;
  if (!old) {
    Problem("restart-sheet: no spreadsheet application runs");
    return;
  }
  StopServer(*old);
  old->replaced = true;
  ResetEvent(old->quit.get());
  ResetEvent(old->ready.get());
  if (!StartServer(L"sheet")) return;
  Server& now = servers_.back();
  const HANDLE waits[] = {now.ready.get(), now.child.process.get()};
  if (WaitForMultipleObjects(2, waits, FALSE, 30000) != WAIT_OBJECT_0) {
    Problem("restart-sheet: the new spreadsheet server did not come up");
    now.child.Kill();
  }
}

void Run::Finish() {
  // The program goes first, by its own exit button where it still runs.
  if (program_.Alive()) {
    if (main_ && IsWindowVisible(main_)) PostMessageW(GetDlgItem(main_, kCommand3), BM_CLICK, 0, 0);
    if (!program_.WaitExit(15000)) {
      Problem("the program did not end on its exit button");
      program_.Kill();
    }
  }
  Phase("program gone");
  for (Server& s : servers_) StopServer(s);
  Phase("servers gone");
  for (Server& s : servers_) {
    if (s.replaced) continue;
    const std::string text = ReadFile(s.state);
    if (text.empty()) {
      Problem("the " + Utf8(s.mode) + " server wrote no state");
      continue;
    }
    try {
      for (Record& r : ParseLines(text)) observed_.push_back(std::move(r));
    } catch (const ParseError& e) {
      Problem("the " + Utf8(s.mode) + " state: " + e.what());
    }
  }
}

}  // namespace zarnel::e2e::driver
