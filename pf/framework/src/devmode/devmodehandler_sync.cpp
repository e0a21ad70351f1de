// pf/framework/src/devmode/devmodehandler_sync.cpp - DEVMODE handler: after the merge
// Brings the core driver's options and the public DEVMODE in line with the plug-in's
// settings: the first sync of a fresh part, the administrator's customised defaults and
// the DEVMODE emulation of other drivers' values.
#include "qvpf/devmodehandler.h"

#include "devmode/devmodehandler_util.h"
#include "qvpf/attrquery.h"
#include "qvpf/corekind.h"
#include "qvpf/customize.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dme.h"
#include "qvpf/dmliteaccess.h"
#include "qvpf/modifydevmode.h"
#include "qvpf/preconfig.h"
#include "win/error.h"
#include "win/spooler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace Qvpf {
namespace dmhandler {

// Carries the plug-in's settings over to the core driver's options and the public DEVMODE.
// SyncPublicDevmode is the main path: it points m_lite at the DEVMODE, runs the first sync if the
// part's flag byte asks for it, applies customised options and then syncs the public fields. The
// helpers on that path use m_lite directly, so EnsureLiteAccess must have run before them. The
// flag handed down to them is true on a first sync and selects which customised features count.
// ApplyDevmodeEmulation is a separate path that works with m_dme and a model of its own.
bool IsPostScriptCore() { return GetCoreKind() == kCoreKindPostScript; }
bool IsUnidrvCore() { return GetCoreKind() == kCoreKindUnidrv; }

/// The decimal text of an option's "*DdmMap:" number; empty when it has none.
std::string DdmMapNumber(CDMLiteAccess& lite, const std::string& feature,
                         const std::string& option) {
  std::vector<std::string> values;
  if (lite.GetOptionKeywordValue(feature, option, "*DdmMap:", &values) != S_OK || values.empty())
    return {};
  // The round trip through a number normalises the text: "007" becomes "7".
  return std::to_string(std::atoi(values.front().c_str()));
}

struct DpiRow {
  const char* option;
  int32_t dpi;  ///< 0: "Auto", nothing to write
};
// The comparison is case-sensitive, and the two cores spell their options differently: "DPI600"
// here, "dpi600" below.
constexpr DpiRow kPostScriptDpi[] = {{"DPI600", 600}, {"DPI1200", 1200}};
constexpr DpiRow kUnidrvDpi[] = {{"dpi200", 200}, {"dpi300", 300}, {"dpi400", 400},
                                 {"dpi600", 600}, {"dpi1200", 1200}, {"Auto", 0}};

}  // namespace dmhandler

HRESULT CDevmodeHandler::SetCorePair(IPrintCoreHelper* helper, DEVMODEW* devmode,
                                     const char* feature, const char* option) {
  if (helper == nullptr || devmode == nullptr) return E_FAIL;
  const PRINT_FEATURE_OPTION pair{feature, option};
  DWORD written = 0, result = 0;
  // The size passed covers the public part and the driver-extra area together, so both size fields
  // must be right before the call.
  return helper->SetOptions(devmode, DWORD{devmode->dmSize} + devmode->dmDriverExtra, TRUE, &pair,
                            1, &written, &result);
}

// One access object serves the whole handler. Later calls only point it at another DEVMODE and
// part; the feature lists are loaded once, when it is made.
CDMLiteAccess* CDevmodeHandler::EnsureLiteAccess(DEVMODEW* devmode, BYTE* privatePart,
                                                 IPrintCoreHelper* helper, bool withUserData) {
  if (m_lite != nullptr) {
    m_lite->Repoint(devmode, privatePart, helper);
    return m_lite.get();
  }
  m_lite = std::make_unique<CDMLiteAccess>(m_printer, EnsureDescription(), devmode, privatePart,
                                           helper);
  m_lite->LoadFeatureLists(withUserData);
  return m_lite.get();
}

bool CDevmodeHandler::SyncPublicDevmode(DEVMODEW* devmode, BYTE* privatePart,
                                        IPrintCoreHelper* helper) {
  EnsureDescription();
  CDMLiteAccess* lite = EnsureLiteAccess(devmode, privatePart, helper, true);
  // Read once before any work, because the byte is cleared at the end and the steps between depend
  // on it.
  const bool first = privatePart != nullptr && privatePart[kFirstSyncOffset] != 0;
  bool ok = true;
  // The call stands to the left of the &&, so that an earlier failure does not skip it. The steps
  // below follow the same pattern.
  if (first) ok = FirstSync(devmode, privatePart, helper) && ok;
  if (privatePart != nullptr && devmode != nullptr && lite->IsCustomized()) {
    // Setting core options may change the field bits. They are put back afterwards, so that the
    // customised options do not alter which public fields count as set; what FirstSync changed
    // before is kept.
    const DWORD fields = devmode->dmFields;
    ok = ApplyCustomizedCoreOptions(devmode, helper, first) && ok;
    if (dmhandler::IsUnidrvCore()) ok = SyncTraySelection(devmode, helper, first) && ok;
    devmode->dmFields = fields;
  }
  ok = CModifyDevmode(nullptr, lite).SyncPublicDevmodeFeatures(helper) && ok;
  // Cleared even when a step failed, so a first sync is not repeated on the same part.
  if (privatePart != nullptr) privatePart[kFirstSyncOffset] = 0;
  return ok;
}

// Sets the starting values of a fresh part: paper size by locale, duplex from the
// preconfiguration, and a few core-specific ones. It needs a non-null private part, which the
// caller has checked.
bool CDevmodeHandler::FirstSync(DEVMODEW* devmode, BYTE* privatePart, IPrintCoreHelper* helper) {
  const bool ps = dmhandler::IsPostScriptCore();
  // The letter flag was stored when the default was made, so the choice follows the part and not
  // the present locale.
  bool ok = SUCCEEDED(SetCorePair(helper, devmode, ps ? "PageSize" : "PaperSize",
                                  privatePart[kLetterOffset] != 0 ? "Letter" : "A4"));
  ok = SyncDuplexFromPreConfig(devmode, helper) && ok;
  std::string family;
  if (m_lite->GetFeatureOption("pfsst_DevicePF", &family) == S_OK && family == "Tolvar")
    ok = ApplyTolvarTrueTypeDefault(devmode, privatePart, helper, true) && ok;
  if (ps) {
    ok = SUCCEEDED(SetCorePair(helper, devmode, "%MetafileSpooling", "False")) && ok;
  } else if (devmode != nullptr &&
             devmode->dmSize >= offsetof(DEVMODEW, dmICMIntent) + sizeof(DWORD)) {
    // Written only because the size test above shows that the public part reaches the end of this
    // field; a shorter DEVMODE has none.
    devmode->dmICMIntent = DMICM_SATURATE;
  }
  return ok;
}

bool CDevmodeHandler::SyncDuplexFromPreConfig(DEVMODEW* devmode, IPrintCoreHelper* helper) {
  CPreConfigInfo preConfig(m_printer);
  std::string duplex;
  // No preset, or "None", is a success and leaves the core's duplex setting alone.
  if (!preConfig.GetDefaultValue("Duplex", duplex) || duplex == "None") return true;
  const bool ps = dmhandler::IsPostScriptCore();
  const char* core = nullptr;
  if (duplex == "DuplexLongEdge") core = ps ? "DuplexNoTumble" : "VERTICAL";
  if (duplex == "DuplexShortEdge") core = ps ? "DuplexTumble" : "HORIZONTAL";
  // Any other preset text leaves core null and is reported as a failure, without calling the
  // helper.
  return core != nullptr && SUCCEEDED(SetCorePair(helper, devmode, "Duplex", core));
}

// Sets the model's default TrueType option unless someone has already decided it. A customised
// feature or a preconfigured value, default or enforced, ends the method with true and no change.
bool CDevmodeHandler::ApplyTolvarTrueTypeDefault(DEVMODEW* devmode, BYTE* privatePart,
                                                 IPrintCoreHelper* helper, bool firstSync) {
  if (m_lite->IsCustomized() && IsFeatureCustomized("TrueTypeFont", firstSync)) return true;
  CPreConfigInfo preConfig(m_printer);
  std::string preset;
  // Only the existence of a preset matters here; its text is not used.
  if (preConfig.GetDefaultValue("TrueTypeFont", preset) ||
      preConfig.GetEnforcedValue("TrueTypeFont", preset))
    return true;
  CDeviceDescription_PlugIn* description = EnsureDescription();
  if (description == nullptr) return false;
  std::unique_ptr<CDeviceModel_PlugIn> model;
  try {
    model = std::make_unique<CDeviceModel_PlugIn>(description, privatePart, m_printer);
  } catch (const std::exception&) {
    return false;
  }
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (FAILED(model->QueryFeatureByName("TTOption", "DefaultOption", &type, &value, &size)) ||
      value == nullptr || type != kAttrTypeText)
    return false;
  // A second access object is used here, so m_lite and its lists are not disturbed.
  CDMLiteAccess access(m_printer, description, devmode, privatePart, helper);
  access.LoadFeatureLists(true);
  if (access.SetFeatureOption("TTOption", reinterpret_cast<const char*>(value)) != S_OK)
    return false;
  // Set after TTOption has been accepted; if that fails, this option stays as it was.
  const PRINT_FEATURE_OPTION pair{"TrueTypeFont", "UseTrueTypeFontReplacePrinterFont"};
  DWORD result = 0;
  return SUCCEEDED(model->SetOption(&pair, &result));
}

// --- Customised defaults ---------------------------------------------------------------

bool CDevmodeHandler::IsFeatureCustomized(const std::string& feature, bool flag) {
  CCustomizeInfo info(nullptr, m_lite.get());
  // On a first sync a customised default is enough. Later only a locked feature counts, so a
  // changeable default is applied once and the user's own choice then stands.
  return flag ? info.HasCustomizedDefault(feature) : info.IsNotChangeable(feature);
}

// Walks the list that fits the flag, then the steps of the current core. A feature that is not
// customised counts as done, so false means that at least one customised one could not be applied.
bool CDevmodeHandler::ApplyCustomizedCoreOptions(DEVMODEW* devmode, IPrintCoreHelper* helper,
                                                 bool flag) {
  static const char* const kFirstSyncFeatures[] = {
      "PaperSize", "PaperType", "Resolution", "Duplex",   "Collate",  "Orientation", "ColorMode",
      "InputBin",  "AppZoomValue", "TTOption", "Copies", "ICMMethod", "ICMIntent"};
  static const char* const kLockedFeatures[] = {"InputBin", "ColorMode", "TTOption", "PaperType"};
  static const char* const kPostScriptFeatures[] = {
      "MetafileSpool",  "MirroringImage", "NegativeImage", "Orientation",
      "OutputPSFormat", "OutputPSLevel",  "PageOrder",     "MultipleUp",
      "PSErrorHandler", "TTDownloadFormat", "ImageOrder"};
  bool ok = true;
  if (flag) {
    for (const char* f : kFirstSyncFeatures)
      ok = SetCoreOptionFromCustomized(f, devmode, helper, flag, false) && ok;
  } else {
    for (const char* f : kLockedFeatures)
      ok = SetCoreOptionFromCustomized(f, devmode, helper, flag, false) && ok;
  }
  if (dmhandler::IsUnidrvCore()) {
    ok = SyncResolution(flag) && ok;
    if (IsFeatureCustomized("TrueTypeFont", flag))
      ok = CModifyDevmode(nullptr, m_lite.get()).SyncTrueTypeFontOptions("TTOption") && ok;
  } else if (dmhandler::IsPostScriptCore()) {
    // This list is walked on first and later syncs alike; the flag still decides which entries
    // count. The last argument rules out the fallback to the plug-in's own feature.
    for (const char* f : kPostScriptFeatures)
      ok = SetCoreOptionFromCustomized(f, devmode, helper, flag, true) && ok;
    ok = SyncResolution(flag) && ok;
  }
  return ok;
}

// Takes the customised option, translates feature and option to the core driver's names and tries
// to set them there. If the core has no such feature or refuses it, the value goes to the
// plug-in's own access, except where that is ruled out.
bool CDevmodeHandler::SetCoreOptionFromCustomized(const std::string& feature, DEVMODEW* devmode,
                                                  IPrintCoreHelper* helper, bool flag,
                                                  bool postScriptMode) {
  const bool ps = dmhandler::IsPostScriptCore();
  // Outside PostScript the input bin is customised under another name, which is used for all
  // lookups below.
  const std::string own = !ps && feature == "InputBin" ? "DefaultSource" : feature;
  if (!IsFeatureCustomized(own, flag)) return true;
  std::string option;
  if (!CCustomizeInfo(nullptr, m_lite.get()).GetCustomizedDefault(own, &option)) return false;

  const char* map = ps ? "*PPDKeywordMap:" : "*GPDKeywordMap:";
  std::vector<std::string> values;
  std::string coreFeature;
  if (m_lite->GetFeatureKeyword(own, map, &values) == S_OK && !values.empty())
    coreFeature = values.front();
  values.clear();
  // An option without a mapping is passed on under its own name.
  std::string coreOption = option;
  if (m_lite->GetOptionKeywordValue(own, option, map, &values) == S_OK && !values.empty())
    coreOption = values.front();
  if (ps && feature == "MultipleUp") {
    coreFeature = "%PagePerSheet";
    // The core expects a number here: an option whose "*DdmMap:" is 4 is sent as "%PagePerSheet"
    // with "4".
    coreOption = dmhandler::DdmMapNumber(*m_lite, own, option);
  } else if (ps && feature == "InputBin") {
    coreFeature = "InputSlot";
  }
  if (!coreFeature.empty() &&
      SUCCEEDED(SetCorePair(helper, devmode, coreFeature.c_str(), coreOption.c_str())))
    return true;

  // The fallback sets the bin by number, not by the name just refused.
  if (coreFeature == "InputBin") coreOption = dmhandler::DdmMapNumber(*m_lite, own, option);
  // For these cases the core's refusal is final and is reported as a failure.
  if (feature == "PaperType" || coreFeature == "InputSlot" || postScriptMode) return false;
  return m_lite->SetFeatureOption(own, coreOption) >= 0;
}

// Copies the plug-in's resolution into both public resolution values: "dpi600" writes 600 to
// PrintQuality and to YResolution.
bool CDevmodeHandler::SyncResolution(bool flag) {
  const bool ps = dmhandler::IsPostScriptCore();
  const std::string feature = ps ? "Resolution" : "DriverResolution";
  if (!IsFeatureCustomized(feature, flag)) return true;
  std::string value;
  // Without a readable setting there is nothing to copy, which counts as success.
  if (m_lite->GetFeatureOption(feature, &value) != S_OK) return true;
  const dmhandler::DpiRow* found = nullptr;
  if (ps) {
    for (const auto& row : dmhandler::kPostScriptDpi)
      if (value == row.option) found = &row;
  } else {
    for (const auto& row : dmhandler::kUnidrvDpi)
      if (value == row.option) found = &row;
  }
  // An option text outside the table is a failure, unlike "Auto", which is known and writes
  // nothing.
  if (found == nullptr) return false;
  if (found->dpi == 0) return true;
  const bool quality = m_lite->SetFeatureIntValue("PrintQuality", found->dpi) == S_OK;
  // Evaluated on its own, so that a failure of the first value does not keep the second from being
  // written.
  const bool y = m_lite->SetFeatureIntValue("YResolution", found->dpi) == S_OK;
  return quality && y;
}

// Applies the customised input bin when trays are chosen by the application; with any other method
// it does nothing and succeeds.
bool CDevmodeHandler::SyncTraySelection(DEVMODEW* devmode, IPrintCoreHelper* helper, bool flag) {
  std::string method;
  if (m_lite->GetFeatureOption("PaperTraySelectionMethod", &method) != S_OK ||
      method != "Application")
    return true;
  CCustomizeInfo info(nullptr, m_lite.get());
  CCustomizeState state;
  if (!info.GetCustomizeState("InputBin", &state)) return true;
  const uint16_t bits = state.GetFlags();
  // The default bit counts on a first sync only, the not-changeable bit on each sync.
  const bool customized = (flag && (bits & CCustomizeState::kDefaultOption) != 0) ||
                          (bits & CCustomizeState::kNotChange) != 0;
  if (!customized) return true;
  std::string option;
  if (!info.GetCustomizedDefault("InputBin", &option)) return false;
  // Tried by name first; anything but S_OK leads to the numeric value below.
  if (SetCorePair(helper, devmode, "InputBin", option.c_str()) == S_OK) return true;
  const std::string number = dmhandler::DdmMapNumber(*m_lite, "InputBin", option);
  return m_lite->SetFeatureIntValue("InputBin", std::atoi(number.c_str())) >= 0;
}

bool CDevmodeHandler::ApplyCustomizedDefaultsToCore(DEVMODEW* devmode, BYTE* privatePart,
                                                    IPrintCoreHelper* helper) {
  CDriverCustomizeInfo driver(nullptr, nullptr, m_printer);
  bool evaluated = false;
  const bool customized = driver.IsCustomized(&evaluated);
  // A definite no ends the method before an access object is needed. If the question could not be
  // evaluated, the check on the access object decides.
  if (evaluated && !customized) return false;
  CDMLiteAccess* lite = EnsureLiteAccess(devmode, privatePart, helper, true);
  if (!lite->IsCustomized()) return false;
  // The flag is false, so only locked features are applied here, not merely preset ones.
  bool result = ApplyCustomizedCoreOptions(devmode, helper, false);
  if (dmhandler::IsUnidrvCore()) result = SyncTraySelection(devmode, helper, false);
  return result;
}

// Writes customised options straight to the model manager, without m_lite or a DEVMODE. Other
// cores, a missing manager and an uncustomised driver are successes with nothing done.
bool CDevmodeHandler::ApplyCustomizedDefaults(IDeviceModelMgr* manager) {
  static const char* const kFeatures[] = {
      "AddEuro",     "SendCtrlDAfter", "SendCtrlDBefore",     "ConvertGraphicsTrueGray",
      "InstalledMemory", "JobTimeOut", "MaxFontSizeAsBitmap", "MinFontSizeAsOutline",
      "OutputProtocol", "UsedPSMemory", "ConvertTextTrueGray", "WaitTimeOut"};
  if (!dmhandler::IsPostScriptCore() || manager == nullptr) return true;
  if (!CDriverCustomizeInfo(manager, nullptr, m_printer).IsCustomized()) return true;
  CCustomizeInfo info(manager);
  bool last = true;
  for (const char* f : kFeatures) {
    // Either mark is enough here, a customised default or a lock, since there is no first-sync
    // flag to choose between them.
    if (!info.HasCustomizedDefault(f) && !info.IsNotChangeable(f)) continue;
    std::string option;
    if (!info.GetCustomizedDefault(f, &option)) continue;
    last = SUCCEEDED(manager->SetOptionString(f, option));
  }
  return last;
}

// --- DEVMODE emulation -----------------------------------------------------------------

HRESULT CDevmodeHandler::ApplyDevmodeEmulation(OEMDMPARAM* param) {
  if (param == nullptr) return E_FAIL;
  // Without emulation data the DEVMODE stays as it is, and that is a success.
  if (m_dme == nullptr || m_dme->sectionPresent != 1) return S_OK;
  DEVMODEW* out = param->pPublicDMOut;
  CDeviceDescription_PlugIn* description = EnsureDescription();
  if (out == nullptr || description == nullptr || m_dme->entries == nullptr) return E_FAIL;
  std::unique_ptr<CDeviceModel_PlugIn> model;
  try {
    model = std::make_unique<CDeviceModel_PlugIn>(description,
                                                  static_cast<BYTE*>(param->pOEMDMOut), m_printer);
  } catch (const std::exception&) {
    return E_FAIL;
  }
  const char* emulation = nullptr;
  // The part's own setting goes first; when it is missing or empty, the feature's default option
  // is used. Only the exact text "On" switches the emulation on.
  if (FAILED(model->GetOption("DevmodeEmulation", &emulation)) || emulation == nullptr ||
      *emulation == '\0') {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    emulation = SUCCEEDED(model->QueryFeatureByName("DevmodeEmulation", "DefaultOption", &type,
                                                    &value, &size)) &&
                        type == kAttrTypeText
                    ? reinterpret_cast<const char*>(value)
                    : nullptr;
  }
  if (emulation == nullptr || std::strcmp(emulation, "On") != 0) return S_OK;

  if (DmeConvertDevmode(&m_dme, out) != kDmeOk) return E_FAIL;
  DWORD fields = 0;
  if (DmeAdjustFields(&m_dme, out->dmFields, out->dmCollate, &fields) != kDmeOk) return E_FAIL;
  // Stored before the steps below, because the media type test must see the adjusted bits.
  out->dmFields = fields;
  if (FAILED(CopyUserPrintQuality(out))) return E_FAIL;
  if (FAILED(SyncOutputColor(param->pPublicDMIn, *model))) return E_FAIL;
  if ((out->dmFields & DM_MEDIATYPE) != 0) SyncBypassPaperType(out, *model);
  return S_OK;
}

// Takes the resolution from the user's own default DEVMODE when the emulation data has mode 0 for
// it. A nonzero mode leaves the converted values in place.
HRESULT CDevmodeHandler::CopyUserPrintQuality(DEVMODEW* devmode) {
  if (m_dme->entries[kDmeResolution].mode != 0) return S_OK;
  DWORD needed = 0;
  // This call only asks for the size and is expected to fail; needed stays 0 if it gives none.
  GetPrinterW(m_printer, 9, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_9W)) return E_FAIL;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(m_printer, 9, buffer.data(), needed, &needed)) return E_FAIL;
  // pDevMode leads into buffer, so the two values are copied out before it is released.
  const DEVMODEW* user = reinterpret_cast<PRINTER_INFO_9W*>(buffer.data())->pDevMode;
  if (user == nullptr) return S_OK;  // the user has no DEVMODE of his own
  devmode->dmPrintQuality = user->dmPrintQuality;
  devmode->dmYResolution = user->dmYResolution;
  return S_OK;
}

// Chooses the model's colour option from the public input, not from the converted output. With
// mode 2 a colour input gives "Auto" and with another nonzero mode "Color"; a missing or
// monochrome input gives "Gray" in both cases.
HRESULT CDevmodeHandler::SyncOutputColor(const DEVMODEW* in, CDeviceModel& model) {
  const int16_t colorValue = m_dme->entries[kDmeColor].mode;
  if (colorValue == 0) return S_OK;
  const bool color = in != nullptr && in->dmColor == DMCOLOR_COLOR;
  const char* option = !color ? "Gray" : colorValue == 2 ? "Auto" : "Color";
  const PRINT_FEATURE_OPTION pair{"OutputColor", option};
  DWORD result = 0;
  // The call must succeed and also report 0 in result; either one alone is not enough.
  return SUCCEEDED(model.SetOption(&pair, &result)) && result == 0 ? S_OK : E_FAIL;
}

// Looks for the bypass paper type whose mapped number fits the output's media type and sets the
// first match. If nothing fits, the model keeps its setting.
void CDevmodeHandler::SyncBypassPaperType(const DEVMODEW* out, CDeviceModel& model) {
  if (m_dme->entries[kDmeMedia].mode == 0) return;
  const char* const* options = nullptr;
  DWORD count = 0;
  if (FAILED(model.GetOptionNameArray("BypassPaperType", &options, &count)) || options == nullptr)
    return;
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(model.GetOptionAttribute("BypassPaperType", options[i], "*DdmMap:", &type, &value,
                                        &size)) ||
        type != kAttrTypeText || value == nullptr)
      continue;
    // The media type is the mapped number plus 513, so an option mapped to 3 matches dmMediaType
    // 516.
    if (static_cast<DWORD>(std::atoi(reinterpret_cast<const char*>(value)) + 513) !=
        out->dmMediaType)
      continue;
    const PRINT_FEATURE_OPTION pair{"BypassPaperType", options[i]};
    DWORD result = 0;
    model.SetOption(&pair, &result);
    return;
  }
}

}  // namespace Qvpf
