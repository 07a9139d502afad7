// IUnknown for the COM objects we implement ourselves: the program's message
// filter, and the stand-in servers' objects.
#pragma once

#include <atomic>
#include <concepts>

#include "automation/com/com_types.h"

namespace zarnel::com {

// COM interfaces have no virtual destructor by design: an object ends in its
// last Release, which deletes it through its own type.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The reference count starts at one, the creator's (ComPtr::Adopt takes it
// over), and the last Release ends the object: by `delete` through Self, or
// by Self's own `void Destroy()` where it has one. QueryInterface answers
// IUnknown and the one interface this class implements with the object
// itself; where Self has `HRESULT QueryOther(REFIID, void**)`, that is asked
// for any other identifier (with the out parameter already null).
//
// The base declares no virtual function of its own, so a derived class's
// vtable is the interface's followed by the derived class's own, in order.
template <class Self, class Interface>
class RefCounted : public Interface {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, *iid_)) {
      AddRef();
      *out = static_cast<Interface*>(this);
      return S_OK;
    }
    if constexpr (requires(Self& self, REFIID other, void** slot) {
                    { self.QueryOther(other, slot) } -> std::same_as<HRESULT>;
                  }) {
      return static_cast<Self*>(this)->QueryOther(iid, out);
    } else {
      return E_NOINTERFACE;
    }
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      if constexpr (requires(Self& self) { self.Destroy(); }) {
        static_cast<Self*>(this)->Destroy();
      } else {
        delete static_cast<Self*>(this);
      }
    }
    return left;
  }

 protected:
  // The identifier of Interface, answered besides IUnknown.
  explicit RefCounted(REFIID iid) : iid_(&iid) {}
  ~RefCounted() = default;

 private:
  const IID* iid_;
  std::atomic<ULONG> references_{1};
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace zarnel::com
