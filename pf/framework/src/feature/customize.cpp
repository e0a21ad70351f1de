// pf/framework/src/feature/customize.cpp - customise flags and the
// customisation questions
#include "qvpf/customize.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/dmliteaccess.h"
#include "win/error.h"

#include <cstring>

namespace Qvpf {

// Answers whether a feature's default has been customised and whether users may still change it.
// ParseResetKeyword turns the flag text into state bits: "NotChange" also sets the
// customised-default bit, "None" replaces the flags with kNone, and unknown or null text changes
// nothing. CCustomizeInfo fetches that text and the default option through GetAttribute, and its
// yes/no questions combine the two.
void ParseResetKeyword(CCustomizeState* state, const char* keyword) {
  if (state == nullptr || keyword == nullptr) return;
  const uint16_t flags = state->GetFlags();
  if (std::strcmp(keyword, "DefaultOption") == 0) {
    state->SetFlags(flags | CCustomizeState::kDefaultOption);
  } else if (std::strcmp(keyword, "NotChange") == 0) {
    state->SetFlags(flags | CCustomizeState::kDefaultOption | CCustomizeState::kNotChange);
  } else if (std::strcmp(keyword, "None") == 0) {
    state->SetFlags(CCustomizeState::kNone);
  }
}

// The manager is preferred and the lite access is the substitute; with neither, E_FAIL. values
// must not be null, since the manager path dereferences it.
HRESULT CCustomizeInfo::GetAttribute(const std::string& feature, const char* keyword,
                                     std::vector<std::string>* values) {
  if (m_manager != nullptr) return m_manager->GetFeatureKeywordValue(feature, keyword, *values);
  if (m_lite != nullptr) {
    // The lite access wants the default under its file keyword "*DefaultOption:", while the
    // manager takes the plain name.
    const bool isDefault = std::strcmp(keyword, "DefaultOption") == 0;
    return m_lite->GetFeatureKeyword(feature, isDefault ? "*DefaultOption:" : keyword, values);
  }
  return E_FAIL;
}

// A feature without the flag still counts as success and leaves state as the caller set it up.
bool CCustomizeInfo::GetCustomizeState(const std::string& feature, CCustomizeState* state) {
  std::vector<std::string> values;
  if (FAILED(GetAttribute(feature, "*CustomizeFlag:", &values))) return false;
  if (!values.empty()) ParseResetKeyword(state, values.front().c_str());
  return true;
}

bool CCustomizeInfo::IsNotChangeable(const std::string& feature) {
  CCustomizeState state;
  return GetCustomizeState(feature, &state) && state.IsNotChangeable();
}

bool CCustomizeInfo::HasCustomizedDefault(const std::string& feature) {
  CCustomizeState state;
  return GetCustomizeState(feature, &state) && state.HasCustomizedDefault();
}

bool CCustomizeInfo::GetCustomizedDefault(const std::string& feature, std::string* option) {
  std::vector<std::string> values;
  if (FAILED(GetAttribute(feature, "DefaultOption", &values)) || values.empty()) return false;
  *option = values.front();
  return true;
}

// True only for the one option a locked feature is fixed to.
bool CCustomizeInfo::IsLockedToOption(const std::string& feature, const std::string& option) {
  std::string customized;
  return IsNotChangeable(feature) && GetCustomizedDefault(feature, &customized) &&
         option == customized;
}

bool CCustomizeInfo::IsCustomizedDefaultCurrent(const std::string& feature,
                                                const std::string& option) {
  // The current option can be read through the manager only, so the lite access answers false.
  if (m_manager == nullptr) return false;
  std::string current;
  if (FAILED(m_manager->GetOptionString(feature, current))) return false;
  std::string customized;
  return GetCustomizedDefault(feature, &customized) && option == customized && option == current;
}

}  // namespace Qvpf
