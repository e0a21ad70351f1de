// platform/outside/acctool/acctool_server.cpp - stand-in of the accounting tool's COM server
// One class with one interface: IUnknown, then SetPromptValue, an unused method,
// SetFieldRule and Prompt. Every call is recorded in host/acctool.h's script; Prompt
// answers what the script holds.

#include "host/acctool.h"

#include "win/com.h"
#include "win/error.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/types.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

// The interface under the name its callers give it, as a shared interface header would
// declare it: a call through the callers' type then reaches an object of that type.
namespace Qvpf {
// Callers reach these methods by vtable position: the three IUnknown slots come first, so
// SetPromptValue is the fourth and Prompt the seventh. Reordering or removing a method, the unused
// one included, would send existing callers to the wrong slot.
struct IQvAccountingPrompt : IUnknown {
  virtual HRESULT SetPromptValue(int32_t value) = 0;
  virtual HRESULT Reserved() = 0;
  virtual HRESULT SetFieldRule(const char* field, const char* rules) = 0;
  virtual HRESULT Prompt(HWND owner, const char* firstField, char* answer, uint32_t size) = 0;

 protected:
  // Protected and non-virtual: callers can't delete through the interface, and no destructor slot
  // enters the vtable.
  ~IQvAccountingPrompt() = default;
};
}  // namespace Qvpf

namespace {

host::AccountingToolScript& tool() { return host::accountingTool(); }

using PromptInterface = Qvpf::IQvAccountingPrompt;

bool SameGuid(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

class Prompter final : public PromptInterface {
 public:
  // Paired with the decrement in Release, so the script's count shows objects a caller still
  // holds.
  Prompter() { ++tool().liveObjects; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (SameGuid(riid, IID_IUnknown) || SameGuid(riid, host::kAccountingToolIid)) {
      *ppv = static_cast<PromptInterface*>(this);
      // The pointer handed out carries its own reference, which the caller gives back with
      // Release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is kept in a local because m_refs is gone once the object deletes itself.
    const ULONG n = --m_refs;
    if (n == 0) {
      --tool().liveObjects;
      delete this;
    }
    return n;
  }
  HRESULT SetPromptValue(int32_t value) override {
    tool().calls.emplace_back("SetPromptValue");
    tool().promptValue = value;
    return S_OK;
  }
  HRESULT Reserved() override {
    tool().calls.emplace_back("Unused");
    return S_OK;
  }
  HRESULT SetFieldRule(const char* field, const char* rules) override {
    tool().calls.emplace_back("SetFieldRule");
    std::vector<std::string> strings;
    // The rules are strings laid end to end and closed by an empty one. For "a\0bc\0\0" p moves by
    // 2, then by 3, then stops on the last NUL. A null pointer gives an empty list.
    for (const char* p = rules; p != nullptr && *p != '\0'; p += std::strlen(p) + 1)
      strings.emplace_back(p);
    const std::string name = field != nullptr ? field : "";
    tool().rules.emplace_back(name, strings);
    // The rule is recorded above even when its field is the one scripted to fail.
    return name == tool().failingRuleField ? tool().ruleFailure : S_OK;
  }
  HRESULT Prompt(HWND owner, const char* firstField, char* out, uint32_t size) override {
    auto& s = tool();
    s.calls.emplace_back("Prompt");
    s.owner = owner;
    s.firstField = firstField != nullptr ? firstField : "";
    s.answerSize = size;
    s.promptThread = GetCurrentThreadId();
    // Copies the smaller of the two sizes and appends nothing: a 3-byte answer with size 8 writes
    // 3 bytes and leaves the caller's other 5 as they were.
    if (out != nullptr && size > 0)
      std::memcpy(out, s.answer.data(), s.answer.size() < size ? s.answer.size() : size);
    return s.promptResult;
  }

 private:
  ~Prompter() = default;
  std::atomic<ULONG> m_refs{1};
};

// The one instance is the static g_factory, so the reference counts are fixed numbers and Release
// never deletes.
class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (SameGuid(riid, IID_IUnknown) || SameGuid(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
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
    auto* object = new Prompter;
    // The new object starts with one reference. A successful query makes it 2 and the Release
    // below leaves 1, the caller's. If the interface is refused, that same Release takes it from 1
    // to 0 and deletes the object.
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

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!SameGuid(clsid, host::kAccountingToolClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  // Here riid names an interface of the factory, not of the object it later creates.
  return g_factory.QueryInterface(riid, ppv);
}

}  // extern "C"
