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
  // runtime, the message filter, the call watch, and the apartment last. No
  // host reference outlives a transfer.
  const zarnel::com::Apartment apartment;
  if (!apartment.Entered()) return 1;
  zarnel::app::win32::Win32CallWatch callWatch(zarnel::hosts::SystemWaitClock());
  // A host that rejects a call as busy is waited for before the call fails,
  // by the same bound as the transfer's own waiting; one that takes a call
  // and does not answer it is reported, and its wait ends at the user's 取消.
  const zarnel::com::MessageFilterRegistration messageFilter(zarnel::com::MakeBusyMessageFilter(
      {zarnel::hosts::kQuietRetryBound, zarnel::hosts::kBusyRetryPause},
      [&callWatch] { return callWatch.CancelWaitingCall(); }));
  zarnel::com::ComRuntime runtime;
  const auto conversions = zarnel::automation::MakePlatformConversions();
  const zarnel::transfer::EditionProfile& profile = zarnel::app::BuiltProfile();
  zarnel::app::win32::Win32MainWindow window(instance, profile.ApplicationName);
  zarnel::app::win32::DiagnosticFile diagnostics(profile.ApplicationName, ZARNEL_VERSION);
  zarnel::app::Commands commands(window, profile, runtime, *conversions);
  commands.UseDiagnostics(&diagnostics);
  callWatch.UseWindow(&window.ProgressWindowOf());
  commands.UseCallWatch(&callWatch);

  if (!window.Create({[&commands] { commands.DrawingToSheetClicked(); },
                      [&commands] { commands.SheetToDrawingClicked(); }, [&commands] { commands.ExitClicked(); }})) {
    return 1;
  }
  window.ShowFirst(showCommand);
  return window.RunMessageLoop();
}
