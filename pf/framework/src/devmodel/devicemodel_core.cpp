// pf/framework/src/devmodel/devicemodel_core.cpp - the core driver's GPD and PPD models
// Every answer comes from the core helper. GetOption and SetOptions run guarded: an
// access violation inside the core driver is caught and answered with E_FAIL, as the
// driver would guard the call with a structured-exception handler.

#include "qvpf/devicemodel.h"

#include "devmodel_favorite.h"
#include "qvpf/codepage.h"
#include "win/error.h"
#include "win/exception.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

/// Runs \p call; an access violation raised inside it becomes E_FAIL.
template <typename Call>
HRESULT Guarded(Call&& call) {
  try {
    return call();
  } catch (const StructuredException& e) {
    // Other structured exceptions are thrown on unchanged, and C++ exceptions of other types are
    // not caught at all, so only an access violation turns into a result code.
    if (e.code != EXCEPTION_ACCESS_VIOLATION) throw;
    return E_FAIL;
  }
}

// A null name counts as an ordinary one, so callers may test before checking their arguments.
bool IsPercentName(const char* name) { return name != nullptr && name[0] == '%'; }

}  // namespace

CDeviceModel_GpdPpd::~CDeviceModel_GpdPpd() { m_helper = nullptr; }

HRESULT CDeviceModel_GpdPpd::GetFeatureNameArray(const char* const** names, DWORD* count) {
  if (m_helper == nullptr) return E_FAIL;
  // The helper writes to a local list, so the caller's pointer changes only on success and may
  // also be null. The list is passed on as the helper gave it, without copying the names.
  PCSTR* list = nullptr;
  const HRESULT hr = m_helper->EnumFeatures(&list, count);
  if (SUCCEEDED(hr) && names != nullptr) *names = list;
  return hr;
}

HRESULT CDeviceModel_GpdPpd::GetOptionNameArray(const char* feature, const char* const** names,
                                                DWORD* count) {
  if (m_helper == nullptr) return E_FAIL;
  PCSTR* list = nullptr;
  const HRESULT hr = m_helper->EnumOptions(feature, &list, count);
  // As with the feature names, a failed call leaves the caller's pointer as it was, while count
  // went straight to the helper.
  if (SUCCEEDED(hr) && names != nullptr) *names = list;
  return hr;
}

HRESULT CDeviceModel_GpdPpd::GetFontSubstitution(LPCWSTR trueTypeFont, LPCWSTR* deviceFont) {
  if (m_helper == nullptr) return E_FAIL;
  return m_helper->GetFontSubstitution(trueTypeFont, deviceFont);
}

HRESULT CDeviceModel_GpdPpd::SetFontSubstitution(LPCWSTR trueTypeFont, LPCWSTR deviceFont) {
  if (m_helper == nullptr) return E_FAIL;
  return m_helper->SetFontSubstitution(trueTypeFont, deviceFont);
}

HRESULT CDeviceModel_GpdPpd::GetOption(const char* feature, const char** option) {
  // No DEVMODE is named, so the helper gets null and size 0; the null check and the guard are
  // those of GetOptionInDevmode.
  return GetOptionInDevmode(nullptr, 0, feature, option);
}

HRESULT CDeviceModel_GpdPpd::GetOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                const char* feature, const char** option) {
  if (m_helper == nullptr) return E_FAIL;
  return Guarded([&] { return m_helper->GetOption(devmode, size, feature, option); });
}

HRESULT CDeviceModel_GpdPpd::SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  if (m_helper == nullptr) return E_FAIL;
  DWORD written = 0;
  DWORD localResult = 0;
  // The result word is optional for the caller, so a local one stands in for null and the helper
  // gets a valid address either way. The number of pairs written is not reported back.
  DWORD* resultWord = result != nullptr ? result : &localResult;
  return Guarded(
      [&] { return m_helper->SetOptions(nullptr, 0, TRUE, pair, 1, &written, resultWord); });
}

HRESULT CDeviceModel_GpdPpd::SetOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                 BOOL resolveConflicts,
                                                 const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                                 DWORD* written, DWORD* result) {
  if (m_helper == nullptr) return E_FAIL;
  // All arguments go to the helper as they are; unlike in SetOption, a null written or result is
  // not replaced.
  return Guarded([&] {
    return m_helper->SetOptions(devmode, size, resolveConflicts, pairs, count, written, result);
  });
}

bool CDeviceModel_GpdPpd::GetSettableFeatureNames(std::vector<std::string>* names) {
  if (names == nullptr) return false;
  // The list is emptied before anything can fail, so a false result leaves no names from an
  // earlier call behind.
  names->clear();
  const char* const* list = nullptr;
  DWORD count = 0;
  if (FAILED(GetFeatureNameArray(&list, &count))) return false;
  // The list is tested along with the count, so a null list reported with a count above zero adds
  // nothing.
  for (DWORD i = 0; i < count && list != nullptr; ++i) names->emplace_back(list[i]);
  // Features held in the public DEVMODE part are taken out, so a favourite saved from this list
  // does not include them. A name missing from the driver's list is simply passed over.
  for (const std::string& fixed : PublicDevmodeFeatureNames()) {
    auto it = std::find(names->begin(), names->end(), fixed);
    if (it != names->end()) names->erase(it);
  }
  std::erase_if(*names, [this](const std::string& name) {
    DWORD type = 0;
    const BYTE* value = nullptr;
    DWORD size = 0;
    // A feature is dropped only on a clear answer: the query succeeds, gives plain text and names
    // the group "InstallableOptions". Any failure keeps the feature. The GPD model's query always
    // fails, so nothing is dropped there.
    if (FAILED(QueryFeatureByName(name.c_str(), "OpenGroupType", &type, &value, &size)) ||
        value == nullptr || type != kAnswerText)
      return false;
    return std::strcmp(reinterpret_cast<const char*>(value), "InstallableOptions") == 0;
  });
  return true;
}

void CDeviceModel_GpdPpd::SaveFavoriteSettings(HANDLE target, std::u16string& name) {
  std::vector<std::string> features;
  // Target and name are checked first, so the helper is not asked for its features when there is
  // nothing to save to.
  if (target != nullptr && !name.empty() && GetSettableFeatureNames(&features))
    SaveModelFavorite(*this, target, name, features);
  // The name is cleared on every path, saved or not, so an empty name afterwards is no sign of
  // success. A caller that still needs it must keep a copy.
  name.clear();
}

void CDeviceModel_GpdPpd::LoadFavoriteSettings(HANDLE target, std::u16string& name) {
  std::vector<std::string> features;
  // The same feature list is built as for saving, so features filtered out there are not requested
  // here either. The name is cleared here too.
  if (target != nullptr && !name.empty() && GetSettableFeatureNames(&features))
    LoadModelFavorite(*this, target, name, features);
  name.clear();
}

// --- GPD: no attribute queries ----------------------------------------------------------

HRESULT CDeviceModel_Gpd::QueryFeatureByName(const char*, const char*, DWORD*, const BYTE**,
                                             DWORD*) {
  return E_FAIL;
}
// These queries fail outright instead of using the base's S_OK, so callers do not take untouched
// outputs for an answer.
HRESULT CDeviceModel_Gpd::GetKeywordValue(const char*, DWORD*, const BYTE**, DWORD*) {
  return E_FAIL;
}
HRESULT CDeviceModel_Gpd::GetOptionAttribute(const char*, const char*, const char*, DWORD*,
                                             const BYTE**, DWORD*) {
  return E_FAIL;
}
// Only the Unidrv setter is replaced here, in line with the helper type this model is created
// with.
void CDeviceModel_Gpd::SetCoreHelperUni(IPrintCoreHelperUni* helper) { SetHelper(helper); }

// --- PPD: attributes from the helper, "%" names answer their own display name ---------

HRESULT CDeviceModel_Ppd::QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                                             const BYTE** value, DWORD* size) {
  if (Helper() == nullptr) return E_FAIL;
  // For a name beginning with "%" the display name is the name itself, "%" included, and the
  // helper is not asked. This needs all three outputs; if one is null, the request takes the
  // ordinary way through the helper.
  if (IsPercentName(feature) && keyword != nullptr && std::strcmp(keyword, "DisplayName") == 0 &&
      type != nullptr && value != nullptr && size != nullptr) {
    // KeepWide supplies the text and receives size to fill. If it returns null, the request goes
    // on to the helper instead of failing.
    if (const WCHAR* text = KeepWide(feature, size)) {
      *type = kAnswerWideText;
      *value = reinterpret_cast<const BYTE*>(text);
      return S_OK;
    }
  }
  // The helper's pointer type differs from the caller's const one, so a local takes it, and value
  // is set only on success.
  PBYTE data = nullptr;
  const HRESULT hr = HelperPS()->GetFeatureAttribute(feature, keyword, type, &data, size);
  if (SUCCEEDED(hr) && value != nullptr) *value = data;
  return hr;
}

HRESULT CDeviceModel_Ppd::GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                          DWORD* size) {
  // Global keywords have no feature name, so there is no "%" case and the helper answers each
  // request.
  if (Helper() == nullptr) return E_FAIL;
  PBYTE data = nullptr;
  const HRESULT hr = HelperPS()->GetGlobalAttribute(keyword, type, &data, size);
  if (SUCCEEDED(hr) && value != nullptr) *value = data;
  return hr;
}

HRESULT CDeviceModel_Ppd::GetOptionAttribute(const char* feature, const char* option,
                                             const char* keyword, DWORD* type, const BYTE** value,
                                             DWORD* size) {
  if (Helper() == nullptr) return E_FAIL;
  // The "%" test is on the feature, but the text returned is the option: feature "%Foo" with
  // option "Bar" answers "Bar". Option "%Bar" of feature "Foo" goes to the helper.
  if (IsPercentName(feature) && option != nullptr && keyword != nullptr &&
      std::strcmp(keyword, "DisplayName") == 0 && type != nullptr && value != nullptr &&
      size != nullptr) {
    if (const WCHAR* text = KeepWide(option, size)) {
      *type = kAnswerWideText;
      *value = reinterpret_cast<const BYTE*>(text);
      return S_OK;
    }
  }
  PBYTE data = nullptr;
  const HRESULT hr = HelperPS()->GetOptionAttribute(feature, option, keyword, type, &data, size);
  if (SUCCEEDED(hr) && value != nullptr) *value = data;
  return hr;
}

// The helper can be exchanged while the model lives, which lets UpdatePpdModel keep the existing
// model and the pointers callers hold to it.
void CDeviceModel_Ppd::SetCoreHelperPS(IPrintCoreHelperPS* helper) { SetHelper(helper); }

}  // namespace Qvpf
