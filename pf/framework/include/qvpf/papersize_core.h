// pf/framework/include/qvpf/papersize_core.h - the feature "PaperSize" of each core driver
// CFeature_PaperSize leaves to one class per core driver where a size's dimensions,
// form name and printable area come from and how the custom size reaches a DEVMODE.
// CFeature_PaperSize_PS asks the PostScript core's PPD answers through the core model
// (micrometres as the core gives them); CFeature_PaperSize_Uni reads the GPD's keywords,
// in master units, from the description through the manager and applies the borderless
// and specified margins of the settings. Every length is in micrometres; a printable
// area is left, bottom, right, top measured from the sheet's top-left corner.
#pragma once

#include "qvpf/papersize.h"

#include <array>
#include <cstdint>
#include <string>

namespace Qvpf {

/// The paper number of the custom size under the PostScript core.
inline constexpr DWORD kPostScriptCustomPaperNumber = 32767;
/// Master units per inch of a GPD that gives none (or none that can be used).
inline constexpr int32_t kDefaultMasterUnits = 1200;

/// "PaperSize" under the PostScript core. Core questions name the feature's core feature
/// and the option's core option (the option itself when the map has none).
class CFeature_PaperSize_PS : public CFeature_PaperSize {
 public:
  using CFeature_PaperSize::CFeature_PaperSize;

  /// Sets "PageSize" to "CustomPageSize" and "%CustomPageSize" to "w l 0 0 ShortEdge"
  /// (whole points, rounded) in \p devmode, resolving conflicts. \returns the core model's
  /// result; E_FAIL without a core model.
  HRESULT SetCustomSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width, int32_t length,
                                 DWORD* result) override;
  /// The core's "PaperDimension": width, then length.
  HRESULT GetPaperDimensionOfOption(const char* option, int32_t* width, int32_t* length) override;
  /// The core's "DisplayName"; false when the core does not answer.
  bool GetFormNameOfOption(const char* option, std::u16string* name) override;
  /// The first form, in database order, named exactly as GetFormNameOfOption; \p count
  /// when none is (or the option has no name).
  DWORD FindFormIndex(const char* option, const FORM_INFO_1W* forms, DWORD count) override;
  /// The hardware margins on the custom width and length; false, nothing changed, without
  /// "HWMargins".
  bool UpdateCustomImageableArea() override;
  /// The hardware margins on the record's width and length; false, nothing changed,
  /// without "HWMargins".
  bool ComputeFormImageableArea(FormEntry& entry) override;
  /// The core's "ImageableArea" of the record's option. The core measures it from the
  /// sheet's lower-left corner (top is the upper edge, above bottom); it is turned to the
  /// record's edges from the top-left corner over the record's length. False, nothing
  /// changed, without an answer.
  bool ComputeStandardImageableArea(FormEntry& entry) override;
  /// kPostScriptCustomPaperNumber.
  DWORD GetCustomPaperNumber() override;

 private:
  /// The core model's answer to \p attribute of \p option's core option.
  HRESULT GetCoreOptionAttribute(const char* option, const char* attribute, DWORD* type,
                                 const BYTE** value, DWORD* size);
  /// "HWMargins" of "SpecifySize" (from the description, else the core): four values.
  bool GetHardwareMargins(std::array<LONG, 4>* margins);
};

/// "PaperSize" under the Unidrv core. The GPD's keywords come from the description's
/// "PaperSize" as the manager answers them; lengths are converted from master units.
class CFeature_PaperSize_Uni : public CFeature_PaperSize {
 public:
  using CFeature_PaperSize::CFeature_PaperSize;

  /// SetUserSizeInDevmode.
  HRESULT SetCustomSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width, int32_t length,
                                 DWORD* result) override;
  /// The pair of "*PageDimensions:"; E_FAIL without it.
  HRESULT GetPaperDimensionOfOption(const char* option, int32_t* width, int32_t* length) override;
  /// "*rcRegisterNameID:" of the option as wide text.
  bool GetFormNameOfOption(const char* option, std::u16string* name) override;
  /// The description feature's reading; "SpecifySize" when the DEVMODE's dmPaperSize is
  /// 256. E_FAIL when the reading fails.
  HRESULT ReadCoreOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                  const char** option) override;
  /// The centring rule on the custom width and length; false, nothing changed, when one of
  /// "*CustPrintableOriginX:", "*CustPrintableOriginY:", "*MaxPrintableWidth:" is missing.
  bool UpdateCustomImageableArea() override;
  /// The centring rule on the record's width and length, missing keywords counting 0; true.
  bool ComputeFormImageableArea(FormEntry& entry) override;
  /// Left x, bottom y + h, right x + w, top y of "*PrintableOrigin:" (x, y) and
  /// "*PrintableArea:" (w, h); false, nothing changed, when either is missing.
  bool ComputeStandardImageableArea(FormEntry& entry) override;
  /// With "Margins" "None" the whole sheet; true then, else false.
  bool ApplyBorderlessMargins(FormEntry& entry) override;
  /// With "SpecifyMargins" "On" the margins prefix + "_Left", "_Right", "_Top", "_Bottom"
  /// (tenths of a millimetre; unreadable ones 0), each from its own edge of the sheet;
  /// true then, else false.
  bool ApplySpecifiedMargins(FormEntry& entry) override;
  /// GetUserPaperNumber (256).
  DWORD GetCustomPaperNumber() override;

  /// "*CustPrintableOriginX:" of "SpecifySize"; 0 when absent.
  virtual DWORD GetCustomPrintableOriginX();
  /// "*CustPrintableOriginY:" of "SpecifySize"; 0 when absent.
  virtual DWORD GetCustomPrintableOriginY();
  /// "*MaxPrintableWidth:" of "SpecifySize"; 0 when absent.
  virtual DWORD GetMaxPrintableWidth();
  /// The number \p keyword of "SpecifySize" gives, from master units; 0 when absent.
  virtual DWORD GetCustomSizeAttributeMicrons(const char* keyword);
  /// "MarginsEntry<n>" for the first n (1 to 99) whose "MarginsEntry<n>_PaperSize" names
  /// the record's option while "SpecifyMarginsPaperSize" is "On"; else "Margins".
  virtual void GetMarginsSettingPrefix(std::string* prefix, const FormEntry& entry);

  /// The first number of "*MasterUnits:", read once. A GPD without it, or with fewer than
  /// 100 units per inch (which the conversion cannot divide by), counts 1200.
  int32_t GetMasterUnits();
  /// \p value master units as micrometres: value x 254 / (master units / 100), truncated.
  int64_t MasterUnitsToMicrons(int64_t value);

 private:
  /// The option attribute \p keyword of \p option of "PaperSize" as text; false when absent.
  bool GetPaperSizeText(const char* option, const char* keyword, std::string* text);
  /// The number \p keyword of "SpecifySize" gives, from master units; false when absent.
  bool ReadCustomSizeMicrons(const char* keyword, DWORD* microns);

  int32_t m_masterUnits = 0;
};

}  // namespace Qvpf
