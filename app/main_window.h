// The main window as the transfers see it. The Win32 window and the headless
// window of the tests are its two implementations. The window object owns the
// HostConnection for as long as it exists.
#pragma once

#include <string>
#include <string_view>

#include "app/transfer_progress.h"
#include "hosts/host_connection.h"

namespace zarnel::app {

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // Hide the window; show it again modeless (the caller goes on at once).
  virtual void Hide() = 0;
  virtual void Show() = 0;
  // The current texts of Text1 (column count) and Text3 (first sheet row).
  virtual std::u16string Text1() const = 0;
  virtual std::u16string Text3() const = 0;
  // Replace the text of the working box Text2; false when that failed.
  virtual bool SetText2(std::u16string_view text) = 0;
  // A modal message box with an OK button only, no icon, the application's
  // name as its title; returns when the user has closed it.
  virtual void Message(std::u16string_view text) = 0;
  // A modal question with the buttons 重试 and 取消, the application's name as
  // its title, in front of the CAD window while the main window is hidden;
  // true when the user chose 重试.
  virtual bool AskRetry(std::u16string_view text) = 0;
  // End the program at once: the window does not come back. The caller
  // returns straight away without any further step.
  virtual void EndProgram() = 0;
  // The progress of a transfer's walk, shown while the window is hidden.
  virtual TransferProgress& Progress() = 0;

  hosts::HostConnection& Connection() { return connection_; }

 private:
  hosts::HostConnection connection_;
};

}  // namespace zarnel::app
