// The run's clock: the steady clock for its bounded waits, and the
// performance counter that the servers' state lines also stamp their times
// with.
#pragma once

#include <chrono>
#include <cstdint>

namespace zarnel::e2e::driver {

using Clock = std::chrono::steady_clock;

std::int64_t Ticks();
std::int64_t TicksPerSecondNow();

}  // namespace zarnel::e2e::driver
