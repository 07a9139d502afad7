// The serving side of the stand-in servers: one of our automation::Objects
// offered to COM clients as an IDispatch, over the COM binding's VARIANT
// translation. Only the servers and the binding's tests use it; the programs
// are COM clients only.
//
// The adapter is a plain COM object: it implements IUnknown and IDispatch only
// (no IMarshal, no free-threaded marshaler), so a client in another apartment
// or process reaches it through standard marshaling.
//
// GetIDsOfNames gives every member name a DISPID, compared case-insensitively
// (ASCII), the same for all adapters of one AdapterContext. The DISPID is
// worked out from the name itself (a hash into 1..0x3FFFFFFF), so another
// server, or the same server started again, gives a name the same DISPID, as
// a type library would; a caller that keeps DISPIDs per interface stays
// right. Only if two names of one context meet on the same number does the
// later one take the next free number. The object is asked only when the
// member is invoked, under the spelling first seen. DISPID_VALUE invokes the
// member named "" (the object's default member).
//
// Invoke: arguments are handed over in the caller's order (rgvarg reversed);
// a VT_BYREF|VT_I2 argument becomes an I2Ref to the caller's storage, so the
// object's write goes back to the caller. The call kind follows wFlags:
//   DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF     -> PropertyPut
//     (the value, rgvarg[0] named DISPID_PROPERTYPUT, is the last argument)
//   DISPATCH_PROPERTYGET, with or without DISPATCH_METHOD -> PropertyGet
//   DISPATCH_METHOD alone                               -> Method
// so an object should accept either PropertyGet or Method for members that
// late-bound callers may ask for both ways (a collection's Item, Cells).
// A failed call gives DISP_E_EXCEPTION; an object result is answered by a new
// adapter of the same context, an enumerator result by a new enumerator
// adapter (below) as VT_UNKNOWN. DISPID_NEWENUM (-4) invokes the member
// "_NewEnum" as a Member::NewEnum(), whatever GetIDsOfNames gave that name.
//
// An adapter belongs to the apartment it was made in (calls from elsewhere
// come through marshaling), so its calls never run concurrently.
//
// QueryInterface answers IUnknown and IDispatch with the adapter itself, and
// any other identifier for which the object's QueryInterface gives an object
// with an adapter of that object (kept, so asking again gives the same
// pointer; the adapter itself when the object answers with itself). Identifiers of the COM and OLE infrastructure (IMarshal,
// IStdMarshalInfo, IExternalConnection, ITypeInfo, ...) are never forwarded.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automation/com/com_types.h"
#include "automation/com/variant_convert.h"
#include "automation/object.h"

namespace zarnel::e2e {

using com::ComPtr;

// What all adapters of one server share: their member names and DISPIDs and
// the count of calls they received.
class AdapterContext {
 public:
  struct Calls {
    std::int64_t invokes = 0;
    std::int64_t nameLookups = 0;  // GetIDsOfNames
    std::int64_t nexts = 0;        // IEnumVARIANT::Next of the enumerator adapters
    bool operator==(const Calls&) const = default;
  };

  AdapterContext() = default;
  AdapterContext(const AdapterContext&) = delete;
  AdapterContext& operator=(const AdapterContext&) = delete;

  Calls Received() const { return {invokes_.load(), nameLookups_.load(), nexts_.load()}; }
  void ResetCounts() {
    invokes_ = 0;
    nameLookups_ = 0;
    nexts_ = 0;
  }
  // Adapters of this context that COM clients still hold.
  std::int64_t LiveAdapters() const { return live_.load(); }

  // The DISPID that a name gets unless another name of the context has it.
  static DISPID PreferredId(std::string_view name);
  // The DISPID of a member name, assigned on first sight.
  DISPID IdOf(std::string_view name);
  // The member name of a DISPID handed out before.
  std::optional<std::string> NameOf(DISPID id) const;

  // Called by the adapters.
  void CountInvoke() { ++invokes_; }
  void CountNameLookup() { ++nameLookups_; }
  void CountNext() { ++nexts_; }
  void AdapterCreated() { ++live_; }
  void AdapterDestroyed() { --live_; }

 private:
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::unordered_map<std::string, DISPID> ids_;  // by lower-case name
  std::unordered_map<DISPID, std::string> names_;  // the spelling first seen
  std::atomic<std::int64_t> invokes_{0};
  std::atomic<std::int64_t> nameLookups_{0};
  std::atomic<std::int64_t> nexts_{0};
  std::atomic<std::int64_t> live_{0};
};

// A new adapter over the object (which must not be null), holding one
// reference for the caller.
ComPtr<IDispatch> MakeDispatchAdapter(automation::ObjectRef object, std::shared_ptr<AdapterContext> context);

// A new IEnumVARIANT over one of our enumerators (which must not be null),
// holding one reference for the caller, and counted among the context's live
// adapters. Next(celt) is one Next(celt) of the enumerator: its members go
// out through `bridge` (null: a ServerBridge of the context), the VARIANTs
// the caller gave filled from the first on; fewer than asked answer S_FALSE.
// A failed Next answers what the enumerator's failure stands for
// (RPC_E_CALL_REJECTED busy, RPC_E_DISCONNECTED gone, its own HRESULT where
// it gave one, else E_FAIL) and fills nothing. Skip(n) is a Next(n) whose
// members are dropped; Reset and Clone are the enumerator's.
ComPtr<IEnumVARIANT> MakeEnumVariantAdapter(automation::EnumeratorRef enumerator,
                                            std::shared_ptr<AdapterContext> context,
                                            std::shared_ptr<const com::ObjectBridge> bridge = nullptr);

// True for the identifiers that the adapter never forwards to the object.
bool IsInfrastructureInterface(REFIID iid);

// How objects cross on a server's side: an incoming IDispatch and an outgoing
// ComObject as on the caller's side, and any other object of ours as a new
// adapter of the context.
class ServerBridge final : public com::ObjectBridge {
 public:
  explicit ServerBridge(std::shared_ptr<AdapterContext> context) : context_(std::move(context)) {}
  ComPtr<IDispatch> Export(const automation::ObjectRef& object) const override;
  automation::ObjectRef Import(ComPtr<IDispatch> dispatch) const override;
  // A ComEnumerator's own interface, any other as a new enumerator adapter.
  ComPtr<IEnumVARIANT> ExportEnumerator(const automation::EnumeratorRef& enumerator) const override;

 private:
  std::shared_ptr<AdapterContext> context_;
};

// The further interfaces of one served object, for its QueryInterface once
// IUnknown and IDispatch have been answered: infrastructure identifiers are
// refused; an identifier asked before gets the same view again; any other is
// handed to `make`, which gives the view (the object itself is not kept), a
// null view when it could not be made, or nullopt when the object has no such
// interface.
class InterfaceViews {
 public:
  template <class Make>
  HRESULT Answer(REFIID iid, void** out, IDispatch* self, Make make) {
    if (IsInfrastructureInterface(iid)) return E_NOINTERFACE;
    for (auto& [known, view] : views_) {
      if (IsEqualGUID(known, iid)) {
        view->AddRef();
        *out = view.Get();
        return S_OK;
      }
    }
    std::optional<ComPtr<IDispatch>> view = make();
    if (!view) return E_NOINTERFACE;
    if (!*view) return E_OUTOFMEMORY;
    if (view->Get() != self) views_.emplace_back(iid, *view);
    *out = view->Detach();
    return S_OK;
  }

 private:
  std::vector<std::pair<GUID, ComPtr<IDispatch>>> views_;
};

}  // namespace zarnel::e2e
