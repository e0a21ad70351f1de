// pf/framework/include/qvpf/ddmadapters_finish.h - DEVMODE adapters of stapling, punching,
// binding margin, folding, offset stacking, separator sheets and centring
// Staple and punch positions travel as edge codes whose high and low bytes name the edge
// or corner (0x0103 top-left along the top, ...); 1542 and 1799 stand for mixed-size
// stapling.
#pragma once

#include "qvpf/ddmadapter.h"

#include <cstdint>
#include <vector>

namespace Qvpf {

/// Item 326: the staple count ("StapleInMenu") and position ("1Staple", "2Staple") as an
/// edge code; 1542 and 1799 through item 342.
class CDdmAdpt_StapleEdge : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  /// The four-staple codes only while "StapleInMenu" offers "Staple4".
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 344: the punch position ("2Staple") as an edge code; 1542 through item 343.
class CDdmAdpt_PunchEdge : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 325: the binding edge, kept in item 267 by the orientation (item 7) and the
/// class of item 295.
class CDdmAdpt_MarginEdge : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 445: the punch kind of "PunchHoleInMenu" (0 two holes, 1 four, 2 three, 3 coil).
/// A write answers the write's result.
class CDdmAdpt_PunchHoleSetting : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 1360: whether the coil punch is the tab-paper one.
class CDdmAdpt_UseTabCoatPaper : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 342: mixed-size stapling (0 none, 1 one staple, 2 two). A write answers the
/// write's result.
class CDdmAdpt_MixStaple : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 343: mixed-size punching. Read-only.
class CDdmAdpt_MixPunch : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Items 448 (fold kind) and 450 (0 inside, 1 outside) of "FoldingType".
class CDdmAdpt_FoldingType : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_FoldingType(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  /// A side other than 0 or 1 for item 450 is refused without a write.
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;

 private:
  /// The option of fold kind \p kind on side \p side; null when the table has none.
  const char* FoldOption(int32_t kind, int32_t side) const;
};

/// Items 331 and 474 of "OffsetStacking"; item 474 is written only while item 331 is 0.
class CDdmAdpt_OffsetCatch : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_OffsetCatch(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
};

/// Items 1313 and 441 of "SeparatorOptions"; a write of the current value changes nothing.
class CDdmAdpt_SeparatorOptions : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_SeparatorOptions(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
};

/// Items 1291 and 1292 of "CenterMargin"; a write that says on or off as now changes
/// nothing.
class CDdmAdpt_CenterMargin : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_CenterMargin(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
};

}  // namespace Qvpf
