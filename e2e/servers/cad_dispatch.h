// The stand-in CAD application served the way the real one serves itself:
// every object is a dual interface declared in a type library (built at run
// time, one per interface generation), and IDispatch::Invoke and
// GetIDsOfNames go through the system's own type-information dispatch
// (ITypeInfo::Invoke, ITypeInfo::GetIDsOfNames). So oleaut32 checks the
// invoke kind and the argument count, fills the optional parameters, coerces
// the arguments to the declared types and answers names from the type
// information; a member that is not declared (the application's SetFocus)
// fails in GetIDsOfNames with DISP_E_UNKNOWNNAME.
//
// Each C++ object's vtable matches its declared interface; each method hands
// the call by member name to the stand-in model object it wraps (through the
// tracer), so the call log, the failure injection and the scripted events
// stay where they were. A call the model refuses comes back as
// DISP_E_EXCEPTION with the EXCEPINFO code the real host gives for it (an
// existing selection-set name standin::kCadSelectionSetExists, no active
// document standin::kCadNoActiveDocument, a cancelled point prompt
// DISP_E_EXCEPTION itself), E_FAIL for any other refusal.
//
// The declared members (DISPID, kind, parameters -> result):
//   Application   0x20 propget Documents -> Documents
//                 0x5 propget ActiveDocument -> Document; 0x5 propput (Document)
//   Documents     0x60020002 propget Count -> long
//   Document      0x39 Activate(); 0x20 propget SelectionSets; 0x29 propget
//                 Utility; 0x1 propget ModelSpace; 0x44 StartUndoMark();
//                 0x45 EndUndoMark(); the stand-in's own: 0x60030030 propget
//                 ActiveViewport, 0x60030050 propget ActiveSpace -> long,
//                 0x60030051 propget MSpace -> VARIANT_BOOL, 0x60030052
//                 propget PaperSpace, 0x60030053 propget ActiveLayout,
//                 0x60030054 GetVariable(BSTR Name) -> VARIANT
//   SelectionSets 0x0 Item(VARIANT Index) -> SelectionSet; 0x60020001 propget
//                 Count -> long; 0x2 Add(BSTR Name) -> SelectionSet
//   SelectionSet  0x0 Item(VARIANT Index) -> Text; 0x1 propget Count -> long;
//                 0x9 Clear(); 0xA Select(AcSelect Mode, [opt] VARIANT
//                 Point1, [opt] VARIANT Point2, [opt] VARIANT FilterType,
//                 [opt] VARIANT FilterData) (0xA is the stand-in's own);
//                 0xC SelectByPolygon(AcSelect Mode, VARIANT PointsList,
//                 [opt] VARIANT FilterType, [opt] VARIANT FilterData);
//                 0xE Delete(); -4 (DISPID_NEWENUM) propget _NewEnum ->
//                 IUnknown, restricted and hidden: an IEnumVARIANT whose
//                 members are served as Text
//   Utility       0x60020010 GetPoint([opt] VARIANT Point, [opt] VARIANT
//                 Prompt) -> VARIANT
//   ModelSpace    0x624 AddText(BSTR TextString, VARIANT InsertionPoint,
//                 double Height) -> Text; 0x60030040 AddMText(VARIANT
//                 InsertionPoint, double Width, BSTR Text) -> Text (ours)
//   PaperSpace    the same two members with the same DISPIDs (both spaces
//                 are blocks, whose members they are)
//   Layout        0x60030060 propget Name -> BSTR (ours)
//   Text          0x1 propget TextString -> BSTR; 0x1 propput (BSTR); and,
//                 the stand-in's own DISPIDs, ObjectName, GetBoundingBox,
//                 Height (0x60030041-0x60030043), StartPoint, EndPoint,
//                 Coordinates, Closed (0x60030044-0x60030047): every entity
//                 is served as a Text
// Object results are declared IDispatch*.
//
// Every call that arrives is noted (interface, DISPID, invoke flags, the
// answer) for the server's state lines.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/scenario/record.h"
#include "automation/object.h"
#include "hosts/cad_generation.h"
#include "automation/com/com_types.h"
#include "testing/com_server/dispatch_adapter.h"
#include "testing/standin/session.h"

namespace zarnel::e2e {

enum class CadInterface {
  Application,
  Documents,
  Document,
  SelectionSets,
  SelectionSet,
  Utility,
  ModelSpace,
  Text,
  Viewport,
  PaperSpace,
  Layout,
};
inline constexpr int kCadInterfaceCount = 11;

// The type information of both generations.
class CadTypeLibraries {
 public:
  // Builds the libraries, saved beside `basePath` (basePath + ".2004.tlb",
  // ".2000.tlb") and loaded back without registering them.
  static std::shared_ptr<CadTypeLibraries> Build(const std::wstring& basePath, HRESULT& hr);

  ITypeInfo* Info(const hosts::CadGeneration& generation, CadInterface iface) const;

 private:
  com::ComPtr<ITypeLib> libraries_[2];
  com::ComPtr<ITypeInfo> infos_[2][kCadInterfaceCount];
};

// What every served object of one server shares.
struct CadDispatchShared {
  std::shared_ptr<CadTypeLibraries> libraries;
  std::shared_ptr<AdapterContext> context;  // counts the calls and name lookups
  std::shared_ptr<standin::Session> session;

  struct Arrival {
    std::string member;  // "AcadApplication.Documents", or the interface name and "?" for an unknown DISPID
    DISPID id = 0;
    WORD flags = 0;
    HRESULT answer = S_OK;
    HRESULT scode = S_OK;  // the EXCEPINFO code of a DISP_E_EXCEPTION
  };
  std::vector<Arrival> arrivals;
  // A hostile answer (standin::Session::AnswerNth) that the member's
  // declared type cannot carry (an object or VT_EMPTY for a BSTR, a string
  // for an object): the object's Invoke answers it as it is, past the type
  // information, as the dispatch of a foreign host that does not keep to its
  // declarations may.
  std::optional<automation::Variant> foreignAnswer;
  // Names whose lookup failed, as "AcadApplication.SetFocus", in order.
  std::vector<std::string> unknownNames;

  std::size_t UnknownNameLookups(std::string_view name) const;

  // dispatch <host> <Object.member> <DISPID> <kind> <answer> per call (the
  // answer S_OK, exception:<EXCEPINFO code> or the HRESULT), and
  // dispatch <host> <Object.member> unknown <answer> per failed name lookup
  std::vector<Record> Records(const std::string& host) const;
};

// The application object, served as the generation's application interface
// (`generation` for an IDispatch that has not been asked for one); `inner` is
// the (traced) model's application object.
com::ComPtr<IDispatch> MakeTypedCadApplication(automation::ObjectRef inner, const hosts::CadGeneration& generation,
                                               std::shared_ptr<CadDispatchShared> shared);

}  // namespace zarnel::e2e
