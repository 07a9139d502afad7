#include "testing/com_server/dispatch_adapter.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "automation/ascii.h"
#include "automation/com/com_object.h"
#include "automation/com/lock.h"
#include "automation/com/ref_counted.h"

namespace zarnel::e2e {

namespace {

using automation::CallKind;
using automation::Variant;

// COM interfaces have no virtual destructor by design: objects end in Release.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class DispatchAdapter final : public com::RefCounted<DispatchAdapter, IDispatch> {
 public:
  DispatchAdapter(automation::ObjectRef object, std::shared_ptr<AdapterContext> context)
      : RefCounted(IID_IDispatch), object_(std::move(object)), context_(std::move(context)), bridge_(context_) {
    context_->AdapterCreated();
  }
  ~DispatchAdapter() { context_->AdapterDestroyed(); }

  HRESULT QueryOther(REFIID iid, void** out) {
    return views_.Answer(iid, out, this, [&]() -> std::optional<ComPtr<IDispatch>> {
      automation::ObjectRef other = object_->QueryInterface(com::FromNativeGuid(iid));
      if (!other) return std::nullopt;
      return other == object_ ? ComPtr<IDispatch>::Retain(this) : MakeDispatchAdapter(other, context_);
    });
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    context_->CountNameLookup();
    if (!IsEqualGUID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    if (!names[0]) return DISP_E_UNKNOWNNAME;
    const automation::Text name = automation::FromWide(names[0]);
    ids[0] = context_->IdOf(automation::ToUtf8(name));
    // Named parameters are not offered.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override {
    context_->CountInvoke();
    if (!IsEqualGUID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!params) return E_INVALIDARG;
    std::string name;
    if (id != DISPID_VALUE && id != DISPID_NEWENUM) {
      auto known = context_->NameOf(id);
      if (!known) return DISP_E_MEMBERNOTFOUND;
      name = std::move(*known);
    }

    CallKind kind;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      kind = CallKind::PropertyPut;
      if (params->cArgs == 0) return DISP_E_BADPARAMCOUNT;
      if (params->cNamedArgs > 1 ||
          (params->cNamedArgs == 1 && (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
        return DISP_E_NONAMEDARGS;
    } else if (flags & DISPATCH_PROPERTYGET) {
      kind = CallKind::PropertyGet;
    } else if (flags & DISPATCH_METHOD) {
      kind = CallKind::Method;
    } else {
      return E_INVALIDARG;
    }
    if (kind != CallKind::PropertyPut && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;

    const UINT count = params->cArgs;
    std::vector<Variant> args;
    args.reserve(count);
    for (UINT i = 0; i < count; ++i) {
      const UINT slot = count - 1 - i;
      auto arg = com::FromVariant(params->rgvarg[slot], com::ByRef::Keep, bridge_);
      if (!arg) {
        if (argError) *argError = slot;
        return DISP_E_TYPEMISMATCH;
      }
      args.push_back(std::move(*arg));
    }

    // Keep the object alive through the call even if a client lets go of us.
    const automation::ObjectRef object = object_;
    const automation::Member member =
        id == DISPID_NEWENUM ? automation::Member::NewEnum() : automation::Member::Named(name);
    automation::CallResult answer = object->Invoke(member, kind, args);
    if (!answer) {
      if (!exception) return E_FAIL;
      // The exception the object's host raised, where it named one.
      const automation::CallError& error = answer.error();
      *exception = EXCEPINFO{};
      exception->scode = error.exceptionCode != 0 ? static_cast<HRESULT>(error.exceptionCode) : E_FAIL;
      if (!error.description.empty()) exception->bstrDescription = com::MakeBstr(error.description).release();
      return DISP_E_EXCEPTION;
    }
    if (result) {
      // A reference cannot outlive the call: answer with its value.
      const HRESULT hr = com::ToVariant(*answer, *result, bridge_, com::ByRef::Dereference);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

 private:
  automation::ObjectRef object_;
  std::shared_ptr<AdapterContext> context_;
  ServerBridge bridge_;
  InterfaceViews views_;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// What a failed call of one of our objects stands for as an HRESULT.
HRESULT FailureCode(const automation::CallResult& answer) {
  switch (answer.failure()) {
    case automation::Failure::Busy: return RPC_E_CALL_REJECTED;
    case automation::Failure::Gone: return RPC_E_DISCONNECTED;
    case automation::Failure::Unanswered: return RPC_E_CALL_CANCELED;
    case automation::Failure::Stopped:
    case automation::Failure::Refused: break;
  }
  const auto code = static_cast<HRESULT>(answer.error().code);
  return FAILED(code) ? code : E_FAIL;
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class EnumVariantAdapter final : public com::RefCounted<EnumVariantAdapter, IEnumVARIANT> {
 public:
  EnumVariantAdapter(automation::EnumeratorRef enumerator, std::shared_ptr<AdapterContext> context,
                     std::shared_ptr<const com::ObjectBridge> bridge)
      : RefCounted(IID_IEnumVARIANT),
        enumerator_(std::move(enumerator)),
        context_(std::move(context)),
        bridge_(bridge ? std::move(bridge) : std::make_shared<ServerBridge>(context_)) {
    context_->AdapterCreated();
  }
  ~EnumVariantAdapter() { context_->AdapterDestroyed(); }

  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* out, ULONG* fetched) override {
    context_->CountNext();
    if (fetched) *fetched = 0;
    // Only a call for one member may leave out the count fetched.
    if ((celt > 0 && !out) || (!fetched && celt != 1)) return E_POINTER;
    // Keep the enumerator alive through the call even if a client lets go of us.
    const automation::EnumeratorRef enumerator = enumerator_;
    const automation::CallResult answer = enumerator->Next(celt);
    if (!answer) return FailureCode(answer);
    const automation::VariantArray* batch = automation::BatchOf(answer);
    if (!batch || batch->elements.size() > celt) return E_FAIL;
    const auto count = static_cast<ULONG>(batch->elements.size());
    for (ULONG i = 0; i < count; ++i) {
      const HRESULT hr = com::ToVariant(batch->elements[i], out[i], *bridge_, com::ByRef::Dereference);
      if (FAILED(hr)) {
        // Nothing handed out: what was filled goes back.
        for (ULONG k = 0; k < i; ++k) VariantClear(&out[k]);
        return hr;
      }
    }
    if (fetched) *fetched = count;
    return count == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    const automation::EnumeratorRef enumerator = enumerator_;
    const automation::CallResult answer = enumerator->Next(celt);
    if (!answer) return FailureCode(answer);
    const automation::VariantArray* batch = automation::BatchOf(answer);
    if (!batch) return E_FAIL;
    return batch->elements.size() == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override { return enumerator_->Reset() ? S_OK : E_FAIL; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    automation::EnumeratorRef clone = enumerator_->Clone();
    if (!clone) return E_FAIL;
    *out = MakeEnumVariantAdapter(std::move(clone), context_, bridge_).Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  automation::EnumeratorRef enumerator_;
  std::shared_ptr<AdapterContext> context_;
  std::shared_ptr<const com::ObjectBridge> bridge_;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The tail "-0000-0000-C000-000000000046" of the identifiers Microsoft assigned
// to the system's own interfaces.
bool HasComSuffix(REFIID iid) {
  static constexpr unsigned char kTail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  return iid.Data2 == 0 && iid.Data3 == 0 && std::equal(std::begin(iid.Data4), std::end(iid.Data4), std::begin(kTail));
}

}  // namespace

ComPtr<IDispatch> ServerBridge::Export(const automation::ObjectRef& object) const {
  if (ComPtr<IDispatch> own = com::ClientBridge().Export(object)) return own;
  return MakeDispatchAdapter(object, context_);
}

automation::ObjectRef ServerBridge::Import(ComPtr<IDispatch> dispatch) const {
  return com::ClientBridge().Import(std::move(dispatch));
}

ComPtr<IEnumVARIANT> ServerBridge::ExportEnumerator(const automation::EnumeratorRef& enumerator) const {
  if (ComPtr<IEnumVARIANT> own = com::ClientBridge().ExportEnumerator(enumerator)) return own;
  return MakeEnumVariantAdapter(enumerator, context_);
}

ComPtr<IEnumVARIANT> MakeEnumVariantAdapter(automation::EnumeratorRef enumerator,
                                            std::shared_ptr<AdapterContext> context,
                                            std::shared_ptr<const com::ObjectBridge> bridge) {
  if (!enumerator || !context) return nullptr;
  auto adapter = std::make_unique<EnumVariantAdapter>(std::move(enumerator), std::move(context), std::move(bridge));
  return ComPtr<IEnumVARIANT>::Adopt(adapter.release());
}

DISPID AdapterContext::PreferredId(std::string_view name) {
  // FNV-1a over the lower-case name, folded into the positive DISPIDs that no
  // system meaning claims.
  std::uint32_t hash = 2166136261u;
  for (const char c : automation::LowerAscii(name)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  const auto id = static_cast<DISPID>(hash & 0x3FFFFFFFu);
  return id == 0 ? 1 : id;
}

DISPID AdapterContext::IdOf(std::string_view name) {
  const std::string key = automation::LowerAscii(name);
  com::ExclusiveLock guard(lock_);
  if (const auto it = ids_.find(key); it != ids_.end()) return it->second;
  DISPID id = PreferredId(key);
  while (names_.count(id)) id = id == 0x3FFFFFFF ? 1 : id + 1;
  names_.emplace(id, std::string(name));
  ids_.emplace(key, id);
  return id;
}

std::optional<std::string> AdapterContext::NameOf(DISPID id) const {
  com::SharedLock guard(lock_);
  const auto it = names_.find(id);
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

ComPtr<IDispatch> MakeDispatchAdapter(automation::ObjectRef object, std::shared_ptr<AdapterContext> context) {
  if (!object || !context) return nullptr;
  auto adapter = std::make_unique<DispatchAdapter>(std::move(object), std::move(context));
  // The adapter starts with one reference, which the holder takes over.
  return ComPtr<IDispatch>::Adopt(adapter.release());
}

bool IsInfrastructureInterface(REFIID iid) {
  if (HasComSuffix(iid)) {
    // {000000xx-0000-0000-C000-000000000046}: the COM runtime's own interfaces
    // (IMarshal, IStdMarshalInfo, IExternalConnection, IMultiQI, IPersist...);
    // {000204xx-...}: OLE Automation's (ITypeInfo, ITypeLib, IEnumVARIANT...).
    if (iid.Data1 < 0x400) return true;
    if (iid.Data1 >= 0x00020400 && iid.Data1 <= 0x000204FF) return true;
  }
  static constexpr automation::Guid kOthers[] = {
      automation::MakeGuid("{ECC8691B-C1DB-4DC0-855E-65F6C551AF49}"),  // INoMarshal
      automation::MakeGuid("{94EA2B94-E9CC-49E0-C0FF-EE64CA8F5B90}"),  // IAgileObject
      automation::MakeGuid("{B196B283-BAB4-101A-B69C-00AA00341D07}"),  // IProvideClassInfo
      automation::MakeGuid("{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}"),  // IProvideClassInfo2
      automation::MakeGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}"),  // IConnectionPointContainer
      automation::MakeGuid("{A6EF9860-C720-11D0-9337-00A0C90DCAA9}"),  // IDispatchEx
      automation::MakeGuid("{1C733A30-2A1C-11CE-ADE5-00AA0044773D}"),  // ICallFactory
      automation::MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}"),  // ISupportErrorInfo
      automation::MakeGuid("{AF86E2E0-B12D-4C6A-9C5A-D7AA65101E90}"),  // IInspectable
      automation::MakeGuid("{FC4801A3-2BA9-11CF-A229-00AA003D7352}"),  // IObjectWithSite
  };
  const automation::Guid ours = com::FromNativeGuid(iid);
  for (const auto& g : kOthers)
    if (g == ours) return true;
  return false;
}

}  // namespace zarnel::e2e
