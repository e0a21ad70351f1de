// pf/framework/include/qvpf/ddmadapters_paper.h - DEVMODE adapters of paper sizes, trays,
// custom forms, tray modules and page layout
// Paper numbers: a "PaperSize" option's number (GetPaperSizeDdmValue or its "*DdmMap:"),
// 267 the output size is the paper size, 273 no size ("*Undefined"), 275 a size of its
// own ("*Size:width,length"), 262-266 and 287-301 the common forms at positions 0-4 and
// 5-19 of the spooler forms list, 311 and 312 the long papers.
#pragma once

#include "qvpf/ddmadapter.h"

#include <cstdint>
#include <vector>

namespace Qvpf {

/// Items 6145-6314: size, feed direction, type, width, length and colour of 20 tray
/// positions; positions 1-7 are trays 1-7 and position 11 tray 8, the others have no
/// feature. "HCFTray" swaps positions with trays 7 and 8 in both directions.
class CDdmAdpt_PaperInDevice : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  /// True with no values.
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;

 private:
  /// \p item after the "HCFTray" swap; \p feederState 0 without "HCFTray" options, 2 when
  /// "HCF2" or "HCF2A3" is offered, else 1.
  uint16_t RemapItem(DEVMODEW* devmode, DWORD size, uint16_t item, int* feederState);
  HRESULT GetPaperSize(DEVMODEW* devmode, DWORD size, int position, const char* feature,
                       bool highCapacity, int feederState, int32_t* value);
  HRESULT SetPaperSize(DEVMODEW* devmode, DWORD size, uint16_t item, const char* feature,
                       int32_t value);
};

/// Item 262 for the PCL kinds: "FitToNewPage" and "OutputPaperSize".
class CDdmAdpt_OutputPaperSize : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 262 for PostScript: the booklet output size first, then the output size.
class CDdmAdpt_OutputPaperSize_PS : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Items 29280 "FinishingSize", 29277 "BodyPaperSize" and 29299 "CoverPaperSize".
class CDdmAdpt_PaperSize_PerfectBinding : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 1883: "EnvowizPaperSize"; 267 is refused.
class CDdmAdpt_EnvowizPaperSize : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Items 5889-5908 and 5909-5928: width and length of the spooler forms in list order,
/// divided by 100; 0 past the end. Read-only.
class CDdmAdpt_CustomPaperSize : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
};

/// Items 5929-5948: the display texts of the spooler forms in list order; empty past the
/// end. Read-only.
class CDdmAdpt_CustomPaperName : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
};

/// Item 4357: the position of "TrayComposition" in its option list. A position outside
/// the list is refused without a write.
class CDdmAdpt_TrayModuleSelect : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 4355: the position of "InstalledMemory" in its option list. A position outside
/// the list is refused without a write.
class CDdmAdpt_MemorySelect : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 4357 of the families whose tray module follows the model: 1 "4Tray", 2 "4TrayHC";
/// groups 0x7C0 and 0x860 have only 1.
class CDdmAdpt_TrayModuleSelect_Kisyu : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 264: the N-up page order; a write changes "ImageOrder" only. Listed while
/// "PDLKind" is not "PS", or on "WindowsVista".
class CDdmAdpt_NupType : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 321: 0 none, 1 poster (not on PostScript), 2 booklet.
class CDdmAdpt_PageComposeType : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

/// Item 328: 1 portrait; landscape is 0 in the IsModelGroupInSet families, else 2.
class CDdmAdpt_MixPageOrientation : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
};

}  // namespace Qvpf
