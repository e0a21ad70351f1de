// tests/pf/framework/modify/modifydevmode_manager_test.cpp - the passes through a
// device-model manager over the sample printer
// The public fields are the manager's public-DEVMODE features over the printer's DEVMODE;
// the device family and the zoom switch are the sample description's features, kept by
// the stand-in description model.

#include "qvpf/modifydevmode.h"

#include "papersize/sample_papersize.h"
#include "qvpf/corekind.h"
#include "win/devmode.h"

#include <gtest/gtest.h>

#include <string>

namespace modifydevmode_manager_test {

using namespace Qvpf;

class ModifyDevmodeManagerTest : public pftest::SamplePaperSizeTest {
 protected:
  void SetUp() override {
    pftest::SamplePaperSizeTest::SetUp();
    DEVMODEW* dm = Devmode();
    dm->dmFields = kFieldsBefore;
    dm->dmCopies = 1000;
    dm->dmICMMethod = 3;  // "Driver"
  }
  std::string Option(const char* feature) {
    std::string value;
    return m_mgr.GetOptionString(feature, value) == S_OK ? value : "<none>";
  }

  static constexpr DWORD kFieldsBefore = DM_COLLATE | DM_PAPERSIZE;
};

TEST_F(ModifyDevmodeManagerTest, MergePassWritesTheDevmode) {
  // The sample is no "Tolvar" device and applies the zoom to applications.
  EXPECT_EQ(Option("pfsst_DevicePF"), "Standard");
  EXPECT_TRUE(CModifyDevmode(&m_mgr, nullptr).SyncPublicDevmodeFeatures(nullptr));
  EXPECT_EQ(Devmode()->dmFields, kFieldsBefore | DM_ICMMETHOD | DM_SCALE);
  EXPECT_EQ(Devmode()->dmICMMethod, 1u);  // "None": no image adjustment
  EXPECT_EQ(Devmode()->dmCopies, 1000);

  // A "Tolvar" device that does not zoom: at most 999 copies, dmScale "100".
  Setting("pfsst_DevicePF") = "Tolvar";
  Setting("ApplyZoomToApplication") = "Off";
  EXPECT_TRUE(CModifyDevmode(&m_mgr, nullptr).SyncPublicDevmodeFeatures(nullptr));
  EXPECT_EQ(Devmode()->dmFields, kFieldsBefore | DM_ICMMETHOD);
  EXPECT_EQ(Devmode()->dmCopies, 1);
  // The sample keeps its own "AppZoomValue" feature, which the manager holds first.
  EXPECT_EQ(Option("AppZoomValue"), "100");
}

TEST_F(ModifyDevmodeManagerTest, SheetPassRunsEveryRule) {
  // The sample has no halftone features; its tray method leaves the paper source alone.
  // The ICM and zoom rules run. (The paper-size rewrite at the end owns the paper bits of
  // the mask.)
  EXPECT_TRUE(CModifyDevmode(&m_mgr, nullptr).PrepareSheetDevmodeFeatures());
  const DWORD ruleBits = DM_ICMMETHOD | DM_SCALE | DM_COLLATE;
  EXPECT_EQ(Devmode()->dmFields & ruleBits, ruleBits);
  EXPECT_EQ(Devmode()->dmICMMethod, 1u);
}

}  // namespace modifydevmode_manager_test
