#include "automation/com/com_object.h"

#include <string>
#include <unordered_map>

#include "automation/ascii.h"
#include "automation/com/call_failure.h"
#include "automation/com/lock.h"
#include "automation/com/variant_convert.h"

namespace zarnel::com {

namespace {

using automation::CallKind;
using automation::Variant;

// The DISPIDs of type-library members, shared by every ComObject.
class DispidCache {
 public:
  static DispidCache& Instance() {
    static DispidCache cache;
    return cache;
  }
  std::optional<DISPID> Find(const std::string& key) {
    SharedLock guard(lock_);
    const auto it = ids_.find(key);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
  }
  void Store(const std::string& key, DISPID id) {
    ExclusiveLock guard(lock_);
    ids_.emplace(key, id);
  }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::unordered_map<std::string, DISPID> ids_;
};

std::string CacheKey(const automation::InterfaceInfo& owner, std::string_view member) {
  std::string key = owner.iid == automation::Guid{} ? "name:" + automation::LowerAscii(owner.name) : owner.iid.ToString();
  key += '/';
  key += automation::LowerAscii(member);
  return key;
}

std::optional<DISPID> LookUp(IDispatch& dispatch, std::string_view name, HRESULT& failure) {
  std::wstring wide = automation::ToWide(automation::FromUtf8(name));
  LPOLESTR names[1] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = dispatch.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) {
    failure = hr;
    return std::nullopt;
  }
  return id;
}

}  // namespace

GUID ToNativeGuid(const automation::Guid& g) {
  GUID out{};
  out.Data1 = g.data1;
  out.Data2 = g.data2;
  out.Data3 = g.data3;
  for (std::size_t i = 0; i < 8; ++i) out.Data4[i] = g.data4[i];
  return out;
}

automation::Guid FromNativeGuid(const GUID& g) {
  automation::Guid out;
  out.data1 = static_cast<std::uint32_t>(g.Data1);
  out.data2 = g.Data2;
  out.data3 = g.Data3;
  for (std::size_t i = 0; i < 8; ++i) out.data4[i] = g.Data4[i];
  return out;
}

// The DISPIDs of by-name members among the objects reached from one first
// object, by kind of object and member. Used by the one thread of those
// objects' apartment.
class ComObject::NameCache {
 public:
  std::optional<DISPID> Find(const std::string& key) const {
    const auto it = ids_.find(key);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
  }
  void Store(const std::string& key, DISPID id) { ids_[key] = id; }
  void Forget(const std::string& key) { ids_.erase(key); }

 private:
  std::unordered_map<std::string, DISPID> ids_;
};

ComObject::ComObject(ComPtr<IDispatch> dispatch)
    : dispatch_(std::move(dispatch)), names_(std::make_shared<NameCache>()) {}

std::string ComObject::NameKey(const automation::Member& member) const {
  return kind_ + "#" + std::string(member.objectClass) + "|" + automation::LowerAscii(member.name);
}

void ComObject::Adopt(const automation::ObjectRef& child, std::string_view step) const {
  auto* object = dynamic_cast<ComObject*>(child.get());
  if (!object) return;
  object->names_ = names_;
  object->kind_ = kind_ + "/" + automation::LowerAscii(step);
}

std::optional<DISPID> ComObject::Resolve(const automation::Member& member, HRESULT& failure, bool& kept) {
  kept = false;
  if (member.binding == automation::Binding::Fixed) return static_cast<DISPID>(member.dispid);
  if (member.binding == automation::Binding::ByName || !member.owner) {
    const std::string key = NameKey(member);
    if (const auto id = names_->Find(key)) {
      kept = true;
      return id;
    }
    const auto id = LookUp(*dispatch_.Get(), member.name, failure);
    if (id) names_->Store(key, *id);
    return id;
  }
  const std::string key = CacheKey(*member.owner, member.name);
  DispidCache& cache = DispidCache::Instance();
  if (auto id = cache.Find(key)) return id;
  // The lock is not held across the call: it may re-enter this apartment.
  const auto id = LookUp(*dispatch_.Get(), member.name, failure);
  if (id) cache.Store(key, *id);
  return id;
}

automation::CallResult ComObject::Invoke(const automation::Member& member, CallKind kind, std::span<Variant> args) {
  if (!dispatch_) return std::nullopt;
  if (kind == CallKind::PropertyPut && args.empty()) return std::nullopt;
  HRESULT lookupFailure = E_FAIL;
  bool kept = false;
  auto id = Resolve(member, lookupFailure, kept);
  // A name lookup that meets a busy or gone server says so like any call.
  const auto lookupFailed = [&] {
    return automation::CallResult(FailureOf(lookupFailure), {static_cast<std::int32_t>(lookupFailure), 0, {}});
  };
  if (!id) return lookupFailed();

  const std::size_t count = args.size();
  VariantBlock block(count);
  // An out parameter (a VariantRef) refers to a VARIANT of ours for the call,
  // whose answer then goes to the caller's Variant.
  std::vector<UniqueVariant> outs(count);
  for (std::size_t i = 0; i < count; ++i) {
    VARIANT& slot = block[count - 1 - i];
    if (const auto* ref = args[i].Get<automation::VariantRef>()) {
      if (!ref->target) return std::nullopt;
      V_VT(&slot) = VT_BYREF | VT_VARIANT;
      V_VARIANTREF(&slot) = outs[i].Put();
    } else if (FAILED(ToVariant(args[i], slot))) {
      return std::nullopt;
    }
  }
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{block.Data(), nullptr, static_cast<UINT>(count), 0};
  WORD flags = DISPATCH_METHOD;
  switch (kind) {
    case CallKind::PropertyGet:
      flags = static_cast<WORD>(DISPATCH_PROPERTYGET |
                                (count > 0 || member.binding == automation::Binding::Fixed ? DISPATCH_METHOD : 0));
      break;
    case CallKind::Method:
      flags = DISPATCH_METHOD;
      break;
    case CallKind::PropertyPut:
      flags = DISPATCH_PROPERTYPUT;
      params.rgdispidNamedArgs = &putId;
      params.cNamedArgs = 1;
      break;
  }
  UniqueVariant result;
  ExcepInfo firstException, secondException;
  ExcepInfo* used = &firstException;
  const auto call = [&](DISPID dispid, ExcepInfo& exception) {
    used = &exception;
    UINT argError = 0;
    return dispatch_->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                             kind == CallKind::PropertyPut ? nullptr : result.Put(), exception.Put(), &argError);
  };
  HRESULT hr = call(*id, firstException);
  // A kept DISPID this object does not know: its name once more, and the
  // call again.
  if (hr == DISP_E_MEMBERNOTFOUND && kept) {
    names_->Forget(NameKey(member));
    id = Resolve(member, lookupFailure, kept);
    if (!id) return lookupFailed();
    hr = call(*id, secondException);
  }
  ExcepInfo& exception = *used;
  if (FAILED(hr)) {
    automation::CallError error{static_cast<std::int32_t>(hr), 0, {}};
    if (hr == DISP_E_EXCEPTION) {
      const EXCEPINFO& e = exception.Filled();
      error.exceptionCode = e.scode != 0 ? static_cast<std::int32_t>(e.scode) : e.wCode;
      error.description = TextOf(e.bstrDescription);
    }
    return automation::CallResult(FailureOf(hr, &exception.Get()), std::move(error));
  }
  for (std::size_t i = 0; i < count; ++i)
    if (const auto* ref = args[i].Get<automation::VariantRef>()) {
      auto answer = FromVariant(outs[i].Get(), ByRef::Dereference);
      *ref->target = answer ? std::move(*answer) : automation::Variant();
    }
  if (*id == DISPID_NEWENUM) return EnumeratorFrom(result.Get(), member);
  auto answer = FromVariant(result.Get(), ByRef::Dereference);
  if (answer)
    if (const auto* object = answer->Get<automation::ObjectRef>()) Adopt(*object, member.name);
  return answer;
}

automation::CallResult ComObject::EnumeratorFrom(const VARIANT& answer, const automation::Member& member) const {
  IUnknown* unknown = nullptr;
  if (V_VT(&answer) == VT_UNKNOWN) unknown = V_UNKNOWN(&answer);
  if (V_VT(&answer) == VT_DISPATCH) unknown = V_DISPATCH(&answer);
  if (!unknown) return std::nullopt;
  ComPtr<IEnumVARIANT> enumerator;
  if (FAILED(unknown->QueryInterface(IID_IEnumVARIANT, enumerator.PutVoid())) || !enumerator) return std::nullopt;
  // The members share this object's names, reached the way _NewEnum is.
  const std::string step = automation::LowerAscii(member.name);
  auto adopt = [names = names_, kind = kind_ + "/" + step](const automation::ObjectRef& child) {
    auto* object = dynamic_cast<ComObject*>(child.get());
    if (!object) return;
    object->names_ = names;
    object->kind_ = kind;
  };
  return Variant(automation::EnumeratorRef(std::make_shared<ComEnumerator>(std::move(enumerator), std::move(adopt))));
}

ComEnumerator::ComEnumerator(ComPtr<IEnumVARIANT> enumerator, std::function<void(const automation::ObjectRef&)> adopt)
    : enumerator_(std::move(enumerator)), adopt_(std::move(adopt)) {}

automation::CallResult ComEnumerator::Next(std::uint32_t count) {
  if (!enumerator_) return std::nullopt;
  automation::VariantArray batch{0, {}};
  if (count == 0) return Variant(std::move(batch));
  VariantBlock block(count);
  ULONG fetched = 0;
  const HRESULT hr = enumerator_->Next(static_cast<ULONG>(count), block.Data(), &fetched);
  if (FAILED(hr)) return automation::CallResult(FailureOf(hr), {static_cast<std::int32_t>(hr), 0, {}});
  if (fetched > count) return std::nullopt;
  batch.elements.reserve(fetched);
  for (ULONG i = 0; i < fetched; ++i) {
    auto element = FromVariant(block[i], ByRef::Dereference);
    if (!element) return std::nullopt;
    if (const auto* object = element->Get<automation::ObjectRef>(); object && *object && adopt_) adopt_(*object);
    batch.elements.push_back(std::move(*element));
  }
  // The block clears every VARIANT it holds when it goes.
  return Variant(std::move(batch));
}

bool ComEnumerator::Reset() { return enumerator_ && SUCCEEDED(enumerator_->Reset()); }

automation::EnumeratorRef ComEnumerator::Clone() {
  if (!enumerator_) return nullptr;
  ComPtr<IEnumVARIANT> clone;
  if (FAILED(enumerator_->Clone(clone.Put())) || !clone) return nullptr;
  return std::make_shared<ComEnumerator>(std::move(clone), adopt_);
}

automation::ObjectRef ComObject::QueryInterface(const automation::Guid& iid) {
  if (!dispatch_) return nullptr;
  GUID native = ToNativeGuid(iid);
  if (IsEqualGUID(native, IID_IUnknown)) native = IID_IDispatch;
  ComPtr<IDispatch> other = dispatch_.As<IDispatch>(native);
  if (!other) return nullptr;
  auto object = std::make_shared<ComObject>(std::move(other));
  Adopt(object, "?" + iid.ToString());
  return object;
}

}  // namespace zarnel::com
