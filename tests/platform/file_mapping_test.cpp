// tests/platform/file_mapping_test.cpp - read-only file mappings and views

#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/mapping.h"

#include "host/host.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace file_mapping_test {

// Exercises read-only file mappings through the Win32-style calls, over files that are written
// directly on the host. Each test starts from a reset host with a 12-byte file already open for
// reading, maps that file or others, and compares the view's bytes or the last error with what is
// expected. The fixture owns the shared file handle and closes it after the test, while mappings,
// views and extra files belong to the test that made them.
class FileMappingTest : public ::testing::Test {
 protected:
  // The reset comes first so the file is written into a fresh host state, and the file must exist
  // before OPEN_EXISTING can find it.
  void SetUp() override {
    host::resetAll();
    put(u"C:\\data.bin", "device bytes");
    m_file = CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(m_file, INVALID_HANDLE_VALUE);
  }
  void TearDown() override { CloseHandle(m_file); }
  // Writes through the host path, not the API under test. The temporary stream closes at the end
  // of its statement, so the bytes are in the file before a later call opens it.
  static void put(const char16_t* path, const std::string& bytes) {
    auto real = host::hostPath(path);
    std::filesystem::create_directories(real.parent_path());
    std::ofstream(real, std::ios::binary) << bytes;
  }
  HANDLE m_file = nullptr;
};

TEST_F(FileMappingTest, ViewHoldsTheFilesBytesAfterItsHandlesClose) {
  HANDLE m = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  const char* a = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  const char* b = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 6));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);  // each view its own address
  EXPECT_EQ(std::string(a, 12), "device bytes");
  // Both views are still mapped here, and the next line reads through one of them to show that a
  // view outlives its mapping handle.
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_EQ(std::string(b, 6), "device");
  // The file position is where it was.
  char first = 0;
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(m_file, &first, 1, &read, nullptr));
  EXPECT_EQ(first, 'd');
  EXPECT_TRUE(UnmapViewOfFile(a));
  EXPECT_TRUE(UnmapViewOfFile(b));
  EXPECT_FALSE(UnmapViewOfFile(b));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST_F(FileMappingTest, NamedMappingIsSharedByName) {
  HANDLE m1 = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, u"Local\\qvmap");
  ASSERT_NE(m1, nullptr);
  put(u"C:\\other.bin", "other");
  HANDLE f2 = CreateFileW(u"C:\\other.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          0, nullptr);
  // The name decides, not the file: f2 is a valid handle to a different file, yet the call
  // succeeds with the existing mapping. Only the last error tells the two outcomes apart, so it is
  // read before another call can change it.
  HANDLE m2 = CreateFileMappingW(f2, nullptr, PAGE_READONLY, 0, 0, u"Local\\qvmap");
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  const char* v = static_cast<const char*>(MapViewOfFile(m2, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v, 6), "device");  // the first mapping's bytes
  // Windows also keeps a mapping alive through its views, so the view goes as well as both handles
  // before the name is tried again.
  UnmapViewOfFile(v);
  CloseHandle(m1);
  CloseHandle(m2);
  // Once every handle is closed the name is free again.
  HANDLE m3 = CreateFileMappingW(f2, nullptr, PAGE_READONLY, 0, 0, u"Local\\qvmap");
  ASSERT_NE(m3, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(m3);
  CloseHandle(f2);
}

TEST_F(FileMappingTest, RefusedRequests) {
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileMappingW(m_file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The file has 12 bytes, and a read-only mapping cannot extend it to 100.
  EXPECT_EQ(CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 100, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  put(u"C:\\empty.bin", "");
  HANDLE empty = CreateFileW(u"C:\\empty.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(empty);
  put(u"C:\\write.bin", "bytes");
  HANDLE writeOnly =
      CreateFileW(u"C:\\write.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileMappingW(writeOnly, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(writeOnly);

  HANDLE m = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // View offsets must be multiples of the allocation granularity, so 4 is refused although it lies
  // inside the file.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 4, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  // One byte more than the 12 that are mapped.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 13), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(MapViewOfFile(m_file, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(m);
}

}  // namespace file_mapping_test
