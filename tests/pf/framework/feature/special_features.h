// tests/pf/framework/feature/special_features.h - the sample printer for the specialised
// features
// The manager answers as the real one routes: a feature of the description (or one the
// test has given a value) from the description model, any other name from the core
// model; it records the option writes, hands out the open sample printer and a public
// DEVMODE, and answers the paper dimensions the zoom is computed from.
#pragma once

#include "qvpf/corekind.h"
#include "qvpf/feature_special.h"

#include "feature/sample_features.h"
#include "win/spooler.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

class SpecialFeatureMgr : public SampleFeatureMgr {
 public:
  SampleDescriptionModel* descModel = nullptr;
  Qvpf::CDeviceModelContainer* models = nullptr;
  HANDLE printer = nullptr;
  DEVMODEW* publicDevmode = nullptr;
  /// "feature=option" of every SetOptionString / SetOptionInDevmode, in order.
  std::vector<std::string> writes;
  /// "PaperSize" keyword lists by {option, keyword}.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> paperKeywords;

  HRESULT GetOption(const char* feature, const char** option) override {
    return ModelOf(feature)->GetOption(feature, option);
  }
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    const char* option = nullptr;
    value.clear();
    if (FAILED(GetOption(feature.c_str(), &option)) || option == nullptr) return E_FAIL;
    value = option;
    return S_OK;
  }
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    return ModelOf(feature)->GetOptionInDevmode(devmode, size, feature, option);
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    writes.push_back(feature + "=" + option);
    const PRINT_FEATURE_OPTION pair{feature.c_str(), option.c_str()};
    DWORD result = 0;
    return ModelOf(pair.pszFeature)->SetOption(&pair, &result);
  }
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                             const char* option) override {
    writes.push_back(std::string(feature) + "=" + option);
    const PRINT_FEATURE_OPTION pair{feature, option};
    DWORD written = 0, result = 0;
    return ModelOf(feature)->SetOptionsInDevmode(devmode, size, FALSE, &pair, 1, &written, &result);
  }
  HANDLE GetPrinterHandle() override { return printer; }
  DEVMODEW* GetPublicDevmode() override { return publicDevmode; }
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    auto it = paperKeywords.find({option, keyword});
    if (feature != "PaperSize" || it == paperKeywords.end()) return E_FAIL;
    values = it->second;
    return S_OK;
  }

 private:
  Qvpf::CDeviceModel* ModelOf(const char* feature) {
    Qvpf::VnfNodeHandle node;
    if (descModel->values.count(feature) != 0 ||
        SUCCEEDED(description->FindKeywordValue(nullptr, &node, "*Feature:", feature))) {
      return descModel;
    }
    return models->GetModel(Qvpf::kModelKeyCore);
  }
};

class SpecialFeatureTest : public SampleFeatureTest {
 protected:
  explicit SpecialFeatureTest(host::CoreDriver core = host::CoreDriver::Unidrv)
      : SampleFeatureTest(core) {}

  void SetUp() override {
    SampleFeatureTest::SetUp();
    Qvpf::SetCoreKind(m_core == host::CoreDriver::Unidrv ? Qvpf::kCoreKindUnidrv
                                                         : Qvpf::kCoreKindPostScript);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_special.description = m_desc.get();
    m_special.descModel = m_descModel;
    m_special.models = &m_container;
    m_special.printer = m_printer;
  }
  void TearDown() override {
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
    SampleFeatureTest::TearDown();
  }

  /// The class \p Feature over the description feature \p node (the feature \p name by
  /// default).
  template <class Feature>
  std::unique_ptr<Feature> Make(const char* name, const char* node = nullptr) {
    Qvpf::VnfNodeHandle handle;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &handle, "*Feature:", node ? node : name), S_OK)
        << name;
    return std::make_unique<Feature>(&m_special, &m_container, name, handle);
  }

  /// The current option, "(failed)" on failure.
  static std::string Read(Qvpf::CFeature& feature) {
    const char* option = nullptr;
    if (FAILED(feature.GetOption(&option)) || option == nullptr) return "(failed)";
    return option;
  }
  /// The "DefaultOption" text and its size, "(failed)" on failure.
  static std::pair<std::string, DWORD> DefaultText(Qvpf::CFeature& feature) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.GetFeatureAttribute("DefaultOption", &type, &value, &size))) {
      return {"(failed)", 0};
    }
    return {reinterpret_cast<const char*>(value), size};
  }

  SpecialFeatureMgr m_special;
  HANDLE m_printer = nullptr;
};

}  // namespace pftest
