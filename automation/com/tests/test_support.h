// Test doubles shared by the binding's tests: an in-process automation object
// that records its calls, and an IDispatch that records what reaches it and
// counts its references.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "automation/ascii.h"
#include "automation/object.h"
#include "automation/com/com_types.h"

namespace zarnel::com::testing {

using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;

// An automation object whose answers come from a handler; it keeps a copy of
// every call's arguments as they arrived (before the handler ran).
class ScriptedObject final : public automation::Object {
 public:
  struct Call {
    std::string member;
    CallKind kind;
    std::vector<Variant> args;
  };
  using Handler = std::function<std::optional<Variant>(std::string_view member, CallKind kind, std::span<Variant> args)>;

  explicit ScriptedObject(Handler handler = {}) : handler_(std::move(handler)) {}

  automation::CallResult Invoke(const automation::Member& member, CallKind kind, std::span<Variant> args) override {
    calls.push_back({std::string(member.name), kind, std::vector<Variant>(args.begin(), args.end())});
    if (!handler_) return Variant();
    return handler_(member.name, kind, args);
  }
  ObjectRef QueryInterface(const automation::Guid& iid) override {
    for (auto& [id, object] : interfaces)
      if (id == iid) return object;
    return nullptr;
  }

  std::vector<Call> calls;
  std::vector<std::pair<automation::Guid, ObjectRef>> interfaces;

 private:
  Handler handler_;
};

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
// An IDispatch that lives on the test's stack. It never deletes itself, so
// its reference count after the code under test is done shows whether every
// AddRef was matched by a Release.
class FakeDispatch final : public IDispatch {
 public:
  struct Seen {
    DISPID id = 0;
    WORD flags = 0;
    std::vector<VARTYPE> types;  // rgvarg order (last argument first)
    std::vector<std::optional<Variant>> values;  // rgvarg order, dereferenced
    std::vector<DISPID> named;
    bool resultWanted = false;
  };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
    } else {
      for (auto& [id, target] : interfaces)
        if (IsEqualGUID(id, iid)) *out = static_cast<IDispatch*>(target);
    }
    if (!*out) return E_NOINTERFACE;
    static_cast<IDispatch*>(*out)->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++addRefs;
    return static_cast<ULONG>(++references);
  }
  ULONG STDMETHODCALLTYPE Release() override {
    ++releases;
    return static_cast<ULONG>(--references);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    ++nameLookups;
    looked.emplace_back(names[0]);
    const std::wstring lower = automation::LowerAscii(std::wstring_view(names[0]));
    const auto it = dispids.find(lower);
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (it == dispids.end()) return DISP_E_UNKNOWNNAME;
    ids[0] = it->second;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT*) override;

  // What the fake answers.
  std::map<std::wstring, DISPID> dispids;  // lower-case names
  HRESULT invokeResult = S_OK;
  // A DISPID that `dispids` does not give (any more) is answered
  // DISP_E_MEMBERNOTFOUND, as a real object answers a number it lacks.
  bool knownIdsOnly = false;
  std::function<void(VARIANT& result)> answer;          // fills the result of a successful call
  std::function<void(DISPPARAMS& params)> sideEffect;   // runs inside Invoke
  std::vector<std::pair<GUID, IDispatch*>> interfaces;  // further IIDs it answers, and with what

  // What reached it.
  long references = 0;
  long addRefs = 0;
  long releases = 0;
  int nameLookups = 0;
  std::vector<std::wstring> looked;
  std::vector<Seen> invokes;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace zarnel::com::testing
