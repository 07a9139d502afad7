// The progress window of a transfer's walk: a small top-level window above
// every other (the CAD window among them) that never takes the keyboard focus
// by itself, with the program's name as caption, the line "… 正在传送：第 n
// 行，共 m 行", a progress bar and a 取消 button. It lives from the walk's
// begin to the teardown and pumps its own messages between cells, so that it
// paints and hears 取消 (or Esc, once the user has given it the focus).
// While a host does not answer a call it shows that instead of the row; before
// the walk (or after it) a window of the same kind comes up for the notice.
#pragma once

#include <string>
#include <string_view>

#include "hosts/call_watch.h"
#include "hosts/diagnostics.h"
#include "transfer/transfer_progress.h"
#include "win32_handles/handles.h"

namespace zarnel::app::win32 {

inline constexpr wchar_t kProgressClassName[] = L"ZarnelProgressWindow";
// The end-to-end driver finds the controls by these numbers: keep them.
inline constexpr int kProgressLineId = 201;
inline constexpr int kProgressBarId = 202;
inline constexpr int kProgressCancelId = IDCANCEL;  // 取消; Esc sends it too
inline constexpr std::wstring_view kProgressCancelText = L"取消";

class ProgressWindow final : public transfer::TransferProgress, public hosts::NoticeWindow {
 public:
  // log (may be null) takes the failures of the window's own Win32 calls;
  // without its window the walk runs as it would without progress.
  ProgressWindow(HINSTANCE instance, std::u16string_view applicationName, hosts::Diagnostics* log = nullptr);
  ~ProgressWindow() override;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void Begin(transfer::Direction direction, std::int32_t totalRows) override;
  void Row(std::int32_t rowNumber) override;
  bool Cancelled() override;
  void End() override;

  void ShowNotAnswering(std::u16string_view notice) override;
  void ClearNotAnswering() override;
  bool CancelPressed() override { return Cancelled(); }

  // The window while it is up, else null: the owner of the boxes shown meanwhile.
  HWND Handle() const { return window_.get(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool Create();
  void Pump();

  HINSTANCE instance_;
  std::wstring applicationName_;
  hosts::Diagnostics* log_;
  transfer::Direction direction_ = transfer::Direction::DrawingToSheet;
  std::int32_t totalRows_ = 0;
  std::int32_t row_ = 0;
  bool cancelled_ = false;
  // The window is up for a notice only, outside the walk.
  bool noticeOnly_ = false;
  // Declared before the window so that it outlives it.
  win::UniqueFont font_;
  win::UniqueWindow window_;
  HWND line_ = nullptr;
  HWND bar_ = nullptr;
};

}  // namespace zarnel::app::win32
