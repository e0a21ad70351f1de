// tests/pf/framework/papersize/derived_paper_mgr.h - a manager that answers as "PaperSize"
// would, for the features that take their lists from it
// "PaperSize" answers its option list by selection flags and the attributes of its
// records; like the real feature it rebuilds its list in the same storage at every
// request, so a caller that kept its pointers sees them change. Other features' keywords
// come from the sample description unless a test scripts them; settings live in memory,
// and the name of the feature under test is routed to that feature.
#pragma once

#include "qvpf/feature.h"
#include "qvpf/papersize_derived.h"
#include "feature/sample_features.h"

#include "host/system.h"
#include "win/system.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace pftest {

/// One option of the "PaperSize" stand-in.
struct StandInPaper {
  std::string option;
  DWORD kind;                ///< 0 standard size, 1 common form, 2 local form, 3 the custom size
  Qvpf::PaperExtent extent;  ///< micrometres
  std::u16string formName;
  std::u16string displayName;
  std::string ddmMap;        ///< "*DdmMap:"; empty: none
  std::string mmDimensions;  ///< "*MMDimensions:" (tenths of a millimetre); empty: none
};

/// Selection flags of the "PaperSize" list.
inline constexpr DWORD kStandard = 0x01, kCustom = 0x02, kCommon = 0x04, kLocal = 0x08,
                       kUnfiltered = 0x20;

class PaperSizeStandInMgr : public SampleFeatureMgr {
 public:
  std::vector<StandInPaper> papers;
  /// Standard sizes the "@CM_PaperSize" filter leaves out (unless 0x20 is asked).
  std::vector<std::string> hiddenByPaperSizeMacro;
  bool listFails = false;
  bool uiMode = true;
  /// Current options and settings by feature name; wide settings apart.
  std::map<std::string, std::string> settings;
  std::map<std::string, std::u16string> wideSettings;
  /// Scripted feature keywords {feature, keyword}, before the description's; an empty
  /// list is a keyword that cannot be read.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> featureKeywords;
  /// Scripted option keywords {feature, option, keyword}, before the description's.
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>>
      optionKeywords;
  std::map<std::string, std::string> keywords;
  /// The feature under test: reads and writes of its name go to it.
  Qvpf::CFeature* routed = nullptr;
  /// What was asked of "PaperSize".
  std::vector<DWORD> askedFlags;
  std::vector<std::string> askedAttributes;
  SampleDescriptionModel* descModel = nullptr;

  StandInPaper* Find(const std::string& option) {
    for (StandInPaper& p : papers) {
      if (p.option == option) return &p;
    }
    return nullptr;
  }
  void Remove(const std::string& option) {
    std::erase_if(papers, [&](const StandInPaper& p) { return p.option == option; });
  }

  HRESULT GetOptionArray(const char* feature, const char* const** options, DWORD* count,
                         DWORD flags) override {
    if (std::string(feature) != "PaperSize" || listFails) return E_FAIL;
    askedFlags.push_back(flags);
    if (flags == 0) flags = 0x1F;
    // Kind order of the real list: standard, common, local, custom.
    size_t n = 0;
    for (DWORD kind : {0u, 1u, 2u, 3u}) {
      const DWORD bit = kind == 0 ? kStandard : kind == 1 ? kCommon : kind == 2 ? kLocal : kCustom;
      if ((flags & bit) == 0) continue;
      for (const StandInPaper& p : papers) {
        if (p.kind != kind) continue;
        if (kind == 0 && (flags & kUnfiltered) == 0 &&
            std::find(hiddenByPaperSizeMacro.begin(), hiddenByPaperSizeMacro.end(), p.option) !=
                hiddenByPaperSizeMacro.end()) {
          continue;
        }
        std::strncpy(m_names[n].data(), p.option.c_str(), m_names[n].size() - 1);
        m_list[n] = m_names[n].data();
        ++n;
      }
    }
    // The slots after the answer are overwritten too, as freed records would be.
    for (size_t i = n; i < m_names.size(); ++i) std::strcpy(m_names[i].data(), "(stale)");
    *options = m_list.data();
    *count = static_cast<DWORD>(n);
    return S_OK;
  }

  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    if (std::string(feature) != "PaperSize") return E_FAIL;
    askedAttributes.push_back(keyword);
    StandInPaper* p = Find(option);
    if (p == nullptr) return E_FAIL;
    const std::string k = keyword;
    if (k == "PaperDimension") return Answer(8, p->extent.data(), 8, type, value, size);
    if (k == "FormType") return Answer(2, &p->kind, 4, type, value, size);
    if (k == "FormName") return Wide(p->formName, type, value, size);
    if (k == "DisplayName" || k == "DisplayNameBase")
      return Wide(p->displayName, type, value, size);
    const std::string* text = k == "*DdmMap:"         ? &p->ddmMap
                              : k == "*MMDimensions:" ? &p->mmDimensions
                                                      : nullptr;
    if (text == nullptr || text->empty()) return E_FAIL;
    return Answer(5, text->c_str(), static_cast<DWORD>(text->size() + 1), type, value, size);
  }
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    StandInPaper* p = feature == "PaperSize" ? Find(option) : nullptr;
    if (p == nullptr || p->displayName.empty()) return false;
    name = p->displayName;
    return true;
  }
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    if (auto it = optionKeywords.find({feature, option, keyword}); it != optionKeywords.end()) {
      values = it->second;
      return S_OK;
    }
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (feature == "PaperSize") {
      if (FAILED(GetOptionAttribute("PaperSize", option.c_str(), keyword.c_str(), &type, &value,
                                    &size))) {
        return E_FAIL;
      }
    } else if (descModel == nullptr ||
               FAILED(descModel->GetOptionAttribute(feature.c_str(), option.c_str(),
                                                    keyword.c_str(), &type, &value, &size))) {
      return E_FAIL;
    }
    values = {reinterpret_cast<const char*>(value)};
    return S_OK;
  }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (auto it = featureKeywords.find({feature, keyword}); it != featureKeywords.end()) {
      values = it->second;
      return values.empty() ? E_FAIL : S_OK;
    }
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (descModel == nullptr || FAILED(descModel->QueryFeatureByName(
                                    feature.c_str(), keyword.c_str(), &type, &value, &size))) {
      return E_FAIL;
    }
    values = {reinterpret_cast<const char*>(value)};
    return S_OK;
  }
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    auto it = keywords.find(keyword);
    if (it == keywords.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }

  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    if (IsRouted(feature)) {
      const char* option = nullptr;
      if (FAILED(routed->GetOption(&option))) return E_FAIL;
      value = option;
      return S_OK;
    }
    auto it = settings.find(feature);
    if (it == settings.end()) return FakeDeviceModelMgr::GetOptionString(feature, value);
    value = it->second;
    return S_OK;
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    std::string text;
    if (FAILED(GetOptionString(feature, text)))
      return FakeDeviceModelMgr::GetOptionInt(feature, value);
    value = std::atoi(text.c_str());
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    if (IsRouted(feature)) return routed->SetOption(option.c_str()) == S_OK ? S_OK : E_FAIL;
    settings[feature] = option;
    return S_OK;
  }
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    return SetOptionString(feature, std::to_string(value));
  }
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) override {
    wideSettings[feature] = option;
    return S_OK;
  }
  bool IsUIMode() override { return uiMode; }

 private:
  bool IsRouted(const std::string& feature) const {
    return routed != nullptr && feature == routed->GetName();
  }
  static HRESULT Answer(DWORD t, const void* data, DWORD n, DWORD* type, const BYTE** value,
                        DWORD* size) {
    *type = t;
    *value = static_cast<const BYTE*>(data);
    *size = n;
    return S_OK;
  }
  static HRESULT Wide(const std::u16string& text, DWORD* type, const BYTE** value, DWORD* size) {
    return Answer(6, text.c_str(), static_cast<DWORD>(text.size() * 2), type, value, size);
  }

  std::array<std::array<char, 32>, 16> m_names{};
  std::array<const char*, 16> m_list{};
};

/// The sample printer's description features, built over the "PaperSize" stand-in, with
/// a few papers (micrometres) within custom-page limits
/// of 90000..300000 by 148000..450000.
class DerivedPaperTest : public SampleFeatureTest {
 protected:
  explicit DerivedPaperTest(host::CoreDriver core = host::CoreDriver::Unidrv)
      : SampleFeatureTest(core) {}

  void SetUp() override {
    SampleFeatureTest::SetUp();
    host::setLocaleInfo(LOCALE_ICOUNTRY, u"49");
    m_paper.description = m_desc.get();
    m_paper.descModel = m_descModel;
    m_paper.settings["PaperSize"] = "A4";
    m_paper.featureKeywords[{"CustomPageWidth", "*MaxValue:"}] = {"3000"};
    m_paper.featureKeywords[{"CustomPageWidth", "*MinValue:"}] = {"900"};
    m_paper.featureKeywords[{"CustomPageLength", "*MaxValue:"}] = {"4500"};
    m_paper.featureKeywords[{"CustomPageLength", "*MinValue:"}] = {"1480"};
    m_paper.papers = {
        {"A4", 0, {210000, 297000}, u"A4", u"A4", "9", "(2100,2970)"},
        {"LETTER", 0, {215900, 279400}, u"Letter", u"Letter", "1", "(2160,2790)"},
        {"A3", 0, {297000, 420000}, u"A3", u"A3", "8", ""},
        {"SpecifySize", 3, {0, 0}, u"", u"Custom Size", "", ""},
        // At the shortest length allowed: still within the limits.
        {"QVC_1", 1, {100000, 148000}, u"TQ Postcard", u"TQ Postcard (100 x 148 mm)", "", ""},
        {"QVC_2", 1, {210000, 900000}, u"TQ Banner", u"TQ Banner (210 x 900 mm)", "", ""},
        {"QVL_1", 2, {120000, 235000}, u"Own Envelope", u"Own Envelope (120 x 235 mm)", "", ""},
    };
  }
  void TearDown() override {
    m_paper.routed = nullptr;
    SampleFeatureTest::TearDown();
  }

  /// A feature of class \p F over the sample description node \p name, routed.
  template <class F>
  std::unique_ptr<F> Make(const char* name, BYTE needOptionUpdate = 1) {
    Qvpf::VnfNodeHandle node;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", name), S_OK) << name;
    auto feature = std::make_unique<F>(&m_paper, &m_container, m_desc->GetNodeValue(&node), node,
                                       needOptionUpdate);
    m_paper.routed = feature.get();
    return feature;
  }

  /// The wide text of an option attribute; "(failed)" on failure.
  static std::u16string WideAttribute(Qvpf::CFeature& feature, const char* option,
                                      const char* attribute) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.GetOptionAttribute(option, attribute, &type, &value, &size)) || type != 6) {
      return u"(failed)";
    }
    return std::u16string(reinterpret_cast<const char16_t*>(value), size / 2);
  }
  /// The "PaperDimension" of an option; {-1, -1} on failure.
  static Qvpf::PaperExtent Dimension(Qvpf::CFeature& feature, const char* option) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    Qvpf::PaperExtent e{-1, -1};
    if (SUCCEEDED(feature.GetOptionAttribute(option, "PaperDimension", &type, &value, &size)) &&
        type == 8 && size == 8) {
      std::memcpy(e.data(), value, 8);
    }
    return e;
  }
  /// The "DefaultOption" the feature answers itself, checked to be narrow text with its
  /// terminator counted; "(failed)" on failure.
  static std::string DefaultOption(Qvpf::CFeature& feature) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.QueryFeatureAttribute("DefaultOption", &type, &value, &size))) {
      return "(failed)";
    }
    const std::string text = reinterpret_cast<const char*>(value);
    EXPECT_EQ(type, 5u);
    EXPECT_EQ(size, text.size() + 1);
    return text;
  }
  /// The option text the feature reads; "(failed)" on failure.
  static std::string Current(Qvpf::CFeature& feature) {
    const char* option = nullptr;
    if (FAILED(feature.GetOption(&option))) return "(failed)";
    return option;
  }
  using Names = std::vector<std::string>;

  PaperSizeStandInMgr m_paper;
};

}  // namespace pftest
