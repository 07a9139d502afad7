// The main window on Windows: a top-level window of the Unicode class
// "ZarnelMainWindow" with the options menu in its menu bar (options_menu.h)
// and labels, text boxes and push buttons at fixed places in its client
// area, run by a dialog-style message loop so that Tab moves the focus.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app/win32/layout.h"
#include "hosts/diagnostics.h"
#include "app/win32/progress_window.h"
#include "transfer/transfer_window.h"
#include "win32_handles/handles.h"

namespace zarnel::app::win32 {

// What each of the three buttons does: Command1 "CAD-->Excel", Command2
// "Excel-->CAD", Command3 "退出程序".
struct ClickHandlers {
  std::function<void()> drawingToSheet;
  std::function<void()> sheetToDrawing;
  std::function<void()> exit;
};

class Win32MainWindow final : public transfer::TransferWindow {
 public:
  // applicationName is the title of every message box. log (may be null)
  // takes the failures of the window's own Win32 calls, the progress
  // window's among them.
  Win32MainWindow(HINSTANCE instance, std::u16string_view applicationName, hosts::Diagnostics* log = nullptr);
  ~Win32MainWindow() override;
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;

  // Creates the window and its controls, hidden; false when that failed.
  bool Create(ClickHandlers handlers);
  // Shows the window for the first time, with the focus in Text1.
  void ShowFirst(int showCommand);
  // Runs until the program ends; returns the exit code of WM_QUIT.
  int RunMessageLoop();

  void Hide() override;
  void Show() override;
  // The column count is Text1, the first row Text3, the working box Text2.
  std::u16string ColumnCountText() const override;
  std::u16string FirstRowText() const override;
  // Read from the registry each time, as the options menu stores them.
  transfer::TransferOptions Options() const override;
  bool SetWorkingText(std::u16string_view text) override;
  void Message(std::u16string_view text) override;
  bool AskRetry(std::u16string_view text) override;
  void EndProgram() override;
  transfer::TransferProgress& Progress() override { return progress_; }
  // The progress window, which also shows the notice of a host that does not answer.
  ProgressWindow& ProgressWindowOf() { return progress_; }

  // Every message box of the program goes through here, so that a box shown
  // while the window is hidden stands in front of the CAD window: topmost,
  // owned by the progress window while that is up, else task-modal without
  // an owner. buttons: MB_OK, MB_RETRYCANCEL, ...; returns MessageBoxW's answer.
  int ShowBox(std::u16string_view text, UINT buttons);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateControls();
  bool SizeClientArea();
  HWND Control(int id) const;
  // The column-count box is not used by a table read from its lines: it is
  // disabled while that option is on, enabled otherwise.
  void ShowColumnCountUse();
  // The field the focus goes to: the column count, or the first row while
  // the column count is disabled.
  HWND FirstField() const;
  std::u16string ControlText(int id) const;
  void Clicked(int id);

  HINSTANCE instance_;
  std::wstring applicationName_;
  hosts::Diagnostics* log_;
  ClickHandlers handlers_;
  int dpi_ = 96;
  // Declared before the window so that they outlive it and its controls.
  win::UniqueFont defaultFont_;
  std::array<win::UniqueFont, kControls.size()> fonts_;
  win::UniqueWindow window_;
  HMENU optionsMenu_ = nullptr;  // the menu bar's options menu, which the window destroys with itself
  HWND savedFocus_ = nullptr;  // the control to give the focus back to on activation
  ProgressWindow progress_;
};

}  // namespace zarnel::app::win32
