// The objects that a driver and its stand-in servers share for one run:
// named events and a counter in shared memory, under names made of the run's
// tag and the host.
#pragma once

#include <cstdint>
#include <string>

#include "win32_handles/handles.h"
#include "e2e/scenario/record.h"

namespace zarnel::e2e {

using win::UniqueHandle;

// A manual-reset named event, created or opened.
inline UniqueHandle NamedEvent(const std::wstring& name) {
  return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
}

// A named counter in shared memory: the servers count the calls they
// receive in it, the driver reads it to see that a host is being used.
class SharedCounter {
 public:
  SharedCounter() = default;
  explicit SharedCounter(const std::wstring& name)
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG64), name.c_str())) {
    if (mapping_) view_.reset(static_cast<LONG64*>(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0)));
  }
  void Increment() {
    if (view_) InterlockedIncrement64(Shared());
  }
  void Set(std::int64_t value) {
    if (view_) InterlockedExchange64(Shared(), value);
  }
  std::int64_t Value() const { return view_ ? InterlockedCompareExchange64(Shared(), 0, 0) : 0; }

 private:
  volatile LONG64* Shared() const { return view_.get(); }

  UniqueHandle mapping_;
  win::UniqueView<LONG64> view_;
};

// A wide string (command lines, paths, window texts) as a record's UTF-8
// text, every code unit kept, and back.
inline std::string Utf8(std::wstring_view w) {
  return automation::ToUtf8(automation::FromWide(w), automation::LoneSurrogates::Keep);
}
inline std::wstring Wide(std::string_view utf8) { return automation::ToWide(automation::FromUtf8(utf8)); }

// The names that a driver and its servers share for one run.
inline std::wstring RunObjectName(const std::wstring& tag, const std::wstring& mode, const wchar_t* what) {
  return L"Local\\zarnel-e2e-" + tag + L"-" + mode + L"-" + what;
}

}  // namespace zarnel::e2e
