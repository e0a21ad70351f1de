// tests/pf/framework/support/settings_mgr.h - a manager over a map of current options
// SettingsMgr answers the settings questions from plain maps that a test fills: current
// options, option lists, option and global keywords, display names; SetOptionString records
// every call. Wide texts, integers and binary values have maps of their own; a feature
// in `refused` fails every read and write.
// Everything else answers as FakeDeviceModelMgr does.
#pragma once

#include "support/fake_devicemodelmgr.h"

#include <algorithm>
#include <list>
#include <map>
#include <set>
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

  std::map<std::string, std::u16string> wides;        // feature -> current wide text
  std::map<std::string, int32_t> ints;                // feature -> current integer
  std::map<std::string, std::vector<BYTE>> binaries;  // feature -> current binary value
  std::set<std::string> refused;                      // features whose access fails
  std::map<std::string, std::u16string> attributes;   // "feature option keyword" -> raw text

  std::map<std::string, std::u16string> displayNames;        // feature -> display name
  std::map<std::string, std::u16string> optionDisplayNames;  // "feature option" -> name

  using FakeDeviceModelMgr::GetOptionNames;

  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    const auto it = options.find(feature);
    if (it == options.end() || refused.count(feature) != 0) {
      value.clear();
      return E_FAIL;
    }
    value = it->second;
    return S_OK;
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    if (refused.count(feature) != 0) return E_FAIL;
    if (const auto wide = wides.find(feature); wide != wides.end()) {
      value = wide->second;
      return S_OK;
    }
    const auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    value.assign(it->second.begin(), it->second.end());  // tests use ASCII options
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    sets.emplace_back(feature, option);
    if (refused.count(feature) != 0) return E_FAIL;
    options[feature] = option;
    return S_OK;
  }
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) override {
    if (refused.count(feature) != 0) return E_FAIL;
    wides[feature] = option;
    return S_OK;
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    const auto it = ints.find(feature);
    if (it == ints.end() || refused.count(feature) != 0) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    if (refused.count(feature) != 0) return E_FAIL;
    ints[feature] = value;
    return S_OK;
  }
  /// Copies the value when \p size holds it; E_FAIL otherwise.
  HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) override {
    const auto it = binaries.find(feature);
    if (it == binaries.end() || refused.count(feature) != 0 || *size < it->second.size())
      return E_FAIL;
    std::copy(it->second.begin(), it->second.end(), buffer);
    *size = static_cast<DWORD>(it->second.size());
    return S_OK;
  }
  HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) override {
    if (refused.count(feature) != 0) return E_FAIL;
    binaries[feature].assign(data, data + size);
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
  /// The raw attribute as a wide text with its terminator.
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    const auto it = attributes.find(std::string(feature) + " " + option + " " + keyword);
    if (it == attributes.end()) return E_FAIL;
    *type = Qvpf::kAttrTypeWideText;
    *value = reinterpret_cast<const BYTE*>(it->second.c_str());
    *size = static_cast<DWORD>((it->second.size() + 1) * sizeof(char16_t));
    return S_OK;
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
