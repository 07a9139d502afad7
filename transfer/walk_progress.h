// The walk's link to the window's progress and the tally of the cells that
// hosts refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "grid/walk.h"
#include "hosts/host_calls.h"
#include "transfer/transfer_messages.h"
#include "transfer/transfer_progress.h"

namespace zarnel::transfer {

// The walk's link to the window's progress: each row is reported, and the
// walk stops after the cell during which a host went or was stopped, or the
// user asked it to.
class WalkProgress final : public grid::WalkObserver {
 public:
  WalkProgress(TransferProgress& progress, std::function<bool()> halted, hosts::RefusalTally& refusals)
      : progress_(progress), halted_(std::move(halted)), refusals_(refusals) {}
  void RowBegins(std::int32_t rowNumber) override { progress_.Row(rowNumber); }
  void CellBegins(std::int16_t sheetRow, std::int16_t columnIndex) override {
    refusals_.Mark();
    cell_ = {sheetRow, columnIndex};
  }
  bool StopAfterCell(bool cellDone) override {
    ++cellsVisited_;
    // A cell left as it was after a host refused one of its calls (the
    // selection, the read, the write).
    if (const auto refusal = refusals_.FirstSinceMark(); refusal && !cellDone) {
      if (refusedCells_++ == 0) firstRefused_ = RefusedCell{refusal->host, refusal->reason, cell_.first, cell_.second};
    }
    if (halted_()) return true;
    cancelled_ = progress_.Cancelled();
    return cancelled_;
  }
  std::int64_t CellsVisited() const { return cellsVisited_; }
  bool CancelledByUser() const { return cancelled_; }
  std::int64_t RefusedCells() const { return refusedCells_; }
  const std::optional<RefusedCell>& FirstRefused() const { return firstRefused_; }

 private:
  TransferProgress& progress_;
  std::function<bool()> halted_;
  hosts::RefusalTally& refusals_;
  std::pair<std::int16_t, std::int16_t> cell_{0, 0};
  std::int64_t cellsVisited_ = 0;
  bool cancelled_ = false;
  std::int64_t refusedCells_ = 0;
  std::optional<RefusedCell> firstRefused_;
};

}  // namespace zarnel::transfer
