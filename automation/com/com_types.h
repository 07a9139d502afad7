// Owning holders for the COM resources that the binding handles: interface
// pointers, BSTRs, VARIANTs and SAFEARRAYs (BSTRs and SAFEARRAYs in the same
// holder template as every Win32 handle). Each holder releases exactly what
// it took, once; none of them can be copied into a second owner by accident.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <objbase.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "automation/variant.h"
#include "win32_handles/handles.h"

namespace zarnel::com {

// One counted reference to a COM interface. Copying takes a further reference
// (AddRef), destruction or reset gives it back (Release); moving hands the
// reference over and leaves the source empty.
//
// Not Microsoft::WRL::ComPtr: the wrl/client.h of the mingw-w64 headers that
// build the programs (10.0) takes a reference in Attach, where the Windows
// SDK's takes over the caller's, and its move assignment copies (the source
// keeps its reference); its As asks by __uuidof only and calls through a
// null pointer. Every Adopt below would leak a host's reference there.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // A new reference to an interface someone else holds: AddRef.
  static ComPtr Retain(T* p) {
    ComPtr r;
    r.p_ = p;
    if (p) p->AddRef();
    return r;
  }
  // A reference the caller already owns (an out parameter just filled): no AddRef.
  static ComPtr Adopt(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Releases what is held and hands out the slot for an out parameter.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Hands the reference over to a COM out parameter, whose receiver owns it.
  T* Detach() { return std::exchange(p_, nullptr); }

  // The same object through another interface; empty when it has none.
  template <class U>
  ComPtr<U> As(REFIID iid) const {
    ComPtr<U> out;
    if (p_) {
      if (FAILED(p_->QueryInterface(iid, out.PutVoid()))) out.Reset();
    }
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A BSTR, freed with SysFreeString. Null stands for the empty string, as the
// automation rules allow.
using Bstr = win::UniqueOf<BSTR, &SysFreeString>;

// A BSTR holding a copy of the code units, embedded NULs included. Null when
// out of memory (an empty text still gives a non-null BSTR).
Bstr MakeBstr(automation::TextView text);

// The code units of any BSTR, by its length prefix (null gives empty).
automation::Text TextOf(BSTR s);

// A VARIANT, cleared with VariantClear. Move-only.
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&v_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  UniqueVariant(UniqueVariant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
  UniqueVariant& operator=(UniqueVariant&& other) noexcept {
    if (this != &other) {
      Clear();
      v_ = other.v_;
      VariantInit(&other.v_);
    }
    return *this;
  }
  ~UniqueVariant() { Clear(); }

  VARIANT& Get() { return v_; }
  const VARIANT& Get() const { return v_; }
  // Clears and hands out the VARIANT for an out parameter.
  VARIANT* Put() {
    Clear();
    return &v_;
  }
  void Clear() {
    VariantClear(&v_);
    VariantInit(&v_);
  }

 private:
  VARIANT v_;
};

// A contiguous block of VARIANTs, as DISPPARAMS::rgvarg wants them; every
// element is cleared when the block goes.
class VariantBlock {
 public:
  explicit VariantBlock(std::size_t count) : v_(count) {
    for (VARIANT& v : v_) VariantInit(&v);
  }
  VariantBlock(const VariantBlock&) = delete;
  VariantBlock& operator=(const VariantBlock&) = delete;
  ~VariantBlock() {
    for (VARIANT& v : v_) VariantClear(&v);
  }
  VARIANT* Data() { return v_.empty() ? nullptr : v_.data(); }
  VARIANT& operator[](std::size_t i) { return v_[i]; }
  std::size_t Size() const { return v_.size(); }

 private:
  std::vector<VARIANT> v_;
};

// A SAFEARRAY, destroyed with SafeArrayDestroy (which also clears VARIANT and
// BSTR elements).
using UniqueSafeArray = win::UniqueOf<SAFEARRAY*, &SafeArrayDestroy>;

// Access to a SAFEARRAY's elements for the holder's lifetime
// (SafeArrayAccessData / SafeArrayUnaccessData).
class SafeArrayData {
 public:
  explicit SafeArrayData(SAFEARRAY* a) : a_(a) {
    if (a_ && FAILED(SafeArrayAccessData(a_, &data_))) {
      a_ = nullptr;
      data_ = nullptr;
    }
  }
  SafeArrayData(const SafeArrayData&) = delete;
  SafeArrayData& operator=(const SafeArrayData&) = delete;
  ~SafeArrayData() {
    if (a_) SafeArrayUnaccessData(a_);
  }
  bool Ok() const { return a_ != nullptr; }
  void* Data() const { return data_; }

 private:
  SAFEARRAY* a_ = nullptr;
  void* data_ = nullptr;
};

// The fields of an EXCEPINFO that a failed Invoke may fill, freed when the
// holder goes.
class ExcepInfo {
 public:
  ExcepInfo() = default;
  ExcepInfo(const ExcepInfo&) = delete;
  ExcepInfo& operator=(const ExcepInfo&) = delete;
  ~ExcepInfo() {
    SysFreeString(e_.bstrSource);
    SysFreeString(e_.bstrDescription);
    SysFreeString(e_.bstrHelpFile);
  }
  EXCEPINFO* Put() { return &e_; }
  const EXCEPINFO& Get() const { return e_; }
  // The fields, with those that the server left to be filled in on demand
  // (pfnDeferredFillIn) filled in.
  const EXCEPINFO& Filled() {
    if (e_.pfnDeferredFillIn) {
      e_.pfnDeferredFillIn(&e_);
      e_.pfnDeferredFillIn = nullptr;
    }
    return e_;
  }

 private:
  EXCEPINFO e_{};
};

}  // namespace zarnel::com
