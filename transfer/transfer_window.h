// The main window as a transfer sees it: the two fields it reads, the options
// the user has set, the working box it writes, the boxes and questions it
// shows, the progress of its walk.
// The program's window (app/) implements it: the Win32 window, and the
// headless window of the tests and the bench.
#pragma once

#include <string>
#include <string_view>

#include "transfer/transfer_options.h"
#include "transfer/transfer_progress.h"

namespace zarnel::transfer {

class TransferWindow {
 public:
  virtual ~TransferWindow() = default;

  // Hide the window; show it again modeless (the caller goes on at once).
  virtual void Hide() = 0;
  virtual void Show() = 0;
  // The current texts of the column-count field and the first-row field.
  virtual std::u16string ColumnCountText() const = 0;
  virtual std::u16string FirstRowText() const = 0;
  // The options as the user has set them, read at the start of each
  // transfer. Never fails: an option that cannot be read is off.
  virtual TransferOptions Options() const = 0;
  // Replace the text of the working box under the fields; false when that failed.
  virtual bool SetWorkingText(std::u16string_view text) = 0;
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
};

}  // namespace zarnel::transfer
