// tests/pf/framework/vnf/vnf_kept_answers_test.cpp - answers kept with the description
// The layout selections and entries kept with a description, the one-walk node lists and
// the child keywords must answer as the lookups they stand for.
#include "qvpf/featureondevmode.h"
#include "qvpf/vnf_access.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"

#include "win/error.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace vnf_kept_answers_test {

using namespace Qvpf;

// Checks that answers kept with a description equal those first worked out. A small text is
// compiled into a block, and the selection and entry tests ask the same questions twice, so the
// second round meets what the first left behind. The last test compares node lists with single
// child lookups and reads the keywords of a child run.
constexpr char kText[] =
    "*Feature: A\r\n{\r\n*OEMDataType: OEMDM\r\n*DataType: WORD\r\n*Option: x\r\n}\r\n"
    "*Feature: B\r\n{\r\n*OEMDataType: OEMDM\r\n*Featuretype: PRINTER_PROPERTY\r\n"
    "*DataType: CHAR(8)\r\n*DefaultOption: y\r\n*Option: x\r\n*Option: y\r\n}\r\n"
    "*Feature: C\r\n{\r\n*OEMDataType: TEMPORARY\r\n*DataType: NOSUCH\r\n*Option: x\r\n}\r\n"
    "*Tab: T\r\n{\r\n*ComboBox: one\r\n{\r\n*Feature: A\r\n}\r\n*CheckBox: c\r\n"
    "*ComboBox: two\r\n{\r\n*Feature: B\r\n}\r\n}\r\n";

// Each test gets a fresh fixture and with it a fresh description, so nothing is kept from another
// test and the first round really has to work out its answers.
class KeptAnswersTest : public ::testing::Test {
 protected:
  KeptAnswersTest() : m_desc(Compile()) {}
  // Static, since it runs while m_desc is being initialised and must not touch the object. The
  // tree ends with the function; the returned block goes on without it.
  static VnfBlockPtr Compile() {
    CVnfTree tree;
    tree.AddText(kText);
    return CompileVnfTree(tree);
  }
  std::vector<std::string> Names(const std::vector<VnfNodeHandle>& nodes) {
    std::vector<std::string> names;
    for (const VnfNodeHandle& n : nodes) names.emplace_back(m_desc.GetNodeValue(&n));
    return names;
  }
  VnfNodeHandle Top(const char* keyword, const char* value) {
    VnfNodeHandle h;
    EXPECT_EQ(m_desc.FindKeywordValue(nullptr, &h, keyword, value), S_OK);
    return h;
  }
  CDeviceDescription_PlugIn_bin m_desc;
};

// Each call differs in some argument, so a kept answer filed under too few of them would show up
// as a wrong list in either round.
TEST_F(KeptAnswersTest, SelectionsAreKeptByEveryArgument) {
  using V = std::vector<std::string>;
  for (int round = 0; round < 2; ++round) {  // worked out, then kept
    SCOPED_TRACE(round);
    EXPECT_EQ(Names(SelectLayoutFeatures(m_desc, "OEMDM", nullptr, nullptr, 0)), (V{"A", "B"}));
    // A has no "*Featuretype:" and counts as DOC_PROPERTY.
    EXPECT_EQ(Names(SelectLayoutFeatures(m_desc, "OEMDM", "DOC_PROPERTY", nullptr, 0)), V{"A"});
    EXPECT_EQ(Names(SelectLayoutFeatures(m_desc, "OEMDM", "PRINTER_PROPERTY", nullptr, 0)), V{"B"});
    EXPECT_EQ(Names(SelectLayoutFeatures(m_desc, "OEMDM", nullptr, "DEVICE_OPTIONS", 0)),
              (V{"A", "B"}));
    EXPECT_EQ(Names(SelectLayoutFeatures(m_desc, "TEMPORARY", nullptr, nullptr, 1)), V{"C"});
    // Without a data type nothing is selected.
    EXPECT_TRUE(SelectLayoutFeatures(m_desc, nullptr, nullptr, nullptr, 0).empty());
  }
}

TEST_F(KeptAnswersTest, LayoutEntriesAreKeptFailuresToo) {
  const VnfNodeHandle b = Top("*Feature:", "B"), c = Top("*Feature:", "C");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FeatureLayoutEntry e;
    // A value that a successful fill must overwrite; the offset is expected to be 0 afterwards.
    e.offset = 7;
    ASSERT_TRUE(FillFeatureLayoutEntry(m_desc, b, &e));
    EXPECT_EQ(e.node, b.index);
    // "CHAR(8)" gives eight elements of one byte each.
    EXPECT_EQ(e.count, 8);
    EXPECT_EQ(e.elementSize, 1);
    EXPECT_EQ(e.defaultPosition, 3) << "*DefaultOption: is the fourth child";
    EXPECT_EQ(e.offset, 0);
    FeatureLayoutEntry untouched;
    untouched.offset = 9;
    // The second round asks again after a failure: it must fail the same way and still leave the
    // entry alone.
    EXPECT_FALSE(FillFeatureLayoutEntry(m_desc, c, &untouched)) << "unknown type";
    EXPECT_EQ(untouched.offset, 9);
    EXPECT_FALSE(FillFeatureLayoutEntry(m_desc, b, nullptr));
  }
}

TEST_F(KeptAnswersTest, NodeListsAndKeywordsOfAChildRun) {
  const VnfNodeHandle tab = Top("*Tab:", "T");
  CVNFLayoutAccess access(&m_desc);
  // An entry put in beforehand: the call appends, returning 2 for the new nodes while the list
  // grows to 3.
  std::list<VnfNodeHandle> combos{VnfNodeHandle{0, 99}};
  ASSERT_EQ(access.CollectNodeList(&tab, "*ComboBox:", &combos), 2u);
  ASSERT_EQ(combos.size(), 3u);
  auto it = combos.begin();
  EXPECT_EQ((it++)->index, 99u) << "kept";
  for (uint32_t n = 0; n < 2; ++n, ++it) {
    VnfNodeHandle child;
    ASSERT_TRUE(access.FindChild(&tab, "*ComboBox:", n, &child));
    EXPECT_EQ(it->index, child.index);
  }
  // "*Feature:" below the top level names the top-level feature.
  std::vector<VnfNodeHandle> features;
  ASSERT_EQ(access.CollectNodes(&combos.back(), "*Feature:", &features), 1u);
  // The reference inside the second combo box is replaced by the node of feature B itself.
  EXPECT_EQ(features[0].index, Top("*Feature:", "B").index);

  std::vector<std::string_view> keywords{"old"};
  ASSERT_TRUE(access.GetChildKeywords(&tab, &keywords));
  // The old content is replaced, a repeated keyword appears once, and "*CheckBox:" comes first
  // although a combo box opens the tab.
  EXPECT_EQ(keywords, (std::vector<std::string_view>{"*CheckBox:", "*ComboBox:"}));
  const VnfNodeHandle none{0, 0};
  EXPECT_TRUE(access.GetChildKeywords(&none, &keywords));
  EXPECT_TRUE(keywords.empty());
  EXPECT_FALSE(access.GetChildKeywords(&tab, nullptr));
}

}  // namespace vnf_kept_answers_test
