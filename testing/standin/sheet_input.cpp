#include "testing/standin/sheet_input.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zarnel::standin {

using automation::Text;
using automation::TextView;
using automation::Variant;

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7F; }

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameUpper(TextView a, std::u16string_view upper) {
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != upper[i]) return false;
  return true;
}

TextView Trim(TextView t) {
  while (!t.empty() && t.front() == u' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
  return t;
}

struct ErrorName {
  std::u16string_view name;
  std::int32_t code;
};
constexpr std::array<ErrorName, 7> kErrors{{{u"#NULL!", kErrorNull},
                                            {u"#DIV/0!", kErrorDiv0},
                                            {u"#VALUE!", kErrorValue},
                                            {u"#REF!", kErrorRef},
                                            {u"#NAME?", kErrorName},
                                            {u"#NUM!", kErrorNum},
                                            {u"#N/A", kErrorNA}}};

std::optional<std::int32_t> ErrorCode(TextView t) {
  for (const auto& e : kErrors)
    if (SameUpper(t, e.name)) return e.code;
  return std::nullopt;
}

double KeepFifteenDigits(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return std::strtod(buffer, nullptr);
}

struct Number {
  double value = 0;
  bool currency = false;
};

// A typed number, or nothing.
std::optional<Number> ReadNumber(TextView t) {
  t = Trim(t);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  Number n;
  if (i < t.size() && t[i] == u'$') {
    n.currency = true;
    ++i;
  }
  std::string plain;  // ASCII digits, point and exponent for strtod
  std::size_t groupDigits = 0;
  bool grouped = false, anyDigit = false;
  while (i < t.size() && (IsDigit(t[i]) || t[i] == u',')) {
    if (t[i] == u',') {
      if (!anyDigit || (grouped && groupDigits != 3) || (!grouped && groupDigits > 3)) return std::nullopt;
      grouped = true;
      groupDigits = 0;
    } else {
      plain.push_back(static_cast<char>(t[i]));
      ++groupDigits;
      anyDigit = true;
    }
    ++i;
  }
  if (grouped && groupDigits != 3) return std::nullopt;
  if (i < t.size() && t[i] == u'.') {
    plain.push_back('.');
    ++i;
    while (i < t.size() && IsDigit(t[i])) {
      plain.push_back(static_cast<char>(t[i++]));
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    plain.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) plain.push_back(static_cast<char>(t[i++]));
    if (i >= t.size() || !IsDigit(t[i])) return std::nullopt;
    while (i < t.size() && IsDigit(t[i])) plain.push_back(static_cast<char>(t[i++]));
  }
  bool percent = false;
  if (i < t.size() && t[i] == u'%') {
    percent = true;
    ++i;
  }
  if (i != t.size()) return std::nullopt;
  double v = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  if (percent) v /= 100;
  n.value = KeepFifteenDigits(negative ? -v : v);
  return n;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// Month first: M/D, M-D, M/D/Y, M-D-Y, one kind of separator.
std::optional<double> ReadDate(TextView t, int currentYear) {
  t = Trim(t);
  std::array<int, 3> parts{};
  std::array<std::size_t, 3> widths{};
  std::size_t count = 0;
  char16_t separator = 0;
  std::size_t i = 0;
  while (true) {
    if (count == 3) return std::nullopt;
    const std::size_t start = i;
    int value = 0;
    while (i < t.size() && IsDigit(t[i]) && i - start < 4) value = value * 10 + (t[i++] - u'0');
    if (i == start || (i < t.size() && IsDigit(t[i]))) return std::nullopt;
    parts[count] = value;
    widths[count++] = i - start;
    if (i == t.size()) break;
    if (t[i] != u'/' && t[i] != u'-') return std::nullopt;
    if (separator && t[i] != separator) return std::nullopt;
    separator = t[i++];
  }
  if (count < 2 || widths[0] > 2 || widths[1] > 2) return std::nullopt;
  int year = currentYear;
  if (count == 3) {
    if (widths[2] == 2 || widths[2] == 1)
      year = parts[2] < 30 ? 2000 + parts[2] : 1900 + parts[2];
    else if (widths[2] == 4 && parts[2] >= 1900)
      year = parts[2];
    else
      return std::nullopt;
  }
  const int month = parts[0], day = parts[1];
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return DateSerial(year, month, day);
}

// A small recogniser of the spreadsheet's formula syntax: enough to tell a
// formula that would be entered from one that would be refused.
class FormulaSyntax {
 public:
  explicit FormulaSyntax(TextView body) : s_(body) {}

  bool Valid() {
    if (!Expression()) return false;
    Blanks();
    return i_ == s_.size();
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && s_[i_] == u' ') ++i_;
  }
  bool Peek(char16_t c) const { return i_ < s_.size() && s_[i_] == c; }

  bool Expression() {
    if (!Term()) return false;
    while (true) {
      const std::size_t before = i_;
      Blanks();
      if (i_ >= s_.size() || s_[i_] == u')' || s_[i_] == u',') return true;
      if (!BinaryOperator()) {
        // Blanks between two references are the intersection operator.
        if (i_ == before || !lastWasName_) return false;
        if (!Term() || !lastWasName_) return false;
        continue;
      }
      if (!Term()) return false;
    }
  }

  bool BinaryOperator() {
    const char16_t c = s_[i_];
    if (c == u'<') {
      ++i_;
      if (Peek(u'=') || Peek(u'>')) ++i_;
      return true;
    }
    if (c == u'>') {
      ++i_;
      if (Peek(u'=')) ++i_;
      return true;
    }
    if (std::u16string_view(u"+-*/^&=").find(c) != std::u16string_view::npos) {
      ++i_;
      return true;
    }
    return false;
  }

  bool Term() {
    Blanks();
    while (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-' || s_[i_] == u'@')) {
      ++i_;
      Blanks();
    }
    if (!Primary()) return false;
    while (Peek(u'%')) ++i_;
    return true;
  }

  bool Primary() {
    lastWasName_ = false;
    if (i_ >= s_.size()) return false;
    const char16_t c = s_[i_];
    if (c == u'(') {
      ++i_;
      if (!Expression()) return false;
      Blanks();
      if (!Peek(u')')) return false;
      ++i_;
      return true;
    }
    if (c == u'"') {
      ++i_;
      while (true) {
        if (i_ >= s_.size()) return false;
        if (s_[i_++] == u'"') {
          if (Peek(u'"')) {
            ++i_;
            continue;
          }
          return true;
        }
      }
    }
    if (c == u'#') {
      for (const auto& e : kErrors)
        if (s_.size() - i_ >= e.name.size() && SameUpper(s_.substr(i_, e.name.size()), e.name)) {
          i_ += e.name.size();
          return true;
        }
      return false;
    }
    if (IsDigit(c) || c == u'.') {
      const std::size_t start = i_;
      while (i_ < s_.size() && (IsDigit(s_[i_]) || s_[i_] == u'.')) ++i_;
      if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
        ++i_;
        if (Peek(u'+') || Peek(u'-')) ++i_;
        if (i_ >= s_.size() || !IsDigit(s_[i_])) return false;
        while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
      }
      // A row range such as 1:3 reads as a reference.
      if (Peek(u':')) return Name(start);
      return ReadNumber(s_.substr(start, i_ - start)).has_value();
    }
    if (IsLetter(c) || c == u'_' || c == u'\\' || c == u'$' || c == u'\'') return Name(i_);
    return false;
  }

  // A reference, a name or a function call, as one word: letters, digits,
  // _ . $ : ! | and quoted parts ('Sheet 1'!A1, cmd|' /c x'!A1).
  bool Name(std::size_t start) {
    i_ = start;
    while (i_ < s_.size()) {
      const char16_t c = s_[i_];
      if (c == u'\'') {
        ++i_;
        while (true) {
          if (i_ >= s_.size()) return false;
          if (s_[i_++] == u'\'') {
            if (Peek(u'\'')) {
              ++i_;
              continue;
            }
            break;
          }
        }
      } else if (IsLetter(c) || IsDigit(c) || std::u16string_view(u"_.$:!|\\").find(c) != std::u16string_view::npos) {
        ++i_;
      } else {
        break;
      }
    }
    if (i_ == start || s_[i_ - 1] == u':' || s_[i_ - 1] == u'!' || s_[i_ - 1] == u'|') return false;
    if (Peek(u'(')) {
      ++i_;
      Blanks();
      if (Peek(u')')) {
        ++i_;
        return true;
      }
      while (true) {
        if (!Expression()) return false;
        Blanks();
        if (Peek(u',')) {
          ++i_;
          continue;
        }
        if (!Peek(u')')) return false;
        ++i_;
        return true;
      }
    }
    lastWasName_ = true;
    return true;
  }

  TextView s_;
  std::size_t i_ = 0;
  bool lastWasName_ = false;
};

std::optional<TypedInput> Formula(Text formula) {
  if (!FormulaSyntax(TextView(formula).substr(1)).Valid()) return std::nullopt;
  return TypedInput{SheetError(kErrorName), std::move(formula)};
}

}  // namespace

Variant SheetError(std::int32_t code) { return Variant(automation::ErrorValue{kSheetErrorBase + code}); }

double DateSerial(int year, int month, int day) {
  // Days from the civil date (proleptic Gregorian), then from 30 December 1899.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = static_cast<long>(era) * 146097 + doe - 719468;  // days since 1970-01-01
  return static_cast<double>(days + 25569);
}

std::optional<TypedInput> ReadTypedInput(TextView typed, int currentYear) {
  if (!typed.empty() && typed.front() == u'\'') return TypedInput{Variant(Text(typed.substr(1))), std::nullopt};
  if (!typed.empty() && typed.front() == u'=') return Formula(Text(typed));
  if (const auto n = ReadNumber(typed)) {
    if (n->currency) return TypedInput{Variant(automation::Currency{std::llround(n->value * 10000)}), std::nullopt};
    return TypedInput{Variant(n->value), std::nullopt};
  }
  if (!typed.empty() && (typed.front() == u'+' || typed.front() == u'-'))
    return Formula(u"=" + Text(typed));
  if (!typed.empty() && typed.front() == u'@') return Formula(u"=" + Text(typed.substr(1)));
  const TextView trimmed = Trim(typed);
  if (SameUpper(trimmed, u"TRUE")) return TypedInput{Variant(true), std::nullopt};
  if (SameUpper(trimmed, u"FALSE")) return TypedInput{Variant(false), std::nullopt};
  if (const auto code = ErrorCode(trimmed)) return TypedInput{SheetError(*code), std::nullopt};
  if (const auto date = ReadDate(typed, currentYear)) return TypedInput{Variant(automation::Date{*date}), std::nullopt};
  return TypedInput{Variant(Text(typed)), std::nullopt};
}

}  // namespace zarnel::standin
