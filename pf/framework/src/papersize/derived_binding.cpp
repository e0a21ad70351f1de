// pf/framework/src/papersize/derived_binding.cpp - the paper sizes of perfect binding:
// body, cover and finishing size
// Perfect binding measures the standard sizes by their nominal millimetres
// ("*MMDimensions:") rather than the core's rounded figures. The finishing size of the
// custom entry is the body paper less what the cut method trims, within the limits of
// "FinishingSizeWidth" and "FinishingSizeLength" (tenths of a millimetre).
#include "qvpf/papersize_derived.h"

#include "derived_util.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/papercodes.h"
#include "win/error.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {
namespace {

/// A text "(x,y)": split at the first "(", the first "," after it and the first ")" after
/// that, each part read with atoi. \returns false when a mark is missing.
bool ParseNumberPair(const std::string& text, PaperExtent* pair) {
  const size_t open = text.find('(');
  if (open == std::string::npos) return false;
  const size_t comma = text.find(',', open + 1);
  if (comma == std::string::npos) return false;
  const size_t close = text.find(')', comma + 1);
  if (close == std::string::npos) return false;
  (*pair)[0] = std::atoi(text.substr(open + 1, comma - open - 1).c_str());
  (*pair)[1] = std::atoi(text.substr(comma + 1, close - comma - 1).c_str());
  return true;
}

/// The first text of \p keyword of \p feature, with atoi. \returns false when it is missing.
bool FeatureKeywordInt(IDeviceModelMgr* manager, const char* feature, const char* keyword,
                       int32_t* value) {
  std::vector<std::string> values;
  if (FAILED(manager->GetFeatureKeywordValue(feature, keyword, values)) || values.empty()) {
    return false;
  }
  *value = std::atoi(values.front().c_str());
  return true;
}

/// The first text of \p keyword of \p option of "CutMethod", with atoi, divided by 100;
/// 0 when it is missing.
int32_t CutTrim(IDeviceModelMgr* manager, const std::string& option, const char* keyword) {
  std::vector<std::string> values;
  if (FAILED(manager->GetOptionKeywordValue("CutMethod", option, keyword, values)) ||
      values.empty()) {
    return 0;
  }
  return std::atoi(values.front().c_str()) / 100;
}

/// Above \p max gives \p max, otherwise below \p min gives \p min.
int32_t Limit(int32_t value, int32_t min, int32_t max) {
  if (value > max) return max;
  if (value < min) return min;
  return value;
}

}  // namespace

// --- CFeature_PaperSize_PerfectBinding -------------------------------------------------

HRESULT CFeature_PaperSize_PerfectBinding::GetOptionArray(const char* const** names, DWORD* count,
                                                          DWORD /*flags*/) {
  std::vector<std::string> papers;
  if (!GetPaperSizeOptions(m_manager, kPaperSelectSizesAndForms, &papers)) {
    return E_FAIL;
  }
  SetOptionList(papers, &m_texts, &m_optionList);
  FilterOptionsByMacro(m_name, &m_optionList);
  *names = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_PaperSize_PerfectBinding::GetOptionAttribute(const char* option,
                                                              const char* attribute, DWORD* type,
                                                              const BYTE** value, DWORD* size) {
  if (option != nullptr && attribute != nullptr && Is(attribute, "PaperDimension")) {
    if (m_dimensions.empty()) BuildDimensionMap();
    const auto it = m_dimensions.find(option);
    if (it != m_dimensions.end()) return AnswerSize(it->second, type, value, size);
  }
  return AskPaperSize(m_manager, option, attribute, false, type, value, size);
}

void CFeature_PaperSize_PerfectBinding::BuildDimensionMap() {
  std::vector<std::string> standard;
  if (!GetPaperSizeOptions(m_manager, kPaperSelectFixed, &standard)) return;
  for (const std::string& paper : standard) {
    DWORD type = 0;
    const BYTE* value = nullptr;
    DWORD size = 0;
    if (FAILED(m_manager->GetOptionAttribute(kPaperSizeFeature, paper.c_str(),
                                             "*MMDimensions:", &type, &value, &size)) ||
        value == nullptr) {
      continue;
    }
    const char* text = reinterpret_cast<const char*>(value);
    PaperExtent mm{};
    if (!ParseNumberPair(std::string(text, strnlen(text, size)), &mm)) continue;
    m_dimensions[paper] = {mm[0] * 100, mm[1] * 100};
  }
}

// --- CFeature_PaperSize_PerfectBinding_CoverPaperSize ----------------------------------

HRESULT CFeature_PaperSize_PerfectBinding_CoverPaperSize::QueryFeatureAttribute(
    const char* attribute, DWORD* type, const BYTE** value, DWORD* size) {
  if (attribute != nullptr && Is(attribute, "DefaultOption")) {
    return AnswerNarrowText(GetLocaleDefaultOption(), type, value, size);
  }
  return CFeature_PaperSize_PerfectBinding::QueryFeatureAttribute(attribute, type, value, size);
}

const char* CFeature_PaperSize_PerfectBinding_CoverPaperSize::GetLocaleDefaultOption() {
  // The cover wraps the body: the next larger sheet of the country's paper series.
  return IsLetterCountry() ? "Tabloid" : "A3";
}

// --- CFeature_PaperSize_PerfectBinding_FinishingSize -----------------------------------

CFeature_PaperSize_PerfectBinding_FinishingSize::CFeature_PaperSize_PerfectBinding_FinishingSize(
    IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
    const VnfNodeHandle& node, BYTE needOptionUpdate)
    : CFeature_PaperSize_PerfectBinding(manager, container, name, node, needOptionUpdate) {
  int32_t maxLength = 0, minLength = 0, maxWidth = 0, minWidth = 0;
  if (FeatureKeywordInt(manager, "FinishingSizeLength", "*MaxValue:", &maxLength) &&
      FeatureKeywordInt(manager, "FinishingSizeLength", "*MinValue:", &minLength) &&
      FeatureKeywordInt(manager, "FinishingSizeWidth", "*MaxValue:", &maxWidth) &&
      FeatureKeywordInt(manager, "FinishingSizeWidth", "*MinValue:", &minWidth)) {
    m_hasLimits = true;
    m_minLength = minLength;
    m_maxLength = maxLength;
    m_minWidth = minWidth;
    m_maxWidth = maxWidth;
  }
}

HRESULT CFeature_PaperSize_PerfectBinding_FinishingSize::GetOptionAttribute(
    const char* option, const char* attribute, DWORD* type, const BYTE** value, DWORD* size) {
  if (option == nullptr || attribute == nullptr || !Is(option, kSpecifySize) ||
      !Is(attribute, "PaperDimension")) {
    return CFeature_PaperSize_PerfectBinding::GetOptionAttribute(option, attribute, type, value,
                                                                 size);
  }
  std::string cut;
  m_manager->GetOptionString("CutMethod", cut);
  int32_t width = 0, length = 0;  // tenths of a millimetre
  if (cut == "CutMinForeEdge" || cut == "CutMinThreeEdges") {
    const int32_t trimShort = CutTrim(m_manager, cut, "*MinLength:");
    const int32_t trimLong = CutTrim(m_manager, cut, "*MaxLength:");
    std::pair<int32_t, int32_t> body{0, 0};  // short edge, long edge
    GetPaperDimensionEdges(m_manager, "BodyPaperSize", &body);
    width = body.first - trimShort;
    length = body.second - trimLong;
    if (m_hasLimits) {
      width = Limit(width, m_minWidth, m_maxWidth);
      length = Limit(length, m_minLength, m_maxLength);
    }
  } else if (cut == "Auto") {
    m_manager->GetOptionInt("FinishingSizeWidth", width);
    m_manager->GetOptionInt("FinishingSizeLength", length);
  }
  m_finishingSize = {width * 100, length * 100};
  return AnswerSize(m_finishingSize, type, value, size);
}

}  // namespace Qvpf
