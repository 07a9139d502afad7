#include "automation/com/com_runtime.h"

#include <string>

#include "automation/com/com_object.h"

namespace zarnel::com {

automation::ObjectRef ComRuntime::GetActiveObject(automation::TextView progId) {
  // The ProgID must be NUL-terminated; one with an embedded NUL names nothing.
  if (progId.find(u'\0') != automation::TextView::npos) return nullptr;
  const std::wstring terminated = automation::ToWide(progId);
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(terminated.c_str(), &clsid))) return nullptr;
  ComPtr<IUnknown> running;
  if (FAILED(::GetActiveObject(clsid, nullptr, running.Put())) || !running) return nullptr;
  ComPtr<IDispatch> dispatch = running.As<IDispatch>(IID_IDispatch);
  if (!dispatch) return nullptr;
  return std::make_shared<ComObject>(std::move(dispatch));
}

Apartment::Apartment() : result_(CoInitialize(nullptr)) {}

Apartment::~Apartment() {
  if (result_ >= 0) CoUninitialize();
}

}  // namespace zarnel::com
