// automation::Object over a COM IDispatch: the caller's side of the binding.
#pragma once

#include <functional>
#include <span>

#include "automation/object.h"
#include "automation/com/com_types.h"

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
// looks the name up again, once, and is made again. A Binding::Fixed member
// is called by its own DISPID, never looked up; its property get is
// DISPATCH_PROPERTYGET|DISPATCH_METHOD, as late-bound callers ask for
// _NewEnum. The answer of DISPID_NEWENUM (VT_UNKNOWN or VT_DISPATCH) is
// taken as an IEnumVARIANT and becomes a ComEnumerator; an answer without
// that interface fails the call.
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
  // The enumerator that DISPID_NEWENUM answered with.
  automation::CallResult EnumeratorFrom(const VARIANT& answer, const automation::Member& member) const;

  ComPtr<IDispatch> dispatch_;
  std::shared_ptr<NameCache> names_;
  std::string kind_;
};

// automation::Enumerator over an IEnumVARIANT. Next(count) is one
// IEnumVARIANT::Next for `count` VARIANTs (a block of that many is made for
// it): each one fetched is converted, then cleared, so every reference it
// held is released once; fewer than asked (S_FALSE) is the end. A failed
// HRESULT gives its failure kind (FailureOf), as a failed Invoke does; so
// does an element outside the conversions (Refused), the batch then dropped
// whole. Next(0) gives an empty batch without a call.
class ComEnumerator final : public automation::Enumerator {
 public:
  // adopt: told of each object a batch holds (its names kept with those of
  // the object whose _NewEnum gave the enumerator).
  ComEnumerator(ComPtr<IEnumVARIANT> enumerator, std::function<void(const automation::ObjectRef&)> adopt = {});

  automation::CallResult Next(std::uint32_t count) override;
  bool Reset() override;
  automation::EnumeratorRef Clone() override;

  // The wrapped interface, borrowed.
  IEnumVARIANT* Enum() const { return enumerator_.Get(); }

 private:
  ComPtr<IEnumVARIANT> enumerator_;
  std::function<void(const automation::ObjectRef&)> adopt_;
};

}  // namespace zarnel::com
