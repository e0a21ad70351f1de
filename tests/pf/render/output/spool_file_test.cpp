// tests/pf/render/output/spool_file_test.cpp - temporary files: names, the record's
// bounds, the disk-full question and a registry without rights

#include "output_test_base.h"

#include "host/system.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/user.h"

#include <filesystem>

namespace spool_file_test {

using outputtest::ramp;
using Bytes = std::vector<uint8_t>;

// Drives the spool file record embedded in the open job's output stream through create, write,
// seek, read and delete, checking each result against the host's disk, registry and message boxes.
// The base fixture has to open the job first, because that sets the registry key and resource
// library the record works with.
class SpoolFileTest : public outputtest::OutputTest {
 protected:
  void SetUp() override {
    outputtest::OutputTest::SetUp();
    WCHAR temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    m_tempFolder = temp;
    // GetTempPathW only builds the path, ending in a backslash, and does not check that the folder
    // exists.
    SHCreateDirectoryExW(nullptr, temp, nullptr);
    m_spool = &m_stream->spool;
  }

  bool exists(std::u16string_view path) { return std::filesystem::exists(host::hostPath(path)); }

  /// Points the temporary folder at a folder that does not exist.
  void loseTempFolder() {
    // GetTempPathW tries these three variables in turn, so all of them must point away.
    for (const char16_t* v : {u"TMP", u"TEMP", u"USERPROFILE"})
      host::setEnvironmentVariable(v, u"C:\\NoSuchFolder");
  }

  std::u16string m_tempFolder;
  // Borrowed from m_stream, which the base TearDown cleans up and frees.
  Qvpf::SpoolFile* m_spool = nullptr;
};

TEST_F(SpoolFileTest, CreateMakesARegisteredQvpFileInTheTemporaryFolder) {
  ASSERT_EQ(SpoolFileCreate(m_spool), 0);
  // Copied, since deleting clears the record's own name and the later checks still need it.
  const std::u16string name = m_spool->fileName;
  EXPECT_EQ(name.rfind(m_tempFolder + u"QVP", 0), 0u) << host::toUtf8(name);
  EXPECT_EQ(name.size(), m_tempFolder.size() + 11);  // QVP, 4 hex digits, .tmp
  EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
  EXPECT_EQ(m_spool->open, 1);
  EXPECT_TRUE(exists(name));
  EXPECT_TRUE(host::regKeyExists(HKEY_LOCAL_MACHINE, tempKey(name)));

  ASSERT_EQ(SpoolFileDelete(m_spool), 0);
  EXPECT_FALSE(exists(name));
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, tempKey(name)));
  EXPECT_EQ(m_spool->fileName[0], 0);
  EXPECT_EQ(m_spool->file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(m_spool->open, 0);
  // Deleting resets the name, handle and open flag but keeps the resource library.
  EXPECT_EQ(m_spool->resourceModule, m_resources);
}

TEST_F(SpoolFileTest, TheWindowsFolderStandsInForAMissingTemporaryFolder) {
  loseTempFolder();
  WCHAR name[MAX_PATH] = {};
  // This call returns 1 for success and 0 for failure, unlike the SpoolFile calls with their 0 and
  // -1.
  ASSERT_EQ(RmGetTempFileName(name), 1);
  EXPECT_EQ(std::u16string(name).rfind(u"C:\\Windows\\QVP", 0), 0u) << host::toUtf8(name);
  DeleteFileW(name);
  EXPECT_EQ(RmGetTempFileName(nullptr), 0);
}

TEST_F(SpoolFileTest, NoFolderForTemporaryFilesGivesNoSpoolFile) {
  loseTempFolder();
  // The Windows, system and current folders (C:\Windows\System32) are gone as well.
  std::filesystem::remove_all(host::hostPath(u"C:\\Windows"));

  EXPECT_EQ(SpoolFileCreate(m_spool), -1);
  EXPECT_EQ(m_spool->fileName[0], 0);
  EXPECT_EQ(m_spool->open, 0);
  // No name shared by every job on the machine.
  EXPECT_FALSE(exists(u"C:\\qvplw.tmp"));
  EXPECT_EQ(SpoolFileWrite(m_spool, "x", 1), -1);
}

TEST_F(SpoolFileTest, ReadsAndSeeksStayWithinTheSizeReached) {
  ASSERT_EQ(SpoolFileCreate(m_spool), 0);
  const Bytes data = ramp(10, 0x40);
  ASSERT_EQ(SpoolFileWrite(m_spool, data.data(), 10), 10);
  // The file on disk is longer than what the record wrote.
  ASSERT_NE(SetFilePointer(m_spool->file, 100, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // The disk file is now 100 bytes while the record still counts 10. This also moved the file
  // pointer behind the record's back, so a seek must come before the read.
  ASSERT_TRUE(SetEndOfFile(m_spool->file));

  EXPECT_EQ(SpoolFileGetSize(m_spool), 10);
  EXPECT_EQ(SpoolFileSeek(m_spool, 11), -1);
  EXPECT_EQ(SpoolFileSeek(m_spool, -1), -1);
  ASSERT_EQ(SpoolFileSeek(m_spool, 0), 0);
  Bytes back(11);
  // A read past the recorded size fails whole instead of returning the 10 bytes there are, and
  // leaves the position at 0 for the next read.
  EXPECT_EQ(SpoolFileRead(m_spool, back.data(), 11), -1);
  ASSERT_EQ(SpoolFileRead(m_spool, back.data(), 10), 10);
  back.resize(10);
  EXPECT_EQ(back, data);
  // Position 10 equals the size: one more byte is refused, zero bytes are still fine.
  EXPECT_EQ(SpoolFileRead(m_spool, back.data(), 1), -1);
  EXPECT_EQ(SpoolFileRead(m_spool, back.data(), 0), 0);
  // Unlike the checks above, seeking to the end goes by the file on disk: 100, not 10.
  EXPECT_EQ(SpoolFileSeekEnd(m_spool), 100);
  EXPECT_EQ(SpoolFileFlush(m_spool), 0);
  EXPECT_EQ(SpoolFileRead(m_spool, nullptr, 1), -1);
}

TEST_F(SpoolFileTest, RetriedWriteContinuesWhereItStopped) {
  ASSERT_EQ(SpoolFileCreate(m_spool), 0);
  // Counts from 1 so that no byte equals the zeros in the read-back buffer; a gap would show.
  const Bytes data = ramp(10, 1);
  host::setDiskFullAfter(4, 1);  // the user frees space while the box is up
  // Queued beforehand because the box comes up inside the write call.
  host::queueMessageBoxAnswer(IDOK);
  // Four bytes go out before the disk is full and six after OK; the result counts all 10.
  EXPECT_EQ(SpoolFileWrite(m_spool, data.data(), 10), 10);
  EXPECT_EQ(SpoolFileGetSize(m_spool), 10);
  EXPECT_EQ(m_spool->position, 10u);

  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Ravelline TQ7140 - Disk Full");
  EXPECT_EQ(boxes[0].text,
            u"Drive C: is full. Free some space and click OK, or Cancel to stop printing.");
  EXPECT_EQ(boxes[0].style, MB_SETFOREGROUND | MB_ICONINFORMATION | MB_OKCANCEL);

  ASSERT_EQ(SpoolFileSeek(m_spool, 0), 0);
  Bytes back(10);
  ASSERT_EQ(SpoolFileRead(m_spool, back.data(), 10), 10);
  EXPECT_EQ(back, data);
}

TEST_F(SpoolFileTest, CancelledRetryLeavesTheFileAndAnUnusableRecord) {
  ASSERT_EQ(SpoolFileCreate(m_spool), 0);
  const std::u16string name = m_spool->fileName;
  // With no second argument the disk stays full until the limit is lifted below.
  host::setDiskFullAfter(4);
  host::queueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(SpoolFileWrite(m_spool, ramp(10).data(), 10), -1);
  EXPECT_EQ(m_spool->open, 0);
  EXPECT_EQ(SpoolFileGetSize(m_spool), -1);
  EXPECT_EQ(SpoolFileSeek(m_spool, 0), -1);
  EXPECT_EQ(SpoolFileFlush(m_spool), -1);
  EXPECT_TRUE(exists(name));
  host::setDiskFullAfter(std::nullopt);
  // There is space again, so this failure comes from the closed record. The name is kept, which
  // lets the delete below still find the file.
  EXPECT_EQ(SpoolFileWrite(m_spool, "x", 1), -1);
  ASSERT_EQ(SpoolFileDelete(m_spool), 0);
  EXPECT_FALSE(exists(name));
}

struct AskCase {
  const char* label;
  const char16_t* fileName;
  std::u16string text;
};

TEST_F(SpoolFileTest, QuestionWithoutLibraryUsesTheBuiltInTextAndTheDrive) {
  const std::u16string head =
      u"Unable to write to print file. \nCheck that you have sufficient disk space on ";
  const std::u16string tail =
      u" drive. \n\nClick \"OK\" to try again or \n\"Cancel\" to stop printing.";
  const AskCase cases[] = {
      {"LowerCaseDrive", u"d:\\spool\\QVP0001.tmp", head + u"D" + tail},
      {"NoDrive", u"QVP0001.tmp", head + u" " + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host::clearMessageBoxes();
    Qvpf::SpoolFile record{};
    ASSERT_EQ(SpoolFileInit(&record, 0, nullptr), 0);
    // copy() adds no terminator, so the name relies on the record being zeroed.
    std::u16string(c.fileName).copy(record.fileName, MAX_PATH - 1);
    host::queueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(SpoolFileAskRetry(&record), IDCANCEL);
    auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, u"");
  }
  // A null record answers Cancel without a queued answer, so a caller stops rather than retries.
  EXPECT_EQ(SpoolFileAskRetry(nullptr), IDCANCEL);
}

TEST_F(SpoolFileTest, RegistryWithoutRightsStillCreatesAndDeletesTheFile) {
  host::setLocalMachineWritesDenied(true);
  ASSERT_EQ(SpoolFileCreate(m_spool), 0);
  const std::u16string name = m_spool->fileName;
  EXPECT_TRUE(exists(name));
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, tempKey(name)));
  ASSERT_EQ(SpoolFileWrite(m_spool, "abc", 3), 3);
  // Having no registry entry to remove does not make the delete fail.
  EXPECT_EQ(SpoolFileDelete(m_spool), 0);
  EXPECT_FALSE(exists(name));
}

TEST_F(SpoolFileTest, FileThatCannotBeDeletedKeepsItsRegistration) {
  ASSERT_EQ(SpoolFileCreate(m_spool), 0);
  const std::u16string name = m_spool->fileName;
  // The record's writing handle must go first, or the open below, which shares reading only, would
  // be refused. Marking it invalid keeps the delete from closing it twice.
  ASSERT_TRUE(CloseHandle(m_spool->file));
  m_spool->file = INVALID_HANDLE_VALUE;
  HANDLE holder = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SpoolFileDelete(m_spool), -1);
  EXPECT_TRUE(exists(name));
  // The entry stays so that a later job's clean-up can still find the file.
  EXPECT_TRUE(host::regKeyExists(HKEY_LOCAL_MACHINE, tempKey(name)));
  CloseHandle(holder);
  DeleteFileW(name.c_str());
}

}  // namespace spool_file_test
