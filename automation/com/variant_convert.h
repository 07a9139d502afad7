// Translation between the automation layer's Variant and the OLE VARIANT.
//
// Supported in both directions: VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8,
// VT_CY, VT_DATE, VT_BSTR (code units kept exactly, embedded NULs and unpaired
// surrogates included), VT_DISPATCH, VT_ERROR, VT_BOOL, VT_DECIMAL,
// VT_BYREF|VT_I2 (and, as a call's argument, VT_BYREF|VT_VARIANT: see
// ComObject::Invoke), one-dimensional SAFEARRAYs of VT_R8, VT_I2 and
// VT_VARIANT with their lower bound, and two-dimensional SAFEARRAYs of
// VT_VARIANT (automation::Matrix: dimension 1 the rows, 2 the columns, each
// with its lower bound; a matrix whose elements do not fit its shape fails
// with E_INVALIDARG).
//
// Outgoing only: an enumerator, as the VT_UNKNOWN of the IEnumVARIANT the
// bridge gives for it (ObjectBridge::ExportEnumerator). Incoming, an
// enumerator is recognised only as the answer of _NewEnum (ComObject::Invoke).
//
// Incoming only:
//  - VT_UNKNOWN: taken as the object when it answers IDispatch, else a failure.
//  - VT_BYREF|VT_ARRAY|...: the referenced array, read like a by-value one.
//  - VT_BYREF|VT_VARIANT: the referenced VARIANT; when that holds a VT_I2 and
//    references are kept, an I2Ref to it, so a write still reaches the caller.
//  - VT_BYREF of any other supported scalar: its current value, read once; a
//    callee's write to it is not passed back.
// Everything else (VT_I1, VT_UI1, VT_I8, VT_RECORD, arrays of other element
// types in more than one dimension, of VARIANTs in more than two, ...) fails.
#pragma once

#include <optional>

#include "automation/object.h"
#include "automation/com/com_types.h"

namespace zarnel::com {

// How objects cross between the two worlds.
class ObjectBridge {
 public:
  virtual ~ObjectBridge() = default;
  // The IDispatch that stands for one of our objects (non-null object); null
  // when this side cannot pass such an object.
  virtual ComPtr<IDispatch> Export(const automation::ObjectRef& object) const = 0;
  // Our object for an IDispatch (non-null pointer).
  virtual automation::ObjectRef Import(ComPtr<IDispatch> dispatch) const = 0;
  // The IEnumVARIANT that stands for an enumerator (non-null); null when this
  // side cannot pass it. Here: a ComEnumerator's own interface only.
  virtual ComPtr<IEnumVARIANT> ExportEnumerator(const automation::EnumeratorRef& enumerator) const;
};

// The caller's side: an incoming IDispatch becomes a ComObject; an outgoing
// ComObject passes its own IDispatch. A caller has no object of its own to
// pass, so any other object cannot go out (a server's bridge serves those).
const ObjectBridge& ClientBridge();

// What a by-reference 16-bit integer becomes: incoming VT_BYREF|VT_I2, or an
// outgoing I2Ref.
enum class ByRef {
  Keep,         // a reference to the same target (arguments a client sends or a server receives)
  Dereference,  // the target's value (results, which cannot point into the callee)
};

// Fills `out`, which must hold nothing that needs clearing, with the value. An
// I2Ref, wherever it stands (inside arrays too), becomes VT_BYREF|VT_I2
// pointing at the caller's counter, so a callee's write lands in the caller's
// variable; with ByRef::Dereference it becomes VT_I2 with the counter's value.
// On failure `out` is left VT_EMPTY (E_INVALIDARG for an object the bridge
// cannot pass).
HRESULT ToVariant(const automation::Variant& value, VARIANT& out, const ObjectBridge& bridge = ClientBridge(),
                  ByRef references = ByRef::Keep);

// The value of a VARIANT, or nullopt for a type outside the list above.
std::optional<automation::Variant> FromVariant(const VARIANT& in, ByRef byRef = ByRef::Dereference,
                                               const ObjectBridge& bridge = ClientBridge());

}  // namespace zarnel::com
