#include "e2e/servers/standin_ids.h"

#include "hosts/cad_generation.h"
#include "hosts/sheet_interfaces.h"
#include "automation/com/com_object.h"
#include "testing/standin/session.h"

namespace zarnel::e2e {

namespace {

void AddGeneration(std::vector<DispInterfaceDecl>& out, const hosts::CadGeneration& g, const wchar_t* suffix) {
  const automation::InterfaceInfo* all[] = {&g.application, &g.documents,    &g.document,
                                            &g.database,    &g.selectionSets, &g.selectionSet,
                                            &g.utility,     &g.modelSpace,    &g.text};
  for (const auto* info : all) {
    std::wstring name(info->name.begin(), info->name.end());
    // Both generations go into the same list, so the suffix tells apart interfaces that have one
    // name in both.
    out.push_back({name + suffix, com::ToNativeGuid(info->iid)});
  }
}

}  // namespace

const GUID* StandinClassOf(const std::string& progId) {
  if (standin::SameName(progId, "AutoCAD.Application")) return &kCadClsid;
  if (standin::SameName(progId, "AutoCAD.Application.16")) return &kCad16Clsid;
  if (standin::SameName(progId, "excel.Application")) return &kSheetClsid;
  return nullptr;
}

std::vector<DispInterfaceDecl> StandinInterfaces() {
  std::vector<DispInterfaceDecl> out;
  AddGeneration(out, hosts::Cad2004(), L"2004");
  AddGeneration(out, hosts::Cad2000(), L"2000");
  out.push_back({L"SheetApplication", com::ToNativeGuid(hosts::Sheet().application.iid)});
  return out;
}

std::string InterfaceName(const automation::Guid& g) {
  if (g == hosts::Cad2004().application.iid) return "AcadApplication/2004";
  if (g == hosts::Cad2000().application.iid) return "AcadApplication/2000";
  if (g == hosts::Sheet().application.iid) return "Application/sheet";
  // A document or selection set interface, for example, comes out as its identifier.
  return g.ToString();
}

}  // namespace zarnel::e2e
