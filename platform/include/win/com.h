// platform/include/win/com.h - COM basics: IUnknown, IClassFactory, apartments, creation
// CoCreateInstance looks the class up in the host's class table (host/com.h).
#pragma once

#include "win/types.h"

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr CLSID CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

/// Per thread: the first call answers S_OK, further ones of the same model S_FALSE, of
/// the other model RPC_E_CHANGED_MODE. Each successful call needs a CoUninitialize.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
/// Creates an object of a class in the host's class table (after the class's creation
/// delay); CO_E_NOTINITIALIZED before CoInitialize, REGDB_E_CLASSNOTREG for an unknown class
/// or a context it is not served in (a factory class serves in-process and local-server
/// requests, a library's class in-process ones).
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID* ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                         LPVOID* ppv);

// Process security and the security of a proxy's calls.
inline constexpr DWORD RPC_C_AUTHN_LEVEL_DEFAULT = 0;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_CALL = 3;
inline constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr DWORD RPC_C_AUTHN_WINNT = 10;
inline constexpr DWORD RPC_C_AUTHZ_NONE = 0;
inline constexpr DWORD EOAC_NONE = 0;
using OLECHAR = WCHAR;
using RPC_AUTH_IDENTITY_HANDLE = void*;
struct SOLE_AUTHENTICATION_SERVICE;

/// Sets the process's default call security, once per process: CO_E_NOTINITIALIZED on a
/// thread without COM, RPC_E_TOO_LATE once it was set (by any thread).
HRESULT CoInitializeSecurity(void* pSecDesc, LONG cAuthSvc, SOLE_AUTHENTICATION_SERVICE* asAuthSvc,
                             void* pReserved1, DWORD dwAuthnLevel, DWORD dwImpLevel,
                             void* pAuthList, DWORD dwCapabilities, void* pReserved3);
/// Sets the security of the calls made through \p pProxy; E_INVALIDARG for a null proxy.
/// The host notes each call (host/com.h).
HRESULT CoSetProxyBlanket(IUnknown* pProxy, DWORD dwAuthnSvc, DWORD dwAuthzSvc,
                          OLECHAR* pServerPrincName, DWORD dwAuthnLevel, DWORD dwImpLevel,
                          RPC_AUTH_IDENTITY_HANDLE pAuthInfo, DWORD dwCapabilities);

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

/// Length-prefixed UTF-16 strings: the 32-bit byte length sits before the text.
using BSTR = WCHAR*;
using LPCLSID = CLSID*;
using LPIID = IID*;
BSTR SysAllocString(const WCHAR* psz);
BSTR SysAllocStringLen(const WCHAR* strIn, UINT ui);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);

/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case, 39 characters with the null);
/// \returns the characters written with the null, 0 when \p cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPWSTR lpsz, int cchMax);
/// Reads the braced form; CO_E_CLASSSTRING when it is not one.
HRESULT CLSIDFromString(LPCWSTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCWSTR lpsz, LPIID lpiid);
