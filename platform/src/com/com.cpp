// platform/src/com/com.cpp - apartments, the class table, task memory, BSTRs, GUID texts

#include "win/com.h"

#include "common/text.h"
#include "host/com.h"
#include "win/error.h"
#include "win/module.h"
#include "win/sync.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

// One registered class: either a factory or the name of a library, as each register function fills
// one and leaves the other empty. An empty module is how the lookups below tell a factory class.
struct ClassEntry {
  host::ComFactory factory;
  std::u16string module;
  DWORD delayMs = 0;
};

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

struct Classes {
  std::mutex lock;
  std::map<GUID, ClassEntry, GuidLess> table;
};

Classes& classes() {
  static Classes c;
  return c;
}

// Upper bound for a single request, not for the total handed out; SIZE_MAX refuses nothing.
std::atomic<SIZE_T> g_taskMemoryLimit{SIZE_MAX};

struct Security {
  std::mutex lock;
  int calls = 0;
  bool set = false;
  std::vector<host::ProxyBlanket> blankets;
};

// The object is never deleted, so it can still be used while other statics are being destroyed at
// exit.
Security& security() {
  static auto* s = new Security;
  return *s;
}

// The two locks are taken one after the other and not nested. The apartment counts are per thread
// and are left as they are.
const bool kComResetRegistered = host::registerReset([] {
  {
    std::lock_guard<std::mutex> g(classes().lock);
    classes().table.clear();
  }
  g_taskMemoryLimit = SIZE_MAX;
  std::lock_guard<std::mutex> g(security().lock);
  security().calls = 0;
  security().set = false;
  security().blankets.clear();
});

thread_local int t_initCount = 0;
thread_local DWORD t_model = 0;

using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

}  // namespace

// Repeated calls nest: with the same model, a second call returns S_FALSE and raises the count to
// 2, so two CoUninitialize calls are needed. A refused change of model adds nothing to the count.
HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_initCount > 0) {
    if (model != t_model) return RPC_E_CHANGED_MODE;
    ++t_initCount;
    return S_FALSE;
  }
  t_model = model;
  t_initCount = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) {
  return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (t_initCount == 0) return CO_E_NOTINITIALIZED;
  if ((dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0)
    return REGDB_E_CLASSNOTREG;
  ClassEntry entry;
  {
    std::lock_guard<std::mutex> g(classes().lock);
    auto it = classes().table.find(rclsid);
    if (it == classes().table.end()) return REGDB_E_CLASSNOTREG;
    // Copied so that the lock is free before the library loads; its code may itself register or
    // look up classes, and one thread can't lock a std::mutex twice.
    entry = it->second;
  }
  // A factory class has no library to ask, so it can be created only through CoCreateInstance.
  if (entry.module.empty()) return CLASS_E_CLASSNOTAVAILABLE;
  HMODULE m = LoadLibraryW(entry.module.c_str());
  if (m == nullptr) return REGDB_E_CLASSNOTREG;
  auto get = reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(m, "DllGetClassObject"));
  if (get == nullptr) return REGDB_E_CLASSNOTREG;
  return get(rclsid, riid, ppv);  // the library stays loaded, as CoFreeUnusedLibraries is not run
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (t_initCount == 0) return CO_E_NOTINITIALIZED;
  ClassEntry entry;
  {
    std::lock_guard<std::mutex> g(classes().lock);
    auto it = classes().table.find(rclsid);
    if (it == classes().table.end()) return REGDB_E_CLASSNOTREG;
    entry = it->second;
  }
  // A class of a factory stands for an in-process or a local server; a library's only
  // for an in-process one.
  const DWORD served = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER |
                       (entry.module.empty() ? CLSCTX_LOCAL_SERVER : 0);
  if ((dwClsContext & served) == 0) return REGDB_E_CLASSNOTREG;
  if (entry.delayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(entry.delayMs));
  if (entry.factory) return entry.factory(pUnkOuter, riid, ppv);
  IClassFactory* cf = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&cf));
  if (FAILED(hr)) return hr;
  hr = cf->CreateInstance(pUnkOuter, riid, ppv);
  cf->Release();
  return hr;
}

HRESULT CoInitializeSecurity(void*, LONG, SOLE_AUTHENTICATION_SERVICE*, void*, DWORD, DWORD, void*,
                             DWORD, void*) {
  std::lock_guard<std::mutex> g(security().lock);
  // Counted before the checks, so refused calls show up in comSecurityCalls too.
  ++security().calls;
  if (t_initCount == 0) return CO_E_NOTINITIALIZED;
  if (security().set) return RPC_E_TOO_LATE;
  security().set = true;
  return S_OK;
}

HRESULT CoSetProxyBlanket(IUnknown* pProxy, DWORD dwAuthnSvc, DWORD dwAuthzSvc,
                          OLECHAR* pServerPrincName, DWORD dwAuthnLevel, DWORD dwImpLevel,
                          RPC_AUTH_IDENTITY_HANDLE pAuthInfo, DWORD dwCapabilities) {
  if (pProxy == nullptr) return E_INVALIDARG;
  host::ProxyBlanket b;
  b.proxy = pProxy;
  b.authnService = dwAuthnSvc;
  b.authzService = dwAuthzSvc;
  // For the name and the identity only their presence is recorded, so neither has to outlive the
  // call.
  b.principalNamed = pServerPrincName != nullptr;
  b.authnLevel = dwAuthnLevel;
  b.impLevel = dwImpLevel;
  b.authInfoGiven = pAuthInfo != nullptr;
  b.capabilities = dwCapabilities;
  b.thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> g(security().lock);
  security().blankets.push_back(b);
  return S_OK;
}

// A request for zero bytes gets one byte, so null means only failure.
LPVOID CoTaskMemAlloc(SIZE_T cb) {
  if (cb > g_taskMemoryLimit) return nullptr;
  return std::malloc(cb == 0 ? 1 : cb);
}
// Over the limit, pv is left untouched and still belongs to the caller. Zero is raised to 1
// because realloc with size 0 may free the block.
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  if (cb > g_taskMemoryLimit) return nullptr;
  return std::realloc(pv, cb == 0 ? 1 : cb);
}
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

// The block is a 4-byte length in bytes, the text and a terminating zero, and the result points at
// the text. For ui = 3 that is 4 + 4 * 2 = 12 bytes with 6 in the prefix. A null strIn gives ui
// zero characters.
BSTR SysAllocStringLen(const WCHAR* strIn, UINT ui) {
  auto* block = static_cast<BYTE*>(std::malloc(4 + (static_cast<size_t>(ui) + 1) * 2));
  if (block == nullptr) return nullptr;
  uint32_t bytes = ui * 2;
  std::memcpy(block, &bytes, 4);
  auto* text = reinterpret_cast<WCHAR*>(block + 4);
  if (strIn != nullptr)
    std::memcpy(text, strIn, bytes);
  else
    std::memset(text, 0, bytes);
  text[ui] = 0;
  return text;
}

BSTR SysAllocString(const WCHAR* psz) {
  if (psz == nullptr) return nullptr;
  return SysAllocStringLen(psz, static_cast<UINT>(qv::view(psz).size()));
}

void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) std::free(reinterpret_cast<BYTE*>(bstrString) - 4);
}

// Reads the prefix rather than looking for a terminator, so embedded zeros count: a prefix of 6
// gives 3.
UINT SysStringLen(BSTR pbstr) {
  if (pbstr == nullptr) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<BYTE*>(pbstr) - 4, 4);
  return bytes / 2;
}

// 39 is 38 visible characters plus the terminator, and the returned count includes it.
int StringFromGUID2(REFGUID g, LPWSTR lpsz, int cchMax) {
  if (lpsz == nullptr || cchMax < 39) return 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  for (int i = 0; i < 39; ++i) lpsz[i] = static_cast<WCHAR>(buf[i]);
  return 39;
}

// Accepts just the braced 38-character form, in either letter case. pclsid is written only after
// the whole text has parsed, so a failure leaves it as it was.
HRESULT CLSIDFromString(LPCWSTR lpsz, LPCLSID pclsid) {
  if (pclsid == nullptr) return E_INVALIDARG;
  auto s = qv::view(lpsz);
  if (s.size() != 38 || s[0] != u'{' || s[37] != u'}') return CO_E_CLASSSTRING;
  uint8_t bytes[16];
  int n = 0;
  // Positions 9, 14, 19 and 24 are the dashes. Each group between them has an even number of
  // digits, so a pair never straddles a dash and the 32 digits fill exactly 16 bytes.
  for (size_t i = 1; i < 37;) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (s[i] != u'-') return CO_E_CLASSSTRING;
      ++i;
      continue;
    }
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char16_t c = s[i + k];
      int d = (c >= u'0' && c <= u'9')   ? c - u'0'
              : (c >= u'a' && c <= u'f') ? c - u'a' + 10
              : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                         : -1;
      if (d < 0) return CO_E_CLASSSTRING;
      v = v * 16 + d;
    }
    bytes[n++] = static_cast<uint8_t>(v);
    i += 2;
  }
  // The first three fields are numbers written high byte first: 00 00 01 0A becomes 0x10A whatever
  // the machine's byte order. Data4 is plain bytes and keeps the text order.
  pclsid->Data1 = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  pclsid->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  pclsid->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(pclsid->Data4, bytes + 8, 8);
  return S_OK;
}

HRESULT IIDFromString(LPCWSTR lpsz, LPIID lpiid) { return CLSIDFromString(lpsz, lpiid); }

namespace host {

void registerClass(const CLSID& clsid, ComFactory factory, DWORD delayMs) {
  std::lock_guard<std::mutex> g(classes().lock);
  classes().table[clsid] = ClassEntry{std::move(factory), {}, delayMs};
}

void registerClassModule(const CLSID& clsid, std::u16string module, DWORD delayMs) {
  std::lock_guard<std::mutex> g(classes().lock);
  classes().table[clsid] = ClassEntry{{}, std::move(module), delayMs};
}

void unregisterClass(const CLSID& clsid) {
  std::lock_guard<std::mutex> g(classes().lock);
  classes().table.erase(clsid);
}

void setTaskMemoryLimit(SIZE_T bytes) { g_taskMemoryLimit = bytes; }

int comSecurityCalls() {
  std::lock_guard<std::mutex> g(security().lock);
  return security().calls;
}

bool comSecuritySet() {
  std::lock_guard<std::mutex> g(security().lock);
  return security().set;
}

std::vector<ProxyBlanket> proxyBlankets() {
  std::lock_guard<std::mutex> g(security().lock);
  // Returns a copy made under the lock, so the caller can read it while other threads add
  // blankets.
  return security().blankets;
}

}  // namespace host
