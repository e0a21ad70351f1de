// tests/pf/framework/devmode/sample_settings.h - the sample printer with its description
// A reset host with the sample printer open under the Unidrv core, its description
// compiled with a fixed cache key, and a settings router made on demand.
#pragma once

#include "qvpf/corekind.h"
#include "qvpf/driversettings.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"

#include "sample_printer.h"
#include "vnf/sample_desc.h"

#include <memory>

namespace pftest {

class SampleSettingsTest : public SamplePrinterTest {
 protected:
  static constexpr DWORD kSampleKey = 0x1234ABCD;

  void SetUp() override {
    SamplePrinterTest::SetUp();
    Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    Qvpf::CVnfTree tree(path);
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
    m_desc->SetFolder(path);
    m_desc->SetKey(kSampleKey);
  }
  void TearDown() override {
    m_settings.reset();
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
    SamplePrinterTest::TearDown();
  }

  /// A new router over the sample description (the previous one is deleted first).
  Qvpf::CPrinterDriverSettings& Settings(BYTE* privatePart = nullptr) {
    m_settings.reset();
    m_settings =
        std::make_unique<Qvpf::CPrinterDriverSettings>(m_desc.get(), m_printer, privatePart);
    return *m_settings;
  }

  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  std::unique_ptr<Qvpf::CPrinterDriverSettings> m_settings;
};

}  // namespace pftest
