// Plain views of a sheet and a drawing for people: text tables of the state
// lines, and an ImageMagick drawing (MVG) of a drawing's texts over its grid.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "e2e/scenario/record.h"

namespace zarnel::e2e {

// Every sheet's non-empty cells (cell lines) as a grid from row 1 and
// column 1 to the last used, one block per workbook and sheet.
std::string SheetTable(const std::vector<Record>& records);

// Every entity (text, mtext, entity lines) as a list per document, in
// drawing order.
std::string DrawingTable(const std::vector<Record>& records);

struct GridLines {
  std::vector<double> xs;  // the column lines
  std::vector<double> ys;  // the row lines, top first
  // Lines drawn as they are (x1, y1, x2, y2): a table's own lines.
  std::vector<std::array<double, 4>> segments = {};
};

// The texts of one document drawn over the grid, fitted into an image of
// the given size: an MVG file for `convert -draw @file`.
std::string DrawingMvg(const std::vector<Record>& records, const std::string& document, const GridLines& grid,
                       int width, int height, const std::string& font);

// Columns a string takes in a terminal: two for CJK and full-width
// characters, one for the others.
int DisplayWidth(const std::string& utf8);

}  // namespace zarnel::e2e
