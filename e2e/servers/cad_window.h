// What the stand-in CAD shows of itself and how it lets the driver look at the
// program mid-walk.
//
// The CAD window: an ordinary visible top-level window, shown and brought to
// the foreground before the program starts, as the real application's main
// window stands where the user works. The driver checks that the program's
// boxes and progress window stand above it.
//
// The progress hold: at a "progress" event the host sets the event
// RunObjectName(tag, "cad", "progress") (or "progress-cancel", "progress-escape") and holds the
// call until the driver sets "progress-done" (at most 30 s).
#pragma once

#include <string>

#include "e2e/scenario/scenario.h"
#include "e2e/servers/run_objects.h"

namespace zarnel::e2e {

inline constexpr wchar_t kStandinCadWindowClass[] = L"ZarnelStandinCadWindow";

class StandinCadWindow {
 public:
  explicit StandinCadWindow(const std::wstring& caption);

 private:
  win::UniqueWindow window_;
};

// The hold's four auto-reset events, created or opened under the run's tag:
// the CAD server and the driver each make them so.
struct ProgressHoldEvents {
  explicit ProgressHoldEvents(const std::wstring& tag);
  bool Ok() const { return held && heldCancel && heldEscape && done; }
  UniqueHandle held, heldCancel, heldEscape, done;
};

class ProgressHold {
 public:
  explicit ProgressHold(const std::wstring& tag) : events_(tag) {}
  void Hold(EventRule::Action look) const;

 private:
  ProgressHoldEvents events_;
};

}  // namespace zarnel::e2e
