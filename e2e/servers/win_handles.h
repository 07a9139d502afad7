// Owning holders for the Win32 and COM resources of the stand-in servers and
// the driver.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace zarnel::e2e {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ~UniqueHandle() { Reset(); }
  HANDLE Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Reset() {
    if (HANDLE h = std::exchange(h_, nullptr)) CloseHandle(h);
  }

 private:
  HANDLE h_ = nullptr;
};

// A manual-reset named event, created or opened.
inline UniqueHandle NamedEvent(const std::wstring& name) {
  return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
}

// A named counter in shared memory: the servers count the calls they
// receive in it, the driver reads it to see that a host is being used.
class SharedCounter {
 public:
  SharedCounter() = default;
  explicit SharedCounter(const std::wstring& name) {
    mapping_ = UniqueHandle(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG64), name.c_str()));
    if (mapping_) view_ = static_cast<volatile LONG64*>(MapViewOfFile(mapping_.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  }
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;
  ~SharedCounter() {
    if (view_) UnmapViewOfFile(const_cast<LONG64*>(view_));
  }
  void Increment() {
    if (view_) InterlockedIncrement64(view_);
  }
  std::int64_t Value() const { return view_ ? InterlockedCompareExchange64(view_, 0, 0) : 0; }

 private:
  UniqueHandle mapping_;
  volatile LONG64* view_ = nullptr;
};

// The names that a driver and its servers share for one run.
inline std::wstring RunObjectName(const std::wstring& tag, const std::wstring& mode, const wchar_t* what) {
  return L"Local\\zarnel-e2e-" + tag + L"-" + mode + L"-" + what;
}

}  // namespace zarnel::e2e
