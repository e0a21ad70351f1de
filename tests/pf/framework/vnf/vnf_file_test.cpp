// tests/pf/framework/vnf/vnf_file_test.cpp - description files: includes, compiled files
#include "qvpf/vnf_tree.h"

#include "qvpf/vnf_block.h"
#include "vnf_test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vnf_file_test {

using Qvpf::CVnfTree;
using vnftest::Dump;
using vnftest::Path;
using vnftest::WriteTestFile;

class VnfFileTest : public vnftest::VnfFilesTest {
 protected:
  /// The message of the exception that parsing \p name throws.
  static std::string ErrorOf(std::u16string_view name) {
    try {
      CVnfTree tree(Path(name));
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    return "no exception";
  }

  static std::string Compiled(const char* text) {
    CVnfTree tree;
    tree.AddText(text);
    auto block = Qvpf::CompileVnfTree(tree);
    return std::string(block->Bytes().begin(), block->Bytes().end());
  }
};

TEST_F(VnfFileTest, IncludeMergesAtPlaceAndShareMacros) {
  CVnfTree tree(Path(u"include_main.vnf"));
  // The included file's macro serves the rest of the including file.
  EXPECT_EQ(Dump(tree),
            "*Version:=2;*Feature:=Duplex{*DefaultOption:=None;*Option:=None;*Option:=Long}");
}

TEST_F(VnfFileTest, ErrorsNameTheFile) {
  EXPECT_EQ(ErrorOf(u"nothing.vnf"), "C:\\vnf\\nothing.vnf is not found");
  EXPECT_EQ(ErrorOf(u"include_missing.vnf"), "C:\\vnf\\missing.vnf is not found");
  // Includes belong at the top level: the included file ends with the brace open.
  EXPECT_EQ(ErrorOf(u"include_in_block.vnf"), "lack of close brace");
  EXPECT_EQ(ErrorOf(u"include_cycle_a.vnf"),
            "C:\\vnf\\INCLUDE_CYCLE_A.VNF is included recursively");
  EXPECT_EQ(ErrorOf(u"include_deep.vnf").substr(0, 8), "C:\\vnf\\.");
  EXPECT_NE(ErrorOf(u"include_deep.vnf").find(" is nested too deeply"), std::string::npos);
}

// An include reads nothing outside the folder of the file that names it.
TEST_F(VnfFileTest, IncludeStaysInItsFolder) {
  for (const char* name : {"..\\include_leaf.vnf", "../include_leaf.vnf", "sub\\..\\..\\x.vnf",
                           "C:\\vnf\\include_leaf.vnf"}) {
    WriteTestFile(u"include_parent.vnf", std::string("*INCLUDE: ") + name + "\r\n");
    EXPECT_EQ(ErrorOf(u"include_parent.vnf"),
              std::string(name) + " is outside the description's folder");
  }
  WriteTestFile(u"include_dots.vnf", "*INCLUDE: .\\include_leaf.vnf\r\n");
  CVnfTree tree(Path(u"include_dots.vnf"));
  EXPECT_EQ(Dump(tree), "*Option:=X");
}

TEST_F(VnfFileTest, CompiledFileAddsItsNodes) {
  WriteTestFile(u"compiled.vnfb", Compiled("*Feature: Duplex\r\n{\r\n*Option: None\r\n}\r\n"));
  CVnfTree tree;
  tree.AddText("#DEFINE None Long\r\n*Feature: Duplex\r\n{\r\n*Option: Short\r\n}\r\n");
  ASSERT_TRUE(tree.IsCompiledFile(Path(u"compiled.vnfb")));
  tree.AddFile(Path(u"compiled.vnfb"));
  EXPECT_EQ(Dump(tree), "*Feature:=Duplex{*Option:=Short;*Option:=None}");
}

TEST_F(VnfFileTest, CompiledFormNeedsMoreThanHeader) {
  // 44 bytes are always text, even starting with a zero word.
  std::string text44 = "*Short: v\r\n";
  text44.resize(44, ' ');
  WriteTestFile(u"short.vnf", text44);
  WriteTestFile(u"zero44.vnf", std::string(44, '\0'));
  std::string bad45(45, 'x');
  bad45[0] = bad45[1] = '\0';
  WriteTestFile(u"bad45.vnfb", bad45);

  CVnfTree tree;
  EXPECT_FALSE(tree.IsCompiledFile(Path(u"short.vnf")));
  EXPECT_FALSE(tree.IsCompiledFile(Path(u"zero44.vnf")));
  EXPECT_TRUE(tree.IsCompiledFile(Path(u"bad45.vnfb")));
  EXPECT_FALSE(tree.IsCompiledFile(Path(u"nothing.vnfb")));
  tree.AddFile(Path(u"short.vnf"));
  tree.AddFile(Path(u"bad45.vnfb"));  // rejected by the block reader: adds nothing
  tree.AddFile(Path(u"zero44.vnf"));
  EXPECT_EQ(Dump(tree), "*Short:=v");
}

TEST_F(VnfFileTest, TextBufferIncludesFromGivenFolder) {
  CVnfTree tree;
  tree.AddText("*INCLUDE: include_leaf.vnf\r\n*Option: Y\r\n", vnftest::kVnfFolder);
  EXPECT_EQ(Dump(tree), "*Option:=X;*Option:=Y");
}

}  // namespace vnf_file_test
