// The generations of the CAD application's automation interfaces. A program
// binds to one generation: its attach requires that generation's application
// interface, and every other CAD object is used through the same generation's
// interfaces.
#pragma once

#include "automation/object.h"

namespace zarnel::hosts {

struct CadGeneration {
  std::string_view name;  // "AutoCAD 2004", "AutoCAD 2000"
  automation::InterfaceInfo application;
  automation::InterfaceInfo documents;
  automation::InterfaceInfo document;
  automation::InterfaceInfo database;
  automation::InterfaceInfo selectionSets;
  automation::InterfaceInfo selectionSet;
  automation::InterfaceInfo utility;
  automation::InterfaceInfo modelSpace;
  automation::InterfaceInfo text;
  // Never queried: only their names key the binding's member cache.
  automation::InterfaceInfo paperSpace;
  automation::InterfaceInfo layout;
};

const CadGeneration& Cad2004();
const CadGeneration& Cad2000();

}  // namespace zarnel::hosts
