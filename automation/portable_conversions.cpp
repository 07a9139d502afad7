// OLE Automation's standard conversions as they behave in the en-US locale:
// '.' as the decimal point, ',' as the thousands separator, "$" as the
// currency symbol, and the short date and time forms M/D/YYYY h:mm:ss AM.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "automation/ascii.h"
#include "automation/conversions.h"

namespace zarnel::automation {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A parsed number: sign * digits * 10^exponent, digits without leading zeros.
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

std::optional<std::int32_t> HexOrOctal(TextView s) {
  // "&H1F", "&O17": the bits of a 16-bit value, so "&HFFFF" is -1.
  if (s.size() < 3 || s[0] != u'&') return std::nullopt;
  const char16_t kind = s[1];
  const int base = (kind == u'H' || kind == u'h') ? 16 : (kind == u'O' || kind == u'o') ? 8 : 0;
  if (base == 0) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const int d = HexDigitValue(s[i]);
    if (d < 0 || d >= base) return std::nullopt;
    v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    if (v > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
}

std::optional<DecimalNumber> ParseNumber(TextView s) {
  DecimalNumber n;
  std::size_t i = 0;
  bool sign = false, parens = false;
  auto takeSign = [&]() {
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-') && !sign) {
      n.negative = s[i] == u'-';
      sign = true;
      ++i;
      return true;
    }
    return false;
  };
  // Before the digits, blanks, plus signs, one minus, one opening parenthesis
  // and the currency symbol may come in any order.
  for (; i < s.size(); ++i) {
    if (IsBlank(s[i]) || s[i] == u'+' || s[i] == u'$') continue;
    if (s[i] == u'-') {
      if (n.negative) return std::nullopt;
      n.negative = true;
      sign = true;
    } else if (s[i] == u'(' && !parens) {
      parens = true;
    } else {
      break;
    }
  }
  bool anyDigit = false;
  long fractionDigits = 0;
  // Integer part, thousands separators allowed once a digit has been seen.
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      anyDigit = true;
      if (!n.digits.empty() || s[i] != u'0') n.digits += static_cast<char>(s[i]);
    } else if (s[i] == u',' && anyDigit) {
      continue;
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == u'.') {
    ++i;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      anyDigit = true;
      if (!n.digits.empty() || s[i] != u'0') n.digits += static_cast<char>(s[i]);
      ++fractionDigits;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) expNegative = s[j++] == u'-';
    if (j >= s.size() || !IsDigit(s[j])) return std::nullopt;
    for (; j < s.size() && IsDigit(s[j]); ++j) {
      if (exponent < 100000) exponent = exponent * 10 + (s[j] - u'0');
    }
    if (expNegative) exponent = -exponent;
    i = j;
  }
  // Trailing sign and closing parenthesis.
  takeSign();
  if (parens) {
    if (i >= s.size() || s[i] != u')') return std::nullopt;
    ++i;
    if (n.negative) return std::nullopt;  // "(-5)" has two signs
    n.negative = true;
  }
  takeSign();
  if (i != s.size()) return std::nullopt;
  // Digits dropped as leading zeros of the fraction still count for its scale.
  n.exponent = exponent - fractionDigits;
  return n;
}

// The number rounded to an integer, an exact half to the even neighbour;
// nullopt beyond 16 bits.
std::optional<std::int16_t> RoundToI2(const DecimalNumber& n) {
  if (n.digits.empty()) return std::int16_t{0};
  std::string integer, fraction;
  const long len = static_cast<long>(n.digits.size());
  if (n.exponent >= 0) {
    if (len + n.exponent > 6) return std::nullopt;
    integer = n.digits + std::string(static_cast<std::size_t>(n.exponent), '0');
  } else if (-n.exponent >= len) {
    if (-n.exponent > len) {
      // Below 0.1: rounds to 0.
      return std::int16_t{0};
    }
    fraction = n.digits;
  } else {
    integer = n.digits.substr(0, static_cast<std::size_t>(len + n.exponent));
    fraction = n.digits.substr(static_cast<std::size_t>(len + n.exponent));
    if (integer.size() > 6) return std::nullopt;
  }
  long value = integer.empty() ? 0 : std::stol(integer);
  if (!fraction.empty()) {
    const bool half = fraction[0] == '5' && fraction.find_first_not_of('0', 1) == std::string::npos;
    if (fraction[0] > '5' || (fraction[0] == '5' && !half) || (half && (value % 2) == 1)) ++value;
  }
  if (n.negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

Text Ascii(const std::string& s) { return Text(s.begin(), s.end()); }

// printf's %G with the given precision, as VarBstrFromR4 / VarBstrFromR8 give it.
Text RealToText(double value, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", precision, value);
  std::string s = buf;
  // No negative zero.
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s = s.substr(1);
  return Ascii(s);
}

Text IntegerToText(long long v) { return Ascii(std::to_string(v)); }

// 96-bit magnitude / 10^scale, exact, trailing zeros of the fraction dropped.
Text DecimalToText(const Decimal& d) {
  // Long division of the 96-bit integer by 10, digit by digit.
  std::uint32_t parts[3] = {d.hi32, static_cast<std::uint32_t>(d.lo64 >> 32), static_cast<std::uint32_t>(d.lo64)};
  std::string digits;
  while (parts[0] || parts[1] || parts[2]) {
    std::uint64_t rem = 0;
    for (auto& p : parts) {
      const std::uint64_t cur = (rem << 32) | p;
      p = static_cast<std::uint32_t>(cur / 10);
      rem = cur % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rem));
  }
  if (digits.empty()) digits.push_back('0');
  const std::size_t scale = d.scale;
  if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
  std::string integer = digits.substr(0, digits.size() - scale);
  std::string fraction = digits.substr(digits.size() - scale);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string s;
  if (d.negative && (integer != "0" || !fraction.empty())) s.push_back('-');
  s += integer;
  if (!fraction.empty()) {
    s.push_back('.');
    s += fraction;
  }
  return Ascii(s);
}

Text CurrencyToText(const Currency& c) {
  const bool negative = c.scaled < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(c.scaled) : static_cast<std::uint64_t>(c.scaled);
  Decimal d;
  d.scale = 4;
  d.negative = negative;
  d.lo64 = magnitude;
  return DecimalToText(d);
}

// Days since 1 March of year 0 to a civil date (proleptic Gregorian).
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

std::optional<Text> DateToText(const Date& date) {
  const double serial = date.serial;
  // The range of dates that OLE accepts: years 100 to 9999.
  if (!(serial >= -657434.0 && serial < 2958466.0)) return std::nullopt;
  long long days = static_cast<long long>(std::trunc(serial));
  long long seconds = std::llround(std::fabs(serial - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += serial < 0 ? -1 : 1;
  }
  // Serial 0 is 30 December 1899, which is 25569 days before 1 January 1970.
  long long y;
  unsigned m, d;
  CivilFromDays(days - 25569, y, m, d);
  std::string out;
  char buf[64];
  // Day 0 shows as its time alone, midnight included.
  if (days != 0) {
    std::snprintf(buf, sizeof buf, "%u/%u/%lld", m, d, y);
    out = buf;
  }
  if (seconds != 0 || days == 0) {
    const long long h = seconds / 3600, mi = (seconds / 60) % 60, s = seconds % 60;
    const long long h12 = h % 12 == 0 ? 12 : h % 12;
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld %s", h12, mi, s, h < 12 ? "AM" : "PM");
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return Ascii(out);
}

}  // namespace

std::optional<std::int16_t> PortableConversions::TextToI2(TextView text) const {
  // The text ends at its first NUL, as OLE reads it.
  text = text.substr(0, text.find(u'\0'));
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  const TextView s = text.substr(b, e - b);
  if (s.empty()) return std::nullopt;
  if (s[0] == u'&') {
    const auto v = HexOrOctal(s);
    if (!v) return std::nullopt;
    return static_cast<std::int16_t>(*v);
  }
  const auto number = ParseNumber(s);
  if (!number) return std::nullopt;
  return RoundToI2(*number);
}

std::optional<Text> PortableConversions::VariantToText(const Variant& value) const {
  const auto& raw = value.Raw();
  if (std::holds_alternative<std::monostate>(raw)) return Text();
  if (const auto* s = std::get_if<Text>(&raw)) return *s;
  if (const auto* i2 = std::get_if<std::int16_t>(&raw)) return IntegerToText(*i2);
  if (const auto* i4 = std::get_if<std::int32_t>(&raw)) return IntegerToText(*i4);
  if (const auto* r4 = std::get_if<float>(&raw)) return SingleToText(*r4);
  if (const auto* r8 = std::get_if<double>(&raw)) return RealToText(*r8, 15);
  if (const auto* b = std::get_if<bool>(&raw)) return Text(*b ? u"True" : u"False");
  if (const auto* cy = std::get_if<Currency>(&raw)) return CurrencyToText(*cy);
  if (const auto* dec = std::get_if<Decimal>(&raw)) return DecimalToText(*dec);
  if (const auto* date = std::get_if<Date>(&raw)) return DateToText(*date);
  if (const auto* ref = std::get_if<I2Ref>(&raw)) {
    if (!ref->target) return std::nullopt;
    return IntegerToText(*ref->target);
  }
  // Null, error values, objects and arrays have no string form.
  return std::nullopt;
}

Text PortableConversions::SingleToText(float value) const { return RealToText(static_cast<double>(value), 7); }

}  // namespace zarnel::automation
