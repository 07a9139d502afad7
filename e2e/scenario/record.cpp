#include "e2e/scenario/record.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "automation/ascii.h"
#include "automation/variant.h"

namespace zarnel::e2e {

namespace {

// Surrogates get their 3-byte form, so that an unpaired one survives the
// round trip.
using automation::AppendUtf8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<double> Field::Number() const {
  if (quoted || text.empty()) return std::nullopt;
  const char first = text[0];
  if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  return v;
}

bool Field::operator==(const Field& other) const {
  if (quoted != other.quoted) return false;
  const auto a = Number();
  const auto b = other.Number();
  if (a && b) return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
  return text == other.text;
}

std::string Record::ToString() const {
  std::string out = keyword;
  for (const Field& f : fields) {
    out += ' ';
    bool bare = !f.quoted && !f.text.empty();
    for (char c : f.text)
      if (IsBlank(c) || c == '"' || c == '#' || c == '\\') bare = false;
    out += bare ? f.text : Quote(f.text);
  }
  return out;
}

std::optional<Record> ParseLine(std::string_view line, int lineNumber) {
  Record rec;
  rec.line = lineNumber;
  std::vector<Field> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    Field f;
    if (line[i] == '"') {
      f.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          f.text += c;
          continue;
        }
        if (i >= line.size()) throw ParseError(lineNumber, "a backslash ends the line");
        const char e = line[i++];
        switch (e) {
          case '"': f.text += '"'; break;
          case '\\': f.text += '\\'; break;
          case 'n': f.text += '\n'; break;
          case 't': f.text += '\t'; break;
          case 'u': {
            if (i + 4 > line.size()) throw ParseError(lineNumber, "\\u needs four hex digits");
            std::uint32_t cp = 0;
            for (int k = 0; k < 4; ++k) {
              const int h = automation::HexDigitValue(line[i++]);
              if (h < 0) throw ParseError(lineNumber, "\\u needs four hex digits");
              cp = (cp << 4) | static_cast<std::uint32_t>(h);
            }
            AppendUtf8(f.text, cp);
            break;
          }
          default: throw ParseError(lineNumber, std::string("unknown escape \\") + e);
        }
      }
      if (!closed) throw ParseError(lineNumber, "unterminated string");
      if (i < line.size() && !IsBlank(line[i]) && line[i] != '#')
        throw ParseError(lineNumber, "a string must be followed by a blank");
    } else {
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        if (line[i] == '"') throw ParseError(lineNumber, "a quote inside a word");
        f.text += line[i++];
      }
    }
    fields.push_back(std::move(f));
  }
  if (fields.empty()) return std::nullopt;
  if (fields.front().quoted) throw ParseError(lineNumber, "a line must start with a keyword");
  rec.keyword = std::move(fields.front().text);
  rec.fields.assign(std::make_move_iterator(fields.begin() + 1), std::make_move_iterator(fields.end()));
  return rec;
}

std::vector<Record> ParseLines(std::string_view text) {
  std::vector<Record> out;
  int number = 0;
  std::size_t start = 0;
  // A UTF-8 byte order mark at the very start is not part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    if (auto rec = ParseLine(text.substr(start, end - start), number)) out.push_back(std::move(*rec));
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

std::string Quote(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else if (c == 0xED && i + 2 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0xA0) {
      // A surrogate code unit on its own.
      const std::uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      out += buf;
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

std::string FormatNumber(double value) {
  char buf[40];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

}  // namespace zarnel::e2e
