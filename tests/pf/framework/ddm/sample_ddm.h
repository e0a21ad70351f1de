// tests/pf/framework/ddm/sample_ddm.h - a DEVMODE-mapped manager over the sample printer
// A reset host with the sample printer on Unidrv, its public DEVMODE and core helper, and
// a CDeviceModelMgrDdm over the stand-in description model (settings in memory, read and
// written "in a DEVMODE"), initialised; its adapters are not built yet. Start() can make it
// again over the sample description with more description text merged on top.
#pragma once

#include "../../support/compiled_description.h"
#include "qvpf/ddmadapter.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/forms.h"
#include "papersize/sample_papersize.h"
#include "vnf/sample_desc.h"
#include "win/error.h"
#include "win/spooler.h"

#include "host/printcore.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ddmtest {

/// The manager over the stand-in model; a test may script option lists and refuse
/// writes of some features.
class DdmManager : public Qvpf::CDeviceModelMgrDdm {
 public:
  DdmManager() : CDeviceModelMgrDdm(std::make_unique<pftest::PaperContainer>()) {}

  std::map<std::string, std::vector<std::string>> optionLists;  ///< answered first
  std::set<std::string> refusedWrites;  ///< SetOptionInDevmode answers 1 and writes nothing

  using CDeviceModelMgrDdm::GetOptionNames;
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags) override {
    const auto it = optionLists.find(feature);
    if (it == optionLists.end()) return CDeviceModelMgrDdm::GetOptionNames(feature, names, flags);
    names.insert(names.end(), it->second.begin(), it->second.end());
    return S_OK;
  }
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                             const char* option) override {
    if (refusedWrites.count(feature) != 0) return 1;
    return CDeviceModelMgrDdm::SetOptionInDevmode(devmode, size, feature, option);
  }
  pftest::PaperDescriptionModel* Description() {
    return static_cast<pftest::PaperDescriptionModel*>(
        GetDeviceModels()->GetModel(Qvpf::kModelKeyPlugIn));
  }
};

class SampleDdmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    Qvpf::CForm::ResetProcessState();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperUni, &core), S_OK);
    m_coreHelper = static_cast<IPrintCoreHelperUni*>(core);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    Start();
  }
  void TearDown() override {
    m_mgr.reset();
    Qvpf::CForm::ResetProcessState();
    if (m_coreHelper != nullptr) m_coreHelper->Release();
    if (m_helper != nullptr) m_helper->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  }

  /// A new manager, initialised, over the sample description with \p extraText and the
  /// sample folder's \p extraFile merged on top.
  void Start(const char* extraText = nullptr, const char16_t* extraFile = nullptr) {
    m_mgr.reset();
    Qvpf::CForm::ResetProcessState();
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    std::vector<pftest::DescriptionStep> steps{pftest::DescriptionStep::File(path)};
    if (extraFile != nullptr)
      steps.push_back(pftest::DescriptionStep::File(vnftest::kSampleFolder + extraFile));
    if (extraText != nullptr) steps.push_back(pftest::DescriptionStep::Text(extraText));
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescription(steps));
    m_desc->SetFolder(path);
    m_mgr = std::make_unique<DdmManager>();
    m_mgr->SetPrinterHandle(m_printer);
    m_mgr->SetDeviceDescription(m_desc.get());
    m_mgr->SetPublicDevmode(Devmode());
    m_mgr->SetCoreHelperUni(m_coreHelper);
    ASSERT_EQ(m_mgr->Initialize(true), S_OK);
  }

  DdmManager& Mgr() { return *m_mgr; }
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  DWORD DevmodeSize() const { return static_cast<DWORD>(m_devmode.size()); }
  /// The current option of a description feature in the stand-in model, for writing.
  std::string& Setting(const char* feature) { return m_mgr->Description()->options[feature]; }
  /// The current option as the manager reads it.
  std::string Option(const char* feature) {
    std::string option;
    return SUCCEEDED(m_mgr->GetOptionString(feature, option)) ? option : "(failed)";
  }

  /// Item reads and writes through the manager on the test's DEVMODE.
  HRESULT Value(uint16_t item, int32_t* value) {
    return m_mgr->GetItemValue(Devmode(), DevmodeSize(), item, value);
  }
  HRESULT Set(uint16_t item, int32_t value) {
    return m_mgr->SetItemValue(Devmode(), DevmodeSize(), item, value);
  }

  HANDLE m_printer = nullptr;
  IUnknown* m_helper = nullptr;
  IPrintCoreHelperUni* m_coreHelper = nullptr;
  std::vector<uint8_t> m_devmode;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  std::unique_ptr<DdmManager> m_mgr;
};

}  // namespace ddmtest
