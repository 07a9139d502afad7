// The options of a transfer, as the user has set them in the main window's
// options menu. Each is off unless the user turned it on; with all off, a
// transfer is the plain cell-by-cell pass.
#pragma once

namespace zarnel::transfer {

struct TransferOptions {
  // Multi-line texts (MTEXT) are read and written as cells' texts: CAD-->Excel
  // takes the text a multi-line text shows, without its formatting, its
  // paragraphs as line breaks; Excel-->CAD replaces its contents with the
  // sheet's text, and a value with a line break in a cell without a text
  // becomes a new multi-line text.
  bool multiLineTexts = false;
  // A text that touches or crosses a cell's line belongs to the one cell that
  // holds the middle of its extents (a middle on a line: the cell left of it,
  // or above it), instead of being seen by no cell.
  bool textsOverLines = false;
  // The fast pass: the table's texts are taken in one selection that the
  // view does not limit, and each cell's are told apart here by the same
  // rule as a cell's own selection; the sheet's values are read in one call
  // over the table's area, and a row's adjacent values are written in one.
  // The result is that of the cell-by-cell pass, in far fewer calls.
  bool fastTransfer = false;
  // The table read from its own lines: two picks, the table's top-left and
  // bottom-right corners, and its rows, columns and merged cells from the
  // lines and polylines inside them (grid/table_lines.h); the column count
  // is not used.
  bool lineTable = false;

  friend bool operator==(const TransferOptions&, const TransferOptions&) = default;
};

}  // namespace zarnel::transfer
