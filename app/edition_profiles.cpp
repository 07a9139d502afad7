#include "app/edition_profiles.h"

namespace zarnel::app {
namespace {

// The spreadsheet's messages are the same in both programs.
constexpr std::u16string_view kDrawingToSheetNoSheet = u"Please open the Excel.";
constexpr std::u16string_view kSheetToDrawingNoSheet = u"Please open the Excel document.";

// Excel-->CAD is the same in both programs: one attempt by the version-
// independent ProgID (the AutoCAD registered last answers it), and messages
// that name ACAD2000 in zarnel2004 too: that direction kept the older
// program's texts, which its users and their instructions know.
constexpr transfer::DirectionProfile kSheetToDrawing{u"AutoCAD.Application", {}, 1, u"Can not open ACAD2000",
                                                     u"Acad不能正常响应.", kSheetToDrawingNoSheet};

}  // namespace

const transfer::EditionProfile& Zarnel2004Profile() {
  static const transfer::EditionProfile p{
      u"zarnel2004",
      hosts::Cad2004(),
      {u"AutoCAD.Application.16", u"AutoCAD.Application.16", 5, u"Can not open ACAD2004", u"Acad2004不能正常响应.",
       kDrawingToSheetNoSheet},
      kSheetToDrawing,
  };
  return p;
}

const transfer::EditionProfile& ZarnelProfile() {
  // CAD-->Excel's further attempts look for the application registered as
  // AutoCAD 2004, which serves this program only if it still offers the
  // AutoCAD 2000 interfaces.
  static const transfer::EditionProfile p{
      u"zarnel",
      hosts::Cad2000(),
      {u"AutoCAD.Application", u"AutoCAD.Application.16", 5, u"Can not open ACAD2000", u"Acad不能正常响应.",
       kDrawingToSheetNoSheet},
      kSheetToDrawing,
  };
  return p;
}

}  // namespace zarnel::app
