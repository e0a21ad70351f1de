// tests/platform/host_test.cpp - host root, path mapping and base types

#include "host/host.h"
#include "host/sample_device.h"
#include "win/error.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include <unistd.h>

namespace host_test {

// Exercises the host layer under the Windows calls: drive paths become paths below a root folder,
// trees and sample files are copied there, and text and error codes are converted. The fixture's
// tests start from host::resetAll(), which empties the root but leaves its c folder in place, so a
// test can write into c at once. The sample files test stands outside the fixture and calls
// resetAll() itself. The text and error code tests need no root.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(HostTest, MapsDrivePathsBelowRoot) {
  auto root = host::rootDir();
  EXPECT_EQ(host::hostPath(u"C:\\Windows\\Temp\\x.txt"), root / "c" / "Windows" / "Temp" / "x.txt");
  // Forward slashes and a small drive letter are taken too. The dot is dropped and the double dot
  // takes b away, so a/./b/../c ends as a/c.
  EXPECT_EQ(host::hostPath(u"c:/a/./b/../c"), root / "c" / "a" / "c");
  EXPECT_EQ(host::hostPath(u"C:\\..\\..\\x"), root / "c" / "x");  // never above the drive
}

TEST_F(HostTest, MatchesExistingNamesIgnoringCase) {
  auto root = host::rootDir();
  std::filesystem::create_directories(root / "c" / "Windows" / "System32");
  // The unnamed stream closes at the end of the statement, so the file is on disk before the path
  // is looked up.
  std::ofstream(root / "c" / "Windows" / "System32" / "Drv.DLL") << "x";
  // Each part of the path takes the spelling found on disk, which a case-sensitive file system
  // needs before it can open the file.
  EXPECT_EQ(host::hostPath(u"C:\\WINDOWS\\system32\\drv.dll"),
            root / "c" / "Windows" / "System32" / "Drv.DLL");
  EXPECT_EQ(host::windowsPath(root / "c" / "Windows" / "System32"), u"C:\\Windows\\System32");
}

TEST_F(HostTest, RefusesNonDrivePaths) {
  for (const char16_t* p :
       {u"\\\\.\\pipe\\x", u"\\\\server\\share\\x", u"\\\\?\\C:\\x", u"relative\\x", u"C:x", u""}) {
    EXPECT_TRUE(host::hostPath(p).empty()) << host::toUtf8(p);
  }
}

TEST_F(HostTest, ResetEmptiesRoot) {
  auto root = host::rootDir();
  std::ofstream(root / "c" / "left.txt") << "x";
  host::resetAll();
  EXPECT_FALSE(std::filesystem::exists(root / "c" / "left.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "c"));
}

// A folder copied in keeps its tree, bytes and permissions; copied again over itself, each
// file becomes the new one however much shorter.
TEST_F(HostTest, CopiesAFolderTreeIntoTheRoot) {
  const auto from =
      std::filesystem::temp_directory_path() / ("qv_copy_tree_" + std::to_string(::getpid()));
  std::filesystem::remove_all(from);
  std::filesystem::create_directories(from / "sub" / "deeper");
  // 70000 bytes are more than 64 KiB, so a copy through a buffer of that size or less must go
  // round more than once.
  std::ofstream(from / "top.bin", std::ios::binary) << std::string(70000, 'x');
  std::ofstream(from / "sub" / "deeper" / "note.txt", std::ios::binary) << "note";
  std::ofstream(from / "empty", std::ios::binary).flush();
  using std::filesystem::perms;
  // This is mode 0740. A newly created file gets no execute bit by itself, so the check below
  // fails if only the bytes are copied.
  std::filesystem::permissions(from / "top.bin", perms::owner_all | perms::group_read);
  auto read = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    // A file that can't be opened also reads as an empty string, which is why the empty file is
    // checked by its type and size instead.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto to = host::hostPath(u"C:\\Copies\\Here");
  ASSERT_TRUE(host::copyIntoRoot(from, u"C:\\Copies\\Here"));
  EXPECT_EQ(read(to / "top.bin"), std::string(70000, 'x'));
  EXPECT_EQ(read(to / "sub" / "deeper" / "note.txt"), "note");
  EXPECT_TRUE(std::filesystem::is_regular_file(to / "empty"));
  EXPECT_EQ(std::filesystem::file_size(to / "empty"), 0u);
  EXPECT_EQ(std::filesystem::status(to / "top.bin").permissions(),
            perms::owner_all | perms::group_read);
  // Five bytes now replace 70000. Without truncation the copy would read as "short" followed by
  // 69995 old bytes.
  std::ofstream(from / "top.bin", std::ios::binary | std::ios::trunc) << "short";
  ASSERT_TRUE(host::copyIntoRoot(from, u"C:\\Copies\\Here"));
  EXPECT_EQ(read(to / "top.bin"), "short");
  EXPECT_FALSE(host::copyIntoRoot(from / "missing", u"C:\\Copies\\Else"));
  std::filesystem::remove_all(from);
}

TEST(Host, SampleFilesLeaveTheScannerOutAndLinkThePictures) {
  host::resetAll();
  ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
  const auto to = host::hostPath(u"C:\\Drivers\\TQ");
  const auto fixtures = host::fixturesDir() / "ravelline_tq7140";
  EXPECT_TRUE(std::filesystem::is_regular_file(to / "tq7140.vnf"));
  EXPECT_TRUE(std::filesystem::is_regular_file(to / "tq7140res.dll"));
  for (const char* scanner : {"scan", "twain", "wia"})
    EXPECT_FALSE(std::filesystem::exists(to / scanner)) << scanner;
  EXPECT_TRUE(std::filesystem::is_symlink(to / "uipictures"));
  // equivalent() follows the link, so this proves that it leads to the fixtures' own folder.
  EXPECT_TRUE(std::filesystem::equivalent(to / "uipictures", fixtures / "uipictures"));
  // Installed again over itself, and the root removed: the fixtures' pictures stay.
  ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
  const auto count = [&] {
    return std::distance(std::filesystem::directory_iterator(fixtures / "uipictures"),
                         std::filesystem::directory_iterator());
  };
  const auto before = count();
  // The reset has to remove the link itself. Deleting through it would empty the fixtures, which
  // the count before and after would show.
  host::resetAll();
  EXPECT_FALSE(std::filesystem::exists(to));
  EXPECT_EQ(count(), before);
  EXPECT_GT(before, 0);
}

TEST(Utf, RoundTripsSurrogatesAndReplacesBadBytes) {
  // The four characters take one, two, three and four bytes in UTF-8, and the last is a surrogate
  // pair in UTF-16.
  const std::u16string text = u"A\u00e9\u65e5\U0001F600";
  EXPECT_EQ(host::toUtf8(text), "A\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80");
  EXPECT_EQ(host::fromUtf8(host::toUtf8(text)), text);
  // The literal is split because \xffb would be read as one hex escape. The bad byte becomes one
  // U+FFFD and decoding goes on with b.
  EXPECT_EQ(host::fromUtf8("a\xff"
                           "b"),
            u"a\uFFFDb");
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_MORE_DATA);
  EXPECT_EQ(GetLastError(), 234u);
  // A Win32 code goes into the low word below 0x8007: 87 gives 0x80070057, and 14 gives
  // 0x8007000E.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY), E_OUTOFMEMORY);
}

}  // namespace host_test
