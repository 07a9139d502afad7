// Starting and ending the processes of a run: the stand-in host servers and
// the program, each held as a child process of the driver.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "e2e/servers/run_objects.h"

namespace zarnel::e2e::driver {

struct Child {
  UniqueHandle process;
  DWORD pid = 0;
  bool Alive() const { return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT; }
  bool WaitExit(DWORD ms) const { return !process || WaitForSingleObject(process.get(), ms) == WAIT_OBJECT_0; }
  void Kill() {
    if (Alive()) {
      TerminateProcess(process.get(), 99);
      WaitForSingleObject(process.get(), 5000);
    }
  }
};

// A stand-in server of this run.
struct Server {
  std::wstring mode;
  std::filesystem::path state;
  Child child;
  UniqueHandle quit;
  UniqueHandle ready;
  std::unique_ptr<SharedCounter> calls;
  std::unique_ptr<SharedCounter> held;  // the served objects its clients still hold
  bool stopped = false;
  bool replaced = false;  // a new server of its mode took its place: its state is gone with it
};

}  // namespace zarnel::e2e::driver
