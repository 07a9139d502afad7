#include "e2e/servers/cad_dispatch.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "e2e/servers/cad_type_library.h"
#include "automation/com/com_object.h"
#include "automation/com/ref_counted.h"
#include "automation/com/variant_convert.h"
#include "win32_handles/handles.h"
#include "testing/standin/cad_model.h"

namespace zarnel::e2e {

namespace {

using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;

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
    case CadInterface::Viewport: return "AcadViewport";
    case CadInterface::PaperSpace: return "AcadPaperSpace";
    case CadInterface::Layout: return "AcadLayout";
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
    return {standin::kCadSelectionSetExists, L"The named selection set exists"};
  if (iface == CadInterface::Application && member == "ActiveDocument")
    return {standin::kCadNoActiveDocument, nullptr};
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

// How an enumerator's members go out: each entity as the generation's Text.
class MemberBridge final : public com::ObjectBridge {
 public:
  MemberBridge(const hosts::CadGeneration& generation, std::shared_ptr<CadDispatchShared> shared)
      : generation_(&generation), shared_(std::move(shared)) {}
  com::ComPtr<IDispatch> Export(const ObjectRef& object) const override {
    return Make(CadInterface::Text, *generation_, object, shared_);
  }
  ObjectRef Import(com::ComPtr<IDispatch> dispatch) const override {
    return com::ClientBridge().Import(std::move(dispatch));
  }

 private:
  const hosts::CadGeneration* generation_;
  std::shared_ptr<CadDispatchShared> shared_;
};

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
      std::string name = std::string(ObjectName(iface_)) + "." +
                         automation::ToUtf8(automation::FromWide(names[0]), automation::LoneSurrogates::Keep);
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
    shared_->foreignAnswer.reset();
    HRESULT hr = Info()->Invoke(static_cast<IDispatch*>(this), id, flags, params, result, e, argError);
    if (shared_->foreignAnswer && result) {
      VariantClear(result);
      hr = com::ToVariant(*shared_->foreignAnswer, *result, ServerBridge(shared_->context), com::ByRef::Dereference);
      shared_->foreignAnswer.reset();
    }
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
      case automation::Failure::Unanswered: return RPC_E_CALL_CANCELED;
      case automation::Failure::Refused: break;
    }
    // A refusal the model describes itself (an entity on a locked layer).
    if (const automation::CallError& error = answer.error(); error.exceptionCode != 0) {
      const std::wstring description = automation::ToWide(error.description);
      return Fail(static_cast<HRESULT>(error.exceptionCode), description.empty() ? nullptr : description.c_str());
    }
    // A failure the test injected is no host refusal in particular.
    const auto& log = shared_->session->Log();
    if (logged < log.size() && log[logged].injected) return E_FAIL;
    const Refusal r = RefusalOf(iface_, member);
    return Fail(r.scode, r.description);
  }

  // A hostile answer the declared type cannot carry, kept for Invoke to give
  // as it is; E_FAIL for Invoke to replace.
  HRESULT Foreign(const automation::CallResult& answer) {
    const auto& log = shared_->session->Log();
    if (!answer || log.empty() || !log.back().hostile) return E_FAIL;
    shared_->foreignAnswer = *answer;
    return E_FAIL;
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
    if (!object) return Foreign(answer);
    *out = Make(iface, *generation_, object, shared_).Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // An enumerator's answer, as an IEnumVARIANT whose members are served as
  // texts of this object's generation.
  HRESULT EnumeratorAnswer(const char* member, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto* enumerator = answer->Get<automation::EnumeratorRef>();
    if (!enumerator || !*enumerator) return E_FAIL;
    *out = MakeEnumVariantAdapter(*enumerator, shared_->context, std::make_shared<MemberBridge>(*generation_, shared_))
               .Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT LongAnswer(const char* member, LONG* out) {
    if (!out) return E_POINTER;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto count = automation::CountFrom(answer.answer());
    if (!count) return Foreign(answer);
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

  HRESULT DoubleAnswer(const char* member, double* out) {
    if (!out) return E_POINTER;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto* value = answer->Get<double>();
    if (!value) return Foreign(answer);
    *out = *value;
    return S_OK;
  }

  HRESULT BoolAnswer(const char* member, VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto* value = answer->Get<bool>();
    if (!value) return E_FAIL;
    *out = *value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  HRESULT BstrAnswer(const char* member, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward(member, CallKind::PropertyGet, {}, answer); FAILED(hr)) return hr;
    const auto* text = answer->Get<automation::Text>();
    if (!text) return Foreign(answer);
    *out = com::MakeBstr(*text).release();
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ITypeInfo* Info() const { return shared_->libraries->Info(*generation_, iface_); }

  std::string MemberName(DISPID id) const {
    com::Bstr name;
    UINT got = 0;
    if (FAILED(Info()->GetNames(id, win::OutOf(name), 1, &got)) || got == 0) return "?";
    return automation::ToUtf8(com::TextOf(name.get()));
  }

  CadInterface iface_;
  const hosts::CadGeneration* generation_;
  ObjectRef inner_;
  std::shared_ptr<CadDispatchShared> shared_;
  InterfaceViews views_;
};

// Each class's methods are those of its declaration (cad_type_library.cpp), in
// the same order.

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
  virtual HRESULT STDMETHODCALLTYPE ZoomExtents() { return Nothing("ZoomExtents", CallKind::Method); }
  virtual HRESULT STDMETHODCALLTYPE ZoomWindow(VARIANT lowerLeft, VARIANT upperRight) {
    auto a = In(lowerLeft), b = In(upperRight);
    if (!a || !b) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 2> args{std::move(*a), std::move(*b)};
    return Nothing("ZoomWindow", CallKind::Method, args);
  }
  virtual HRESULT STDMETHODCALLTYPE ZoomCenter(VARIANT center, double magnify) {
    auto c = In(center);
    if (!c) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 2> args{std::move(*c), Variant(magnify)};
    return Nothing("ZoomCenter", CallKind::Method, args);
  }
  virtual HRESULT STDMETHODCALLTYPE ZoomPrevious() { return Nothing("ZoomPrevious", CallKind::Method); }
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
  virtual HRESULT STDMETHODCALLTYPE get_ActiveViewport(IDispatch** out) {
    return ObjectAnswer("ActiveViewport", CallKind::PropertyGet, {}, CadInterface::Viewport, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_ActiveSpace(LONG* out) { return LongAnswer("ActiveSpace", out); }
  virtual HRESULT STDMETHODCALLTYPE get_MSpace(VARIANT_BOOL* out) { return BoolAnswer("MSpace", out); }
  virtual HRESULT STDMETHODCALLTYPE get_PaperSpace(IDispatch** out) {
    return ObjectAnswer("PaperSpace", CallKind::PropertyGet, {}, CadInterface::PaperSpace, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_ActiveLayout(IDispatch** out) {
    return ObjectAnswer("ActiveLayout", CallKind::PropertyGet, {}, CadInterface::Layout, out);
  }
  virtual HRESULT STDMETHODCALLTYPE GetVariable(BSTR name, VARIANT* out) {
    std::array<Variant, 1> args{TextOf(name)};
    return VariantAnswer("GetVariable", CallKind::Method, args, out);
  }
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
  // The points and the filter come as the caller passed them, those left
  // out as VT_ERROR DISP_E_PARAMNOTFOUND.
  virtual HRESULT STDMETHODCALLTYPE Select(LONG mode, VARIANT point1, VARIANT point2, VARIANT filterType,
                                           VARIANT filterData) {
    auto a = In(point1), b = In(point2), t = In(filterType), d = In(filterData);
    if (!a || !b || !t || !d) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 5> args{Variant(static_cast<std::int32_t>(mode)), std::move(*a), std::move(*b), std::move(*t),
                                std::move(*d)};
    return Nothing("Select", CallKind::Method, args);
  }
  virtual HRESULT STDMETHODCALLTYPE SelectByPolygon(LONG mode, VARIANT points, VARIANT filterType,
                                                    VARIANT filterData) {
    auto p = In(points), t = In(filterType), d = In(filterData);
    if (!p || !t || !d) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 4> args{Variant(static_cast<std::int32_t>(mode)), std::move(*p), std::move(*t),
                                std::move(*d)};
    return Nothing("SelectByPolygon", CallKind::Method, args);
  }
  virtual HRESULT STDMETHODCALLTYPE Delete() { return Nothing("Delete", CallKind::Method); }
  virtual HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** out) { return EnumeratorAnswer("_NewEnum", out); }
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
  virtual HRESULT STDMETHODCALLTYPE AddMText(VARIANT point, double width, BSTR contents, IDispatch** out) {
    auto p = In(point);
    if (!p) return DISP_E_TYPEMISMATCH;
    std::array<Variant, 3> args{std::move(*p), Variant(width), TextOf(contents)};
    return ObjectAnswer("AddMText", CallKind::Method, args, CadInterface::Text, out);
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
  virtual HRESULT STDMETHODCALLTYPE get_ObjectName(BSTR* out) { return BstrAnswer("ObjectName", out); }
  virtual HRESULT STDMETHODCALLTYPE GetBoundingBox(VARIANT* low, VARIANT* high) {
    if (!low || !high) return E_POINTER;
    Variant a, b;
    std::array<Variant, 2> args{Variant(automation::VariantRef{&a}), Variant(automation::VariantRef{&b})};
    automation::CallResult answer(std::nullopt);
    if (const HRESULT hr = Forward("GetBoundingBox", CallKind::Method, args, answer); FAILED(hr)) return hr;
    // The out parameters come in as the caller's VARIANTs, to be filled.
    VariantClear(low);
    VariantClear(high);
    if (const HRESULT hr = com::ToVariant(a, *low); FAILED(hr)) return hr;
    return com::ToVariant(b, *high);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Height(double* out) { return DoubleAnswer("Height", out); }
  virtual HRESULT STDMETHODCALLTYPE put_Height(double height) {
    std::array<Variant, 1> args{Variant(height)};
    return Nothing("Height", CallKind::PropertyPut, args);
  }
  virtual HRESULT STDMETHODCALLTYPE get_StartPoint(VARIANT* out) {
    return VariantAnswer("StartPoint", CallKind::PropertyGet, {}, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_EndPoint(VARIANT* out) {
    return VariantAnswer("EndPoint", CallKind::PropertyGet, {}, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Coordinates(VARIANT* out) {
    return VariantAnswer("Coordinates", CallKind::PropertyGet, {}, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Closed(VARIANT* out) {
    return VariantAnswer("Closed", CallKind::PropertyGet, {}, out);
  }
};

class TypedLayout final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) { return BstrAnswer("Name", out); }
};

class TypedViewport final : public TypedObject {
 public:
  using TypedObject::TypedObject;
  virtual HRESULT STDMETHODCALLTYPE get_Center(VARIANT* out) {
    return VariantAnswer("Center", CallKind::PropertyGet, {}, out);
  }
  virtual HRESULT STDMETHODCALLTYPE get_Height(double* out) { return DoubleAnswer("Height", out); }
  virtual HRESULT STDMETHODCALLTYPE get_Width(double* out) { return DoubleAnswer("Width", out); }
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
    case CadInterface::Viewport: return MakeOf<TypedViewport>(iface, g, std::move(inner), std::move(shared));
    // A paper space's members are model space's, in the same order.
    case CadInterface::PaperSpace: return MakeOf<TypedModelSpace>(iface, g, std::move(inner), std::move(shared));
    case CadInterface::Layout: return MakeOf<TypedLayout>(iface, g, std::move(inner), std::move(shared));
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
    out.push_back({"dispatch", {{host, false}, {n, false}, {"unknown", false}, {Hex(static_cast<unsigned long>(DISP_E_UNKNOWNNAME)), false}}, 0});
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
