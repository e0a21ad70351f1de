// pf/framework/include/qvpf/devicemodelmgrddm.h - the DEVMODE-mapped device-model manager
// A device-model manager that also serves settings as numbered items of a given DEVMODE.
// Each item id is served by the first adapter of its list that names it; the list is built
// once, by the first LoadSettingsOfKind or by BuildAdapters, from the description's
// "*ModelID:" group and the "PDLKind" of that moment. Before that every item operation
// finds no adapter: E_FAIL, size 0 or false.
#pragma once

#include "qvpf/devicemodelmgr.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Qvpf {

class CDdmAdapter;
class CDdmFeature;

/// The model groups ("*ModelID:" AND 0xFFF0) whose tray-module item follows the model.
inline constexpr uint16_t kTrayModuleModelGroups[] = {0x7B0, 0x7C0, 0x7D0, 0x860};

class CDeviceModelMgrDdm : public CDeviceModelMgr {
 public:
  CDeviceModelMgrDdm();
  ~CDeviceModelMgrDdm() override;

  /// The base load without forced reset, then BuildAdapters.
  void LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged, bool forceReset) override;

  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  HRESULT SetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, const char* text,
                      DWORD length) override;
  HRESULT GetItemTextPointer(DEVMODEW* devmode, DWORD size, uint16_t item,
                             const WCHAR** text) override;
  HRESULT GetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, char* buffer,
                      DWORD* length) override;
  HRESULT SetItemFontWide(uint16_t item, LOGFONTW font) override;
  HRESULT SetItemFont(uint16_t item, LOGFONTA font) override;
  HRESULT GetItemFontWide(uint16_t item, LOGFONTW* font) override;
  HRESULT GetItemFont(uint16_t item, LOGFONTA* font) override;
  /// Every adapter's ids in list order; an id two adapters name is listed twice.
  void GetItemIds(std::vector<uint16_t>& ids) override;
  /// The serving adapter's answer; 0, \p type untouched, when none serves \p item.
  int32_t GetItemType(uint16_t item, int32_t* type) override;
  /// \p values emptied, then the serving adapter's answer; false when none serves.
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;

  /// Builds the adapter list once; later calls do nothing.
  virtual void BuildAdapters();

  /// The adapter that serves \p item, or null.
  CDdmAdapter* FindAdapter(uint16_t item);
  /// The adapters in list order.
  const std::vector<std::unique_ptr<CDdmAdapter>>& GetAdapters() const { return m_adapters; }

 protected:
  /// A manager over \p models, as CDeviceModelMgr's.
  explicit CDeviceModelMgrDdm(std::unique_ptr<CDeviceModelContainer> models);

  /// Appends \p adapter and maps each of its ids that is not 0 and not mapped yet.
  void AddAdapter(std::unique_ptr<CDdmAdapter> adapter);
  void CreateAdapterList();

 private:
  std::unique_ptr<CDdmFeature> m_featureMap;
  std::vector<std::unique_ptr<CDdmAdapter>> m_adapters;
  std::unordered_map<uint16_t, CDdmAdapter*> m_itemMap;
  bool m_adaptersBuilt = false;
};

}  // namespace Qvpf
