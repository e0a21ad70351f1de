// tests/pf/ui/devcaps/devcaps_cache_test.cpp - the capability store on the host registry and clock

#include "qvpf/curuserreg.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/userreg.h"

#include "host/host.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fixes the day and takes the time of day, so the times in these tests differ by hour, minute and
// second alone; the milliseconds stay zero.
SYSTEMTIME At(WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 17;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// Gives each test a reset host whose clock stands at 10:00:00, an open sample printer, a forms key
// last written an hour earlier and an existing printer key for the user.
class DevCapsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    // The forms were installed on the real clock: date them before the stopped one.
    host::setClock(At(9, 0, 0));
    // Read while the host clock stands at 9:00:00, so it has to come before the clock is set to
    // 10:00:00. A key dated later than the clock would make the forms time unusable from the
    // start.
    FILETIME installed{};
    GetSystemTimeAsFileTime(&installed);
    host::setRegKeyLastWriteTime(HKEY_LOCAL_MACHINE,
                                 u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", installed);
    host::setClock(At(10, 0, 0));
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    // The user's printer key, as the settings stores make it.
    ASSERT_TRUE(Qvpf::GetUserPrinterRegPath(m_printer, m_userKey));
    // No test here reads the value back; writing it is what brings the key into being.
    ASSERT_TRUE(Qvpf::CCurrentUserRegAccess(m_userKey).WriteDword(u"Probe", 1));
  }
  void TearDown() override { ClosePrinter(m_printer); }

  HANDLE m_printer = nullptr;
  std::u16string m_userKey;
};

// One entry written at a given clock time and asked about later.
struct RecentCase {
  const char* name;
  SYSTEMTIME written;
  ULONGLONG laterMs;
  bool recent;
};
// The limit is inclusive: ten seconds still count, eleven do not. The last case is three seconds
// old, but 10:59:58 plus 3 s is 11:00:01, and the changed hour alone ends its recency.
const RecentCase kRecent[] = {
    {"TenSeconds", At(10, 0, 0), 10000, true},
    {"ElevenSeconds", At(10, 0, 0), 11000, false},
    {"AcrossTheHour", At(10, 59, 58), 3000, false},
};

class DevCapsRecentTest : public DevCapsCacheTest,
                          public ::testing::WithParamInterface<RecentCase> {};

// The clock is set before the write, so the entry's age at the check is exactly laterMs.
TEST_P(DevCapsRecentTest, RecentWithinTenSecondsOfTheSameHour) {
  host::setClock(GetParam().written);
  Qvpf::CDevCapsCache store(m_printer, true);
  ASSERT_TRUE(store.WriteUserEntry(u"DC_DUPLEX", nullptr, 0, 1, true));
  host::advanceClock(GetParam().laterMs);
  EXPECT_EQ(store.IsUserEntryRecent(u"DC_DUPLEX"), GetParam().recent);
}
INSTANTIATE_TEST_SUITE_P(Times, DevCapsRecentTest, ::testing::ValuesIn(kRecent),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DevCapsCacheTest, PrinterEntryWithoutDataLeavesTheBufferAndAWrongSizeIsAMiss) {
  Qvpf::CDevCapsCache store(m_printer, true);
  ASSERT_TRUE(store.WritePrinterEntry(u"DC_BINS_LONGTIME", nullptr, 0, 3, false));
  WORD bins[3] = {7, 7, 7};
  DWORD result = 0;
  // Six is the buffer's size in bytes, three WORDs. An entry stored without data is still a hit:
  // it hands out its result, 3, and leaves the sevens in place.
  EXPECT_TRUE(
      store.ReadPrinterEntry(u"DC_BINS_LONGTIME", reinterpret_cast<BYTE*>(bins), 6, &result));
  EXPECT_EQ(result, 3u);
  EXPECT_EQ(bins[0], 7);
  // Four bytes stored for three entries: never copied, a miss.
  const BYTE four[4] = {1, 0, 2, 0};
  ASSERT_TRUE(store.WritePrinterEntry(u"DC_BINS_LONGTIME", four, 4, 3, false));
  EXPECT_FALSE(
      store.ReadPrinterEntry(u"DC_BINS_LONGTIME", reinterpret_cast<BYTE*>(bins), 6, &result));
  EXPECT_EQ(bins[2], 7);
}

TEST_F(DevCapsCacheTest, FormsKeyInTheFutureMakesTheFormsTimeUnusable) {
  Qvpf::CDevCapsCache store(m_printer, true);
  ASSERT_TRUE(store.StampPrinterForms());
  // The key's time still equals the stamped one and lies an hour before the clock, so it is both
  // unchanged and usable.
  EXPECT_TRUE(store.IsFormsUnchanged());
  EXPECT_FALSE(store.IsFormsTimeUnusable());
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  FILETIME future = now;
  // One step of the high half is 2^32 units of 100 ns, about 429 seconds, which puts the key some
  // seven minutes ahead of the stopped clock.
  future.dwHighDateTime += 1;
  host::setRegKeyLastWriteTime(HKEY_LOCAL_MACHINE,
                               u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", future);
  EXPECT_FALSE(store.IsFormsUnchanged());
  EXPECT_TRUE(store.IsFormsTimeUnusable());
}

TEST_F(DevCapsCacheTest, AddingAFormChangesTheFormsTime) {
  Qvpf::CDevCapsCache store(m_printer, true);
  ASSERT_TRUE(store.StampPrinterForms());
  // The clock moves by hand, so the form is added a second after the stamp and checked a second
  // later still.
  host::advanceClock(1000);
  WCHAR name[] = u"Devcaps test form";
  // Form sizes are in thousandths of a millimetre: a 100 mm square whose printable area is the
  // whole sheet.
  FORM_INFO_1W form{FORM_USER, name, {100000, 100000}, {0, 0, 100000, 100000}};
  ASSERT_TRUE(AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(&form)));
  host::advanceClock(1000);
  EXPECT_FALSE(store.IsFormsUnchanged());
}

TEST_F(DevCapsCacheTest, AStampingRefreshInvalidatesUserCopies) {
  const std::u16string name = u"DC_DUPLEX_LONGTIME";
  Qvpf::CDevCapsCache first(m_printer, true);
  ASSERT_TRUE(first.WritePrinterEntry(name, nullptr, 0, 1, true));
  // The user's copy takes the printer entry's stamp read by the validity check.
  EXPECT_FALSE(first.IsUserCopyValid(m_userKey, name, false));
  // Written without a stamp of its own (last argument false); StampUserEntry then adds the one the
  // validity check above has read, so that check must come first even though it fails.
  ASSERT_TRUE(first.WriteUserEntry(name, nullptr, 0, 1, false));
  ASSERT_TRUE(first.StampUserEntry(name));
  EXPECT_TRUE(first.IsUserCopyValid(m_userKey, name, false));

  // Without this step the refresh would carry the same time as the first write, and the user's
  // copy would still match it.
  host::advanceClock(5000);
  Qvpf::CDevCapsCache second(m_printer, true);
  ASSERT_TRUE(second.WritePrinterEntry(name, nullptr, 0, 0, true));
  EXPECT_FALSE(second.IsUserCopyValid(m_userKey, name, false));
}

}  // namespace
