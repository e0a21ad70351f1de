// tests/pf/framework/mgr/datamgr_test.cpp - the settings facade's forwards

#include "qvpf/datamgr.h"

#include "qvpf/cst_handler.h"
#include "qvpf/layouthandler_if.h"
#include "support/fake_devicemodelmgr.h"
#include "vnf/sample_desc.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <memory>

namespace datamgr_test {

using namespace Qvpf;

/// Answers "Duplex" and the pictures of "Staple"; records the options set.
class Manager : public pftest::FakeDeviceModelMgr {
 public:
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    if (feature != "Duplex") return FakeDeviceModelMgr::GetOptionString(feature, value);
    value = "DuplexLongEdge";
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    set.push_back(feature + "=" + option);
    return S_OK;
  }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (feature != "Staple") return E_FAIL;
    if (keyword == "*Bitmap:")
      values = {"tq7140res.dll", "@CM_StaplePicture"};
    else if (keyword == "*Bitmap2:")
      values = {"tq7140res.dll", "staple.bmp"};
    else
      values = {keyword};
    return S_OK;
  }
  std::vector<std::string> set;
};

class DataMgrTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    SampleDescriptionTest::SetUp();
    m_handler.reset(CCstHandler::Create(&Desc(), &m_manager));
    ASSERT_NE(m_handler, nullptr);
    m_data.SetDeviceModelMgr(&m_manager);
    m_data.SetCstHandler(m_handler.get());
  }
  Manager m_manager;
  std::unique_ptr<ICstHandler> m_handler;
  CDataMgr m_data;
};

TEST_F(DataMgrTest, OptionsGoToTheManagerAndFailuresEmptyTheOutput) {
  std::string option = "stale";
  EXPECT_EQ(m_data.GetOptionString("Duplex", option), S_OK);
  EXPECT_EQ(option, "DuplexLongEdge");
  EXPECT_EQ(m_data.GetOptionString("Unknown", option), E_FAIL);
  EXPECT_TRUE(option.empty());
  EXPECT_EQ(m_data.SetOptionString("Staple", "On"), S_OK);
  // The PostScript memory never reaches the manager.
  EXPECT_EQ(m_data.SetOptionString("UsedPSMemory", "4096"), E_FAIL);
  EXPECT_EQ(m_manager.set, std::vector<std::string>{"Staple=On"});
  EXPECT_EQ(m_data.GetDeviceModelMgr(), &m_manager);
}

TEST_F(DataMgrTest, AMacroPictureBecomesTheMacrosFirstOption) {
  std::vector<std::string> values;
  ASSERT_EQ(m_data.GetFeatureKeywordValue("Staple", "*Bitmap:", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"tq7140res.dll", "staple_on.bmp"}));
  values.clear();
  ASSERT_EQ(m_data.GetFeatureKeywordValue("Staple", "*Bitmap2:", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"tq7140res.dll", "staple.bmp"}));
  values.clear();
  ASSERT_EQ(m_data.GetFeatureKeywordValue("Staple", "DefaultOption", values), S_OK);
  EXPECT_EQ(values, std::vector<std::string>{"DefaultOption"});
  EXPECT_EQ(m_data.GetFeatureKeywordValue("Duplex", "*Bitmap:", values), E_FAIL);
}

TEST_F(DataMgrTest, AConstraintPassFillsTheSolutions) {
  // The sample's start rule: its condition on the device configuration, which this
  // manager does not list, counts as met; Duplex already is long-edge.
  CFinalSolutionsInfo s;
  EXPECT_EQ(m_data.RunConstraintPass(0, 0, "Printing", "START", s), S_OK);
  std::vector<std::string> changes;
  for (const auto& c : s.GetList()) changes.push_back(c.feature + "=" + c.option);
  EXPECT_EQ(changes, (std::vector<std::string>{"PagePerSheet=2", "Printing=START"}));
}

}  // namespace datamgr_test
