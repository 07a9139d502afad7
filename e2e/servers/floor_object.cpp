#include "e2e/servers/floor_object.h"

#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "automation/com/ref_counted.h"

namespace zarnel::e2e {

namespace {

// COM objects are released through Release, never deleted through the
// interface: the interface's non-virtual destructor is never called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class NoOpDispatch final : public com::RefCounted<NoOpDispatch, IDispatch> {
 public:
  NoOpDispatch() : RefCounted(IID_IDispatch) {}
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    // Every name resolves to the same identifier; Invoke ignores it anyway.
    for (UINT i = 0; i < count; ++i) ids[i] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    if (result) {
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = 0;
    }
    return S_OK;
  }
};
#pragma GCC diagnostic pop

}  // namespace

std::unique_ptr<ActiveObjectEntry> PublishFloor() {
  // The strong registration holds a reference of its own, so the object outlives this local
  // pointer.
  const auto object = com::ComPtr<IDispatch>::Adopt(new NoOpDispatch());
  auto entry = std::make_unique<ActiveObjectEntry>(object.Get(), kFloorClsid);
  if (FAILED(entry->Result())) return nullptr;
  return entry;
}

std::optional<double> MeasureFloor(int calls) {
  com::ComPtr<IUnknown> unknown;
  if (FAILED(GetActiveObject(kFloorClsid, nullptr, unknown.Put()))) return std::nullopt;
  const auto dispatch = unknown.As<IDispatch>(IID_IDispatch);
  if (!dispatch) return std::nullopt;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  std::vector<double> seconds;
  // Negative indices are the warm-up, a tenth of the count: with 100 calls, i runs from -10 to 99
  // and the first ten times are dropped.
  for (int i = -calls / 10; i < calls; ++i) {
    com::UniqueVariant result;
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    const HRESULT hr = dispatch->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result.Put(),
                                        nullptr, nullptr);
    QueryPerformanceCounter(&after);
    if (FAILED(hr)) return std::nullopt;
    if (i >= 0) seconds.push_back(static_cast<double>(after.QuadPart - before.QuadPart) / frequency.QuadPart);
  }
  if (seconds.empty()) return std::nullopt;
  // Only the middle element needs its sorted place, so a full sort is spared. With 100 samples
  // that is index 50, the upper of the two middle ones.
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace zarnel::e2e
