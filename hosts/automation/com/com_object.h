// automation::Object over a COM IDispatch: the caller's side of the binding.
#pragma once

#include <span>

#include "hosts/automation/object.h"
#include "hosts/automation/com/com_types.h"

namespace zarnel::com {

GUID ToNativeGuid(const automation::Guid& g);
automation::Guid FromNativeGuid(const GUID& g);

// Calls go out through IDispatch::Invoke:
//  - PropertyGet: DISPATCH_PROPERTYGET, with DISPATCH_METHOD as well when it
//    has arguments (the way late-bound callers ask for Cells(row, col));
//  - Method: DISPATCH_METHOD;
//  - PropertyPut: DISPATCH_PROPERTYPUT with the value last, named
//    DISPID_PROPERTYPUT;
// arguments in reverse order in rgvarg, a missing argument as VT_ERROR
// DISP_E_PARAMNOTFOUND. A failed HRESULT gives its failure kind (FailureOf);
// an object result is a new ComObject.
//
// DISPIDs: a Binding::TypeLibrary member is looked up with GetIDsOfNames once
// per interface and member name (the interface known by its IID, or by its
// name when the IID is all zero; the member name compared case-insensitively)
// and the DISPID is reused for every later object of that interface, in the
// whole process. A Binding::ByName member is looked up once per kind of
// object and member name among the objects reached from one object made by
// the constructor (in the programs: from one attach, so for one transfer):
// an object's kind is the way it was reached, each call or interface request
// from that first object (the working set's Item, a worksheet's Cells, ...),
// and the class the caller names for it (Member::objectClass), if any.
// A call with a kept DISPID that the object answers DISP_E_MEMBERNOTFOUND
// looks the name up again, once, and is made again.
class ComObject final : public automation::Object {
 public:
  explicit ComObject(ComPtr<IDispatch> dispatch);

  automation::CallResult Invoke(const automation::Member& member, automation::CallKind kind,
                                            std::span<automation::Variant> args) override;

  // IUnknown::QueryInterface with the identifier; the answer is taken as an
  // IDispatch (as a dispinterface or dual interface pointer is). Asking for
  // IUnknown gives the object's IDispatch. Null when the object refuses.
  automation::ObjectRef QueryInterface(const automation::Guid& iid) override;

  // The wrapped interface, borrowed: the ComObject keeps its reference.
  IDispatch* Dispatch() const { return dispatch_.Get(); }

 private:
  class NameCache;
  std::optional<DISPID> Resolve(const automation::Member& member, HRESULT& failure, bool& kept);
  std::string NameKey(const automation::Member& member) const;
  // An object this one's call (or interface request) gave: it shares the
  // names kept, its kind the way it was reached.
  void Adopt(const automation::ObjectRef& child, std::string_view step) const;

  ComPtr<IDispatch> dispatch_;
  std::shared_ptr<NameCache> names_;
  std::string kind_;
};

}  // namespace zarnel::com
