// pf/framework/src/modify/modifydevmode.cpp - CModifyDevmode: the accessors, the three
// passes and their consistency rules between the public DEVMODE and the driver features
#include "qvpf/modifydevmode.h"

#include "qvpf/attrquery.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dmliteaccess.h"
#include "qvpf/textutil.h"
#include "win/devmode.h"
#include "win/error.h"
#include "win/exception.h"

#include <cstring>
#include <vector>

namespace Qvpf {

namespace {

constexpr const char* kFamily = "pfsst_DevicePF";
constexpr const char* kTolvar = "Tolvar";

/// The leading decimal digits of \p text as an unsigned number; 0 without any.
uint32_t LeadingDecimal(const std::string& text) {
  // Stops at the first character that is not a digit, so "70abc" gives 70 and "abc" gives 0. There
  // is no overflow check; the value wraps at 32 bits.
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

// Works through either the manager or the light access, and the accessors prefer the manager when
// both are given. Neither pointer is deleted here, so both must outlive this object.
CModifyDevmode::CModifyDevmode(IDeviceModelMgr* manager, CDMLiteAccess* lite)
    : m_manager(manager), m_lite(lite) {}

CModifyDevmode::~CModifyDevmode() = default;

// --- Accessors ------------------------------------------------------------------------

HRESULT CModifyDevmode::GetOptionString(const std::string& feature, std::string& value) {
  // With neither access present the accessors return E_FAIL, which the rules treat like an option
  // that cannot be read.
  if (m_manager != nullptr) return m_manager->GetOptionString(feature, value);
  if (m_lite != nullptr) return m_lite->GetFeatureOption(feature, &value);
  return E_FAIL;
}

HRESULT CModifyDevmode::GetOptionInt(const std::string& feature, int32_t& value) {
  if (m_manager != nullptr) return m_manager->GetOptionInt(feature, value);
  if (m_lite != nullptr) return m_lite->GetFeatureIntValue(feature, &value);
  return E_FAIL;
}

HRESULT CModifyDevmode::SetOptionString(const std::string& feature, const std::string& value) {
  if (m_manager != nullptr) return m_manager->SetOptionString(feature, value);
  if (m_lite != nullptr) return m_lite->SetFeatureOption(feature, value);
  return E_FAIL;
}

HRESULT CModifyDevmode::SetOptionInt(const std::string& feature, int32_t value) {
  if (m_manager != nullptr) return m_manager->SetOptionInt(feature, value);
  if (m_lite != nullptr) return m_lite->SetFeatureIntValue(feature, value);
  return E_FAIL;
}

// The light access answers 1 for a value it does not allow: only 0 counts as success.

std::string CModifyDevmode::OptionOr(const std::string& feature, const std::string& fallback) {
  // Comparing with S_OK rather than using SUCCEEDED matters, since an answer of 1 would pass as
  // success. The fallback thus covers missing as well as disallowed values.
  std::string value;
  return GetOptionString(feature, value) == S_OK ? value : fallback;
}

// False means either a different value or a failed read, so a negated test also holds for a
// feature that does not exist.
bool CModifyDevmode::OptionIs(const std::string& feature, const std::string& value) {
  std::string current;
  return GetOptionString(feature, current) == S_OK && current == value;
}

bool CModifyDevmode::UpdateDmFields(uint32_t set, uint32_t clear) {
  int32_t fields = 0;
  if (GetOptionInt("DMFields", fields) != S_OK) return false;
  // Clearing comes before setting, so a bit named in both ends up set. Fields 0x5 with clear 0x4
  // and set 0x8 become 0x9.
  const uint32_t mask = (static_cast<uint32_t>(fields) & ~clear) | set;
  return SetOptionInt("DMFields", static_cast<int32_t>(mask)) == S_OK;
}

// --- Passes ---------------------------------------------------------------------------

bool CModifyDevmode::SyncPublicDevmodeFeatures(IPrintCoreHelper* helper) {
  bool result = true;
  const int32_t core = GetCoreKind();
  if (core == kCoreKindUnidrv) {
    // The call stands left of && so that it runs even after an earlier rule failed; swapping the
    // operands would skip the remaining rules.
    result = SyncICMMethod() && result;
    result = SyncApplicationZoom() && result;
  } else if (core == kCoreKindPostScript) {
    if (OptionIs(kFamily, kTolvar)) result = SyncApplicationZoom() && result;
    result = SyncCollateField(helper) && result;
  }
  // The family's device takes at most 999 copies; more fall back to one.
  std::string copies;
  // 999 copies stay and 1000 become 1. A failed write here does not change the result of the pass.
  if (OptionIs(kFamily, kTolvar) && GetOptionString("Copies", copies) == S_OK &&
      StringToLong(copies) > 999) {
    SetOptionInt("Copies", 1);
  }
  return result;
}

// Carries the driver features towards the public side before the sheet is shown: TTOption,
// DefaultSource and ColorMode are derived from TrueTypeFont, InputBin and OutputColor.
// ApplyApplicationDevmodeFeatures runs these pairs the other way.
bool CModifyDevmode::PrepareSheetDevmodeFeatures() {
  bool result = true;
  const int32_t core = GetCoreKind();
  if (core == kCoreKindUnidrv) {
    result = SyncTrueTypeFontOptions("TTOption") && result;
    result = SyncPaperSource("DefaultSource") && result;
    result = SyncICMMethod() && result;
    result = SyncColorModeFromOutputColor() && result;
    result = SyncApplicationZoom() && result;
  } else if (core == kCoreKindPostScript) {
    if (OptionIs(kFamily, kTolvar)) result = SyncApplicationZoom() && result;
    // No helper is at hand in this pass, so the collate rule reads the driver's own MetafileSpool
    // option.
    result = SyncCollateField(nullptr) && result;
  }
  if (core == kCoreKindUnidrv) {
    result = ReapplyPaperSizeWithPaperInfo() && result;
  } else {
    // Also taken when the core is neither Unidrv nor PostScript; the paper size is reapplied in
    // each case.
    result = ReapplyPaperSize() && result;
  }
  return result;
}

// Carries what an application wrote into the DEVMODE over to the driver features. A failing rule
// turns the result false, but the later ones still run.
bool CModifyDevmode::ApplyApplicationDevmodeFeatures() {
  bool result = true;
  if (GetCoreKind() == kCoreKindUnidrv) {
    result = SyncTrueTypeFontOptions("TrueTypeFont") && result;
    result = SyncPaperSource("InputBin") && result;
    if (OptionIs(kFamily, kTolvar)) result = ApplyColorModeToOutputColor() && result;
  }
  // The application's paper size: when the merge brought a size code that the DEVMODE
  // no longer carries, the form of that code at the current dimensions is chosen.
  int32_t current = 0;
  // The size code is read through the manager; with the light access alone the pass reports
  // failure, yet still syncs the custom size and reapplies the paper.
  if (m_manager == nullptr || GetOptionInt("dmPaperSize", current) != S_OK) {
    result = false;
  } else {
    // Both stay 0 when the manager is of another type, and mergedSet 0 then blocks the form search
    // below.
    uint16_t merged = 0;
    uint32_t mergedSet = 0;
    // Only the manager itself records the merged size.
    if (auto* manager = dynamic_cast<CDeviceModelMgr*>(m_manager); manager != nullptr)
      manager->GetMergedPaperSize(&merged, &mergedSet);
    std::string option;
    // The cast brings the current code to the 16 bits of the merged one, so the two compare alike.
    // If no form fits both code and dimensions, PaperSize is left alone.
    if (merged != static_cast<uint16_t>(current) && mergedSet != 0 &&
        FindPaperSizeForForm(merged, &option)) {
      SetOptionString("PaperSize", option);
    }
  }
  // Comes after the form choice because it tests PaperSize, which that step may just have changed.
  result = SyncCustomPageSize() && result;
  result = ReapplyPaperSize() && result;
  return result;
}

// --- Rules ----------------------------------------------------------------------------

bool CModifyDevmode::TTOptionForTrueTypeFont(const std::string& trueTypeFont,
                                             std::string* ttOption) {
  // Bitmap results from "UseTrueTypeFont", or from PCL in a locale that wants TrueType as bitmaps
  // whatever the font option says. Any other case gives SubDev. ttOption must not be null.
  if (trueTypeFont == "UseTrueTypeFont" ||
      (OptionIs("PDLKind", "PCL") && IsTrueTypeAsBitmapLocale())) {
    *ttOption = "Bitmap";
  } else {
    *ttOption = "SubDev";
  }
  return true;
}

// Derives one of the two font options from the other; target names the one to be written. An
// unknown target fails, unlike in SyncPaperSource, where it is ignored.
bool CModifyDevmode::SyncTrueTypeFontOptions(const std::string& target) {
  std::string source;
  if (target == "TTOption") {
    source = "TrueTypeFont";
  } else if (target == "TrueTypeFont") {
    // Done before TTOption is read as the source, so that the forced Bitmap is what decides the
    // value of TrueTypeFont below.
    if (OptionIs("PDLKind", "PCL") && IsTrueTypeAsBitmapLocale())
      SetOptionString("TTOption", "Bitmap");
    source = "TTOption";
  } else {
    return false;
  }
  std::string current, from;
  if (GetOptionString(target, current) != S_OK || GetOptionString(source, from) != S_OK)
    return false;

  std::string value;
  if (target == "TTOption") {
    TTOptionForTrueTypeFont(from, &value);
  } else if (from != "SubDev") {
    value = "UseTrueTypeFont";
  } else {
    // SubDev can stand for two font choices. UsePrinterFont is kept if already selected; otherwise
    // the replacing variant is chosen, since TTOption alone cannot tell them apart.
    value = current == "UsePrinterFont" ? current : "UseTrueTypeFontReplacePrinterFont";
  }
  // An unchanged value is not written again, so the set call is made for real changes alone.
  if (value == current) return true;
  return SetOptionString(target, value) == S_OK;
}

// Copies the tray choice between InputBin and DefaultSource, with target naming the one written.
// This happens just when the tray selection method is "Application"; with other methods the two
// may differ.
bool CModifyDevmode::SyncPaperSource(const std::string& target) {
  std::string method;
  if (GetOptionString("PaperTraySelectionMethod", method) != S_OK) return false;
  if (method != "Application") return true;
  std::string source;
  if (target == "InputBin") {
    source = "DefaultSource";
  } else if (target == "DefaultSource") {
    source = "InputBin";
  } else {
    return true;
  }
  std::string current, from;
  if (GetOptionString(target, current) != S_OK || GetOptionString(source, from) != S_OK)
    return false;
  // FormSource is not carried from DefaultSource into InputBin, but the opposite direction has no
  // such exception.
  if (from == current || (target == "InputBin" && from == "FormSource")) return true;
  return SetOptionString(target, from) == S_OK;
}

bool CModifyDevmode::SyncICMMethod() {
  std::string icm;
  // The value read is not used; the read checks that the feature exists, and the rule fails
  // without it.
  if (GetOptionString("ICMMethod", icm) != S_OK) return false;
  std::string value;
  if (OptionIs("PDLKind", "PLW") && OptionIs("GraphicsMode", "General")) value = "None";
  // Reached with an empty value unless PLW with General graphics has already forced "None", which
  // outranks the image adjustment mode.
  if (value.empty()) value = OptionIs("ImageAdjustmentMode", "ICMAdjustment") ? "System" : "None";
  if (SetOptionString("ICMMethod", value) != S_OK) return false;
  // The field bit is set for "None" as well, since it marks dmICMMethod as filled in, not colour
  // matching as switched on.
  return UpdateDmFields(DM_ICMMETHOD, 0);
}

// Derives the public ColorMode from the driver's OutputColor. The starting value is "Color", and
// only gray output can turn it into "Mono".
bool CModifyDevmode::SyncColorModeFromOutputColor() {
  std::string colorMode = "Color";
  std::string output;
  const bool outputRead = GetOptionString("OutputColor", output) == S_OK;
  // An unreadable OutputColor counts as gray, and the limit check below is then skipped so that
  // nothing is written to it.
  if (!outputRead) output = "Gray";

  std::string limit;
  // With the colour limit on, OutputColor itself is changed to Gray first, so the mode derived
  // below agrees with it.
  if (outputRead && GetOptionString("LimitColorMode", limit) == S_OK && limit == "On" &&
      output != "Gray") {
    if (SetOptionString("OutputColor", "Gray") != S_OK) return false;
    output = "Gray";
  }

  // When the application may specify the colour, gray output alone means Mono. Otherwise
  // halftoning must also be off: Gray with HalftonePrint "Off" gives Mono, Gray with "On" gives
  // Color.
  if (OptionIs("ApplicationSpecifyDmColor", "On")) {
    if (output == "Gray") colorMode = "Mono";
  } else {
    std::string halftone;
    if (GetOptionString("HalftonePrint", halftone) != S_OK) return false;
    // Gray output with halftoning on still reports colour.
    if (output == "Gray" && halftone == "Off") colorMode = "Mono";
  }
  return SetOptionString("ColorMode", colorMode) == S_OK;
}

// Decides which side wins. Normally the application's ColorMode changes OutputColor; without the
// option for that, or with it off, the sync runs the other way and ColorMode follows the driver.
bool CModifyDevmode::ApplyColorModeToOutputColor() {
  std::string applicationColor;
  if (GetOptionString("ApplicationSpecifyDmColor", applicationColor) != S_OK)
    return SyncColorModeFromOutputColor();
  if (OptionIs("LimitColorMode", "On")) {
    // The limit overrules the application. Syncing before OutputColor is read lets the code below
    // see the Gray it may have written.
    if (SetOptionString("ApplicationSpecifyDmColor", "Off") != S_OK) return false;
    applicationColor = "Off";
    SyncColorModeFromOutputColor();
  }

  const std::string output = OptionOr("OutputColor", "");
  int32_t fields = 0;
  if (GetOptionInt("DMFields", fields) != S_OK) fields = 0;
  const std::string whenGray = OptionOr("AppSpecifiedColorWhenOutputColorGray", "");
  const bool honoured =
      IsApplicationColorHonoured(output, static_cast<uint32_t>(fields), applicationColor, whenGray);

  // Off hands control back to the driver, except when a print ticket set the values and the colour
  // is honoured. With Off, that needs DM_COLOR and an output other than Gray.
  if (applicationColor == "Off" && !(WasSetByPrintTicket() && honoured))
    return SyncColorModeFromOutputColor();
  // The application's colour does not count here, so leaving both options as they are is a
  // success.
  if (!honoured) return true;

  std::string colorMode;
  if (GetOptionString("ColorMode", colorMode) != S_OK) return true;
  if (colorMode == "Mono") return SetOptionString("OutputColor", "Gray") == S_OK;
  // Gray output returns to Auto, not to a fixed colour, and just when ColorSwitch is "Color";
  // output that is not gray already suits a Color request.
  if (colorMode == "Color" && output == "Gray" && OptionIs("ColorSwitch", "Color"))
    return SetOptionString("OutputColor", "Auto") == S_OK;
  return true;
}

bool CModifyDevmode::IsApplicationColorHonoured(const std::string& outputColor, uint32_t dmFields,
                                                const std::string& applicationSpecifyDmColor,
                                                const std::string& appSpecifiedColorWhenGray) {
  // Without DM_COLOR the application did not state a colour, so its dmColor value must not be
  // used.
  if ((dmFields & DM_COLOR) == 0) return false;
  // Output other than Gray accepts the application's colour at once; Gray output needs both
  // switches on.
  return (applicationSpecifyDmColor == "On" && appSpecifiedColorWhenGray == "On") ||
         outputColor != "Gray";
}

bool CModifyDevmode::WasSetByPrintTicket() { return OptionIs("IsSetByPrintTicket", "True"); }

// Brings DM_SCALE in line with ApplyZoomToApplication. The whole mask is written back at the end,
// so bits other than DM_SCALE keep the values read at the start.
bool CModifyDevmode::SyncApplicationZoom() {
  std::string zoom;
  int32_t fields = 0;
  if (GetOptionString("ApplyZoomToApplication", zoom) != S_OK ||
      GetOptionInt("DMFields", fields) != S_OK)
    return false;
  uint32_t mask = static_cast<uint32_t>(fields);
  const bool unidrv = GetCoreKind() == kCoreKindUnidrv;
  // An unreadable family falls back to an empty string and takes this branch, where the bit simply
  // follows the switch on either core.
  if (OptionOr(kFamily, "") != kTolvar) {
    mask = zoom == "On" ? mask | DM_SCALE : mask & ~DM_SCALE;
  } else if (zoom == "Off") {
    // Switching the zoom off also resets the stored value to 100 for this family. The field bit
    // changes under Unidrv alone; with another core the mask is written back as read.
    SetOptionInt("AppZoomValue", 100);
    if (unidrv) mask &= ~DM_SCALE;
  } else if (unidrv) {
    mask |= DM_SCALE;
  }
  return SetOptionInt("DMFields", static_cast<int32_t>(mask)) == S_OK;
}

// Asks the core for its spooling option. The helper, m_lite and its DEVMODE must all be non-null,
// which SyncCollateField checks before calling. A failed query gives an empty string.
std::string CModifyDevmode::CoreMetafileSpooling(IPrintCoreHelper* helper) {
  const DEVMODEW* devmode = m_lite->GetDevmode();
  // The helper needs the length of the public part plus the private driver data that follows it.
  const DWORD size = static_cast<DWORD>(devmode->dmSize) + devmode->dmDriverExtra;
  PCSTR option = nullptr;
  HRESULT hr = E_FAIL;
  try {
    hr = helper->GetOption(devmode, size, "%MetafileSpooling", &option);
  } catch (const StructuredException& e) {
    // An access violation inside the helper counts as a failed query; any other structured
    // exception is passed on to the caller.
    if (e.code != EXCEPTION_ACCESS_VIOLATION) throw;
    hr = E_FAIL;
  }
  return hr == S_OK && option != nullptr ? option : "";
}

// Clears DM_COLLATE when the device cannot collate by itself. The rule does not set the bit, so a
// mask without it stays that way.
bool CModifyDevmode::SyncCollateField(IPrintCoreHelper* helper) {
  std::string collate;
  if (GetOptionString("Collate", collate) != S_OK) return false;
  if (collate == "Off") return true;

  // The core is asked over the light access's DEVMODE; without one the helper cannot
  // be asked and the driver's own switch answers, as without a helper.
  std::string metafile;
  if (helper != nullptr && m_lite != nullptr && m_lite->GetDevmode() != nullptr) {
    // An empty answer is not an error here; it differs from "True", so for other families the disk
    // test decides.
    metafile = CoreMetafileSpooling(helper);
  } else if (GetOptionString("MetafileSpool", metafile) != S_OK) {
    return false;
  }

  std::string family;
  if (GetOptionString(kFamily, family) != S_OK) return false;
  bool clear = false;
  if (family != kTolvar) {
    // With metafile spooling on, the field stays whatever storage the device has.
    if (metafile == "True") return true;
    // Both stores must be absent for the bit to go. The fallbacks differ: an unreadable HardDisk
    // counts as present, an unreadable RamDisk as absent.
    clear = OptionOr("HardDisk", "True") == "False" && OptionOr("RamDisk", "False") == "False";
  } else {
    // This family needs both device collation and electronic sort; lacking either, or being unable
    // to read it, clears the bit.
    clear =
        OptionOr("DeviceCollate", "False") == "False" || OptionOr("ElectronicSort", "Off") == "Off";
  }
  return !clear || UpdateDmFields(0, DM_COLLATE);
}

// Carries the DEVMODE's dimensions into the custom size features when the paper is "SpecifySize".
// Other papers, or dimensions that cannot be read, leave them unchanged, which still counts as
// success.
bool CModifyDevmode::SyncCustomPageSize() {
  int32_t length = 0, width = 0;
  if (OptionIs("PaperSize", "SpecifySize") && GetOptionInt("PaperLength", length) == S_OK &&
      GetOptionInt("PaperWidth", width) == S_OK) {
    SetOptionInt("CustomPageWidth", width);
    SetOptionInt("CustomPageLength", length);
  }
  return true;
}

// Writes the current value back to itself, so that the handling of a paper size change runs again
// on the present state.
bool CModifyDevmode::ReapplyPaperSize() {
  std::string paper;
  if (GetOptionString("PaperSize", paper) != S_OK) return false;
  return SetOptionString("PaperSize", paper) == S_OK;
}

// Like ReapplyPaperSize, but can keep the DMFields mask from before the write and mark length and
// width as valid in it.
bool CModifyDevmode::ReapplyPaperSizeWithPaperInfo() {
  std::string paper;
  if (GetOptionString("PaperSize", paper) != S_OK) return false;
  int32_t fields = 0;
  const bool keep =
      OptionIs("ChangePaperInfoHandling", "On") && GetOptionInt("DMFields", fields) == S_OK;
  // Worked out before PaperSize is written, so that changes the write makes to DMFields do not get
  // into the saved mask.
  const uint32_t kept = static_cast<uint32_t>(fields) | DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (SetOptionString("PaperSize", paper) != S_OK) return false;
  return !keep || SetOptionInt("DMFields", static_cast<int32_t>(kept)) == S_OK;
}

// Finds the PaperSize option whose form code and dimensions both match the DEVMODE. Both are
// needed since several options may share a code; the first match in the manager's order wins. The
// light access alone is not enough, as the option list comes from the manager.
bool CModifyDevmode::FindPaperSizeForForm(uint16_t paperSize, std::string* option) {
  if (m_manager == nullptr || option == nullptr) return false;
  int32_t length = 0, width = 0;
  if (GetOptionInt("PaperLength", length) != S_OK || GetOptionInt("PaperWidth", width) != S_OK)
    return false;
  std::vector<std::string> names;
  if (m_manager->GetOptionNames("PaperSize", names, kFormSearchOptionFlags) != S_OK) return false;

  for (const std::string& name : names) {
    std::vector<std::string> formId;
    m_manager->GetOptionKeywordValue("PaperSize", name, "FormID", formId);
    // An option without a FormID counts as code 0 and can match just a paperSize of 0.
    if (LeadingDecimal(formId.empty() ? "" : formId.front()) != paperSize) continue;

    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (m_manager->GetOptionAttribute("PaperSize", name.c_str(), "PaperDimension", &type, &value,
                                      &size) != S_OK ||
        type != kAnswerSize || value == nullptr || size < 8)
      continue;
    // Width comes first, then length; the size check above guarantees the eight bytes for both.
    // Copying avoids relying on the alignment of the byte pointer. A width of 210000 gives 2100
    // and matches a PaperWidth of 2100.
    int32_t dimension[2];
    std::memcpy(dimension, value, sizeof(dimension));
    // Micrometres to tenths of a millimetre, truncated toward zero.
    if (dimension[0] / 100 == static_cast<int16_t>(width) &&
        dimension[1] / 100 == static_cast<int16_t>(length)) {
      *option = name;
      return true;
    }
  }
  return false;
}

}  // namespace Qvpf
