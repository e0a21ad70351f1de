// tests/pf/framework/vnf/vnf_desc_test.cpp - lookups of the loaded description
#include "qvpf/vnf_desc.h"

#include "sample_desc.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vnf_desc_test {

using namespace Qvpf;
using vnftest::SampleDescriptionTest;
using Strings = std::vector<std::string>;

// Checks lookups on a loaded description: children, attributes, values, feature names, cached
// value lists, folder and list splitting. Tables of cases feed the parameterised tests, where a
// place is turned into a node handle and the answer is compared with the row. Output variables are
// often seeded with odd values, so that a failing call can be seen to leave them alone. Most tests
// use the sample description of the fixture; the later ones compile a few lines of text of their
// own. A null handle means the top level, while the handle with index 0 stands for no node at all.
constexpr VnfNodeHandle kNoNode{0, 0};

// Where a lookup starts: the top level, a feature, an option of PaperSize, the paper tab.
enum class Where { Top, PaperSize, InputBin, OptionA4, PaperTab, PaperSizeCombo, NoNode };

// Turns a Where into the handle pointer that the lookups take. The handle lives in one member, so
// a second call of At() overwrites what an earlier pointer refers to; use one result before asking
// for the next.
class DescriptionLookupTest : public SampleDescriptionTest {
 protected:
  // Handles live in the fixture so that a pointer to one stays valid.
  const VnfNodeHandle* At(Where where) {
    switch (where) {
      // The top level has no handle of its own: lookups take null for it. This differs from
      // NoNode, which is a real pointer to a handle without children.
      case Where::Top: return nullptr;
      case Where::PaperSize: m_at = Feature("PaperSize"); break;
      case Where::InputBin: m_at = Feature("InputBin"); break;
      case Where::OptionA4: {
        const VnfNodeHandle f = Feature("PaperSize");
        // The option is searched below its feature, since an option's value alone does not say
        // which feature it belongs to.
        m_at = Node("*Option:", "A4", &f);
        break;
      }
      case Where::PaperTab: m_at = PaperTab(); break;
      case Where::PaperSizeCombo: {
        const VnfNodeHandle tab = PaperTab();
        m_at = Node("*ComboBox:", "PaperSizeCombo", &tab);
        break;
      }
      case Where::NoNode: m_at = kNoNode; break;
    }
    return &m_at;
  }
  std::string ValueOf(const VnfNodeHandle& h) { return Desc().GetNodeValue(&h); }

  VnfNodeHandle m_at;
};

// One FindChild call and its expected answer. The position n counts from zero among the children
// that have the keyword, not among all children. The value is null in rows that fail and must not
// be read there.
struct ChildCase {
  const char* name;
  Where where;
  const char* keyword;
  uint32_t n;
  HRESULT result;
  const char* value;  // of the node found
};

// PaperSize has four options, at positions 0 to 3, so position 4 is refused. The keyword must
// match whole, colon included: "*Option" finds nothing. An empty keyword is merely not found
// (E_INVALIDARG), but a null one is E_FAIL.
const ChildCase kChildCases[] = {
    {"FirstOption", Where::PaperSize, "*Option:", 0, S_OK, "A4"},
    {"SecondOption", Where::PaperSize, "*Option:", 1, S_OK, "LETTER"},
    {"ThirdOption", Where::PaperSize, "*Option:", 2, S_OK, "A5"},
    {"TooFewOptions", Where::PaperSize, "*Option:", 4, E_INVALIDARG, nullptr},
    {"SecondTopLevelArray", Where::Top, "*ConstraintsArray:", 1, S_OK, "Finishing"},
    {"TopLevelAttribute", Where::Top, "*DefaultStringDLL:", 0, S_OK, "Strings"},
    {"KeywordOfAnotherLevel", Where::Top, "*Option:", 0, E_INVALIDARG, nullptr},
    {"ExactKeywordOnly", Where::PaperSize, "*Option", 0, E_INVALIDARG, nullptr},
    {"EmptyKeyword", Where::PaperSize, "", 0, E_INVALIDARG, nullptr},
    {"NullKeyword", Where::PaperSize, nullptr, 0, E_FAIL, nullptr},
    {"NoNode", Where::NoNode, "*Option:", 0, E_INVALIDARG, nullptr},
};

// WithParamInterface adds only the parameter, because the fixture already derives from the test
// base class; TestWithParam would bring in a second one.
class FindChildTest : public DescriptionLookupTest,
                      public ::testing::WithParamInterface<ChildCase> {};

TEST_P(FindChildTest, FindsTheNthChildWithTheKeyword) {
  const ChildCase& c = GetParam();
  // Both fields start at 7, a value that the checks below can tell from an answer: index must
  // still be 7 after a failure, and reserved must have become 0 after a success.
  VnfNodeHandle found{7, 7};
  ASSERT_EQ(Desc().FindChild(At(c.where), &found, c.keyword, c.n), c.result);
  // Failing rows end here, because their expected value is null and cannot be compared with a
  // string.
  if (c.result != S_OK) {
    EXPECT_EQ(found.index, 7u) << "output untouched on failure";
    return;
  }
  EXPECT_EQ(found.reserved, 0u);
  EXPECT_EQ(ValueOf(found), c.value);
}
INSTANTIATE_TEST_SUITE_P(Sample, FindChildTest, ::testing::ValuesIn(kChildCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The keyword exists at the top level of the sample, so the missing output alone causes the
// failure.
TEST_F(DescriptionLookupTest, FindChildWithoutOutputFails) {
  EXPECT_EQ(Desc().FindChild(nullptr, nullptr, "*ModelName:", 0), E_FAIL);
}

// One GetAttribute call and its expected answer; n counts from zero among the attributes with the
// same keyword.
struct AttributeCase {
  const char* name;
  Where where;
  const char* keyword;
  uint32_t n;
  HRESULT result;
  const char* value;
};

// A null keyword gives E_INVALIDARG here, where FindChild and FindKeywordValue give E_FAIL.
// Callers that tell the codes apart depend on this difference.
const AttributeCase kAttributeCases[] = {
    {"ModelName", Where::Top, "*ModelName:", 0, S_OK, "Ravelline TQ7140"},
    {"QuotedValue", Where::PaperSize, "*DataType:", 0, S_OK, "CHAR"},
    {"SecondOccurrence", Where::PaperSize, "*Option:", 1, S_OK, "LETTER"},
    {"ListValue", Where::OptionA4, "*PageDimensions:", 0, S_OK, "(4960,7015)"},
    {"MissingKeyword", Where::PaperSize, "*Security:", 0, E_INVALIDARG, nullptr},
    {"MissingOccurrence", Where::PaperSize, "*DataType:", 1, E_INVALIDARG, nullptr},
    {"EmptyKeyword", Where::PaperSize, "", 0, E_INVALIDARG, nullptr},
    {"NullKeyword", Where::PaperSize, nullptr, 0, E_INVALIDARG, nullptr},
};

class GetAttributeTest : public DescriptionLookupTest,
                         public ::testing::WithParamInterface<AttributeCase> {};

// Both outputs are seeded, so a call that fails must have written neither the text nor the size.
TEST_P(GetAttributeTest, AnswersTheValueAndItsSize) {
  const AttributeCase& c = GetParam();
  const char* text = "untouched";
  uint32_t size = 99;
  ASSERT_EQ(Desc().GetAttribute(At(c.where), &text, &size, c.keyword, c.n), c.result);
  if (c.result != S_OK) {
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(size, 99u);
    return;
  }
  EXPECT_STREQ(text, c.value);
  // The size counts the terminating null: "CHAR" is reported as 5 and "LETTER" as 7.
  EXPECT_EQ(size, std::string(c.value).size() + 1);
}
INSTANTIATE_TEST_SUITE_P(Sample, GetAttributeTest, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Text and size are both required, and leaving out either one is refused even though the attribute
// exists.
TEST_F(DescriptionLookupTest, GetAttributeWithoutOutputIsInvalidArgument) {
  uint32_t size = 0;
  const char* text = nullptr;
  EXPECT_EQ(Desc().GetAttribute(nullptr, nullptr, &size, "*ModelName:", 0), E_INVALIDARG);
  EXPECT_EQ(Desc().GetAttribute(nullptr, &text, nullptr, "*ModelName:", 0), E_INVALIDARG);
}

TEST_F(DescriptionLookupTest, NodeTextIsTheValueWithItsTerminator) {
  const VnfNodeHandle f = Feature("InputBin");
  const char* text = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(Desc().GetNodeText(&f, &text, &size), S_OK);
  EXPECT_STREQ(text, "InputBin");
  // Eight letters and the terminator.
  EXPECT_EQ(size, 9u);
  // Compares the pointers, not the characters: the text is handed out in place, and the index of a
  // handle is also what GetValueAt takes.
  EXPECT_EQ(text, Desc().GetValueAt(static_cast<uint32_t>(f.index))) << "points into the pool";
  // A null text output is E_FAIL here, not the E_INVALIDARG that GetAttribute gives.
  EXPECT_EQ(Desc().GetNodeText(&f, nullptr, &size), E_FAIL);
}

// One FindKeywordValue call; on success the node found must carry the very value that was asked
// for.
struct KeywordValueCase {
  const char* name;
  Where where;
  const char* keyword;
  const char* value;
  HRESULT result;
};

// Values are compared with their case, so "a4" does not find "A4". The code of a miss depends on
// the path taken: a search of the handle's children ends in E_INVALIDARG, while a name missing
// from the feature index ends in E_FAIL.
const KeywordValueCase kKeywordValueCases[] = {
    {"OptionOfFeature", Where::PaperSize, "*Option:", "A5", S_OK},
    {"OptionOfAnotherFeature", Where::InputBin, "*Option:", "A5", E_INVALIDARG},
    {"ControlOfTab", Where::PaperTab, "*ComboBox:", "InputBinCombo", S_OK},
    {"ValueDiffersInCase", Where::PaperSize, "*Option:", "a4", E_INVALIDARG},
    {"EmptyKeyword", Where::PaperSize, "", "A4", E_INVALIDARG},
    {"NullKeyword", Where::PaperSize, nullptr, "A4", E_FAIL},
    {"NullValue", Where::PaperSize, "*Option:", nullptr, E_FAIL},
    {"NoNode", Where::NoNode, "*Option:", "A4", E_INVALIDARG},
    // "*Feature:" is answered by the index of top-level features, whatever the handle.
    {"FeatureFromTop", Where::Top, "*Feature:", "Duplex", S_OK},
    {"FeatureFromControl", Where::PaperSizeCombo, "*Feature:", "Duplex", S_OK},
    {"FeatureFromNoNode", Where::NoNode, "*Feature:", "Staple", S_OK},
    {"FeatureOfTheCoreOnly", Where::Top, "*Feature:", "Resolution", E_FAIL},
    {"FeatureOfTheCoreFromTab", Where::PaperTab, "*Feature:", "Resolution", E_FAIL},
};

class FindKeywordValueTest : public DescriptionLookupTest,
                             public ::testing::WithParamInterface<KeywordValueCase> {};

// Checks the value of the node found and, for features, also where the node lies, since a control
// may hold a "*Feature:" child with the same value as the top-level one.
TEST_P(FindKeywordValueTest, FindsTheFirstNodeWithKeywordAndValue) {
  const KeywordValueCase& c = GetParam();
  VnfNodeHandle found{7, 7};
  ASSERT_EQ(Desc().FindKeywordValue(At(c.where), &found, c.keyword, c.value), c.result);
  if (c.result != S_OK) {
    EXPECT_EQ(found.index, 7u);
    return;
  }
  EXPECT_EQ(ValueOf(found), c.value);
  if (std::string(c.keyword) == "*Feature:") {
    // The top-level feature node, as a lookup of the top-level run finds it.
    std::vector<VnfNodeHandle> features;
    ASSERT_EQ(Desc().FindNodes(nullptr, "*Feature:", &features), S_OK);
    bool inTopRun = false;
    // Handles are matched by index. Equal values would not be enough, because a reference to the
    // feature inside a control has the same value but another index.
    for (const auto& f : features) inTopRun |= f.index == found.index;
    EXPECT_TRUE(inTopRun);
  }
}
INSTANTIATE_TEST_SUITE_P(Sample, FindKeywordValueTest, ::testing::ValuesIn(kKeywordValueCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DescriptionLookupTest, FindKeywordValueWithoutOutputFails) {
  EXPECT_EQ(Desc().FindKeywordValue(nullptr, nullptr, "*Feature:", "Duplex"), E_FAIL);
}

// Appending leaves the first element in place, so four options make a list of five. The indexes
// rise in the order of the run.
TEST_F(DescriptionLookupTest, FindNodesListsEveryMatchInRunOrder) {
  const VnfNodeHandle f = Feature("PaperSize");
  std::vector<VnfNodeHandle> nodes{kNoNode};  // kept: the call appends
  ASSERT_EQ(Desc().FindNodes(&f, "*Option:", &nodes), S_OK);
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(ValueOf(nodes[1]), "A4");
  EXPECT_EQ(ValueOf(nodes[2]), "LETTER");
  EXPECT_EQ(ValueOf(nodes[3]), "A5");
  EXPECT_EQ(ValueOf(nodes[4]), "SpecifySize");
  EXPECT_LT(nodes[1].index, nodes[2].index);

  std::vector<VnfNodeHandle> none;
  // Finding nothing is a success for FindNodes, unlike FindChild, which fails. The list simply
  // stays empty, also for a handle without children.
  EXPECT_EQ(Desc().FindNodes(&f, "*Option", &none), S_OK);
  EXPECT_EQ(Desc().FindNodes(&kNoNode, "*Option:", &none), S_OK);
  EXPECT_TRUE(none.empty());
}

// With the flag set the keyword is a prefix, and "*Printable" gathers the values of two different
// attributes. Without it the whole keyword must match, so the same text finds nothing and still
// succeeds. Values are appended, which is why "kept" survives the first call.
TEST_F(DescriptionLookupTest, GetValuesCopiesExactOrPrefixMatches) {
  Strings values{"kept"};
  ASSERT_EQ(Desc().GetValues(At(Where::OptionA4), &values, "*Printable", true), S_OK);
  EXPECT_EQ(values, (Strings{"kept", "(100,100)", "(4760,6815)"}));
  values.clear();
  ASSERT_EQ(Desc().GetValues(At(Where::OptionA4), &values, "*Printable", false), S_OK);
  EXPECT_TRUE(values.empty());
  ASSERT_EQ(Desc().GetValues(At(Where::OptionA4), &values, "*dmPaperSize:", false), S_OK);
  EXPECT_EQ(values, Strings{"9"});
}

// Copies the array and checks that a null follows the last value. The count must belong to this
// very array, because the entry at that position is read; a larger count would read past the end.
Strings Collect(const char* const* values, uint32_t count) {
  Strings out;
  for (uint32_t i = 0; i < count; ++i) out.emplace_back(values[i]);
  EXPECT_EQ(values[count], nullptr) << "null-terminated";
  return out;
}

// The cached array depends on the node, the keyword and the prefix flag. Only pointers are
// compared to tell a kept array from a new one, so equal contents do not count as the same answer.
TEST_F(DescriptionLookupTest, ValueListIsCachedPerHandleKeywordAndFlag) {
  const VnfNodeHandle f = Feature("PaperSize");
  const char* const* first = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(Desc().GetValueList(&f, &first, &count, "*Option:", false), S_OK);
  EXPECT_EQ(Collect(first, count), (Strings{"A4", "LETTER", "A5", "SpecifySize"}));

  // The same question, also through another handle to the same node, gets the same array.
  const VnfNodeHandle again = Feature("PaperSize");
  const char* const* second = nullptr;
  ASSERT_EQ(Desc().GetValueList(&again, &second, &count, "*Option:", false), S_OK);
  EXPECT_EQ(second, first);

  // The prefix flag is another question with an array of its own.
  const char* const* prefixed = nullptr;
  ASSERT_EQ(Desc().GetValueList(&f, &prefixed, &count, "*Option:", true), S_OK);
  // Both arrays hold the same four names, as the next check shows, yet the two must not share
  // storage.
  EXPECT_NE(prefixed, first);
  EXPECT_EQ(Collect(prefixed, count), (Strings{"A4", "LETTER", "A5", "SpecifySize"}));

  const char* const* other = nullptr;
  // A short prefix crosses keywords: the list mixes values of different attributes that begin with
  // "*D", in the order of the children.
  ASSERT_EQ(Desc().GetValueList(&f, &other, &count, "*D", true), S_OK);
  EXPECT_EQ(Collect(other, count), (Strings{"CHAR", "010", "A4"}));
  EXPECT_NE(other, prefixed);
}

// A lone star as prefix matches the keyword of every child here, so the result is the whole run of
// the control in file order.
TEST_F(DescriptionLookupTest, ValueListOfEveryChildWithTheStarPrefix) {
  const char* const* values = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(Desc().GetValueList(At(Where::PaperSizeCombo), &values, &count, "*", true), S_OK);
  EXPECT_EQ(Collect(values, count), (Strings{"PaperSize", "RESDLL.Strings.101",
                                             "RESDLL.Layout.1002", "RESDLL.Layout.1001"}));
}

// An empty result is still an array, holding just the terminating null, so callers may loop over
// it without testing the pointer. A missing node is treated the same way and is no error.
TEST_F(DescriptionLookupTest, ValueListWithoutMatchesIsEmpty) {
  const VnfNodeHandle f = Feature("PaperSize");
  const char* const* values = nullptr;
  uint32_t count = 5;
  ASSERT_EQ(Desc().GetValueList(&f, &values, &count, "*Missing:", false), S_OK);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values[0], nullptr);
  EXPECT_EQ(count, 0u);
  // Seeded again, so that the zero checked below must come from the second call.
  count = 5;
  ASSERT_EQ(Desc().GetValueList(&kNoNode, &values, &count, "*Option:", false), S_OK);
  EXPECT_EQ(values[0], nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Desc().GetValueList(&f, &values, &count, nullptr, false), E_FAIL);
}

// The array output is optional: with null the call only counts. Asking for the array afterwards
// must still deliver it, so a count on its own must not leave an incomplete answer behind.
TEST_F(DescriptionLookupTest, ValueListCountWithoutArray) {
  const VnfNodeHandle f = Feature("InputBin");
  uint32_t count = 0;
  ASSERT_EQ(Desc().GetValueList(&f, nullptr, &count, "*Option:", false), S_OK);
  EXPECT_EQ(count, 4u);
  const char* const* values = nullptr;
  ASSERT_EQ(Desc().GetValueList(&f, &values, &count, "*Option:", false), S_OK);
  EXPECT_EQ(Collect(values, count), (Strings{"Auto", "Tray1", "Tray2", "Manual"}));
}

// Returns the count and gives the caller ownership of the array; the unique_ptr frees the
// pointers, not the strings they point to. Without a match the pointer stays null, unlike
// GetValueList, which hands out an empty array.
TEST_F(DescriptionLookupTest, ListValuesHandsOverANewArray) {
  const VnfNodeHandle f = Feature("Duplex");
  std::unique_ptr<const char*[]> values;
  ASSERT_EQ(Desc().ListValues(&f, &values, "*Option:", false), 3u);
  EXPECT_EQ(Collect(values.get(), 3), (Strings{"None", "DuplexLongEdge", "DuplexShortEdge"}));
  std::unique_ptr<const char*[]> none;
  EXPECT_EQ(Desc().ListValues(&f, &none, "*Missing:", false), 0u);
  EXPECT_FALSE(none);
  // Without an output the call only counts, here by prefix.
  EXPECT_EQ(Desc().ListValues(&f, nullptr, "*Opt", true), 3u);
}

// HasChildren is nonzero for any node with a block, even an empty one, so it does not promise that
// a first child exists; GetFirstChild has to be asked. The searches then treat the node like one
// where nothing matches.
TEST_F(DescriptionLookupTest, EmptyBlockHasChildrenButNoRecords) {
  const VnfNodeHandle empty = Node("*ConstraintsArray:", "Finishing");
  EXPECT_NE(Desc().HasChildren(&empty), 0u);
  VnfNodeHandle child{7, 7};
  EXPECT_FALSE(Desc().GetFirstChild(&empty, &child));
  EXPECT_EQ(Desc().FindChild(&empty, &child, "*Constraint:", 0), E_INVALIDARG);
  EXPECT_EQ(Desc().FindKeywordValue(&empty, &child, "*Constraint:", "x"), E_INVALIDARG);
  uint32_t count = 5;
  const char* const* values = nullptr;
  EXPECT_EQ(Desc().GetValueList(&empty, &values, &count, "*", true), S_OK);
  EXPECT_EQ(count, 0u);
  std::vector<VnfNodeHandle> nodes;
  EXPECT_EQ(Desc().FindNodes(&empty, "*Constraint:", &nodes), S_OK);
  EXPECT_TRUE(nodes.empty());
  // The same handle went through all the failing calls above, and none of them wrote to it.
  EXPECT_EQ(child.index, 7u);
}

// HasChildren answers more than yes or no: for a node with records it is the index of the first
// child, as the check on InputBin shows. Null stands for the top level and has children.
TEST_F(DescriptionLookupTest, ChildrenOfNodesWithAndWithoutBlock) {
  EXPECT_NE(Desc().HasChildren(nullptr), 0u);
  EXPECT_EQ(Desc().HasChildren(&kNoNode), 0u);
  const VnfNodeHandle bin = Feature("InputBin");
  const VnfNodeHandle collate = Feature("Collate");
  const VnfNodeHandle plainOption = Node("*Option:", "On", &collate);  // no block
  EXPECT_EQ(Desc().HasChildren(&plainOption), 0u);

  VnfNodeHandle top;
  ASSERT_TRUE(Desc().GetTopHandle(&top));
  // Entries count from 1, which leaves index 0 free to mean no node.
  EXPECT_EQ(top.index, 1u);
  EXPECT_STREQ(Desc().GetNodeValue(&top), "Ravelline TQ7140");  // the first entry
  VnfNodeHandle first;
  ASSERT_TRUE(Desc().GetFirstChild(nullptr, &first));
  EXPECT_EQ(first.index, 1u);
  ASSERT_TRUE(Desc().GetFirstChild(&bin, &first));
  EXPECT_EQ(first.index, Desc().HasChildren(&bin));
  EXPECT_STREQ(Desc().GetNodeValue(&first), "CHAR");  // "*DataType:" comes first
  EXPECT_FALSE(Desc().GetFirstChild(&plainOption, &first));
  EXPECT_FALSE(Desc().GetFirstChild(&kNoNode, &first));
}

// A lookup that compared only hashes would mix up these keywords. The test therefore checks the
// text found, the number of matches and the miss of a second occurrence.
TEST(DescriptionHashTest, KeywordsOfEqualHashAreToldApartByText) {
  // "*acf:" and "*haA:" share the 16-bit hash 55110, as do the values "acf" and "haA".
  ASSERT_EQ(VnfHash16("*acf:"), VnfHash16("*haA:"));
  ASSERT_EQ(VnfHash16("acf"), VnfHash16("haA"));
  auto desc = vnftest::DescriptionOf("*acf: first\n*haA: second\n*K: acf\n*K: haA\n");
  VnfNodeHandle found;
  ASSERT_EQ(desc->FindChild(nullptr, &found, "*haA:", 0), S_OK);
  EXPECT_STREQ(desc->GetNodeValue(&found), "second");
  // The position counts only true matches: "*haA:" must not pass for a second "*acf:".
  EXPECT_EQ(desc->FindChild(nullptr, &found, "*acf:", 1), E_INVALIDARG);
  std::vector<VnfNodeHandle> nodes;
  ASSERT_EQ(desc->FindNodes(nullptr, "*acf:", &nodes), S_OK);
  EXPECT_EQ(nodes.size(), 1u);
  // "*K:" is a single attribute: the later value replaced the earlier one.
  EXPECT_EQ(desc->FindKeywordValue(nullptr, &found, "*K:", "acf"), E_INVALIDARG);
  ASSERT_EQ(desc->FindKeywordValue(nullptr, &found, "*K:", "haA"), S_OK);
}

// The nested features lie below a feature and below an option, so both kinds of nesting are
// covered.
TEST(DescriptionHashTest, FeatureIndexHoldsTopLevelFeaturesOnly) {
  auto desc = vnftest::DescriptionOf(
      "*Feature: A\n{\n*Feature: Inner\n}\n*Option: B\n{\n*Feature: Deep\n}\n");
  VnfNodeHandle found;
  EXPECT_EQ(desc->FindKeywordValue(nullptr, &found, "*Feature:", "A"), S_OK);
  // A copy, so that the handle given as the starting point is not also the output of the call.
  const VnfNodeHandle a = found;
  // Even starting from the parent of "Inner" does not help, because the index answers for
  // "*Feature:" and the handle is not consulted.
  EXPECT_EQ(desc->FindKeywordValue(&a, &found, "*Feature:", "Inner"), E_FAIL);
  EXPECT_EQ(desc->FindKeywordValue(nullptr, &found, "*Feature:", "Deep"), E_FAIL);
  // Other keywords still search the run of the handle.
  EXPECT_EQ(desc->FindKeywordValue(nullptr, &found, "*Option:", "B"), S_OK);
}

TEST(DescriptionFolderTest, KeepsThePathUpToItsLastBackslash) {
  auto desc = vnftest::DescriptionOf("");
  EXPECT_EQ(desc->GetFolder(), u"");
  desc->SetFolder(u"C:\\drivers\\x64\\tq7140.vnf");
  EXPECT_EQ(desc->GetFolder(), u"C:\\drivers\\x64\\");
  // A name without a backslash holds no folder, so the earlier one is kept and not cleared.
  desc->SetFolder(u"tq7140.vnf");
  EXPECT_EQ(desc->GetFolder(), u"C:\\drivers\\x64\\");
  desc->SetFolder(u"D:\\");
  EXPECT_EQ(desc->GetFolder(), u"D:\\");
  desc->SetKey(0x12345678);
  EXPECT_EQ(desc->GetKey(), 0x12345678u);
}

// Three bytes cannot form a block. The description can still be built from the rejected block, and
// its lookups answer as if it were empty: the usual failure codes, and an empty string, not null,
// for a value out of range.
TEST(DescriptionFolderTest, RejectedBlockAnswersNothing) {
  CDeviceDescription_PlugIn_bin desc(ReadVnfBlockBytes({1, 2, 3}));
  VnfNodeHandle found;
  EXPECT_EQ(desc.FindChild(nullptr, &found, "*Feature:", 0), E_INVALIDARG);
  EXPECT_EQ(desc.FindKeywordValue(nullptr, &found, "*Feature:", "PaperSize"), E_FAIL);
  EXPECT_STREQ(desc.GetValueAt(12345), "");
  EXPECT_FALSE(desc.GetFirstChild(&found, &found));
}

// A text and the items expected from it, in order.
struct SplitCase {
  const char* name;
  const char* text;
  std::vector<std::string> items;
};

// Commas, parentheses and line ends separate, while blanks inside an item stay, as in "One Two".
// Two forms stand out: a second comma in a row becomes an item itself, and a text that starts with
// a parenthesis yields the whole trimmed text first and then its parts, so "(4960, 7015) " gives
// three items.
const SplitCase kSplitCases[] = {
    {"NoSeparator", "  One Two \n", {"One Two"}},
    {"WordAndList", "LIST(a, b ,c)", {"LIST", "a", "b", "c"}},
    {"Constraint",
     "LIST(PSIZE.A5,DIMOUT,Staple.None,@CM_Staple_A5)",
     {"LIST", "PSIZE.A5", "DIMOUT", "Staple.None", "@CM_Staple_A5"}},
    {"TwoCommas", "a,,b", {"a", ",", "b"}},
    {"LeadingParenthesis", "(4960, 7015) ", {"(4960, 7015)", "4960", "7015"}},
    {"LineFeedsAsBlanks", "\nx\n,\ny", {"x", "y"}},
    {"TextAfterList", "a(b) c", {"a", "b", "c"}},
    {"TrailingBlanks", "a, ", {"a"}},
    {"Empty", "", {}},
};

class SplitListTest : public ::testing::TestWithParam<SplitCase> {};

// Splitting needs nothing from the description, so an empty one serves. Empty text succeeds with
// no items.
TEST_P(SplitListTest, SplitsIntoItems) {
  auto desc = vnftest::DescriptionOf("");
  std::vector<std::string> items;
  ASSERT_TRUE(desc->SplitList(GetParam().text, &items));
  EXPECT_EQ(items, GetParam().items);
}
INSTANTIATE_TEST_SUITE_P(Texts, SplitListTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Null is told apart from empty text: only null is refused.
TEST(SplitListNullTest, RefusesNullText) {
  auto desc = vnftest::DescriptionOf("");
  std::vector<std::string> items;
  EXPECT_FALSE(desc->SplitList(nullptr, &items));
}

}  // namespace vnf_desc_test
