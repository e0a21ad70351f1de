// pf/framework/src/cst/cst_dmm.cpp - the tentative-value overlay
#include "qvpf/cst_dmm.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <cstring>

namespace Qvpf {

// Lays a map of tentative option values over the device model, so that rules can be evaluated as
// if a choice had already been made. Option reads look in the map first and fall back to the
// manager, while feature lists, option lists and keywords come from the manager alone. Writes go
// only into the map and never reach the model. Without a manager the forwarded calls return
// E_FAIL.
bool CCstDMM::HasFeature(const std::string& feature) {
  // Counts as present before the manager is asked, so this holds even without one.
  if (feature == "PageOrder") return true;
  const char* const* names = nullptr;
  DWORD count = 0;
  if (m_manager == nullptr || FAILED(m_manager->GetFeatureArray(&names, &count)) ||
      names == nullptr)
    return false;
  for (DWORD i = 0; i < count; ++i)
    if (names[i] != nullptr && feature == names[i]) return true;
  return false;
}

// Tentative values play no part here: a value set for an unknown feature does not add that feature
// to the list.
HRESULT CCstDMM::GetFeatureNames(std::vector<std::string>& names) {
  return m_manager != nullptr ? m_manager->GetFeatureNames(names) : E_FAIL;
}

HRESULT CCstDMM::GetOptionNameList(const std::string& feature, std::list<std::string>& names,
                                   DWORD selector) {
  return m_manager != nullptr ? m_manager->GetOptionNames(feature, names, selector) : E_FAIL;
}

HRESULT CCstDMM::GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                DWORD selector) {
  return m_manager != nullptr ? m_manager->GetOptionNames(feature, names, selector) : E_FAIL;
}

HRESULT CCstDMM::GetKeywordString(const std::string& keyword, std::string& text) {
  return m_manager != nullptr ? m_manager->GetKeywordString(keyword, text) : E_FAIL;
}

HRESULT CCstDMM::GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                        std::vector<std::string>& values) {
  return m_manager != nullptr ? m_manager->GetFeatureKeywordValue(feature, keyword, values)
                              : E_FAIL;
}

HRESULT CCstDMM::GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                       const std::string& keyword,
                                       std::vector<std::string>& values) {
  return m_manager != nullptr ? m_manager->GetOptionKeywordValue(feature, option, keyword, values)
                              : E_FAIL;
}

HRESULT CCstDMM::GetOptionWide(const std::string& feature, std::u16string& value) {
  if (!m_tentative.empty()) {
    const auto it = m_tentative.find(feature);
    if (it != m_tentative.end()) {
      value = Utf8ToWide(it->second);
      // An empty result from a non-empty value means that the conversion failed. A value that is
      // itself empty is a valid answer.
      return value.empty() && !it->second.empty() ? E_FAIL : S_OK;
    }
  }
  return m_manager != nullptr ? m_manager->GetOptionWide(feature, value) : E_FAIL;
}

// A tentative value hides the model's even when it is empty; only removing the entry uncovers the
// model again.
HRESULT CCstDMM::GetOptionString(const std::string& feature, std::string& value) {
  if (!m_tentative.empty()) {
    const auto it = m_tentative.find(feature);
    if (it != m_tentative.end()) {
      value = it->second;
      return S_OK;
    }
  }
  return GetModelOptionString(feature, value);
}

// Goes past the map to the value the model holds. Without a manager the output is cleared, so no
// earlier content is taken for an answer.
HRESULT CCstDMM::GetModelOptionString(const std::string& feature, std::string& value) {
  if (m_manager == nullptr) {
    value.clear();
    return E_FAIL;
  }
  return m_manager->GetOptionString(feature, value);
}

HRESULT CCstDMM::SetTentativeWide(const std::string& feature, const std::u16string& option) {
  const std::string narrow = WideToAnsi(option);
  // A failed conversion is reported before anything is stored, so the previous tentative value
  // stays.
  if (narrow.empty() && !option.empty()) return E_FAIL;
  return SetTentative(feature, narrow);
}

HRESULT CCstDMM::SetTentativeInt(const std::string& feature, int32_t value) {
  return SetTentative(feature, IntToString(value));
}

// Replaces an earlier value of the same feature. Neither name is checked against the model, so the
// call succeeds for unknown ones too.
HRESULT CCstDMM::SetTentative(const std::string& feature, const std::string& option) {
  m_tentative[feature] = option;
  return S_OK;
}

// Reads of the feature see the model's value again; a feature without an entry is no error.
void CCstDMM::RemoveTentative(const std::string& feature) { m_tentative.erase(feature); }

void CCstDMM::ClearTentative() { m_tentative.clear(); }

// The tentative values were worked out against the previous manager, so they must not hide values
// of the new one. The pointer is used by later reads and must stay valid until the next call.
void CCstDMM::Rebind(IDeviceModelMgr* manager) {
  m_manager = manager;
  m_tentative.clear();
}

}  // namespace Qvpf
