// tests/pf/support/sp_datamgr.h - a settings facade for the special-pages texts
// TextDataMgr forwards to a manager over the sample, and answers the texts the special
// pages show from what a test sets: display names (the keyword itself unless set),
// resource strings ("S<id>" unless set), constraint states, current wide and integer
// values that the description lacks, and feature keywords in place of the description's
// (an empty value list: the keyword is missing).
#pragma once

#include "qvpf/datamgr.h"
#include "win/error.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pftest {

class TextDataMgr : public Qvpf::CDataMgr {
 public:
  std::map<std::string, std::u16string> featureNames;        // feature -> display name
  std::map<std::string, std::u16string> optionNames;         // "feature option" -> display name
  std::map<uint32_t, std::u16string> strings;                // id -> text
  std::map<std::string, int32_t> states;                     // feature -> constraint state
  std::map<std::string, std::u16string> wide;                // feature -> current wide value
  std::map<std::string, int32_t> ints;                       // feature -> current integer
  std::map<std::string, std::vector<std::string>> keywords;  // "feature keyword" -> values

  using CDataMgr::GetFeatureDisplayName;
  using CDataMgr::GetOptionDisplayName;
  using CDataMgr::LoadString;

  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    const auto it = featureNames.find(feature);
    name = it != featureNames.end() ? it->second : Widen(feature);
    return true;
  }
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    const auto it = optionNames.find(feature + " " + option);
    name = it != optionNames.end() ? it->second : Widen(option);
    return true;
  }
  bool LoadString(UINT id, std::u16string& text) override {
    const auto it = strings.find(id);
    text = it != strings.end() ? it->second : u"S" + Widen(std::to_string(id));
    return true;
  }
  int32_t GetConstraintState(const char* feature) override {
    const auto it = states.find(feature);
    return it != states.end() ? it->second : 0;
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    const auto it = wide.find(feature);
    if (it == wide.end()) return CDataMgr::GetOptionWide(feature, value);
    value = it->second;
    return S_OK;
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    const auto it = ints.find(feature);
    if (it == ints.end()) return CDataMgr::GetOptionInt(feature, value);
    value = it->second;
    return S_OK;
  }

  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    const auto it = keywords.find(feature + " " + keyword);
    if (it == keywords.end()) return CDataMgr::GetFeatureKeywordValue(feature, keyword, values);
    values = it->second;
    return values.empty() ? E_FAIL : S_OK;
  }

  static std::u16string Widen(const std::string& text) { return {text.begin(), text.end()}; }
};

}  // namespace pftest
