// tests/pf/framework/support/settings_mgr.h - a manager over a map of current options
// SettingsMgr answers the settings questions from plain maps that a test fills: current
// options, option lists, option and global keywords, display names; SetOptionString records
// every call.
// Everything else answers as FakeDeviceModelMgr does.
#pragma once

#include "support/fake_devicemodelmgr.h"

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

class SettingsMgr : public FakeDeviceModelMgr {
 public:
  using Values = std::vector<std::string>;

  std::map<std::string, std::string> options;             // feature -> current option
  std::map<std::string, Values> optionNames;              // feature -> its options
  std::map<std::string, std::string> keywords;            // global keyword -> text
  std::map<std::string, Values> featureKeywords;          // "feature keyword" -> values
  std::map<std::string, Values> optionKeywords;           // "feature option keyword" -> values
  std::vector<std::pair<std::string, std::string>> sets;  // SetOptionString calls, in order
  HANDLE printer = nullptr;

  std::map<std::string, std::u16string> displayNames;        // feature -> display name
  std::map<std::string, std::u16string> optionDisplayNames;  // "feature option" -> name

  using FakeDeviceModelMgr::GetOptionNames;

  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    const auto it = options.find(feature);
    if (it == options.end()) {
      value.clear();
      return E_FAIL;
    }
    value = it->second;
    return S_OK;
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    const auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    value.assign(it->second.begin(), it->second.end());  // tests use ASCII options
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    sets.emplace_back(feature, option);
    options[feature] = option;
    return S_OK;
  }
  HRESULT GetOptionNames(const std::string& feature, Values& names, DWORD flags) override {
    const auto it = optionNames.find(Key(feature, flags));
    if (it == optionNames.end()) return E_FAIL;
    names.insert(names.end(), it->second.begin(), it->second.end());
    return S_OK;
  }
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    const auto it = keywords.find(keyword);
    if (it == keywords.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 Values& values) override {
    return Append(featureKeywords, feature + " " + keyword, values);
  }
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword, Values& values) override {
    return Append(optionKeywords, feature + " " + option + " " + keyword, values);
  }
  HANDLE GetPrinterHandle() override { return printer; }
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    const auto it = displayNames.find(feature);
    if (it == displayNames.end()) return false;
    name = it->second;
    return true;
  }
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    const auto it = optionDisplayNames.find(feature + " " + option);
    if (it == optionDisplayNames.end()) return false;
    name = it->second;
    return true;
  }
  using FakeDeviceModelMgr::GetFeatureDisplayName;
  using FakeDeviceModelMgr::GetOptionDisplayName;

  /// The option-list key of \p feature for selection \p flags: the name alone for flags 0.
  static std::string Key(const std::string& feature, DWORD flags) {
    return flags == 0 ? feature : feature + "#" + std::to_string(flags);
  }

 private:
  static HRESULT Append(const std::map<std::string, Values>& map, const std::string& key,
                        Values& values) {
    const auto it = map.find(key);
    if (it == map.end()) return E_FAIL;
    values.insert(values.end(), it->second.begin(), it->second.end());
    return S_OK;
  }
};

}  // namespace pftest
