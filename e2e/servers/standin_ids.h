// The class identifiers under which the stand-in servers publish their
// application objects, one per ProgID, and the interface identifiers they
// register for cross-process QueryInterface.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "e2e/servers/com_registration.h"
#include "automation/guid.h"

namespace zarnel::e2e {

// {7B0C5E11-3F2A-4C61-9E58-2A6D1C0E7F01} .. {7B0C5E13-...}
inline constexpr GUID kCadClsid = {0x7B0C5E11, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};
inline constexpr GUID kCad16Clsid = {0x7B0C5E12, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};
inline constexpr GUID kSheetClsid = {0x7B0C5E13, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};

// The ProgIDs the stand-ins can be registered under.
inline const std::vector<std::wstring>& StandinProgIds() {
  static const std::vector<std::wstring> ids{L"AutoCAD.Application", L"AutoCAD.Application.16", L"excel.Application"};
  return ids;
}

// Null for a ProgID the stand-ins do not serve. ProgIDs compare
// case-insensitively, as the registry does.
const GUID* StandinClassOf(const std::string& progId);

// Every interface of both CAD generations and the spreadsheet's, as
// dispinterfaces of the stand-in type library.
std::vector<DispInterfaceDecl> StandinInterfaces();

// A readable name for an interface identifier the programs ask for:
// "AcadApplication/2004", "AcadApplication/2000", "Application/sheet", or
// the identifier itself.
std::string InterfaceName(const automation::Guid& iid);

}  // namespace zarnel::e2e
