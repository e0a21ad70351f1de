// tests/pf/framework/cst/cst_dmm_test.cpp - the tentative-value overlay over the sample printer

#include "qvpf/cst_dmm.h"

#include "cst/cst_sample.h"
#include "support/settings_mgr.h"

#include <gtest/gtest.h>

#include <string>

namespace cst_dmm_test {

using namespace Qvpf;

// Two ways to read the same feature: Read sees a tentative value when there is one, Model goes
// past it to the manager. Both turn a failed call into "(failed)", so a failure shows up as a
// plain mismatch in the comparison.
class CstDmmTest : public csttest::CstSampleTest {
 protected:
  std::string Read(const char* feature) {
    std::string value;
    return SUCCEEDED(m_overlay->GetOptionString(feature, value)) ? value : "(failed)";
  }
  std::string Model(const char* feature) {
    std::string value;
    return SUCCEEDED(m_overlay->GetModelOptionString(feature, value)) ? value : "(failed)";
  }
};

TEST_F(CstDmmTest, ReadsSeeTentativeValuesFirstAndWritesNeverReachTheModel) {
  ASSERT_EQ(Read("Duplex"), "None");
  // "Off" is not among the Duplex options the manager lists. The overlay takes it all the same, so
  // a tentative value is not checked against the option list.
  EXPECT_EQ(m_overlay->SetTentative("Duplex", "Off"), S_OK);
  EXPECT_EQ(Read("Duplex"), "Off");
  EXPECT_EQ(Model("Duplex"), "None");
  EXPECT_EQ(Current("Duplex"), "None");
  std::u16string wide;
  // The wide read must go through the tentative values too, otherwise the two text forms could
  // disagree about one feature.
  ASSERT_EQ(m_overlay->GetOptionWide("Duplex", wide), S_OK);
  EXPECT_EQ(wide, u"Off");
  EXPECT_EQ(Read("Collate"), "On");  // a feature without a tentative value: the model's
  m_overlay->ClearTentative();
  EXPECT_EQ(Read("Duplex"), Model("Duplex"));
}

TEST_F(CstDmmTest, TentativeValuesAreKeptInFeatureNameOrder) {
  m_overlay->SetTentative("Staple", "TopLeft");
  // Numbers are stored as decimal text, sign included, so -12 appears as "-12" in the map next to
  // the other values.
  m_overlay->SetTentativeInt("JobCopies", -12);
  ASSERT_EQ(m_overlay->SetTentativeWide("Collate", u"Off"), S_OK);
  m_overlay->SetTentative("Staple", "DualLeft");  // replaced
  const std::map<std::string, std::string> expected = {
      {"Collate", "Off"}, {"JobCopies", "-12"}, {"Staple", "DualLeft"}};
  EXPECT_EQ(m_overlay->GetTentativeMap(), expected);
  // Removing the entry uncovers the manager's value again, here "1". It does not leave the feature
  // empty.
  m_overlay->RemoveTentative("JobCopies");
  EXPECT_EQ(m_overlay->GetTentativeMap().count("JobCopies"), 0u);
  EXPECT_EQ(Read("JobCopies"), "1");
  pftest::SettingsMgr other;
  // Binding to another manager drops the tentative values, since they were made against the
  // settings of the old one.
  m_overlay->Rebind(&other);
  EXPECT_TRUE(m_overlay->GetTentativeMap().empty());
  EXPECT_EQ(m_overlay->GetDeviceModelMgr(), &other);
}

TEST_F(CstDmmTest, PageOrderIsAlwaysAFeature) {
  EXPECT_TRUE(m_overlay->HasFeature("PageOrder"));
  EXPECT_TRUE(m_overlay->HasFeature("Duplex"));
  // The exception is for PageOrder alone; a name the manager does not list is still refused.
  EXPECT_FALSE(m_overlay->HasFeature("PSIZE"));
  pftest::SettingsMgr empty;  // lists no features at all
  CCstDMM bare(&empty);
  EXPECT_TRUE(bare.HasFeature("PageOrder"));
  EXPECT_FALSE(bare.HasFeature("Duplex"));
}

TEST_F(CstDmmTest, QuestionsGoToTheManager) {
  std::vector<std::string> names;
  ASSERT_EQ(m_overlay->GetOptionNames("Duplex", names, 0), S_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"None", "DuplexLongEdge", "DuplexShortEdge"}));
  std::list<std::string> list;
  ASSERT_EQ(m_overlay->GetOptionNameList("Collate", list, 0), S_OK);
  EXPECT_EQ(list, (std::list<std::string>{"On", "Off"}));
  std::string text;
  ASSERT_EQ(m_overlay->GetKeywordString("*StapleUnit:", text), S_OK);
  EXPECT_EQ(text, "Installed");
  std::vector<std::string> values;
  ASSERT_EQ(m_overlay->GetFeatureKeywordValue("Duplex", "*FactoryDefault:", values), S_OK);
  // Keyword values come back as a list, and the factory default is its first entry.
  EXPECT_EQ(values.front(), "None");
  CCstSettingCollector collector;
  // The overlay hands back the same address, so the test and the overlay work on one collector and
  // not on copies.
  m_overlay->SetCollector(&collector);
  EXPECT_EQ(m_overlay->GetCollector(), &collector);
  collector.Add("Duplex", "None");
  collector.Add("Duplex", "DuplexLongEdge");  // a later value replaces the earlier
  EXPECT_EQ(collector.GetMap().at("Duplex"), "DuplexLongEdge");
  collector.Clear();
  EXPECT_TRUE(collector.GetMap().empty());
}

}  // namespace cst_dmm_test
