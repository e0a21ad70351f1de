// tests/pf/ui/watermarklist_test.cpp - the watermark list over both kinds of watermark
// Predefined "Draft" and "Both" (also a user name); the user store of the sample printer.
#include "qvui/watermark/watermarklist.h"

#include "qvpf/datamgr.h"
#include "qvpf/watermark.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/sample_device.h"
#include "support/settings_mgr.h"

#include <gtest/gtest.h>

#include <memory>

namespace watermarklist_test {
namespace {

using Names = std::vector<std::u16string>;

class WaterMarkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_mgr.printer = m_printer;
    m_mgr.optionNames["WaterMarkDefaultList"] = {"p1", "p2"};
    m_mgr.attributes["WaterMarkDefaultList p1 *Name:"] = u"Draft";
    m_mgr.attributes["WaterMarkDefaultList p1 *Text:"] = u"DRAFT";
    m_mgr.attributes["WaterMarkDefaultList p2 *Name:"] = u"Both";
    for (const auto& [setting, value] : std::vector<std::pair<std::string, std::string>>{
             {"wmType", "Text"}, {"wmText", "Default"}, {"wmName", ""}, {"wmAngle", "45"}})
      m_mgr.featureKeywords[setting + " DefaultOption"] = {value};
    m_mgr.options = {{"wmType", "Bitmap"}, {"wmAngle", "10"}};
    m_mgr.wides = {{"wmText", u"Mine"}, {"wmName", u"x"}};
    m_dm.SetDeviceModelMgr(&m_mgr);
    m_dm.SetPrinterHandle(m_printer);
    m_pre = std::make_unique<Qvpf::CWaterMarkPreDef>(&m_dm);
    m_user = std::make_unique<Qvpf::CWaterMarkUserDef>(&m_dm);
    m_list = std::make_unique<Qvpf::CWaterMarkList>(m_pre.get(), m_user.get());
  }
  void TearDown() override {
    m_list.reset();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    host::resetAll();
  }
  void ExpectDefaults() {
    EXPECT_EQ(m_mgr.options["wmType"], "Text");
    EXPECT_EQ(m_mgr.options["wmAngle"], "45");
    EXPECT_EQ(m_mgr.wides["wmText"], u"Default");
    EXPECT_EQ(m_mgr.wides["wmName"], u"");
  }

  HANDLE m_printer = nullptr;
  pftest::SettingsMgr m_mgr;
  Qvpf::CDataMgr m_dm;
  std::unique_ptr<Qvpf::CWaterMarkPreDef> m_pre;
  std::unique_ptr<Qvpf::CWaterMarkUserDef> m_user;
  std::unique_ptr<Qvpf::CWaterMarkList> m_list;
};

TEST_F(WaterMarkListTest, StoringRefusesPredefinedAndEmptyNames) {
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, u"Draft"), E_FAIL);
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, u""), E_FAIL);
  EXPECT_EQ(m_user->GetCount(), 0u);
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, u"draft"), S_OK);  // names compare exactly
  EXPECT_TRUE(m_list->IsUserName(u"draft"));
  EXPECT_TRUE(m_list->IsKnownName(u"Draft"));
  EXPECT_FALSE(m_list->IsKnownName(u"Other"));
}

TEST_F(WaterMarkListTest, NamesListThePredefinedFirstAndKeepDuplicates) {
  Names names;
  ASSERT_EQ(m_list->GetNames(names), S_OK);
  EXPECT_EQ(names, (Names{u"Draft", u"Both"}));
  EXPECT_EQ(m_list->GetCount(), 2u);
  ASSERT_EQ(m_user->Store(&m_dm, u"Both"), S_OK);
  ASSERT_EQ(m_user->Store(&m_dm, u"Mine"), S_OK);
  ASSERT_EQ(m_list->GetNames(names), S_OK);
  EXPECT_EQ(names, (Names{u"Draft", u"Both", u"Both", u"Mine"}));
  EXPECT_EQ(m_list->GetCount(), 4u);
}

TEST_F(WaterMarkListTest, LoadingResetsTheEditorFirst) {
  EXPECT_EQ(m_list->LoadWatermark(&m_dm, u""), S_OK);
  ExpectDefaults();

  m_mgr.options["wmType"] = "Bitmap";
  EXPECT_EQ(m_list->LoadWatermark(&m_dm, u"Unknown"), E_FAIL);
  ExpectDefaults();

  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Draft"), S_OK);
  EXPECT_EQ(m_mgr.wides["wmName"], u"Draft");
  EXPECT_EQ(m_mgr.wides["wmText"], u"DRAFT");
}

TEST_F(WaterMarkListTest, APredefinedNameWinsOverTheSameUserName) {
  m_mgr.wides["wmText"] = u"user text";
  ASSERT_EQ(m_user->Store(&m_dm, u"Both"), S_OK);
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Both"), S_OK);
  EXPECT_EQ(m_mgr.wides["wmText"], u"Default");  // the predefined one, without "*Text:"
  ASSERT_EQ(m_list->DeleteUserWatermark(&m_dm, u"Both"), S_OK);
  EXPECT_EQ(m_list->DeleteUserWatermark(&m_dm, u"Both"), E_FAIL);
  EXPECT_EQ(m_list->DeleteUserWatermark(&m_dm, u""), E_FAIL);
}

}  // namespace
}  // namespace watermarklist_test
