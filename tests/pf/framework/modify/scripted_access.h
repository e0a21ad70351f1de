// tests/pf/framework/modify/scripted_access.h - feature values behind a manager or a
// light access
// One table of current options (texts by feature name) answers through either door the
// DEVMODE rules use: a device-model manager or a light access. A feature missing from the
// table cannot be read; a feature named in `refused` cannot be written. Every write is
// recorded. The manager also answers the "PaperSize" form search from `forms`.
#pragma once

#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dmliteaccess.h"
#include "win/error.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace modifytest {

using Options = std::map<std::string, std::string>;

/// A "PaperSize" option as the form search sees it.
struct Form {
  std::string option;
  std::string formId;         ///< "" for none
  int32_t dimension[2] = {};  ///< width, length in micrometres
  DWORD type = Qvpf::kAnswerSize;
};

struct ScriptedOptions {
  Options options;
  std::set<std::string> refused;
  std::vector<std::string> writes;  ///< "feature=value" in write order
  HRESULT refusal = E_FAIL;         ///< what a refused write answers
  /// What a write of a feature also changes (as the paper size rewrites dmFields).
  std::map<std::string, Options> sideEffects;

  HRESULT Get(const std::string& feature, std::string& value) const {
    auto it = options.find(feature);
    if (it == options.end()) {
      value.clear();
      return E_FAIL;
    }
    value = it->second;
    return S_OK;
  }
  HRESULT GetInt(const std::string& feature, int32_t& value) const {
    std::string text;
    value = 0;
    if (Get(feature, text) != S_OK) return E_FAIL;
    value = std::atoi(text.c_str());
    return S_OK;
  }
  HRESULT Set(const std::string& feature, const std::string& value) {
    if (refused.count(feature) != 0) return refusal;
    options[feature] = value;
    writes.push_back(feature + "=" + value);
    if (auto it = sideEffects.find(feature); it != sideEffects.end())
      for (const auto& [name, text] : it->second) options[name] = text;
    return S_OK;
  }
};

/// A manager whose option reads and writes go to the table; the rest is the real
/// manager's (so the merged paper size is recorded as the manager records it).
class ScriptedManager : public Qvpf::CDeviceModelMgr {
 public:
  explicit ScriptedManager(ScriptedOptions& table) : m_table(table) {}
  using Qvpf::CDeviceModelMgr::GetOptionNames;

  std::vector<Form> forms;
  DWORD lastOptionFlags = 0;

  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    return m_table.Get(feature, value);
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    return m_table.GetInt(feature, value);
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& value) override {
    return m_table.Set(feature, value);
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    return m_table.Set(feature, std::to_string(value));
  }
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags) override {
    if (feature != "PaperSize" || forms.empty()) return E_FAIL;
    lastOptionFlags = flags;
    names.clear();
    for (const Form& f : forms) names.push_back(f.option);
    return S_OK;
  }
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    const Form* f = Find(feature, option.c_str());
    if (f == nullptr || keyword != "FormID" || f->formId.empty()) return E_FAIL;
    values.push_back(f->formId);
    return S_OK;
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    const Form* f = Find(feature, option);
    if (f == nullptr || std::strcmp(keyword, "PaperDimension") != 0) return E_FAIL;
    *type = f->type;
    *value = reinterpret_cast<const BYTE*>(f->dimension);
    *size = 8;
    return S_OK;
  }

 private:
  const Form* Find(const std::string& feature, const char* option) const {
    if (feature != "PaperSize") return nullptr;
    for (const Form& f : forms)
      if (f.option == option) return &f;
    return nullptr;
  }
  ScriptedOptions& m_table;
};

/// A light access over the table and, for the core, over \p devmode.
class ScriptedLiteAccess : public Qvpf::CDMLiteAccess {
 public:
  ScriptedLiteAccess(ScriptedOptions& table, DEVMODEW* devmode = nullptr)
      : Qvpf::CDMLiteAccess(nullptr, nullptr, devmode, nullptr, nullptr), m_table(table) {}

  HRESULT GetFeatureIntValue(const std::string& feature, int32_t* value) override {
    return m_table.GetInt(feature, *value);
  }
  HRESULT GetFeatureOption(const std::string& feature, std::string* option) override {
    return m_table.Get(feature, *option);
  }
  HRESULT SetFeatureIntValue(const std::string& feature, int32_t value) override {
    return m_table.Set(feature, std::to_string(value));
  }
  HRESULT SetFeatureOption(const std::string& feature, const std::string& option) override {
    return m_table.Set(feature, option);
  }

 private:
  ScriptedOptions& m_table;
};

}  // namespace modifytest
