// The stand-in for the table of running applications: which application
// object answers which ProgID in this run.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "automation/object.h"
#include "testing/standin/session.h"

namespace zarnel::standin {

// A stand-in application that can be registered under a ProgID.
class HostApplication {
 public:
  virtual ~HostApplication() = default;
  // A new view of the application object, or null once it has been closed.
  virtual ObjectRef ApplicationObject() = 0;
};

class StandinRuntime final : public automation::Runtime {
 public:
  explicit StandinRuntime(std::shared_ptr<Session> session) : session_(std::move(session)) {}

  // ProgIDs compare case-insensitively; registering one again replaces it.
  void Register(TextView progId, std::shared_ptr<HostApplication> application);
  void Unregister(TextView progId);

  // Logged as CallSite::GetActiveObject, object "Runtime", member
  // "GetActiveObject", the ProgID as its one argument.
  ObjectRef GetActiveObject(TextView progId) override;

 private:
  std::shared_ptr<Session> session_;
  std::vector<std::pair<Text, std::shared_ptr<HostApplication>>> registered_;
};

}  // namespace zarnel::standin
