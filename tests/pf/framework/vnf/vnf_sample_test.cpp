// tests/pf/framework/vnf/vnf_sample_test.cpp - the sample device's own description
// tq7140.vnf with its included tq7140_finish.vnfi, parsed from the installed driver
// folder and compiled, as the loader would.
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_tree.h"

#include "host/sample_device.h"
#include "vnf_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vnf_sample_test {

using namespace Qvpf;

// Checks the sample device's description at two levels, the parsed tree and the compiled block.
// Both tests parse the main file from the driver folder that the fixture has just installed. The
// first reads the tree through Find, Values and Attribute, which walk one sibling list at a time,
// starting after its head entry and never descending by themselves. The second compiles the same
// tree, reads the block's bytes back into an empty tree and compares the two dumps.
const CParseNode* Find(const CParseNode* head, std::string_view keyword, std::string_view value) {
  for (const CParseNode* n = head->GetNext(); n != nullptr; n = n->GetNext())
    if (n->GetKeyword() == keyword && n->GetValue() == value) return n;
  return nullptr;
}

// Keeps list order and duplicates, so comparing the whole result also checks the number and order
// of the entries.
std::vector<std::string> Values(const CParseNode* head, std::string_view keyword) {
  std::vector<std::string> out;
  for (const CParseNode* n = head->GetNext(); n != nullptr; n = n->GetNext())
    if (n->GetKeyword() == keyword) out.push_back(n->GetValue());
  return out;
}

/// The value of the first \p keyword entry in the block of \p node; "(none)" without.
std::string Attribute(const CParseNode* node, std::string_view keyword) {
  // A null node and a node without a block give the same answer, so the result of Find can be
  // passed in directly and a missing entry fails the comparison instead of crashing.
  if (node == nullptr || node->GetFirstChild() == nullptr) return "(none)";
  auto v = Values(node->GetFirstChild(), keyword);
  return v.empty() ? "(none)" : v.front();
}

class SampleDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come first, so that the device is installed on a host without anything left
    // by an earlier test.
    host::resetAll();
    host::installSampleDevice();
  }
  // The folder constant ends without a separator, so it is added here.
  static std::u16string MainPath() { return std::u16string(host::kDriverFolder) + u"\\tq7140.vnf"; }
};

TEST_F(SampleDescriptionTest, ParsesFeaturesOfBothFiles) {
  CVnfTree tree(MainPath());
  // Depth 0 after parsing means that each block opened in the two files was closed again.
  EXPECT_EQ(tree.GetDepth(), 0);
  const CParseNode* root = tree.GetRoot();
  // Only top-level entries are collected. A feature described by two blocks merges into one node
  // and so counts once.
  std::vector<std::string> features = Values(root, "*Feature:");
  // Has to be an ASSERT: the checks below index from both ends, and a shorter list would put those
  // iterators out of bounds. Adding or removing a feature in either file changes this number.
  ASSERT_EQ(features.size(), 1012u)
      << "the main file, finishing, 28 settings features, 5 more, "
         "6 of the paper size, 2 of the DEVMODE rules, 17 of the "
         "manager, 9 specialised, 15 of derived paper sizes, 114 of "
         "the numbered items, the device configuration, 4 of the "
         "output bin, the installable options, 14 of the "
         "packages, 3 of the DEVMODE handler, 4 of the job header, 6 of the "
         "special-pages ticket, 5 of the job header's identity lines, 33 of its "
         "colour and quality settings, 17 of the special-pages list, 251 of "
         "its rules, 17 of the control bench, 3 of the screens, 1 of the "
         "document events, 13 of the "
         "picture bench, 11 of the device configuration's run, 5 of the combo-box "
         "bench, 1 of the capability answers, 8 of the printer sheets, 10 of the "
         "edit-box bench, 19 of the settings preparation, 18 of the watermarks, 6 of the "
         "watermark/form tab, 22 of the UI "
         "commands, 17 of the job checks, 9 of the number-box bench, 11 of the "
         "favourites, 3 of the tree tabs, 15 of the advanced tabs and the About "
         "dialog, 10 of the push-button bench, 7 of the "
         "job-management hand-over and forms, 9 of the main tabs, 10 of the paper/output tab, 14 "
         "of the "
         "header/footer, 17 of the paper, graphics and unit benches, 43 of the font, "
         "header/footer, "
         "image-settings, creep and perfect-binding dialogs, 6 of the entry dialogs, 17 of the "
         "custom "
         "paper-size and margins dialogs, 10 of the accounting screens, 10 of the "
         "finishing preview, 14 of the tray lists and the paper-in-device menu, 11 of the "
         "special-page dialogs, 28 of the booklet and finishing dialogs, 11 of the "
         "favourites edit dialog, 4 of the mixed-size dialog, 2 of the job dialogs, 13 of the "
         "paper and finishing summaries, 9 of the special-pages list's buttons, 6 of the "
         "colour profile page, 7 of the layout tab and the watermark/form tab's form, 10 of the "
         "envelope guide, 6 of the trimmer and poster/booklet dialogs, 1 of the favourites tree "
         "bench, 5 of the PostScript save and load dialogs, the font "
         "substitution table's choice of "
         "none, 2 of the device model";
  // Pins the end of the list, so a feature added after these two has to be entered here too.
  EXPECT_EQ(std::vector<std::string>(features.end() - 2, features.end()),
            (std::vector<std::string>{"JobCopies", "WaterMarkDefaultList"}));
  // A half-open range: the five entries at indices 34 to 38. A feature inserted before them shifts
  // the positions.
  EXPECT_EQ(std::vector<std::string>(features.begin() + 34, features.begin() + 39),
            (std::vector<std::string>{"TonerSave", "SleepMode", "JobPIN", "PaperSource",
                                      "PrintResolution"}));
  // Cuts the list to indices 0 to 6, so it has to stay after the checks that use later entries.
  features.resize(7);
  EXPECT_EQ(features, (std::vector<std::string>{"RESDLL", "PaperSize", "InputBin", "Duplex",
                                                "Collate", "Staple", "QuietMode"}));
  // Comparing with a one-element list also proves that the keyword occurs only once at the top
  // level.
  EXPECT_EQ(Values(root, "*ModelName:"), (std::vector<std::string>{"Ravelline TQ7140"}));
  EXPECT_EQ(Values(root, "*RegSubKey:"), (std::vector<std::string>{"Ravelline\\TQ7140"}));
  EXPECT_EQ(Values(root, "*MaxLocalForm:"), (std::vector<std::string>{"4"}));

  const CParseNode* paper = Find(root, "*Feature:", "PaperSize");
  // Attribute would accept a null node, but the direct GetFirstChild call below does not.
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(Values(paper->GetFirstChild(), "*Option:"),
            (std::vector<std::string>{"A4", "LETTER", "A5", "SpecifySize"}));
  EXPECT_EQ(Attribute(paper, "*DefaultOption:"), "A4");
  EXPECT_EQ(Attribute(paper, "*rcNameID:"), "RESDLL.StringRes.101");
  const CParseNode* a4 = Find(paper->GetFirstChild(), "*Option:", "A4");
  // 9 is the Windows value DMPAPER_A4. The tree holds it as text, like the other values.
  EXPECT_EQ(Attribute(a4, "*dmPaperSize:"), "9");
  EXPECT_EQ(Attribute(a4, "*PageDimensions:"), "(4960,7015)");
  EXPECT_EQ(Attribute(a4, "*PrintableOrigin:"), "(100,100)");

  // The included file's feature sits at the include's place, before the constraints.
  const CParseNode* staple = Find(root, "*Feature:", "Staple");
  ASSERT_NE(staple, nullptr);
  EXPECT_EQ(Values(staple->GetFirstChild(), "*Option:"),
            (std::vector<std::string>{"None", "TopLeft", "DualLeft"}));
  // The leading zero survives because values are kept as written and not turned into numbers.
  EXPECT_EQ(Attribute(staple, "*DMOrder:"), "050");
  EXPECT_EQ(Attribute(Find(root, "*Feature:", "InputBin"), "*DefaultOption:"), "Auto");
  // "Layout" and "StringRes" are the middle segments of the resource references checked in this
  // test, such as RESDLL.StringRes.101 and RESDLL.Layout.1000.
  EXPECT_EQ(Values(Find(root, "*Feature:", "RESDLL")->GetFirstChild(), "*Option:"),
            (std::vector<std::string>{"Strings", "Layout", "StringRes"}));

  // "PSIZE" is no whole dot segment of the list, so the macro leaves it as written.
  const CParseNode* constraints = Find(root, "*ConstraintsArray:", "Default");
  ASSERT_NE(constraints, nullptr);
  // Constraints with different values stay separate nodes under the merge rule, so both are
  // expected, in file order.
  EXPECT_EQ(Values(constraints->GetFirstChild(), "*Constraint:"),
            (std::vector<std::string>{"LIST(PSIZE.A5,DIMOUT,Staple.None,@CM_Staple_A5)",
                                      "LIST(InputBin.Manual,SILENTCHANGE,Duplex.None)"}));
  const CParseNode* tab = Find(root, "*Tab:", "Paper");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(Attribute(tab, "*Resource:"), "RESDLL.Layout.1000");
  // The combo box is looked up inside the tab's own block; if it were missing, Attribute would
  // give "(none)".
  EXPECT_EQ(Attribute(Find(tab->GetFirstChild(), "*ComboBox:", "InputBinCombo"), "*Feature:"),
            "InputBin");
}

TEST_F(SampleDescriptionTest, CompilesToABlockThatReadsBackTheSameTree) {
  CVnfTree tree(MainPath());
  VnfBlockPtr block = CompileVnfTree(tree);
  // Checked before the header and nodes are read, since the expectations below only make sense for
  // an accepted block.
  ASSERT_FALSE(block->IsRejected());
  const VnfBlockHeader h = block->Header();
  EXPECT_EQ(h.magic, kVnfMagicCompiled);
  EXPECT_EQ(h.totalSize, block->Bytes().size());
  // The node table follows a 44-byte header with 12 bytes for each node, and the index follows the
  // nodes. With 3 nodes it would start at 44 + 36 = 80.
  EXPECT_EQ(h.indexOffset, 44 + 12 * h.nodeCount);
  // Node 1 is the first top-level entry: "*ModelName:" "Ravelline TQ7140".
  const VnfBlockNode first = block->Node(1);
  EXPECT_EQ(block->String(first.keywordId), "*ModelName:");
  EXPECT_EQ(block->String(first.valueId), "Ravelline TQ7140");
  // The hash covers the keyword as spelled, with its star and colon.
  EXPECT_EQ(first.keywordHash, VnfHash16("*ModelName:"));

  // Only the bytes are handed over, so whatever the second tree shows must have been stored in
  // them.
  VnfBlockPtr read = ReadVnfBlockBytes(block->Bytes());
  ASSERT_FALSE(read->IsRejected());
  CVnfTree again;
  again.AddBlockNodes(*read, 0);
  // The dump holds keywords, values, order and nesting, and writes an empty block as "{}", so
  // losing even such a block would show.
  EXPECT_EQ(vnftest::Dump(again), vnftest::Dump(tree));
}

}  // namespace vnf_sample_test
