// The running applications through OLE Automation, and the COM apartment of
// the window thread.
#pragma once

#include "automation/object.h"

namespace zarnel::com {

// Attaches only to what already runs: CLSIDFromProgID, then GetActiveObject.
// Never creates an instance. Null when the ProgID is unknown, nothing of it
// runs, or the running object has no IDispatch.
class ComRuntime final : public automation::Runtime {
 public:
  automation::ObjectRef GetActiveObject(automation::TextView progId) override;
};

// Holds the calling thread in a single-threaded apartment (CoInitialize) for
// its lifetime and leaves it (CoUninitialize) only if entering succeeded.
// Create it on the window thread before any other COM call.
class Apartment {
 public:
  Apartment();
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
  ~Apartment();

  bool Entered() const { return result_ >= 0; }
  long Result() const { return result_; }  // the HRESULT of CoInitialize

 private:
  long result_;
};

}  // namespace zarnel::com
