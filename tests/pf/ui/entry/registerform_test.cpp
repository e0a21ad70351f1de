// tests/pf/ui/entry/registerform_test.cpp - form registration
// The forms tab's command over the sample: a form file on the stand-in drive is sent to
// the sample printer as a RAW job, read back from the host spooler. The job header and
// trailer are the job-ticket maker's over the command's own record.
#include "qvui/entry/registerform.h"

#include "quenlib_install.h"
#include "uicmd_bench.h"

#include "host/acctool.h"
#include "host/messagebox.h"
#include "host/quenlib.h"
#include "host/spooler.h"
#include "host/system.h"
#include "qvjobticket/jclmaker.h"
#include "qvpf/jobinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace registerform_test {
namespace {

using namespace Qvpf;
using Bytes = std::vector<uint8_t>;

// Nine characters long, which is why the header test compares the first 9 bytes. The hex escape
// ends at the percent sign, as that is no hex digit.
constexpr char kUel[] = "\x1B%-12345X";
const std::u16string kForm = u"C:\\Forms\\Letterhead.prn";

// Whole copies are added until the text is long enough, then the last one is cut. A 21-byte piece
// and a count of 1016 give 49 copies, 1029 bytes, cut back to 1016. The piece must not be empty,
// or the loop would not end for a count above 0.
std::string Repeat(const std::string& piece, size_t count) {
  std::string out;
  while (out.size() < count) out += piece;
  out.resize(count);
  return out;
}

/// 1300 body bytes: PCL XL-like binary with an early universal exit and zero bytes.
std::string Body() {
  std::string body = std::string(kUel) + "@PJL COMMENT inner\n";
  // The factor 37 is odd, so each run of 256 steps produces every byte value once, zero included.
  // With the 28 bytes in front the body has 1328.
  for (int i = 0; i < 1300; ++i) body.push_back(static_cast<char>((i * 37) & 0xFF));
  return body;
}

class RegisterFormTest : public pftest::UICmdBenchTest {
 protected:
  void SetUp() override {
    UICmdBenchTest::SetUp();
    if (HasFatalFailure()) return;
    // The header's time stamp, written by the job and again by Header(), is the same second.
    host::setClock(SYSTEMTIME{2026, 12, 5, 18, 8, 0, 0, 0});
    // Default for the fixture; the accounting tests replace it with "Standard" or "UseTool" before
    // they register.
    m_ud.answers["AccountingSystem"] = "Department";
    // The plug-in's own manager over the sample, as the forms tab's data manager holds it.
    m_real.SetPrinterHandle(m_printer);
    m_real.SetDeviceDescription(m_desc.get());
    m_real.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
    m_real.SetCoreHelperUni(m_uni);
    ASSERT_EQ(m_real.Initialize(false), S_OK);
    // Done last, so when Initialize fails the assertion returns before the facade is given an
    // unprepared manager.
    m_ud.SetDeviceModelMgr(&m_real);
  }
  void WriteForm(const std::string& bytes, const std::u16string& path = kForm) {
    const auto real = host::hostPath(path);
    std::filesystem::create_directories(real.parent_path());
    // Binary mode keeps line ends and zero bytes exactly as given, which the cases at the
    // 1024-byte limit depend on. The temporary stream closes at the end of the statement, so the
    // file is complete before the command opens it.
    std::ofstream(real, std::ios::binary | std::ios::trunc) << bytes;
  }
  /// Runs the command on \p bytes; \returns Execute's result.
  int64_t Register(const std::string& bytes) {
    WriteForm(bytes);
    // The host's job list keeps growing over several registrations in one test; this mark lets
    // NewJobs leave the earlier ones out.
    m_jobsBefore = host::jobs().size();
    m_command = std::make_unique<CUICmd_RegisterForm>(&m_ud, nullptr, kForm);
    return m_command->Execute();
  }
  /// The maker's header and trailer over the command's record.
  std::string Header() {
    // Needs a command that has already run, because the text is built from the record that Execute
    // filled.
    CBJCLMaker maker(&m_real, &m_command->GetJobInfo(), nullptr);
    std::string text;
    EXPECT_TRUE(maker.MakeHeader(text));
    return text;
  }
  std::string Trailer() {
    CBJCLMaker maker(&m_real, &m_command->GetJobInfo(), nullptr);
    std::string text;
    EXPECT_TRUE(maker.MakeTrailer(text));
    return text;
  }
  /// The jobs the last registration started.
  std::vector<host::Job> NewJobs() const {
    std::vector<host::Job> all = host::jobs();
    return {all.begin() + static_cast<std::ptrdiff_t>(m_jobsBefore), all.end()};
  }
  // Built from the byte range and not from a C string, so zero bytes in the body are kept.
  static std::string Sent(const host::Job& job) { return {job.bytes.begin(), job.bytes.end()}; }

  Qvpf::CDeviceModelMgr m_real;
  std::unique_ptr<CUICmd_RegisterForm> m_command;
  size_t m_jobsBefore = 0;
};

TEST_F(RegisterFormTest, SendsTheBodyBetweenTheLanguageLineAndTheLastExit) {
  const std::string body = Body();
  // All up to and including the language line is dropped, and the file's last exit with its EOJ
  // line gives way to the maker's trailer. The exit at the start of the body must be sent on as
  // data.
  ASSERT_EQ(Register(std::string(kUel) + "@PJL JOB NAME=\"Letterhead\"\r\n" +
                     "@PJL ENTER LANGUAGE=PCLXL\n" + body + kUel + "@PJL EOJ\n"),
            1);
  const auto jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1u);
  const host::Job& job = jobs[0];
  EXPECT_EQ(job.document, u"Letterhead");
  EXPECT_TRUE(job.ended);
  EXPECT_FALSE(job.aborted);
  const std::string header = Header(), trailer = Trailer();
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(header.substr(0, 9), kUel) << "the maker's header begins with the universal exit";
  EXPECT_EQ(Sent(job), header + body + trailer);
  // The body goes in pieces of 512 bytes between the two texts.
  const size_t bodySize = body.size();
  // The body has 1328 bytes, so the last piece is 1328 - 1024 = 304. Header and trailer are each
  // one write of their own.
  EXPECT_EQ(job.writes, (std::vector<DWORD>{static_cast<DWORD>(header.size()), 512, 512,
                                            static_cast<DWORD>(bodySize - 1024),
                                            static_cast<DWORD>(trailer.size())}));
  // The form's record.
  JobInfoRecord& record = m_command->GetJobInfo();
  EXPECT_STREQ(record.GetText(JobInfoField::JobType), "Form");
  EXPECT_STREQ(record.GetText(JobInfoField::DocumentName), "Letterhead");
  EXPECT_STREQ(record.GetText(JobInfoField::OutputMethodName), "Letterhead");
  EXPECT_EQ(record.GetNumber(JobInfoField::NupCount), 1u);
  EXPECT_STREQ(record.GetText(JobInfoField::PrinterName), "Ravelline TQ7140");
}

TEST_F(RegisterFormTest, PlLineAndFullLinesEndedByCrLf) {
  // A line of exactly 1024 bytes may end with CR LF; "@PL>" names the language.
  const std::string body = "page";
  // The limit counts the text without its line end: 1024 bytes plus CR LF pass here, while 1025
  // bytes before a line feed are a failure case below.
  ASSERT_EQ(Register(Repeat("x", 1024) + "\r\n" + "@PL> PCLXL\n" + body + kUel + "@PJL EOJ\n"), 1);
  ASSERT_EQ(NewJobs().size(), 1u);
  EXPECT_EQ(Sent(NewJobs()[0]), Header() + body + Trailer());
}

TEST_F(RegisterFormTest, JobInformationTailRunsToTheEndWithoutANewTrailer) {
  // The exit is followed by QVJOBINFO lines here. In that case the file's own exit and closing
  // lines are sent as they stand and take the place of the maker's trailer.
  const std::string tail = std::string(kUel) + "@PJL COMMENT QVJOBINFO START\n" +
                           "@PJL COMMENT QVJOBINFO PAGES=1\n" +
                           "@PJL COMMENT QVJOBINFO END\n@PJL EOJ\n";
  const std::string body = Body();
  ASSERT_EQ(Register("@PJL ENTER LANGUAGE=PCLXL\n" + body + tail), 1);
  ASSERT_EQ(NewJobs().size(), 1u);
  EXPECT_EQ(Sent(NewJobs()[0]), Header() + body + tail);
}

struct FailureCase {
  const char* name;
  // A string object and not a C string, since one case carries a zero byte inside the text.
  std::string file;
  bool shortWrite;
};

// The shortest accepted start: a language line and the 4 body bytes "body". The caller adds the
// exit, and the exit alone is already enough for a successful registration.
std::string Good(const std::string& tail) { return "@PJL ENTER LANGUAGE=PCLXL\nbody" + tail; }

// In the padding case the exit takes 9 bytes and the padding 1016, so the exit begins 1025 bytes
// before the end, one too far out. The full line of 1024 bytes fails because its CR is followed by
// "z" and not by a line feed. The ShortWrite file is a good one; only the limited write makes it
// fail.
const FailureCase kFailures[] = {
    {"NoLanguageLine", "@PJL JOB\nbody" + std::string(kUel) + "@PJL EOJ\n", false},
    {"ExitNotInTheLast1024Bytes", Good(std::string(kUel) + Repeat("@PJL COMMENT padding\n", 1016)),
     false},
    {"ZeroByteInTheTail", Good(std::string(kUel) + "@PJL EOJ\n" + std::string(1, '\0') + "\n"),
     false},
    {"LineOf1025Bytes", Repeat("y", 1025) + "\n@PJL ENTER LANGUAGE=PCLXL\nbody" + kUel, false},
    {"FullLineNotEndedByLineFeed",
     Repeat("y", 1024) + "\rz\n@PJL ENTER LANGUAGE=PCLXL\nbody" + kUel, false},
    {"NoBodyBeforeTheExit", "@PJL ENTER LANGUAGE=PCLXL\n" + std::string(kUel) + "@PJL EOJ\n",
     false},
    {"ShortWrite", Good(std::string(kUel) + "@PJL EOJ\n"), true},
};

TEST_F(RegisterFormTest, BadFileOrShortWriteAbortsTheJob) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    // Set on each pass, so the limit applies to its own case and is lifted for the others.
    host::setWritePrinterLimit(c.shortWrite ? std::optional<DWORD>(100) : std::nullopt);
    EXPECT_EQ(Register(c.file), 0);
    const auto jobs = NewJobs();
    // The header goes out before the file turns out to be bad, so a failure leaves one aborted job
    // rather than none.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].aborted);
    if (!c.shortWrite) {
      EXPECT_EQ(Sent(jobs[0]), Header()) << "nothing after the header";
    }
  }
}

TEST_F(RegisterFormTest, MissingFileSendsNothingAfterTheHeader) {
  // Register is not used because it would create the file. The job mark stays at 0, so NewJobs
  // returns the whole list.
  m_command = std::make_unique<CUICmd_RegisterForm>(&m_ud, nullptr, u"C:\\Forms\\None.prn");
  EXPECT_EQ(m_command->Execute(), 0);
  ASSERT_EQ(NewJobs().size(), 1u);
  EXPECT_EQ(NewJobs()[0].document, u"None.prn") << "a file that did not open keeps its name";
  EXPECT_TRUE(NewJobs()[0].aborted);
}

TEST(FormFileTest, DocumentNameLosesOnlyAFourCharacterExtension) {
  struct Case {
    const char16_t* path;
    const char16_t* extension;
    const char16_t* name;
  };
  // The extension is cut only from an opened file, and only when it is four characters long and
  // ends the path. ".prnx" does end its path but has five characters, and "prn" has three, so both
  // names stay whole. A path that ends in a backslash gives an empty name.
  const Case cases[] = {
      {u"C:\\Forms\\Letterhead.prn", u".prn", u"Letterhead"},
      {u"C:\\Forms\\Letterhead.prn", u".pr", u"Letterhead.prn"},
      {u"C:\\Forms\\Letterhead.prn", u"prn", u"Letterhead.prn"},
      {u"C:\\Forms\\Letterhead.prnx", u".prnx", u"Letterhead.prnx"},
      {u"C:\\Forms\\a.prn.txt", u".prn", u"a.prn.txt"},
      {u"C:\\Forms\\Missing.prn", u".prn", u"Missing.prn"},  // not opened: not cut
      {u"C:\\Forms\\", u".prn", u""},
  };
  host::resetAll();
  // Missing.prn is left out on purpose, as its row needs an Open that fails.
  for (const char16_t* name : {u"Letterhead.prn", u"Letterhead.prnx", u"a.prn.txt"}) {
    const auto real = host::hostPath(std::u16string(u"C:\\Forms\\") + name);
    std::filesystem::create_directories(real.parent_path());
    std::ofstream(real) << "x";
  }
  for (const Case& c : cases) {
    CQvFormFile file;
    // The result is not checked, because the name has to be right after a failed Open too.
    file.Open(c.path, CQvFile::kModeRead, c.extension);
    EXPECT_EQ(file.GetDocumentName(), c.name);
  }
}

// The offsets are 32-bit: a file of 2 GB is refused before anything is read.
TEST(FormFileTest, FileOfTwoGigabytesIsRefused) {
  host::resetAll();
  const auto real = host::hostPath(u"C:\\Forms\\Huge.prn");
  std::filesystem::create_directories(real.parent_path());
  std::ofstream(real) << "@PJL ENTER LANGUAGE=PCLXL\n";
  // 0x80000000 is 2147483648, one more than the largest signed 32-bit number, so this is the
  // smallest size whose end no longer fits such an offset.
  std::filesystem::resize_file(real, 0x80000000ull);  // sparse
  CQvFormFile file;
  // Opening still succeeds at this size; the refusal comes from FindPdlBody.
  ASSERT_TRUE(file.Open(u"C:\\Forms\\Huge.prn", CQvFile::kModeRead, u".prn"));
  EXPECT_FALSE(file.FindPdlBody());
  // Windows does not delete a file that is open without delete sharing, so the handle is closed
  // before the removal.
  file.Close();
  std::filesystem::remove(real);
}

// --- Accounting and job management ------------------------------------------------------

TEST_F(RegisterFormTest, StandardPopupThatCannotBeMadeStopsBeforeTheJob) {
  m_ud.answers["AccountingSystem"] = "Standard";
  ASSERT_EQ(m_real.SetOptionString("AccountMode", "Administrator"), S_OK);
  ASSERT_EQ(m_real.SetOptionString("AccountPopup_Admin", "On"), S_OK);
  // Queued beforehand because the message box appears inside Execute, when the test can no longer
  // act.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(Register(Good(std::string(kUel))), 0);
  // Accounting is settled before the spooler job starts, so this failure leaves no job at all,
  // unlike a bad file, which leaves an aborted one.
  EXPECT_TRUE(NewJobs().empty()) << "no spooler job is started";
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].caption, u"User Details");
}

TEST_F(RegisterFormTest, CancelledPromptSendsNothingAndItsValuesGoIntoTheRecord) {
  ASSERT_TRUE(host::installAccountingTool(host::kSamplePrinterName, QV_ACCTOOL_BUILT));
  m_ud.answers["AccountingSystem"] = "UseTool";
  auto& tool = host::accountingTool();
  tool.promptResult = 1;  // cancelled
  EXPECT_EQ(Register(Good(std::string(kUel))), 0);
  EXPECT_TRUE(NewJobs().empty());
  EXPECT_FALSE(m_command->IsPromptUsed());

  // The same fixture registers again with an accepted prompt, and Register makes a new command, so
  // nothing of the cancelled one is carried over.
  tool.promptResult = 0;
  tool.answer = host::accountingAnswer({"UserID=ann", "AccountID=77", "Password=pw12"});
  ASSERT_EQ(Register(Good(std::string(kUel))), 1);
  EXPECT_TRUE(m_command->IsPromptUsed());
  BYTE block[kAccountingBlockSize];
  ASSERT_TRUE(m_command->GetJobInfo().GetBlock16(block));
  uint32_t flags = 0;
  // Copied out because a byte array gives no promise of alignment for a 32-bit read.
  std::memcpy(&flags, block, 4);
  EXPECT_NE(flags & kAccountFromPrompt, 0u);
  // The string is read up to its first zero unit, so this also checks that the text in the block
  // is terminated.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block + 4)), u"ann");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block + 70)), u"77");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block + 482)), u"");
}

TEST_F(RegisterFormTest, JobManagementRecordOnlyWhenUseTobrinIsNotOff) {
  // The library is installed before the first registration, so the empty call list under "Off"
  // comes from the setting and not from a missing library.
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
  ASSERT_EQ(m_real.SetOptionString("UseTobrin", "Off"), S_OK);
  ASSERT_EQ(Register(Good(std::string(kUel))), 1);
  EXPECT_TRUE(host::quenlib().calls.empty()) << "no record, not even the probe";

  ASSERT_EQ(m_real.SetOptionString("UseTobrin", "On"), S_OK);
  ASSERT_EQ(Register(Good(std::string(kUel))), 1);
  // The first three calls are the probe, which opens and closes by itself. The other seven are the
  // real record, from a second Init through Send to its own Uninit.
  EXPECT_EQ(host::quenlib().calls,
            (std::vector<std::string>{"Quenlib_SetLogMethodW", "Quenlib_Init", "Quenlib_Uninit",
                                      "Quenlib_SetLogMethodW", "Quenlib_Init",
                                      "Quenlib_GetClientIdW", "Quenlib_GetJobIdW", "Quenlib_SetW",
                                      "Quenlib_Send", "Quenlib_Uninit"}));
  ASSERT_EQ(host::quenlib().sets.size(), 1u);
  const Bytes& job = host::quenlib().sets[0].job;
  uint32_t kind = 0;
  std::memcpy(&kind, job.data() + 952, 4);
  EXPECT_EQ(kind, 7u) << "a form";
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(job.data() + 134)), u"Letterhead");
  // Both Init calls, the probe's and the record's, must have been matched by an Uninit.
  EXPECT_EQ(host::quenlib().openConnections, 0);

  // A failed registration releases the record without sending.
  host::quenlib().calls.clear();
  EXPECT_EQ(Register("no language line\n"), 0);
  EXPECT_EQ(host::quenlib().calls.back(), "Quenlib_Uninit");
  // The call list was cleared but this count was not, so 1 is the send of the successful
  // registration and the failed one added none.
  EXPECT_EQ(host::quenlib().sends, 1);
}

}  // namespace
}  // namespace registerform_test
