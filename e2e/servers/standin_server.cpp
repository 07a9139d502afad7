// A stand-in host application served over COM: the CAD or the spreadsheet
// model of a scenario, published in the Running Object Table under the
// ProgIDs the scenario names, until the driver asks it to quit (or a
// scripted event makes it exit). It then writes its state lines.
//
//   zarnel_standin_server.exe cad|sheet <scenario> <program> <state file> <run tag>
//
// Ready: the event RunObjectName(tag, mode, "ready") is set once every ProgID
// answers. Quit: the event "quit". Activity: the counter "calls" counts every
// call and interface request the application's objects receive.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/scenario/scenario.h"
#include "e2e/servers/busy_filter.h"
#include "e2e/servers/cad_dispatch.h"
#include "e2e/servers/cad_window.h"
#include "e2e/servers/com_registration.h"
#include "testing/com_server/dispatch_adapter.h"
#include "e2e/servers/floor_object.h"
#include "e2e/servers/model_setup.h"
#include "e2e/servers/run_objects.h"
#include "e2e/servers/standin_ids.h"
#include "e2e/servers/tracing_object.h"
#include "automation/com/com_runtime.h"
#include "automation/conversions.h"

namespace {

using namespace zarnel;
using namespace zarnel::e2e;

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Fail(const char* what, HRESULT hr = S_OK) {
  std::fprintf(stderr, "zarnel_standin_server: %s (0x%08lX)\n", what, static_cast<unsigned long>(hr));
  return 2;
}

bool WriteState(const std::wstring& path, const std::vector<Record>& records) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  for (const Record& r : records) out << r.ToString() << '\n';
  out.flush();
  return static_cast<bool>(out);
}

bool TypedCadDispatchOff() {
  wchar_t value[16] = {};
  const DWORD n = GetEnvironmentVariableW(L"ZARNEL_E2E_CAD_DISPATCH", value, 16);
  return n > 0 && n < 16 && std::wstring(value) == L"names";
}

// The generation whose interface an application not yet asked for one shows.
const hosts::CadGeneration& DefaultGeneration(standin::CadGenerations offered) {
  return offered == standin::CadGenerations::Only2000 ? hosts::Cad2000() : hosts::Cad2004();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) return Fail("usage: cad|sheet <scenario> <program> <state file> <run tag>");
  const std::wstring mode = argv[1];
  const bool cad = mode == L"cad";
  if (!cad && mode != L"sheet") return Fail("the mode is cad or sheet");
  const std::wstring statePath = argv[4];
  const std::wstring tag = argv[5];

  Scenario scenario;
  try {
    scenario = ParseScenario(ReadFile(argv[2]), Utf8(argv[3]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zarnel_standin_server: %s\n", e.what());
    return 2;
  }
  if (cad ? !scenario.cad : !scenario.sheet) return Fail("the scenario has no such host");

  // The main thread is a single-threaded apartment for the life of the
  // server; calls arrive through its message loop.
  com::Apartment apartment;
  if (!apartment.Entered()) return Fail("CoInitialize failed", apartment.Result());

  // An exit event closes the model at once (its views fail) and leaves the
  // message loop after the call that triggered it has been answered.
  bool exited = false;
  const DWORD mainThread = GetCurrentThreadId();
  ExitHook onExit = [&exited, mainThread] {
    exited = true;
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
  };

  auto session = std::make_shared<standin::Session>();
  std::shared_ptr<standin::CadModel> cadModel;
  std::shared_ptr<standin::SheetModel> sheetModel;
  std::vector<std::string> progIds;
  try {
    if (cad) {
      cadModel = BuildCad(*scenario.cad, session, onExit, [hold = std::make_shared<ProgressHold>(tag)](EventRule::Action look) {
        hold->Hold(look);
      });
      // The host makes strings of put values as the platform does, in the user locale.
      cadModel->SetConversions(automation::MakePlatformConversions());
      progIds = scenario.cad->progIds;
    } else {
      sheetModel = BuildSheet(*scenario.sheet, session, onExit);
      progIds = scenario.sheet->progIds;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zarnel_standin_server: %s\n", e.what());
    return 2;
  }
  standin::HostApplication& app = cad ? static_cast<standin::HostApplication&>(*cadModel) : *sheetModel;

  SharedCounter activity(RunObjectName(tag, mode, L"calls"));
  // The served objects that clients still hold, for the driver to read
  // between transfers: set after every batch of calls.
  SharedCounter held(RunObjectName(tag, mode, L"held"));
  auto context = std::make_shared<AdapterContext>();
  // The spreadsheet's type-library members have the DISPIDs of its type
  // library from its start, as the real application's do: a client that bound
  // them with an instance that has since quit calls a new one by them.
  if (!cad)
    for (const char* member : {"Workbooks", "Count", "ActiveWorkbook", "ActiveSheet"}) context->IdOf(member);
  auto tracer = std::make_shared<Tracer>(session, context, &activity);

  // The CAD application answers through its type libraries, as the real one
  // does; ZARNEL_E2E_CAD_DISPATCH=names serves it by name instead.
  std::shared_ptr<CadDispatchShared> typed;
  if (cad && !TypedCadDispatchOff()) {
    HRESULT hr = S_OK;
    auto libraries = CadTypeLibraries::Build(statePath + L".cad", hr);
    if (!libraries) return Fail("building the CAD type libraries failed", hr);
    typed = std::make_shared<CadDispatchShared>();
    typed->libraries = std::move(libraries);
    typed->context = context;
    typed->session = session;
  }

  // One ROT entry per ProgID, each under its own class identifier, so that
  // the interface requests tell which ProgID the client went through.
  std::vector<std::unique_ptr<ActiveObjectEntry>> entries;
  std::vector<std::wstring> registered;
  for (const std::string& progId : progIds) {
    const GUID* clsid = StandinClassOf(progId);
    if (!clsid) return Fail(("no class identifier for the ProgID " + progId).c_str());
    const std::wstring wide(progId.begin(), progId.end());
    const HRESULT hr = RegisterProgId(wide, *clsid);
    if (FAILED(hr)) return Fail("registering the ProgID failed", hr);
    registered.push_back(wide);
    auto object = std::make_shared<TracingObject>(app.ApplicationObject(), tracer, progId);
    com::ComPtr<IDispatch> adapter =
        typed ? MakeTypedCadApplication(object, DefaultGeneration(cadModel->Offered()), typed)
              : MakeDispatchAdapter(object, context);
    entries.push_back(std::make_unique<ActiveObjectEntry>(adapter.Get(), *clsid));
    if (FAILED(entries.back()->Result())) return Fail("RegisterActiveObject failed", entries.back()->Result());
  }

  BusyFilter busy;
  // The state lines, written when the server quits, exits or dies; `ending`
  // names how it ended ("exited", "died" with the time), or null.
  const std::string host = cad ? "cad" : "sheet";
  auto writeState = [&](const char* ending) {
    std::vector<Record> state = cad ? CadState(*cadModel, *session) : SheetState(*sheetModel, *session);
    // The application has no SetFocus: the program's request for it ends in
    // the failed name lookup, which still counts as a focus request.
    if (typed)
      for (Record& r : state)
        if (r.keyword == "focus" && r.fields.size() == 2 && r.fields[0].text == "cad")
          r.fields[1].text = std::to_string(cadModel->FocusRequests() +
                                            static_cast<int>(typed->UnknownNameLookups("AcadApplication.SetFocus")));
    for (Record& r : tracer->AttachRecords()) state.push_back(std::move(r));
    for (Record& r : tracer->TraceRecords(host)) state.push_back(std::move(r));
    if (typed)
      for (Record& r : typed->Records(host)) state.push_back(std::move(r));
    const auto calls = context->Received();
    state.push_back(
        {"rpc", {{host, false}, {std::to_string(calls.invokes), false}, {std::to_string(calls.nameLookups), false}}, 0});
    AppendHostFaultState(state, host, ending, busy);
    return WriteState(statePath, state);
  };

  // Busy periods and a hard death, as the scenario scripts them.
  if (!busy.Register()) return Fail("CoRegisterMessageFilter failed");
  InstallHostFaults(cad ? scenario.cad->hostFaults : scenario.sheet->hostFaults, *session, busy, [&writeState] {
    // A crash: the state is written, then the process ends at once, in the
    // middle of the call that triggered it.
    writeState("died");
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
  });
  // A bench run's latency floor: a no-op object beside the application.
  std::unique_ptr<ActiveObjectEntry> floor;
  if (scenario.bench && !cad) floor = PublishFloor();

  UniqueHandle ready = NamedEvent(RunObjectName(tag, mode, L"ready"));
  UniqueHandle quit = NamedEvent(RunObjectName(tag, mode, L"quit"));
  if (!ready || !quit) return Fail("cannot create the run's events");
  // The CAD application's window is up, in front, before the program starts.
  std::unique_ptr<StandinCadWindow> cadWindow;
  if (cad) {
    std::string document = "Drawing";
    for (const DocumentSetup& d : scenario.cad->documents)
      if (d.active || document == "Drawing") document = d.name;
    cadWindow = std::make_unique<StandinCadWindow>(Wide("AutoCAD - [" + document + "]"));
  }
  SetEvent(ready.get());

  // Serves calls until the driver's quit event or an exit event's WM_QUIT.
  const auto serve = [&quit, &held, &context] {
    for (bool running = true; running;) {
      held.Set(context->LiveAdapters());
      const HANDLE handles[] = {quit.get()};
      const DWORD w = MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT);
      if (w == WAIT_OBJECT_0) break;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          running = false;
          break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  };
  serve();

  // The application goes: its ProgIDs answer nothing from here on.
  for (auto& e : entries) e->Revoke();
  floor.reset();
  for (const std::wstring& p : registered) UnregisterProgId(p);

  if (!writeState(exited ? "exited" : nullptr)) return Fail("cannot write the state file");
  if (exited) {
    // An application that exits takes its objects with it: its window goes,
    // and the process ends at the client's next call, so that the call that
    // triggered the exit has its answer (the RPC layer sends it after this
    // apartment has served the call, and a process ended at once may take
    // it along) and the next one fails with the server gone. An orderly COM
    // teardown would wait on that next call instead, and the call on a
    // message loop that no longer runs, so the process ends without one.
    cadWindow.reset();
    busy.EndAtNextCall();
    serve();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
  }
  return 0;
}
