// The stand-in CAD application's type libraries, one per interface
// generation: each interface and its members as declared, written out through
// ICreateTypeLib2 beside the server and loaded back without registering them.
#include "e2e/servers/cad_type_library.h"

#include <array>
#include <initializer_list>

#include "e2e/servers/com_registration.h"
#include "automation/com/com_object.h"

namespace zarnel::e2e {

namespace {

// --- The declarations -------------------------------------------------------

enum class Type { Bstr, Double, AcSelect, Variant, VariantOut, Long, Bool, Object, Unknown };

// A row that stops after the type gets `optional` = false, so only trailing VARIANT parameters
// that a caller may omit spell it out. AddMember turns it into PARAMFLAG_FOPT, but does not look
// at it for a VariantOut parameter.
struct ParamDecl {
  const wchar_t* name;
  Type type;
  bool optional = false;
};

// One row becomes one FUNCDESC. A readable and writable property takes two rows with the same name
// and DISPID, told apart by `kind`. The initializer_list members do not own their elements, so
// rows belong in the static table of Declarations(); one built from temporaries elsewhere could
// dangle.
struct MemberDecl {
  const wchar_t* name;
  DISPID id;
  INVOKEKIND kind;
  std::initializer_list<ParamDecl> params;
  // nullopt declares a method that returns nothing but its HRESULT; any other value adds one more
  // parameter behind those in `params`.
  std::optional<Type> result;  // the [out, retval] parameter
  WORD flags = 0;              // FUNCFLAGS
};

struct InterfaceDecl {
  const wchar_t* name;
  std::initializer_list<MemberDecl> members;  // in vtable order
};

// Only the documents collection uses this DISPID. The Count of IAcadSelectionSets is 0x60020001
// and that of IAcadSelectionSet is 0x1, so the constant cannot stand in for those.
constexpr DISPID kCount = 0x60020002;

// The order of the members here is the order of the C++ methods of the
// served objects (cad_dispatch.cpp).
const std::array<InterfaceDecl, kCadInterfaceCount>& Declarations() {
  static const std::array<InterfaceDecl, kCadInterfaceCount> d{{
      {L"IAcadApplication",
       {{L"Documents", 0x20, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ActiveDocument", 0x5, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ActiveDocument", 0x5, INVOKE_PROPERTYPUT, {{L"pActiveDoc", Type::Object}}, std::nullopt},
        // The zooms' DISPIDs are the stand-in's own: the public reference
        // gives none.
        {L"ZoomExtents", 0x60030020, INVOKE_FUNC, {}, std::nullopt},
        {L"ZoomWindow",
         0x60030021,
         INVOKE_FUNC,
         {{L"LowerLeft", Type::Variant}, {L"UpperRight", Type::Variant}},
         std::nullopt},
        {L"ZoomCenter", 0x60030022, INVOKE_FUNC, {{L"Center", Type::Variant}, {L"Magnify", Type::Double}}, std::nullopt},
        {L"ZoomPrevious", 0x60030023, INVOKE_FUNC, {}, std::nullopt}}},
      {L"IAcadDocuments", {{L"Count", kCount, INVOKE_PROPERTYGET, {}, Type::Long}}},
      {L"IAcadDocument",
       {{L"Activate", 0x39, INVOKE_FUNC, {}, std::nullopt},
        {L"SelectionSets", 0x20, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"Utility", 0x29, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ModelSpace", 0x1, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"StartUndoMark", 0x44, INVOKE_FUNC, {}, std::nullopt},
        {L"EndUndoMark", 0x45, INVOKE_FUNC, {}, std::nullopt},
        // The stand-in's own DISPID, as are its viewport's below.
        {L"ActiveViewport", 0x60030030, INVOKE_PROPERTYGET, {}, Type::Object},
        // The spaces and the system variables: the public reference gives
        // no DISPIDs for them either. The reference lists the first, second
        // and fourth as read-write; the programs never set them, so only
        // their gets are declared.
        {L"ActiveSpace", 0x60030050, INVOKE_PROPERTYGET, {}, Type::Long},
        {L"MSpace", 0x60030051, INVOKE_PROPERTYGET, {}, Type::Bool},
        {L"PaperSpace", 0x60030052, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"ActiveLayout", 0x60030053, INVOKE_PROPERTYGET, {}, Type::Object},
        {L"GetVariable", 0x60030054, INVOKE_FUNC, {{L"Name", Type::Bstr}}, Type::Variant}}},
      {L"IAcadSelectionSets",
       {{L"Item", 0x0, INVOKE_FUNC, {{L"Index", Type::Variant}}, Type::Object},
        {L"Count", 0x60020001, INVOKE_PROPERTYGET, {}, Type::Long},
        {L"Add", 0x2, INVOKE_FUNC, {{L"Name", Type::Bstr}}, Type::Object}}},
      {L"IAcadSelectionSet",
       {{L"Item", 0x0, INVOKE_FUNC, {{L"Index", Type::Variant}}, Type::Object},
        {L"Count", 0x1, INVOKE_PROPERTYGET, {}, Type::Long},
        {L"Clear", 0x9, INVOKE_FUNC, {}, std::nullopt},
        // Select's DISPID is the stand-in's own: the public reference gives
        // none; it stands between Clear's and SelectByPolygon's.
        {L"Select",
         0xA,
         INVOKE_FUNC,
         {{L"Mode", Type::AcSelect},
          {L"Point1", Type::Variant, true},
          {L"Point2", Type::Variant, true},
          {L"FilterType", Type::Variant, true},
          {L"FilterData", Type::Variant, true}},
         std::nullopt},
        {L"SelectByPolygon",
         0xC,
         INVOKE_FUNC,
         {{L"Mode", Type::AcSelect},
          {L"PointsList", Type::Variant},
          {L"FilterType", Type::Variant, true},
          {L"FilterData", Type::Variant, true}},
         std::nullopt},
        {L"Delete", 0xE, INVOKE_FUNC, {}, std::nullopt},
        // The collection's enumerator, restricted and hidden as the real
        // libraries declare it.
        {L"_NewEnum",
         DISPID_NEWENUM,
         INVOKE_PROPERTYGET,
         {},
         Type::Unknown,
         static_cast<WORD>(FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN)}}},
      {L"IAcadUtility",
       {{L"GetPoint", 0x60020010, INVOKE_FUNC, {{L"Point", Type::Variant, true}, {L"Prompt", Type::Variant, true}},
         Type::Variant}}},
      {L"IAcadModelSpace",
       {{L"AddText",
         0x624,
         INVOKE_FUNC,
         {{L"TextString", Type::Bstr}, {L"InsertionPoint", Type::Variant}, {L"Height", Type::Double}},
         Type::Object},
        // The stand-in's own DISPIDs from here on, as for the zooms.
        {L"AddMText",
         0x60030040,
         INVOKE_FUNC,
         {{L"InsertionPoint", Type::Variant}, {L"Width", Type::Double}, {L"Text", Type::Bstr}},
         Type::Object}}},
      // Every entity is served through this interface (multi-line texts and
      // lines too): the programs reach all but TextString by name.
      {L"IAcadText",
       {{L"TextString", 0x1, INVOKE_PROPERTYGET, {}, Type::Bstr},
        {L"TextString", 0x1, INVOKE_PROPERTYPUT, {{L"bstrText", Type::Bstr}}, std::nullopt},
        {L"ObjectName", 0x60030041, INVOKE_PROPERTYGET, {}, Type::Bstr},
        {L"GetBoundingBox",
         0x60030042,
         INVOKE_FUNC,
         {{L"MinPoint", Type::VariantOut}, {L"MaxPoint", Type::VariantOut}},
         std::nullopt},
        {L"Height", 0x60030043, INVOKE_PROPERTYGET, {}, Type::Double},
        {L"Height", 0x60030043, INVOKE_PROPERTYPUT, {{L"Height", Type::Double}}, std::nullopt},
        // A line's and a polyline's, reached by name: a point or the flat
        // vertices as a VARIANT, Closed a VARIANT holding VT_BOOL.
        {L"StartPoint", 0x60030044, INVOKE_PROPERTYGET, {}, Type::Variant},
        {L"EndPoint", 0x60030045, INVOKE_PROPERTYGET, {}, Type::Variant},
        {L"Coordinates", 0x60030046, INVOKE_PROPERTYGET, {}, Type::Variant},
        {L"Closed", 0x60030047, INVOKE_PROPERTYGET, {}, Type::Variant}}},
      {L"IAcadViewport",
       {{L"Center", 0x60030031, INVOKE_PROPERTYGET, {}, Type::Variant},
        {L"Height", 0x60030032, INVOKE_PROPERTYGET, {}, Type::Double},
        {L"Width", 0x60030033, INVOKE_PROPERTYGET, {}, Type::Double}}},
      // A paper space is a block as model space is: its members are the
      // block's, with the same DISPIDs.
      {L"IAcadPaperSpace",
       {{L"AddText",
         0x624,
         INVOKE_FUNC,
         {{L"TextString", Type::Bstr}, {L"InsertionPoint", Type::Variant}, {L"Height", Type::Double}},
         Type::Object},
        {L"AddMText",
         0x60030040,
         INVOKE_FUNC,
         {{L"InsertionPoint", Type::Variant}, {L"Width", Type::Double}, {L"Text", Type::Bstr}},
         Type::Object}}},
      {L"IAcadLayout", {{L"Name", 0x60030060, INVOKE_PROPERTYGET, {}, Type::Bstr}}},
  }};
  return d;
}

// The stand-in's own library identifiers, one per generation.
// {7B0C5E20-3F2A-4C61-9E58-2A6D1C0E7F01}, {7B0C5E21-...}
constexpr GUID kLib2004 = {0x7B0C5E20, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};
constexpr GUID kLib2000 = {0x7B0C5E21, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};

// Compares addresses, not contents: `g` has to be the very object hosts::Cad2000() refers to. A
// copy of it, like anything else, gives 0, the 2004 slot. The numbering must agree with the arrays
// in Build.
int GenerationIndex(const hosts::CadGeneration& g) { return &g == &hosts::Cad2000() ? 1 : 0; }

// The AcSelect enumeration, made once per library: every parameter of that
// type refers to it.
HRESULT MakeAcSelect(ICreateTypeLib2& lib, com::ComPtr<ITypeInfo>& out) {
  // `out` is set only at the end, after LayOut, because AddMember needs the finished enumeration
  // as an ITypeInfo to refer to it.
  com::ComPtr<ICreateTypeInfo> e;
  std::wstring name = L"AcSelect";
  HRESULT hr = lib.CreateTypeInfo(name.data(), TKIND_ENUM, e.Put());
  if (FAILED(hr)) return hr;
  static const wchar_t* const kNames[] = {L"acSelectionSetWindow",         L"acSelectionSetCrossing",
                                          L"acSelectionSetFence",          L"acSelectionSetPrevious",
                                          L"acSelectionSetLast",           L"acSelectionSetAll",
                                          L"acSelectionSetWindowPolygon",  L"acSelectionSetCrossingPolygon"};
  // The bound must equal the number of names above. The position is also the constant's value, so
  // reordering the names changes what callers pass: i = 5 declares acSelectionSetAll with value 5
  // and member id 0x40000005.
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
  // The creation interface cannot be handed to AddRefTypeInfo, which takes an ITypeInfo, hence the
  // query; a null result is reported as E_NOINTERFACE.
  out = e.As<ITypeInfo>(IID_ITypeInfo);
  return out ? S_OK : E_NOINTERFACE;
}

HRESULT AddMember(ICreateTypeInfo& info, UINT index, const MemberDecl& m, ITypeInfo& acSelect) {
  std::vector<ELEMDESC> params(m.params.size() + (m.result ? 1 : 0));
  std::vector<TYPEDESC> pointees(params.size());
  std::vector<std::wstring> names{m.name};
  std::size_t i = 0;
  const auto typeOf = [&](Type t, TYPEDESC& d) -> HRESULT {
    switch (t) {
      case Type::Bstr: d.vt = VT_BSTR; return S_OK;
      case Type::Double: d.vt = VT_R8; return S_OK;
      case Type::Variant: d.vt = VT_VARIANT; return S_OK;
      case Type::VariantOut: return E_INVALIDARG;  // a parameter's only: below
      case Type::Long: d.vt = VT_I4; return S_OK;
      case Type::Bool: d.vt = VT_BOOL; return S_OK;
      case Type::Object: d.vt = VT_DISPATCH; return S_OK;
      case Type::Unknown: d.vt = VT_UNKNOWN; return S_OK;
      case Type::AcSelect: {
        HREFTYPE href = 0;
        const HRESULT hr = info.AddRefTypeInfo(&acSelect, &href);
        if (FAILED(hr)) return hr;
        d.vt = VT_USERDEFINED;
        d.hreftype = href;
        return S_OK;
      }
    }
    return E_INVALIDARG;
  };
  for (const ParamDecl& p : m.params) {
    if (p.type == Type::VariantOut) {
      // [out] VARIANT*: the callee writes the caller's VARIANT.
      pointees[i].vt = VT_VARIANT;
      params[i].tdesc.vt = VT_PTR;
      params[i].tdesc.lptdesc = &pointees[i];
      params[i].paramdesc.wParamFlags = PARAMFLAG_FOUT;
      names.emplace_back(p.name);
      ++i;
      continue;
    }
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
  f.wFuncFlags = m.flags;
  HRESULT hr = info.AddFuncDesc(index, &f);
  if (FAILED(hr)) return hr;
  std::vector<LPOLESTR> raw;
  for (std::wstring& n : names) raw.push_back(n.data());
  return info.SetFuncAndParamNames(index, raw.data(), static_cast<UINT>(raw.size()));
}

// Writes one generation's library to `path`. The steps depend on each other: AcSelect exists
// before any member refers to it, the base is set before the members are laid out, and nothing is
// on disk for Build to load until SaveAllChanges.
HRESULT BuildLibrary(const hosts::CadGeneration& g, const GUID& libid, const std::wstring& path, ITypeInfo& dispatch) {
  com::ComPtr<ICreateTypeLib2> lib;
  HRESULT hr = CreateTypeLibrary(path, libid, L"ZarnelStandinCad", lib);
  if (FAILED(hr)) return hr;
  com::ComPtr<ITypeInfo> acSelect;
  if (FAILED(hr = MakeAcSelect(*lib.Get(), acSelect))) return hr;
  const auto& decls = Declarations();
  for (int k = 0; k < kCadInterfaceCount; ++k) {
    const InterfaceDecl& d = decls[static_cast<std::size_t>(k)];
    com::ComPtr<ICreateTypeInfo> info;
    std::wstring name = d.name;
    if (FAILED(hr = lib->CreateTypeInfo(name.data(), TKIND_INTERFACE, info.Put()))) return hr;
    // Build finds the interface again by this IID after loading, and takes it from the same
    // InterfaceOf, so the two cannot drift apart.
    info->SetGuid(com::ToNativeGuid(InterfaceOf(g, static_cast<CadInterface>(k)).iid));
    info->SetTypeFlags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
    HREFTYPE href = 0;
    // IDispatch becomes the base, so the declared members start behind its seven vtable entries:
    // Documents, the first member of IAcadApplication, is entry 7 counted from 0. The served C++
    // objects must derive the same way.
    if (FAILED(hr = info->AddRefTypeInfo(&dispatch, &href))) return hr;
    if (FAILED(hr = info->AddImplType(0, href))) return hr;
    UINT index = 0;
    for (const MemberDecl& m : d.members)
      if (FAILED(hr = AddMember(*info.Get(), index++, m, *acSelect.Get()))) return hr;
    // LayOut assigns the vtable offsets, so it comes after the last member.
    if (FAILED(hr = info->LayOut())) return hr;
  }
  return lib->SaveAllChanges();
}

}  // namespace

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
    case CadInterface::Viewport: {
      // The programs reach the viewport by name only and never ask for its
      // interface: the stand-in's own identifiers, one per generation.
      // {7B0C5E30-3F2A-4C61-9E58-2A6D1C0E7F01}, {7B0C5E31-...}
      static constexpr automation::InterfaceInfo k2004{"AcadViewport",
                                                       automation::MakeGuid("{7B0C5E30-3F2A-4C61-9E58-2A6D1C0E7F01}")};
      static constexpr automation::InterfaceInfo k2000{"AcadViewport",
                                                       automation::MakeGuid("{7B0C5E31-3F2A-4C61-9E58-2A6D1C0E7F01}")};
      return &g == &hosts::Cad2000() ? k2000 : k2004;
    }
    // The programs know these two by name only (cad_generation.h): the
    // stand-in's own identifiers, one per generation.
    case CadInterface::PaperSpace: {
      static constexpr automation::InterfaceInfo k2004{"AcadPaperSpace",
                                                       automation::MakeGuid("{7B0C5E32-3F2A-4C61-9E58-2A6D1C0E7F01}")};
      static constexpr automation::InterfaceInfo k2000{"AcadPaperSpace",
                                                       automation::MakeGuid("{7B0C5E33-3F2A-4C61-9E58-2A6D1C0E7F01}")};
      return &g == &hosts::Cad2000() ? k2000 : k2004;
    }
    case CadInterface::Layout: {
      static constexpr automation::InterfaceInfo k2004{"AcadLayout",
                                                       automation::MakeGuid("{7B0C5E34-3F2A-4C61-9E58-2A6D1C0E7F01}")};
      static constexpr automation::InterfaceInfo k2000{"AcadLayout",
                                                       automation::MakeGuid("{7B0C5E35-3F2A-4C61-9E58-2A6D1C0E7F01}")};
      return &g == &hosts::Cad2000() ? k2000 : k2004;
    }
  }
  return g.application;
}

// Returns null with the failing code in `hr` as soon as one step fails, even if the first library
// was already written; on success both libraries and all their type information are loaded. With
// basePath "cad" the files are cad.2004.tlb and cad.2000.tlb.
std::shared_ptr<CadTypeLibraries> CadTypeLibraries::Build(const std::wstring& basePath, HRESULT& hr) {
  auto out = std::make_shared<CadTypeLibraries>();
  com::ComPtr<ITypeInfo> dispatch;
  if (FAILED(hr = DispatchTypeInfo(dispatch))) return nullptr;
  // The three arrays run in parallel, and their order is that of GenerationIndex: 0 for 2004, 1
  // for 2000. Info relies on this when it picks a slot.
  const hosts::CadGeneration* generations[2] = {&hosts::Cad2004(), &hosts::Cad2000()};
  const GUID* libids[2] = {&kLib2004, &kLib2000};
  const wchar_t* suffixes[2] = {L".2004.tlb", L".2000.tlb"};
  for (int n = 0; n < 2; ++n) {
    const std::wstring path = basePath + suffixes[n];
    if (FAILED(hr = BuildLibrary(*generations[n], *libids[n], path, *dispatch.Get()))) return nullptr;
    if (FAILED(hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, out->libraries_[n].Put()))) return nullptr;
    for (int k = 0; k < kCadInterfaceCount; ++k) {
      const GUID iid = com::ToNativeGuid(InterfaceOf(*generations[n], static_cast<CadInterface>(k)).iid);
      // Looked up by IID rather than by position, because AcSelect is created before the
      // interfaces and k is therefore not the interface's index in the library.
      if (FAILED(hr = out->libraries_[n]->GetTypeInfoOfGuid(iid, out->infos_[n][k].Put()))) return nullptr;
    }
  }
  hr = S_OK;
  return out;
}

// The pointer is borrowed: infos_ keeps the reference, so a caller that holds on to it longer than
// this object needs its own. `iface` is used as an index unchecked and must be one of the declared
// values.
ITypeInfo* CadTypeLibraries::Info(const hosts::CadGeneration& generation, CadInterface iface) const {
  return infos_[GenerationIndex(generation)][static_cast<int>(iface)].Get();
}

}  // namespace zarnel::e2e
