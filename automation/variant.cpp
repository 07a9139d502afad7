#include "automation/variant.h"

#include <cstdio>
#include <cstring>

namespace zarnel::automation {

namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

std::string Number(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// "[lower bound]{e0,e1,...}".
template <class T, class F>
std::string Join(const Array<T>& a, F element) {
  std::string s = "[";
  s += std::to_string(a.lowerBound);
  s += "]{";
  for (std::size_t i = 0; i < a.elements.size(); ++i) {
    if (i) s += ',';
    s += element(a.elements[i]);
  }
  s += '}';
  return s;
}

// "[row lower bound,column lower bound]RxC{{e11,e12},{e21,e22}}"; a matrix
// whose elements do not fit its shape shows them in one run after "!".
std::string JoinRows(const Matrix& m) {
  std::string s = "[" + std::to_string(m.rowLowerBound) + "," + std::to_string(m.columnLowerBound) + "]" +
                  std::to_string(m.rows) + "x" + std::to_string(m.columns);
  const bool fits = m.WellFormed();
  s += fits ? "{" : "!{";
  for (std::size_t i = 0; i < m.elements.size(); ++i) {
    const bool rowStart = fits && i % static_cast<std::size_t>(m.columns) == 0;
    if (i) s += ',';
    if (rowStart) s += '{';
    s += Describe(m.elements[i]);
    if (fits && (i + 1) % static_cast<std::size_t>(m.columns) == 0) s += '}';
  }
  s += '}';
  return s;
}

}  // namespace

bool Matrix::WellFormed() const {
  if (rows < 0 || columns < 0) return false;
  return static_cast<std::uint64_t>(elements.size()) ==
         static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
}

const Variant* Matrix::At(std::int32_t row, std::int32_t column) const {
  if (!WellFormed()) return nullptr;
  const std::int64_t r = std::int64_t{row} - rowLowerBound;
  const std::int64_t c = std::int64_t{column} - columnLowerBound;
  if (r < 0 || r >= rows || c < 0 || c >= columns) return nullptr;
  return &elements[static_cast<std::size_t>(r * columns + c)];
}

std::uint16_t Variant::Type() const {
  static constexpr std::uint16_t kArray = VtCode(VarType::ArrayFlag);
  static constexpr std::uint16_t kByRef = VtCode(VarType::ByRefFlag);
  return std::visit(Overload{
                        [](std::monostate) { return VtCode(VarType::Empty); },
                        [](Null) { return VtCode(VarType::Null); },
                        [](std::int16_t) { return VtCode(VarType::I2); },
                        [](std::int32_t) { return VtCode(VarType::I4); },
                        [](float) { return VtCode(VarType::R4); },
                        [](double) { return VtCode(VarType::R8); },
                        [](Currency) { return VtCode(VarType::Currency); },
                        [](Date) { return VtCode(VarType::Date); },
                        [](const Text&) { return VtCode(VarType::Bstr); },
                        [](const ObjectRef&) { return VtCode(VarType::Dispatch); },
                        [](ErrorValue) { return VtCode(VarType::Error); },
                        [](bool) { return VtCode(VarType::Bool); },
                        [](Decimal) { return VtCode(VarType::Decimal); },
                        [](I2Ref) { return static_cast<std::uint16_t>(kByRef | VtCode(VarType::I2)); },
                        [](VariantRef) { return static_cast<std::uint16_t>(kByRef | VtCode(VarType::Variant)); },
                        [](const Array<double>&) { return static_cast<std::uint16_t>(kArray | VtCode(VarType::R8)); },
                        [](const Array<std::int16_t>&) {
                          return static_cast<std::uint16_t>(kArray | VtCode(VarType::I2));
                        },
                        [](const VariantArray&) { return static_cast<std::uint16_t>(kArray | VtCode(VarType::Variant)); },
                        [](const Matrix&) { return static_cast<std::uint16_t>(kArray | VtCode(VarType::Variant)); },
                        [](const EnumeratorRef&) { return VtCode(VarType::Unknown); },
                    },
                    value_);
}

bool Variant::operator==(const Variant& other) const {
  if (value_.index() != other.value_.index()) return false;
  return std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        const T& b = std::get<T>(other.value_);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          // Bit-for-bit, so that -0 and NaN payloads are told apart.
          return std::memcmp(&a, &b, sizeof a) == 0;
        } else {
          return a == b;
        }
      },
      value_);
}

std::string TypeName(std::uint16_t vt) {
  std::string prefix;
  if (vt & VtCode(VarType::ByRefFlag)) prefix += "VT_BYREF|";
  if (vt & VtCode(VarType::ArrayFlag)) prefix += "VT_ARRAY|";
  const auto base = static_cast<std::uint16_t>(vt & 0x0FFF);
  const char* name = "VT_?";
  switch (static_cast<VarType>(base)) {
    case VarType::Empty: name = "VT_EMPTY"; break;
    case VarType::Null: name = "VT_NULL"; break;
    case VarType::I2: name = "VT_I2"; break;
    case VarType::I4: name = "VT_I4"; break;
    case VarType::R4: name = "VT_R4"; break;
    case VarType::R8: name = "VT_R8"; break;
    case VarType::Currency: name = "VT_CY"; break;
    case VarType::Date: name = "VT_DATE"; break;
    case VarType::Bstr: name = "VT_BSTR"; break;
    case VarType::Dispatch: name = "VT_DISPATCH"; break;
    case VarType::Error: name = "VT_ERROR"; break;
    case VarType::Bool: name = "VT_BOOL"; break;
    case VarType::Variant: name = "VT_VARIANT"; break;
    case VarType::Unknown: name = "VT_UNKNOWN"; break;
    case VarType::Decimal: name = "VT_DECIMAL"; break;
    default: break;
  }
  return prefix + name;
}

std::string Describe(const Variant& v) {
  std::string value = std::visit(
      Overload{
          [](std::monostate) { return std::string(); },
          [](Null) { return std::string(); },
          [](std::int16_t x) { return std::to_string(x); },
          [](std::int32_t x) { return std::to_string(x); },
          [](float x) { return Number(x); },
          [](double x) { return Number(x); },
          [](Currency x) { return std::to_string(x.scaled) + "/10000"; },
          [](Date x) { return Number(x.serial); },
          [](const Text& x) {
            std::string s = "\"";
            s += ToUtf8(x);
            s += '"';
            return s;
          },
          [](const ObjectRef& x) { return std::string(x ? "object" : "nothing"); },
          [](ErrorValue x) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(x.scode));
            return std::string(buf);
          },
          [](bool x) { return std::string(x ? "True" : "False"); },
          [](Decimal x) {
            std::string s = x.negative ? "-" : "";
            s += std::to_string(x.lo64);
            s += "e-";
            s += std::to_string(x.scale);
            if (x.hi32) {
              s += "+hi";
              s += std::to_string(x.hi32);
            }
            return s;
          },
          [](I2Ref x) {
            std::string s = "&";
            s += x.target ? std::to_string(*x.target) : std::string("null");
            return s;
          },
          [](VariantRef x) { return x.target ? "&" + Describe(*x.target) : std::string("&null"); },
          [](const Array<double>& a) { return Join(a, [](double x) { return Number(x); }); },
          [](const Array<std::int16_t>& a) { return Join(a, [](std::int16_t x) { return std::to_string(x); }); },
          [](const VariantArray& a) { return Join(a, [](const Variant& x) { return Describe(x); }); },
          [](const Matrix& m) { return JoinRows(m); },
          [](const EnumeratorRef& x) { return std::string(x ? "enumerator" : "nothing"); },
      },
      v.Raw());
  const std::string type = TypeName(v.Type());
  return value.empty() ? type : type + ":" + value;
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(Text& out, std::uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

namespace {

// The code point that starts at text[i], a pair taken whole (i then moves on
// past its first half); an unpaired surrogate is its own number.
std::uint32_t CodePointAt(TextView text, std::size_t& i) {
  const std::uint32_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    ++i;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00u);
  }
  return c;
}

bool IsSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::string ToUtf8(TextView text, LoneSurrogates lone) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t c = CodePointAt(text, i);
    AppendUtf8(out, IsSurrogate(c) && lone == LoneSurrogates::Replace ? 0xFFFD : c);
  }
  return out;
}

Text FromUtf8(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 0x6) {
      len = 2;
    } else if ((b >> 4) == 0xE) {
      len = 3;
    } else if ((b >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      // The smallest number each length may carry; below it the form is overlong.
      static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      std::uint32_t value = b & (0x7Fu >> len);
      bool formed = i + len <= utf8.size();
      for (std::size_t k = 1; formed && k < len; ++k) {
        const auto cont = static_cast<unsigned char>(utf8[i + k]);
        formed = (cont >> 6) == 0x2;
        value = (value << 6) | (cont & 0x3Fu);
      }
      if (formed && value >= kLeast[len] && value <= 0x10FFFF) {
        c = value;
      } else {
        len = 1;
      }
    }
    i += len;
    AppendUtf16(out, c);
  }
  return out;
}

std::wstring ToWide(TextView text) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return std::wstring(text.begin(), text.end());
  } else {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out += static_cast<wchar_t>(CodePointAt(text, i));
    return out;
  }
}

Text FromWide(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return Text(wide.begin(), wide.end());
  } else {
    Text out;
    out.reserve(wide.size());
    for (const wchar_t w : wide) {
      const auto c = static_cast<std::uint32_t>(w);
      AppendUtf16(out, c <= 0x10FFFF ? c : 0xFFFD);
    }
    return out;
  }
}

}  // namespace zarnel::automation
