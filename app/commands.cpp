/*
 * Passes button clicks on to RunTransfer with the window, profile, automation objects and optional
 * hooks held here, letting no second transfer start inside a running one.
 */
#include "app/commands.h"

#include "transfer/transfer_frame.h"

namespace zarnel::app {

Commands::Commands(transfer::TransferWindow& window, const transfer::EditionProfile& profile,
                   automation::Runtime& runtime, const automation::Conversions& conversions)
    : window_(window), profile_(profile), runtime_(runtime), conversions_(conversions) {}

namespace {

// Marks a transfer as running for the time of one click.
class RunningMark {
 public:
  explicit RunningMark(bool& running) : running_(running) { running_ = true; }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;
  ~RunningMark() { running_ = false; }

 private:
  bool& running_;
};

}  // namespace

void Commands::TransferClicked(transfer::Direction direction) {
  if (transferRunning_) return;
  // Made only after the check above: a nested click with its own mark would clear the flag on
  // return while the outer transfer still runs.
  const RunningMark mark(transferRunning_);
  transfer::RunTransfer({window_, profile_, runtime_, conversions_, waitClock_, diagnostics_, callWatch_}, direction);
}

void Commands::ExitClicked() { window_.EndProgram(); }

}  // namespace zarnel::app
