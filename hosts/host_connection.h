// The four host references that the main window object holds for the life of
// the program. Each transfer fetches them anew; a fetch that fails leaves the
// previous transfer's object in place.
#pragma once

#include "hosts/automation/object.h"

namespace zarnel::hosts {

struct HostConnection {
  automation::ObjectRef CadApplication;
  automation::ObjectRef CadDocument;
  automation::ObjectRef SheetApplication;
  automation::ObjectRef SheetWorkbook;
};

}  // namespace zarnel::hosts
