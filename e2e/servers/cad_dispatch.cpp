#include "e2e/servers/cad_dispatch.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "e2e/servers/com_registration.h"
#include "hosts/automation/com/com_object.h"
#include "hosts/automation/com/ref_counted.h"
#include "hosts/automation/com/variant_convert.h"

namespace zarnel::e2e {

namespace {

using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;

// --- The declarations -------------------------------------------------------

enum class Type { Bstr, Double, AcSelect, Variant, Long, Object };

struct ParamDecl {
  const wchar_t* name;
  Type type;
  bool optional = false;
};

struct MemberDecl {
  const wchar_t* name;
  DISPID id;
  INVOKEKIND kind;
  std::initializer_list<ParamDecl> params;
  std::optional<Type> result;  // the [out, retval] parameter
};

struct InterfaceDecl {
  const wchar_t* name;
  std::initializer_list<MemberDecl> members;  // in vtable order
};

constexpr DISPID kCount = 0x60020002;

// The order of the members here is the order of the C++ methods below.
const std::array<InterfaceDecl, kCadInterfaceCount>& Declarations() {
  static const std::array<InterfaceDecl, kCadInterfaceCount> d{{
      {L"IAcadApplication",
       {{L"Documents", 0x20, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ActiveDocument", 0x5, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ActiveDocument", 0x5, INVOKE_PROPERTYPUT, {{L"pActiveDoc", Type::Object}}, std::nullopt}}},
      {L"IAcadDocuments", {{L"Count", kCount, INVOKE_PROPERTYGET, {}, Type::Long}}},
      {L"IAcadDocument",
       {{L"Activate", 0x39, INVOKE_FUNC, {}, std::nullopt},
        {L"SelectionSets", 0x20, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"Utility", 0x29, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ModelSpace", 0x1, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"StartUndoMark", 0x44, INVOKE_FUNC, {}, std::nullopt},
        {L"EndUndoMark", 0x45, INVOKE_FUNC, {}, std::nullopt}}},
      {L"IAcadSelectionSets",
       {{L"Item", 0x0, INVOKE_FUNC, {{L"Index", Type::Variant}}, Type::Object},
        {L"Count", 0x60020001, INVOKE_PROPERTYGET, {}, Type::Long},
        {L"Add", 0x2, INVOKE_FUNC, {{L"Name", Type::Bstr}}, Type::Object}}},
      {L"IAcadSelectionSet",
       {{L"Item", 0x0, INVOKE_FUNC, {{L"Index", Type::Variant}}, Type::Object},
        {L"Count", 0x1, INVOKE_PROPERTYGET, {}, Type::Long},
        {L"Clear", 0x9, INVOKE_FUNC, {}, std::nullopt},
        {L"SelectByPolygon",
         0xC,
         INVOKE_FUNC,
         {{L"Mode", Type::AcSelect},
          {L"PointsList", Type::Variant},
          {L"FilterType", Type::Variant, true},
          {L"FilterData", Type::Variant, true}},
         std::nullopt},
        {L"Delete", 0xE, INVOKE_FUNC, {}, std::nullopt}}},
      {L"IAcadUtility",
       {{L"GetPoint", 0x60020010, INVOKE_FUNC, {{L"Point", Type::Variant, true}, {L"Prompt", Type::Variant, true}},
         Type::Variant}}},
      {L"IAcadModelSpace",
       {{L"AddText",
         0x624,
         INVOKE_FUNC,
         {{L"TextString", Type::Bstr}, {L"InsertionPoint", Type::Variant}, {L"Height", Type::Double}},
         Type::Object}}},
      {L"IAcadText",
       {{L"TextString", 0x1, INVOKE_PROPERTYGET, {}, Type::Bstr},
        {L"TextString", 0x1, INVOKE_PROPERTYPUT, {{L"bstrText", Type::Bstr}}, std::nullopt}}},
  }};
  return d;
}

// The stand-in's own library identifiers, one per generation.
// {7B0C5E20-3F2A-4C61-9E58-2A6D1C0E7F01}, {7B0C5E21-...}
constexpr GUID kLib2004 = {0x7B0C5E20, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};
constexpr GUID kLib2000 = {0x7B0C5E21, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};

const automation::InterfaceInfo& InterfaceOf(const hosts::CadGeneration& g, CadInterface i) {
  switch (i) {
    case CadInterface::Application: return g.application;
    case CadInterface::Documents: return g.documents;
    case CadInterface::Document: return g.document;
    case CadInterface::SelectionSets: return g.selectionSets;
    case CadInterface::SelectionSet: return g.selectionSet;
    case CadInterface::Utility: return g.utility;
    case CadInterface::ModelSpace: return g.modelSpace;
    case CadInterface::Text: return g.text;
  }
  return g.application;
}

int GenerationIndex(const hosts::CadGeneration& g) { return &g == &hosts::Cad2000() ? 1 : 0; }

HRESULT AddAcSelect(ICreateTypeLib2& lib, HREFTYPE& href, ICreateTypeInfo& user) {
  com::ComPtr<ICreateTypeInfo> e;
  std::wstring name = L"AcSelect";
  HRESULT hr = lib.CreateTypeInfo(name.data(), TKIND_ENUM, e.Put());
  if (FAILED(hr)) return hr;
  static const wchar_t* const kNames[] = {L"acSelectionSetWindow",         L"acSelectionSetCrossing",
                                          L"acSelectionSetFence",          L"acSelectionSetPrevious",
                                          L"acSelectionSetLast",           L"acSelectionSetAll",
                                          L"acSelectionSetWindowPolygon",  L"acSelectionSetCrossingPolygon"};
  for (UINT i = 0; i < 8; ++i) {
    VARIANT value;
    V_VT(&value) = VT_I4;
    V_I4(&value) = static_cast<LONG>(i);
    VARDESC v{};
    v.memid = static_cast<MEMBERID>(0x40000000 + i);
    v.lpvarValue = &value;
    v.elemdescVar.tdesc.vt = VT_I4;
    v.varkind = VAR_CONST;
    if (FAILED(hr = e->AddVarDesc(i, &v))) return hr;
    std::wstring n = kNames[i];
    if (FAILED(hr = e->SetVarName(i, n.data()))) return hr;
  }
  if (FAILED(hr = e->LayOut())) return hr;
  com::ComPtr<ITypeInfo> info = e.As<ITypeInfo>(IID_ITypeInfo);
  if (!info) return E_NOINTERFACE;
  return user.AddRefTypeInfo(info.Get(), &href);
}

HRESULT AddMember(ICreateTypeInfo& info, UINT index, const MemberDecl& m, ICreateTypeLib2& lib) {
  std::vector<ELEMDESC> params(m.params.size() + (m.result ? 1 : 0));
  std::vector<TYPEDESC> pointees(params.size());
  std::vector<std::wstring> names{m.name};
  std::size_t i = 0;
  const auto typeOf = [&](Type t, TYPEDESC& d) -> HRESULT {
    switch (t) {
      case Type::Bstr: d.vt = VT_BSTR; return S_OK;
      case Type::Double: d.vt = VT_R8; return S_OK;
      case Type::Variant: d.vt = VT_VARIANT; return S_OK;
      case Type::Long: d.vt = VT_I4; return S_OK;
      case Type::Object: d.vt = VT_DISPATCH; return S_OK;
      case Type::AcSelect: {
        HREFTYPE href = 0;
        const HRESULT hr = AddAcSelect(lib, href, info);
        if (FAILED(hr)) return hr;
        d.vt = VT_USERDEFINED;
        d.hreftype = href;
        return S_OK;
      }
    }
    return E_INVALIDARG;
  };
  for (const ParamDecl& p : m.params) {
    if (const HRESULT hr = typeOf(p.type, params[i].tdesc); FAILED(hr)) return hr;
    params[i].paramdesc.wParamFlags = static_cast<USHORT>(PARAMFLAG_FIN | (p.optional ? PARAMFLAG_FOPT : 0));
    names.emplace_back(p.name);
    ++i;
  }
  if (m.result) {
    if (const HRESULT hr = typeOf(*m.result, pointees[i]); FAILED(hr)) return hr;
    params[i].tdesc.vt = VT_PTR;
    params[i].tdesc.lptdesc = &pointees[i];
    params[i].paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    names.emplace_back(L"pVal");
  }
  // A property put names no parameter for its value.
  if (m.kind == INVOKE_PROPERTYPUT) names.pop_back();

  FUNCDESC f{};
  f.memid = m.id;
  f.funckind = FUNC_PUREVIRTUAL;
  f.invkind = m.kind;
  f.callconv = CC_STDCALL;
  f.cParams = static_cast<SHORT>(params.size());
  f.lprgelemdescParam = params.empty() ? nullptr : params.data();
  f.elemdescFunc.tdesc.vt = VT_HRESULT;
  HRESULT hr = info.AddFuncDesc(index, &f);
  if (FAILED(hr)) return hr;
  std::vector<LPOLESTR> raw;
  for (std::wstring& n : names) raw.push_back(n.data());
  return info.SetFuncAndParamNames(index, raw.data(), static_cast<UINT>(raw.size()));
}

HRESULT BuildLibrary(const hosts::CadGeneration& g, const GUID& libid, const std::wstring& path, ITypeInfo& dispatch) {
  com::ComPtr<ICreateTypeLib2> lib;
  HRESULT hr = CreateTypeLibrary(path, libid, L"ZarnelStandinCad", lib);
  if (FAILED(hr)) return hr;
  const auto& decls = Declarations();
  for (int k = 0; k < kCadInterfaceCount; ++k) {
    const InterfaceDecl& d = decls[static_cast<std::size_t>(k)];
    com::ComPtr<ICreateTypeInfo> info;
    std::wstring name = d.name;
    if (FAILED(hr = lib->CreateTypeInfo(name.data(), TKIND_INTERFACE, info.Put()))) return hr;
    info->SetGuid(com::ToNativeGuid(InterfaceOf(g, static_cast<CadInterface>(k)).iid));
    info->SetTypeFlags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
    HREFTYPE href = 0;
    if (FAILED(hr = info->AddRefTypeInfo(&dispatch, &href))) return hr;
    if (FAILED(hr = info->AddImplType(0, href))) return hr;
    UINT index = 0;
    for (const MemberDecl& m : d.members)
      if (FAILED(hr = AddMember(*info.Get(), index++, m, *lib.Get()))) return hr;
    if (FAILED(hr = info->LayOut())) return hr;
  }
  return lib->SaveAllChanges();
}

// --- The served objects ------------------------------------------------------

const char* ObjectName(CadInterface i) {
  switch (i) {
    case CadInterface::Application: return "AcadApplication";
    case CadInterface::Documents: return "AcadDocuments";
    case CadInterface::Document: return "AcadDocument";
    case CadInterface::SelectionSets: return "AcadSelectionSets";
    case CadInterface::SelectionSet: return "AcadSelectionSet";
    case CadInterface::Utility: return "AcadUtility";
    case CadInterface::ModelSpace: return "AcadModelSpace";
    case CadInterface::Text: return "AcadText";
  }
  return "?";
}

// The code the real host puts in the EXCEPINFO when it refuses the call, and
// its description, if it has one.
struct Refusal {
  HRESULT scode;
  const wchar_t* description;
};

Refusal RefusalOf(CadInterface iface, std::string_view member) {
  if (iface == CadInterface::SelectionSets && member == "Add")
    return {static_cast<HRESULT>(0x8021006DUL), L"The named selection set exists"};
  if (iface == CadInterface::Application && member == "ActiveDocument")
    return {static_cast<HRESULT>(0x8021003CUL), nullptr};
  // A cancelled point prompt.
  if (iface == CadInterface::Utility && member == "GetPoint") return {DISP_E_EXCEPTION, nullptr};
  return {E_FAIL, nullptr};
}

HRESULT Fail(HRESULT scode, const wchar_t* description) {
  com::ComPtr<ICreateErrorInfo> create;
  if (description && SUCCEEDED(CreateErrorInfo(create.Put()))) {
    std::wstring d = description;
    create->SetDescription(d.data());
    if (com::ComPtr<IErrorInfo> info = create.As<IErrorInfo>(IID_IErrorInfo)) SetErrorInfo(0, info.Get());
  }
  return scode;
}

std::optional<Variant> In(const VARIANT& v) { return com::FromVariant(v, com::ByRef::Keep); }

Variant TextOf(BSTR s) { return Variant(com::TextOf(s)); }

// COM interfaces have no virtual destructor by design: objects end in Release,
// which deletes through the object's own type.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class TypedObject;
com::ComPtr<IDispatch> Make(CadInterface iface, const hosts::CadGeneration& g, ObjectRef inner,
                            std::shared_ptr<CadDispatchShared> shared);

// IUnknown and IDispatch of every served object. It declares no virtual
// member of its own, so the interface methods of a derived class follow the
// seven IDispatch slots in their declared order.
class TypedObject : public com::RefCounted<TypedObject, IDispatch> {
 public:
  TypedObject(CadInterface iface, const hosts::CadGeneration& g, ObjectRef inner,
              std::shared_ptr<CadDispatchShared> shared)
      : RefCounted(IID_IDispatch), iface_(iface), generation_(&g), inner_(std::move(inner)), shared_(std::move(shared)) {
    shared_->context->AdapterCreated();
  }

  void (*destroy)(TypedObject*) = nullptr;
  // The last Release: deleted through the derived class.
  void Destroy() { destroy(this); }

  // The model object's other interfaces, each as the typed object of the
  // generation whose interface it is.
  HRESULT QueryOther(REFIID iid, void** out) {
    return views_.Answer(iid, out, this, [&]() -> std::optional<com::ComPtr<IDispatch>> {
      const automation::Guid wanted = com::FromNativeGuid(iid);
      ObjectRef other = inner_->QueryInterface(wanted);
      if (!other) return std::nullopt;
      const hosts::CadGeneration* g = generation_;
      for (const auto* candidate : {&hosts::Cad2004(), &hosts::Cad2000()})
        if (InterfaceOf(*candidate, iface_).iid == wanted) g = candidate;
      return Make(iface_, *g, std::move(other), shared_);
    });
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    *info = Info();
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    shared_->context->CountNameLookup();
    if (!IsEqualGUID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    const HRESULT hr = DispGetIDsOfNames(Info(), names, count, ids);
    if (FAILED(hr) && names && count > 0 && names[0]) {
      std::string name = std::string(ObjectName(iface_)) + ".";
      for (const wchar_t* p = names[0]; *p; ++p) name += static_cast<char>(*p < 0x80 ? *p : '?');
      shared_->unknownNames.push_back(std::move(name));
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override {
    shared_->context->CountInvoke();
    if (!IsEqualGUID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    // Keep this object alive through the call even if a client lets go of it.
    AddRef();
    SetErrorInfo(0, nullptr);
    com::ExcepInfo local;
    EXCEPINFO* e = exception ? exception : local.Put();
    const HRESULT hr = Info()->Invoke(static_cast<IDispatch*>(this), id, flags, params, result, e, argError);
    CadDispatchShared::Arrival a;
    a.member = std::string(ObjectName(iface_)) + "." + MemberName(id);
    a.id = id;
    a.flags = flags;
    a.answer = hr;
    if (hr == DISP_E_EXCEPTION) a.scode = e->scode;
    shared_->arrivals.push_back(std::move(a));
    Release();
    return hr;
  }

 protected:
  ~TypedObject() { shared_->context->AdapterDestroyed(); }

  // A call handed to the model; S_OK, or the failure the host would give.
  HRESULT Forward(const char* member, CallKind kind, std::span<Variant> args, automation::CallResult& answer) {
    const std::size_t logged = shared_->session->Log().size();
    // The model object may be let go of by the call's events: hold it.
    const ObjectRef inner = inner_;
    answer = inner->Invoke(automation::Member::Named(member), kind, args);
    if (answer) return S_OK;
    switch (answer.failure()) {
      case automation::Failure::Busy: return RPC_E_CALL_REJECTED;
      case automation::Failure::Gone: return RPC_E_DISCONNECTED;
      case automation::Failure::Stopped: return E_FAIL;
      case automation::Failure::Refused: break;
    }
    // A failure the test injected is no host refusal in particular.
    const auto& log = shared_->session->Log();
    if (logged < log.size() && log[logged].injected) return E_FAIL;
    const Refusal r = RefusalOf(iface_, member);
    return Fail(r.scode, r.description);
  }

  HRESULT Nothing(const char* member, CallKind kind, std::span<Variant> args = {}) {
    automation::CallResult answer(std::nullopt);
    return Forward(member, kind, args, answer);
  }

  HRESULT ObjectAnswer(const char* member, CallKind kind, std::span<Variant> args, CadInterface iface,
                       IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, kind, args, answer); FAILED(hr)) return hr;
    const ObjectRef object = automation::AsObject(answer.answer());
    if (!object) return E_FAIL;
    *out = Make(iface, *generation_, object, shared_).Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT LongAnswer(const char* member, LONG* out) {
    if (!out) return E_POINTER;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto count = automation::CountFrom(answer.answer());
    if (!count) return E_FAIL;
    *out = *count;
    return S_OK;
  }

  HRESULT VariantAnswer(const char* member, CallKind kind, std::span<Variant> args, VARIANT* out) {
    if (!out) return E_POINTER;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, kind, args, answer); FAILED(hr)) return hr;
    VariantInit(out);
    return com::ToVariant(*answer, *out, com::ClientBridge(), com::ByRef::Dereference);
  }

  HRESULT BstrAnswer(const char* member, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto* text = answer->Get<automation::Text>();
    if (!text) return E_FAIL;
    *out = com::Bstr(*text).Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ITypeInfo* Info() const { return shared_->libraries->Info(*generation_, iface_); }

  std::string MemberName(DISPID id) const {
    com::Bstr name;
    UINT got = 0;
    if (FAILED(Info()->GetNames(id, name.Put(), 1, &got)) || got == 0) return "?";
    std::string out;
    for (const wchar_t* p = name.Get(); p && *p; ++p) out += static_cast<char>(*p);
    return out;
  }

  CadInterface iface_;
  const hosts::CadGeneration* generation_;
  ObjectRef inner_;
  std::shared_ptr<CadDispatchShared> shared_;
  InterfaceViews views_;
};

// Each class's methods are those of its declaration, in the same order.

class TypedApplication final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE get_Documents(IDispatch** out) {
    return ObjectAnswer("Documents", CallKind::PropertyGet, {}, CadInterface::Documents, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_ActiveDocument(IDispatch** out) {
    return ObjectAnswer("ActiveDocument", CallKind::PropertyGet, {}, CadInterface::Document, out);
  }
  virtual HRESULT STDMETHODCALLTYPE put_ActiveDocument(IDispatch* document) {
    std::array<Variant, 1> args{document ? Variant(com::ClientBridge().Import(com::ComPtr<IDispatch>::Retain(document)))
                                         : Variant()};
    return Nothing("ActiveDocument", CallKind::PropertyPut, args);
  }
};

class TypedDocuments final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* out) { return LongAnswer("Count", out); }
};

class TypedDocument final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE Activate() { return Nothing("Activate", CallKind::Method); }
  virtual HRESULT STDMETHODCALLTYPE get_SelectionSets(IDispatch** out) {
    return ObjectAnswer("SelectionSets", CallKind::PropertyGet, {}, CadInterface::SelectionSets, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Utility(IDispatch** out) {
    return ObjectAnswer("Utility", CallKind::PropertyGet, {}, CadInterface::Utility, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_ModelSpace(IDispatch** out) {
    return ObjectAnswer("ModelSpace", CallKind::PropertyGet, {}, CadInterface::ModelSpace, out);
  }
  virtual HRESULT STDMETHODCALLTYPE StartUndoMark() { return Nothing("StartUndoMark", CallKind::Method); }
  virtual HRESULT STDMETHODCALLTYPE EndUndoMark() { return Nothing("EndUndoMark", CallKind::Method); }
};

class TypedSelectionSets final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch** out) {
    auto arg = In(index);
    if (!arg) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 1> args{std::move(*arg)};
    return ObjectAnswer("Item", CallKind::Method, args, CadInterface::SelectionSet, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* out) { return LongAnswer("Count", out); }
  virtual HRESULT STDMETHODCALLTYPE Add(BSTR name, IDispatch** out) {
    std::array<Variant, 1> args{TextOf(name)};
    return ObjectAnswer("Add", CallKind::Method, args, CadInterface::SelectionSet, out);
  }
};

class TypedSelectionSet final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch** out) {
    auto arg = In(index);
    if (!arg) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 1> args{std::move(*arg)};
    return ObjectAnswer("Item", CallKind::Method, args, CadInterface::Text, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* out) { return LongAnswer("Count", out); }
  virtual HRESULT STDMETHODCALLTYPE Clear() { return Nothing("Clear", CallKind::Method); }
  virtual HRESULT STDMETHODCALLTYPE SelectByPolygon(LONG mode, VARIANT points, VARIANT filterType,
                                                    VARIANT filterData) {
    auto p = In(points), t = In(filterType), d = In(filterData);
    if (!p || !t || !d) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 4> args{Variant(static_cast<std::int32_t>(mode)), std::move(*p), std::move(*t),
                                std::move(*d)};
    return Nothing("SelectByPolygon", CallKind::Method, args);
  }
  virtual HRESULT STDMETHODCALLTYPE Delete() { return Nothing("Delete", CallKind::Method); }
};

class TypedUtility final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE GetPoint(VARIANT point, VARIANT prompt, VARIANT* out) {
    auto a = In(point), b = In(prompt);
    if (!a || !b) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 2> args{std::move(*a), std::move(*b)};
    return VariantAnswer("GetPoint", CallKind::Method, args, out);
  }
};

class TypedModelSpace final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE AddText(BSTR string, VARIANT point, double height, IDispatch** out) {
    auto p = In(point);
    if (!p) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 3> args{TextOf(string), std::move(*p), Variant(height)};
    return ObjectAnswer("AddText", CallKind::Method, args, CadInterface::Text, out);
  }
};

class TypedText final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE get_TextString(BSTR* out) { return BstrAnswer("textString", out); }
  virtual HRESULT STDMETHODCALLTYPE put_TextString(BSTR text) {
    std::array<Variant, 1> args{TextOf(text)};
    return Nothing("textString", CallKind::PropertyPut, args);
  }
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

template <class T>
com::ComPtr<IDispatch> MakeOf(CadInterface iface, const hosts::CadGeneration& g, ObjectRef inner,
                              std::shared_ptr<CadDispatchShared> shared) {
  auto object = std::make_unique<T>(iface, g, std::move(inner), std::move(shared));
  object->destroy = [](TypedObject* o) { delete static_cast<T*>(o); };
  return com::ComPtr<IDispatch>::Adopt(object.release());
}

com::ComPtr<IDispatch> Make(CadInterface iface, const hosts::CadGeneration& g, ObjectRef inner,
                            std::shared_ptr<CadDispatchShared> shared) {
  switch (iface) {
    case CadInterface::Application: return MakeOf<TypedApplication>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::Documents: return MakeOf<TypedDocuments>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::Document: return MakeOf<TypedDocument>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::SelectionSets: return MakeOf<TypedSelectionSets>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::SelectionSet: return MakeOf<TypedSelectionSet>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::Utility: return MakeOf<TypedUtility>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::ModelSpace: return MakeOf<TypedModelSpace>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::Text: return MakeOf<TypedText>(iface, g, std::move(inner), std::move(shared));
  }
  return {};
}

std::string Hex(unsigned long v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%lX", v);
  return buf;
}

std::string KindOf(WORD flags) {
  std::string out;
  const auto add = [&](const char* s) {
    if (!out.empty()) out += '|';
    out += s;
  };
  if (flags & DISPATCH_METHOD) add("method");
  if (flags & DISPATCH_PROPERTYGET) add("propget");
  if (flags & DISPATCH_PROPERTYPUT) add("propput");
  if (flags & DISPATCH_PROPERTYPUTREF) add("propputref");
  return out.empty() ? "0" : out;
}

}  // namespace

std::shared_ptr<CadTypeLibraries> CadTypeLibraries::Build(const std::wstring& basePath, HRESULT& hr) {
  auto out = std::make_shared<CadTypeLibraries>();
  com::ComPtr<ITypeInfo> dispatch;
  if (FAILED(hr = DispatchTypeInfo(dispatch))) return nullptr;
  const hosts::CadGeneration* generations[2] = {&hosts::Cad2004(), &hosts::Cad2000()};
  const GUID* libids[2] = {&kLib2004, &kLib2000};
  const wchar_t* suffixes[2] = {L".2004.tlb", L".2000.tlb"};
  for (int n = 0; n < 2; ++n) {
    const std::wstring path = basePath + suffixes[n];
    if (FAILED(hr = BuildLibrary(*generations[n], *libids[n], path, *dispatch.Get()))) return nullptr;
    if (FAILED(hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, out->libraries_[n].Put()))) return nullptr;
    for (int k = 0; k < kCadInterfaceCount; ++k) {
      const GUID iid = com::ToNativeGuid(InterfaceOf(*generations[n], static_cast<CadInterface>(k)).iid);
      if (FAILED(hr = out->libraries_[n]->GetTypeInfoOfGuid(iid, out->infos_[n][k].Put()))) return nullptr;
    }
  }
  hr = S_OK;
  return out;
}

ITypeInfo* CadTypeLibraries::Info(const hosts::CadGeneration& generation, CadInterface iface) const {
  return infos_[GenerationIndex(generation)][static_cast<int>(iface)].Get();
}

std::vector<Record> CadDispatchShared::Records(const std::string& host) const {
  std::vector<Record> out;
  for (const Arrival& a : arrivals) {
    std::string answer = a.answer == S_OK ? "S_OK" : Hex(static_cast<unsigned long>(a.answer));
    if (a.answer == DISP_E_EXCEPTION) answer = "exception:" + Hex(static_cast<unsigned long>(a.scode));
    out.push_back({"dispatch",
                   {{host, false},
                    {a.member, false},
                    {Hex(static_cast<unsigned long>(a.id)), false},
                    {KindOf(a.flags), false},
                    {answer, false}},
                   0});
  }
  for (const std::string& n : unknownNames)
    out.push_back({"dispatch", {{host, false}, {n, false}, {"unknown", false}, {"0x80020006", false}}, 0});
  return out;
}

std::size_t CadDispatchShared::UnknownNameLookups(std::string_view name) const {
  return static_cast<std::size_t>(std::count(unknownNames.begin(), unknownNames.end(), name));
}

com::ComPtr<IDispatch> MakeTypedCadApplication(automation::ObjectRef inner, const hosts::CadGeneration& generation,
                                               std::shared_ptr<CadDispatchShared> shared) {
  return Make(CadInterface::Application, generation, std::move(inner), std::move(shared));
}

}  // namespace zarnel::e2e
