// tests/pf/render/job/jobinfo_render_test.cpp - the job-information comment record of a
// render context: made at start of document, one entry per physical page, the job values
// read from the context, freed at the end and handed over by a reset

#include "job/job_test_base.h"

#include "jobinfo_lines.h"
#include "qvrender/jobinfo_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Qvpf;

class JobInfoRenderTest : public jobtest::JobTest {
 protected:
  std::vector<std::string> Lines() { return pftest::JobInfoLines(JobInfoOf(m_ctx)); }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return pftest::HasLine(lines, text);
  }
};

// The record's address is compared across a drawn page, so a page that replaced the record would
// fail here even if its contents were equal. PgDrvEndDoc has to leave the context without a
// record.
TEST_F(JobInfoRenderTest, StartOfDocumentMakesTheRecordAndTheJobEndFreesIt) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  JobInfoComments* record = JobInfoOf(m_ctx);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->lineEndCount, 1u);
  ASSERT_TRUE(Page(true));
  EXPECT_EQ(JobInfoOf(m_ctx), record);
  EXPECT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(JobInfoOf(m_ctx), nullptr);
}

// The context is filled by hand and no document is started, so each expected line can be traced to
// a field set here: protocolClass 0x2010000 reads as version 2.1.0, a width of 2159 tenths of a
// millimetre as 215.9, and 2 sheets in 3 copies as 6 estimated sheets.
TEST_F(JobInfoRenderTest, JobValuesAndPageEntryComeFromTheContext) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(JobInfoCreate(m_ctx), 0);
  JobSettings& s = m_ctx->jobSettings;
  PageLayout& l = m_ctx->layout;
  s.protocolClass = 0x2010000u;
  s.colorMode = 2;
  s.copies = 3;
  // With collate 0 the three copies are expected as PAGECOPIES=3 and JOBCOPIES stays 1.
  s.collate = 0;
  s.jobType = 1;
  s.nup = 1;
  s.stapleInMenu = 1;
  s.item1320 = 1;
  l.physical.width = 2159;
  l.physical.length = 2794;
  l.inputTray = 7;
  l.duplexBinding = 2;
  m_ctx->jobInfoState.pageContentKind = 2;
  m_ctx->jobInfoState.colorCountSwitch = 1;
  m_ctx->jobInfoState.pageColorCount = 4;
  m_ctx->jobState.sheets = 2;
  m_ctx->jobState.logicalPages = 2;
  m_ctx->jobState.logicalCountValid = 1;
  ASSERT_EQ(JobInfoAddPage(m_ctx, FALSE), 0);
  ASSERT_EQ(JobInfoSetJobValues(m_ctx), 0);
  const auto lines = Lines();
  for (const char* want :
       {"PDLTYPE=PDL[PCLXL]:VERSION[2.1.0]", "STOREDJOBTYPE=SECURITY", "JOBCOPIES=1",
        "PAGECOPIES=3", "DUPLEXTYPE=DUPLEX", "COLORMODE=COLOR", "STAPLE=ON", "TONERSAVE=ON",
        "LOGICALPAGES=2", "ESTIMATEDSHEETS=6", "PASSTHROUGH=OFF",
        "PAGEINFO=SIZE[215.9X279.4]:MODE[COLOR]:COLORS[4]:INTRAY[0]:DUPLEX[DUPLEX]"})
    EXPECT_TRUE(Has(lines, want)) << want;
  // Without a record the two calls differ: adding a page fails with -1, while setting the job
  // values answers 0 as if done.
  JobInfoDestroy(m_ctx);
  EXPECT_EQ(JobInfoOf(m_ctx), nullptr);
  EXPECT_EQ(JobInfoAddPage(m_ctx, FALSE), -1);
  EXPECT_EQ(JobInfoSetJobValues(m_ctx), 0);
}

TEST_F(JobInfoRenderTest, InsertedCoverPageCountsASheet) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(JobInfoCreate(m_ctx), 0);
  BYTE item[14] = {};
  item[13] = 2;
  m_ctx->jobInfoState.coverPageItem = item;
  m_ctx->jobInfoState.coverPageItemSize = sizeof item;
  m_ctx->jobState.sheets = 0;
  // Adding the inserted page itself raises the sheet count from 0 to 1; no ordinary page is added
  // here.
  ASSERT_EQ(JobInfoAddInsertedPage(m_ctx), 0);
  EXPECT_EQ(m_ctx->jobState.sheets, 1u);
  EXPECT_TRUE(Has(Lines(), "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"));
  JobInfoDestroy(m_ctx);
}

TEST_F(JobInfoRenderTest, ACarriedRecordStaysAndResetHandsItOver) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(JobInfoCreate(m_ctx), 0);
  JobInfoComments* record = JobInfoOf(m_ctx);
  // Zeroing the count shows that the second JobInfoCreate keeps the record but sets the count to 1
  // again.
  record->lineEndCount = 0;
  ASSERT_EQ(JobInfoCreate(m_ctx), 0);
  EXPECT_EQ(JobInfoOf(m_ctx), record);
  EXPECT_EQ(record->lineEndCount, 1u);
  RenderPDev next{};
  PgHandOverJob(m_ctx, &next);
  EXPECT_EQ(JobInfoOf(&next), record);
  EXPECT_EQ(JobInfoOf(m_ctx), nullptr);
  // The record now belongs to next, which the fixture's TearDown does not know, so the test has to
  // free it here.
  JobInfoDestroy(&next);
  EXPECT_EQ(JobInfoCreate(nullptr), -1);
}

}  // namespace
