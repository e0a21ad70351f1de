// pf/framework/include/qvpf/papersize.h - the paper-size features
// CFeature_PaperSize_Common is the base of every feature whose options are paper sizes;
// its one rule is the country's default ("Letter" or "A4"). CFeature_PaperSize is the
// feature "PaperSize": its options are the core driver's sizes that are spooler forms,
// the common and per-user forms, the emulation forms and the custom size "SpecifySize".
// One FormEntry per option carries the paper number, size and printable area
// (micrometres; area left, bottom, right, top from the sheet's top-left corner, y
// downwards). The core-specific parts are left to one subclass per core driver.
#pragma once

#include "qvpf/feature.h"
#include "qvpf/forms.h"
#include "win/spooler.h"
#include "win/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

/// Record kinds of the paper-size records.
inline constexpr DWORD kPaperKindFixed = 0;   ///< a core size that is a spooler form
inline constexpr DWORD kPaperKindCommon = 1;  ///< a common form or an emulation form
inline constexpr DWORD kPaperKindLocal = 2;   ///< a per-user form
inline constexpr DWORD kPaperKindCustom = 3;  ///< the custom size "SpecifySize"

/// GetOptionArray selection flags of "PaperSize" (0 means kPaperSelectDefault).
inline constexpr DWORD kPaperSelectFixed = 0x01;
inline constexpr DWORD kPaperSelectCustom = 0x02;
inline constexpr DWORD kPaperSelectCommon = 0x04;
inline constexpr DWORD kPaperSelectLocal = 0x08;
inline constexpr DWORD kPaperSelectEmulation = 0x10;
inline constexpr DWORD kPaperSelectNoMacroFilter = 0x20;
inline constexpr DWORD kPaperSelectDefault = 0x1F;

/// The paper number of a per-user size in a DEVMODE (DMPAPER_USER).
inline constexpr DWORD kUserPaperNumber = 256;

/// The base of the paper-size features.
class CFeature_PaperSize_Common : public CFeature_PlugIn {
 public:
  CFeature_PaperSize_Common(IDeviceModelMgr* manager, CDeviceModelContainer* container,
                            const char* name, const VnfNodeHandle& node, BYTE needOptionUpdate);
  ~CFeature_PaperSize_Common() override;

  /// "DefaultOption" is GetLocaleDefaultOption (type 5, size with the terminator); the
  /// rest as the description feature answers.
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

  /// "Letter" or "A4" by the user's country.
  virtual const char* GetLocaleDefaultOption();

 protected:
  /// Whether the user's country (LOCALE_ICOUNTRY) is one of those whose default is
  /// "Letter"; false when it cannot be read.
  static bool IsLetterCountry();
};

/// The feature "PaperSize"; a subclass per core driver fills the pure operations.
class CFeature_PaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_PaperSize(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
                     const VnfNodeHandle& node, BYTE needOptionUpdate);
  ~CFeature_PaperSize() override;

  /// The option names of the records \p flags select (kPaperSelect*; 0 is the default).
  /// The names stay valid until the next call. S_OK.
  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;
  /// "DisplayName", "DisplayNameBase", "PaperDimension", "ImageableArea", "FormID",
  /// "FormType" and "FormName" from the option's record (E_FAIL without one); the rest as
  /// the description feature answers.
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;

 protected:
  HRESULT ReadOption(const char** option) override;
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
  /// Stores "SelectedFormName" and "SelectedFormType", then writes the record of the first
  /// pair's option by its kind.
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;

 public:
  /// Writes the custom size (micrometres) into \p devmode the core's way.
  virtual HRESULT SetCustomSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width,
                                         int32_t length, DWORD* result) = 0;
  /// The core's size of \p option, micrometres.
  virtual HRESULT GetPaperDimensionOfOption(const char* option, int32_t* width,
                                            int32_t* length) = 0;
  /// The spooler form name the core registers \p option under.
  virtual bool GetFormNameOfOption(const char* option, std::u16string* name) = 0;
  /// The option's "*dmPaperSize:"; 0 when absent.
  virtual int32_t GetDmPaperSizeOfOption(const char* option);
  /// The position of \p option's form in \p forms; \p count when it has none.
  virtual DWORD FindFormIndex(const char* option, const FORM_INFO_1W* forms, DWORD count);
  /// The record of the form named by "SelectedFormName" of \p devmode; null for none.
  virtual const FormEntry* FindSelectedFormEntry(const DEVMODEW* devmode, DWORD size);
  /// "SelectedFormName" of \p devmode as wide text; empty when absent.
  virtual void GetSelectedFormName(std::u16string* name, const DEVMODEW* devmode, DWORD size);
  /// Whether the current "SelectedFormType" is "Local".
  virtual bool IsSelectedFormLocal();
  /// The description feature's reading from \p devmode through the core.
  virtual HRESULT ReadCoreOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option);
  /// Exchanges top and bottom of a {left, top, right, bottom} rectangle.
  virtual void AdjustFormImageableArea(RECTL* area);
  /// Whether "DisplayOversizedPaper" reads "Off".
  virtual bool HidesOversizedPaper();
  /// Micrometres (with \p divisor 1000) to points, rounded when \p round, else truncated.
  virtual int32_t MicronsToPoints(int32_t value, int32_t divisor, bool round);
  /// Points to micrometres (with \p multiplier 1000) at a tenth of a millimetre.
  virtual int32_t PointsToUnits(int32_t value, int32_t multiplier, bool round);
  /// "dmPaperSize" of \p devmode; 0 when unreadable.
  virtual int32_t GetDmPaperSize(const DEVMODEW* devmode, DWORD size);
  /// "PaperLength" of \p devmode, tenths of a millimetre.
  virtual HRESULT GetDmPaperLength(const DEVMODEW* devmode, DWORD size, int32_t* value);
  /// "PaperWidth" of \p devmode, tenths of a millimetre.
  virtual HRESULT GetDmPaperWidth(const DEVMODEW* devmode, DWORD size, int32_t* value);
  /// "dmFormName" of the current DEVMODE; empty when unreadable.
  virtual void GetDmFormName(std::u16string* name);
  /// UpdateCustomSizeDimensions, then UpdateCustomImageableArea; true when both succeed.
  virtual bool UpdateCustomSizeGeometry();
  /// The custom width and length from the settings (UI mode) or the current DEVMODE.
  virtual bool UpdateCustomSizeDimensions();
  /// The custom printable area for the custom width and length.
  virtual bool UpdateCustomImageableArea() = 0;
  // The printable area of a record, recomputed in place. Nothing here: false.
  virtual bool ComputeFormImageableArea(FormEntry& entry);
  virtual bool ComputeStandardImageableArea(FormEntry& entry);
  virtual bool ApplyBorderlessMargins(FormEntry& entry);
  virtual bool ApplySpecifiedMargins(FormEntry& entry);
  /// "PaperWidth" and "PaperLength" of the current DEVMODE, micrometres.
  virtual bool GetDevmodeCustomDimensions(int32_t* width, int32_t* length);
  /// The settings "CustomPageWidth" and "CustomPageLength", micrometres.
  virtual bool GetSettingsCustomDimensions(int32_t* width, int32_t* length);
  /// dmPaperSize 256 with PaperWidth and PaperLength (tenths of a millimetre); S_OK.
  virtual HRESULT SetUserSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width, int32_t length,
                                       DWORD* result);
  /// 256.
  virtual DWORD GetUserPaperNumber();
  /// The paper number of the custom-size record.
  virtual DWORD GetCustomPaperNumber() = 0;

  /// The records, for inspection.
  const std::vector<FormEntry>& GetStandardRecords() const { return m_standardRecords; }
  const std::vector<FormEntry>& GetFormRecords() const { return m_formRecords; }

 protected:
  /// Builds the standard records when the list is empty; false when it stays empty.
  bool EnsureStandardRecords();
  /// Rebuilds the form records from the forms store (and the emulation forms) when the
  /// store or the DEVMODE emulation changed since they were built.
  void UpdateFormRecords();
  /// Rebuilds the form records from the forms store (and the emulation forms).
  void BuildFormRecords();
  /// The emulation forms; empty without DEVMODE emulation.
  std::vector<FormEntry> EmulationForms();
  /// The first record with that option name: standard records, then form records.
  FormEntry* FindRecordByOption(const char* option);
  /// The record of that form name and locality.
  FormEntry* FindRecordByFormName(const std::u16string& name, bool local);
  /// The record whose paper number (and size) \p devmode holds.
  FormEntry* FindRecordForDevmode(const DEVMODEW* devmode, DWORD size);
  /// ORs \p mask into (\p set) or clears it from "DMFields" of \p devmode.
  void ChangeDevmodeFields(DEVMODEW* devmode, DWORD size, DWORD mask, bool set);
  /// A public-DEVMODE field of \p devmode as a number; false when unreadable.
  bool ReadDevmodeNumber(const DEVMODEW* devmode, DWORD size, const char* field, int32_t* value);
  /// Writes a public-DEVMODE field of \p devmode as "%d"; nothing without the model.
  HRESULT WriteDevmodeNumber(DEVMODEW* devmode, DWORD size, const char* field, int32_t value);

  bool m_changed = false;
  int32_t m_customWidth = 0;
  int32_t m_customLength = 0;
  /// Left, bottom, right, top.
  std::array<LONG, 4> m_customArea{};
  std::vector<FormEntry> m_formRecords;
  std::vector<FormEntry> m_standardRecords;
  /// Per form record: whether it is one of the emulation forms.
  std::vector<bool> m_emulationRecords;

 private:
  // What the typed answers point at.
  std::array<DWORD, 2> m_sizeAnswer{};
  std::array<LONG, 4> m_areaAnswer{};
  DWORD m_numberAnswer = 0;
  // What the form records were built from.
  bool m_formRecordsBuilt = false;
  bool m_formRecordsEmulation = false;
  uint64_t m_formRecordsChange = 0;
  size_t m_formRecordsStandard = 0;
};

}  // namespace Qvpf
