// The stand-in CAD application's type libraries (CadTypeLibraries, declared
// in cad_dispatch.h, built in cad_type_library.cpp), and which interface of a
// generation each served interface is: the libraries declare each interface
// under that IID, the served objects answer QueryInterface by it.
#pragma once

#include "e2e/servers/cad_dispatch.h"

namespace zarnel::e2e {

const automation::InterfaceInfo& InterfaceOf(const hosts::CadGeneration& g, CadInterface i);

}  // namespace zarnel::e2e
