// pf/framework/src/papersize/derived_customsize.cpp - CFeature_CustomSize, the limits of
// the custom page width and length
// Descriptions before "*VNFSpecVersion:" 1.2 leave the PostScript core's custom page
// size to decide the limits; the core gives micrometres, the limits are tenths of a
// millimetre.
#include "qvpf/papersize_derived.h"

#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"
#include "win/printcore.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Qvpf {
namespace {

// Answers the minimum and maximum of a custom page dimension as texts and hands other attributes
// to the plug-in feature. The first such query picks one source, the description or the PostScript
// core, and fills both texts; later queries are answered from these members. The answer points
// into the members, so it relies on this object staying alive.
constexpr char kMinValue[] = "*MinValue:";
constexpr char kMaxValue[] = "*MaxValue:";

/// Fills \p text with \p value unless it holds a value already.
void FillEmpty(std::string* text, const std::string& value) {
  if (text->empty()) *text = value;
}

}  // namespace

HRESULT CFeature_CustomSize::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                   const BYTE** value, DWORD* size) {
  // \p attribute must not be null, since strcmp reads it at once.
  const bool max = std::strcmp(attribute, kMaxValue) == 0;
  if (!max && std::strcmp(attribute, kMinValue) != 0) {
    return CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  }
  // One missing text is enough to run the fill again; FillEmpty then keeps the text that is
  // already there.
  if (m_minText.empty() || m_maxText.empty()) {
    const HRESULT hr = LimitsFromDescription() ? FillFromDescription() : FillFromCore();
    if (FAILED(hr)) return hr;
  }
  const std::string& text = max ? m_maxText : m_minText;
  *type = kAnswerRawText;
  *value = reinterpret_cast<const BYTE*>(text.c_str());
  *size = static_cast<DWORD>(text.size());
  return S_OK;
}

bool CFeature_CustomSize::LimitsFromDescription() {
  if (IsUnidrvCore()) return true;
  std::string version;
  // A version that can't be read counts as an old one and sends the query to the core.
  if (FAILED(m_manager->GetKeywordString("*VNFSpecVersion:", version))) return false;
  // 1.2 or later, within rounding of the written version
  return 1.2 - std::atof(version.c_str()) < 0.0005;
}

HRESULT CFeature_CustomSize::FillFromCore() {
  int record = 0;
  if (std::strcmp(m_name, "CustomPageWidth") == 0) {
    record = CUSTOMPARAM_WIDTH;
  } else if (std::strcmp(m_name, "CustomPageLength") == 0) {
    record = CUSTOMPARAM_HEIGHT;
  } else {
    return E_FAIL;
  }
  CDeviceModel* core = Model(kModelCore);
  if (core == nullptr) return E_FAIL;
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  // The answer is an array of records indexed by \p record, so it must reach to the end of the
  // wanted one before memcpy reads it.
  if (FAILED(core->GetOptionAttribute("PageSize", "CustomPageSize", "ParamCustomPageSize", &type,
                                      &value, &size)) ||
      value == nullptr || size < (record + 1) * sizeof(CUSTOMSIZEPARAM)) {
    return E_FAIL;
  }
  CUSTOMSIZEPARAM param;
  std::memcpy(&param, value + record * sizeof(CUSTOMSIZEPARAM), sizeof param);
  // Micrometres to tenths of a millimetre, cut to whole numbers: 98000 becomes "980".
  FillEmpty(&m_minText, std::to_string(param.lMinVal / 100));
  FillEmpty(&m_maxText, std::to_string(param.lMaxVal / 100));
  return S_OK;
}

HRESULT CFeature_CustomSize::FillFromDescription() {
  for (auto [keyword, text] :
       {std::pair{kMaxValue, &m_maxText}, std::pair{kMinValue, &m_minText}}) {
    DWORD type = 0;
    const BYTE* value = nullptr;
    DWORD size = 0;
    // The base class is named explicitly because the override would come back here for these two
    // keywords.
    if (SUCCEEDED(CFeature_PlugIn::QueryFeatureAttribute(keyword, &type, &value, &size)) &&
        value != nullptr) {
      const char* answer = reinterpret_cast<const char*>(value);
      FillEmpty(text, std::string(answer, strnlen(answer, size)));
    }
  }
  // Both limits are required, but one that was found stays stored for the next query.
  return m_minText.empty() || m_maxText.empty() ? E_FAIL : S_OK;
}

}  // namespace Qvpf
