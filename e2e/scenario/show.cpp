#include "e2e/scenario/show.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace zarnel::e2e {

namespace {

std::string Pad(const std::string& s, int width) {
  return s + std::string(static_cast<std::size_t>(std::max(0, width - DisplayWidth(s))), ' ');
}

// A string for one table cell: line breaks and tabs shown as such.
std::string Visible(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

bool IsEntity(const Record& r) {
  return (r.keyword == "text" || r.keyword == "mtext") ? r.fields.size() == 5
                                                      : (r.keyword == "entity" && r.fields.size() == 6);
}

std::string MvgString(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  return out + "'";
}

}  // namespace

int DisplayWidth(const std::string& utf8) {
  const std::u16string u = automation::FromUtf8(utf8);
  int w = 0;
  for (char16_t c : u) {
    if (c >= 0xDC00 && c < 0xE000) continue;  // the second half of a pair
    w += c >= 0x2E80 ? 2 : 1;
  }
  return w;
}

std::string SheetTable(const std::vector<Record>& records) {
  // (workbook, sheet) -> (row, column) -> text
  std::map<std::pair<std::string, std::string>, std::map<std::pair<int, int>, std::string>> sheets;
  for (const Record& r : records) {
    if (r.keyword != "cell" || r.fields.size() != 5) continue;
    const auto row = r.fields[2].Number(), col = r.fields[3].Number();
    // Only the cells a worksheet has (rows 1..1048576, columns 1..16384).
    if (!row || !col || !(*row >= 1 && *row <= 1048576) || !(*col >= 1 && *col <= 16384)) continue;
    sheets[{r.fields[0].text, r.fields[1].text}][{static_cast<int>(*row), static_cast<int>(*col)}] =
        Visible(r.fields[4].text);
  }
  if (sheets.empty()) return "  (no cells)\n";
  std::string out;
  for (const auto& [name, cells] : sheets) {
    int rows = 0, cols = 0;
    for (const auto& [at, text] : cells) rows = std::max(rows, at.first), cols = std::max(cols, at.second);
    std::vector<int> width(static_cast<std::size_t>(cols) + 1, 1);
    width[0] = std::max(3, static_cast<int>(std::to_string(rows).size()));
    for (const auto& [at, text] : cells)
      width[static_cast<std::size_t>(at.second)] = std::max(width[static_cast<std::size_t>(at.second)], DisplayWidth(text));
    out += "  " + name.first + " / " + name.second + "\n";
    std::string head = "  " + Pad("", width[0]);
    for (int c = 1; c <= cols; ++c) head += " | " + Pad(std::string(1, static_cast<char>('A' + (c - 1) % 26)), width[static_cast<std::size_t>(c)]);
    out += head + "\n";
    for (int r = 1; r <= rows; ++r) {
      std::string line = "  " + Pad(std::to_string(r), width[0]);
      for (int c = 1; c <= cols; ++c) {
        const auto it = cells.find({r, c});
        line += " | " + Pad(it == cells.end() ? "" : it->second, width[static_cast<std::size_t>(c)]);
      }
      out += line + "\n";
    }
  }
  return out;
}

std::string DrawingTable(const std::vector<Record>& records) {
  std::map<std::string, std::vector<const Record*>> documents;
  std::vector<std::string> order;
  for (const Record& r : records) {
    if (!IsEntity(r)) continue;
    if (!documents.count(r.fields[0].text)) order.push_back(r.fields[0].text);
    documents[r.fields[0].text].push_back(&r);
  }
  if (order.empty()) return "  (no entities)\n";
  std::string out;
  char line[160];
  for (const std::string& doc : order) {
    out += "  " + doc + "\n";
    std::snprintf(line, sizeof line, "  %-6s %-20s %-20s %-8s %s\n", "type", "x", "y", "height", "string");
    out += line;
    for (const Record* r : documents[doc]) {
      const std::size_t o = r->keyword == "entity" ? 1 : 0;
      const std::string type = r->keyword == "entity" ? r->fields[1].text : r->keyword == "text" ? "TEXT" : "MTEXT";
      std::snprintf(line, sizeof line, "  %-6s %-20s %-20s %-8s ", type.c_str(), r->fields[1 + o].text.c_str(),
                    r->fields[2 + o].text.c_str(), r->fields[3 + o].text.c_str());
      out += line + ("\"" + Visible(r->fields[4 + o].text) + "\"") + "\n";
    }
  }
  return out;
}

std::string DrawingMvg(const std::vector<Record>& records, const std::string& document, const GridLines& grid,
                       int width, int height, const std::string& font) {
  double minX = 0, maxX = 1, minY = 0, maxY = 1;
  bool any = false;
  auto take = [&](double x, double y) {
    if (!any) minX = maxX = x, minY = maxY = y, any = true;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (double x : grid.xs)
    for (double y : grid.ys) take(x, y);
  for (const auto& s : grid.segments) {
    take(s[0], s[1]);
    take(s[2], s[3]);
  }
  struct Text {
    double x, y, h;
    std::string s;
    bool multi;
  };
  std::vector<Text> texts;
  for (const Record& r : records) {
    if (!IsEntity(r) || r.fields[0].text != document || r.keyword == "entity") continue;
    const auto x = r.fields[1].Number(), y = r.fields[2].Number(), h = r.fields[3].Number();
    if (!x || !y || !h) continue;
    texts.push_back({*x, *y, *h, r.fields[4].text, r.keyword == "mtext"});
    take(*x, *y);
    take(*x, *y + *h);
  }
  const double margin = 20;
  const double scale = std::min((width - 2 * margin) / std::max(1e-9, maxX - minX),
                                (height - 2 * margin) / std::max(1e-9, maxY - minY));
  // Centred in the picture, y up.
  auto px = [&](double x) { return width / 2.0 + (x - (minX + maxX) / 2) * scale; };
  auto py = [&](double y) { return height / 2.0 - (y - (minY + maxY) / 2) * scale; };
  std::string out;
  char buf[200];
  out += "fill none\nstroke '#3060a0'\nstroke-width 1\n";
  if (!grid.ys.empty())
    for (double x : grid.xs) {
      std::snprintf(buf, sizeof buf, "line %.1f,%.1f %.1f,%.1f\n", px(x), py(grid.ys.front()), px(x), py(grid.ys.back()));
      out += buf;
    }
  if (!grid.xs.empty())
    for (double y : grid.ys) {
      std::snprintf(buf, sizeof buf, "line %.1f,%.1f %.1f,%.1f\n", px(grid.xs.front()), py(y), px(grid.xs.back()), py(y));
      out += buf;
    }
  for (const auto& s : grid.segments) {
    std::snprintf(buf, sizeof buf, "line %.1f,%.1f %.1f,%.1f\n", px(s[0]), py(s[1]), px(s[2]), py(s[3]));
    out += buf;
  }
  out += "stroke none\nfont " + MvgString(font) + "\n";
  for (const Text& t : texts) {
    std::snprintf(buf, sizeof buf, "fill '%s'\nfont-size %.1f\ntext %.1f,%.1f ", t.multi ? "#a04000" : "black",
                  std::max(4.0, t.h * scale), px(t.x), py(t.y));
    out += buf + MvgString(t.s) + "\n";
  }
  return out;
}

}  // namespace zarnel::e2e
