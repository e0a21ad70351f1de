// platform/include/win/wbemcli.h - WMI: the locator, a namespace's services, query results
// Only the methods the system calls are declared. The locator class is served by the WMI
// stand-in library (host/wmi.h).
#pragma once

#include "win/com.h"
#include "win/error.h"

struct IWbemContext;
struct IWbemClassObject;

inline constexpr LONG WBEM_FLAG_RETURN_IMMEDIATELY = 0x10;
inline constexpr LONG WBEM_FLAG_FORWARD_ONLY = 0x20;
inline constexpr LONG WBEM_INFINITE = -1;

inline constexpr HRESULT WBEM_S_FALSE = 1;
inline constexpr HRESULT WBEM_S_TIMEDOUT = 0x40004;
inline constexpr HRESULT WBEM_E_FAILED = static_cast<HRESULT>(0x80041001u);
inline constexpr HRESULT WBEM_E_INVALID_NAMESPACE = static_cast<HRESULT>(0x8004100Eu);
inline constexpr HRESULT WBEM_E_INVALID_QUERY = static_cast<HRESULT>(0x80041017u);
inline constexpr HRESULT WBEM_E_INVALID_QUERY_TYPE = static_cast<HRESULT>(0x80041018u);

/// One object of a query's result (nothing of it is read here).
struct IWbemClassObject : IUnknown {
 protected:
  ~IWbemClassObject() = default;
};

/// The objects of a query, one after the other.
struct IEnumWbemClassObject : IUnknown {
  /// Up to \p uCount objects into \p apObjects within \p lTimeout ms (WBEM_INFINITE: no
  /// limit). WBEM_S_NO_ERROR when all came, WBEM_S_FALSE when fewer did.
  virtual HRESULT Next(LONG lTimeout, ULONG uCount, IWbemClassObject** apObjects,
                       ULONG* puReturned) = 0;

 protected:
  ~IEnumWbemClassObject() = default;
};

/// The services of one namespace.
struct IWbemServices : IUnknown {
  virtual HRESULT ExecQuery(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags,
                            IWbemContext* pCtx, IEnumWbemClassObject** ppEnum) = 0;

 protected:
  ~IWbemServices() = default;
};

/// Connects to a namespace.
struct IWbemLocator : IUnknown {
  virtual HRESULT ConnectServer(const BSTR strNetworkResource, const BSTR strUser,
                                const BSTR strPassword, const BSTR strLocale, LONG lSecurityFlags,
                                const BSTR strAuthority, IWbemContext* pCtx,
                                IWbemServices** ppNamespace) = 0;

 protected:
  ~IWbemLocator() = default;
};

inline constexpr CLSID CLSID_WbemLocator = {
    0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
inline constexpr IID IID_IWbemLocator = {
    0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
inline constexpr IID IID_IWbemServices = {
    0x9556DC99, 0x828C, 0x11CF, {0xA3, 0x7E, 0x00, 0xAA, 0x00, 0x32, 0x40, 0xC7}};
inline constexpr IID IID_IEnumWbemClassObject = {
    0x027947E1, 0xD731, 0x11CE, {0xA3, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
inline constexpr IID IID_IWbemClassObject = {
    0xDC12A681, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
