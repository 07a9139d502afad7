// What distinguishes the two programs built from this source. Each program
// fixes its profile at build time (ZARNEL_EDITION).
#pragma once

#include <string_view>

#include "hosts/cad_generation.h"

namespace zarnel::app {

struct EditionProfile {
  std::u16string_view ApplicationName;  // also the title of every message box
  const hosts::CadGeneration& CadGeneration;
  std::u16string_view FirstCadProgId;
  std::u16string_view NoCadMessage;
  std::u16string_view CadFailedMessage;
};

const EditionProfile& Zarnel2004Profile();
const EditionProfile& ZarnelProfile();

// The profile of the program being built.
const EditionProfile& BuiltProfile();

}  // namespace zarnel::app
