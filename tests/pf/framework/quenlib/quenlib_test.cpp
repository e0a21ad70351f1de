// tests/pf/framework/quenlib/quenlib_test.cpp - the job-management library binding and its
// job record
// The library's stand-in is installed where the registry says; the blocks the library
// gets are compared with blocks laid out here from the library's documented offsets.
#include "qvpf/quenlib.h"

#include "quenlib_install.h"
#include "support/sample_manager.h"

#include "host/host.h"
#include "host/system.h"
#include "qvpf/jobinfo.h"
#include "qvpf/scrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quenlib_test {
namespace {

using namespace Qvpf;
using Bytes = std::vector<uint8_t>;

/// A block of \p size zero bytes with values put at their offsets.
struct Block {
  // Everything not put in stays zero, so comparing whole blocks also checks that the gaps and
  // unused tails of the library's blocks are zero.
  explicit Block(size_t size) : bytes(size, 0) {}
  // Nothing checks the offset: at + 4 must lie within the block. Returning the block lets the
  // values be chained.
  Block& U32(size_t at, uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
    return *this;
  }
  // No terminator is written; the zero bytes already in the block serve as one, so the text must
  // be shorter than its place.
  Block& Text(size_t at, std::u16string_view text) {
    std::memcpy(bytes.data() + at, text.data(), text.size() * 2);
    return *this;
  }
  Bytes bytes;
};

// The date is the one Epoch counts from, so Utc(9, 0) and Epoch(9, 0) are the same moment. Change
// both together.
SYSTEMTIME Utc(WORD hour, WORD minute) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 17;
  t.wHour = hour;
  t.wMinute = minute;
  return t;
}
// The error code overload keeps a failure from throwing. A folder that already exists is no error,
// so the result is true for it as well.
bool MakeFolder(std::u16string_view path) {
  std::error_code ec;
  std::filesystem::create_directories(host::hostPath(path), ec);
  return !ec;
}

/// Seconds since 1970 of 2026-12-17 at \p hour:\p minute UTC.
int64_t Epoch(int hour, int minute) { return 1797465600LL + hour * 3600 + minute * 60; }

class QuenlibBindingTest : public ::testing::Test {
 protected:
  // Registry values, the user name and the library's script live in the host and not in the
  // fixture, so they are reset before each test.
  void SetUp() override { host::resetAll(); }
};

struct FolderCase {
  const char* name;
  // Which roots hold the value, and whether the process runs under the user name SYSTEM.
  bool hkcu, hklm, system;
  const char16_t* expected;  ///< null: no folder
};

TEST_F(QuenlibBindingTest, FolderComesFromTheUserThenTheMachineButNotForSystem) {
  // The table below keeps pointers into these strings, so they must outlive it.
  const std::u16string user = u"C:\\Users\\User\\Pellisk", machine = pftest::kQuenlibFolder;
  const FolderCase cases[] = {
      {"UserFirst", true, true, false, user.c_str()},
      {"MachineAlone", false, true, false, machine.c_str()},
      {"UserAlone", true, false, false, user.c_str()},
      {"SystemTakesOnlyTheMachine", true, true, true, machine.c_str()},
      {"SystemWithoutMachineValue", true, false, true, nullptr},
      {"Nothing", false, false, false, nullptr},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a reset for each row, the registry values and the SYSTEM name of earlier rows would
    // decide the later ones.
    host::resetAll();
    // Both folders exist in every row, so only the registry and the user name can make a row fail.
    ASSERT_TRUE(MakeFolder(user));
    ASSERT_TRUE(MakeFolder(machine));
    if (c.hkcu) host::setRegString(HKEY_CURRENT_USER, host::kQuenlibKey, host::kQuenlibValue, user);
    if (c.hklm)
      host::setRegString(HKEY_LOCAL_MACHINE, host::kQuenlibKey, host::kQuenlibValue, machine);
    if (c.system) host::setUserName(u"SYSTEM");
    std::u16string folder;
    EXPECT_EQ(QuenlibDll::GetInstallDir(folder), c.expected != nullptr);
    if (c.expected != nullptr) {
      EXPECT_EQ(folder, c.expected);
    }
  }
}

TEST_F(QuenlibBindingTest, ValueMustBeATextNamingSomethingThatExists) {
  const std::u16string folder = pftest::kQuenlibFolder;
  ASSERT_TRUE(MakeFolder(folder));
  std::u16string found;
  host::setRegDword(HKEY_LOCAL_MACHINE, host::kQuenlibKey, host::kQuenlibValue, 1);
  EXPECT_FALSE(QuenlibDll::GetInstallDir(found)) << "REG_DWORD";
  // Each write replaces the same value, so every expectation sees just the form set right before
  // it.
  host::setRegString(HKEY_LOCAL_MACHINE, host::kQuenlibKey, host::kQuenlibValue, u"");
  EXPECT_FALSE(QuenlibDll::GetInstallDir(found)) << "empty";
  host::setRegString(HKEY_LOCAL_MACHINE, host::kQuenlibKey, host::kQuenlibValue,
                     u"C:\\Program Files\\Nowhere");
  EXPECT_FALSE(QuenlibDll::GetInstallDir(found)) << "missing folder";
  host::setRegString(HKEY_LOCAL_MACHINE, host::kQuenlibKey, host::kQuenlibValue,
                     std::u16string(300, u'a'));
  EXPECT_FALSE(QuenlibDll::GetInstallDir(found)) << "600 bytes";
}

// "InstalledPath" naming the library itself: its folder, and the library loads from there.
TEST_F(QuenlibBindingTest, PathOfTheLibraryGivesItsFolder) {
  // The last argument is the text put in the registry: here the library's full path in place of
  // its folder.
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT, HKEY_LOCAL_MACHINE, pftest::kQuenlibFolder,
                                     pftest::QuenlibPath()));
  std::u16string folder;
  ASSERT_TRUE(QuenlibDll::GetInstallDir(folder));
  // Cutting the file name off leaves the trailing backslash, whereas a value that names a folder
  // comes back unchanged.
  EXPECT_EQ(folder, std::u16string(pftest::kQuenlibFolder) + u"\\");
  QuenlibDll* binding = QuenlibLoader_Init(nullptr);
  ASSERT_NE(binding, nullptr);
  // Get hands back the pointer it is given when that is a live binding, and null for a null one.
  EXPECT_EQ(QuenlibDll::Get(binding), binding);
  EXPECT_EQ(binding->signature, 88u);
  EXPECT_TRUE(host::quenlib().logMethodSet);
  EXPECT_EQ(host::quenlib().openConnections, 1);
  EXPECT_EQ(QuenlibLoader_Uninit(binding), 1);
  EXPECT_EQ(host::quenlib().openConnections, 0);
  // The log method is set before the connection is opened, and the connection is closed before the
  // library is freed.
  EXPECT_EQ(host::quenlib().calls,
            (std::vector<std::string>{"Quenlib_SetLogMethodW", "Quenlib_Init", "Quenlib_Uninit"}));
  EXPECT_EQ(host::quenlib().attaches, 1);
  EXPECT_EQ(host::quenlib().detaches, 1) << "the library is freed with the binding";
}

TEST_F(QuenlibBindingTest, MissingExportOrConnectionGivesNoBinding) {
  // This build of the library lacks an export. The binding looks up all of them before its first
  // call, so a failure here has no connection to undo.
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_NOSEND_BUILT));
  EXPECT_EQ(QuenlibLoader_Init(nullptr), nullptr);
  EXPECT_TRUE(host::quenlib().calls.empty()) << "nothing is called before every export is found";
  EXPECT_FALSE(host::libraryMapped(pftest::QuenlibPath()));

  host::resetAll();
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
  // Now every export is found but the connection is refused; the library must still be unloaded,
  // or it would stay mapped with no binding to free it.
  host::quenlib().initSucceeds = false;
  EXPECT_EQ(QuenlibLoader_Init(nullptr), nullptr);
  EXPECT_FALSE(host::libraryMapped(pftest::QuenlibPath()));

  // Every operation but Init checks its binding first.
  EXPECT_EQ(QuenlibDll::Get(nullptr), nullptr);
  // A null binding gives 0 or null from each operation, so callers may pass on the result of a
  // failed Init.
  EXPECT_EQ(QuenlibLoader_Uninit(nullptr), 0);
  EXPECT_EQ(QuenlibLoader_GetClientId(nullptr), nullptr);
  WCHAR id[kQuenlibJobIdChars];
  EXPECT_EQ(QuenlibLoader_GetJobId(nullptr, id), 0);
  EXPECT_EQ(QuenlibLoader_Set(nullptr, id), 0);
  EXPECT_EQ(QuenlibLoader_Send(nullptr), 0);
}

// --- Job kinds and the delay ----------------------------------------------------------

TEST(QuenlibJobKindTest, KindOfEachJobType) {
  struct Case {
    const char* type;
    const char* fax;
    uint32_t kind;
  };
  // The fax text matters for "Fax" only: kind 1 becomes 5 when a line begins exactly with @PJL SET
  // JOBATTR=" followed by @DESE. A leading space, a missing quote or a cut keyword leaves it at 1.
  // An unknown type counts as a normal print, 0.
  const Case cases[] = {
      {"NormalPrint", "", 0},
      {"SecurePrint", "", 2},
      {"SamplePrint", "", 3},
      {"DelayedPrint", "", 4},
      {"Form", "", 7},
      {"SaveToMailBox", "", 8},
      {"Unknown", "", 0},
      {"Fax", "", 1},
      {"Fax", "@PJL SET JOBATTR=\"@DESE=ON\"\n", 5},
      // The last line has no line break: it is scanned to its end.
      {"Fax", "@PJL SET JOBATTR=\"@FCOD=1\"\n@PJL SET JOBATTR=\"@DESE", 5},
      {"Fax", "@PJL SET JOBATTR=\"@DES", 1},
      {"Fax", " @PJL SET JOBATTR=\"@DESE\"\n", 1},
      {"Fax", "@PJL SET JOBATTR=@DESE\n", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetQuenlibJobKind(c.type, c.fax), c.kind) << c.type << " / " << c.fax;
}

TEST(QuenlibDelayTest, NextTimeOfTheDayInLocalTime) {
  // This test has no fixture, so it clears a time zone left by another test itself.
  host::resetAll();
  // The hour is in the high byte and the minute in the low byte: 8 * 256 + 30 = 2078.
  const uint16_t at0830 = 8 * 256 + 30;
  // From 9:00 the next 8:30 is 23 and a half hours away, 84600 seconds.
  EXPECT_EQ(GetQuenlibDelay(at0830, Epoch(9, 0)), 23 * 3600 + 1800) << "past: tomorrow";
  EXPECT_EQ(GetQuenlibDelay(at0830, Epoch(8, 0)), 1800);
  // At 8:30:20 the minute still counts as today's, so the delay is negative and not nearly a day.
  // The result must be kept in a signed type.
  EXPECT_EQ(GetQuenlibDelay(at0830, Epoch(8, 30) + 20), -20) << "within the minute";
  host::setTimeZoneBias(-60);  // UTC+1: 07:00 UTC is 08:00 local
  EXPECT_EQ(GetQuenlibDelay(at0830, Epoch(7, 0)), 1800);
}

// --- The job record -------------------------------------------------------------------

class QuenlibJobInfoTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
    // The fixed clock makes the submission time in the job block and the delay up to a print time
    // exact.
    host::setClock(Utc(9, 0));
  }
  void FillFaxRecord() {
    JobInfoRecord& r = *m_record;
    ASSERT_TRUE(r.SetText(JobInfoField::DocumentName, "Report"));
    ASSERT_TRUE(r.SetText(JobInfoField::PrinterName, "P1"));
    ASSERT_TRUE(r.SetText(JobInfoField::UserName, "ann"));
    ASSERT_TRUE(r.SetText(JobInfoField::PortName, "USB001"));
    ASSERT_TRUE(r.SetText(JobInfoField::OutputMethodName, "Print"));
    ASSERT_TRUE(r.SetText(JobInfoField::JobType, "Fax"));
    // The @DESE attribute is what turns this fax from kind 1 into kind 5 in the job block.
    ASSERT_TRUE(r.SetText(JobInfoField::FaxData, "@PJL SET JOBATTR=\"@DESE=ON\"\n"));
    ASSERT_TRUE(r.SetText(JobInfoField::FaxLine1, "0123456"));
    ASSERT_TRUE(r.SetText(JobInfoField::FaxLine2, "Bob"));
  }
};

TEST_F(QuenlibJobInfoTest, FaxJobBlocksAsTheLibraryReadsThem) {
  FillFaxRecord();
  Set("StapleInMenu", "Staple1");
  // Prepare opens the binding, asks for both ids and lays out the two blocks; Submit then passes
  // them to the library, and Release closes the connection.
  QuenlibJobInfo job;
  ASSERT_TRUE(job.Prepare(*m_record, &m_mgr));
  job.Submit();
  ASSERT_TRUE(job.IsSet());
  ASSERT_EQ(host::quenlib().sets.size(), 1u);
  const host::QuenlibSetRecord& seen = host::quenlib().sets[0];

  // The block begins with its own size. The places follow each other: the job id takes 65 units
  // from 4 up to 134, and the second fax text ends at 950, so two bytes stay zero before the kind
  // at 952. After it come the time, the delay and the staple flag, 1 for "Staple1".
  const Bytes jobBlock = Block(1620)
                             .U32(0, 1620)
                             .Text(4, u"17")
                             .Text(134, u"Report")
                             .Text(656, u"Print")
                             .Text(818, u"0123456")
                             .Text(884, u"Bob")
                             .U32(952, 5)
                             .U32(956, static_cast<uint32_t>(Epoch(9, 0)))
                             .U32(960, 0)
                             .U32(964, 1)
                             .Text(968, u"USB001")
                             .bytes;
  EXPECT_EQ(seen.job, jobBlock);
  Block attributes(1192);
  attributes.U32(0, 1192).Text(4, u"P1").Text(518, u"USB001").Text(1040, u"ann");
  attributes.U32(1172, 2).U32(1176, 1).U32(1180, 1);
  // The attribute block ends with the address of the job block, so the job block must stay where
  // it is until the library has read it. Eight bytes are copied because U32 writes only four.
  const uint64_t address = reinterpret_cast<uintptr_t>(job.GetJobBlock());
  std::memcpy(attributes.bytes.data() + 1184, &address, 8);
  EXPECT_EQ(seen.attributes, attributes.bytes);
  // Prepare also writes the ids back to the record, as the client id, a dot and the job id.
  EXPECT_STREQ(m_record->GetText(JobInfoField::Reserved10), "QV-CLIENT.17");
  EXPECT_EQ(host::quenlib().calls, (std::vector<std::string>{"Quenlib_SetLogMethodW",
                                                             "Quenlib_Init", "Quenlib_GetClientIdW",
                                                             "Quenlib_GetJobIdW", "Quenlib_SetW"}));
  // The library is told the whole buffer in characters: 64 for the id and one for the terminator.
  EXPECT_EQ(host::quenlib().jobIdBufferChars, 65);
  job.Release();
  // Release also clears the set flag, so IsSet only speaks of the current binding.
  EXPECT_EQ(job.GetBinding(), nullptr);
  EXPECT_FALSE(job.IsSet());
  EXPECT_EQ(host::quenlib().openConnections, 0);
}

TEST_F(QuenlibJobInfoTest, DelayedPrintWaitsForItsTimeAndStapleOffClearsTheFlag) {
  ASSERT_TRUE(m_record->SetText(JobInfoField::JobType, "DelayedPrint"));
  // The option uses the same packing of hour and minute. The clock stands at 9:00, so 8:30 has
  // passed and the wait is 84600 seconds.
  ASSERT_EQ(m_mgr.SetOptionInt("DelayedPrintTime", 8 * 256 + 30), S_OK);
  Set("StapleInMenu", "Off");
  QuenlibJobInfo job;
  ASSERT_TRUE(job.Prepare(*m_record, &m_mgr));
  job.Submit();
  // at(0) makes a missing submission fail the test, where indexing an empty list would be
  // undefined.
  const Bytes& b = host::quenlib().sets.at(0).job;
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  EXPECT_EQ(u32(952), 4u);
  EXPECT_EQ(u32(960), 23u * 3600 + 1800);
  EXPECT_EQ(u32(964), 0u);
  // Texts of a fax job only: empty here.
  EXPECT_EQ(Bytes(b.begin() + 818, b.begin() + 950), Bytes(132, 0));
}

TEST_F(QuenlibJobInfoTest, IdsAreReadWithinTheirSizes) {
  // An empty client id is accepted, unlike a missing one, and the dot stays in front of the job
  // id.
  host::quenlib().clientId = u"";
  QuenlibJobInfo job;
  ASSERT_TRUE(job.Prepare(*m_record, &m_mgr));
  EXPECT_STREQ(m_record->GetText(JobInfoField::Reserved10), ".17");
  // After Release the same object can be prepared again, this time with ids that are too long.
  job.Release();

  // A client id of 100 characters keeps 62; a job id filling its buffer keeps 64.
  host::quenlib().clientId = std::u16string(100, u'c');
  host::quenlib().jobId = u"9";
  host::quenlib().fillJobId = true;
  ASSERT_TRUE(job.Prepare(*m_record, &m_mgr));
  EXPECT_EQ(std::u16string(job.GetClientId()), std::u16string(62, u'c'));
  std::u16string id(64, u'\0');
  // The job id starts at byte 4 and 64 units take 128 bytes, so its terminator must be at byte
  // 132.
  std::memcpy(id.data(), job.GetJobBlock() + 4, 128);
  EXPECT_EQ(id, std::u16string(64, u'9'));
  EXPECT_EQ(job.GetJobBlock()[4 + 128], 0);
  EXPECT_STREQ(m_record->GetText(JobInfoField::Reserved10),
               (std::string(62, 'c') + "." + std::string(64, '9')).c_str());
}

TEST_F(QuenlibJobInfoTest, MissingIdReleasesTheBinding) {
  for (int which = 0; which < 2; ++which) {
    // A fresh script brings back the id that the previous pass took away, so each pass lacks just
    // one.
    host::quenlib() = host::QuenlibScript{};
    (which == 0 ? host::quenlib().clientId : host::quenlib().jobId) = std::nullopt;
    QuenlibJobInfo job;
    EXPECT_FALSE(job.Prepare(*m_record, &m_mgr));
    EXPECT_EQ(job.GetBinding(), nullptr);
    EXPECT_EQ(host::quenlib().openConnections, 0);
    // The record is written only when both ids are known, so a failed Prepare leaves no half-made
    // text in it.
    EXPECT_FALSE(m_record->IsPresent(JobInfoField::Reserved10));
  }
}

TEST_F(QuenlibJobInfoTest, RefusedRecordLeavesTheFlagClear) {
  host::quenlib().setResult = FALSE;
  QuenlibJobInfo job;
  ASSERT_TRUE(job.Prepare(*m_record, &m_mgr));
  // Submit is called for its effect alone; IsSet tells afterwards whether the library took the
  // record.
  job.Submit();
  EXPECT_FALSE(job.IsSet());
}

// A text longer than its place is cut to fit with its terminator.
TEST_F(QuenlibJobInfoTest, LongTextIsCutToItsPlace) {
  ASSERT_TRUE(m_record->SetText(JobInfoField::UserName, std::string(70, 'u').c_str()));
  QuenlibJobInfo job;
  ASSERT_TRUE(job.Prepare(*m_record, &m_mgr));
  std::u16string name(65, u'\0');
  // The user name has 65 units from 1040 to 1170. Of the 70 letters 64 are kept, and the last unit
  // is the terminator.
  std::memcpy(name.data(), job.GetAttributeBlock() + 1040, 130);
  EXPECT_EQ(name, std::u16string(64, u'u') + u'\0');
  EXPECT_EQ(job.GetAttributeBlock()[1170], 0);
}

TEST(ScramblePasswordTextTest, ScrambledTextDecodesBackAndTooLongFails) {
  char out[128];
  ASSERT_EQ(ScramblePasswordText("secret", out), 1);
  BYTE mixed[64], plain[64];
  int32_t mixedLen = 0, plainLen = 0;
  ASSERT_EQ(Base64Decode(reinterpret_cast<const BYTE*>(out), static_cast<int32_t>(strlen(out)),
                         mixed, &mixedLen, sizeof mixed),
            0);
  // Scrambling a second time restores the text, so the test needs no separate function for the way
  // back. Both helpers return 0 for success, while ScramblePasswordText returns 1.
  ASSERT_EQ(XorScramble(mixed, mixedLen, plain, &plainLen, sizeof plain), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), static_cast<size_t>(plainLen)), "secret");
  // One character more than 64 is refused, and the output is emptied, so the earlier scrambled
  // text cannot be taken for the new one.
  EXPECT_EQ(ScramblePasswordText(std::string(65, 'x').c_str(), out), 0);
  EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace quenlib_test
