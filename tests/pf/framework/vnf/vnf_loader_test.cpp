// tests/pf/framework/vnf/vnf_loader_test.cpp - finding, parsing and caching the sample
// printer's description

#include "qvpf/vnf_cache.h"

#include "host/security.h"
#include "host/system.h"
#include "sample_printer.h"
#include "vnf_load_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace vnf_loader_test {

using namespace vnftest;
using Qvpf::CVnfFileInfo;
using Qvpf::CVNFSingleton;
using Qvpf::VnfBlockPtr;

// Loads the sample printer's description from files and checks which source is used: the text, a
// cache file on disk or the parse kept in the process. Tests change files between two loads and
// judge by the result. Often the main file is broken while its size and time stay the same, so a
// load that succeeds cannot have parsed it, and one that fails with a brace error must have. The
// fixture stores the key and the first path of the last load that succeeded; a load that throws
// leaves both as they were.
class VnfLoaderTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    pftest::SamplePrinterTest::SetUp();
    // The folder must exist before a test moves or copies a cache file into it.
    std::filesystem::create_directories(host::hostPath(kTempFolder));
  }
  VnfBlockPtr Load() {
    uint32_t key = 0;
    std::u16string first;
    VnfBlockPtr block = CVNFSingleton::LoadBlock(m_printer, key, first);
    m_key = key;
    m_first = first;
    return block;
  }
  uint32_t m_key = 0;
  std::u16string m_first;
};

// The order is .vnf, .vnfb, .vnft, .vnfs, whatever the case of the letters; files with the same
// extension keep their listed order, as c.vnft before e.vnft. Of nine names five are descriptions.
// The .vnfc file only names the cache, and the other three are passed over.
TEST_F(VnfLoaderTest, FindsDescriptionFilesInExtensionOrder) {
  SetDependentFiles({u"d.vnfs", u"c.vnft", u"b.VNF", u"x.vnfc", u"a.vnfb", u"m.vnfm", u"e.vnft",
                     u"tq7140.cfg", u"f.vnfi"});
  CVnfFileInfo info(m_printer);
  ASSERT_EQ(info.GetCount(), 5u);
  const char16_t* expected[] = {u"b.VNF", u"a.vnfb", u"c.vnft", u"e.vnft", u"d.vnfs"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(info.GetPath(i), kDriverDir + expected[i]) << i;
  // A position past the end gives an empty path.
  EXPECT_EQ(info.GetPath(5), u"");
  EXPECT_EQ(info.GetFolder(), kDriverDir);
  EXPECT_EQ(info.GetCacheFileName(), u"x.vnfc");
}

TEST_F(VnfLoaderTest, ParsesCompilesAndCachesTheSampleDescription) {
  VnfBlockPtr block = Load();
  ASSERT_TRUE(block);
  ASSERT_FALSE(block->IsRejected());
  EXPECT_EQ(m_first, kMainFile);
  // The key is made from the main file and the .cfg. The included file has no part in it.
  EXPECT_EQ(m_key, CVNFSingleton::CalcKey({kMainFile}, kCfgFile));
  EXPECT_NE(DumpBlock(*block).find("*Feature:=Staple"), std::string::npos) << "include merged";

  VnfBlockPtr cached = Qvpf::ReadVnfBlockFile(kDriverDir + kCacheName);
  ASSERT_FALSE(cached->IsRejected());
  EXPECT_EQ(cached->Header().key, m_key);
  EXPECT_EQ(cached->Header().magic, Qvpf::kVnfMagicCache);
  // The block returned and the one in the cache file are the same bytes, so it makes no difference
  // to a caller which one it gets.
  EXPECT_EQ(cached->Bytes(), block->Bytes());
}

TEST_F(VnfLoaderTest, MatchingCacheIsReadInsteadOfTheText) {
  const std::vector<uint8_t> first = Load()->Bytes();
  // From here on the text cannot be parsed, but the key still matches.
  BreakKeepingMetadata(kMainFile);
  VnfBlockPtr again;
  ASSERT_NO_THROW(again = Load());
  EXPECT_EQ(again->Bytes(), first);
}

// Two added bytes in the .cfg change the key, so the cache no longer fits. The brace error proves
// that the loader went back to the broken text.
TEST_F(VnfLoaderTest, ChangedCfgForcesANewParse) {
  Load();
  BreakKeepingMetadata(kMainFile);
  AppendToCfg("\r\n");
  EXPECT_EQ(ErrorOf([&] { Load(); }), "too many close braces");
}

// The new cache takes the file name of the old one, so a stale cache does not stay beside it.
TEST_F(VnfLoaderTest, CacheWithAnotherKeyIsReplaced) {
  Load();
  const uint32_t key = m_key;
  AppendToCfg("\r\n");
  Load();
  EXPECT_NE(m_key, key);
  EXPECT_EQ(Qvpf::ReadVnfBlockFile(kDriverDir + kCacheName)->Header().key, m_key);
}

TEST_F(VnfLoaderTest, TemporaryFolderCacheIsUsedWhenTheDescriptionFolderHasNone) {
  const std::vector<uint8_t> first = Load()->Bytes();
  // Moved, not copied, so that the description folder has no cache and the temporary folder is the
  // only place left to find one.
  std::filesystem::rename(host::hostPath(kDriverDir + kCacheName),
                          host::hostPath(kTempFolder + kCacheName));
  BreakKeepingMetadata(kMainFile);
  VnfBlockPtr again;
  ASSERT_NO_THROW(again = Load());
  EXPECT_EQ(again->Bytes(), first);
}

// Either condition is enough to pass over the cache: another owner, or the right owner with a file
// that others may write. The text is broken, so passing over the cache shows as a brace error.
TEST_F(VnfLoaderTest, CacheOthersOwnOrMayWriteIsNotTrusted) {
  host::setUserName(u"User");
  Load();
  BreakKeepingMetadata(kMainFile);
  host::setFileSecurity(kDriverDir + kCacheName, {u"Mallory", false});
  EXPECT_EQ(ErrorOf([&] { Load(); }), "too many close braces");
  host::setFileSecurity(kDriverDir + kCacheName, {u"User", true});
  EXPECT_EQ(ErrorOf([&] { Load(); }), "too many close braces");
}

TEST_F(VnfLoaderTest, DescriptionFolderCacheComesFirst) {
  Load();
  // The temporary folder gets the true cache, and the description folder then gets another block
  // under the same key. Both fit, so the model name tells which was read.
  std::filesystem::copy_file(host::hostPath(kDriverDir + kCacheName),
                             host::hostPath(kTempFolder + kCacheName));
  // Another block with the same key in the description folder.
  Qvpf::CVnfTree tree;
  tree.AddText("*ModelName: \"Other\"\r\n");
  VnfBlockPtr other = Qvpf::CompileVnfTree(tree);
  ASSERT_TRUE(CVNFSingleton::SaveCache(*other, m_key, CVnfFileInfo(m_printer)));
  EXPECT_EQ(DumpBlock(*Load()), "*ModelName:=Other");
}

// Settings in the printer's section of the .cfg change the compiled result: "duplex_long" becomes
// the default option DuplexLongEdge, and hiding ColorMode becomes a forced constraint on
// OutputColor.
TEST_F(VnfLoaderTest, PreConfigurationIsMergedIntoTheDescription) {
  AppendToCfg(
      "\r\n[Ravelline_TQ7140_PCL]\r\nDuplex.default=duplex_long\r\n"
      "ColorMode.display=hide\r\n");
  const std::string dump = DumpBlock(*Load());
  EXPECT_NE(dump.find("*DefaultOption:=DuplexLongEdge"), std::string::npos) << dump;
  // The former default must be gone, not merely followed by the new one.
  EXPECT_EQ(dump.find("*DefaultOption:=None;*rcNameID:=RESDLL.StringRes.103"), std::string::npos);
  EXPECT_NE(dump.find("*ForcedConstraintsArray:=PreConfig_OutputColor_display_HIDE{"
                      "*Constraint:=LIST(OutputColor,HIDE,NONE)}"),
            std::string::npos)
      << dump;
}

// No value of the ".cfg" may change the fragment's structure: a memory size with a quote or a
// brace is dropped and the rest of the pre-configuration still applies.
TEST_F(VnfLoaderTest, MemorySizeThatIsNoNumberLeavesTheDescriptionLoadable) {
  AppendToCfg(
      "\r\n[Ravelline_TQ7140_PCL]\r\nOption_MemorySelect.default=5\"12\r\n"
      "Option_MemorySelect.enforced={*Feature:X}\r\nOption_MemorySelect.display=1\"}\r\n"
      "Duplex.default=duplex_long\r\n");
  VnfBlockPtr block;
  ASSERT_NO_THROW(block = Load());
  const std::string dump = DumpBlock(*block);
  // The setting after the bad ones still takes effect, so dropping a value does not end the merge.
  EXPECT_NE(dump.find("*DefaultOption:=DuplexLongEdge"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("PreConfig_InstalledMemory"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("*Feature:=X"), std::string::npos) << dump;
}

// Without a cache file a load in the same process takes the kept parse, but only while
// every file the parse read (each included file too) holds the bytes it held: a rewrite
// with the same size and last-write time is read again.
TEST_F(VnfLoaderTest, KeptParseIsTakenOnlyWhileEveryFileItReadStands) {
  // This file is reached through an include and is not part of the key, so only a comparison of
  // contents can notice that it changed.
  const std::u16string included = kDriverDir + u"tq7140_finish.vnfi";
  // One change made between two loads, with the error or the text expected from the second.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string error;  // of the next load; empty: it loads
    std::string found;  // in its dump
  };
  const Case cases[] = {
      {"nothing changed", [] {}, "", "*Feature:=Staple"},
      {"include rewritten, same size and time",
       [&] {
         WIN32_FIND_DATAW before{};
         ASSERT_TRUE(Qvpf::FindFileData(included.c_str(), &before));
         std::ifstream in(host::hostPath(included), std::ios::binary);
         std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
         in.close();
         // Both strings are 16 characters long, so the file size stays the same.
         text.replace(text.find("*Feature: Staple"), 16, "*Feature: Stitch");
         std::ofstream(host::hostPath(included), std::ios::binary | std::ios::trunc) << text;
         HANDLE h = CreateFileW(included.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(h, INVALID_HANDLE_VALUE);
         // Puts back the old write time; with the size equal too, only the bytes differ.
         SetFileTime(h, nullptr, nullptr, &before.ftLastWriteTime);
         CloseHandle(h);
         WIN32_FIND_DATAW after{};
         ASSERT_TRUE(Qvpf::FindFileData(included.c_str(), &after));
         ASSERT_EQ(after.nFileSizeLow, before.nFileSizeLow);
       },
       "", "*Feature:=Stitch"},
      {"main file broken, same size and time", [] { BreakKeepingMetadata(kMainFile); },
       "too many close braces", ""},
      {"include removed", [&] { std::filesystem::remove(host::hostPath(included)); },
       host::toUtf8(included) + " is not found", ""},
  };
  // The order matters: reinstalling undoes the previous case, the first load fills the kept parse,
  // and the cache file is removed after the change so that it cannot answer for the second load.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::installSampleDevice();
    Load();
    c.change();
    std::filesystem::remove(host::hostPath(kDriverDir + kCacheName));
    VnfBlockPtr block;
    EXPECT_EQ(ErrorOf([&] { block = Load(); }), c.error.empty() ? "(none)" : c.error);
    if (!c.found.empty()) {
      ASSERT_TRUE(block);
      EXPECT_NE(DumpBlock(*block).find(c.found), std::string::npos);
    }
  }
}

TEST_F(VnfLoaderTest, Failures) {
  EXPECT_EQ(ErrorOf([] {
              uint32_t key;
              std::u16string first;
              CVNFSingleton::LoadBlock(nullptr, key, first);
            }),
            "CVnfFileInfo");
  EXPECT_EQ(ErrorOf([] { CVnfFileInfo info(nullptr); }), "CVnfFileInfo");

  SetDependentFiles({u"tq7140.cfg", u"tq7140res.dll"});
  // With no description among the dependent files the path is empty, hence the message without a
  // name.
  EXPECT_EQ(ErrorOf([&] { Load(); }), " is not found");

  SetDependentFiles({u"tq7140.vnf", u"gone.vnft"});
  // Each listed description must exist: one missing file fails the load even though the main one
  // is there.
  EXPECT_EQ(ErrorOf([&] { Load(); }), host::toUtf8(kDriverDir) + "gone.vnft is not found");
}

// A failed load must leave nothing behind that spoils the next one: once the file is back, the
// same process loads it.
TEST_F(VnfLoaderTest, FailedLoadThenRepairedFiles) {
  const std::filesystem::path main = host::hostPath(kMainFile);
  std::filesystem::rename(main, main.string() + ".off");
  EXPECT_EQ(ErrorOf([&] { Load(); }), host::toUtf8(kMainFile) + " is not found");
  std::filesystem::rename(main.string() + ".off", main);
  VnfBlockPtr block;
  ASSERT_NO_THROW(block = Load());
  EXPECT_FALSE(block->IsRejected());
}

}  // namespace vnf_loader_test
