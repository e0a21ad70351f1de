// pf/framework/include/qvpf/feature_special.h - description features with behaviour of
// their own
// The factory builds these in place of a plain CFeature_PlugIn when a description feature
// bears their name (all with NeedOptionUpdate 0). They compute a default from the locale,
// the administrator's pre-configuration, the resources or the installed software; derive
// a value from other features; keep a value in the user's registry; or keep "InputBin"
// and the PostScript core's "InputSlot" in step. A computed default is answered only for
// the attribute "DefaultOption" of QueryFeatureAttribute, so the rest of the system sees
// it as the description's default (a customised default still wins). Cached defaults are
// computed on first request and kept for the object's life.
#pragma once

#include "qvpf/feature.h"
#include "qvpf/featurefactory.h"
#include "win/logfont.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CResourceHandler;

/// Whether CreateSpecialFeature builds the class \p kind.
bool IsSpecialFeatureClass(FeatureClass kind);
/// A new feature of the specialised class \p kind over \p node; null for a kind
/// IsSpecialFeatureClass refuses or when memory runs out.
CFeature* CreateSpecialFeature(FeatureClass kind, IDeviceModelMgr* manager,
                               CDeviceModelContainer* container, const char* name,
                               const VnfNodeHandle& node);

/// The base of the specialised features: a description feature built with
/// NeedOptionUpdate 0.
class CFeature_Special : public CFeature_PlugIn {
 public:
  CFeature_Special(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
                   const VnfNodeHandle& node)
      : CFeature_PlugIn(manager, container, name, node, 0) {}
};

/// A feature whose "DefaultOption" is a text computed on the first request and kept for
/// the object's life (type 5, size with the terminator); every other attribute is the
/// description's.
class CFeature_ComputedDefault : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 protected:
  /// Whether the computed default answers now; otherwise the description's does.
  virtual bool AnswersComputedDefault() { return true; }
  virtual std::string ComputeDefault() = 0;

 private:
  bool m_built = false;
  std::string m_defaultText;
};

/// "InputBin". Under the PostScript core every change of the bin sets the core's
/// "InputSlot" to the bin's core option ("*PPDKeywordMap:" of the bin option), and a read
/// repairs a bin that does not match the current "InputSlot". Under Unidrv it is a plain
/// description feature.
class CFeature_InputBin : public CFeature_Special {
 public:
  /// The option map is built even when the feature itself has no keyword map.
  CFeature_InputBin(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
                    const VnfNodeHandle& node);

 protected:
  /// A bin whose core option differs from "InputSlot" is answered (and written) as the
  /// first bin, in name order, of that slot that "@CM_InputBin_CannotSelectWhen_HCFTray"
  /// does not list; without one "InputSlot" follows the bin.
  HRESULT ReadOption(const char** option) override;
  /// As ReadOption on \p devmode; the answer stays the bin read.
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;

 private:
  bool IsPostScriptCore() const;
  /// The first bin (name order) mapped to \p slot and not refused by the macro; null
  /// when there is none.
  const char* FindBinOfSlot(const std::string& slot);
};

/// "DefaultSource": "FormSource" whenever the DEVMODE's dmDefaultSource is
/// DMBIN_FORMSOURCE.
class CFeature_DefaultSource : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

 protected:
  /// Tests the manager's public DEVMODE.
  HRESULT ReadOption(const char** option) override;
  /// Tests \p devmode, or the public DEVMODE when it is null.
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;

 private:
  char m_formSource[16] = "FormSource";
};

/// Where the accounting tool's COM server is looked for and how long.
struct AccountingComponentConfig {
  CLSID clsid;
  IID iid;
  DWORD timeoutMs;
};
/// The process's settings; the default waits 60000 ms.
AccountingComponentConfig GetAccountingComponentConfig();
void SetAccountingComponentConfig(const AccountingComponentConfig& config);
/// Whether the accounting tool's class can be created in-process with its interface. The
/// creation runs on a worker thread waited for at most the configured time; an answer that
/// comes later is dropped. Nothing is cached.
bool IsAccountingComponentAvailable();

/// "AccountingSystem": its default is "Standard" unless "pfsst_FeatureSet" is "QV" and
/// the accounting tool is installed.
class CFeature_AccountingSystem : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

  /// "DefaultOption": the description's answer, its value made "Standard" (size 9) when
  /// "pfsst_FeatureSet" reads and is not "QV", or is "QV" without the tool. The result is
  /// always the description's.
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 private:
  char m_defaultText[9] = "Standard";
};

/// "FormFolder": its default is the shared folder named by string 26105.
class CFeature_FormFolder : public CFeature_ComputedDefault {
 public:
  using CFeature_ComputedDefault::CFeature_ComputedDefault;

 protected:
  std::string ComputeDefault() override;
};

/// "wmLogfont": a LOGFONTW kept as 184 lower-case hexadecimal digits (option text) or 92
/// raw bytes (binary value). An empty or all-zero value stands for the default font: 72
/// high, weight 400, quality 2, character set string 21090 and face name string 50109.
class CFeature_LogFont : public CFeature_Special {
 public:
  CFeature_LogFont(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
                   const VnfNodeHandle& node);
  ~CFeature_LogFont() override;

  /// "DefaultOption": the 92-byte default record (type 1, size 92).
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 protected:
  /// All-zero bytes read become the default record when \p buffer holds 92 bytes.
  HRESULT ReadBinaryValue(BYTE* buffer, DWORD* size) override;
  HRESULT ReadOption(const char** option) override;
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  /// All-zero data of at most 92 bytes are replaced by as many bytes of the default.
  HRESULT WriteBinaryValue(const BYTE* data, DWORD size) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;

 private:
  void BuildDefault();

  bool m_built = false;
  DWORD m_recordSize = sizeof(LOGFONTW);
  LOGFONTW m_defaultRecord{};
  char m_defaultText[2 * sizeof(LOGFONTW) + 1] = {};
  std::unique_ptr<CResourceHandler> m_resources;
};

/// "SpecialPagesSummary": its default is a zero-filled buffer of the size the second item
/// of "*DataType:" gives (8283 when there is none or it reads 0).
class CFeature_SpecialPageSummary : public CFeature_Special {
 public:
  /// Reads the size from "*DataType:".
  CFeature_SpecialPageSummary(IDeviceModelMgr* manager, CDeviceModelContainer* container,
                              const char* name, const VnfNodeHandle& node);

  /// "DefaultOption": the zero buffer (type 1) and its size.
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 private:
  DWORD m_defaultSize = 0;
  std::vector<BYTE> m_default;
};

/// "WarningDisplaying": whether the printer's warning is shown, kept per user in the
/// system's "don't show this again" key under two values named by the printer's unique
/// id ("<id>": "no" when not shown; "<id>IsInitialized": "On" once set).
class CFeature_WarningDisplaying : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

 protected:
  /// "NotShow" or "Show" from the registry once initialised (also written to the device
  /// models), else the default. E_INVALIDARG for a null \p option, E_FAIL without an id.
  HRESULT ReadOption(const char** option) override;
  /// ReadOption; the DEVMODE is not used.
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
  /// WriteOption of the first pair's option.
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  /// Records the choice when the user's printer key exists, then stores the option in the
  /// device models (their result). E_FAIL without an id.
  HRESULT WriteOption(const char* option, DWORD* result) override;
};

/// "FunctionSettings": a summary of the finishing chosen in other features
/// ("FS_Punch_Offset", "FS_Offset", "FS_Punch", ..., "FS_Default").
class CFeature_FunctionSettings : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

 protected:
  /// Always S_OK.
  HRESULT ReadOption(const char** option) override;
};

/// "TrueTypeFont" (Unidrv core) and "TTOption": under the PCL PDL the default comes from
/// the pre-configuration.
class CFeature_TrueTypeFont : public CFeature_ComputedDefault {
 public:
  using CFeature_ComputedDefault::CFeature_ComputedDefault;

  /// The option the user's country suggests for \p feature: countries 7, 30 and 359 give
  /// "Bitmap" for "TTOption" and "UseTrueTypeFont" otherwise; every other country (or
  /// none) "SubDev" for "TTOption" and "UseTrueTypeFontReplacePrinterFont" otherwise.
  virtual const char* GetLocaleDefaultOption(const char* feature);

 protected:
  /// Only while "PDLKind" is "PCL".
  bool AnswersComputedDefault() override;
  /// The pre-configured default or enforced option of "TrueTypeFont", else
  /// "UseTrueTypeFontReplacePrinterFont".
  std::string ComputeDefault() override;
};

/// "SpecifyZoomValue": with "ApplicationZoom" "Off" the zoom that fits "PaperSize" onto
/// "OutputPaperSize" (from the current settings, also for a DEVMODE read).
class CFeature_SpecifyZoomValue : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

 protected:
  /// E_FAIL when a paper size cannot be read while the zoom is computed.
  HRESULT ReadOption(const char** option) override;
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;

 private:
  /// S_FALSE when the zoom is not computed (the inherited read answers).
  HRESULT ComputeZoom(const char** option);

  char m_zoomText[16] = {};
};

/// "IndependentScaling": "Off" unless the pre-configuration shows the feature.
class CFeature_IndependentScaling : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

 protected:
  /// ReadOptionInDevmode without a DEVMODE.
  HRESULT ReadOption(const char** option) override;
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
};

/// "wmPreviewInColor": its default is "Off" for a mono or gray job, else "On".
class CFeature_PreviewInColor : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;
};

/// "Units" and "PerfectBindingUnits": the default follows the user's measurement system,
/// "Millimeter" for metric, else "Inches".
class CFeature_Units : public CFeature_ComputedDefault {
 public:
  using CFeature_ComputedDefault::CFeature_ComputedDefault;

 protected:
  std::string ComputeDefault() override;
};

/// "RegionalPaperSetting": the pre-configured default or enforced option, else the user's
/// country's regional paper setting, else "Legal13".
class CFeature_RegionalPaperSetting : public CFeature_ComputedDefault {
 public:
  using CFeature_ComputedDefault::CFeature_ComputedDefault;

 protected:
  std::string ComputeDefault() override;
};

/// "SwitchPaperSize": the pre-configured default or enforced option, else the user's
/// country's switch paper size, else "Taiwan".
class CFeature_SwitchPaperSize : public CFeature_ComputedDefault {
 public:
  using CFeature_ComputedDefault::CFeature_ComputedDefault;

 protected:
  std::string ComputeDefault() override;
};

/// "MarginShiftPosition": never locked by the administrator's customisation.
class CFeature_MarginShiftPosition : public CFeature_Special {
 public:
  using CFeature_Special::CFeature_Special;

  HRESULT GetOption(const char** option) override;
  HRESULT SetOption(const char* option, DWORD* result = nullptr) override;
};

}  // namespace Qvpf
