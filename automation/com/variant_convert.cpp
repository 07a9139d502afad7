#include "automation/com/variant_convert.h"

#include <climits>
#include <cstring>
#include <type_traits>

#include "automation/com/com_object.h"

namespace zarnel::com {

namespace {

using automation::Variant;

static_assert(std::is_same_v<SHORT, std::int16_t>, "VT_I2 is a 16-bit signed integer");
// The automation layer's names for the SDK's codes are the SDK's codes.
static_assert(automation::kDispEParamNotFound == DISP_E_PARAMNOTFOUND);
static_assert(automation::kDispEException == DISP_E_EXCEPTION);

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

class DefaultBridge final : public ObjectBridge {
 public:
  ComPtr<IDispatch> Export(const automation::ObjectRef& object) const override {
    if (const auto* com = dynamic_cast<const ComObject*>(object.get())) return ComPtr<IDispatch>::Retain(com->Dispatch());
    return nullptr;
  }
  automation::ObjectRef Import(ComPtr<IDispatch> dispatch) const override {
    return std::make_shared<ComObject>(std::move(dispatch));
  }
};

// A one-dimensional array of fixed-size elements, copied in.
template <class T>
HRESULT VectorOf(VARTYPE vt, const automation::Array<T>& array, SAFEARRAY*& out) {
  const std::size_t count = array.elements.size();
  if (count > static_cast<std::size_t>(LONG_MAX)) return E_INVALIDARG;
  if (count > 0 && static_cast<long long>(array.lowerBound) + static_cast<long long>(count) - 1 > LONG_MAX)
    return E_INVALIDARG;
  UniqueSafeArray sa(SafeArrayCreateVector(vt, array.lowerBound, static_cast<ULONG>(count)));
  if (!sa) return E_OUTOFMEMORY;
  if (count > 0) {
    SafeArrayData data(sa.get());
    if (!data.Ok()) return E_UNEXPECTED;
    std::memcpy(data.Data(), array.elements.data(), count * sizeof(T));
  }
  out = sa.release();
  return S_OK;
}

HRESULT VectorOfVariants(const automation::VariantArray& array, const ObjectBridge& bridge, ByRef references,
                         SAFEARRAY*& out) {
  const std::size_t count = array.elements.size();
  if (count > static_cast<std::size_t>(LONG_MAX)) return E_INVALIDARG;
  if (count > 0 && static_cast<long long>(array.lowerBound) + static_cast<long long>(count) - 1 > LONG_MAX)
    return E_INVALIDARG;
  UniqueSafeArray sa(SafeArrayCreateVector(VT_VARIANT, array.lowerBound, static_cast<ULONG>(count)));
  if (!sa) return E_OUTOFMEMORY;
  if (count > 0) {
    SafeArrayData data(sa.get());
    if (!data.Ok()) return E_UNEXPECTED;
    auto* elements = static_cast<VARIANT*>(data.Data());
    for (std::size_t i = 0; i < count; ++i) {
      // The elements start as VT_EMPTY; the array's destruction clears the
      // ones already filled if a later one fails.
      const HRESULT hr = ToVariant(array.elements[i], elements[i], bridge, references);
      if (FAILED(hr)) return hr;
    }
  }
  out = sa.release();
  return S_OK;
}

// A two-dimensional array of VARIANTs, made and filled through the SafeArray
// API alone, never by its memory layout:
//  - SafeArrayCreate takes the bounds as Basic declares v(rows, columns):
//    bound 0 the rows, bound 1 the columns;
//  - SafeArrayGetLBound/GetUBound number the dimensions from 1 in the same
//    order: dimension 1 the rows (Basic's UBound(v, 1)), 2 the columns;
//  - Get/PutElement take rgIndices in that same order too: {row, column}.
// The reference pages of SafeArrayGetElement/PutElement say that rgIndices[0]
// is the right-most dimension, which would make it {column, row}; oleaut32
// does otherwise: rgIndices[i] indexes the dimension of the bound that
// SafeArrayCreate was given at i (the COM tests check it on an array of 2
// rows and 3 columns, where a row index of 3 is refused with
// DISP_E_BADINDEX, and oleaut32's own conformance tests check it per
// dimension). Rows and columns are therefore told apart by the dimension
// numbers of SafeArrayGetLBound/GetUBound, and the indices follow them.
HRESULT MatrixOfVariants(const automation::Matrix& matrix, const ObjectBridge& bridge, ByRef references,
                         SAFEARRAY*& out) {
  if (!matrix.WellFormed()) return E_INVALIDARG;
  const auto fits = [](std::int32_t lower, std::int32_t count) {
    return count == 0 || static_cast<long long>(lower) + static_cast<long long>(count) - 1 <= LONG_MAX;
  };
  if (!fits(matrix.rowLowerBound, matrix.rows) || !fits(matrix.columnLowerBound, matrix.columns)) return E_INVALIDARG;
  SAFEARRAYBOUND bounds[2];
  bounds[0].cElements = static_cast<ULONG>(matrix.rows);
  bounds[0].lLbound = static_cast<LONG>(matrix.rowLowerBound);
  bounds[1].cElements = static_cast<ULONG>(matrix.columns);
  bounds[1].lLbound = static_cast<LONG>(matrix.columnLowerBound);
  UniqueSafeArray sa(SafeArrayCreate(VT_VARIANT, 2, bounds));
  if (!sa) return E_OUTOFMEMORY;
  std::size_t i = 0;
  for (std::int32_t r = 0; r < matrix.rows; ++r) {
    for (std::int32_t c = 0; c < matrix.columns; ++c, ++i) {
      UniqueVariant element;
      if (const HRESULT hr = ToVariant(matrix.elements[i], element.Get(), bridge, references); FAILED(hr)) return hr;
      LONG indices[2] = {static_cast<LONG>(matrix.rowLowerBound + r), static_cast<LONG>(matrix.columnLowerBound + c)};
      // The array keeps a copy (VariantCopy); the element is cleared here.
      if (const HRESULT hr = SafeArrayPutElement(sa.get(), indices, &element.Get()); FAILED(hr)) return hr;
    }
  }
  out = sa.release();
  return S_OK;
}

std::optional<Variant> MatrixFrom(SAFEARRAY* sa, const ObjectBridge& bridge) {
  if (!sa || SafeArrayGetDim(sa) != 2 || SafeArrayGetElemsize(sa) != sizeof(VARIANT)) return std::nullopt;
  LONG lower[2] = {0, 0};
  LONG upper[2] = {0, 0};
  for (UINT d = 0; d < 2; ++d)
    if (FAILED(SafeArrayGetLBound(sa, d + 1, &lower[d])) || FAILED(SafeArrayGetUBound(sa, d + 1, &upper[d])))
      return std::nullopt;
  const long long rows = static_cast<long long>(upper[0]) - static_cast<long long>(lower[0]) + 1;
  const long long columns = static_cast<long long>(upper[1]) - static_cast<long long>(lower[1]) + 1;
  if (rows < 0 || columns < 0 || rows > INT_MAX || columns > INT_MAX) return std::nullopt;
  automation::Matrix out{static_cast<std::int32_t>(lower[0]), static_cast<std::int32_t>(lower[1]),
                         static_cast<std::int32_t>(rows), static_cast<std::int32_t>(columns), {}};
  out.elements.reserve(static_cast<std::size_t>(rows * columns));
  for (long long r = 0; r < rows; ++r) {
    for (long long c = 0; c < columns; ++c) {
      LONG indices[2] = {static_cast<LONG>(lower[0] + r), static_cast<LONG>(lower[1] + c)};
      UniqueVariant element;
      // A copy of the element (VariantCopy), cleared when read.
      if (FAILED(SafeArrayGetElement(sa, indices, element.Put()))) return std::nullopt;
      auto value = FromVariant(element.Get(), ByRef::Dereference, bridge);
      if (!value) return std::nullopt;
      out.elements.push_back(std::move(*value));
    }
  }
  return Variant(std::move(out));
}

// The bounds of a one-dimensional array, or false.
bool VectorBounds(SAFEARRAY* sa, std::size_t elementSize, LONG& lower, std::size_t& count) {
  if (!sa || SafeArrayGetDim(sa) != 1 || SafeArrayGetElemsize(sa) != elementSize) return false;
  LONG upper = 0;
  if (FAILED(SafeArrayGetLBound(sa, 1, &lower)) || FAILED(SafeArrayGetUBound(sa, 1, &upper))) return false;
  const long long n = static_cast<long long>(upper) - static_cast<long long>(lower) + 1;
  if (n < 0) return false;
  count = static_cast<std::size_t>(n);
  return true;
}

template <class T>
std::optional<Variant> ArrayFrom(SAFEARRAY* sa) {
  LONG lower = 0;
  std::size_t count = 0;
  if (!VectorBounds(sa, sizeof(T), lower, count)) return std::nullopt;
  automation::Array<T> out{static_cast<std::int32_t>(lower), std::vector<T>(count)};
  if (count > 0) {
    SafeArrayData data(sa);
    if (!data.Ok()) return std::nullopt;
    std::memcpy(out.elements.data(), data.Data(), count * sizeof(T));
  }
  return Variant(std::move(out));
}

std::optional<Variant> VariantArrayFrom(SAFEARRAY* sa, const ObjectBridge& bridge) {
  LONG lower = 0;
  std::size_t count = 0;
  if (!VectorBounds(sa, sizeof(VARIANT), lower, count)) return std::nullopt;
  automation::VariantArray out{static_cast<std::int32_t>(lower), {}};
  out.elements.reserve(count);
  if (count > 0) {
    SafeArrayData data(sa);
    if (!data.Ok()) return std::nullopt;
    const auto* elements = static_cast<const VARIANT*>(data.Data());
    for (std::size_t i = 0; i < count; ++i) {
      auto element = FromVariant(elements[i], ByRef::Dereference, bridge);
      if (!element) return std::nullopt;
      out.elements.push_back(std::move(*element));
    }
  }
  return Variant(std::move(out));
}

std::optional<Variant> ObjectFrom(IDispatch* dispatch, const ObjectBridge& bridge) {
  if (!dispatch) return Variant(automation::ObjectRef{});
  automation::ObjectRef object = bridge.Import(ComPtr<IDispatch>::Retain(dispatch));
  if (!object) return std::nullopt;
  return Variant(std::move(object));
}

// A VARIANT that borrows what a by-reference VARIANT points at, for reading
// only: it is never cleared.
std::optional<VARIANT> BorrowReferenced(const VARIANT& in) {
  VARIANT view;
  VariantInit(&view);
  const VARTYPE base = static_cast<VARTYPE>(V_VT(&in) & ~VT_BYREF);
  if (V_BYREF(&in) == nullptr) return std::nullopt;
  if (base & VT_ARRAY) {
    V_ARRAY(&view) = *V_ARRAYREF(&in);
    V_VT(&view) = base;
    return view;
  }
  switch (base) {
    case VT_I2: V_I2(&view) = *V_I2REF(&in); break;
    case VT_I4: V_I4(&view) = *V_I4REF(&in); break;
    case VT_R4: V_R4(&view) = *V_R4REF(&in); break;
    case VT_R8: V_R8(&view) = *V_R8REF(&in); break;
    case VT_CY: V_CY(&view) = *V_CYREF(&in); break;
    case VT_DATE: V_DATE(&view) = *V_DATEREF(&in); break;
    case VT_BSTR: V_BSTR(&view) = *V_BSTRREF(&in); break;
    case VT_DISPATCH: V_DISPATCH(&view) = *V_DISPATCHREF(&in); break;
    case VT_UNKNOWN: V_UNKNOWN(&view) = *V_UNKNOWNREF(&in); break;
    case VT_ERROR: V_ERROR(&view) = *V_ERRORREF(&in); break;
    case VT_BOOL: V_BOOL(&view) = *V_BOOLREF(&in); break;
    case VT_DECIMAL: V_DECIMAL(&view) = *V_DECIMALREF(&in); break;  // overwrites vt: set below
    default: return std::nullopt;
  }
  V_VT(&view) = base;
  return view;
}

}  // namespace

ComPtr<IEnumVARIANT> ObjectBridge::ExportEnumerator(const automation::EnumeratorRef& enumerator) const {
  if (const auto* com = dynamic_cast<const ComEnumerator*>(enumerator.get()))
    return ComPtr<IEnumVARIANT>::Retain(com->Enum());
  return nullptr;
}

const ObjectBridge& ClientBridge() {
  static const DefaultBridge bridge;
  return bridge;
}

HRESULT ToVariant(const Variant& value, VARIANT& out, const ObjectBridge& bridge, ByRef references) {
  VariantInit(&out);
  VARIANT v;
  VariantInit(&v);
  const HRESULT hr = std::visit(
      Overload{
          [&](std::monostate) { return S_OK; },
          [&](automation::Null) {
            V_VT(&v) = VT_NULL;
            return S_OK;
          },
          [&](std::int16_t x) {
            V_VT(&v) = VT_I2;
            V_I2(&v) = x;
            return S_OK;
          },
          [&](std::int32_t x) {
            V_VT(&v) = VT_I4;
            V_I4(&v) = static_cast<LONG>(x);
            return S_OK;
          },
          [&](float x) {
            V_VT(&v) = VT_R4;
            V_R4(&v) = x;
            return S_OK;
          },
          [&](double x) {
            V_VT(&v) = VT_R8;
            V_R8(&v) = x;
            return S_OK;
          },
          [&](automation::Currency x) {
            V_VT(&v) = VT_CY;
            V_CY(&v).int64 = x.scaled;
            return S_OK;
          },
          [&](automation::Date x) {
            V_VT(&v) = VT_DATE;
            V_DATE(&v) = x.serial;
            return S_OK;
          },
          [&](const automation::Text& x) {
            Bstr s = MakeBstr(x);
            if (!s) return E_OUTOFMEMORY;
            V_VT(&v) = VT_BSTR;
            V_BSTR(&v) = s.release();
            return S_OK;
          },
          [&](const automation::ObjectRef& x) {
            ComPtr<IDispatch> dispatch;
            if (x) {
              dispatch = bridge.Export(x);
              if (!dispatch) return E_INVALIDARG;
            }
            V_VT(&v) = VT_DISPATCH;
            V_DISPATCH(&v) = dispatch.Detach();
            return S_OK;
          },
          [&](automation::ErrorValue x) {
            V_VT(&v) = VT_ERROR;
            V_ERROR(&v) = static_cast<SCODE>(x.scode);
            return S_OK;
          },
          [&](bool x) {
            V_VT(&v) = VT_BOOL;
            V_BOOL(&v) = x ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
          },
          [&](automation::Decimal x) {
            DECIMAL d;
            std::memset(&d, 0, sizeof d);
            d.scale = x.scale;
            d.sign = x.negative ? DECIMAL_NEG : 0;
            d.Hi32 = x.hi32;
            d.Lo64 = x.lo64;
            V_DECIMAL(&v) = d;  // shares its first field with vt
            V_VT(&v) = VT_DECIMAL;
            return S_OK;
          },
          [&](automation::I2Ref x) {
            if (!x.target) return E_POINTER;
            if (references == ByRef::Dereference) {
              V_VT(&v) = VT_I2;
              V_I2(&v) = *x.target;
            } else {
              V_VT(&v) = VT_BYREF | VT_I2;
              V_I2REF(&v) = x.target;
            }
            return S_OK;
          },
          // Only an argument of a call can refer to a VARIANT: the caller
          // provides the VARIANT it refers to (ComObject::Invoke).
          [&](automation::VariantRef) { return E_INVALIDARG; },
          [&](const automation::Array<double>& x) {
            SAFEARRAY* sa = nullptr;
            const HRESULT r = VectorOf(VT_R8, x, sa);
            if (SUCCEEDED(r)) {
              V_VT(&v) = VT_ARRAY | VT_R8;
              V_ARRAY(&v) = sa;
            }
            return r;
          },
          [&](const automation::Array<std::int16_t>& x) {
            SAFEARRAY* sa = nullptr;
            const HRESULT r = VectorOf(VT_I2, x, sa);
            if (SUCCEEDED(r)) {
              V_VT(&v) = VT_ARRAY | VT_I2;
              V_ARRAY(&v) = sa;
            }
            return r;
          },
          [&](const automation::VariantArray& x) {
            SAFEARRAY* sa = nullptr;
            const HRESULT r = VectorOfVariants(x, bridge, references, sa);
            if (SUCCEEDED(r)) {
              V_VT(&v) = VT_ARRAY | VT_VARIANT;
              V_ARRAY(&v) = sa;
            }
            return r;
          },
          [&](const automation::Matrix& x) {
            SAFEARRAY* sa = nullptr;
            const HRESULT r = MatrixOfVariants(x, bridge, references, sa);
            if (SUCCEEDED(r)) {
              V_VT(&v) = VT_ARRAY | VT_VARIANT;
              V_ARRAY(&v) = sa;
            }
            return r;
          },
          [&](const automation::EnumeratorRef& x) {
            ComPtr<IEnumVARIANT> enumerator;
            if (x) {
              enumerator = bridge.ExportEnumerator(x);
              if (!enumerator) return E_INVALIDARG;
            }
            V_VT(&v) = VT_UNKNOWN;
            V_UNKNOWN(&v) = enumerator.Detach();
            return S_OK;
          },
      },
      value.Raw());
  if (FAILED(hr)) return hr;
  out = v;
  return S_OK;
}

std::optional<Variant> FromVariant(const VARIANT& in, ByRef byRef, const ObjectBridge& bridge) {
  const VARTYPE vt = V_VT(&in);
  switch (vt) {
    case VT_EMPTY: return Variant();
    case VT_NULL: return Variant(automation::Null{});
    case VT_I2: return Variant(std::int16_t{V_I2(&in)});
    case VT_I4: return Variant(static_cast<std::int32_t>(V_I4(&in)));
    case VT_R4: return Variant(V_R4(&in));
    case VT_R8: return Variant(V_R8(&in));
    case VT_CY: return Variant(automation::Currency{V_CY(&in).int64});
    case VT_DATE: return Variant(automation::Date{V_DATE(&in)});
    case VT_BSTR: return Variant(TextOf(V_BSTR(&in)));
    case VT_DISPATCH: return ObjectFrom(V_DISPATCH(&in), bridge);
    case VT_UNKNOWN: {
      IUnknown* unknown = V_UNKNOWN(&in);
      if (!unknown) return Variant(automation::ObjectRef{});
      ComPtr<IDispatch> dispatch;
      if (FAILED(unknown->QueryInterface(IID_IDispatch, dispatch.PutVoid())) || !dispatch) return std::nullopt;
      return ObjectFrom(dispatch.Get(), bridge);
    }
    case VT_ERROR: return Variant(automation::ErrorValue{static_cast<std::int32_t>(V_ERROR(&in))});
    case VT_BOOL: return Variant(V_BOOL(&in) != VARIANT_FALSE);
    case VT_DECIMAL: {
      const DECIMAL& d = V_DECIMAL(&in);
      return Variant(automation::Decimal{d.scale, (d.sign & DECIMAL_NEG) != 0, d.Hi32, d.Lo64});
    }
    case VT_ARRAY | VT_R8: return ArrayFrom<double>(V_ARRAY(&in));
    case VT_ARRAY | VT_I2: return ArrayFrom<std::int16_t>(V_ARRAY(&in));
    case VT_ARRAY | VT_VARIANT:
      if (V_ARRAY(&in) && SafeArrayGetDim(V_ARRAY(&in)) == 2) return MatrixFrom(V_ARRAY(&in), bridge);
      return VariantArrayFrom(V_ARRAY(&in), bridge);
    case VT_BYREF | VT_I2:
      if (!V_I2REF(&in)) return std::nullopt;
      if (byRef == ByRef::Keep) return Variant(automation::I2Ref{V_I2REF(&in)});
      return Variant(std::int16_t{*V_I2REF(&in)});
    case VT_BYREF | VT_VARIANT: {
      VARIANT* target = V_VARIANTREF(&in);
      if (!target || (V_VT(target) & VT_BYREF)) return std::nullopt;  // one level only
      if (V_VT(target) == VT_I2 && byRef == ByRef::Keep) return Variant(automation::I2Ref{&V_I2(target)});
      return FromVariant(*target, byRef, bridge);
    }
    default: break;
  }
  if (vt & VT_BYREF) {
    const std::optional<VARIANT> view = BorrowReferenced(in);
    if (!view) return std::nullopt;
    return FromVariant(*view, ByRef::Dereference, bridge);
  }
  return std::nullopt;
}

}  // namespace zarnel::com
