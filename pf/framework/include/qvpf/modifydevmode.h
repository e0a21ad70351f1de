// pf/framework/include/qvpf/modifydevmode.h - the public-DEVMODE consistency rules
// Several settings live twice: in the public DEVMODE that applications see (dmColor,
// dmTTOption, dmDefaultSource, dmICMMethod, dmScale, dmCollate, dmCopies, the paper
// fields, dmFields) and as the driver's own features. CModifyDevmode keeps the two in
// line. Each rule reads a few features by name, decides, and writes one feature or a few
// dmFields bits back. Three passes group the rules for the three moments they run at:
// after a DEVMODE merge (over a light access), when a property sheet is set up and when
// an application's settings are taken over (both over the device-model manager).
#pragma once

#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CDMLiteAccess;
class IDeviceModelMgr;

/// The "PaperSize" option list searched for a form: standard sizes with their filter,
/// the custom size, common forms and emulation forms.
inline constexpr DWORD kFormSearchOptionFlags = 0x17;

/// A scoped editor around one pass. It owns neither the manager nor the light access;
/// either may be null. The manager answers whenever it is present.
///
/// Passes and rules return true when every step they needed succeeded; a pass runs all
/// its steps even after a failure and ANDs their results.
class CModifyDevmode {
 public:
  CModifyDevmode(IDeviceModelMgr* manager, CDMLiteAccess* lite);
  CModifyDevmode(const CModifyDevmode&) = delete;
  CModifyDevmode& operator=(const CModifyDevmode&) = delete;
  virtual ~CModifyDevmode();

  // The passes.
  /// After a merge, over the merged DEVMODE; \p helper (may be null) is the core's.
  bool SyncPublicDevmodeFeatures(IPrintCoreHelper* helper);
  /// When a property sheet is set up: driver features into the public fields.
  bool PrepareSheetDevmodeFeatures();
  /// When an application's settings are taken over: public fields into the features.
  bool ApplyApplicationDevmodeFeatures();

  // The rules.
  /// \p target "TTOption" (from "TrueTypeFont") or "TrueTypeFont" (from "TTOption");
  /// false for any other name.
  bool SyncTrueTypeFontOptions(const std::string& target);
  /// \p target "InputBin" or "DefaultSource", copied from the other one when the trays
  /// are chosen by the application; "FormSource" never goes into "InputBin".
  bool SyncPaperSource(const std::string& target);
  bool SyncICMMethod();
  bool SyncColorModeFromOutputColor();
  bool ApplyColorModeToOutputColor();
  bool SyncApplicationZoom();
  /// Clears DM_COLLATE when the device cannot collate. With a \p helper, a light access
  /// and its DEVMODE the core's "%MetafileSpooling" is asked; otherwise "MetafileSpool".
  bool SyncCollateField(IPrintCoreHelper* helper);
  bool SyncCustomPageSize();
  bool ReapplyPaperSize();
  bool ReapplyPaperSizeWithPaperInfo();
  /// The first "PaperSize" option whose "FormID" is \p paperSize and whose
  /// "PaperDimension" (micrometres, truncated to tenths of a millimetre) matches the
  /// current "PaperWidth" and "PaperLength". Needs the manager.
  bool FindPaperSizeForForm(uint16_t paperSize, std::string* option);

  // Helpers.
  /// The "TTOption" that stands for a "TrueTypeFont" value. \returns true.
  bool TTOptionForTrueTypeFont(const std::string& trueTypeFont, std::string* ttOption);
  /// Whether the application's dmColor is taken over: DM_COLOR in \p dmFields and either
  /// both switches "On" or an output colour other than "Gray".
  static bool IsApplicationColorHonoured(const std::string& outputColor, uint32_t dmFields,
                                         const std::string& applicationSpecifyDmColor,
                                         const std::string& appSpecifiedColorWhenGray);
  /// "IsSetByPrintTicket" reads "True"; a failed read counts as "False".
  bool WasSetByPrintTicket();

  // The accessors: the manager, else the light access, else E_FAIL. 0 on success.
  HRESULT GetOptionString(const std::string& feature, std::string& value);
  HRESULT GetOptionInt(const std::string& feature, int32_t& value);
  HRESULT SetOptionString(const std::string& feature, const std::string& value);
  HRESULT SetOptionInt(const std::string& feature, int32_t value);

 private:
  /// The feature's text; \p fallback when it cannot be read.
  std::string OptionOr(const std::string& feature, const std::string& fallback);
  /// True when the feature can be read and equals \p value.
  bool OptionIs(const std::string& feature, const std::string& value);
  /// Reads "DMFields", clears \p clear and sets \p set, writes it back.
  bool UpdateDmFields(uint32_t set, uint32_t clear);
  /// The core's "%MetafileSpooling" over the light access's DEVMODE; "" when it fails.
  std::string CoreMetafileSpooling(IPrintCoreHelper* helper);

  IDeviceModelMgr* m_manager;
  CDMLiteAccess* m_lite;
};

}  // namespace Qvpf
