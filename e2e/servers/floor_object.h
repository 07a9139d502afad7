// The latency floor of a run: a bare no-op automation object that a bench
// run's spreadsheet server publishes beside its application, and the
// driver's measurement of a cross-process call to it on the same wineserver,
// with the same pinning, as the transfer's calls.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "e2e/servers/com_registration.h"

namespace zarnel::e2e {

// {7B0C5E14-3F2A-4C61-9E58-2A6D1C0E7F01}: the floor object's entry in the
// Running Object Table (reached by class identifier, no ProgID).
inline constexpr GUID kFloorClsid = {0x7B0C5E14, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};

// Publishes a no-op IDispatch (every Invoke answers VT_I4 0 and does nothing
// else); null when the Running Object Table refuses it.
std::unique_ptr<ActiveObjectEntry> PublishFloor();

// The median time of one property get on the published floor object, in
// seconds, over `calls` calls after a warm-up; nothing when it cannot be
// reached. The calling thread must be in an apartment.
std::optional<double> MeasureFloor(int calls);

}  // namespace zarnel::e2e
