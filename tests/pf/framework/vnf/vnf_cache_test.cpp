// tests/pf/framework/vnf/vnf_cache_test.cpp - cache key, cache file name, folders, save
#include "qvpf/vnf_cache.h"

#include "host/security.h"
#include "host/system.h"
#include "qvpf/vnf_tree.h"
#include "vnf_test_util.h"
#include "win/file.h"
#include "win/handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace vnf_cache_test {

using namespace Qvpf;
using vnftest::Path;
using vnftest::WriteTestFile;

// Follows a compiled description through its cache file: choosing the name and folders, computing
// a key from the metadata of the source files, saving the block and reading it back. Most tests
// share a fixture that supplies the same file info and the same small block, so a saved file is
// expected as Drv.vnfc in the description folder, or in this temporary folder as the second
// choice. A read has to pass three checks: the block must be well formed, its key must match, and
// the file must be private to the current user.
constexpr char16_t kTempFolder[] = u"C:\\Users\\User\\AppData\\Local\\Temp\\";

// Sets only the last-write time; the two null arguments leave the creation and access times as
// they are. The file must exist, since OPEN_EXISTING creates nothing. A failed ASSERT leaves this
// helper but not the calling test.
void SetTime(const std::u16string& path, FILETIME time) {
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &time);
  CloseHandle(h);
}

class VnfCacheTest : public vnftest::VnfFilesTest {
 protected:
  void SetUp() override {
    VnfFilesTest::SetUp();
    // The second cache candidate lies in this folder, so it must exist before a save can fall back
    // to it.
    std::filesystem::create_directories(host::hostPath(kTempFolder));
  }

  // With no dependent files the cache name comes from the driver name, which gives Drv.vnfc.
  static CVnfFileInfo Info() { return CVnfFileInfo({Path(u"include_main.vnf")}, {}, u"Drv"); }

  // Builds a new block for each caller, because SaveCache writes the magic and the key into the
  // block it is given. It compiles to 187 bytes.
  static VnfBlockPtr Duplex() {
    CVnfTree tree;
    tree.AddText("*Feature: Duplex\r\n{\r\n*DefaultOption: None\r\n*Option: None\r\n}\r\n");
    return CompileVnfTree(tree);
  }

  // A missing file is recorded as a failure, but the caller still gets a zeroed structure and goes
  // on.
  static WIN32_FIND_DATAW Find(const std::u16string& path) {
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileW(path.c_str(), &data);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << host::toUtf8(path);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    return data;
  }

  // Also true for a folder, since any attributes count as existing.
  static bool Exists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  /// Names of the temporary files left in \p folder.
  static int TempFilesIn(const std::u16string& folder) {
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileW((folder + u"*.tmp").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return 0;
    // FindFirstFileW has already delivered one match, so the count starts at 1.
    int count = 1;
    while (FindNextFileW(h, &data)) ++count;
    FindClose(h);
    return count;
  }
};

// Only the dependent files vary; the main file and the driver name are the same in each case.
struct NameCase {
  const char* name;
  std::vector<std::u16string> dependentFiles;
  std::u16string expected;
};

class CacheFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CacheFileNameTest, NamesCacheFile) {
  CVnfFileInfo info({u"C:\\drv\\main.vnf"}, GetParam().dependentFiles, u"Drv");
  EXPECT_EQ(info.GetCacheFileName(), GetParam().expected);
}

// The first dependent path that has a backslash and ends in .vnfc, in any case, gives the name
// with its spelling kept. Bare.vnfc is passed over although it comes first, and .vnfcx does not
// count as the extension. Without a match the driver name is used.
const NameCase kNameCases[] = {
    {"DependentFileAnyCase", {u"C:\\drv\\main.vnf", u"C:\\drv\\Model.VNFC"}, u"Model.VNFC"},
    {"FirstWithBackslash",
     {u"Bare.vnfc", u"C:\\drv\\Other.vnfc", u"C:\\drv\\Third.vnfc"},
     u"Other.vnfc"},
    {"NoneGivesDriverName", {u"C:\\drv\\main.vnf"}, u"Drv.vnfc"},
    {"OtherExtension", {u"C:\\drv\\x.vnfcx", u"C:\\drv\\y.vnf"}, u"Drv.vnfc"},
};
INSTANTIATE_TEST_SUITE_P(Rules, CacheFileNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(VnfCacheTest, CandidatePaths) {
  const CVnfFileInfo info = Info();
  EXPECT_EQ(info.GetFolder(), u"C:\\vnf\\");
  EXPECT_EQ(info.GetCacheFolderCount(), 2);
  EXPECT_EQ(info.GetCacheFilePath(0), u"C:\\vnf\\Drv.vnfc");
  EXPECT_EQ(info.GetCacheFilePath(1), std::u16string(kTempFolder) + u"Drv.vnfc");
  EXPECT_EQ(info.GetCacheFilePath(2), u"");  // no shared folder as a third candidate
  // Without a main file there is no description folder to build the first candidate from.
  EXPECT_EQ(CVnfFileInfo({}, {}, u"Drv").GetCacheFilePath(0), u"");

  // A temporary folder path that does not fit 8192 characters gives no candidate.
  host::setEnvironmentVariable(u"TMP", u"C:\\" + std::u16string(8200, u'x'));
  // The path is 3 + 8200 = 8203 characters long. The same info object gave a path before the
  // variable changed, so the temporary folder is looked up at each call.
  EXPECT_EQ(info.GetCacheFilePath(1), u"");
}

TEST_F(VnfCacheTest, KeyOfMissingFilesIsZero) {
  // A missing file adds 0, and a running hash of 0 stays 0 when zeros are added: 0 * 137 + 0 = 0.
  EXPECT_EQ(CVNFSingleton::CalcKey({Path(u"none.vnf")}, Path(u"none.cfg")), 0u);
}

// Rebuilds the key by hand, so a change in the order or the choice of the hashed fields fails
// here. Such a change would also make existing cache files miss.
TEST_F(VnfCacheTest, KeyHashesNameAttributesTimeAndSize) {
  const std::u16string main = Path(u"include_main.vnf");
  const WIN32_FIND_DATAW data = Find(main);
  CMyHash file;
  // The name goes in without its folder.
  file.AddString(u"include_main.vnf");
  file.AddDword(data.dwFileAttributes);
  // Only the low 32 bits of the time, and below of the size, enter the hash.
  file.AddDword(data.ftLastWriteTime.dwLowDateTime);
  file.AddDword(data.nFileSizeLow);
  CMyHash key;
  // Each file is hashed on its own first; the 32-bit results then go into the key in list order,
  // with the .cfg file last.
  key.AddDword(file.GetValue());
  key.AddDword(0);  // the missing ".cfg" file
  EXPECT_EQ(CVNFSingleton::CalcKey({main}, Path(u"model.cfg")), key.GetValue());
}

// A change to the part file or the .cfg file, made between two calculations of the key.
struct KeyChange {
  const char* name;
  std::function<void()> change;
  std::u16string renamedTo;  // the part's path after the change, when it moves
};

class CacheKeyChangeTest : public VnfCacheTest, public ::testing::WithParamInterface<KeyChange> {};

TEST_P(CacheKeyChangeTest, ChangesKey) {
  const std::u16string main = Path(u"include_main.vnf"), part = Path(u"include_part.vnf");
  const std::u16string cfg = Path(u"model.cfg");
  const uint32_t before = CVNFSingleton::CalcKey({main, part}, cfg);
  // Unchanged files must give the same key twice; otherwise the inequality below would prove
  // nothing.
  EXPECT_EQ(CVNFSingleton::CalcKey({main, part}, cfg), before);
  GetParam().change();
  // After a rename the new path is hashed. With the old path the file would count as missing and
  // add 0, and the case would not test the name.
  const std::u16string after = GetParam().renamedTo.empty() ? part : Path(GetParam().renamedTo);
  EXPECT_NE(CVNFSingleton::CalcKey({main, after}, cfg), before);
}

// Each case aims at one input of the key: name, time, size, attributes, or the .cfg file, which
// adds 0 until it exists.
const KeyChange kKeyChanges[] = {
    {"Rename",
     [] { ASSERT_TRUE(MoveFileExW(u"C:\\vnf\\include_part.vnf", u"C:\\vnf\\include_prt.vnf", 0)); },
     u"include_prt.vnf"},
    {"Touch",
     [] {
       // The low half of this time is what reaches the key.
       SetTime(u"C:\\vnf\\include_part.vnf", FILETIME{0x13579BDF, 0x01D00000});
     },
     u""},
    {"Resize", [] { WriteTestFile(u"include_part.vnf", "*Version: 3\r\n"); }, u""},
    {"Attributes",
     [] { SetFileAttributesW(u"C:\\vnf\\include_part.vnf", FILE_ATTRIBUTE_READONLY); }, u""},
    {"CfgAdded", [] { WriteTestFile(u"model.cfg", "[Log]\r\n"); }, u""},
};
INSTANTIATE_TEST_SUITE_P(Metadata, CacheKeyChangeTest, ::testing::ValuesIn(kKeyChanges),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(VnfCacheTest, SaveWritesDescriptionFolderAndReadsBack) {
  VnfBlockPtr block = Duplex();
  // The bytes are copied before the save, because the save changes the block in memory.
  const std::vector<uint8_t> compiled = block->Bytes();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 0x12345678, Info()));

  VnfBlockPtr read = ReadVnfBlockFile(u"C:\\vnf\\Drv.vnfc");
  ASSERT_FALSE(read->IsRejected());
  EXPECT_EQ(read->Header().magic, kVnfMagicCache);
  EXPECT_EQ(read->Header().key, 0x12345678u);
  EXPECT_EQ(read->Bytes(), block->Bytes());  // the block in memory carries them too
  std::vector<uint8_t> stamped = compiled;
  // The stamp covers bytes 4 to 11: the cache magic, then the key 0x12345678 with its low byte
  // first, 78 56 34 12. All other bytes must equal the compiled block.
  const uint8_t magicAndKey[8] = {'C', 'V', 'N', 'F', 0x78, 0x56, 0x34, 0x12};
  std::copy(std::begin(magicAndKey), std::end(magicAndKey), stamped.begin() + 4);
  EXPECT_EQ(read->Bytes(), stamped);
  EXPECT_EQ(TempFilesIn(u"C:\\vnf\\"), 0);
  // Once the first candidate has taken the file, the second is not written.
  EXPECT_FALSE(Exists(std::u16string(kTempFolder) + u"Drv.vnfc"));
}

// A save over an existing cache file replaces the content but carries over the earlier last-write
// time.
TEST_F(VnfCacheTest, SaveKeepsEarlierLastWriteTime) {
  WriteTestFile(u"Drv.vnfc", "old cache");
  const FILETIME old{0x2468ACE0, 0x01D10000};
  SetTime(u"C:\\vnf\\Drv.vnfc", old);
  VnfBlockPtr block = Duplex();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 7, Info()));
  const WIN32_FIND_DATAW data = Find(u"C:\\vnf\\Drv.vnfc");
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, old.dwHighDateTime);
  // The size shows that the new content is in place: the old text had 9 bytes, the block has 44 +
  // 72 + 24 + 47 = 187.
  EXPECT_EQ(data.nFileSizeLow, 187u);
}

TEST_F(VnfCacheTest, SaveFallsBackToTemporaryFolder) {
  // A folder where the cache file should be: the description folder cannot take it.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\vnf\\Drv.vnfc", nullptr));
  VnfBlockPtr block = Duplex();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 42, Info()));
  VnfBlockPtr read = ReadVnfBlockFile(std::u16string(kTempFolder) + u"Drv.vnfc");
  ASSERT_FALSE(read->IsRejected());
  EXPECT_EQ(read->Header().key, 42u);
  // The failed attempt in the description folder must not leave its temporary file behind.
  EXPECT_EQ(TempFilesIn(u"C:\\vnf\\"), 0);

  // The saved file has to go first, since a folder cannot be created under a name that is in use.
  // With both candidates blocked this way, the save reports false.
  ASSERT_TRUE(DeleteFileW((std::u16string(kTempFolder) + u"Drv.vnfc").c_str()));
  ASSERT_TRUE(CreateDirectoryW((std::u16string(kTempFolder) + u"Drv.vnfc").c_str(), nullptr));
  EXPECT_FALSE(CVNFSingleton::SaveCache(*block, 42, Info()));
  EXPECT_EQ(TempFilesIn(kTempFolder), 0);
}

TEST_F(VnfCacheTest, DamagedCacheFilesAreRejected) {
  VnfBlockPtr block = Duplex();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 9, Info()));
  const std::vector<uint8_t> good = block->Bytes();
  const std::string bytes(good.begin(), good.end());
  // The sizes stand for an empty file, a header alone, a header with one more byte, and a block
  // short of its last byte. None equals the totalSize of 187 in the header.
  for (size_t size : {size_t{0}, size_t{44}, size_t{45}, good.size() - 1}) {
    WriteTestFile(u"Drv.vnfc", bytes.substr(0, size));
    EXPECT_TRUE(ReadVnfBlockFile(u"C:\\vnf\\Drv.vnfc")->IsRejected()) << size;
  }
  WriteTestFile(u"Drv.vnfc", bytes + '\0');  // one byte longer than its totalSize
  EXPECT_TRUE(ReadVnfBlockFile(u"C:\\vnf\\Drv.vnfc")->IsRejected());

  // The fixed seed gives the same damage on each run.
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::string flipped = bytes;
    const size_t bit = random() % (flipped.size() * 8);
    // For example, bit 13 lies in byte 1 and is flipped with the mask 1 << 5 = 0x20.
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    WriteTestFile(u"Drv.vnfc", flipped);
    VnfBlockPtr read = ReadVnfBlockFile(u"C:\\vnf\\Drv.vnfc");
    CVnfTree tree;
    // A flip may leave a readable block, for instance one in the key, so rejection is not
    // demanded. Whatever was read must add to a tree and bring it back to depth 0.
    tree.AddBlockNodes(*read, 0);
    EXPECT_EQ(tree.GetDepth(), 0);
  }
}

TEST_F(VnfCacheTest, ReadCacheTakesThePrivateCandidateWithTheKey) {
  VnfBlockPtr block = Duplex();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 0x5151, Info()));
  VnfBlockPtr read = CVNFSingleton::ReadCache(0x5151, Info());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Bytes(), block->Bytes());
  // No candidate holds this key, and the answer is a null pointer rather than a rejected block.
  EXPECT_EQ(CVNFSingleton::ReadCache(0x5152, Info()), nullptr);  // another key
  // With the description folder's file gone, the temporary folder's copy serves.
  const std::u16string temp = std::u16string(kTempFolder) + u"Drv.vnfc";
  // The copy is made while the original still exists; it carries the same key, so the second
  // candidate can answer once the first is deleted.
  ASSERT_TRUE(CopyFileW(u"C:\\vnf\\Drv.vnfc", temp.c_str(), FALSE));
  ASSERT_TRUE(DeleteFileW(u"C:\\vnf\\Drv.vnfc"));
  EXPECT_NE(CVNFSingleton::ReadCache(0x5151, Info()), nullptr);
}

// Cache files nobody but the current user may have written, and those that fail.
struct PrivacyCase {
  const char* name;
  // The owner's name, and whether everyone may write to the file.
  host::FileSecurity security;
  // The answer expected from IsPrivateFile, and also whether ReadCache returns a block.
  bool trusted;
};
// Both conditions must hold: the current user owns the file and others cannot write to it. Files
// owned by the administrators or the system are refused as well.
const PrivacyCase kPrivacy[] = {
    {"OwnPrivate", {u"User", false}, true},
    {"OwnWritableByAll", {u"User", true}, false},
    {"OtherUsers", {u"Mallory", false}, false},
    {"Administrators", {u"Administrators", false}, false},
    {"System", {u"SYSTEM", false}, false},
};

class CachePrivacyTest : public VnfCacheTest, public ::testing::WithParamInterface<PrivacyCase> {};

TEST_P(CachePrivacyTest, OnlyAPrivateFileIsRead) {
  VnfBlockPtr block = Duplex();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 77, Info()));
  // Security is set after the save, because a save puts a new file in place and would undo it.
  host::setFileSecurity(u"C:\\vnf\\Drv.vnfc", GetParam().security);
  EXPECT_EQ(CVNFSingleton::IsPrivateFile(u"C:\\vnf\\Drv.vnfc"), GetParam().trusted);
  // The file holds the right key: only its security decides.
  EXPECT_EQ(CVNFSingleton::ReadCache(77, Info()) != nullptr, GetParam().trusted);
}
INSTANTIATE_TEST_SUITE_P(Owners, CachePrivacyTest, ::testing::ValuesIn(kPrivacy),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(VnfCacheTest, SavingOverAForeignFileMakesItPrivate) {
  VnfBlockPtr block = Duplex();
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 5, Info()));
  host::setFileSecurity(u"C:\\vnf\\Drv.vnfc", {u"Mallory", true});
  // Confirms that the changed owner alone makes the read miss, so the later success must come from
  // the second save.
  ASSERT_EQ(CVNFSingleton::ReadCache(5, Info()), nullptr);
  // The save writes a new file and renames it into place: the new file is the user's.
  ASSERT_TRUE(CVNFSingleton::SaveCache(*block, 5, Info()));
  EXPECT_TRUE(CVNFSingleton::IsPrivateFile(u"C:\\vnf\\Drv.vnfc"));
  EXPECT_NE(CVNFSingleton::ReadCache(5, Info()), nullptr);
  EXPECT_FALSE(CVNFSingleton::IsPrivateFile(u"C:\\vnf\\none.vnfc"));  // missing
}

}  // namespace vnf_cache_test
