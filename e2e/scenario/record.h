// One line of a scenario file or of a server's state file: a keyword and its
// fields. Both files share this syntax, so an expectation is written exactly
// as the state line that must come out.
//
//   keyword field field ...      # a comment runs to the end of the line
//
// A field is a bare word (no blanks, no '"', no '#') or a quoted string with
// the escapes \" \\ \n \t and \uXXXX (one UTF-16 code unit, so that any BSTR
// can be written down, unpaired surrogates included). Text is UTF-8.
// A bare word that reads entirely as a decimal number is also a number;
// numbers compare bit for bit after conversion to a double, so "51.6" and
// "51.600000000000001" are the same field and "51.6" and "51.61" are not.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

namespace zarnel::e2e {

struct Field {
  std::string text;   // the word, or the string's contents with the escapes undone
  bool quoted = false;

  std::optional<double> Number() const;
  bool operator==(const Field& other) const;  // numbers bit for bit, else text and quoting
};

struct Record {
  std::string keyword;
  std::vector<Field> fields;
  int line = 0;  // 1-based line in its file, 0 when made in code

  bool operator==(const Record& other) const { return keyword == other.keyword && fields == other.fields; }
  // The line as it would be written (fields quoted where they must be).
  std::string ToString() const;
};

class ParseError : public std::runtime_error {
 public:
  ParseError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Splits one line into fields. Returns nothing for a blank or comment line.
// Throws ParseError for an unterminated string or a bad escape.
std::optional<Record> ParseLine(std::string_view line, int lineNumber);

// Every non-blank line of a text, in order.
std::vector<Record> ParseLines(std::string_view text);

// A string as a quoted field, escaping what must be escaped.
std::string Quote(std::string_view utf8);
// A double written so that it reads back to the same bits.
std::string FormatNumber(double value);

// A field's text holds a UTF-16 text code unit for code unit as
// automation::ToUtf8(text, automation::LoneSurrogates::Keep) writes it, and
// automation::FromUtf8 reads it back: the three bytes of an unpaired
// surrogate's number are written as \uXXXX by Quote and read back by
// ParseLine.

}  // namespace zarnel::e2e
