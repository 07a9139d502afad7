// What the stand-in servers write into the registry so that a client in
// another process can find them by ProgID and ask them, across the process
// boundary, for the interface identifiers that the programs require.
//
// Cross-process QueryInterface for an interface identifier needs, for that
// identifier, a proxy/stub class (the automation marshaler) and a type
// library that declares it as a dispinterface. The type library is made at
// run time with CreateTypeLib2, so no IDL compiler is needed.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <utility>

#include "automation/com/com_types.h"

namespace zarnel::e2e {

struct DispInterfaceDecl {
  std::wstring name;
  GUID iid;
};

// Our own type library identifier and the class identifiers of the stand-ins.
extern const GUID kStandinLibId;

// Writes a type library holding one dispinterface (deriving from IDispatch)
// per declaration to tlbPath, registers it under HKCR\TypeLib\{libid}\1.0\0
// (win64 and win32), and writes HKCR\Interface\{iid} with ProxyStubClsid32
// and TypeLib for every declaration, in both registry views. Returns S_OK or
// the first failure.
HRESULT RegisterDispInterfaces(const GUID& libid, const std::wstring& tlbPath,
                               std::span<const DispInterfaceDecl> interfaces);

// HKCR\<progId>\CLSID = {clsid}, in both registry views.
HRESULT RegisterProgId(const std::wstring& progId, const GUID& clsid);
// Removes HKCR\<progId> from both registry views; absent is fine.
void UnregisterProgId(const std::wstring& progId);

std::wstring GuidText(const GUID& guid);

// One entry in the Running Object Table (ACTIVEOBJECT_STRONG), revoked when
// it goes, or before by Revoke.
class ActiveObjectEntry {
 public:
  ActiveObjectEntry(IUnknown* object, const GUID& clsid) {
    hr_ = RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, &cookie_);
  }
  ActiveObjectEntry(const ActiveObjectEntry&) = delete;
  ActiveObjectEntry& operator=(const ActiveObjectEntry&) = delete;
  ~ActiveObjectEntry() { Revoke(); }
  HRESULT Result() const { return hr_; }
  void Revoke() {
    if (SUCCEEDED(hr_) && cookie_) RevokeActiveObject(std::exchange(cookie_, 0), nullptr);
  }

 private:
  HRESULT hr_ = E_FAIL;
  DWORD cookie_ = 0;
};

// A new type library, version 1.0, language neutral, to be saved to `path`.
HRESULT CreateTypeLibrary(const std::wstring& path, const GUID& libid, const wchar_t* name,
                          com::ComPtr<ICreateTypeLib2>& lib);
// IDispatch's type information, from stdole, for the interfaces that derive from it.
HRESULT DispatchTypeInfo(com::ComPtr<ITypeInfo>& info);

}  // namespace zarnel::e2e
