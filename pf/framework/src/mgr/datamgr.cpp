// pf/framework/src/mgr/datamgr.cpp - the settings facade's forwards
#include "qvpf/datamgr.h"

#include "qvpf/cst.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/layouthandler_if.h"
#include "win/error.h"

namespace Qvpf {
namespace {

constexpr char kPSMemoryFeature[] = "UsedPSMemory";

}  // namespace

HRESULT CDataMgr::GetOptionString(const std::string& feature, std::string& option) {
  if (SUCCEEDED(GetDeviceModelMgr()->GetOptionString(feature, option))) return S_OK;
  option.clear();
  return E_FAIL;
}

HRESULT CDataMgr::SetOptionString(const std::string& feature, const std::string& option) {
  // The PostScript memory is the core UI's own setting; this facade has no core UI to
  // hand it to.
  if (feature == kPSMemoryFeature) return E_FAIL;
  return GetDeviceModelMgr()->SetOptionString(feature, option);
}

HRESULT CDataMgr::GetKeywordString(const std::string& keyword, std::string& value) {
  std::string text;
  const HRESULT hr = GetDeviceModelMgr()->GetKeywordString(keyword, text);
  if (SUCCEEDED(hr)) value = std::move(text);
  return hr;
}

HRESULT CDataMgr::GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>& values) {
  if (keyword != "*Bitmap:" && keyword != "*Bitmap2:") {
    return GetDeviceModelMgr()->GetFeatureKeywordValue(feature, keyword, values);
  }
  std::vector<std::string> picture;
  const HRESULT hr = GetDeviceModelMgr()->GetFeatureKeywordValue(feature, keyword, picture);
  if (FAILED(hr)) return hr;
  if (picture.size() >= 2 && !picture[1].empty() && picture[1][0] == '@' &&
      GetCstHandler() != nullptr) {
    std::vector<std::string> yielded;
    if (GetCstHandler()->EvaluateMacro(picture[1].c_str(), "", yielded) && !yielded.empty()) {
      picture[1] = yielded.front();
    }
  }
  values.insert(values.end(), picture.begin(), picture.end());
  return S_OK;
}

HRESULT CDataMgr::GetOptionNames(const std::string& feature, std::list<std::string>& names,
                                 DWORD flags) {
  return GetDeviceModelMgr()->GetOptionNames(feature, names, flags);
}

HRESULT CDataMgr::GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                 DWORD flags) {
  return GetDeviceModelMgr()->GetOptionNames(feature, names, flags);
}

HANDLE CDataMgr::GetPrinterHandle() { return GetDeviceModelMgr()->GetPrinterHandle(); }

bool CDataMgr::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                     CCstOptionsInfo& info) {
  GetCstHandler()->GetConstrainedOptions(a, b, feature, info);
  return true;
}

HRESULT CDataMgr::CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                              CWhyCstInfo& why) {
  return GetCstHandler()->CheckOptionRefreshing(a, b, feature, option, why) ? S_OK : E_FAIL;
}

HRESULT CDataMgr::RunConstraintPass(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                    CFinalSolutionsInfo& solutions) {
  return GetCstHandler()->GetFinalSolutions(a, b, feature, option, solutions) ? S_OK : E_FAIL;
}

void CDataMgr::EnumLayout(const std::string& name, std::list<std::string>& names,
                          bool documentOrder) {
  GetLayoutHandler()->EnumLayout(name, names, documentOrder);
}

void CDataMgr::EnumLayoutSorted(const std::string& name, std::list<std::string>& names, int sort) {
  GetLayoutHandler()->EnumHierarchy(name, names, sort != 0);
}

bool CDataMgr::GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) {
  return GetLayoutHandler()->GetFeatures(name, features);
}

}  // namespace Qvpf
