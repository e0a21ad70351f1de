// pf/framework/include/qvpf/ddmadapters_job.h - DEVMODE adapters of the job type,
// passwords, mailbox, accounting, delayed printing, network address, bidirectional
// communication, watermark placement and the stamp and header/footer texts, and of colour
// and quality
// No adapter here writes a password, clear or scrambled, anywhere but into its feature.
#pragma once

#include "qvpf/ddmadapter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

#define QV_DDM_VALUE_ADAPTER(Name)                                                               \
  class Name : public CDdmAdapter {                                                              \
   public:                                                                                       \
    using CDdmAdapter::CDdmAdapter;                                                              \
    HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;  \
    HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override; \
    void GetItemIds(std::vector<uint16_t>& ids) override;                                        \
    bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;                 \
  }

/// Items 334 (job type) and 336 (form mode) of "JobType"; a write answers the write's
/// result.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_PrintType);
/// Item 451 the hour, 452 the minute of "DelayedPrintTime" (hour x 256 + minute).
QV_DDM_VALUE_ADAPTER(CDdmAdpt_DelayedPrintTime);
/// Item 5199: "BiDirectionalCommunication" under "pfsst_FeatureSet" "MN", else
/// "GetTrayInfomation".
QV_DDM_VALUE_ADAPTER(CDdmAdpt_ConfigEnableBidi);
/// Item 301: item 1855 under another id.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_StampColor);
/// Item 1856: "wmScale" times 10.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_StampScale);
/// Item 359: "HFFontSize".
QV_DDM_VALUE_ADAPTER(CDdmAdpt_HeaderLFHeight);
/// Item 385: "FontSetupNotAppFontSize" in tenths.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_DefaultFontSize);
/// Item 287: the colour temperature ("ProColorTemperature", "RGBColorTemperature" on PS).
QV_DDM_VALUE_ADAPTER(CDdmAdpt_ColorTemperature);
/// Item 288: the gamma ("ProGammaCorrection", "RGBGammaCorrection" on PS).
QV_DDM_VALUE_ADAPTER(CDdmAdpt_GammaCorrection);
/// Items 392-403: density levels -3..3 as one bit of an 8-bit lane.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_FixedQuality);
/// Item 293: "GraphicsMode" with "ImageAdjustmentMode".
QV_DDM_VALUE_ADAPTER(CDdmAdpt_ICMMode);
/// Item 1366: "GradationCorrection", inverted in the IsModelGroupInSet families.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_GradationEnhance);
/// Item 273: the object kinds whose colour adjustment is set, as bits. Read-only.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_AdjustObject);
/// Items 1320 (on or off) and 29199 (level) of "TonerSave"; a write answers the write's
/// result.
QV_DDM_VALUE_ADAPTER(CDdmAdpt_TonerSave);

#undef QV_DDM_VALUE_ADAPTER

/// Item 29215: "NegativeImage"; listed only for the monochrome imagers.
class CDdmAdpt_NegativeImage : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// The eight password items, scrambled in both directions ("*MaxLength:" M gives
/// 4 x ceil(M / 3) + 1 characters). A text that is not Base64 is refused.
class CDdmAdpt_Password : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  int32_t GetItemType(uint16_t item, int32_t* type) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
  bool DescribeItem(uint16_t item, std::string* name, int32_t* kind, int32_t* size) override;
};

/// The same eight passwords taken in clear (M + 1 characters), never handed out; an empty
/// text keeps the stored one.
class CDdmAdpt_PasswordWithEncrypting : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  int32_t GetItemType(uint16_t item, int32_t* type) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
  bool DescribeItem(uint16_t item, std::string* name, int32_t* kind, int32_t* size) override;
};

/// Text items over one setting or item: item 435 "MailboxNumber", items 8209 (an address
/// without ":") and 8213 (with ":") of "NetworkAddress", item 298 (item 297 as wide text).
class CDdmAdpt_LorebinNo : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};
class CDdmAdpt_NetworkAddress : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};
class CDdmAdpt_StampNameList : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};

/// Items 5203 (accounting on) and 5186 (tool mode) of "AccountingSystem".
class CDdmAdpt_EnableTQR : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_EnableTQR(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
};

/// Items 1287 and 1338 of "WatermarkOptions"; 1338 changes nothing without "Background".
class CDdmAdpt_WatermarkOptions : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_WatermarkOptions(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
};

/// Items 1304 (a profile is used) and 1305 (the monitor's) of "ProfileInputImage".
class CDdmAdpt_ProfileInputImage : public CDdmAdpt_MultiIDs {
 public:
  CDdmAdpt_ProfileInputImage(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
};

}  // namespace Qvpf
