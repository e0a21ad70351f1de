// tests/pf/framework/support/sample_manager.h - the sample printer's device-model manager
// The sample description compiled, the sample printer's core helper and default public
// DEVMODE, a manager over them, set up as a plug-in sets it up for a job, and the job's
// information record over that manager.
#pragma once

#include "../../support/compiled_description.h"
#include "mgr/standin_models.h"
#include "qvpf/jobinfo.h"
#include "sample_printer.h"
#include "vnf/sample_desc.h"

#include "host/printcore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pftest {

/// A reset host with the sample printer open and a \p Manager over its description.
template <class Manager>
class BasicSampleManagerTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    std::vector<std::u16string> merged;
    for (const std::u16string& file : MergedFiles()) merged.push_back(vnftest::kSampleFolder + file);
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        CompileDescriptionFiles(path, merged));
    m_desc->SetFolder(path);
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    void* uni = nullptr;
    ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperUni, &uni), S_OK);
    m_uni = static_cast<IPrintCoreHelperUni*>(uni);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    m_mgr.SetPrinterHandle(m_printer);
    m_mgr.SetDeviceDescription(m_desc.get());
    m_mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
    m_mgr.SetCoreHelperUni(m_uni);
    ASSERT_EQ(m_mgr.Initialize(false), S_OK);
    m_record = std::make_unique<Qvpf::JobInfoRecord>();
    m_record->SetDeviceModelMgr(&m_mgr);
  }
  void TearDown() override {
    m_record.reset();
    if (m_uni != nullptr) m_uni->Release();
    if (m_helper != nullptr) m_helper->Release();
    SamplePrinterTest::TearDown();
  }
  /// Description files of the sample folder merged on top of tq7140.vnf; none here.
  virtual std::vector<std::u16string> MergedFiles() const { return {}; }
  /// Sets a current option of the sample.
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_mgr.SetOptionString(feature, option), S_OK) << feature << "=" << option;
  }

  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  IUnknown* m_helper = nullptr;
  IPrintCoreHelperUni* m_uni = nullptr;
  std::vector<uint8_t> m_devmode;
  Manager m_mgr;
  std::unique_ptr<Qvpf::JobInfoRecord> m_record;
};

using SampleManagerTest = BasicSampleManagerTest<mgrtest::TestManager>;

}  // namespace pftest
