// tests/pf/framework/vnf/vnf_attribute_test.cpp - attributes of one node, references resolved
#include "qvpf/vnf_attribute.h"

#include "sample_desc.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vnf_attribute_test {

using namespace Qvpf;
using Wide = std::vector<std::u16string>;

// Checks what one node of a description answers for its keywords: raw strings, sub-attributes, and
// string lists whose references are looked up in resource libraries. The fixture binds one
// attribute to the PaperSize feature of the sample description, while the parameterized test binds
// its own attribute to the node each case names. Two later tests leave the sample: one builds a
// small description mixing good and bad references, the other queries an attribute that was never
// bound.
class DDAttributeTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because the next line takes both the description and the node
    // from the base fixture.
    SampleDescriptionTest::SetUp();
    m_paper.Init(&Desc(), Feature("PaperSize"));
  }
  CDDAttribute m_paper;
};

TEST_F(DDAttributeTest, StringsAndSubAttributes) {
  std::string value = "kept";
  ASSERT_EQ(m_paper.GetString("*DefaultOption:", &value), S_OK);
  EXPECT_EQ(value, "A4");
  ASSERT_EQ(m_paper.GetString("*rcNameID:", &value), S_OK);
  EXPECT_EQ(value, "RESDLL.StringRes.101") << "GetString does not resolve";
  // A known value goes in again so that the last check of this block can prove that all three
  // failing calls leave the output alone.
  value = "kept";
  EXPECT_EQ(m_paper.GetString("*Security:", &value), E_INVALIDARG);
  // An empty keyword fails like one the node does not have; a null keyword gets a different code,
  // E_FAIL.
  EXPECT_EQ(m_paper.GetString("", &value), E_INVALIDARG);
  EXPECT_EQ(m_paper.GetString(nullptr, &value), E_FAIL);
  EXPECT_EQ(value, "kept");

  CDDAttribute option;
  ASSERT_EQ(m_paper.GetSubAttribute("*Option:", &option), S_OK);  // the first option
  ASSERT_EQ(option.GetString("*dmPaperSize:", &value), S_OK);
  EXPECT_EQ(value, "9");
  ASSERT_EQ(option.GetString("*PrintableArea:", &value), S_OK);
  EXPECT_EQ(value, "(4760,6815)");
  CDDAttribute none;
  EXPECT_EQ(m_paper.GetSubAttribute("*Missing:", &none), E_INVALIDARG);
  // The failed lookup above left none unbound, so it answers like an attribute that was never
  // initialized.
  EXPECT_EQ(none.GetString("*dmPaperSize:", &value), E_FAIL) << "no description";
  EXPECT_EQ(m_paper.GetSubAttribute(nullptr, &none), E_FAIL);
}

// One lookup: feature and option choose the node, keyword the values to list. Both the result code
// and the collected strings are compared.
struct ListCase {
  const char* name;
  const char* feature;
  const char* option;  // null: the feature itself
  const char* keyword;
  HRESULT result;
  Wide strings;
};

// Finding nothing is no failure here: a missing keyword, plain text and list values give S_OK with
// an empty list. Only the null keyword gives E_FAIL.
const ListCase kListCases[] = {
    {"FeatureName", "PaperSize", nullptr, "*rcNameID:", S_OK, {u"Paper Size"}},
    {"CollateName", "Collate", nullptr, "*rcNameID:", S_OK, {u"Collate"}},
    {"OptionNameFromSecondLibrary", "Staple", "TopLeft", "*rcNameID:", S_OK, {u"Top Left"}},
    {"PlainTextsAreSkipped", "PaperSize", nullptr, "*DataType:", S_OK, {}},
    {"ListValuesAreNoReference", "PaperSize", "A4", "*PageDimensions:", S_OK, {}},
    {"MissingKeyword", "PaperSize", nullptr, "*Missing:", S_OK, {}},
    {"NullKeyword", "PaperSize", nullptr, nullptr, E_FAIL, {}},
};

class StringListTest : public DDAttributeTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(StringListTest, ResolvesReferencesThroughTheLibraries) {
  const ListCase& c = GetParam();
  CDDAttribute attribute;
  VnfNodeHandle node = Feature(c.feature);
  // The feature node is passed as the parent, so the option is looked up below that feature; node
  // is then overwritten with the option.
  if (c.option != nullptr) node = Node("*Option:", c.option, &node);
  attribute.Init(&Desc(), node);
  Wide strings;
  ASSERT_EQ(attribute.GetStringList(c.keyword, &strings), c.result);
  EXPECT_EQ(strings, c.strings);
}
INSTANTIATE_TEST_SUITE_P(Sample, StringListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DDAttributeTest, StringListOfEveryMatchingValue) {
  // Two references and a plain text under one node: the plain text is skipped, a string
  // that no library holds as well.
  auto desc = vnftest::DescriptionOf(
      "*Feature: RESDLL\n{\n*Option: S\n{\n*Name: \"tq7140ui.dll,tq7140res.dll\"\n}\n}\n"
      "*Dialog: D\n{\n*Tab: RESDLL.S.201\n*Tab: Plain\n*Tab: RESDLL.S.999\n*Tab: "
      "RESDLL.S.104\n}\n");
  // The library names in the text carry no path, so the folder is set before any list is read.
  desc->SetFolder(vnftest::kSampleFolder);
  VnfNodeHandle dialog;
  ASSERT_EQ(desc->FindKeywordValue(nullptr, &dialog, "*Dialog:", "D"), S_OK);
  CDDAttribute attribute;
  attribute.Init(desc.get(), dialog);
  // The list starts with one element to show that GetStringList appends to it instead of clearing
  // it.
  Wide strings{u"kept"};
  ASSERT_EQ(attribute.GetStringList("*Tab:", &strings), S_OK);
  // 201 gives "Top Left" and 104 gives "Collate", in the order of the description; Plain and 999
  // leave no gap.
  EXPECT_EQ(strings, (Wide{u"kept", u"Top Left", u"Collate"}));
  std::vector<std::string> narrow;
  ASSERT_EQ(attribute.GetStringListUtf8("*Tab:", &narrow), S_OK);
  EXPECT_EQ(narrow, (std::vector<std::string>{"Top Left", "Collate"}));
}

// Without Init, even a well-formed keyword gives E_FAIL, unlike a missing keyword on a bound node,
// which gives S_OK for a list.
TEST(DDAttributeNoDescriptionTest, AnswersFail) {
  CDDAttribute attribute;
  Wide strings;
  std::vector<std::string> narrow;
  std::string value;
  CDDAttribute sub;
  EXPECT_EQ(attribute.GetStringList("*rcNameID:", &strings), E_FAIL);
  EXPECT_EQ(attribute.GetStringListUtf8("*rcNameID:", &narrow), E_FAIL);
  EXPECT_EQ(attribute.GetString("*rcNameID:", &value), E_FAIL);
  EXPECT_EQ(attribute.GetSubAttribute("*Option:", &sub), E_FAIL);
}

}  // namespace vnf_attribute_test
