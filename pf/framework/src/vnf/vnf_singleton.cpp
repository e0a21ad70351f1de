// pf/framework/src/vnf/vnf_singleton.cpp - the process-wide description and the driver's
// per-user registry path

#include "qvpf/vnf_cache.h"

#include "qvpf/codepage.h"
#include "qvpf/critsec.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

namespace Qvpf {
namespace {

// Guards making the singleton, every load and the destruction of a description.
CCriticalSection2& SingletonLock() {
  static CCriticalSection2 lock;
  return lock;
}

}  // namespace

CVNFSingleton::CVNFSingleton() = default;

CVNFSingleton::~CVNFSingleton() {
  CCritSecLock hold(SingletonLock());
  m_description.reset();
}

CVNFSingleton* CVNFSingleton::GetInstance() {
  CCritSecLock hold(SingletonLock());
  // Made after the lock, so destroyed before it at process exit.
  static std::unique_ptr<CVNFSingleton> instance;
  if (!instance) instance = std::make_unique<CVNFSingleton>();
  return instance.get();
}

CDeviceDescription_PlugIn* CVNFSingleton::Get(HANDLE printer) {
  CCritSecLock hold(SingletonLock());
  m_printer = printer;
  if (!m_description) {
    uint32_t key = 0;
    std::u16string firstFile;
    auto description =
        std::make_unique<CDeviceDescription_PlugIn_bin>(LoadBlock(m_printer, key, firstFile));
    description->SetFolder(firstFile);
    description->SetKey(key);
    m_description = std::move(description);
  }
  return m_description.get();
}

std::u16string GetDriverRegKeyPath(CDeviceDescription_PlugIn& description) {
  const char* text = nullptr;
  uint32_t size = 0;
  if (description.GetAttribute(nullptr, &text, &size, "*RegSubKey:", 0) == S_OK &&
      text != nullptr)
    return u"Software\\" + Utf8ToWide(text);
  return u"Software\\Undefined\\Print Driver Data";
}

std::u16string GetDriverRegKeyPath(HANDLE printer) {
  return GetDriverRegKeyPath(*CVNFSingleton::GetInstance()->Get(printer));
}

}  // namespace Qvpf
