// pf/framework/include/qvpf/ddmadapters.h - DEVMODE adapters of driver facts and public
// DEVMODE fields
// The public-DEVMODE adapters work on the DEVMODE handed in, else on the manager's public
// DEVMODE; a field is touched only when it lies within dmSize and the size handed in,
// otherwise the operation gives E_FAIL. A read-only item takes every write with S_OK and
// changes nothing.
#pragma once

#include "qvpf/ddmadapter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

/// Item 1: dmDeviceName. Read-only.
class CDdmAdpt_DeviceName : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};

/// Item 2: dmSpecVersion, unsigned. Read-only.
class CDdmAdpt_SpecVersion : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 3: dmDriverVersion, unsigned. Read-only.
class CDdmAdpt_DMDriverVersion : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 6: dmFields.
class CDdmAdpt_DMFields : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 9: dmPaperLength, item 10: dmPaperWidth, read unsigned; writes keep the low 16
/// bits. Other ids E_FAIL.
class CDdmAdpt_PaperWidthLength : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 14: dmPrintQuality x 65536 + dmYResolution; a write sets dmPrintQuality from the
/// high half only. Other ids E_FAIL.
class CDdmAdpt_PrintQuality : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 19: dmFormName. A text of more than 31 characters is refused and the field kept.
class CDdmAdpt_FormName : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};

/// Item 20: dmPrintQuality, item 21: dmYResolution, signed. Other ids E_FAIL.
class CDdmAdpt_ResolutionPQYR : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Items 257, 1793 and 8204: item 258 as read through the manager, unsigned. Read-only.
class CDdmAdpt_DMStructVersion : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 258: the driver version a.b.c packed as (a & 0xF) << 12 | (b & 0x3F) << 6 |
/// (c & 0x3F). Read-only.
class CDdmAdpt_DriverVersion : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// The packed form of a version text "a.b.c[.d]" (missing parts 0).
uint16_t PackDriverVersion(const std::string& version);

/// Item 259: the printer's driver name (level 2) when it has at most 32 characters.
/// Read-only.
class CDdmAdpt_ModelName : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};

/// Item 5137: "*ModelID:" as a number. Other ids E_FAIL. Read-only.
class CDdmAdpt_ModelID : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Item 5126: 516; item 5153: 0 under "PDLKind" "PCL" or "HBPL", else 1. Read-only.
class CDdmAdpt_FewColorPrint : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Fixed answers for the items every device must serve, each listed only while its
/// feature has no "*DdmMap:". Read-only.
class CDdmAdpt_RequisiteFeatures : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  /// The fixed value; an id without one answers S_OK and writes nothing.
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
  /// Whether GetItemIds lists any id.
  virtual bool HasItems();
};

}  // namespace Qvpf
