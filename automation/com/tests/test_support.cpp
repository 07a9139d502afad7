#include "automation/com/tests/test_support.h"

#include <algorithm>

#include "automation/com/variant_convert.h"

namespace zarnel::com::testing {

HRESULT STDMETHODCALLTYPE FakeDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                               VARIANT* result, EXCEPINFO* exception, UINT*) {
  Seen seen;
  seen.id = id;
  seen.flags = flags;
  seen.resultWanted = result != nullptr;
  for (UINT i = 0; i < params->cArgs; ++i) {
    seen.types.push_back(V_VT(&params->rgvarg[i]));
    seen.values.push_back(FromVariant(params->rgvarg[i], ByRef::Dereference));
  }
  for (UINT i = 0; i < params->cNamedArgs; ++i) seen.named.push_back(params->rgdispidNamedArgs[i]);
  invokes.push_back(std::move(seen));
  if (sideEffect) sideEffect(*params);
  if (knownIdsOnly && std::none_of(dispids.begin(), dispids.end(), [&](const auto& d) { return d.second == id; }))
    return DISP_E_MEMBERNOTFOUND;
  if (FAILED(invokeResult)) {
    if (invokeResult == DISP_E_EXCEPTION && exception) {
      *exception = EXCEPINFO{};
      exception->bstrSource = SysAllocString(L"FakeDispatch");
      exception->bstrDescription = SysAllocString(L"the call failed");
      exception->scode = E_FAIL;
    }
    return invokeResult;
  }
  if (result && answer) answer(*result);
  return S_OK;
}

}  // namespace zarnel::com::testing
