// tests/pf/render/job/pg_jobheader_test.cpp - the job header and trailer, the job-control
// text and the output-bin mapping

#include "job_test_base.h"
#include "render_pdev_base.h"

#include "qvrender/document_info.h"
#include "qvrender/pdev_jcl.h"
#include "qvrender/pg_services.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Qvpf;
using jobtest::Trace;

// Exercises the header, trailer and job-control writers directly or through a short job, and the
// mapping of a job's mailbox text to output-bin settings. The header tests open a context with
// chosen item values, start a document and read back what was written. Where one writer is under
// test, Mark comes before the call and OutFlush after it, so Text holds that writer's output
// alone. The bin tests need no job: they change an in-memory settings map and compare it
// afterwards.
class JobHeaderTest : public jobtest::JobTest {
 protected:
  std::string Text() {
    const std::vector<uint8_t> b = Bytes();
    return std::string(b.begin(), b.end());
  }
};

// One value of item 8205 and the three digits expected after "QVXPL2-" in the stream header line.
struct ClassCase {
  const char* name;
  int32_t item8205;
  const char* digits;
};
// Values outside 0x2000000 to 0x2010000 are pulled to the nearer end: 0x1000000 gives the digits
// of 0x2000000, and 0x3000000 those of 0x2010000. The "2;1" part of the line is the same for all
// four rows.
constexpr ClassCase kClasses[] = {
    {"Below", 0x1000000, "0.0.0"},
    {"Class20", 0x2000000, "0.0.0"},
    {"Class21", 0x2010000, "1.0.0"},
    {"Above", 0x3000000, "1.0.0"},
};

class StreamHeaderTest : public JobHeaderTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(StreamHeaderTest, LineOfTheClampedClass) {
  host::setOsVersion(6, 2, 9200);
  ASSERT_NE(Open({{8205, GetParam().item8205}}), nullptr);
  ASSERT_TRUE(StartDoc());
  // Everything before this point is left out of Text, so the comparison below can demand the exact
  // line.
  Mark();
  ASSERT_EQ(PgWriteStreamHeader(m_ctx), 0);
  OutFlush(m_ctx->output);
  EXPECT_EQ(Text(), std::string(") HP-PCL XL;2;1;QVXPL2-") + GetParam().digits +
                        ",WINNT-6.2,XPL2DRV-6.7.5.1\n");
}
INSTANTIATE_TEST_SUITE_P(Classes, StreamHeaderTest, ::testing::ValuesIn(kClasses),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JobHeaderTest, ProtocolClassWithoutAContextIsClass20) {
  // The fallback equals the value in the Class20 row, so a caller without a context is treated as
  // the lowest class of the range.
  EXPECT_EQ(RmGetProtocolClass(nullptr), 0x2000000u);
}

TEST_F(JobHeaderTest, PassThroughItemAddsQvpt) {
  ASSERT_NE(Open({{1358, 1}}), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  const Trace t = ReadTrace();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0], "JobHeader");
  EXPECT_EQ(t[1], "QVPT=01");
}

TEST_F(JobHeaderTest, WholeJobHasPjlSessionLogHeaderAndTrailer) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  const pclxl::Result r = pclxl::decodeJob(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.stream.pjl.rfind("\x1b%-12345X", 0), 0u);
  ASSERT_GE(r.stream.elements.size(), 5u);
  EXPECT_EQ(r.stream.elements[0].op, 0x41);
  EXPECT_EQ(r.stream.elements[1].op, 0x48);
  // The whole stamp can be compared here because the fixture's clock stands still, which is also
  // why the elapsed time reads 0 ms.
  EXPECT_EQ(r.stream.elements[2].find(0x81)->value.text(),
            "\"[2026,03/12,09:30:15][Report.txt][LPT1:]\"");
  EXPECT_EQ(r.stream.elements[4].find(0x81)->value.text(), "\"[0ms][PF06070501][DRV-x64]\"");
  const std::string& t = r.stream.trailer;
  EXPECT_EQ(t.rfind("\x1b%-12345X@PJL COMMENT QVJOBINFO VERSION=1.3.0\n"
                    "@PJL COMMENT QVJOBINFO BEGIN\n",
                    0),
            0u);
  EXPECT_NE(t.find("@PJL COMMENT QVJOBINFO LOGICALPAGES=1\n"), std::string::npos);
  ASSERT_GE(t.size(), 36u);
  EXPECT_EQ(t.substr(t.size() - 36), "@PJL COMMENT QVJOBINFO END\n@PJL EOJ\n");
}

TEST_F(JobHeaderTest, FormFileHeaderStartsAtTheStreamHeader) {
  // Item 336 selects the form-file variant, in which the header has no PJL in front of it. Header
  // and trailer are called directly, without a page between them.
  ASSERT_NE(Open({{336, 1}}), nullptr);
  ASSERT_TRUE(StartDoc());
  Mark();
  ASSERT_EQ(PgWriteJobHeader(m_ctx, 0), 0);
  ASSERT_EQ(PgWriteJobTrailer(m_ctx), 0);
  OutFlush(m_ctx->output);
  const std::string text = Text();
  EXPECT_EQ(text.rfind(") HP-PCL XL;2;1;", 0), 0u);
  // Neither session nor job control: the trailer is the "EndJob" comment alone.
  const size_t line = text.find('\n');
  ASSERT_NE(line, std::string::npos);
  // The stream header is a text line, not operators, so decoding starts one byte after its line
  // feed and the length shrinks by the same amount.
  const pclxl::Result r = pclxl::decodeOperators(
      reinterpret_cast<const uint8_t*>(text.data()) + line + 1, text.size() - line - 1);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.stream.elements.size(), 1u);
  EXPECT_EQ(r.stream.elements[0].find(0x81)->value.text(), "\"[0ms]EndJob\"");
}

TEST_F(JobHeaderTest, HeaderFailsWithoutDocumentInformation) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  // The information is removed only after StartDoc, so the failures below come from the
  // job-control calls and not from the start of the document.
  m_ctx->pdevObject->SetDocumentInfo(nullptr);
  Mark();
  EXPECT_EQ(PgWriteJobControl(m_ctx, 1), -1);
  BYTE* text = nullptr;
  // A non-zero start value shows that the failing call itself resets the size to 0.
  DWORD size = 5;
  EXPECT_FALSE(PdevGetJclData(m_ctx->pdevObject, &text, &size, true, nullptr));
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(JobHeaderTest, JobTypeTextIsField17) {
  ASSERT_NE(Open(), nullptr);
  // The buffer starts with text so that the empty result proves it was cleared. The return value
  // tells the cases apart: 0 without a job type, 1 with one.
  char text[256] = "x";
  EXPECT_EQ(PdevGetJobTypeText(m_ctx, text), 0);
  EXPECT_STREQ(text, "");
  auto* info = new DocumentInfoUni;
  info->jobInfo.SetText(JobInfoField::JobType, "SecurePrint");
  m_ctx->pdevObject->SetDocumentInfo(info);
  EXPECT_EQ(PdevGetJobTypeText(m_ctx, text), 1);
  EXPECT_STREQ(text, "SecurePrint");
}

// The first four texts are the settings and the job's request; the rest are the expected return
// value and the two settings afterwards.
struct BinCase {
  const char* name;
  const char *mailbox, *method, *bin, *text;
  bool changed;
  const char *methodAfter, *binAfter;
};
// A change needs all of these: the mailbox setting "System", a requested "MailBin" name that
// differs from the current method, and a job now going to a mail bin or to Tray with TopTray. The
// bin number is carried over, so "MailBin3" sets the method to MailBin3 and the bin to MainBin3.
// In the rows that return false both settings stay as they were.
constexpr BinCase kBins[] = {
    {"MailBinToMainBin", "System", "MailBin2", "MainBin2", "MailBin1", true, "MailBin1",
     "MainBin1"},
    {"FromTopTray", "System", "Tray", "TopTray", "MailBin3", true, "MailBin3", "MainBin3"},
    {"NotSystem", "User", "MailBin2", "MainBin2", "MailBin1", false, "MailBin2", "MainBin2"},
    {"SameText", "System", "MailBin1", "MainBin1", "MailBin1", false, "MailBin1", "MainBin1"},
    {"NotAMailBin", "System", "MailBin2", "MainBin2", "Stacker", false, "MailBin2", "MainBin2"},
    {"OtherBin", "System", "Tray", "Stacker", "MailBin1", false, "Tray", "Stacker"},
};

class OutputBinTest : public ::testing::TestWithParam<BinCase> {};

TEST_P(OutputBinTest, MapsTheJobsMailbox) {
  const BinCase& c = GetParam();
  rendertest::InMemoryDdm m;
  m.settings = {{"SpecifyMailboxBin", c.mailbox},
                {"OutputMethod", c.method},
                {"OutputBin", c.bin},
                {"PDLKind", "PCL"},
                {"OffsetStacking", "On"}};
  EXPECT_EQ(ApplyJobOutputBin(&m, c.text), c.changed);
  EXPECT_EQ(m.settings["OutputMethod"], c.methodAfter);
  EXPECT_EQ(m.settings["OutputBin"], c.binAfter);
}
INSTANTIATE_TEST_SUITE_P(Cases, OutputBinTest, ::testing::ValuesIn(kBins),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(OutputBinRecordTest, JobTextOfField25AndOffsetStacking) {
  rendertest::InMemoryDdm m;
  m.settings = {{"SpecifyMailboxBin", "System"},
                {"OutputMethod", "MailBin2"},
                {"OutputBin", "MainBin2"},
                {"PDLKind", "PCL"},
                {"OffsetStacking", "On"}};
  JobInfoRecord record;
  // The record supplies the bin name through this field, where the table test above passes the
  // text itself.
  record.SetText(JobInfoField::Reserved25, "MailBin1");
  EXPECT_TRUE(PdevApplyJobOutputBin(&m, &record));
  EXPECT_EQ(m.settings["OutputBin"], "MainBin1");
  // Moving the job to another bin also turns offset stacking off, from "On" to "None".
  EXPECT_EQ(m.settings["OffsetStacking"], "None");
  // PostScript jobs keep their bin.
  m.settings["PDLKind"] = "PS";
  // Puts back a method that differs from the requested MailBin1. Otherwise the refusal could come
  // from the job already using that bin and would say nothing about PostScript.
  m.settings["OutputMethod"] = "MailBin2";
  EXPECT_FALSE(PdevApplyJobOutputBin(&m, &record));
  EXPECT_EQ(m.settings["OutputMethod"], "MailBin2");
}

}  // namespace
