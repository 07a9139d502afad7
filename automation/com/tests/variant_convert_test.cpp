// Variant <-> VARIANT: every supported type there and back, checked against the
// VARIANT's own fields, and the incoming-only and refused forms.
#include "automation/com/variant_convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "automation/com/com_object.h"
#include "automation/com/tests/test_support.h"
#include "testing/standin/sheet_input.h"

namespace zarnel::com {
namespace {

using automation::Array;
using automation::Text;
using automation::Variant;
using automation::Matrix;
using automation::VariantArray;

// Reads a VARIANT's fields directly (not through FromVariant) and compares them
// with the value it was made from.
::testing::AssertionResult PayloadMatches(const VARIANT& v, const Variant& expected);

template <class T>
::testing::AssertionResult VectorMatches(SAFEARRAY* sa, VARTYPE elementType, const Array<T>& expected,
                                         std::size_t elementSize) {
  if (!sa) return ::testing::AssertionFailure() << "no array";
  if (SafeArrayGetDim(sa) != 1) return ::testing::AssertionFailure() << "dimensions " << SafeArrayGetDim(sa);
  if (SafeArrayGetElemsize(sa) != elementSize)
    return ::testing::AssertionFailure() << "element size " << SafeArrayGetElemsize(sa);
  VARTYPE stored = VT_EMPTY;
  if (SUCCEEDED(SafeArrayGetVartype(sa, &stored)) && stored != elementType)
    return ::testing::AssertionFailure() << "element type " << stored;
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(sa, 1, &lower);
  SafeArrayGetUBound(sa, 1, &upper);
  if (lower != expected.lowerBound) return ::testing::AssertionFailure() << "lower bound " << lower;
  if (static_cast<long long>(upper) - lower + 1 != static_cast<long long>(expected.elements.size()))
    return ::testing::AssertionFailure() << "upper bound " << upper;
  for (LONG i = lower; i <= upper; ++i) {
    const auto& want = expected.elements[static_cast<std::size_t>(i - lower)];
    if constexpr (std::is_same_v<T, Variant>) {
      UniqueVariant element;
      if (FAILED(SafeArrayGetElement(sa, &i, element.Put()))) return ::testing::AssertionFailure() << "element " << i;
      auto inner = PayloadMatches(element.Get(), want);
      if (!inner) return inner << " at element " << i;
    } else {
      T got{};
      if (FAILED(SafeArrayGetElement(sa, &i, &got))) return ::testing::AssertionFailure() << "element " << i;
      if (std::memcmp(&got, &want, sizeof got) != 0) return ::testing::AssertionFailure() << "element " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

// A two-dimensional array read through the SafeArray API: dimension 1 the
// rows, 2 the columns, each element at rgIndices {row, column}.
::testing::AssertionResult MatrixMatches(SAFEARRAY* sa, const automation::Matrix& expected) {
  if (!sa) return ::testing::AssertionFailure() << "no array";
  if (SafeArrayGetDim(sa) != 2) return ::testing::AssertionFailure() << "dimensions " << SafeArrayGetDim(sa);
  if (SafeArrayGetElemsize(sa) != sizeof(VARIANT))
    return ::testing::AssertionFailure() << "element size " << SafeArrayGetElemsize(sa);
  LONG rowLower = 0, rowUpper = 0, columnLower = 0, columnUpper = 0;
  SafeArrayGetLBound(sa, 1, &rowLower);
  SafeArrayGetUBound(sa, 1, &rowUpper);
  SafeArrayGetLBound(sa, 2, &columnLower);
  SafeArrayGetUBound(sa, 2, &columnUpper);
  if (rowLower != expected.rowLowerBound || rowUpper - rowLower + 1 != expected.rows)
    return ::testing::AssertionFailure() << "rows " << rowLower << ".." << rowUpper;
  if (columnLower != expected.columnLowerBound || columnUpper - columnLower + 1 != expected.columns)
    return ::testing::AssertionFailure() << "columns " << columnLower << ".." << columnUpper;
  for (LONG r = rowLower; r <= rowUpper; ++r)
    for (LONG c = columnLower; c <= columnUpper; ++c) {
      LONG indices[2] = {r, c};
      UniqueVariant element;
      if (FAILED(SafeArrayGetElement(sa, indices, element.Put())))
        return ::testing::AssertionFailure() << "element (" << r << "," << c << ")";
      auto inner = PayloadMatches(element.Get(), *expected.At(r, c));
      if (!inner) return inner << " at element (" << r << "," << c << ")";
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PayloadMatches(const VARIANT& v, const Variant& expected) {
  if (V_VT(&v) != expected.Type())
    return ::testing::AssertionFailure() << "vt " << automation::TypeName(V_VT(&v)) << ", want "
                                         << automation::TypeName(expected.Type());
  auto bits = [](const auto& a, const auto& b) {
    return std::memcmp(&a, &b, sizeof a) == 0 ? ::testing::AssertionSuccess()
                                              : ::testing::AssertionFailure() << "payload differs";
  };
  if (const auto* x = expected.Get<std::int16_t>()) return bits(V_I2(&v), *x);
  if (const auto* x = expected.Get<std::int32_t>()) return bits(V_I4(&v), *x);
  if (const auto* x = expected.Get<float>()) return bits(V_R4(&v), *x);
  if (const auto* x = expected.Get<double>()) return bits(V_R8(&v), *x);
  if (const auto* x = expected.Get<automation::Currency>()) return bits(V_CY(&v).int64, x->scaled);
  if (const auto* x = expected.Get<automation::Date>()) return bits(V_DATE(&v), x->serial);
  if (const auto* x = expected.Get<automation::ErrorValue>()) return bits(V_ERROR(&v), x->scode);
  if (const auto* x = expected.Get<bool>()) {
    const VARIANT_BOOL want = *x ? static_cast<VARIANT_BOOL>(-1) : static_cast<VARIANT_BOOL>(0);
    return bits(V_BOOL(&v), want);
  }
  if (const auto* x = expected.Get<Text>()) {
    if (!V_BSTR(&v)) return ::testing::AssertionFailure() << "null BSTR";
    if (SysStringLen(V_BSTR(&v)) != x->size()) return ::testing::AssertionFailure() << "length " << SysStringLen(V_BSTR(&v));
    if (std::memcmp(V_BSTR(&v), x->data(), x->size() * 2) != 0) return ::testing::AssertionFailure() << "code units";
    if (V_BSTR(&v)[x->size()] != 0) return ::testing::AssertionFailure() << "not terminated";
    return ::testing::AssertionSuccess();
  }
  if (const auto* x = expected.Get<automation::Decimal>()) {
    const DECIMAL& d = V_DECIMAL(&v);
    if (d.scale != x->scale || d.sign != (x->negative ? DECIMAL_NEG : 0) || d.Hi32 != x->hi32 || d.Lo64 != x->lo64)
      return ::testing::AssertionFailure() << "decimal fields";
    return ::testing::AssertionSuccess();
  }
  if (const auto* x = expected.Get<automation::I2Ref>()) {
    return V_I2REF(&v) == x->target ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "target";
  }
  if (const auto* x = expected.Get<automation::ObjectRef>()) {
    if (!*x) return V_DISPATCH(&v) == nullptr ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not null";
    return V_DISPATCH(&v) != nullptr ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "null";
  }
  if (const auto* x = expected.Get<Array<double>>()) return VectorMatches(V_ARRAY(&v), VT_R8, *x, sizeof(double));
  if (const auto* x = expected.Get<Array<std::int16_t>>()) return VectorMatches(V_ARRAY(&v), VT_I2, *x, 2);
  if (const auto* x = expected.Get<VariantArray>()) return VectorMatches(V_ARRAY(&v), VT_VARIANT, *x, sizeof(VARIANT));
  if (const auto* x = expected.Get<automation::Matrix>()) return MatrixMatches(V_ARRAY(&v), *x);
  return ::testing::AssertionSuccess();  // VT_EMPTY, VT_NULL: the type says it all
}

Text Units(std::initializer_list<char16_t> units) { return Text(units); }

struct Case {
  const char* name;
  Variant value;
};

std::vector<Case> RoundTripCases() {
  return {
      {"empty", Variant()},
      {"null", Variant(automation::Null{})},
      {"i2 min", Variant(std::int16_t{-32768})},
      {"i2 max", Variant(std::int16_t{32767})},
      {"i2 zero", Variant(std::int16_t{0})},
      {"i4 min", Variant(std::int32_t{std::numeric_limits<std::int32_t>::min()})},
      {"i4 max", Variant(std::int32_t{std::numeric_limits<std::int32_t>::max()})},
      {"r4 one third", Variant(1.0f / 3.0f)},
      {"r4 negative zero", Variant(-0.0f)},
      {"r4 smallest subnormal", Variant(std::numeric_limits<float>::denorm_min())},
      {"r4 NaN with payload", Variant(std::bit_cast<float>(0x7FC01234u))},
      {"r8 0.1", Variant(0.1)},
      {"r8 negative zero", Variant(-0.0)},
      {"r8 max", Variant(std::numeric_limits<double>::max())},
      {"r8 smallest subnormal", Variant(std::numeric_limits<double>::denorm_min())},
      {"r8 infinity", Variant(-std::numeric_limits<double>::infinity())},
      {"r8 NaN with payload", Variant(std::bit_cast<double>(0x7FF8000000ABCDEFull))},
      {"currency min", Variant(automation::Currency{std::numeric_limits<std::int64_t>::min()})},
      {"currency 1.2345", Variant(automation::Currency{12345})},
      {"date", Variant(automation::Date{45000.75})},
      {"date before 1899", Variant(automation::Date{-1.5})},
      {"bstr empty", Variant(Text())},
      {"bstr ascii", Variant(u"TEXT")},
      {"bstr chinese", Variant(u"点选第一单元格左上角点: ")},
      {"bstr surrogate pair", Variant(u"\U0001F600x")},
      {"bstr unpaired high surrogate", Variant(Units({u'a', char16_t(0xD83D)}))},
      {"bstr unpaired low surrogate", Variant(Units({char16_t(0xDE00), u'b'}))},
      {"bstr embedded NUL", Variant(Units({u'a', u'\0', u'b'}))},
      {"bstr trailing NUL", Variant(Units({u'a', u'\0'}))},
      {"dispatch nothing", Variant(automation::ObjectRef{})},
      {"error missing", Variant::Missing()},
      {"error E_FAIL", Variant(automation::ErrorValue{E_FAIL})},
      {"bool true", Variant(true)},
      {"bool false", Variant(false)},
      {"decimal max", Variant(automation::Decimal{0, false, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull})},
      {"decimal -0.0000000000000000000000000001", Variant(automation::Decimal{28, true, 0, 1})},
      {"r8 array at 0", Variant(Array<double>{0, {1.5, -0.0, 1e300, 0.1}})},
      {"r8 array at 1", Variant(Array<double>{1, {2.0}})},
      {"r8 array at -3", Variant(Array<double>{-3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}})},
      {"r8 array empty", Variant(Array<double>{0, {}})},
      {"i2 array at 0", Variant(Array<std::int16_t>{0, {0}})},
      {"i2 array at 5", Variant(Array<std::int16_t>{5, {-32768, 32767, 7}})},
      {"variant array at 0", Variant(VariantArray{0, {Variant(u"TEXT")}})},
      {"variant array mixed at 2",
       Variant(VariantArray{2,
                            {Variant(std::int16_t{1}), Variant(u"两"), Variant(3.25), Variant(true), Variant(),
                             Variant(automation::Null{}), Variant::Missing(), Variant(automation::Currency{-5}),
                             Variant(Array<double>{1, {4.0, 5.0}})}})},
      {"variant array nested", Variant(VariantArray{-1, {Variant(VariantArray{7, {Variant(std::int32_t{9})}})}})},
      // Two dimensions: a worksheet area's values, every kind a cell gives.
      {"matrix 2x4 of every cell kind",
       Variant(Matrix{1, 1, 2, 4,
                      {Variant(u"文字"), Variant(12.5), Variant(automation::Date{45000.25}),
                       Variant(automation::Currency{123450000}), Variant(true), Variant(),
                       Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorNA}),
                       Variant(std::int16_t{-3})}})},
      {"matrix with i4, null and decimal at 0,-2",
       Variant(Matrix{0, -2, 3, 2,
                      {Variant(std::int32_t{1}), Variant(automation::Null{}), Variant(automation::Decimal{2, false, 0, 5}),
                       Variant(1.0f), Variant::Missing(), Variant(u"")}})},
      {"matrix 1x1", Variant(Matrix{1, 1, 1, 1, {Variant(u"one")}})},
      {"matrix 1xN", Variant(Matrix{7, 1, 1, 5, {Variant(1.0), Variant(2.0), Variant(3.0), Variant(4.0), Variant(5.0)}})},
      {"matrix Nx1", Variant(Matrix{1, 3, 4, 1, {Variant(u"a"), Variant(u"b"), Variant(), Variant(u"d")}})},
      {"matrix at negative bounds", Variant(Matrix{-5, -3, 2, 2, {Variant(1.0), Variant(2.0), Variant(3.0), Variant(4.0)}})},
  };
}

TEST(VariantTranslation, EverySupportedTypeGoesThereAndBackUnchanged) {
  for (const Case& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    UniqueVariant v;
    ASSERT_EQ(ToVariant(c.value, v.Get()), S_OK);
    EXPECT_TRUE(PayloadMatches(v.Get(), c.value));
    const auto back = FromVariant(v.Get());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.value) << automation::Describe(*back) << " vs " << automation::Describe(c.value);
  }
}

// The subscripts of a two-dimensional array, checked against oleaut32 itself:
// an array made by hand with SafeArrayCreate (bounds left-most first: 2 rows,
// 3 columns) is filled at rgIndices {row, column}, the order of its bounds
// (not the reverse that the reference pages of Get/PutElement describe): a
// put at {column 3, row 2} reads 3 as a row and is refused.
TEST(VariantTranslation, AMatrixElementComesBackAtItsRowAndColumn) {
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 1}};  // rows 1..2, columns 1..3
  UniqueVariant in;
  V_ARRAY(&in.Get()) = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(V_ARRAY(&in.Get()), nullptr);
  V_VT(&in.Get()) = VT_ARRAY | VT_VARIANT;
  SAFEARRAY* sa = V_ARRAY(&in.Get());
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(sa, 1, &upper), S_OK);
  EXPECT_EQ(upper, 2);  // dimension 1: the rows
  ASSERT_EQ(SafeArrayGetUBound(sa, 2, &upper), S_OK);
  EXPECT_EQ(upper, 3);  // dimension 2: the columns
  for (LONG r = 1; r <= 2; ++r)
    for (LONG c = 1; c <= 3; ++c) {
      UniqueVariant element;
      V_VT(&element.Get()) = VT_I4;
      V_I4(&element.Get()) = r * 10 + c;
      LONG indices[2] = {r, c};
      ASSERT_EQ(SafeArrayPutElement(sa, indices, &element.Get()), S_OK) << r << "," << c;
    }
  {
    UniqueVariant element;
    LONG columnFirst[2] = {3, 2};  // there is no row 3
    EXPECT_EQ(SafeArrayPutElement(sa, columnFirst, &element.Get()), DISP_E_BADINDEX);
  }

  const auto back = FromVariant(in.Get());
  ASSERT_TRUE(back.has_value());
  const auto* matrix = back->Get<Matrix>();
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->rows, 2);
  EXPECT_EQ(matrix->columns, 3);
  for (std::int32_t r = 1; r <= 2; ++r)
    for (std::int32_t c = 1; c <= 3; ++c) {
      ASSERT_NE(matrix->At(r, c), nullptr);
      EXPECT_EQ(*matrix->At(r, c), Variant(std::int32_t{r * 10 + c})) << r << "," << c;
    }
  EXPECT_EQ(matrix->At(3, 1), nullptr);
  EXPECT_EQ(matrix->At(1, 4), nullptr);
  EXPECT_EQ(matrix->At(0, 1), nullptr);

  // And going out, each element lands at {row, column} of the new array.
  UniqueVariant out;
  ASSERT_EQ(ToVariant(*back, out.Get()), S_OK);
  LONG twoThree[2] = {2, 3};
  UniqueVariant element;
  ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&out.Get()), twoThree, element.Put()), S_OK);
  EXPECT_EQ(FromVariant(element.Get()), Variant(std::int32_t{23}));
}

TEST(VariantTranslation, AMatrixWhoseElementsDoNotFitItsShapeCannotGoOut) {
  const Matrix cases[] = {
      {1, 1, 2, 2, {Variant(1.0), Variant(2.0), Variant(3.0)}},
      {1, 1, 1, 1, {}},
      {1, 1, -1, -1, {Variant(1.0)}},
      {2147483647, 1, 2, 1, {Variant(1.0), Variant(2.0)}},  // the second row is past LONG's range
  };
  for (const Matrix& m : cases) {
    SCOPED_TRACE(automation::Describe(Variant(m)));
    UniqueVariant v;
    EXPECT_EQ(ToVariant(Variant(m), v.Get()), E_INVALIDARG);
    EXPECT_EQ(V_VT(&v.Get()), VT_EMPTY);
  }
  // An element that cannot go out fails the whole; the ones made are released.
  UniqueVariant v;
  EXPECT_TRUE(FAILED(ToVariant(Variant(Matrix{1, 1, 1, 2, {Variant(u"made"), Variant(automation::I2Ref{nullptr})}}), v.Get())));
  EXPECT_EQ(V_VT(&v.Get()), VT_EMPTY);
}

TEST(VariantTranslation, ObjectsInAMatrixAreReferencedOnceEach) {
  testing::FakeDispatch fake;
  {
    VARIANT object;
    VariantInit(&object);
    V_VT(&object) = VT_DISPATCH;
    V_DISPATCH(&object) = &fake;
    const auto imported = FromVariant(object);
    ASSERT_TRUE(imported.has_value());
    UniqueVariant out;
    ASSERT_EQ(ToVariant(Variant(Matrix{1, 1, 1, 2, {*imported, Variant(1.0)}}), out.Get()), S_OK);
    const auto back = FromVariant(out.Get());
    ASSERT_TRUE(back.has_value());
    const auto* m = back->Get<Matrix>();
    ASSERT_NE(m, nullptr);
    const auto* com = dynamic_cast<const ComObject*>(automation::AsObject(*m->At(1, 1)).get());
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->Dispatch(), &fake);
  }
  EXPECT_EQ(fake.references, 0);
}

TEST(VariantTranslation, TrueIsMinusOneAndAnyNonZeroBoolReadsTrue) {
  UniqueVariant v;
  ASSERT_EQ(ToVariant(Variant(true), v.Get()), S_OK);
  EXPECT_EQ(V_BOOL(&v.Get()), -1);
  for (const VARIANT_BOOL raw : {VARIANT_BOOL(1), VARIANT_BOOL(-1), VARIANT_BOOL(0x7F00)}) {
    VARIANT in;
    VariantInit(&in);
    V_VT(&in) = VT_BOOL;
    V_BOOL(&in) = raw;
    EXPECT_EQ(FromVariant(in), Variant(true)) << raw;
  }
}

TEST(VariantTranslation, OutgoingReferencePointsAtTheCallersCounter) {
  std::int16_t row = 2;
  UniqueVariant v;
  ASSERT_EQ(ToVariant(Variant(automation::I2Ref{&row}), v.Get()), S_OK);
  EXPECT_EQ(V_VT(&v.Get()), VT_BYREF | VT_I2);
  EXPECT_EQ(V_I2REF(&v.Get()), &row);
  *V_I2REF(&v.Get()) = 40;  // the callee's write
  EXPECT_EQ(row, 40);
  v.Clear();  // clearing a reference leaves its target alone
  EXPECT_EQ(row, 40);
}

TEST(VariantTranslation, IncomingReferenceIsKeptOrReadAsAsked) {
  std::int16_t target = 17;
  VARIANT in;
  VariantInit(&in);
  V_VT(&in) = VT_BYREF | VT_I2;
  V_I2REF(&in) = &target;
  const auto kept = FromVariant(in, ByRef::Keep);
  ASSERT_TRUE(kept.has_value());
  ASSERT_NE(kept->Get<automation::I2Ref>(), nullptr);
  EXPECT_EQ(kept->Get<automation::I2Ref>()->target, &target);
  EXPECT_EQ(FromVariant(in, ByRef::Dereference), Variant(std::int16_t{17}));

  // VT_BYREF|VT_VARIANT holding a VT_I2 (how a Basic caller passes a variable).
  VARIANT inner;
  VariantInit(&inner);
  V_VT(&inner) = VT_I2;
  V_I2(&inner) = 5;
  VARIANT outer;
  VariantInit(&outer);
  V_VT(&outer) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&outer) = &inner;
  const auto viaVariant = FromVariant(outer, ByRef::Keep);
  ASSERT_TRUE(viaVariant.has_value());
  ASSERT_NE(viaVariant->Get<automation::I2Ref>(), nullptr);
  *viaVariant->Get<automation::I2Ref>()->target = 6;
  EXPECT_EQ(V_I2(&inner), 6);
  EXPECT_EQ(FromVariant(outer, ByRef::Dereference), Variant(std::int16_t{6}));
}

TEST(VariantTranslation, IncomingByReferenceValuesAndArraysAreRead) {
  LONG i4 = -123456;
  double r8 = 2.75;
  BSTR text = SysAllocString(L"点");
  const Bstr owner(text);
  VARIANT_BOOL flag = VARIANT_TRUE;
  UniqueVariant array;
  ASSERT_EQ(ToVariant(Variant(Array<double>{1, {7.0, 8.0, 9.0}}), array.Get()), S_OK);
  SAFEARRAY* sa = V_ARRAY(&array.Get());

  struct RefCase {
    const char* name;
    VARTYPE vt;
    void* target;
    Variant expected;
  };
  const RefCase cases[] = {
      {"i4", VT_BYREF | VT_I4, &i4, Variant(std::int32_t{-123456})},
      {"r8", VT_BYREF | VT_R8, &r8, Variant(2.75)},
      {"bstr", VT_BYREF | VT_BSTR, &text, Variant(u"点")},
      {"bool", VT_BYREF | VT_BOOL, &flag, Variant(true)},
      {"r8 array", VT_BYREF | VT_ARRAY | VT_R8, &sa, Variant(Array<double>{1, {7.0, 8.0, 9.0}})},
  };
  for (const RefCase& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT in;
    VariantInit(&in);
    V_VT(&in) = c.vt;
    V_BYREF(&in) = c.target;
    EXPECT_EQ(FromVariant(in, ByRef::Keep), c.expected);
  }
}

TEST(VariantTranslation, NullBstrReadsAsEmptyText) {
  VARIANT in;
  VariantInit(&in);
  V_VT(&in) = VT_BSTR;
  V_BSTR(&in) = nullptr;
  EXPECT_EQ(FromVariant(in), Variant(Text()));
}

TEST(VariantTranslation, UnsupportedTypesAreRefused) {
  UniqueVariant twoDimensional;
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
  V_ARRAY(&twoDimensional.Get()) = SafeArrayCreate(VT_R8, 2, bounds);
  V_VT(&twoDimensional.Get()) = VT_ARRAY | VT_R8;
  UniqueVariant threeDimensional;
  SAFEARRAYBOUND cube[3] = {{2, 1}, {2, 1}, {2, 1}};
  V_ARRAY(&threeDimensional.Get()) = SafeArrayCreate(VT_VARIANT, 3, cube);
  V_VT(&threeDimensional.Get()) = VT_ARRAY | VT_VARIANT;
  UniqueVariant shortsTwoDimensional;
  V_ARRAY(&shortsTwoDimensional.Get()) = SafeArrayCreate(VT_I2, 2, bounds);
  V_VT(&shortsTwoDimensional.Get()) = VT_ARRAY | VT_I2;
  UniqueVariant stringsTwoDimensional;
  V_ARRAY(&stringsTwoDimensional.Get()) = SafeArrayCreate(VT_BSTR, 2, bounds);
  V_VT(&stringsTwoDimensional.Get()) = VT_ARRAY | VT_BSTR;
  UniqueVariant doublesCalledVariants;  // two dimensions of 8-byte elements
  V_ARRAY(&doublesCalledVariants.Get()) = SafeArrayCreate(VT_R8, 2, bounds);
  V_VT(&doublesCalledVariants.Get()) = VT_ARRAY | VT_VARIANT;
  UniqueVariant unsupportedInside;  // a matrix holding a VT_I8
  V_ARRAY(&unsupportedInside.Get()) = SafeArrayCreate(VT_VARIANT, 2, bounds);
  V_VT(&unsupportedInside.Get()) = VT_ARRAY | VT_VARIANT;
  {
    UniqueVariant i8Element;
    V_VT(&i8Element.Get()) = VT_I8;
    V_I8(&i8Element.Get()) = 5;
    LONG at[2] = {0, 1};
    ASSERT_EQ(SafeArrayPutElement(V_ARRAY(&unsupportedInside.Get()), at, &i8Element.Get()), S_OK);
  }
  UniqueVariant strings;
  V_ARRAY(&strings.Get()) = SafeArrayCreateVector(VT_BSTR, 0, 1);
  V_VT(&strings.Get()) = VT_ARRAY | VT_BSTR;
  UniqueVariant doublesCalledShorts;  // element size does not match the declared type
  V_ARRAY(&doublesCalledShorts.Get()) = SafeArrayCreateVector(VT_R8, 0, 2);
  V_VT(&doublesCalledShorts.Get()) = VT_ARRAY | VT_I2;

  VARIANT i8, ui1, i1, noArray, nullRef;
  VariantInit(&i8);
  V_VT(&i8) = VT_I8;
  V_I8(&i8) = 1;
  VariantInit(&ui1);
  V_VT(&ui1) = VT_UI1;
  V_UI1(&ui1) = 1;
  VariantInit(&i1);
  V_VT(&i1) = VT_I1;
  VariantInit(&noArray);
  V_VT(&noArray) = VT_ARRAY | VT_R8;
  V_ARRAY(&noArray) = nullptr;
  VariantInit(&nullRef);
  V_VT(&nullRef) = VT_BYREF | VT_I2;
  V_I2REF(&nullRef) = nullptr;

  const std::pair<const char*, const VARIANT*> cases[] = {
      {"VT_I8", &i8},
      {"VT_UI1", &ui1},
      {"VT_I1", &i1},
      {"null array", &noArray},
      {"null reference", &nullRef},
      {"two dimensions of doubles", &twoDimensional.Get()},
      {"two dimensions of shorts", &shortsTwoDimensional.Get()},
      {"two dimensions of BSTR", &stringsTwoDimensional.Get()},
      {"three dimensions of VARIANT", &threeDimensional.Get()},
      {"two dimensions of doubles called VARIANT", &doublesCalledVariants.Get()},
      {"matrix holding an unsupported element", &unsupportedInside.Get()},
      {"array of BSTR", &strings.Get()},
      {"element size mismatch", &doublesCalledShorts.Get()},
  };
  for (const auto& [name, v] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FromVariant(*v, ByRef::Keep).has_value());
  }
}

TEST(VariantTranslation, AReferenceToNothingCannotGoOut) {
  UniqueVariant v;
  EXPECT_TRUE(FAILED(ToVariant(Variant(automation::I2Ref{nullptr}), v.Get())));
  EXPECT_EQ(V_VT(&v.Get()), VT_EMPTY);
  // Inside an array too; the elements already made are released with it.
  EXPECT_TRUE(FAILED(
      ToVariant(Variant(VariantArray{0, {Variant(u"made"), Variant(automation::I2Ref{nullptr})}}), v.Get())));
  EXPECT_EQ(V_VT(&v.Get()), VT_EMPTY);
}

TEST(VariantTranslation, ObjectsCrossAsTheirOwnDispatch) {
  testing::FakeDispatch fake;
  {
    // An incoming VT_UNKNOWN that answers IDispatch, and a VT_DISPATCH.
    for (VARTYPE vt : {VARTYPE(VT_UNKNOWN), VARTYPE(VT_DISPATCH)}) {
      VARIANT in;
      VariantInit(&in);
      V_VT(&in) = vt;
      V_DISPATCH(&in) = &fake;
      const auto object = FromVariant(in);
      ASSERT_TRUE(object.has_value());
      const auto* com = dynamic_cast<const ComObject*>(automation::AsObject(object).get());
      ASSERT_NE(com, nullptr);
      EXPECT_EQ(com->Dispatch(), &fake);
      // Going out again passes the same interface, not a wrapper of a wrapper.
      UniqueVariant out;
      ASSERT_EQ(ToVariant(*object, out.Get()), S_OK);
      EXPECT_EQ(V_DISPATCH(&out.Get()), &fake);
    }
  }
  EXPECT_EQ(fake.references, 0);
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
// An IUnknown that answers nothing but IUnknown.
struct OnlyUnknown final : IUnknown {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  long refs = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

TEST(VariantTranslation, UnknownWithoutDispatchIsRefused) {
  OnlyUnknown unknown;
  VARIANT in;
  VariantInit(&in);
  V_VT(&in) = VT_UNKNOWN;
  V_UNKNOWN(&in) = &unknown;
  EXPECT_FALSE(FromVariant(in).has_value());
  EXPECT_EQ(unknown.refs, 0);
}

}  // namespace
}  // namespace zarnel::com
