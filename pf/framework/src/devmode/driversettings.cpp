// pf/framework/src/devmode/driversettings.cpp - the settings router
// Reads and writes go to the stores in store order; the first store that answers ends the
// search. Saves and loads move every store to its location for the settings kind.
#include "qvpf/driversettings.h"

#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/preservation.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/textutil.h"

#include "win/error.h"

#include <array>
#include <cstddef>
#include <functional>

namespace Qvpf {
namespace {

// Owns the preservation stores and their memory blocks, and routes feature values, saves and loads
// to them. The constructor creates the stores, InitStores sizes and attaches a block for each but
// store 0, and store 0 borrows the caller's private DEVMODE part. Text and byte access share one
// path through Route, whose callback makes the actual store call. Saving and loading first pass a
// few feature values between stores as location parameters, then take each store's location from a
// table. One store index selects the store, its block, its keyword row and its location column.
struct StoreKindRow {
  const char* oemDataType;
  const char* featureType;
  const char* featureProperty;
};

// "*OEMDataType:" and second keyword of each store, by store index.
constexpr StoreKindRow kStoreKinds[kStoreCount] = {
    {"OEMDM_MUST", nullptr, nullptr},
    {"PRINTERDATA", nullptr, nullptr},
    {"EXTERNAL", "DOC_PROPERTY", nullptr},
    {"EXTERNAL", "PRINTER_PROPERTY", nullptr},
    {"EXTERNAL", "POPUP", nullptr},
    {"OEMDM", nullptr, nullptr},
    {"TEMPORARY", nullptr, nullptr},
    {"EXTERNAL_PRINTERDATA", nullptr, "DEVICE_OPTIONS"},
    {"EXTERNAL_PRINTERDATA", nullptr, "DEVICE_COMMUNICATION"},
};

// Locations by settings kind (rows 0 to 9) and store index (columns 0 to 7; store 8 uses
// column 7 as store 7 does). Kinds beyond the table use location 7 everywhere.
using LocationRow = std::array<uint8_t, 8>;
constexpr LocationRow kNothingRow = {7, 7, 7, 7, 7, 7, 7, 7};
// Kind 0, for example, saves store 1 to location 0, store 3 to location 1, stores 7 and 8 to
// location 6, and the others to location 7.
constexpr LocationRow kSaveLocations[10] = {
    {7, 0, 7, 1, 7, 7, 7, 6}, {7, 7, 0, 7, 7, 0, 7, 6}, {7, 7, 1, 7, 7, 1, 7, 6},
    {7, 7, 1, 7, 7, 4, 7, 6}, {7, 7, 7, 7, 1, 7, 7, 6}, {2, 7, 7, 7, 7, 2, 7, 7},
    {7, 7, 7, 7, 7, 4, 7, 7}, {7, 0, 0, 0, 0, 0, 7, 0}, {7, 0, 0, 0, 0, 0, 7, 0},
    {7, 7, 7, 7, 7, 7, 7, 0},
};
// Not a mirror of the save table: for kind 0, store 2 loads from location 1 but saves to 7, and
// for kind 7, stores 1 to 5 load from 8 but save to 0.
constexpr LocationRow kLoadLocations[10] = {
    {7, 0, 1, 1, 1, 7, 7, 6}, {7, 0, 0, 1, 1, 0, 7, 6},
    {7, 0, 1, 1, 1, 1, 7, 6}, {7, 0, 1, 1, 1, 4, 7, 6},
    {7, 0, 1, 1, 1, 4, 7, 6}, {2, 7, 7, 7, 7, 2, 7, 7},
    {9, 9, 9, 9, 9, 4, 9, 9}, {7, 8, 8, 8, 8, 8, 7, 8},
    {7, 0, 0, 0, 0, 0, 7, 0}, kNothingRow,
};

// The parameter type fixes the table at ten rows, so the bound tested here and the table cannot
// drift apart. Kind 12 with store 3 falls to kNothingRow and gives 7.
StoreLocation LocationOf(const LocationRow (&table)[10], SettingsKind kind, uint32_t store) {
  const LocationRow& row = ToNumber(kind) < 10 ? table[ToNumber(kind)] : kNothingRow;
  return static_cast<StoreLocation>(row[store < 7 ? store : 7]);
}

}  // namespace

StoreLocation SaveLocation(SettingsKind kind, StoreIndex store) {
  return LocationOf(kSaveLocations, kind, ToNumber(store));
}

StoreLocation LoadLocation(SettingsKind kind, StoreIndex store) {
  return LocationOf(kLoadLocations, kind, ToNumber(store));
}

// Frees only what Allocate made; a borrowed pointer is just forgotten. Clearing the fields makes a
// second call harmless.
void CPreservingMemory::Release() {
  if (owned) delete[] buffer;
  buffer = nullptr;
  size = 0;
  owned = false;
}

void CPreservingMemory::Allocate(uint32_t bytes) {
  Release();
  // Zero-filled, and at least one byte, so the buffer is not null even when size stays 0.
  buffer = new BYTE[bytes == 0 ? 1 : bytes]();
  size = bytes;
  owned = true;
}

// The caller keeps ownership and must keep the data alive: Release has cleared owned, so this
// block will not delete it.
void CPreservingMemory::Borrow(BYTE* data, uint32_t bytes) {
  Release();
  buffer = data;
  size = bytes;
}

// Each store must sit in the slot of its StoreIndex, since the tables and Route work by slot
// number. With a null owner the stores exist but get neither Initialize nor blocks of their own.
CPrinterDriverSettings::CPrinterDriverSettings(CDeviceDescription_PlugIn* owner, HANDLE printer,
                                               BYTE* privatePart)
    : m_owner(owner), m_printer(printer) {
  auto& s = m_stores;
  s[6] = std::make_unique<CPreservation_Temp>();
  s[0] = std::make_unique<CPreservation_Devmode>();
  s[5] = std::make_unique<CPreservation_NonDev>();
  s[1] = std::make_unique<CPreservation_PrinterData_PS>();
  s[2] = std::make_unique<CPreservation_UserInfo_DocProp>();
  s[3] = std::make_unique<CPreservation_UserInfo_UserOnly>(StoreIndex::UserInfoPrnProp);
  s[4] = std::make_unique<CPreservation_UserInfo_UserOnly>(StoreIndex::UserInfoPopUp);
  s[7] = std::make_unique<CPreservation_UserDriverSettings>(1);
  s[8] = std::make_unique<CPreservation_UserDriverSettings>(0);
  if (owner != nullptr) InitStores(owner, printer);
  // Comes after InitStores because the borrowed size is store 0's GetDataSize.
  AttachPrivateDevmode(privatePart);
}

CPrinterDriverSettings::~CPrinterDriverSettings() {
  for (auto& store : m_stores) {
    // Stores go before their blocks, since each may still hold the pointer it got from
    // SetDataBlock.
    if (store) store->Cleanup();
    store.reset();
  }
  for (auto& block : m_blocks) block.Release();
}

void CPrinterDriverSettings::InitStores(CDeviceDescription_PlugIn* owner, HANDLE printer) {
  for (uint32_t i = 0; i < kStoreCount; ++i) {
    const StoreKindRow& row = kStoreKinds[i];
    m_stores[i]->Initialize(owner, printer, row.oemDataType, row.featureType, row.featureProperty,
                            true);
    if (i == 0) continue;
    // The size is asked for only after Initialize, which gives the store the keywords that
    // describe its fields.
    m_blocks[i].Allocate(m_stores[i]->GetDataSize());
    m_stores[i]->SetDataBlock(m_blocks[i].buffer, m_blocks[i].size);
  }
  bool written = false;
  const bool ok = UpdateFeatureDataCacheId(printer, owner->GetKey(), &written);
  if (written && !ok) return;
  for (uint32_t i : {1u, 7u, 8u}) m_stores[i]->FlushPackageData();
}

// The part must hold the header plus store 0's data; no length comes in to check that. The memory
// stays the caller's and has to outlive its use by store 0.
void CPrinterDriverSettings::AttachPrivateDevmode(BYTE* privatePart) {
  if (privatePart == nullptr) return;
  m_blocks[0].Borrow(privatePart + kQvpfHeaderSize, m_stores[0]->GetDataSize());
  m_stores[0]->SetDataBlock(m_blocks[0].buffer, m_blocks[0].size);
}

// Reads the value as hex text and decodes it. A null buffer makes this a size query: five digits
// give a size of 3, and E_OUTOFMEMORY is then the expected answer.
HRESULT CPrinterDriverSettings::GetFeatureValueBytes(const std::string& feature, BYTE* buffer,
                                                     DWORD* size) {
  if (size == nullptr) return E_FAIL;
  std::string text;
  const HRESULT hr = GetFeatureValue(nullptr, 0, feature, text);
  if (FAILED(hr)) return hr;
  if (buffer == nullptr) {
    *size = static_cast<DWORD>((text.size() + 1) / 2);
    return E_OUTOFMEMORY;
  }
  uint32_t capacity = *size;
  const HRESULT result = HexToBytes(text, buffer, &capacity);
  *size = capacity;
  return result;
}

HRESULT CPrinterDriverSettings::GetFeatureValue(DEVMODEW* devmode, DWORD bytes,
                                                const std::string& feature, std::string& value) {
  // A local string keeps the caller's value unchanged when no store answers.
  std::string text;
  const HRESULT hr = Route(devmode, bytes, [&](CPreservation& store, BYTE* block) {
    return store.GetValue(block, feature, &text);
  });
  if (SUCCEEDED(hr)) value = text;
  return hr;
}

HRESULT CPrinterDriverSettings::SetFeatureValueBytes(const std::string& feature, const BYTE* data,
                                                     DWORD size) {
  if (data == nullptr && size != 0) return E_FAIL;
  return SetFeatureValue(nullptr, 0, feature, BytesToHex(data, size));
}

// The value lands in one store only, the lowest index whose SetValue succeeds.
HRESULT CPrinterDriverSettings::SetFeatureValue(DEVMODEW* devmode, DWORD bytes,
                                                const std::string& feature,
                                                const std::string& value) {
  return Route(devmode, bytes, [&](CPreservation& store, BYTE* block) {
    return store.SetValue(block, feature, value);
  });
}

// When no store succeeds, the result is the failure of the last store asked. The block is null for
// stores 1 and up, and for store 0 when there is no DEVMODE.
HRESULT CPrinterDriverSettings::Route(DEVMODEW* devmode, DWORD bytes,
                                      const std::function<HRESULT(CPreservation&, BYTE*)>& ask) {
  HRESULT last = E_FAIL;
  for (uint32_t i = 0; i < kStoreCount; ++i) {
    // With a DEVMODE, store 0 works on the private part inside it, or is skipped.
    BYTE* block = nullptr;
    if (i == 0 && devmode != nullptr &&
        !FindPrivateData(devmode, bytes, StoreIndex::Devmode, &block))
      continue;
    last = ask(*m_stores[i], block);
    if (SUCCEEDED(last)) return last;
  }
  return last;
}

HRESULT CPrinterDriverSettings::SaveSettingsOfKind(HANDLE printer, SettingsKind kind) {
  // Runs before the loop, so the stores have their location parameters when SaveAll is called.
  PassLocationParams(false);
  for (uint32_t i = 0; i < kStoreCount; ++i) {
    if (i >= 7) m_stores[i]->SetSettingsKind(kind);
    m_stores[i]->SaveAll(printer, LocationOf(kSaveLocations, kind, i));
  }
  return S_OK;
}

HRESULT CPrinterDriverSettings::LoadSettingsOfKind(HANDLE printer, SettingsKind kind) {
  // The parameters are taken from the values held before this load replaces them.
  PassLocationParams(true);
  for (uint32_t i = 0; i < kStoreCount; ++i) {
    if (i >= 7) m_stores[i]->SetSettingsKind(kind);
    m_stores[i]->LoadFrom(printer, LocationOf(kLoadLocations, kind, i), kind);
  }
  return S_OK;
}

// SettingName goes from the Temp store to Devmode and NonDev; the other two go from Devmode to
// NonDev, PrinterPreference only on loading. A feature that is absent or unreadable leaves the
// parameter set earlier in place.
void CPrinterDriverSettings::PassLocationParams(bool loading) {
  CPreservation& temp = *m_stores[ToNumber(StoreIndex::Temp)];
  CPreservation& devmode = *m_stores[ToNumber(StoreIndex::Devmode)];
  CPreservation& nonDev = *m_stores[ToNumber(StoreIndex::NonDev)];
  std::string text;
  if (temp.HasFeature("SettingName") && temp.GetValue(nullptr, "SettingName", &text) == S_OK) {
    devmode.SetLocationParam("SettingName", Utf8ToWide(text));
    nonDev.SetLocationParam("SettingName", Utf8ToWide(text));
  }
  if (devmode.HasFeature("DocPropFileName") &&
      devmode.GetValue(nullptr, "DocPropFileName", &text) == S_OK)
    nonDev.SetLocationParam("DocPropFileName", Utf8ToWide(text));
  if (loading && devmode.HasFeature("PrinterPreference") &&
      devmode.GetValue(nullptr, "PrinterPreference", &text) == S_OK)
    nonDev.SetLocationParam("PrinterPreference", Utf8ToWide(text));
}

int32_t CPrinterDriverSettings::GetFeatureState(StoreIndex index, const std::string& feature) {
  if (ToNumber(index) >= kStoreCount) return kValueStateUnknown;
  return m_stores[ToNumber(index)]->GetFeatureState(feature);
}

// True with *data untouched means there was nothing to look for, so callers preset it to null as
// Route does. For store 0, a dmSize of 220 with 1000 extra bytes needs a buffer of at least 1220
// bytes.
bool CPrinterDriverSettings::FindPrivateData(DEVMODEW* devmode, DWORD bytes, StoreIndex index,
                                             BYTE** data) {
  if (devmode == nullptr || index != StoreIndex::Devmode) return true;
  const uint32_t dataSize = m_stores[0]->GetDataSize();
  if (data == nullptr || bytes <= dataSize + kQvpfHeaderSize) return false;
  // The DEVMODE's own sizes come from outside: the buffer must hold what they claim.
  if (bytes < sizeof(WORD) * 2 + offsetof(DEVMODEW, dmSize) ||
      bytes < uint32_t{devmode->dmSize} + devmode->dmDriverExtra)
    return false;
  BYTE* part = FindPrivateDevmode(devmode, GetCoreKind(), dataSize);
  if (part == nullptr) return false;
  *data = part + kQvpfHeaderSize;
  return true;
}

// The pointer is lent: the store is destroyed with this object. An index out of range gives null.
CPreservation* CPrinterDriverSettings::Store(StoreIndex index) {
  return ToNumber(index) < kStoreCount ? m_stores[ToNumber(index)].get() : nullptr;
}

}  // namespace Qvpf
