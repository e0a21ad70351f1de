// pf/framework/src/dmlite/dmliteaccess.cpp - CDMLiteAccess: construction and accessors
// The value operations are not built yet; they answer E_FAIL (lists: false).
#include "qvpf/dmliteaccess.h"

#include "win/error.h"

namespace Qvpf {

CDMLiteAccess::CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description,
                             DEVMODEW* devmode, BYTE* privateBlock, IPrintCoreHelper* coreHelper)
    : m_description(description),
      m_printer(printer),
      m_devmode(devmode),
      m_privateBlock(privateBlock),
      m_coreHelper(coreHelper) {}

CDMLiteAccess::~CDMLiteAccess() = default;

bool CDMLiteAccess::LoadFeatureLists(bool) { return false; }
HRESULT CDMLiteAccess::GetFeatureIntValue(const std::string&, int32_t*) { return E_FAIL; }
HRESULT CDMLiteAccess::GetFeatureOption(const std::string&, std::string*) { return E_FAIL; }
HRESULT CDMLiteAccess::SetFeatureIntValue(const std::string&, int32_t) { return E_FAIL; }
HRESULT CDMLiteAccess::SetFeatureOption(const std::string&, const std::string&) { return E_FAIL; }
HRESULT CDMLiteAccess::GetOptionList(const std::string&, std::vector<std::string>*) {
  return E_FAIL;
}
HRESULT CDMLiteAccess::GetFeatureKeyword(const std::string&, const std::string&,
                                         std::vector<std::string>*) {
  return E_FAIL;
}
HRESULT CDMLiteAccess::GetOptionKeywordValue(const std::string&, const std::string&,
                                             const std::string&, std::vector<std::string>*) {
  return E_FAIL;
}
HRESULT CDMLiteAccess::GetGlobalKeyword(const std::string&, std::string*) { return E_FAIL; }
DEVMODEW* CDMLiteAccess::GetDevmode() { return m_devmode; }
bool CDMLiteAccess::IsCustomized() { return m_customized; }
HRESULT CDMLiteAccess::GetFeatureKeywordValue(const std::string&, const std::string&,
                                              std::vector<std::string>*) {
  return E_FAIL;
}

}  // namespace Qvpf
