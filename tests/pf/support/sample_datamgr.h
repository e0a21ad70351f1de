// tests/pf/support/sample_datamgr.h - the facade over the sample, with its display names
// Features and options are titled by their "*rcNameID:" string, a "RESDLL.StringRes."
// reference as the description's device model takes it (the tests' stand-in model keeps
// values only); an option without one is titled as the manager titles it. A test may answer
// description keywords of its own.
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/reshandler.h"
#include "win/error.h"

#include <map>
#include <string>
#include <utility>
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

  /// Option attributes answered in place of the models' ("feature/option/attribute" to the
  /// answer's type and bytes).
  std::map<std::string, std::pair<DWORD, std::vector<BYTE>>> optionAttributes;

  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    const auto found = optionAttributes.find(std::string(feature) + "/" + option + "/" + keyword);
    if (found == optionAttributes.end())
      return CDataMgr::GetOptionAttribute(feature, option, keyword, type, value, size);
    *type = found->second.first;
    *value = found->second.second.data();
    *size = static_cast<DWORD>(found->second.second.size());
    return S_OK;
  }

  /// Feature keywords answered in place of the description's (feature and keyword, such as
  /// {"Units", "DefaultOption"}, to values).
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> featureKeywords;

  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    const auto found = featureKeywords.find({feature, keyword});
    if (found == featureKeywords.end())
      return CDataMgr::GetFeatureKeywordValue(feature, keyword, values);
    values = found->second;
    return S_OK;
  }

  /// Current options kept here in place of the model's, for a feature whose reading needs
  /// more than the bench has (such as "PaperSize", read through the forms store): reads
  /// answer them, writes change them.
  std::map<std::string, std::string> keptOptions;

  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    const auto kept = keptOptions.find(feature);
    if (kept == keptOptions.end()) return CDataMgr::GetOptionString(feature, option);
    option = kept->second;
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    ++directWrites[feature];
    const auto kept = keptOptions.find(feature);
    if (kept != keptOptions.end()) {
      kept->second = option;
      return S_OK;
    }
    return CDataMgr::SetOptionString(feature, option);
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    ++directWrites[feature];
    return CDataMgr::SetOptionInt(feature, value);
  }

  /// Feature titles answered in place of the description's, for features it leaves untitled.
  std::map<std::string, std::u16string> featureNames;

  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    if (const auto given = featureNames.find(feature); given != featureNames.end()) {
      name = given->second;
      return true;
    }
    std::vector<std::string> reference;
    return SUCCEEDED(GetFeatureKeywordValue(feature, "*rcNameID:", reference)) &&
           !reference.empty() && Resolve(reference.front(), name);
  }
  /// Option titles answered in place of the description's (feature and option to title),
  /// for features whose options the bench's model derives without titles.
  std::map<std::pair<std::string, std::string>, std::u16string> optionNames;

  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    if (const auto given = optionNames.find({feature, option}); given != optionNames.end()) {
      name = given->second;
      return true;
    }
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
