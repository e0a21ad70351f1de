// tests/pf/framework/modify/modifydevmode_lite_test.cpp - the merge pass over the sample
// printer's DEVMODE through the light access
// The light access reads and writes the public fields straight in the DEVMODE. The
// sample's driver switches are no features the light access reaches, so the rules that
// need them fail while the others still run.

#include "qvpf/modifydevmode.h"

#include "devmode/sample_settings.h"
#include "host/sample_device.h"
#include "qvpf/dmliteaccess.h"
#include "win/devmode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace modifydevmode_lite_test {

using namespace Qvpf;

class ModifyDevmodeLiteTest : public pftest::SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    DEVMODEW* dm = Devmode();
    dm->dmFields = kFieldsBefore;
    dm->dmCopies = 1000;
    dm->dmScale = 150;
    dm->dmICMMethod = 3;  // "Driver"
  }
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  bool MergePass() {
    CDMLiteAccess lite(m_printer, m_desc.get(), Devmode(), nullptr, nullptr);
    EXPECT_TRUE(lite.LoadFeatureLists(false));
    return CModifyDevmode(nullptr, &lite).SyncPublicDevmodeFeatures(nullptr);
  }

  static constexpr DWORD kFieldsBefore = DM_COLLATE | DM_SCALE | DM_PAPERSIZE;
  std::vector<uint8_t> m_devmode;
};

TEST_F(ModifyDevmodeLiteTest, IcmMethodIsWrittenIntoTheDevmode) {
  // No image adjustment: "None" (1) and DM_ICMMETHOD. No zoom switch: the zoom rule
  // fails and leaves DM_SCALE and dmScale; no device family: the copies stay.
  EXPECT_FALSE(MergePass());
  EXPECT_EQ(Devmode()->dmICMMethod, 1u);
  EXPECT_EQ(Devmode()->dmFields, kFieldsBefore | DM_ICMMETHOD);
  EXPECT_EQ(Devmode()->dmScale, 150);
  EXPECT_EQ(Devmode()->dmCopies, 1000);
}

TEST_F(ModifyDevmodeLiteTest, ADevmodeWithoutIcmMethodKeepsItsMask) {
  // An older, shorter DEVMODE ends before dmICMMethod: the rule fails and the mask stays.
  Devmode()->dmSize = offsetof(DEVMODEW, dmICMMethod);
  EXPECT_FALSE(MergePass());
  EXPECT_EQ(Devmode()->dmFields, kFieldsBefore);
  EXPECT_EQ(Devmode()->dmICMMethod, 3u);
}

}  // namespace modifydevmode_lite_test
