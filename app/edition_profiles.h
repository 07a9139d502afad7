// The two programs' profiles, and the one of the program being built.
#pragma once

#include "transfer/edition_profile.h"

namespace zarnel::app {

const transfer::EditionProfile& Zarnel2004Profile();
const transfer::EditionProfile& ZarnelProfile();

// The profile of the program being built (ZARNEL_EDITION).
const transfer::EditionProfile& BuiltProfile();

}  // namespace zarnel::app
