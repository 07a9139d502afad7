// The automation value type: what crosses between this program and the host
// applications. It mirrors an OLE Automation VARIANT closely enough that the COM
// binding is a one-to-one translation (see automation/com/), while the logic and the
// stand-in hosts stay portable C++.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarnel::automation {

class Object;
using ObjectRef = std::shared_ptr<Object>;
// A collection's enumerator (what _NewEnum gives): object.h.
class Enumerator;
using EnumeratorRef = std::shared_ptr<Enumerator>;

// Strings are UTF-16 code units exactly as a BSTR carries them; unpaired
// surrogates are kept as they are.
using Text = std::u16string;
using TextView = std::u16string_view;

// The HRESULT codes of the Windows SDK (winerror.h) that portable code needs,
// named after the SDK's names (DISP_E_PARAMNOTFOUND is kDispEParamNotFound);
// the COM binding checks each against the SDK's own.
inline constexpr std::int32_t kDispEParamNotFound = static_cast<std::int32_t>(0x80020004);  // a missing argument
inline constexpr std::int32_t kDispEException = static_cast<std::int32_t>(0x80020009);  // the callee raised an exception

// The VARTYPE codes of the kinds below; arrays and references add the flags.
enum class VarType : std::uint16_t {
  Empty = 0,
  Null = 1,
  I2 = 2,
  I4 = 3,
  R4 = 4,
  R8 = 5,
  Currency = 6,
  Date = 7,
  Bstr = 8,
  Dispatch = 9,
  Error = 10,
  Bool = 11,
  Variant = 12,
  Unknown = 13,
  Decimal = 14,
  ArrayFlag = 0x2000,
  ByRefFlag = 0x4000,
};

constexpr std::uint16_t VtCode(VarType t) { return static_cast<std::uint16_t>(t); }

struct Null {
  bool operator==(const Null&) const = default;
};

// Currency: a 64-bit integer scaled by 10,000 (CY).
struct Currency {
  std::int64_t scaled = 0;
  bool operator==(const Currency&) const = default;
};

// An OLE date: days since 30 December 1899, the fraction being the time of day.
struct Date {
  double serial = 0.0;
  bool operator==(const Date&) const = default;
};

// A 96-bit scaled integer (DECIMAL): value = (-1)^negative * (hi32:lo64) / 10^scale.
struct Decimal {
  std::uint8_t scale = 0;
  bool negative = false;
  std::uint32_t hi32 = 0;
  std::uint64_t lo64 = 0;
  bool operator==(const Decimal&) const = default;
};

// An error value (VT_ERROR), such as the "missing argument" kDispEParamNotFound.
struct ErrorValue {
  std::int32_t scode = 0;
  bool operator==(const ErrorValue&) const = default;
};

// A reference to the caller's 16-bit integer (VT_BYREF | VT_I2). The caller keeps
// ownership; the callee may read and write it for the length of one call only.
struct I2Ref {
  std::int16_t* target = nullptr;
  bool operator==(const I2Ref&) const = default;
};

class Variant;

// A reference to the caller's VARIANT (VT_BYREF | VT_VARIANT), where a
// member's out parameter puts its answer. The caller keeps ownership; the
// callee may write it for the length of one call only.
struct VariantRef {
  Variant* target = nullptr;
  bool operator==(const VariantRef&) const = default;
};

// A one-dimensional array with its lower bound (SAFEARRAY of one dimension).
template <class T>
struct Array {
  std::int32_t lowerBound = 0;
  std::vector<T> elements;

  // The element at a subscript as a caller indexes it (lower bound applied).
  const T* At(std::int32_t subscript) const {
    const std::int64_t offset = std::int64_t{subscript} - lowerBound;
    if (offset < 0 || offset >= static_cast<std::int64_t>(elements.size())) return nullptr;
    return &elements[static_cast<std::size_t>(offset)];
  }
  bool operator==(const Array&) const = default;
};

class Variant;
using VariantArray = Array<Variant>;

// A two-dimensional array of VARIANTs with its lower bounds (SAFEARRAY of
// VT_VARIANT with two dimensions), as a worksheet area's Value gives it: the
// first subscript is the row, the second the column, as in v(row, column).
// The elements are row after row; a well-formed matrix holds exactly
// rows * columns of them (a conversion or a host refuses any other).
struct Matrix {
  std::int32_t rowLowerBound = 1;
  std::int32_t columnLowerBound = 1;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<Variant> elements;  // row-major

  // Whether the element count fits the shape and no count is negative.
  bool WellFormed() const;
  // The element at (row, column) as a caller indexes it (lower bounds
  // applied); null outside the matrix or when it is not well formed.
  const Variant* At(std::int32_t row, std::int32_t column) const;
  bool operator==(const Matrix&) const = default;
};

class Variant {
 public:
  using Storage = std::variant<std::monostate,  // VT_EMPTY
                               Null,            // VT_NULL
                               std::int16_t,    // VT_I2
                               std::int32_t,    // VT_I4
                               float,           // VT_R4
                               double,          // VT_R8
                               Currency,        // VT_CY
                               Date,            // VT_DATE
                               Text,            // VT_BSTR
                               ObjectRef,       // VT_DISPATCH
                               ErrorValue,      // VT_ERROR
                               bool,            // VT_BOOL
                               Decimal,         // VT_DECIMAL
                               I2Ref,           // VT_BYREF | VT_I2
                               VariantRef,      // VT_BYREF | VT_VARIANT
                               Array<double>,   // VT_ARRAY | VT_R8
                               Array<std::int16_t>,  // VT_ARRAY | VT_I2
                               VariantArray,         // VT_ARRAY | VT_VARIANT (one dimension)
                               Matrix,               // VT_ARRAY | VT_VARIANT (two dimensions)
                               EnumeratorRef>;       // VT_UNKNOWN (an enumerator)

  Variant() = default;
  Variant(Null v) : value_(v) {}
  Variant(std::int16_t v) : value_(v) {}
  Variant(std::int32_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(Currency v) : value_(v) {}
  Variant(Date v) : value_(v) {}
  Variant(Text v) : value_(std::move(v)) {}
  Variant(const char16_t* v) : value_(Text(v)) {}
  Variant(ObjectRef v) : value_(std::move(v)) {}
  Variant(ErrorValue v) : value_(v) {}
  Variant(bool v) : value_(v) {}
  Variant(Decimal v) : value_(v) {}
  Variant(I2Ref v) : value_(v) {}
  Variant(VariantRef v) : value_(v) {}
  Variant(Array<double> v) : value_(std::move(v)) {}
  Variant(Array<std::int16_t> v) : value_(std::move(v)) {}
  Variant(VariantArray v);
  Variant(Matrix v);
  Variant(EnumeratorRef v) : value_(std::move(v)) {}

  static Variant Missing() { return Variant(ErrorValue{kDispEParamNotFound}); }

  // The VARTYPE code, flags included (VT_ARRAY|VT_R8, VT_BYREF|VT_I2, ...).
  // A one-dimensional VariantArray and a Matrix share VT_ARRAY|VT_VARIANT, as
  // their SAFEARRAYs do: the dimension count tells them apart.
  std::uint16_t Type() const;
  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }

  template <class T>
  const T* Get() const {
    return std::get_if<T>(&value_);
  }
  const Storage& Raw() const { return value_; }

  bool operator==(const Variant& other) const;

 private:
  Storage value_;
};

inline Variant::Variant(VariantArray v) : value_(std::move(v)) {}
inline Variant::Variant(Matrix v) : value_(std::move(v)) {}

// A readable form for logs and test failures: "VT_I2:6", "VT_BSTR:\"TEXT\"".
std::string Describe(const Variant& v);
std::string TypeName(std::uint16_t vt);

// The tree's one codec between UTF-16 texts, UTF-8 and the window system's
// wide strings.
//
// An unpaired surrogate has no UTF-8 form: ToUtf8 writes U+FFFD for it, or,
// with LoneSurrogates::Keep (a record that must give back every code unit),
// the three bytes of its number, which FromUtf8 reads back as that code unit.
// FromUtf8 reads every byte that starts no well-formed sequence (a lead byte
// without its continuation bytes, a stray continuation byte, an overlong
// form, a number above U+10FFFF) as one U+FFFD.
enum class LoneSurrogates { Replace, Keep };
std::string ToUtf8(TextView text, LoneSurrogates lone = LoneSurrogates::Replace);
Text FromUtf8(std::string_view utf8);
// The UTF-8 bytes of one code point (up to 0x10FFFF); a surrogate gets the
// three bytes of its number.
void AppendUtf8(std::string& out, std::uint32_t codePoint);
// The UTF-16 code units of one code point (a surrogate pair above 0xFFFF).
void AppendUtf16(Text& out, std::uint32_t codePoint);
// A text as a wide string and back: code unit for code unit where wchar_t is
// 16 bits (Windows), one code point per wchar_t where it is 32 (an unpaired
// surrogate as its number, a number above U+10FFFF as U+FFFD).
std::wstring ToWide(TextView text);
Text FromWide(std::wstring_view wide);

}  // namespace zarnel::automation
