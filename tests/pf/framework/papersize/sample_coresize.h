// tests/pf/framework/papersize/sample_coresize.h - "PaperSize" of the sample printer's core
// A reset host with the sample printer on one core, its public DEVMODE and core helper,
// and a manager over the stand-in description model, initialised in UI mode: its
// "PaperSize" is the class of that core. Settings the sample description does not hold
// (the margins), global keywords and withheld option keywords answer from maps the test
// fills; everything else is the manager's own answer.
#pragma once

#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/forms.h"
#include "qvpf/papersize_core.h"
#include "mgr/standin_models.h"
#include "vnf/sample_desc.h"
#include "win/error.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pftest {

class CoreSizeManager : public mgrtest::TestManager {
 public:
  std::map<std::string, std::string> settings;  ///< feature -> current option
  /// Global keyword -> its text, or none for a keyword the description lacks.
  std::map<std::string, std::optional<std::string>> keywords;
  std::set<std::string> withheld;  ///< "option keyword" of "PaperSize"

  HRESULT GetOption(const char* feature, const char** option) override {
    if (const std::string* value = Setting(feature)) {
      *option = value->c_str();
      return S_OK;
    }
    return TestManager::GetOption(feature, option);
  }
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    if (const std::string* value = Setting(feature)) {
      *option = value->c_str();
      return S_OK;
    }
    return TestManager::GetOptionInDevmode(devmode, size, feature, option);
  }
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    const auto it = keywords.find(keyword);
    if (it == keywords.end()) return TestManager::GetKeywordString(keyword, value);
    if (!it->second) return E_FAIL;
    value = *it->second;
    return S_OK;
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    if (std::string(feature) == "PaperSize" &&
        withheld.count(std::string(option) + " " + keyword) != 0) {
      return E_FAIL;
    }
    return TestManager::GetOptionAttribute(feature, option, keyword, type, value, size);
  }

 private:
  const std::string* Setting(const char* feature) const {
    const auto it = feature != nullptr ? settings.find(feature) : settings.end();
    return it != settings.end() ? &it->second : nullptr;
  }
};

/// The 32-bit values of a size (width, length) or an area (left, bottom, right, top).
using Longs = std::vector<LONG>;

class CoreSizeTest : public ::testing::Test {
 protected:
  explicit CoreSizeTest(host::CoreDriver core) : m_core(core) {}

  void SetUp() override {
    host::resetAll();
    Qvpf::CForm::ResetProcessState();
    host::installSampleDevice(m_core);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    Qvpf::CVnfTree tree(path);
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
    m_desc->SetFolder(path);
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, m_core);
    m_mgr.SetPrinterHandle(m_printer);
    m_mgr.SetDeviceDescription(m_desc.get());
    m_mgr.SetPublicDevmode(Devmode());
    const bool unidrv = m_core == host::CoreDriver::Unidrv;
    void* core = nullptr;
    ASSERT_EQ(
        m_helper->QueryInterface(unidrv ? IID_IPrintCoreHelperUni : IID_IPrintCoreHelperPS, &core),
        S_OK);
    m_coreHelper = static_cast<IPrintCoreHelper*>(core);
    if (unidrv) {
      m_mgr.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(core));
    } else {
      m_mgr.SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(core));
    }
    ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  }
  void TearDown() override {
    Qvpf::CForm::ResetProcessState();
    if (m_coreHelper != nullptr) m_coreHelper->Release();
    if (m_helper != nullptr) m_helper->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  }

  /// The description's "PaperSize" node.
  Qvpf::VnfNodeHandle PaperSizeNode() {
    Qvpf::VnfNodeHandle node;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", "PaperSize"), S_OK);
    return node;
  }
  /// A new feature of class \p T over the description's "PaperSize" and \p models (the
  /// manager's when null), beside the manager's own.
  template <class T>
  std::unique_ptr<T> NewPaperSize(Qvpf::CDeviceModelContainer* models = nullptr) {
    const Qvpf::VnfNodeHandle node = PaperSizeNode();
    return std::make_unique<T>(&m_mgr, models != nullptr ? models : m_mgr.GetDeviceModels(),
                               m_desc->GetNodeValue(&node), node, 1);
  }
  /// The manager's own "PaperSize" as class \p T; null when it is another class.
  template <class T>
  T* HeldPaperSize() {
    return dynamic_cast<T*>(m_mgr.FindFeature("PaperSize"));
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

  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  DWORD DevmodeSize() const { return static_cast<DWORD>(m_devmode.size()); }

  host::CoreDriver m_core;
  HANDLE m_printer = nullptr;
  IUnknown* m_helper = nullptr;
  IPrintCoreHelper* m_coreHelper = nullptr;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  std::vector<uint8_t> m_devmode;
  CoreSizeManager m_mgr;
};

}  // namespace pftest
