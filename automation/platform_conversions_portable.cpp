// Off Windows the platform's conversions are the portable ones.
#include "automation/conversions.h"

namespace zarnel::automation {

std::unique_ptr<Conversions> MakePlatformConversions() { return std::make_unique<PortableConversions>(); }

}  // namespace zarnel::automation
