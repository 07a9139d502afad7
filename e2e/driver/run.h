// One run of a scenario against a program, as the driver makes it: the
// controls of the program's main window, the driver's output, and the run
// itself with what it has started and seen. Its parts are defined beside
// their kinds: the processes (processes.cpp), the pictures (pictures.cpp),
// the timings (timings.cpp), and the clicks and the whole run (driver.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/driver/processes.h"
#include "e2e/driver/timings.h"
#include "e2e/scenario/record.h"
#include "e2e/scenario/round_trips.h"
#include "e2e/scenario/scenario.h"
#include "e2e/servers/cad_window.h"
#include "win32_handles/process_counts.h"

namespace zarnel::e2e::driver {

constexpr wchar_t kCaption[] = L"Korvat表格输入输出工具";
// The controls of the main window, by their identifiers.
constexpr int kText1 = 101;
constexpr int kText2 = 102;
constexpr int kText3 = 109;
constexpr int kCommand1 = 103;
constexpr int kCommand2 = 106;
constexpr int kCommand3 = 108;
constexpr int kMessageText = 0xFFFF;

void Print(const std::string& s);
std::string ReadFile(const std::filesystem::path& path);

class Run {
 public:
  Run(Scenario scenario, std::filesystem::path scenarioPath, std::filesystem::path programDir,
      std::filesystem::path workDir, std::filesystem::path binDir, std::filesystem::path shots)
      : scenarioPath_(std::move(scenarioPath)), shots_(std::move(shots)), s_(std::move(scenario)),
        programDir_(std::move(programDir)), workDir_(std::move(workDir)), binDir_(std::move(binDir)) {
    tag_ = std::to_wstring(GetCurrentProcessId());
  }

  int Execute();

 private:
  bool Setup();
  bool StartServer(const wchar_t* mode);
  bool WaitServersReady();
  bool StartProgram();
  void RunClick(int button);
  // A new spreadsheet application in place of the running one (restart-sheet).
  void RestartSheet();
  // What the program and the stand-ins hold now (measure), and at the end
  // the table of them and their growth against the scenario's bounds.
  void Measure();
  void ReportGrowth();
  struct Held {
    int transfers = 0;
    win::ProcessCounts program;
    std::int64_t objects = 0;
  };
  std::vector<Held> held_;
  int transfers_ = 0;  // clicks of the two transfer buttons so far
  // Turns an option of the program's options menu on or off, as a user does:
  // the item is clicked when its check is not as wanted, and the check is
  // waited for. A name that is no option is a problem.
  void SetOption(const std::string& name, bool on);
  // The options that ZARNEL_E2E_OPTIONS names, turned on once the window is up.
  void ApplySuiteOptions();
  void CloseMessageBox(HWND box);
  // The retry questions (重试/取消): answered as the scenario says, recorded.
  bool IsQuestion(HWND box) const;
  void AnswerQuestion(HWND box);
  void ReportTimes() const;
  // Where the run's time went, for the error output: "phases: setup 12 ms, ...".
  void Phase(const char* name);
  std::string phases_;
  std::int64_t phaseTicks_ = Ticks();
  void StopServer(Server& server);
  void Finish();
  void MeasureTheFloor();
  std::optional<double> floor_;  // seconds of a bare no-op cross-process call
  std::int64_t Activity() const;
  void Problem(const std::string& p) { problems_.push_back(p); }
  void Shot(const std::string& what);
  void DrawingShots(const std::vector<Record>& records, const std::string& when);
  int shotCount_ = 0;
  // The program's windows against the CAD window (see the block in driver.cpp).
  void OpenProgressHold();
  std::optional<EventRule::Action> ProgressHeld() const;
  void LookAtProgress(EventRule::Action look);
  void CheckBoxInFront(HWND box);
  HWND CadWindow() const;
  std::optional<ProgressHoldEvents> progressHold_;
  bool userActed_ = false;  // a box answered or 取消 clicked: the focus may have moved

  int progressShots_ = 0;

  std::filesystem::path scenarioPath_;
  std::filesystem::path shots_;  // empty: no pictures
  Scenario s_;
  std::filesystem::path programDir_, workDir_, binDir_;
  std::wstring tag_;
  std::vector<Server> servers_;
  Child program_;
  HWND main_ = nullptr;
  std::vector<Record> observed_;
  std::vector<std::string> problems_;
  std::vector<Direction> directions_;
  // The options as the menu had them at each transfer, for the round trips.
  std::vector<CellOptions> transferOptions_;
  CellOptions options_;
  std::size_t answered_ = 0;
  std::vector<std::int64_t> backTicks_;  // QueryPerformanceCounter when each click's window came back
  std::int64_t clickTicks_ = 0;
  std::vector<std::int64_t> questionTicks_;  // when each retry question was seen
  std::vector<std::int64_t> messageTicks_;   // when each message box was seen
};

}  // namespace zarnel::e2e::driver
