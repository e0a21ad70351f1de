// tests/pf/jobticket/jclmaker_sample_test.cpp - the job header of the sample printer,
// read through the device-model manager over the sample description.
#include "qvjobticket/jclmaker.h"

#include "mgr/standin_models.h"
#include "support/sample_manager.h"
#include "qvpf/corekind.h"
#include "qvpf/jobinfo.h"
#include "vnf/sample_desc.h"
#include "win/spooler.h"

#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace jclmaker_sample_test {

using namespace Qvpf;

// Builds whole job headers and trailers for the sample printer with the real maker and compares
// their text, line ends included. The fixture supplies a manager over the sample description and a
// job record. A test changes settings with Set and record fields with SetText, then Header()
// builds a new maker and returns its text. Changes last until the test ends, so a later header in
// the same test still carries the earlier ones. CountingManager and RefreshNotingMaker share one
// counter, which places the constraint refresh relative to the script steps.
const std::string kUel = "\x1B%-12345X";

/// The manager, counting the constraint refreshes.
class CountingManager : public mgrtest::TestManager {
 public:
  int refreshes = 0;
  // Counts the call, then hands over to the real refresh and returns its result, so the settings
  // behave as they would without the counter.
  bool UpdateConstrainedFeatures() override {
    ++refreshes;
    return TestManager::UpdateConstrainedFeatures();
  }
};

/// Records the refreshes seen when each step starts.
class RefreshNotingMaker : public CBJCLMaker {
 public:
  // Passes null page counts to the base. The manager pointer is kept a second time under its
  // derived type, because RunStep needs the refreshes counter; the manager must outlive the maker.
  RefreshNotingMaker(CountingManager* m, JobInfoRecord* r) : CBJCLMaker(m, r, nullptr), m_m(m) {}
  // One entry per step in running order: the refresh count when that step began.
  std::vector<int> seen;

 protected:
  // The count is taken before the base runs the step. A refresh made inside a step would therefore
  // show first in the entry of the step after it.
  void RunStep(const JclScriptStep& step, std::string& text) override {
    seen.push_back(m_m->refreshes);
    CBJCLMaker::RunStep(step, text);
  }

 private:
  CountingManager* m_m;
};

class SampleHeaderTest : public pftest::BasicSampleManagerTest<CountingManager> {
 protected:
  void SetUp() override {
    BasicSampleManagerTest::SetUp();
    // SYSTEMTIME puts the day of the week before the day of the month: the 6 is Saturday and the 3
    // is the date.
    host::setClock(SYSTEMTIME{2024, 2, 6, 3, 9, 5, 7, 0});  // 09:05:07, 3 February 2024
  }
  void TearDown() override {
    BasicSampleManagerTest::TearDown();
    // The core kind is set through a free function and outlives the fixture, so it is put back to
    // none and the next test doesn't inherit it.
    SetCoreKind(kCoreKindNone);
  }
  // Each call uses a new maker, so the text reflects the settings and record as they stand at the
  // call. Null counts are the default.
  std::string Header(JclPageCounts* counts = nullptr) {
    CBJCLMaker maker(&m_mgr, m_record.get(), counts);
    std::string text;
    // EXPECT and not ASSERT, because a fatal gtest assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(maker.MakeHeader(text));
    return text;
  }
};

// Compares the full text, so a lost, added or moved line fails. PDLKind is left alone, which makes
// HBPL the sample's own default; without pfsst_PJLUTF8 and a host address there is no
// STRINGCODESET or @HOAD line.
TEST_F(SampleHeaderTest, DefaultsGiveAnHbplHeader) {
  // An HBPL printer: no finishing, paper-type or layout lines but the tray change, the
  // duplex and the bypass paper type. The sample's accounting is on without a TQR device:
  // the settings road gives an empty job owner.
  EXPECT_EQ(Header(), kUel +
                          "@PJL COMMENT DATE=02/03/2024\n"
                          "@PJL COMMENT TIME=09:05:07\n"
                          "@PJL JOB MODE=PRINTER\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                          "@PJL SET JOBATTR=\"@TRCH=ON\"\n"
                          "@PJL SET DUPLEX=OFF\n"
                          "@PJL SET BINDING=LONGEDGE\n"
                          "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\n"
                          "@PJL SET ECONOMODE=OFF\n"
                          "@PJL SET RET=OFF\n"
                          "@PJL SET JOBATTR=\"@IREC=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TRAP=OFF\"\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\n"
                          "@PJL SET JOBATTR=\"@IDFT=1\"\n"
                          "@PJL ENTER LANGUAGE=HBPL\n");
  // A trailer needs no header made first by the same object. It begins with the exit sequence
  // again and keeps HBPL's bare line feed.
  CBJCLMaker maker(&m_mgr, m_record.get(), nullptr);
  std::string trailer;
  EXPECT_TRUE(maker.MakeTrailer(trailer));
  EXPECT_EQ(trailer, kUel + "@PJL EOJ\n");
}

TEST_F(SampleHeaderTest, PclXlHeaderInUtf8) {
  // The option value is "PCL" while the last header line names the language PCLXL.
  Set("PDLKind", "PCL");
  Set("pfsst_PJLUTF8", "On");
  // The stored text already includes the "@HOAD=" code; the header only wraps it in a JOBATTR
  // line.
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostAddressBjcl, "@HOAD=192.0.2.7"));
  // Default-constructed counts, so the steps that take page counts get an object and not the null
  // of the other headers here.
  JclPageCounts counts;
  // The sample's defaults: automatic tray, one side, plain paper, one page per sheet, the
  // finisher without staple, punch or fold, no booklet, an output size outside the
  // offset list, no slip sheets and white paper.
  EXPECT_EQ(Header(&counts), kUel +
                                 "@PJL SET STRINGCODESET=UTF8\n"
                                 "@PJL COMMENT DATE=02/03/2024\n"
                                 "@PJL COMMENT TIME=09:05:07\n"
                                 "@PJL JOB MODE=PRINTER\n"
                                 "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                                 "@PJL SET JOBATTR=\"@TRCH=ON\"\n"
                                 "@PJL SET DUPLEX=OFF\n"
                                 "@PJL SET BINDING=LONGEDGE\n"
                                 "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\n"
                                 "@PJL SET JOBATTR=\"@APSP=NORMAL\"\n"
                                 "@PJL SET ECONOMODE=OFF\n"
                                 "@PJL SET RET=OFF\n"
                                 "@PJL SET JOBATTR=\"@IREC=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@TRAP=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@IEXT=STANDARD\"\n"
                                 "@PJL SET JOBATTR=\"@DSHP=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@TGRT=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@GGRT=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@NLPP=1\"\n"
                                 "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\n"
                                 "@PJL SET JOBATTR=\"@JOAU=\"\n"
                                 "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\n"
                                 "@PJL SET JOBATTR=\"@AOTB=OFF\"\n"
                                 "@PJL SET FINISH=NONE\n"
                                 "@PJL SET STAPLE=NONE\n"
                                 "@PJL SET PUNCH=NONE\n"
                                 "@PJL SET JOBATTR=\"@FOLD=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@BKLT=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@TRMR=0\"\n"
                                 "@PJL SET JOBOFFSET=OFF\n"
                                 "@PJL SET JOBATTR=\"@OCSN=0\"\n"
                                 "@PJL SET SLIPSHEET=OFF\n"
                                 "@PJL SET JOBATTR=\"@PBLK=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@TABS=OFF\"\n"
                                 "@PJL SET JOBATTR=\"@MDOC=1\"\n"
                                 "@PJL SET JOBATTR=\"@FSCM=NORMAL\"\n"
                                 "@PJL SET JOBATTR=\"@FLMD=OFF\"\n"
                                 "@PJL COMMENT ZBTbegin\n"
                                 "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"White\";\n"
                                 "@PJL COMMENT ZBTend\n"
                                 "@PJL SET JOBATTR=\"@IDFT=1\"\n"
                                 "@PJL ENTER LANGUAGE=PCLXL\n");
}

// Builds three headers in a row on the same settings and record. Each part changes a few values
// and relies on the ones set before, so the order of the parts matters.
TEST_F(SampleHeaderTest, PostScriptHeaderLinesEndInCrLf) {
  Set("PDLKind", "PS");
  Set("pfsst_PJLUTF8", "On");
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostAddressBjcl, "@HOAD=192.0.2.7"));
  // PostScript lines end in CR LF, except that the exit sequence has no line end. There is no date
  // or time line here, since the script runs that step for PostScript only on the other device
  // family.
  EXPECT_EQ(Header(), kUel +
                          "@PJL SET STRINGCODESET=UTF8\r\n"
                          "@PJL JOB MODE=PRINTER\r\n"
                          "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\r\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\r\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\r\n"
                          "@PJL SET JOBATTR=\"@TABS=OFF\"\r\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                          "@PJL SET JOBATTR=\"@MDOC=1\"\r\n"
                          "@PJL SET JOBATTR=\"@TRMR=0\"\r\n"
                          "@PJL COMMENT QVJOBINFO VERSION=1.3.0\r\n"
                          "@PJL COMMENT QVJOBINFO BEGIN\r\n"
                          "@PJL COMMENT QVJOBINFO JOBTYPE=PRINT\r\n"
                          "@PJL COMMENT QVJOBINFO DUPLEXTYPE=SIMPLEX\r\n"
                          "@PJL COMMENT QVJOBINFO COLORMODE=UNICOLOR\r\n"
                          "@PJL COMMENT QVJOBINFO NUP=1\r\n"
                          "@PJL COMMENT QVJOBINFO BOOKLETTYPE=TYPE[NOBOOKLET]\r\n"
                          "@PJL COMMENT QVJOBINFO STAPLE=OFF\r\n"
                          "@PJL COMMENT QVJOBINFO PUNCH=OFF\r\n"
                          "@PJL COMMENT QVJOBINFO END\r\n"
                          "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
  // A fax job of the Tolvar family: no job-mode line for PostScript, and the family's
  // own UTF-8 capability (none in the sample) decides the encoding.
  Set("pfsst_DevicePF", "Tolvar");
  // The job type stays "Fax" for the PLW header below as well, which is why that one opens with
  // MODE=DIRECTFAX.
  ASSERT_TRUE(m_record->SetText(JobInfoField::JobType, "Fax"));
  // The date and time appear at both ends because two script steps write them for this family.
  // STRINGCODESET is gone although pfsst_PJLUTF8 is still "On", and the QVJOBINFO block is gone
  // too.
  EXPECT_EQ(Header(), kUel +
                          "@PJL COMMENT DATE=02/03/2024\r\n"
                          "@PJL COMMENT TIME=09:05:07\r\n"
                          "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\r\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\r\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\r\n"
                          "@PJL SET RESOLUTION=200\r\n"
                          "@PJL SET JOBATTR=\"@FARE=FINE\"\r\n"
                          "@PJL SET JOBATTR=\"@TRRE=ONERROR\"\r\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                          "@PJL COMMENT DATE=02/03/2024\r\n"
                          "@PJL COMMENT TIME=09:05:07\r\n"
                          "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
  // Only the language changes. Lines go back to a bare line feed, the job-mode line returns, the
  // date and time disappear, and @FAECM, which the PostScript fax header lacks, comes in.
  Set("PDLKind", "PLW");
  EXPECT_EQ(Header(), kUel +
                          "@PJL JOB MODE=DIRECTFAX\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                          "@PJL SET JOBATTR=\"@IEXT=STANDARD\"\n"
                          "@PJL SET JOBATTR=\"@FAECM=ON\"\n"
                          "@PJL SET JOBATTR=\"@NLPP=1\"\n"
                          "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\n"
                          "@PJL SET RESOLUTION=200\n"
                          "@PJL SET JOBATTR=\"@FARE=FINE\"\n"
                          "@PJL SET JOBATTR=\"@TRRE=ONERROR\"\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\n"
                          "@PJL SET JOBATTR=\"@EMOD=OFF\"\n"  // the saving mode serves fax jobs
                          "@PJL ENTER LANGUAGE=PLW\n");
}

// The counter only rises, so a first and a last entry of 1 fix every entry between them. A refresh
// made lazily inside the first item would give 0 at the front; one refresh per step would give a
// larger number at the back.
TEST_F(SampleHeaderTest, ConstraintsRefreshOnceBeforeTheFirstItem) {
  RefreshNotingMaker maker(&m_mgr, m_record.get());
  std::string text;
  EXPECT_TRUE(maker.MakeHeader(text));
  // Must be fatal: front() and back() on an empty vector are undefined behaviour.
  ASSERT_FALSE(maker.seen.empty());
  EXPECT_EQ(maker.seen.front(), 1);
  EXPECT_EQ(maker.seen.back(), 1);
  // Catches a refresh after the last step had begun, which the recorded entries can't show.
  EXPECT_EQ(m_mgr.refreshes, 1);
}

// One maker serves the whole test: the switch reads false, then true after Set, so its value is
// looked up at the call and not fixed at construction. Even when it is on, MakeHeader succeeds and
// adds no text.
TEST_F(SampleHeaderTest, TicketSwitchOfTheSample) {
  CBPIFMaker maker(&m_mgr, m_record.get());
  EXPECT_FALSE(maker.IsSpecialPagesEnabled());
  Set("pfsst_BPIF_SpecialPages", "ON");
  EXPECT_TRUE(maker.IsSpecialPagesEnabled());
  std::string text;
  EXPECT_TRUE(maker.MakeHeader(text));
  EXPECT_EQ(text, "");
}

// --- Identity, stored-job and fax lines of the sample's limits and switches ----------

TEST_F(SampleHeaderTest, SecurePrintHeaderOfTheSample) {
  Set("PDLKind", "PCL");
  ASSERT_TRUE(m_record->SetText(JobInfoField::JobType, "SecurePrint"));
  ASSERT_TRUE(m_record->SetText(JobInfoField::SecurePrintPasscode, "1234"));
  ASSERT_TRUE(m_record->SetText(JobInfoField::SecurePrintUserId, "ann"));
  // Twenty-one characters. @JOBNAME's limit of 12 cuts it to "Quarterly re", while the @ACNA line
  // below carries it whole.
  ASSERT_TRUE(m_record->SetText(JobInfoField::DocumentName, "Quarterly report 2024"));
  // Exactly 16 characters, the longest host name that still passes.
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostName, "workstation-0017"));
  // The five lines are searched as one string, so they must be adjacent and in this order.
  const std::string held =
      "@PJL SET HOLD=STORE\n"
      "@PJL SET HOLDTYPE=PRIVATE\n"
      "@PJL SET HOLDKEY=\"km4tow==\"\n"
      "@PJL SET USERNAME=\"ann\"\n"
      "@PJL SET JOBNAME=\"Quarterly re\"\n";  // "*MaxLength:" 12
  std::string header = Header();
  EXPECT_NE(header.find(held), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@ACNA=Quarterly report 2024\"\n"), std::string::npos);
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@CNAM=workstation-0017\"\n"), std::string::npos);
  // The searches include the character before the digits because the exit sequence contains
  // "12345": a plain search for 1234 would match in every header. One looks for an unquoted value,
  // the other for a quoted one.
  EXPECT_EQ(header.find("=1234"), std::string::npos);  // the clear passcode
  EXPECT_EQ(header.find("\"1234"), std::string::npos);
  // Seventeen characters pass the host name's limit of 16 no more.
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostName, "workstation-00017"));
  // This OEM value changes HOLDTYPE from PRIVATE to SECURE; the hold key for the same passcode
  // stays the same.
  Set("pfsst_OEM", "Selvo");
  header = Header();
  EXPECT_NE(header.find("@PJL SET HOLDTYPE=SECURE\n@PJL SET HOLDKEY=\"km4tow==\"\n"),
            std::string::npos);
  // A host name over its limit is replaced as a whole, not cut as the job name is.
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@CNAM=UnknownHost\"\n"), std::string::npos);
}

TEST_F(SampleHeaderTest, FaxHeaderOfTheSample) {
  Set("PDLKind", "PS");
  // Gives RESOLUTION=600 with @FARE=ULTRAFINE; the fax headers that leave this option alone have
  // 200 and FINE.
  Set("FaxResolution", "Superfine600dpi");
  ASSERT_TRUE(m_record->SetText(JobInfoField::JobType, "Fax"));
  // Stored with a bare line feed, yet expected below with CR LF: the fax text takes on the line
  // end of the header's language.
  ASSERT_TRUE(m_record->SetText(JobInfoField::FaxData, "@PJL SET JOBATTR=\"@FADN=0123\"\n"));
  const std::string fax =
      "@PJL SET RESOLUTION=600\r\n"
      "@PJL SET JOBATTR=\"@FARE=ULTRAFINE\"\r\n"
      "@PJL SET JOBATTR=\"@TRRE=ONERROR\"\r\n"
      "@PJL SET JOBATTR=\"@FADN=0123\"\r\n";
  std::string header = Header();
  EXPECT_NE(header.find(fax), std::string::npos) << header;
  EXPECT_EQ(header.find("FAECM"), std::string::npos);  // not for PostScript
  // The same fax job in PCL XL: the error-correction line appears and the resolution pair ends in
  // bare line feeds.
  Set("PDLKind", "PCL");
  header = Header();
  EXPECT_NE(header.find("@PJL JOB MODE=DIRECTFAX\n"), std::string::npos);
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@FAECM=ON\"\n"), std::string::npos);
  EXPECT_NE(header.find("@PJL SET RESOLUTION=600\n@PJL SET JOBATTR=\"@FARE=ULTRAFINE\"\n"),
            std::string::npos);
}

}  // namespace jclmaker_sample_test
