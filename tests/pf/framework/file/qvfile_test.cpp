// tests/pf/framework/file/qvfile_test.cpp - the file class and file queries

#include "qvpf/qvfile.h"

#include "host/host.h"
#include "win/error.h"
#include "win/handle.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qvfile_test {

using Qvpf::CQvFile;

constexpr char16_t kPath[] = u"C:\\Drivers\\model.vnf";

class QvFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    std::filesystem::create_directories(host::hostPath(u"C:\\Drivers"));
  }
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the file is complete before a test opens it.
  static void put(const char16_t* path, const std::string& bytes) {
    std::ofstream(host::hostPath(path), std::ios::binary) << bytes;
  }
};

TEST_F(QvFileTest, WritesThenReadsEveryByteValue) {
  CQvFile f;
  ASSERT_TRUE(f.Open(kPath, CQvFile::kModeWrite));
  // The length is passed because the data has a zero byte in the middle.
  EXPECT_EQ(f.Write("A\0\xff", 3), 3);
  f.Close();

  ASSERT_TRUE(f.Open(kPath, CQvFile::kModeRead));
  EXPECT_EQ(f.IsEof(), 0);
  EXPECT_EQ(f.GetSize(), 3u);
  EXPECT_EQ(f.ReadByte(), 'A');
  EXPECT_EQ(f.ReadByte(), 0);
  EXPECT_EQ(f.ReadByte(), 255);  // a byte 0xFF, not the end
  // The end is reported as soon as the third of three bytes is read, without a failed read first
  // as feof would need.
  EXPECT_EQ(f.IsEof(), 1);
  EXPECT_EQ(f.ReadByte(), -1);
}

TEST_F(QvFileTest, AnyOtherModeReadsAnExistingFile) {
  put(kPath, "xyz");
  CQvFile f;
  ASSERT_TRUE(f.Open(kPath, 2));
  // Zero filling supplies the terminator: Read gives three bytes and adds none, and the buffer is
  // read as a C string below.
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 3);
  EXPECT_EQ(std::string(buf), "xyz");
  EXPECT_EQ(f.Write("q", 1), 0);  // opened for reading only
  EXPECT_FALSE(f.Open(u"C:\\Drivers\\missing.vnf", 0));
  EXPECT_EQ(f.IsEof(), 1);  // the failed Open closed the first file
}

TEST_F(QvFileTest, WriteModeTruncatesAndOthersMayOnlyRead) {
  put(kPath, "old contents");
  CQvFile f;
  ASSERT_TRUE(f.Open(kPath, CQvFile::kModeWrite));
  EXPECT_EQ(f.GetSize(), 0u);
  // The second open must itself share writing, because f still holds the file open for writing;
  // otherwise it would fail whatever f allows.
  HANDLE reader = CreateFileW(kPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // Asks for the same sharing as the reader, so the refusal can only come from f not sharing write
  // access.
  HANDLE writer = CreateFileW(kPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
}

TEST_F(QvFileTest, SizeAndEndTestKeepThePosition) {
  put(kPath, "abc");
  CQvFile f;
  ASSERT_TRUE(f.Open(kPath, CQvFile::kModeRead));
  EXPECT_EQ(f.ReadByte(), 'a');
  EXPECT_EQ(f.GetSize(), 3u);
  EXPECT_EQ(f.IsEof(), 0);
  // Getting 'b' proves that neither the size query nor the end test moved the position from 1.
  EXPECT_EQ(f.ReadByte(), 'b');
}

// A file that was never opened answers with plain values instead of failing hard: at its end, -1
// for a byte and 0 for counts and size.
TEST_F(QvFileTest, ClosedOrEmptyFileIsAtItsEnd) {
  CQvFile f;
  EXPECT_EQ(f.IsEof(), 1);
  EXPECT_EQ(f.ReadByte(), -1);
  char buf[1];
  EXPECT_EQ(f.Read(buf, 1), 0);
  EXPECT_EQ(f.Write("x", 1), 0);
  EXPECT_EQ(f.GetSize(), 0u);
  put(kPath, "");
  ASSERT_TRUE(f.Open(kPath, CQvFile::kModeRead));
  EXPECT_EQ(f.IsEof(), 1);
}

TEST_F(QvFileTest, FindsSizeByFindData) {
  put(kPath, std::string(1234, 'x'));
  WIN32_FIND_DATAW data{};
  ASSERT_TRUE(Qvpf::FindFileData(kPath, &data));
  EXPECT_EQ(std::u16string(data.cFileName), u"model.vnf");
  EXPECT_EQ(Qvpf::GetFileSizeByFind(kPath), 1234u);
  // A pattern is answered with the file it finds; model.vnf is the only one in the folder.
  EXPECT_EQ(Qvpf::GetFileSizeByFind(u"C:\\Drivers\\*.vnf"), 1234u);
  EXPECT_FALSE(Qvpf::FindFileData(u"C:\\Drivers\\none.vnf", &data));
  // A missing file gives 0, so a size of 0 alone does not prove that the file exists.
  EXPECT_EQ(Qvpf::GetFileSizeByFind(u"C:\\Drivers\\none.vnf"), 0u);
}

TEST(IsNonPipePathTest, RefusesPipesAndEmptyPaths) {
  const struct {
    const char16_t* path;
    bool nonPipe;
  } cases[] = {
      {u"C:\\ProgramData\\docprop.ini", true},
      {u"\\\\.\\pipe\\spool", false},
      {u"\\\\.\\PIPE\\spool", false},
      {u"\\\\.\\Pipe\\", false},
      {u"\\\\.\\pipe", true},  // the prefix needs its closing backslash
      {u"\\\\.\\pipes\\x", true},
      {u"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Qvpf::IsNonPipePath(c.path), c.nonPipe) << (c.path ? host::toUtf8(c.path) : "null");
}

}  // namespace qvfile_test
