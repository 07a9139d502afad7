#include "e2e/servers/standin_ids.h"

#include "hosts/cad_generation.h"
#include "hosts/com/com_object.h"

namespace zarnel::e2e {

namespace {

bool SameAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void AddGeneration(std::vector<DispInterfaceDecl>& out, const hosts::CadGeneration& g, const wchar_t* suffix) {
  const automation::InterfaceInfo* all[] = {&g.application, &g.documents,    &g.document,
                                            &g.database,    &g.selectionSets, &g.selectionSet,
                                            &g.utility,     &g.modelSpace,    &g.text};
  for (const auto* info : all) {
    std::wstring name(info->name.begin(), info->name.end());
    out.push_back({name + suffix, com::ToNativeGuid(info->iid)});
  }
}

}  // namespace

const GUID* StandinClassOf(const std::string& progId) {
  if (SameAscii(progId, "AutoCAD.Application")) return &kCadClsid;
  if (SameAscii(progId, "AutoCAD.Application.16")) return &kCad16Clsid;
  if (SameAscii(progId, "excel.Application")) return &kSheetClsid;
  return nullptr;
}

std::vector<DispInterfaceDecl> StandinInterfaces() {
  std::vector<DispInterfaceDecl> out;
  AddGeneration(out, hosts::Cad2004(), L"2004");
  AddGeneration(out, hosts::Cad2000(), L"2000");
  out.push_back({L"SheetApplication", com::ToNativeGuid(hosts::Sheet().application.iid)});
  return out;
}

std::string InterfaceName(const GUID& iid) {
  const automation::Guid g = com::FromNativeGuid(iid);
  if (g == hosts::Cad2004().application.iid) return "AcadApplication/2004";
  if (g == hosts::Cad2000().application.iid) return "AcadApplication/2000";
  if (g == hosts::Sheet().application.iid) return "Application/sheet";
  return g.ToString();
}

}  // namespace zarnel::e2e
