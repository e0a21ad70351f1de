// pf/framework/src/feature/special_defaults.cpp - features whose default is computed:
// the form folder, the special-pages summary, the TrueType font handling, the preview
// colour, the units and the regional paper settings
#include "qvpf/feature_special.h"

#include "special_util.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"
#include "win/system.h"

#include <cstring>

namespace Qvpf {

namespace {

// Supplies default options that depend on the user's locale, the pre-configuration or other
// features' current options. CFeature_ComputedDefault intercepts the default-option query, asks
// AnswersComputedDefault whether to step in, and keeps the text that the derived class's
// ComputeDefault returned; other queries pass on to CFeature_PlugIn. The special-pages summary
// answers with a zeroed byte buffer sized once in its constructor, whereas the preview colour is
// judged again on each query.
constexpr UINT kFormFolderStringId = 26105;
constexpr DWORD kSpecialPagesDefaultSize = 8283;
constexpr char kTrueTypeFallback[] = "UseTrueTypeFontReplacePrinterFont";

/// The size item of a "*DataType:" value such as "BYTE(8283)"; 0 when there is none.
DWORD DataTypeSize(CDeviceDescription_PlugIn* description, const char* dataType) {
  // The size is the second item of the split value. A missing description, a missing item or text
  // that is no number gives 0, which the caller takes as the sign to use its own size.
  std::vector<std::string> items;
  if (description == nullptr || dataType == nullptr || !description->SplitList(dataType, &items) ||
      items.size() < 2) {
    return 0;
  }
  uint32_t size = 0;
  return ParseUInt(items[1].c_str(), &size) ? size : 0;
}

/// The user's locale value \p type as a number; false when it cannot be read.
bool LocaleNumber(LCTYPE type, DWORD* number) {
  // LOCALE_RETURN_NUMBER makes the call store a binary DWORD instead of text, yet the buffer
  // length is still counted in WCHARs: 4 bytes / 2 = 2.
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, type | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(number), sizeof(DWORD) / sizeof(WCHAR)) != 0;
}

/// The pre-configured option of \p feature, else the user's country's \p field, else
/// \p fallback.
std::string CountryPaperDefault(IDeviceModelMgr* manager, const char* feature,
                                const char* CountryPaperDefaults::*field, const char* fallback) {
  std::string option;
  if (PreConfiguredOption(manager, feature, &option)) return option;
  // The member pointer picks which field of the country's entry is read, so both paper features
  // share this one lookup.
  if (const CountryPaperDefaults* entry = FindCountryPaperDefaults()) return entry->*field;
  return fallback;
}

}  // namespace

// --- Computed defaults -------------------------------------------------------------------

HRESULT CFeature_ComputedDefault::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                        const BYTE** value, DWORD* size) {
  // The condition is tested on each default query, even after the text was built, so a class with
  // a condition can switch between the computed and the plug-in answer as other options change.
  if (!IsDefaultOptionAttribute(attribute) || !AnswersComputedDefault()) {
    return CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  }
  // The text is computed at the first query and then kept for the object's life; a later change of
  // locale or pre-configuration does not reach an object that has already answered.
  if (!m_built) {
    m_defaultText = ComputeDefault();
    m_built = true;
  }
  return AnswerText(m_defaultText, type, value, size);
}

std::string CFeature_FormFolder::ComputeDefault() {
  CDefaultFolder folder(m_manager->GetDeviceDescription(), kFormFolderStringId);
  // The folder path is wide text, while the kept default is a narrow string, hence the conversion
  // to UTF-8.
  return WideToUtf8(folder.GetSharedFolderPath());
}

// --- SpecialPagesSummary ---------------------------------------------------------------

CFeature_SpecialPageSummary::CFeature_SpecialPageSummary(IDeviceModelMgr* manager,
                                                         CDeviceModelContainer* container,
                                                         const char* name,
                                                         const VnfNodeHandle& node)
    : CFeature_Special(manager, container, name, node) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  // The qualified call asks the plug-in layer directly. If it fails, the size is still 0 and the
  // fallback below applies.
  if (SUCCEEDED(CFeature_PlugIn::QueryFeatureAttribute("*DataType:", &type, &value, &size))) {
    m_defaultSize =
        DataTypeSize(m_manager->GetDeviceDescription(), reinterpret_cast<const char*>(value));
  }
  // This covers a failed query, a value without a size and a literal 0 alike, so the buffer is not
  // empty.
  if (m_defaultSize == 0) m_defaultSize = kSpecialPagesDefaultSize;
  // The buffer must hold exactly m_defaultSize bytes, because queries hand out its address
  // together with that size; resizing it later would invalidate pointers already given out.
  m_default.assign(m_defaultSize, 0);
}

HRESULT CFeature_SpecialPageSummary::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                           const BYTE** value, DWORD* size) {
  if (!IsDefaultOptionAttribute(attribute)) {
    return CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  }
  // Each output is optional, so a caller may ask for the size alone.
  if (type != nullptr) *type = kAttrTypeByte;
  if (value != nullptr) *value = m_default.data();
  if (size != nullptr) *size = m_defaultSize;
  return S_OK;
}

// --- TrueTypeFont / TTOption -----------------------------------------------------------

bool CFeature_TrueTypeFont::AnswersComputedDefault() {
  // With another "PDLKind" the default query goes to the plug-in layer and ComputeDefault is not
  // used.
  return CurrentOptionIs(m_manager, "PDLKind", "PCL");
}

std::string CFeature_TrueTypeFont::ComputeDefault() {
  // Both names follow the pre-configuration of "TrueTypeFont".
  std::string option;
  return PreConfiguredOption(m_manager, "TrueTypeFont", &option) ? option : kTrueTypeFallback;
}

const char* CFeature_TrueTypeFont::GetLocaleDefaultOption(const char* feature) {
  // One class serves two feature names with different option sets; a null name is treated like
  // "TrueTypeFont". Country 30, for example, gives "Bitmap" for "TTOption" and "UseTrueTypeFont"
  // otherwise. An unreadable locale gets the general default.
  const bool ttOption = feature != nullptr && std::strcmp(feature, "TTOption") == 0;
  DWORD country = 0;
  // Russia, Greece and Bulgaria.
  if (LocaleNumber(LOCALE_ICOUNTRY, &country) &&
      (country == 7 || country == 30 || country == 359)) {
    return ttOption ? "Bitmap" : "UseTrueTypeFont";
  }
  return ttOption ? "SubDev" : kTrueTypeFallback;
}

// --- wmPreviewInColor ------------------------------------------------------------------

HRESULT CFeature_PreviewInColor::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                       const BYTE** value, DWORD* size) {
  if (!IsDefaultOptionAttribute(attribute)) {
    return CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  }
  // The caller receives a pointer rather than a copy, so the strings are static and outlive the
  // call.
  static const std::string kOff = "Off", kOn = "On";
  // Either option alone is enough for "Off". The result is not kept, since both options can change
  // between queries.
  const bool mono = CurrentOptionIs(m_manager, "ColorSwitch", "Mono") ||
                    CurrentOptionIs(m_manager, "OutputColor", "Gray");
  return AnswerText(mono ? kOff : kOn, type, value, size);
}

// --- Units / PerfectBindingUnits -------------------------------------------------------

std::string CFeature_Units::ComputeDefault() {
  // Windows reports the measurement system as text, "0" for metric and "1" for U.S. Only exactly
  // "0" counts as metric; a failed call falls to "Inches".
  WCHAR measure[4] = {};
  const bool metric = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) != 0 &&
                      measure[0] == u'0' && measure[1] == 0;
  return metric ? "Millimeter" : "Inches";
}

// --- RegionalPaperSetting / SwitchPaperSize --------------------------------------------

std::string CFeature_RegionalPaperSetting::ComputeDefault() {
  return CountryPaperDefault(m_manager, m_name, &CountryPaperDefaults::regionalPaperSetting,
                             "Legal13");
}

std::string CFeature_SwitchPaperSize::ComputeDefault() {
  return CountryPaperDefault(m_manager, m_name, &CountryPaperDefaults::switchPaperSize, "Taiwan");
}

}  // namespace Qvpf
