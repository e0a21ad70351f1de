// pf/ui/include/qvui/controls/systemuiinfo.h - what a sheet tells its screens and controls
// CSystemUIInfo is made from the core driver's sheet parameters: the printer, whether the
// user may change settings, the sheet kind, the help file and (classified once) from where
// the sheet was opened. CPrintingUIInfo is the same object made from a printer handle.
#pragma once

#include "win/printoemui.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// Sheet kinds.
inline constexpr int32_t kSheetKindDocument = 1;
inline constexpr int32_t kSheetKindDevice = 2;

class CSystemUIInfo {
 public:
  /// With \p params the printer comes from them; may-change is the absence of
  /// DM_NOPERMISSION (0x20) on a document sheet, of DPS_NOPERMISSION (0x1) otherwise.
  /// Without parameters the flag stays clear.
  CSystemUIInfo(HANDLE sheet, const OEMUIPSPARAM* params, void* callback, int32_t kind);
  virtual ~CSystemUIInfo() = default;

  /// The driver's first dependent file ending ".chm" (any case); false and empty without.
  virtual bool GetHelpFile(std::u16string& path);

  /// The sheet's origin, classified on the first call and kept.
  int GetSheetOrigin(HWND owner, int* extra);
  /// The origin as classified so far; 10 while unclassified.
  int GetStoredSheetOrigin() const { return m_origin; }

  HANDLE GetPrinterHandle() const { return m_printer; }
  const std::u16string& GetPrinterName() const { return m_printerName; }
  bool MayChangeSettings() const { return m_mayChange != 0; }
  void SetMayChangeSettings(bool may) { m_mayChange = may ? 1 : 0; }
  int32_t GetSheetKind() const { return m_kind; }
  HWND GetSheetWindow() const { return m_sheetWindow; }
  void SetSheetWindow(HWND window) { m_sheetWindow = window; }
  /// The core UI's sheet handle and its sheet function (a PFNCOMPROPSHEET).
  HANDLE GetSheetHandle() const { return m_sheet; }
  void* GetSheetCallback() const { return m_callback; }
  const OEMUIPSPARAM* GetSheetParams() const { return m_params; }
  bool HasSheetParams() const { return m_hasParams != 0; }

 protected:
  HANDLE m_printer = nullptr;
  HWND m_sheetWindow = nullptr;
  std::u16string m_printerName;
  uint8_t m_mayChange = 0;
  int32_t m_origin = 10;
  int32_t m_originExtra = 0;
  int32_t m_kind = kSheetKindDocument;
  HANDLE m_sheet = nullptr;
  const OEMUIPSPARAM* m_params = nullptr;
  void* m_callback = nullptr;
  uint8_t m_hasParams = 0;
};

class CPrintingUIInfo : public CSystemUIInfo {
 public:
  /// A document sheet's information of \p printer (its name from PRINTER_INFO_4); the
  /// user may change settings.
  explicit CPrintingUIInfo(HANDLE printer);
};

}  // namespace Qvpf
