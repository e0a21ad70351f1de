// tests/pf/framework/papersize/sample_coresize.h - "PaperSize" of the sample printer's core
// The paper-size tests' sample printer on the core of one class (the manager's own
// "PaperSize" is of that class), and the test's own feature of that class, made for a
// manager that answers from maps what the sample description does not hold.
#pragma once

#include "qvpf/papersize_core.h"
#include "papersize/sample_papersize.h"
#include "support/fake_devicemodelmgr.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace pftest {

/// The manager a test's own "PaperSize" is made for: it answers from maps the settings the
/// sample description does not hold (the margins), global keywords and scripted or withheld
/// option keywords of "PaperSize", and hands everything else the feature asks to \p target.
class CoreSizeManager : public FakeDeviceModelMgr {
 public:
  explicit CoreSizeManager(Qvpf::IDeviceModelMgr& target) : m_target(target) {}

  std::map<std::string, std::string> settings;  ///< feature -> current option
  /// Global keyword -> its text, or none for a keyword the description lacks.
  std::map<std::string, std::optional<std::string>> keywords;
  std::set<std::string> withheld;  ///< "option keyword" of "PaperSize"
  /// A typed answer: type code and bytes.
  struct Answer {
    DWORD type;
    std::vector<BYTE> bytes;
  };
  std::map<std::string, Answer> answers;  ///< "option keyword" of "PaperSize"

  HRESULT GetOption(const char* feature, const char** option) override {
    if (const std::string* value = Setting(feature)) {
      *option = value->c_str();
      return S_OK;
    }
    return m_target.GetOption(feature, option);
  }
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    if (const std::string* value = Setting(feature)) {
      *option = value->c_str();
      return S_OK;
    }
    return m_target.GetOptionInDevmode(devmode, size, feature, option);
  }
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    const std::string* setting = Setting(feature.c_str());
    if (setting == nullptr) return m_target.GetOptionString(feature, value);
    value = *setting;
    return S_OK;
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    const std::string* setting = Setting(feature.c_str());
    if (setting == nullptr) return m_target.GetOptionInt(feature, value);
    value = std::atoi(setting->c_str());
    return S_OK;
  }
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    const auto it = keywords.find(keyword);
    if (it == keywords.end()) return m_target.GetKeywordString(keyword, value);
    if (!it->second) return E_FAIL;
    value = *it->second;
    return S_OK;
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    const std::string key = std::string(option) + " " + keyword;
    if (std::string(feature) == "PaperSize" && withheld.count(key) != 0) return E_FAIL;
    if (const auto it = answers.find(key);
        std::string(feature) == "PaperSize" && it != answers.end()) {
      *type = it->second.type;
      *value = it->second.bytes.data();
      *size = static_cast<DWORD>(it->second.bytes.size());
      return S_OK;
    }
    return m_target.GetOptionAttribute(feature, option, keyword, type, value, size);
  }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    return m_target.GetFeatureKeywordValue(feature, keyword, values);
  }
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                             const char* option) override {
    return m_target.SetOptionInDevmode(devmode, size, feature, option);
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    return m_target.SetOptionString(feature, option);
  }
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) override {
    return m_target.SetOptionWide(feature, option);
  }
  HANDLE GetPrinterHandle() override { return m_target.GetPrinterHandle(); }
  Qvpf::CDeviceDescription_PlugIn* GetDeviceDescription() override {
    return m_target.GetDeviceDescription();
  }
  int32_t GetCurrentStoreKind() override { return m_target.GetCurrentStoreKind(); }
  bool IsUIMode() override { return m_target.IsUIMode(); }
  bool IsDevmodeEmulationEnabled() override { return m_target.IsDevmodeEmulationEnabled(); }
  bool IsDriverCustomized() override { return m_target.IsDriverCustomized(); }

 private:
  const std::string* Setting(const char* feature) const {
    const auto it = feature != nullptr ? settings.find(feature) : settings.end();
    return it != settings.end() ? &it->second : nullptr;
  }

  Qvpf::IDeviceModelMgr& m_target;
};

/// The 32-bit values of a size (width, length) or an area (left, bottom, right, top).
using Longs = std::vector<LONG>;

/// What a standard size of the sample answers.
struct StandardSize {
  const char* option;
  LONG formId;
  const char16_t* formName;
  Longs dimension;  ///< "PaperDimension"
  Longs area;       ///< "ImageableArea": left, bottom, right, top from the top-left corner
};

/// The sample printer on the core of \p Feature, with a feature of that class made for a
/// CoreSizeManager over the initialised manager.
template <class Feature>
class CoreSizeTest : public SamplePaperSizeTest {
 protected:
  static constexpr host::CoreDriver kCore = std::is_same_v<Feature, Qvpf::CFeature_PaperSize_PS>
                                                ? host::CoreDriver::PScript5
                                                : host::CoreDriver::Unidrv;

  CoreSizeTest() : SamplePaperSizeTest(kCore) {}
  void TearDown() override {
    m_paper.reset();
    SamplePaperSizeTest::TearDown();
  }

  /// A new feature over the description's "PaperSize" and \p models (the manager's when
  /// null), made for the scripted manager.
  std::unique_ptr<Feature> NewPaperSize(Qvpf::CDeviceModelContainer* models = nullptr) {
    Qvpf::VnfNodeHandle node;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", "PaperSize"), S_OK);
    return std::make_unique<Feature>(&m_scripted,
                                     models != nullptr ? models : m_mgr.GetDeviceModels(),
                                     m_desc->GetNodeValue(&node), node, 1);
  }
  /// The test's feature, made at first use.
  Feature& Paper() {
    if (m_paper == nullptr) m_paper = NewPaperSize();
    return *m_paper;
  }
  /// The manager's own "PaperSize" as class \p T; null when it is another class.
  template <class T>
  T* HeldPaperSize() {
    return dynamic_cast<T*>(m_mgr.FindFeature("PaperSize"));
  }
  std::map<std::string, std::string>& Settings() { return m_scripted.settings; }

  /// The factory made the manager's "PaperSize" of class \p Feature; it offers the
  /// sample's sizes and the custom size.
  void ExpectTheFactorysClass() {
    EXPECT_NE(HeldPaperSize<Feature>(), nullptr);
    EXPECT_EQ(Options(Paper(), Qvpf::kPaperSelectFixed | Qvpf::kPaperSelectCustom |
                                   Qvpf::kPaperSelectNoMacroFilter),
              (std::vector<std::string>{"A4", "LETTER", "A5", "SpecifySize"}));
  }
  /// Each size's answers; the area twice, as it is recomputed at every question.
  void ExpectStandardSizes(const std::vector<StandardSize>& sizes) {
    for (const StandardSize& c : sizes) {
      SCOPED_TRACE(c.option);
      EXPECT_EQ(Number(Paper(), c.option, "FormID"), c.formId);
      EXPECT_EQ(WideText(Paper(), c.option, "FormName"), c.formName);
      EXPECT_EQ(Values(Paper(), c.option, "PaperDimension"), c.dimension);
      EXPECT_EQ(Values(Paper(), c.option, "ImageableArea"), c.area);
      EXPECT_EQ(Values(Paper(), c.option, "ImageableArea"), c.area);
    }
  }

  /// The values of a size or area answer of \p feature's \p option; empty when it fails.
  static Longs Values(Qvpf::CFeature& feature, const char* option, const char* attribute) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.GetOptionAttribute(option, attribute, &type, &value, &size)) ||
        value == nullptr) {
      return {};
    }
    Longs out(size / sizeof(LONG));
    std::memcpy(out.data(), value, out.size() * sizeof(LONG));
    return out;
  }
  /// A wide-text answer of \p feature's \p option; "(failed)" when it fails.
  static std::u16string WideText(Qvpf::CFeature& feature, const char* option,
                                 const char* attribute) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.GetOptionAttribute(option, attribute, &type, &value, &size)) ||
        value == nullptr || type != Qvpf::kAnswerWideText) {
      return u"(failed)";
    }
    std::u16string text(size / sizeof(WCHAR), u'\0');
    std::memcpy(text.data(), value, text.size() * sizeof(WCHAR));
    return text.substr(0, text.find(u'\0'));
  }
  /// A 32-bit answer of \p feature's \p option; -1 when it fails.
  static LONG Number(Qvpf::CFeature& feature, const char* option, const char* attribute) {
    const Longs values = Values(feature, option, attribute);
    return values.size() == 1 ? values[0] : -1;
  }
  /// The option names \p flags select.
  static std::vector<std::string> Options(Qvpf::CFeature& feature, DWORD flags) {
    const char* const* names = nullptr;
    DWORD count = 0;
    if (FAILED(feature.GetOptionArray(&names, &count, flags))) return {"(failed)"};
    return std::vector<std::string>(names, names + count);
  }

  CoreSizeManager m_scripted{m_mgr};
  std::unique_ptr<Feature> m_paper;
};

}  // namespace pftest
