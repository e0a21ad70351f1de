// tests/pf/support/sample_datamgr.h - the facade over the sample, with its display names
// Features and options are titled by their "*rcNameID:" string, a "RESDLL.StringRes."
// reference as the description's device model takes it (the tests' stand-in model keeps
// values only); an option without one is titled as the manager titles it. A test may answer description keywords
// of its own.
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/reshandler.h"
#include "win/error.h"

#include <map>
#include <string>
#include <vector>

namespace pftest {

class SampleDataMgr : public Qvpf::CDataMgr {
 public:
  using CDataMgr::GetFeatureDisplayName;
  using CDataMgr::GetOptionDisplayName;
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;
  /// The direct writes (SetOptionString, SetOptionInt) of each feature so far.
  std::map<std::string, int> directWrites;
  /// Description keywords answered in place of the description's ("*Keyword:" to value).
  std::map<std::string, std::string> keywords;

  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    const auto found = keywords.find(keyword);
    if (found == keywords.end()) return CDataMgr::GetKeywordString(keyword, value);
    value = found->second;
    return S_OK;
  }

  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    ++directWrites[feature];
    return CDataMgr::SetOptionString(feature, option);
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    ++directWrites[feature];
    return CDataMgr::SetOptionInt(feature, value);
  }

  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    std::vector<std::string> reference;
    return SUCCEEDED(GetFeatureKeywordValue(feature, "*rcNameID:", reference)) &&
           !reference.empty() && Resolve(reference.front(), name);
  }
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    std::vector<std::string> reference;
    if (SUCCEEDED(GetOptionKeywordValue(feature, option, "*rcNameID:", reference)) &&
        !reference.empty())
      return Resolve(reference.front(), name);
    return CDataMgr::GetOptionDisplayName(feature, option, name);
  }

 private:
  bool Resolve(const std::string& reference, std::u16string& name) {
    if (reference.find("RESDLL.StringRes.") == std::string::npos) return false;
    std::u16string libraries;
    uint32_t id = 0;
    return Qvpf::ResolveResDllReference(description, reference, &libraries, &id) &&
           LoadString(libraries, static_cast<int>(id), name);
  }
};

}  // namespace pftest
