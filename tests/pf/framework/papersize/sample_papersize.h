// tests/pf/framework/papersize/sample_papersize.h - paper-size features over the sample
// A reset host with the sample printer on one core, its public DEVMODE and core helper,
// and a manager over a stand-in description model that keeps values in memory,
// initialised. PaperSize<T>() makes a paper-size feature of class T over the
// description's "PaperSize" beside the manager's own features.
#pragma once

#include "../../support/compiled_description.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/forms.h"
#include "mgr/standin_models.h"
#include "vnf/sample_desc.h"
#include "win/error.h"
#include "win/spooler.h"

#include "host/printcore.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pftest {

/// The manager tests' stand-in description model, also reading and writing "in a DEVMODE"
/// (the values it keeps): a feature the description lacks fails, so that the next model
/// answers, as the description's own model does.
class PaperDescriptionModel : public mgrtest::StandinDescriptionModel {
 public:
  using StandinDescriptionModel::StandinDescriptionModel;
  HRESULT GetOptionInDevmode(const DEVMODEW*, DWORD, const char* feature,
                             const char** option) override {
    return GetOption(feature, option);
  }
  HRESULT SetOptionsInDevmode(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION* pairs,
                              DWORD count, DWORD* written, DWORD* result) override {
    if (pairs == nullptr || count == 0) return E_FAIL;
    const HRESULT hr = SetOption(&pairs[0], result);
    if (SUCCEEDED(hr) && written != nullptr) *written = 1;
    return hr;
  }
};

class PaperContainer : public Qvpf::CDeviceModelContainer {
 public:
  HRESULT CreatePlugInModel(Qvpf::CDeviceDescription_PlugIn* description, BYTE*, HANDLE) override {
    if (GetModel(Qvpf::kModelKeyPlugIn) == nullptr) {
      std::unique_ptr<Qvpf::CDeviceModel> model =
          std::make_unique<PaperDescriptionModel>(description);
      AddModel(Qvpf::kModelKeyPlugIn, model);
    }
    return S_OK;
  }
};

class PaperManager : public Qvpf::CDeviceModelMgr {
 public:
  PaperManager() : CDeviceModelMgr(std::make_unique<PaperContainer>()) {}
  /// Set: answers whether the driver is customised in place of the description.
  std::optional<bool> customized;
  bool IsDriverCustomized() override {
    return customized.has_value() ? *customized : CDeviceModelMgr::IsDriverCustomized();
  }
  PaperDescriptionModel* Description() {
    return static_cast<PaperDescriptionModel*>(GetDeviceModels()->GetModel(Qvpf::kModelKeyPlugIn));
  }
};

class SamplePaperSizeTest : public ::testing::Test {
 protected:
  explicit SamplePaperSizeTest(host::CoreDriver core = host::CoreDriver::Unidrv) : m_core(core) {}

  void SetUp() override {
    host::resetAll();
    Qvpf::CForm::ResetProcessState();
    host::installSampleDevice(m_core);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescriptionFiles(path));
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

  /// A feature of class \p T over the description's "PaperSize".
  template <class T>
  std::unique_ptr<T> PaperSize() {
    Qvpf::VnfNodeHandle node;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", "PaperSize"), S_OK);
    return std::make_unique<T>(&m_mgr, m_mgr.GetDeviceModels(), m_desc->GetNodeValue(&node), node,
                               1);
  }
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  DWORD DevmodeSize() const { return static_cast<DWORD>(m_devmode.size()); }
  /// The current option of a description feature in the stand-in model.
  std::string& Setting(const char* feature) { return m_mgr.Description()->options[feature]; }

  host::CoreDriver m_core;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  HANDLE m_printer = nullptr;
  IUnknown* m_helper = nullptr;
  IPrintCoreHelper* m_coreHelper = nullptr;
  std::vector<uint8_t> m_devmode;
  PaperManager m_mgr;
};

}  // namespace pftest
