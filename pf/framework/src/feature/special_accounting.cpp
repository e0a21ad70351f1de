// pf/framework/src/feature/special_accounting.cpp - "AccountingSystem" and the presence
// test of the accounting tool's COM server
// The server is an outside component that may hang while it starts, so it is created on
// a worker thread and waited for a limited time. The worker's answer lives in a block
// both threads share: when the wait gives up, the worker still writes into live memory
// and the block goes with the last of the two.
#include "qvpf/feature_special.h"

#include "special_util.h"

#include "qvpf/devicemodelmgr.h"
#include "win/com.h"
#include "win/error.h"
#include "win/handle.h"
#include "win/sync.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace Qvpf {

namespace {

// The accounting tool's class {F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7} and its interface
// {F8CEAD2F-BF3E-4DA0-A961-297414CFCA4C}, the ones its credential prompt is made with.
constexpr CLSID kAccountingClsid = {
    0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
constexpr IID kAccountingIid = {
    0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};
constexpr DWORD kDefaultTimeoutMs = 60000;

std::mutex& ConfigLock() {
  static std::mutex lock;
  return lock;
}

AccountingComponentConfig& Config() {
  static AccountingComponentConfig config{kAccountingClsid, kAccountingIid, kDefaultTimeoutMs};
  return config;
}

/// Shared by the waiting thread and the worker.
struct PresenceCheck {
  CLSID clsid;
  IID iid;
  std::atomic<bool> present{false};
};

DWORD PresenceWorker(LPVOID parameter) {
  // The worker owns one reference to the shared block.
  std::unique_ptr<std::shared_ptr<PresenceCheck>> ref(
      static_cast<std::shared_ptr<PresenceCheck>*>(parameter));
  PresenceCheck& check = **ref;
  const HRESULT init = CoInitialize(nullptr);
  IUnknown* object = nullptr;
  if (SUCCEEDED(CoCreateInstance(check.clsid, nullptr, CLSCTX_INPROC_SERVER, check.iid,
                                 reinterpret_cast<void**>(&object))) &&
      object != nullptr) {
    check.present = true;
    object->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return 0;
}

}  // namespace

AccountingComponentConfig GetAccountingComponentConfig() {
  std::lock_guard<std::mutex> guard(ConfigLock());
  return Config();
}

void SetAccountingComponentConfig(const AccountingComponentConfig& config) {
  std::lock_guard<std::mutex> guard(ConfigLock());
  Config() = config;
}

bool IsAccountingComponentAvailable() {
  const AccountingComponentConfig config = GetAccountingComponentConfig();
  auto check = std::make_shared<PresenceCheck>();
  check->clsid = config.clsid;
  check->iid = config.iid;
  auto* workerRef = new std::shared_ptr<PresenceCheck>(check);
  HANDLE thread = CreateThread(nullptr, 0, PresenceWorker, workerRef, 0, nullptr);
  if (thread == nullptr) {
    delete workerRef;
    return false;
  }
  const bool finished = WaitForSingleObject(thread, config.timeoutMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  // A late answer lands in the block but is not looked at.
  return finished && check->present;
}

HRESULT CFeature_AccountingSystem::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                         const BYTE** value, DWORD* size) {
  const HRESULT hr = CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  if (!IsDefaultOptionAttribute(attribute)) return hr;
  const char* featureSet = nullptr;
  if (FAILED(m_manager->GetOption("pfsst_FeatureSet", &featureSet)) || featureSet == nullptr) {
    return hr;
  }
  if (std::strcmp(featureSet, "QV") != 0 || !IsAccountingComponentAvailable()) {
    if (value != nullptr) *value = reinterpret_cast<const BYTE*>(m_defaultText);
    if (size != nullptr) *size = sizeof m_defaultText;
  }
  return hr;
}

}  // namespace Qvpf
