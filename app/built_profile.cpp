// Compiled into each program with the edition it is built for.
#include "app/edition_profiles.h"

namespace zarnel::app {

#if defined(ZARNEL_EDITION_2004)
const transfer::EditionProfile& BuiltProfile() { return Zarnel2004Profile(); }
#elif defined(ZARNEL_EDITION_2000)
const transfer::EditionProfile& BuiltProfile() { return ZarnelProfile(); }
#else
#error "define ZARNEL_EDITION_2004 or ZARNEL_EDITION_2000"
#endif

}  // namespace zarnel::app
