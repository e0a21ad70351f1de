// platform/include/host/com.h - the COM class table
// Tests register the classes CoCreateInstance can make: a factory function, or a module
// in the module table whose "DllGetClassObject" gives the class factory. resetAll()
// empties the table. Task memory can be limited to try callers' allocation failures.
#pragma once

#include "host/host.h"
#include "win/com.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

/// Makes an object for \p riid (the outer unknown is passed on); a COM result.
using ComFactory = std::function<HRESULT(IUnknown* outer, REFIID riid, void** ppv)>;

/// Registers \p clsid; every creation waits \p delayMs milliseconds first (0: none).
void registerClass(const CLSID& clsid, ComFactory factory, DWORD delayMs = 0);
/// Registers \p clsid as served by the library \p module through its DllGetClassObject.
void registerClassModule(const CLSID& clsid, std::u16string module, DWORD delayMs = 0);
void unregisterClass(const CLSID& clsid);

/// CoTaskMemAlloc refuses requests of more than \p bytes (SIZE_MAX: none); resetAll()
/// lifts the limit.
void setTaskMemoryLimit(SIZE_T bytes);

/// One CoSetProxyBlanket call.
struct ProxyBlanket {
  IUnknown* proxy = nullptr;
  DWORD authnService = 0;
  DWORD authzService = 0;
  bool principalNamed = false;  ///< a server principal name was given
  DWORD authnLevel = 0;
  DWORD impLevel = 0;
  bool authInfoGiven = false;
  DWORD capabilities = 0;
  DWORD thread = 0;
};

/// Every CoInitializeSecurity call of the process since the reset, successful or not.
int comSecurityCalls();
/// True once CoInitializeSecurity succeeded; resetAll() clears it.
bool comSecuritySet();
/// The CoSetProxyBlanket calls since the reset, in order.
std::vector<ProxyBlanket> proxyBlankets();

}  // namespace host
