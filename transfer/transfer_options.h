// The options of the window's options menu that change what a transfer does,
// read at the start of each transfer. All off: the programs do as they always
// have.
#pragma once

namespace zarnel::transfer {

struct TransferOptions {
  // Multi-line texts (MTEXT) are read and written as cells' texts.
  bool multiLineTexts = false;
  // A text that touches or crosses a cell's line belongs to the cell that
  // holds the middle of its extents.
  bool textsOverLines = false;
};

}  // namespace zarnel::transfer
