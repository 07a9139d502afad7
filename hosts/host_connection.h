// The four host references of one transfer: fetched as it connects, held by
// the transfer, and released when it ends, however it ends, so that an
// application the user closes afterwards is not kept running by us.
#pragma once

#include "automation/object.h"

namespace zarnel::hosts {

struct HostConnection {
  automation::ObjectRef CadApplication;
  automation::ObjectRef CadDocument;
  automation::ObjectRef SheetApplication;
  automation::ObjectRef SheetWorkbook;
};

}  // namespace zarnel::hosts
