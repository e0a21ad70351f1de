// tests/pf/render/output/temp_files_test.cpp - registrations of temporary files and the
// clean-up of what earlier jobs left behind

#include "output_test_base.h"

#include "host/system.h"
#include "win/file.h"
#include "win/handle.h"

#include <filesystem>

namespace temp_files_test {

class TempFilesTest : public outputtest::OutputTest {
 protected:
  void SetUp() override {
    outputtest::OutputTest::SetUp();
    // C:\Temp is the temporary folder of these jobs.
    host::setEnvironmentVariable(u"TMP", u"C:\\Temp");
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Temp", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
  }

  void makeFile(std::u16string_view path) { pftest::writeHostFile(path, {1, 2, 3}); }
  bool exists(std::u16string_view path) {
    std::error_code ec;
    return std::filesystem::symlink_status(host::hostPath(path), ec).type() !=
           std::filesystem::file_type::not_found;
  }
  bool registered(std::u16string_view path) {
    return host::regKeyExists(HKEY_LOCAL_MACHINE, tempKey(path));
  }
};

TEST_F(TempFilesTest, RegistersThePathWithSlashesAndTheLocalTime) {
  SYSTEMTIME utc{2026, 12, 3, 16, 0, 36, 5, 0};
  host::setClock(utc);
  host::setTimeZoneBias(-60);  // UTC+1
  ASSERT_EQ(RmRegisterTempFile(u"C:\\Temp\\QVP1A.tmp"), 0);
  const std::u16string key = m_driverKey + u"TempFile\\C:/Temp/QVP1A.tmp";
  EXPECT_EQ(host::regSubKeys(HKEY_LOCAL_MACHINE, m_driverKey + u"TempFile"),
            (std::vector<std::u16string>{u"C:/Temp/QVP1A.tmp"}));
  auto value = host::regValue(HKEY_LOCAL_MACHINE, key, u"");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, REG_SZ);
  EXPECT_EQ(host::regString(HKEY_LOCAL_MACHINE, key, u""), u"[2026,12/16,01:36:05]");
  EXPECT_EQ(value->data.size(), 22u * 2);  // with the terminator

  ASSERT_EQ(RmUnregisterTempFile(u"C:\\Temp\\QVP1A.tmp"), 0);
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, key));
  EXPECT_EQ(RmUnregisterTempFile(u"C:\\Temp\\QVP1A.tmp"), -1);
  EXPECT_EQ(RmRegisterTempFile(nullptr), -1);
}

TEST_F(TempFilesTest, CleanUpTurnsTheEntryBackIntoThePathAndDeletesTheFile) {
  makeFile(u"C:\\Temp\\QVP1A.tmp");
  ASSERT_EQ(RmRegisterTempFile(u"C:\\Temp\\QVP1A.tmp"), 0);
  EXPECT_EQ(RmCleanStaleTempFiles(), 0);
  EXPECT_FALSE(exists(u"C:\\Temp\\QVP1A.tmp"));
  EXPECT_FALSE(registered(u"C:\\Temp\\QVP1A.tmp"));
}

TEST_F(TempFilesTest, CleanUpDeletesOnlyItsOwnFilesThatNoJobHolds) {
  // Already deleted by its job, which crashed before unregistering it.
  const std::u16string gone = u"C:\\Temp\\QVP0001.tmp";
  // Held open without sharing by a running job (that job deletes it).
  const std::u16string held = u"C:\\Temp\\QVP0002.tmp";
  // Read by another job that does not allow deleting it: stays registered.
  const std::u16string inUse = u"C:\\Temp\\QVP0003.tmp";
  // Stale and free: deleted.
  const std::u16string stale = u"C:\\Windows\\QVP0004.tmp";
  // Entries that name files which are not the render module's: dropped, files kept.
  const std::u16string elsewhere = u"C:\\Data\\QVP0005.tmp";
  const std::u16string document = u"C:\\Temp\\report.doc";
  const std::u16string climbing = u"C:\\Temp\\..\\Data\\QVP0006.tmp";
  const std::u16string link = u"C:\\Temp\\QVP0007.tmp";  // a link to a document

  for (const auto& f : {held, inUse, stale, elsewhere, document}) makeFile(f);
  makeFile(u"C:\\Data\\QVP0006.tmp");
  makeFile(u"C:\\Data\\target.doc");
  std::filesystem::create_symlink(host::hostPath(u"C:\\Data\\target.doc"), host::hostPath(link));
  for (const auto& f : {gone, held, inUse, stale, elsewhere, document, climbing, link})
    ASSERT_EQ(RmRegisterTempFile(f.c_str()), 0) << host::toUtf8(f);

  HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  HANDLE reader = CreateFileW(inUse.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  EXPECT_EQ(RmCleanStaleTempFiles(), 0);

  EXPECT_EQ(host::regSubKeys(HKEY_LOCAL_MACHINE, m_driverKey + u"TempFile"),
            (std::vector<std::u16string>{u"C:/Temp/QVP0003.tmp"}));
  EXPECT_TRUE(exists(held));
  EXPECT_TRUE(exists(inUse));
  EXPECT_FALSE(exists(stale));
  EXPECT_TRUE(exists(elsewhere));
  EXPECT_TRUE(exists(document));
  EXPECT_TRUE(exists(u"C:\\Data\\QVP0006.tmp"));
  EXPECT_TRUE(exists(link));
  EXPECT_TRUE(exists(u"C:\\Data\\target.doc"));
  CloseHandle(holder);
  CloseHandle(reader);

  // Once the reader is gone, the next job's clean-up removes the file.
  EXPECT_EQ(RmCleanStaleTempFiles(), 0);
  EXPECT_FALSE(exists(inUse));
  EXPECT_TRUE(host::regSubKeys(HKEY_LOCAL_MACHINE, m_driverKey + u"TempFile").empty());
}

TEST_F(TempFilesTest, OpeningTheJobCleansUp) {
  makeFile(u"C:\\Temp\\QVP00AA.tmp");
  ASSERT_EQ(RmRegisterTempFile(u"C:\\Temp\\QVP00AA.tmp"), 0);
  ASSERT_EQ(OutOpenJob(&m_pdev, m_printer), 0);
  EXPECT_FALSE(exists(u"C:\\Temp\\QVP00AA.tmp"));
  EXPECT_FALSE(registered(u"C:\\Temp\\QVP00AA.tmp"));
}

TEST_F(TempFilesTest, WithoutDriverKeyNothingIsRegistered) {
  RmSetTempFileRegistryKey(nullptr);
  EXPECT_EQ(RmRegisterTempFile(u"C:\\Temp\\QVP1A.tmp"), -1);
  EXPECT_EQ(RmCleanStaleTempFiles(), -1);
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, u"TempFile"));
  // No entries yet: the key to read is missing.
  RmSetTempFileRegistryKey(m_driverKey.c_str());
  EXPECT_EQ(RmCleanStaleTempFiles(), -1);
}

TEST_F(TempFilesTest, DeniedRegistryRefusesRegistrationSilently) {
  host::setLocalMachineWritesDenied(true);
  EXPECT_EQ(RmRegisterTempFile(u"C:\\Temp\\QVP1A.tmp"), -1);
  EXPECT_FALSE(registered(u"C:\\Temp\\QVP1A.tmp"));
}

}  // namespace temp_files_test
