// What the user sees of a transfer's walk while the main window is hidden:
// which direction runs, the row of how many, and a way to stop it. The Win32
// progress window and the headless window's record are its implementations.
#pragma once

#include <cstdint>
#include <string>

#include "transfer/direction.h"

namespace zarnel::transfer {

class TransferProgress {
 public:
  virtual ~TransferProgress() = default;

  // The walk begins: it will visit totalRows rows.
  virtual void Begin(Direction direction, std::int32_t totalRows) = 0;
  // Row rowNumber (from 1) is about to be visited.
  virtual void Row(std::int32_t rowNumber) = 0;
  // Asked after each cell: true when the user has asked to stop; the walk
  // then ends after the cell just done.
  virtual bool Cancelled() = 0;
  // The transfer's teardown: the progress goes away.
  virtual void End() = 0;
};

// The progress line, e.g. "CAD-->Excel 正在传送：第 3 行，共 12 行".
std::u16string ProgressLine(Direction direction, std::int32_t rowNumber, std::int32_t totalRows);

}  // namespace zarnel::transfer
