#include "hosts/other_hosts.h"

#include <array>

namespace zarnel::hosts {
namespace {

// Each CAD application's interfaces, named "<the ProgID's first part>.<the
// AutoCAD interface it matches>": the stand-ins and the diagnostic log read
// which of AutoCAD's interfaces each one is from its name.
constexpr CadGeneration kZwcad{
    "ZWCAD",
    {"ZWCAD.AcadApplication", {}},
    {"ZWCAD.AcadDocuments", {}},
    {"ZWCAD.AcadDocument", {}},
    {"ZWCAD.AcadDatabase", {}},
    {"ZWCAD.AcadSelectionSets", {}},
    {"ZWCAD.AcadSelectionSet", {}},
    {"ZWCAD.AcadUtility", {}},
    {"ZWCAD.AcadModelSpace", {}},
    {"ZWCAD.AcadText", {}},
    {"ZWCAD.AcadPaperSpace", {}},
    {"ZWCAD.AcadLayout", {}},
};
constexpr CadGeneration kGstarcad{
    "GStarCAD",
    {"GStarCAD.AcadApplication", {}},
    {"GStarCAD.AcadDocuments", {}},
    {"GStarCAD.AcadDocument", {}},
    {"GStarCAD.AcadDatabase", {}},
    {"GStarCAD.AcadSelectionSets", {}},
    {"GStarCAD.AcadSelectionSet", {}},
    {"GStarCAD.AcadUtility", {}},
    {"GStarCAD.AcadModelSpace", {}},
    {"GStarCAD.AcadText", {}},
    {"GStarCAD.AcadPaperSpace", {}},
    {"GStarCAD.AcadLayout", {}},
};
constexpr CadGeneration kGcad{
    "Gcad",
    {"Gcad.AcadApplication", {}},
    {"Gcad.AcadDocuments", {}},
    {"Gcad.AcadDocument", {}},
    {"Gcad.AcadDatabase", {}},
    {"Gcad.AcadSelectionSets", {}},
    {"Gcad.AcadSelectionSet", {}},
    {"Gcad.AcadUtility", {}},
    {"Gcad.AcadModelSpace", {}},
    {"Gcad.AcadText", {}},
    {"Gcad.AcadPaperSpace", {}},
    {"Gcad.AcadLayout", {}},
};

constexpr SheetInterfaces kKet{{"KET.Application", {}}, {"KET.Workbooks", {}}, {"KET.Workbook", {}}};
constexpr SheetInterfaces kEt{{"ET.Application", {}}, {"ET.Workbooks", {}}, {"ET.Workbook", {}}};

constexpr std::array kCads{
    OtherCad{u"ZWCAD.Application", "中望CAD", kZwcad},
    OtherCad{u"GStarCAD.Application", "浩辰CAD", kGstarcad},
    OtherCad{u"Gcad.Application", "浩辰CAD", kGcad},
};
constexpr std::array kSheets{
    OtherSheet{u"KET.Application", "WPS 表格", kKet},
    OtherSheet{u"ET.Application", "WPS 表格", kEt},
};

}  // namespace

std::span<const OtherCad> OtherCads() { return kCads; }
std::span<const OtherSheet> OtherSheets() { return kSheets; }

}  // namespace zarnel::hosts
