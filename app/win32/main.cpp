// The entry point of zarnel2004.exe and zarnel.exe; the edition comes from
// app/built_profile.cpp, compiled into each program with its own definition.
#include "app/commands.h"
#include "app/edition_profiles.h"
#include "app/win32/call_watch_win32.h"
#include "app/win32/diagnostic_file.h"
#include "app/win32/main_window_win32.h"
#include "automation/conversions.h"
#include "automation/com/call_failure.h"
#include "automation/com/com_runtime.h"
#include "hosts/host_calls.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // Destroyed in reverse order: the commands, then the window, then the
  // runtime, the message filter, the call watch, the apartment, and the log
  // last. No host reference outlives a transfer. The log is there first, so
  // that a failure of the program's own Win32 calls reaches it (when it is on).
  const zarnel::transfer::EditionProfile& profile = zarnel::app::BuiltProfile();
  zarnel::app::win32::DiagnosticFile diagnostics(profile.ApplicationName, ZARNEL_VERSION);
  const zarnel::com::Apartment apartment;
  if (!apartment.Entered()) {
    zarnel::app::win32::LogWin32Failure(&diagnostics, "CoInitialize", "the window thread: the program ends",
                                        static_cast<DWORD>(apartment.Result()));
    return 1;
  }
  zarnel::app::win32::Win32CallWatch callWatch(zarnel::hosts::SystemWaitClock(), &diagnostics);
  // A host that rejects a call as busy is waited for before the call fails,
  // by the same bound as the transfer's own waiting; one that takes a call
  // and does not answer it is reported, and its wait ends at the user's 取消.
  const zarnel::com::MessageFilterRegistration messageFilter(zarnel::com::MakeBusyMessageFilter(
      {zarnel::hosts::kQuietRetryBound, zarnel::hosts::kBusyRetryPause},
      [&callWatch] { return callWatch.CancelWaitingCall(); }));
  if (!messageFilter.Registered()) {
    // The program goes on without it.
    zarnel::app::win32::LogWin32Failure(&diagnostics, "CoRegisterMessageFilter", "the busy host's filter",
                                        static_cast<DWORD>(messageFilter.Result()));
  }
  zarnel::com::ComRuntime runtime;
  const auto conversions = zarnel::automation::MakePlatformConversions();
  zarnel::app::win32::Win32MainWindow window(instance, profile.ApplicationName, &diagnostics);
  zarnel::app::Commands commands(window, profile, runtime, *conversions);
  commands.UseDiagnostics(&diagnostics);
  callWatch.UseWindow(&window.ProgressWindowOf());
  commands.UseCallWatch(&callWatch);

  if (!window.Create({[&commands] { commands.DrawingToSheetClicked(); },
                      [&commands] { commands.SheetToDrawingClicked(); }, [&commands] { commands.ExitClicked(); }})) {
    // What failed is on the line before.
    if (diagnostics.On()) diagnostics.Write("the main window could not be made: the program ends");
    return 1;
  }
  window.ShowFirst(showCommand);
  return window.RunMessageLoop();
}
