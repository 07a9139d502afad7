// A see-through wrapper around the stand-in objects that a server publishes:
// it counts every call and interface request in the shared activity counter,
// notes the time and name of every call for the round-trip report, and, on
// the application object, which ProgID an interface request came through.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "e2e/scenario/record.h"
#include "e2e/servers/run_objects.h"
#include "automation/object.h"
#include "testing/com_server/dispatch_adapter.h"
#include "testing/standin/session.h"

namespace zarnel::e2e {

class Tracer {
 public:
  Tracer(std::shared_ptr<standin::Session> session, std::shared_ptr<AdapterContext> context,
         SharedCounter* activity);

  struct Call {
    std::int64_t ticks = 0;           // QueryPerformanceCounter when the call arrived
    std::string object;               // the stand-in's name for the object kind
    std::string member;
    automation::CallKind kind = automation::CallKind::Method;
    std::int64_t lookupsBefore = 0;   // GetIDsOfNames received before it, in this server
    bool succeeded = false;
  };

  automation::CallResult Invoke(const automation::ObjectRef& inner, const automation::Member& member,
                                            automation::CallKind kind, std::span<automation::Variant> args);
  // One Next of an enumerator a traced object gave, noted as a call.
  automation::CallResult Next(const automation::EnumeratorRef& inner, std::uint32_t count);
  void NoteInterfaceRequest(const std::string& progId, const automation::Guid& iid, bool answered);
  void CountActivity() {
    if (activity_) activity_->Increment();
  }

  // attach <ProgID> <interface> ok|refused
  std::vector<Record> AttachRecords() const;
  // tracefreq <host> <ticks per second>; trace <host> <ticks> <Object.member> <kind> <lookups before> ok|failed
  std::vector<Record> TraceRecords(const std::string& host) const;

 private:
  std::shared_ptr<standin::Session> session_;
  std::shared_ptr<AdapterContext> context_;
  SharedCounter* activity_;
  std::vector<Call> calls_;
  std::vector<Record> attaches_;
};

class TracingObject final : public automation::Object {
 public:
  // progId: set on the application objects published under a ProgID.
  TracingObject(automation::ObjectRef inner, std::shared_ptr<Tracer> tracer, std::string progId = {});

  automation::CallResult Invoke(const automation::Member& member, automation::CallKind kind,
                                            std::span<automation::Variant> args) override;
  automation::ObjectRef QueryInterface(const automation::Guid& iid) override;

 private:
  automation::ObjectRef inner_;
  std::shared_ptr<Tracer> tracer_;
  std::string progId_;
};

}  // namespace zarnel::e2e
