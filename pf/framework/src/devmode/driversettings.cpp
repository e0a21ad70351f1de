// pf/framework/src/devmode/driversettings.cpp - the settings router
#include "qvpf/driversettings.h"

#include "qvpf/preservation.h"

#include "win/error.h"

#include <cstring>

namespace Qvpf {

void CPreservingMemory::Release() {
  if (owned) delete[] buffer;
  buffer = nullptr;
  size = 0;
  owned = false;
}

void CPreservingMemory::Allocate(uint32_t bytes) {
  Release();
  buffer = new BYTE[bytes == 0 ? 1 : bytes]();
  size = bytes;
  owned = true;
}

void CPreservingMemory::Borrow(BYTE* data, uint32_t bytes) {
  Release();
  buffer = data;
  size = bytes;
}

CPrinterDriverSettings::CPrinterDriverSettings(CDeviceDescription_PlugIn* owner, HANDLE printer,
                                               BYTE* privatePart)
    : m_owner(owner), m_printer(printer) {
  AttachPrivateDevmode(privatePart);
}

CPrinterDriverSettings::~CPrinterDriverSettings() = default;

void CPrinterDriverSettings::AttachPrivateDevmode(BYTE*) {}

HRESULT CPrinterDriverSettings::GetFeatureValueBytes(const std::string&, BYTE*, DWORD*) {
  return E_FAIL;
}

HRESULT CPrinterDriverSettings::GetFeatureValue(DEVMODEW*, DWORD, const std::string&,
                                                std::string&) {
  return E_FAIL;
}

HRESULT CPrinterDriverSettings::SetFeatureValueBytes(const std::string&, const BYTE*, DWORD) {
  return E_FAIL;
}

HRESULT CPrinterDriverSettings::SetFeatureValue(DEVMODEW*, DWORD, const std::string&,
                                                const std::string&) {
  return E_FAIL;
}

HRESULT CPrinterDriverSettings::SaveSettingsOfKind(HANDLE, SettingsKind) { return E_FAIL; }

HRESULT CPrinterDriverSettings::LoadSettingsOfKind(HANDLE, SettingsKind) { return E_FAIL; }

int32_t CPrinterDriverSettings::GetFeatureState(StoreIndex, const std::string&) { return 3; }

bool CPrinterDriverSettings::FindPrivateData(DEVMODEW*, DWORD, StoreIndex, BYTE**) { return false; }

CPreservation* CPrinterDriverSettings::Store(StoreIndex index) {
  return ToNumber(index) < kStoreCount ? m_stores[ToNumber(index)].get() : nullptr;
}

void CPrinterDriverSettings::InitStores(CDeviceDescription_PlugIn*, HANDLE) {}

}  // namespace Qvpf
