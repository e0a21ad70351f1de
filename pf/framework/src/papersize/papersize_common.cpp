// pf/framework/src/papersize/papersize_common.cpp - the base of the paper-size features
#include "qvpf/papersize.h"

#include "win/error.h"
#include "win/system.h"

#include <cstring>

namespace Qvpf {

// Answers the default paper size from the user's regional settings instead of fixed data. An
// attribute query for DefaultOption takes the locale's country code, looks it up in a table of
// ranges and returns Letter or A4. A null or different attribute name goes on to the base plug-in
// class.
CFeature_PaperSize_Common::CFeature_PaperSize_Common(IDeviceModelMgr* manager,
                                                     CDeviceModelContainer* container,
                                                     const char* name, const VnfNodeHandle& node,
                                                     BYTE needOptionUpdate)
    : CFeature_PlugIn(manager, container, name, node, needOptionUpdate) {}

CFeature_PaperSize_Common::~CFeature_PaperSize_Common() = default;

bool CFeature_PaperSize_Common::IsLetterCountry() {
  DWORD code = 0;
  // With LOCALE_RETURN_NUMBER the API writes a binary DWORD into the buffer, yet its size is still
  // counted in WCHARs, so 2 here.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<LPWSTR>(&code), sizeof(code) / sizeof(WCHAR)) == 0) {
    return false;
  }
  struct Range {
    DWORD first;
    DWORD last;
  };
  // The countries of the Americas that use Letter (55 and 593 do not).
  static constexpr Range kLetter[] = {{1, 2}, {50, 54}, {56, 59}, {500, 592}, {594, 599}};
  for (const Range& r : kLetter) {
    if (code >= r.first && code <= r.last) return true;
  }
  return false;
}

const char* CFeature_PaperSize_Common::GetLocaleDefaultOption() {
  return IsLetterCountry() ? "Letter" : "A4";
}

HRESULT CFeature_PaperSize_Common::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                                         const BYTE** value, DWORD* size) {
  if (attribute == nullptr || std::strcmp(attribute, "DefaultOption") != 0) {
    return CFeature_PlugIn::QueryFeatureAttribute(attribute, type, value, size);
  }
  // Points at a string literal, so the answer outlives the call and must not be freed.
  const char* option = GetLocaleDefaultOption();
  if (type != nullptr) *type = 5;
  if (value != nullptr) *value = reinterpret_cast<const BYTE*>(option);
  // The size counts the terminator: 3 for A4, 7 for Letter.
  if (size != nullptr) *size = static_cast<DWORD>(std::strlen(option) + 1);
  return S_OK;
}

}  // namespace Qvpf
