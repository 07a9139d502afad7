// The entry point of zarnel2004.exe and zarnel.exe; the edition comes from
// app/built_profile.cpp, compiled into each program with its own definition.
#include "app/commands.h"
#include "app/edition_profiles.h"
#include "app/win32/diagnostic_file.h"
#include "app/win32/main_window_win32.h"
#include "hosts/automation/conversions.h"
#include "hosts/automation/com/call_failure.h"
#include "hosts/automation/com/com_runtime.h"
#include "hosts/host_calls.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // Destroyed in reverse order: the commands, then the window, then the
  // runtime, and the apartment last. No host reference outlives a transfer.
  const zarnel::com::Apartment apartment;
  if (!apartment.Entered()) return 1;
  // A host that rejects a call as busy is waited for before the call fails,
  // by the same bound as the transfer's own waiting.
  const zarnel::com::MessageFilterRegistration messageFilter(
      zarnel::com::MakeBusyMessageFilter({zarnel::hosts::kQuietRetryBound, zarnel::hosts::kBusyRetryPause}));
  zarnel::com::ComRuntime runtime;
  const auto conversions = zarnel::automation::MakePlatformConversions();
  const zarnel::transfer::EditionProfile& profile = zarnel::app::BuiltProfile();
  zarnel::app::win32::Win32MainWindow window(instance, profile.ApplicationName);
  zarnel::app::win32::DiagnosticFile diagnostics(profile.ApplicationName, ZARNEL_VERSION);
  zarnel::app::Commands commands(window, profile, runtime, *conversions);
  commands.UseDiagnostics(&diagnostics);

  if (!window.Create({[&commands] { commands.DrawingToSheetClicked(); },
                      [&commands] { commands.SheetToDrawingClicked(); }, [&commands] { commands.ExitClicked(); }})) {
    return 1;
  }
  window.ShowFirst(showCommand);
  return window.RunMessageLoop();
}
