#include "transfer/mtext_text.h"

#include "automation/ascii.h"

#include <cstddef>
#include <optional>

#include "transfer/drawing_codes.h"

namespace zarnel::transfer {
namespace {

constexpr char16_t kEscape = u'\\';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kReturn = u'\r';
constexpr char16_t kArgumentEnd = u';';

// Codes whose argument runs to the next ';' and shows nothing.
bool TakesArgument(char16_t letter) {
  switch (letter) {
    case u'f':
    case u'F':
    case u'H':
    case u'C':
    case u'c':
    case u'W':
    case u'T':
    case u'Q':
    case u'A':
    case u'p':
      return true;
    default:
      return false;
  }
}

// The underline, overline and strike-through switches.
bool IsSwitch(char16_t letter) {
  switch (letter) {
    case u'L':
    case u'l':
    case u'O':
    case u'o':
    case u'K':
    case u'k':
      return true;
    default:
      return false;
  }
}

// Paragraph, column and alternate-units breaks: a line break in the cell.
bool IsBreak(char16_t letter) { return letter == u'P' || letter == u'N' || letter == u'X'; }

bool IsEscaped(char16_t c) { return c == kEscape || c == u'{' || c == u'}'; }

bool IsStackSeparator(char16_t c) { return c == u'^' || c == u'/' || c == u'#'; }

std::optional<unsigned> HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return static_cast<unsigned>(c - u'0');
  if (c >= u'a' && c <= u'f') return static_cast<unsigned>(c - u'a' + 10);
  if (c >= u'A' && c <= u'F') return static_cast<unsigned>(c - u'A' + 10);
  return std::nullopt;
}

// The character of "\U+XXXX" at `at` (the backslash), or 0 where there is none.
char16_t UnicodeAt(automation::TextView contents, std::size_t at) {
  constexpr std::size_t kLength = 7;  // backslash, U, +, four digits
  if (contents.size() - at < kLength || contents[at + 2] != u'+') return 0;
  unsigned value = 0;
  for (std::size_t i = at + 3; i < at + kLength; ++i) {
    const auto digit = HexValue(contents[i]);
    if (!digit) return 0;
    value = value * 16 + *digit;
  }
  return static_cast<char16_t>(value);
}

// Where the ';' that closes a stack begun at `from` stands, skipping the
// characters a backslash takes as they are; npos if it is never closed.
std::size_t StackEnd(automation::TextView contents, std::size_t from) {
  for (std::size_t i = from; i < contents.size(); ++i) {
    if (contents[i] == kEscape) {
      ++i;
    } else if (contents[i] == kArgumentEnd) {
      return i;
    }
  }
  return automation::TextView::npos;
}

// The text with each CR LF and lone CR as one line feed.
automation::Text LineFeeds(automation::TextView text) {
  automation::Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i] == kReturn ? kLineFeed : text[i];
    if (text[i] == kReturn && i + 1 < text.size() && text[i + 1] == kLineFeed) ++i;
  }
  return out;
}

// What the stack between `from` and `end` shows: "upper/lower", or the one
// part that is not empty.
automation::Text StackShown(automation::TextView contents, std::size_t from, std::size_t end) {
  automation::Text upper;
  automation::Text lower;
  automation::Text* part = &upper;
  for (std::size_t i = from; i < end; ++i) {
    if (contents[i] == kEscape && i + 1 < end) {
      *part += contents[++i];
    } else if (part == &upper && IsStackSeparator(contents[i])) {
      part = &lower;
    } else {
      *part += contents[i];
    }
  }
  // A raw break in a stack, escaped or not, is one line feed, as anywhere else.
  upper = ShownText(LineFeeds(upper));
  lower = ShownText(LineFeeds(lower));
  if (upper.empty()) return lower;
  if (lower.empty()) return upper;
  return upper + u'/' + lower;
}

}  // namespace

automation::Text MTextShownText(automation::TextView contents) {
  automation::Text shown;
  shown.reserve(contents.size());
  // The plain text since the last code; its "%%" codes are read when a code
  // ends it, so that a code never reaches across a formatting code.
  automation::Text plain;
  const auto endPlain = [&shown, &plain] {
    shown += ShownText(plain);
    plain.clear();
  };

  std::size_t i = 0;
  while (i < contents.size()) {
    const char16_t c = contents[i];
    if (c == u'{' || c == u'}') {
      endPlain();
      ++i;
      continue;
    }
    if (c == kReturn || c == kLineFeed) {
      endPlain();
      shown += kLineFeed;
      i += (c == kReturn && i + 1 < contents.size() && contents[i + 1] == kLineFeed) ? 2 : 1;
      continue;
    }
    if (c != kEscape || i + 1 == contents.size()) {
      plain += c;
      ++i;
      continue;
    }

    const char16_t code = contents[i + 1];
    if (IsEscaped(code) || code == u'~' || IsBreak(code) || IsSwitch(code)) {
      endPlain();
      if (IsEscaped(code)) shown += code;
      if (code == u'~') shown += u' ';
      if (IsBreak(code)) shown += kLineFeed;
      i += 2;
      continue;
    }
    if (TakesArgument(code)) {
      const std::size_t end = contents.find(kArgumentEnd, i + 2);
      if (end != automation::TextView::npos) {
        endPlain();
        i = end + 1;
        continue;
      }
    } else if (code == u'S') {
      const std::size_t end = StackEnd(contents, i + 2);
      if (end != automation::TextView::npos) {
        endPlain();
        shown += StackShown(contents, i + 2, end);
        i = end + 1;
        continue;
      }
    } else if (code == u'U') {
      if (const char16_t character = UnicodeAt(contents, i)) {
        endPlain();
        shown += character;
        i += 7;
        continue;
      }
    }
    // Not read as a code (unknown, unclosed, or "\M+nXXXX"): the backslash
    // stays, and what follows it is read as any other text.
    plain += c;
    ++i;
  }
  endPlain();
  return shown;
}

automation::Text MTextContents(automation::TextView shown) {
  automation::Text contents;
  contents.reserve(shown.size() + shown.size() / 4);
  // The text since the last character written as a code; it goes in as a
  // single-line text's string would, and MTextShownText reads it back as one
  // stretch, since nothing DrawingString writes is a backslash, brace or break.
  std::size_t plainStart = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char16_t c = shown[i];
    if (!IsEscaped(c) && c != kReturn && c != kLineFeed) continue;
    contents += DrawingString(shown.substr(plainStart, i - plainStart));
    if (c == kReturn || c == kLineFeed) {
      contents += u"\\P";
      if (c == kReturn && i + 1 < shown.size() && shown[i + 1] == kLineFeed) ++i;
    } else {
      contents += kEscape;
      contents += c;
    }
    plainStart = i + 1;
  }
  contents += DrawingString(shown.substr(plainStart));
  return contents;
}

bool IsMultiLineText(std::string_view objectName) {
  return automation::SameIgnoringAsciiCase(objectName, std::string_view("AcDbMText"));
}

bool HasLineBreak(automation::TextView text) { return text.find_first_of(u"\r\n") != automation::TextView::npos; }

}  // namespace zarnel::transfer
