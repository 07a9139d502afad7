// Where the user works when the picks are made: on the Model tab, in a
// floating viewport of a layout (model space through the viewport), or on a
// layout itself (its paper space). The picks and the window selections are in
// the space the user works in, so the new texts go there too, and the fast
// pass's one selection is held to it.
#pragma once

#include <string>

#include "hosts/cad_host.h"

namespace zarnel::transfer {

struct SpaceDecision {
  hosts::WorkSpace workSpace;
  // For the diagnostic log: what was decided, and why where a value could
  // not be read.
  std::string note;
};

// Reads the document's ActiveSpace and, on a layout, its MSpace and then the
// active layout's name. Paper space only when ActiveSpace says acPaperSpace
// and MSpace says false; anything that cannot be read (a refused call, a value
// of another kind or range) leaves the transfer in model space, as a drawing
// without layouts is worked. A layout whose name cannot be read is still paper
// space, with an empty name.
SpaceDecision DecideWorkSpace(hosts::CadHost& cad, const hosts::ObjectRef& document);

}  // namespace zarnel::transfer
