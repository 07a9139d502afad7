// The frame of both transfers: hide the window, read the parameters, connect
// to the running CAD and spreadsheet applications with their checks and
// messages, capture and walk the grid, then tear down and show the window.
#pragma once

#include "automation/conversions.h"
#include "automation/object.h"
#include "hosts/diagnostics.h"
#include "hosts/host_calls.h"
#include "transfer/direction.h"
#include "transfer/edition_profile.h"
#include "transfer/transfer_messages.h"
#include "transfer/transfer_window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zarnel::transfer {

struct TransferContext {
  TransferWindow& window;
  const EditionProfile& profile;
  automation::Runtime& runtime;
  const automation::Conversions& conversions;
  // What a busy host is waited by; null: the system clock.
  hosts::WaitClock* waitClock = nullptr;
  // Where the transfer's diagnostic lines go, when it says it is on; null: nowhere.
  hosts::Diagnostics* diagnostics = nullptr;
  // Told of every host call, to report and stop one the host does not
  // answer; null: none.
  hosts::CallWatch* callWatch = nullptr;
};

// One transfer, "CAD-->Excel" or "Excel-->CAD", run to its end. The host
// references it fetches are its own: they are released when it ends.
void RunTransfer(const TransferContext& context, Direction direction);

}  // namespace zarnel::transfer
