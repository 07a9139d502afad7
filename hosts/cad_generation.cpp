#include "hosts/cad_generation.h"

namespace zarnel::hosts {

using automation::MakeGuid;

const CadGeneration& Cad2004() {
  static constexpr CadGeneration g{
      "AutoCAD 2004",
      {"AcadApplication", MakeGuid("{93BC4E71-AFE7-4AA7-BC07-F80ACDB672D5}")},
      {"AcadDocuments", MakeGuid("{CE3683C2-A49B-4AE7-AC30-E4968CC70ED4}")},
      {"AcadDocument", MakeGuid("{3C391D99-2886-4E1A-9855-EE30C9FC5B8A}")},
      {"AcadDatabase", MakeGuid("{F4493535-029C-4C51-8B88-7F62B42D9FB3}")},
      {"AcadSelectionSets", MakeGuid("{6CD414B6-7119-426F-B8A0-000855AF8D60}")},
      {"AcadSelectionSet", MakeGuid("{6729D2C8-E1AF-4248-914D-F208A0E05E84}")},
      {"AcadUtility", MakeGuid("{A6D2CC96-062C-408F-B879-550CCAA81079}")},
      {"AcadModelSpace", MakeGuid("{D4262CE6-325F-48F0-83B2-ED2A461DFA3F}")},
      {"AcadText", MakeGuid("{E3FD8511-58AF-43D4-9B16-C6941F7B245F}")},
      {"AcadPaperSpace", automation::Guid{}},
      {"AcadLayout", automation::Guid{}},
  };
  return g;
}

const CadGeneration& Cad2000() {
  static constexpr CadGeneration g{
      "AutoCAD 2000",
      {"AcadApplication", MakeGuid("{8E75D910-3D21-11D2-85C4-080009A0C626}")},
      {"AcadDocuments", MakeGuid("{EC02A736-AE43-11D1-A2E5-0060B06B2D46}")},
      {"AcadDocument", MakeGuid("{8E75D912-3D21-11D2-85C4-080009A0C626}")},
      {"AcadDatabase", MakeGuid("{B9A2B985-2805-11D2-B678-0060B087E235}")},
      {"AcadSelectionSets", MakeGuid("{A1617E90-FB21-11D1-A2C8-080009DC639A}")},
      {"AcadSelectionSet", MakeGuid("{A1617E92-FB21-11D1-A2C8-080009DC639A}")},
      {"AcadUtility", MakeGuid("{E4F81D8A-6D4A-11CF-93FB-0800099EB3B7}")},
      {"AcadModelSpace", MakeGuid("{5E932588-FFE7-11D1-B649-0060B087E235}")},
      {"AcadText", MakeGuid("{2928D4CF-CA93-11D1-B60F-0060B087E235}")},
      {"AcadPaperSpace", automation::Guid{}},
      {"AcadLayout", automation::Guid{}},
  };
  return g;
}

}  // namespace zarnel::hosts
