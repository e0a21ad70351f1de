// platform/outside/wmi/wbemprox.cpp - stand-in of WMI's locator server
// The locator connects to "ROOT\CIMV2" only; its services answer WQL queries with an
// enumeration of one object or none, as host/wmi.h's script says. A scripted step
// answers the script's failure; Next may sleep first. Every call is recorded.

#include "host/com.h"
#include "host/wmi.h"

#include "win/com.h"
#include "win/error.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/system.h"
#include "win/wbemcli.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Plays the server side of a WMI query in process and steers it through one shared script.
// DllGetClassObject hands out the factory, which makes a Locator; ConnectServer makes Services,
// ExecQuery an Enumeration, and Next the class objects. ConnectServer, ExecQuery and Next first
// record their call in the script, then check arguments, and answer the scripted failure or a new
// object. Objects made this way count their references and appear in the script's liveObjects,
// while the factory is static and is not counted.
host::WmiScript& script() { return host::wmi(); }

bool SameGuid(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// The length comes from the BSTR's own prefix, so embedded nulls survive. A null BSTR reads as
// empty text.
std::u16string Text(const BSTR s) {
  return s != nullptr ? std::u16string(s, SysStringLen(s)) : u"";
}

// Folds only a to z on both sides, so "wql" equals "WQL". The size test comes first because the
// loop indexes b by a's length.
bool Upper(std::u16string a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t c = a[i] >= u'a' && a[i] <= u'z' ? static_cast<char16_t>(a[i] - 32) : a[i];
    char16_t d = b[i] >= u'a' && b[i] <= u'z' ? static_cast<char16_t>(b[i] - 32) : b[i];
    if (c != d) return false;
  }
  return true;
}

/// One reference-counted object answering IUnknown and its own interface.
template <typename Interface>
class Object : public Interface {
 public:
  // The object starts with one reference, which belongs to whoever wrote new. The count of live
  // objects rises here and falls in Release, so a leaked reference stays visible in the script.
  explicit Object(const IID& iid) : m_iid(iid) { ++script().liveObjects; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (SameGuid(riid, IID_IUnknown) || SameGuid(riid, m_iid)) {
      *ppv = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  // The new count is kept in n because m_refs is gone once the object is deleted. The script lives
  // outside the object, so it can still be updated after the delete.
  ULONG Release() override {
    const ULONG n = --m_refs;
    if (n == 0) {
      delete this;
      --script().liveObjects;
    }
    return n;
  }

 protected:
  // Protected, so outside code cannot delete an object directly and has to go through Release.
  virtual ~Object() = default;

 private:
  IID m_iid;
  std::atomic<ULONG> m_refs{1};
};

class ClassObject final : public Object<IWbemClassObject> {
 public:
  ClassObject() : Object(IID_IWbemClassObject) {}
};

class Enumeration final : public Object<IEnumWbemClassObject> {
 public:
  explicit Enumeration(bool found) : Object(IID_IEnumWbemClassObject), m_left(found ? 1 : 0) {}
  HRESULT Next(LONG lTimeout, ULONG uCount, IWbemClassObject** apObjects,
               ULONG* puReturned) override {
    auto& s = script();
    s.calls.emplace_back("Next");
    // Stored before any check, so a refused call still shows what the caller asked for.
    s.nextTimeout = lTimeout;
    s.nextCount = uCount;
    // The delay is not cut to lTimeout, so Next can take longer than the caller allowed.
    if (s.nextDelayMs != 0) Sleep(s.nextDelayMs);
    HRESULT hr = S_OK;
    if (apObjects == nullptr || puReturned == nullptr) {
      hr = WBEM_E_INVALID_PARAMETER;
    } else if (s.failingStep == "Next") {
      *puReturned = 0;
      // m_left is untouched, so the object is still there to be fetched if the script later stops
      // failing this step.
      hr = s.failure;
    } else {
      ULONG given = 0;
      // With one object left, uCount 1 gives one and S_OK, and the next such call gives none and
      // WBEM_S_FALSE. A uCount of 5 gives one object and WBEM_S_FALSE at once.
      while (given < uCount && m_left > 0) {
        apObjects[given++] = new ClassObject;
        --m_left;
      }
      *puReturned = given;
      hr = given == uCount ? S_OK : WBEM_S_FALSE;
    }
    // Counted on failures too, and after the delay, so the difference from the recorded "Next"
    // calls is the number still running.
    ++s.nextDone;
    return hr;
  }

 private:
  static constexpr HRESULT WBEM_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80041008u);
  int m_left;
};

class Services final : public Object<IWbemServices> {
 public:
  Services() : Object(IID_IWbemServices) {}
  HRESULT ExecQuery(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags,
                    IWbemContext* /*pCtx*/, IEnumWbemClassObject** ppEnum) override {
    auto& s = script();
    s.calls.emplace_back("ExecQuery");
    s.language = Text(strQueryLanguage);
    s.query = Text(strQuery);
    s.queryFlags = lFlags;
    s.queryThread = GetCurrentThreadId();
    // A blanket counts only if it was set on this very object. The flag is raised here and not
    // lowered, so one match is enough across several queries.
    for (const host::ProxyBlanket& b : host::proxyBlankets())
      if (b.proxy == static_cast<IUnknown*>(this)) s.blanketSet = true;
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = nullptr;
    // Language and query are checked before the scripted failure, so a malformed call gets its own
    // error even when ExecQuery is scripted to fail.
    if (!Upper(s.language, u"WQL")) return WBEM_E_INVALID_QUERY_TYPE;
    if (s.query.empty()) return WBEM_E_INVALID_QUERY;
    if (s.failingStep == "ExecQuery") return s.failure;
    *ppEnum = new Enumeration(s.found);
    return S_OK;
  }
};

class Locator final : public Object<IWbemLocator> {
 public:
  Locator() : Object(IID_IWbemLocator) {}
  HRESULT ConnectServer(const BSTR strNetworkResource, const BSTR strUser, const BSTR strPassword,
                        const BSTR strLocale, LONG /*lSecurityFlags*/, const BSTR strAuthority,
                        IWbemContext* pCtx, IWbemServices** ppNamespace) override {
    auto& s = script();
    s.calls.emplace_back("ConnectServer");
    s.resource = Text(strNetworkResource);
    // Any non-null pointer counts, even one to an empty string.
    s.credentialsGiven = strUser != nullptr || strPassword != nullptr || strLocale != nullptr ||
                         strAuthority != nullptr || pCtx != nullptr;
    if (ppNamespace == nullptr) return E_POINTER;
    *ppNamespace = nullptr;
    // Letter case does not matter, but the text must otherwise match in full: a leading "\\.\" is
    // refused.
    if (!Upper(s.resource, u"ROOT\\CIMV2")) return WBEM_E_INVALID_NAMESPACE;
    if (s.failingStep == "ConnectServer") return s.failure;
    *ppNamespace = new Services;
    return S_OK;
  }
};

class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (SameGuid(riid, IID_IUnknown) || SameGuid(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      // No AddRef is needed here, since the factory is a static object whose AddRef and Release
      // return fixed numbers.
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The locator is born with one reference and QueryInterface adds the caller's. The Release
    // below drops the first, leaving the caller with exactly one, or destroys the object if riid
    // was not supported.
    auto* object = new Locator;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!SameGuid(rclsid, CLSID_WbemLocator)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

}  // extern "C"
