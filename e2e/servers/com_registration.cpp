#include "e2e/servers/com_registration.h"

#include <oleauto.h>

#include <array>
#include <vector>

#include "automation/com/com_types.h"
#include "win32_handles/handles.h"

namespace zarnel::e2e {

namespace {

// {00020420-0000-0000-C000-000000000046}: the automation (dispinterface) marshaler.
constexpr GUID kPSDispatch = {0x00020420, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT SetKeyValue(const std::wstring& path, const wchar_t* name, const std::wstring& value, REGSAM view) {
  win::UniqueRegistryKey key;
  // Creates missing parent keys too, and opens the key if it exists, so registering again
  // overwrites the old values. A null name sets the key's default value.
  LONG rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr,
                            win::OutOf(key), nullptr);
  if (rc == ERROR_SUCCESS) {
    // The size is in bytes and counts the terminating null: "1.0" is stored as (3 + 1) * 2 = 8
    // bytes.
    rc = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  return HRESULT_FROM_WIN32(rc);
}

constexpr std::array<REGSAM, 2> kViews{KEY_WOW64_64KEY, KEY_WOW64_32KEY};

HRESULT WriteTypeLibrary(const GUID& libid, const std::wstring& tlbPath, std::span<const DispInterfaceDecl> interfaces) {
  com::ComPtr<ICreateTypeLib2> lib;
  HRESULT hr = CreateTypeLibrary(tlbPath, libid, L"ZarnelStandinLib", lib);
  if (FAILED(hr)) return hr;
  com::ComPtr<ITypeInfo> dispatchInfo;
  hr = DispatchTypeInfo(dispatchInfo);
  if (FAILED(hr)) return hr;

  for (const DispInterfaceDecl& decl : interfaces) {
    com::ComPtr<ICreateTypeInfo> info;
    // CreateTypeInfo takes a pointer to non-const characters, hence the local copy.
    std::wstring name = decl.name;
    hr = lib->CreateTypeInfo(name.data(), TKIND_DISPATCH, info.Put());
    if (FAILED(hr)) return hr;
    info->SetGuid(decl.iid);
    HREFTYPE href = 0;
    // The base interface is named through a reference handle that belongs to this type info, so
    // the reference to IDispatch has to be added before AddImplType can use it, and the layout
    // comes after both.
    hr = info->AddRefTypeInfo(dispatchInfo.Get(), &href);
    if (SUCCEEDED(hr)) hr = info->AddImplType(0, href);
    if (SUCCEEDED(hr)) hr = info->LayOut();
    if (FAILED(hr)) return hr;
  }
  return lib->SaveAllChanges();
}

}  // namespace

// {7B0C5E10-3F2A-4C61-9E58-2A6D1C0E7F01}
const GUID kStandinLibId = {0x7B0C5E10, 0x3F2A, 0x4C61, {0x9E, 0x58, 0x2A, 0x6D, 0x1C, 0x0E, 0x7F, 0x01}};

std::wstring GuidText(const GUID& guid) {
  // The text form is 38 characters with its braces, 39 with the null, so the buffer always
  // suffices.
  std::array<wchar_t, 40> buf{};
  StringFromGUID2(guid, buf.data(), static_cast<int>(buf.size()));
  return buf.data();
}

HRESULT CreateTypeLibrary(const std::wstring& path, const GUID& libid, const wchar_t* name,
                          com::ComPtr<ICreateTypeLib2>& lib) {
#if defined(_WIN64)
  HRESULT hr = CreateTypeLib2(SYS_WIN64, path.c_str(), lib.Put());
#else
  HRESULT hr = CreateTypeLib2(SYS_WIN32, path.c_str(), lib.Put());
#endif
  if (FAILED(hr)) return hr;
  lib->SetGuid(libid);
  lib->SetVersion(1, 0);
  lib->SetLcid(0);
  std::wstring libName = name;
  lib->SetName(libName.data());
  return S_OK;
}

HRESULT DispatchTypeInfo(com::ComPtr<ITypeInfo>& info) {
  com::ComPtr<ITypeLib> stdole;
  // {00020430-0000-0000-C000-000000000046}: stdole, which declares IDispatch.
  constexpr GUID kStdOle = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  const HRESULT hr = LoadRegTypeLib(kStdOle, 2, 0, 0, stdole.Put());
  if (FAILED(hr)) return hr;
  return stdole->GetTypeInfoOfGuid(IID_IDispatch, info.Put());
}

HRESULT RegisterDispInterfaces(const GUID& libid, const std::wstring& tlbPath,
                               std::span<const DispInterfaceDecl> interfaces) {
  HRESULT hr = WriteTypeLibrary(libid, tlbPath, interfaces);
  if (FAILED(hr)) return hr;
  // The version in this path, and the locale 0 in the subkeys below it, must agree with what
  // CreateTypeLibrary stamps into the file.
  const std::wstring lib = L"TypeLib\\" + GuidText(libid) + L"\\1.0";
  for (REGSAM view : kViews) {
    if (FAILED(hr = SetKeyValue(lib, nullptr, L"ZarnelStandinLib", view))) return hr;
    if (FAILED(hr = SetKeyValue(lib + L"\\0\\win64", nullptr, tlbPath, view))) return hr;
    if (FAILED(hr = SetKeyValue(lib + L"\\0\\win32", nullptr, tlbPath, view))) return hr;
    if (FAILED(hr = SetKeyValue(lib + L"\\FLAGS", nullptr, L"0", view))) return hr;
    for (const DispInterfaceDecl& decl : interfaces) {
      const std::wstring key = L"Interface\\" + GuidText(decl.iid);
      if (FAILED(hr = SetKeyValue(key, nullptr, decl.name, view))) return hr;
      if (FAILED(hr = SetKeyValue(key + L"\\ProxyStubClsid32", nullptr, GuidText(kPSDispatch), view))) return hr;
      if (FAILED(hr = SetKeyValue(key + L"\\TypeLib", nullptr, GuidText(libid), view))) return hr;
      if (FAILED(hr = SetKeyValue(key + L"\\TypeLib", L"Version", L"1.0", view))) return hr;
    }
  }
  return S_OK;
}

HRESULT RegisterProgId(const std::wstring& progId, const GUID& clsid) {
  for (REGSAM view : kViews) {
    const HRESULT hr = SetKeyValue(progId + L"\\CLSID", nullptr, GuidText(clsid), view);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void UnregisterProgId(const std::wstring& progId) {
  for (REGSAM view : kViews) {
    // A key that still has subkeys cannot be deleted this way, so CLSID goes before its parent.
    // The results are ignored, which is why an absent key does no harm.
    RegDeleteKeyExW(HKEY_CLASSES_ROOT, (progId + L"\\CLSID").c_str(), view, 0);
    RegDeleteKeyExW(HKEY_CLASSES_ROOT, progId.c_str(), view, 0);
  }
}

}  // namespace zarnel::e2e
