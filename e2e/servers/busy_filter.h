// The faults of a whole stand-in host process: busy periods, in which the
// server's message filter rejects automation calls (IDispatch::Invoke and
// the methods of IEnumVARIANT; COM's own calls always pass, or attaching
// would fail), and a hard death,
// in which the process ends at once in the middle of a call.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e/scenario/scenario.h"
#include "automation/com/com_types.h"
#include "testing/standin/session.h"

namespace zarnel::e2e {

// The server's message filter. Wine ignores SERVERCALL_RETRYLATER, so a busy
// period answers SERVERCALL_REJECTED, which reaches the caller at once as
// RPC_E_CALL_REJECTED.
class BusyFilter {
 public:
  BusyFilter();
  // Registers the filter on the calling thread (the server's apartment).
  bool Register();

  // The next `calls` automation calls are rejected.
  void RejectCalls(std::uint32_t calls);
  // Every automation call is rejected for this long from now.
  void RejectFor(std::uint32_t milliseconds);
  std::uint32_t Rejected() const;
  // The process ends at the next incoming call of any kind, before it is
  // served: the client has had every earlier answer by then, and the call
  // finds the server gone.
  void EndAtNextCall();
  // QueryPerformanceCounter when the first busy period began; 0: none.
  std::int64_t FirstBusyTicks() const;

 private:
  com::ComPtr<IMessageFilter> filter_;
};

// The state lines of how the server ended: "exited <host>", or "died <host>
// <QueryPerformanceCounter ticks>" (ending is "exited", "died" or null); and
// "rejected <host> <calls>" and "busy <host> <ticks at its start>" after a
// busy period.
void AppendHostFaultState(std::vector<Record>& state, const std::string& host, const char* ending,
                          const BusyFilter& filter);

// Ties the scenario's host faults to the calls they follow. `die` writes the
// server's state and ends its process.
void InstallHostFaults(const std::vector<HostFaultRule>& faults, standin::Session& session, BusyFilter& filter,
                       std::function<void()> die);

}  // namespace zarnel::e2e
