// platform/src/printcore/core_ui.cpp - a recording core UI (IPrintCoreUI2)

#include "host/printcore.h"

#include "win/error.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace core_ui {

// Stands in for the driver's core UI: SetOptions stores what it was given and answers with values
// set beforehand through Script, while the other driver calls return E_NOTIMPL. One mutex covers
// the recorded calls and the scripted answer.
class RecordingCoreUI final : public IPrintCoreUI2 {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (std::memcmp(&riid, &IID_IUnknown, sizeof(IID)) == 0 ||
        std::memcmp(&riid, &IID_IPrintCoreUI2, sizeof(IID)) == 0) {
      *ppv = static_cast<IPrintCoreUI2*>(this);
      // The caller receives its own reference and has to release it.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The result of the atomic decrement is kept, because only the thread that brings it to 0 may
    // delete, and m_refs must not be read after that.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT DrvUpgradeRegistrySetting(HANDLE, PCSTR, PCSTR) override { return E_NOTIMPL; }
  HRESULT DrvUpdateUISetting(PVOID, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT GetOptions(POEMUIOBJ, DWORD, PCSTR, DWORD, PSTR, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT SetOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pmszFeatureOptionBuf, DWORD cbIn,
                     PDWORD pdwResult) override {
    std::lock_guard<std::mutex> g(m_lock);
    host::CoreUISetOptionsCall call;
    call.object = poemuiobj;
    call.flags = dwFlags;
    call.size = cbIn;
    // A null buffer is recorded with no bytes but with its stated size, so the two can differ.
    // Otherwise cbIn bytes are copied, embedded zeros included, and the record outlives the
    // caller's buffer.
    if (pmszFeatureOptionBuf != nullptr) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(pmszFeatureOptionBuf);
      call.bytes.assign(bytes, bytes + cbIn);
    }
    m_calls.push_back(std::move(call));
    // The call is recorded before the scripted answer is given, so calls scripted to fail appear
    // in the list as well.
    if (pdwResult != nullptr) *pdwResult = m_result;
    return m_hr;
  }
  HRESULT EnumConstrainedOptions(POEMUIOBJ, DWORD, PCSTR, PSTR, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT WhyConstrained(POEMUIOBJ, DWORD, PCSTR, PCSTR, PSTR, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT GetGlobalAttribute(POEMUIOBJ, DWORD, PCSTR, PDWORD, PBYTE, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT GetFeatureAttribute(POEMUIOBJ, DWORD, PCSTR, PCSTR, PDWORD, PBYTE, DWORD,
                              PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT GetOptionAttribute(POEMUIOBJ, DWORD, PCSTR, PCSTR, PCSTR, PDWORD, PBYTE, DWORD,
                             PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT EnumFeatures(POEMUIOBJ, DWORD, PSTR, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT EnumOptions(POEMUIOBJ, DWORD, PCSTR, PSTR, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT QuerySimulationSupport(HANDLE, DWORD, PBYTE, DWORD, PDWORD) override { return E_NOTIMPL; }

  // Returns a copy made under the lock, so the caller can walk it while further calls are being
  // recorded.
  std::vector<host::CoreUISetOptionsCall> Calls() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_calls;
  }
  // Sets both values under one lock, so SetOptions cannot pair a new HRESULT with an old result.
  // They apply to later calls until changed again.
  void Script(HRESULT hr, DWORD result) {
    std::lock_guard<std::mutex> g(m_lock);
    m_hr = hr;
    m_result = result;
  }

 private:
  // Private, so the object can only end through Release and cannot be placed on the stack.
  ~RecordingCoreUI() = default;

  std::atomic<ULONG> m_refs{1};
  std::mutex m_lock;
  std::vector<host::CoreUISetOptionsCall> m_calls;
  HRESULT m_hr = S_OK;
  DWORD m_result = SETOPTION_RESULT_NO_CONFLICT;
};

// Gives nullptr for a null pointer or another implementation, which the two host functions below
// turn into an empty list or no action.
RecordingCoreUI* recorder(IPrintCoreUI2* ui) { return dynamic_cast<RecordingCoreUI*>(ui); }

}  // namespace core_ui

namespace host {

IPrintCoreUI2* createRecordingCoreUI() { return new core_ui::RecordingCoreUI(); }

std::vector<CoreUISetOptionsCall> coreUISetOptionsCalls(IPrintCoreUI2* ui) {
  auto* r = core_ui::recorder(ui);
  return r != nullptr ? r->Calls() : std::vector<CoreUISetOptionsCall>{};
}

void scriptCoreUISetOptions(IPrintCoreUI2* ui, HRESULT hr, DWORD result) {
  if (auto* r = core_ui::recorder(ui)) r->Script(hr, result);
}

}  // namespace host
