// tests/platform/write_fault_test.cpp - the host's write faults: a full disk under
// WriteFile, the WritePrinter call record and the null printer

#include "host/file.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <vector>

namespace write_fault_test {

class WriteFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  HANDLE create(const char16_t* path) {
    HANDLE f = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    return f;
  }
};

TEST_F(WriteFaultTest, FullDiskTakesWhatFitsThenFailsUntilCleared) {
  HANDLE f = create(u"C:\\full.bin");
  const std::vector<BYTE> data(10, 0x5A);
  // The first write uses 10 of the 14 bytes. The second stores the remaining 4 and still fails,
  // and the third finds no room.
  host::setDiskFullAfter(14);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(f, data.data(), 10, &written, nullptr));
  EXPECT_FALSE(WriteFile(f, data.data(), 10, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 4u);
  EXPECT_FALSE(WriteFile(f, data.data(), 1, &written, nullptr));
  EXPECT_EQ(written, 0u);
  host::setDiskFullAfter(std::nullopt);
  ASSERT_TRUE(WriteFile(f, data.data(), 10, &written, nullptr));
  // 10 + 4 + 10: the part stored by the failed write stays in the file.
  EXPECT_EQ(GetFileSize(f, nullptr), 24u);
  CloseHandle(f);
}

TEST_F(WriteFaultTest, FullDiskFreedAfterTheFailuresGiven) {
  HANDLE f = create(u"C:\\freed.bin");
  const std::vector<BYTE> data(8, 1);
  // The second argument limits the failures to one, after which 5 more bytes fit: 3 + 5 = 8.
  host::setDiskFullAfter(3, 1);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(f, data.data(), 8, &written, nullptr));
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(WriteFile(f, data.data(), 5, &written, nullptr));
  EXPECT_EQ(GetFileSize(f, nullptr), 8u);
  CloseHandle(f);
}

TEST_F(WriteFaultTest, WritePrinterCallsAreRecordedAndDiscardedBytesCounted) {
  host::installSampleDevice();
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, nullptr));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Null"), nullptr, const_cast<LPWSTR>(u"RAW")};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  char bytes[6] = "abcde";
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, bytes, 2, &written));
  host::setWritePrinterDiscards(true);
  ASSERT_TRUE(WritePrinter(h, bytes, 5, &written));
  EXPECT_EQ(written, 5u);
  host::setWritePrinterFails(true);
  EXPECT_FALSE(WritePrinter(h, bytes, 3, &written));
  EndDocPrinter(h);
  ClosePrinter(h);

  // The failed write adds neither to bytes nor to discardedBytes, yet its length 3 stands in
  // writes.
  auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].bytes, (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(jobs[0].discardedBytes, 5u);
  EXPECT_EQ(jobs[0].writes, (std::vector<DWORD>{2, 5, 3}));
}

}  // namespace write_fault_test
