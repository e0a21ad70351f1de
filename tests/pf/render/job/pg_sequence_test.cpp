// tests/pf/render/job/pg_sequence_test.cpp - documents and pages through the sequencing of
// the render module, read back as a trace of operators and comments
// The job header and trailer read "JobHeader" and "JobTrailer" (job_test_base.h); the
// services not built yet leave a comment with their name; the page begin and end and the
// page matrix are the real operators.

#include "job_test_base.h"

#include "qvrender/gen_page.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_context.h"
#include "qvrender/oem_pdev.h"

#include "win/winddi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;
using jobtest::Trace;

Trace Cat(std::initializer_list<Trace> parts) {
  Trace t;
  for (const Trace& p : parts) t.insert(t.end(), p.begin(), p.end());
  return t;
}

// A page matrix as the device receives it.
const Trace kMatrix = {"SetPageRotation", "SetPageDefaultCTM", "SetPageOrigin", "SetPageRotation",
                       "SetPageScale"};
// The page begin of a monochrome portrait sheet.
const Trace kSheetBegin = {"QVPC=01", "QVDD=01", "BeginPage"};
// A blank page of a job with a fixed colour mode (no "QVPC"), with its identity matrix.
const Trace kBlank = Cat({{"QVDD=01", "BeginPage"}, kMatrix, {"QVCC=00", "EndPage"}});
// One logical page on its own sheet (1-up), between the job's header and trailer.
const Trace kOnePage =
    Cat({kSheetBegin,
         {"\"[0ms]StartPage\""},
         kMatrix,
         {"QVSR=00", "\"[0ms]EndPage of Logical\"", "EndPage", "\"[0ms]EndPage of Physical\""}});

Trace Job(std::initializer_list<Trace> parts) {
  Trace t = {"JobHeader"};
  for (const Trace& p : parts) t.insert(t.end(), p.begin(), p.end());
  t.push_back("JobTrailer");
  return t;
}

class PageSequenceTest : public jobtest::JobTest {};

TEST_F(PageSequenceTest, EmptyDocumentWritesNothing) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(m_ctx->pageState, DWORD{kPageJobStarted});
  EXPECT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_TRUE(Bytes().empty());
  EXPECT_EQ(m_ctx->pageState, 0u);
  EXPECT_EQ(m_ctx->output, nullptr);
}

TEST_F(PageSequenceTest, DrawnPageGivesOnePage) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  EXPECT_EQ(m_ctx->jobState.logicalPages, 1);
  EXPECT_EQ(m_ctx->jobState.physicalPages, 1);
  EXPECT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(ReadTrace(), Job({kOnePage}));
}

TEST_F(PageSequenceTest, PageBeginCarriesTheTraysMediaSource) {
  ASSERT_NE(Open({{13, 3}}), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  const pclxl::Result r = pclxl::decodeJob(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  const pclxl::Element* begin = nullptr;
  for (const auto& e : r.stream.elements)
    if (e.op == 0x43) begin = &e;
  ASSERT_NE(begin, nullptr);
  const pclxl::Attribute* source = begin->find(0x26);  // MediaSource
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->value.numbers.at(0), 3.0);  // tray 3's media-source code
}

TEST_F(PageSequenceTest, SentBlankPageGivesAPageUnlessSkipped) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(false));
  EXPECT_EQ(m_ctx->pageState & kPageDrawn, 0u);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(ReadTrace(), Job({kOnePage}));

  // With skip-blank a job of blank pages has no bytes at all.
  Mark();
  ASSERT_NE(Open({{1334, 1}}), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(false));
  ASSERT_TRUE(Page(false));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_TRUE(Bytes().empty());
}

TEST_F(PageSequenceTest, EndJobWithLeftNup) {
  ASSERT_NE(Open({{295, 4}}), nullptr);
  ASSERT_TRUE(StartDoc());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Page(true));
  EXPECT_EQ(m_ctx->jobState.physicalPages, 1);
  EXPECT_EQ(m_ctx->jobState.pagesOnSide, 1);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  const Trace logical =
      Cat({{"\"[0ms]StartPage\""}, kMatrix, {"QVSR=00", "\"[0ms]EndPage of Logical\""}});
  Trace sheet = kSheetBegin;
  for (int i = 0; i < 4; ++i) sheet.insert(sheet.end(), logical.begin(), logical.end());
  sheet.insert(sheet.end(), {"EndPage", "\"[0ms]EndPage of Physical\""});
  Trace last = kSheetBegin;
  last.insert(last.end(), logical.begin(), logical.end());
  last.insert(last.end(),
              {"\"[0ms]EndJob with left Nup\"", "EndPage", "\"[0ms]EndPage of Physical\""});
  EXPECT_EQ(ReadTrace(), Job({sheet, last}));
}

TEST_F(PageSequenceTest, DuplexJobEndingOnAFrontWritesNoBackFace) {
  ASSERT_NE(Open({{16, 2}}), nullptr);
  ASSERT_TRUE(StartDoc());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Page(true));
  EXPECT_EQ(m_ctx->jobState.sideIndex, 1);
  EXPECT_FALSE(PgIsBackFacePrintable(m_ctx, 1));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(ReadTrace(), Job({kOnePage, kOnePage, kOnePage}));
}

TEST_F(PageSequenceTest, SideCommentValues) {
  struct Case {
    int a, b;
    const char* text;
  };
  for (const Case& c : {Case{0, 0, "QVSR=00"}, Case{1, 0, "QVSR=01"}, Case{0, 1, "QVSR=04"},
                        Case{1, 1, "QVSR=05"}}) {
    Mark();
    ASSERT_NE(Open({{485, c.a}, {1294, c.b}}), nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_TRUE(Page(true));
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    const Trace t = ReadTrace();
    ASSERT_GT(t.size(), 4u);
    EXPECT_EQ(t[5 + kMatrix.size()], c.text);
  }
}

// Interposer sheets before given sheets: with the new-section command one blank page and
// "QVSN=00"; without it a second blank page when the interposer tray prints back faces.
TEST_F(PageSequenceTest, InterposerSheetsWithAndWithoutNewSection) {
  const Trace blank = kBlank;
  const std::string pdl = "*CapSupport_INTERPOSER_BY_PDL: \"True\"\n";
  for (const bool newSection : {true, false}) {
    Mark();
    ASSERT_NE(Open({{16, 2}, {406, 1}, {409, 3}, {333, 3}, {1834, 2}},
                   pdl + (newSection ? "*CapSupport_PCL_NEWSECTION_COMMAND: \"True\"\n" : "")),
              nullptr);
    ASSERT_TRUE(StartDoc());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Page(true));
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    Trace before = blank;
    if (newSection)
      before.push_back("QVSN=00");
    else  // the same identity matrix again is not written
      before.insert(before.end(), {"QVDD=01", "BeginPage", "QVCC=00", "EndPage"});
    // The sheet count reaches 1 after the first sheet's two sides: the third page starts
    // sheet 2.
    Trace third = before;
    third.insert(third.end(), kOnePage.begin(), kOnePage.end());
    EXPECT_EQ(ReadTrace(), Job({kOnePage, kOnePage, third})) << newSection;
  }
}

// Interposer mode 2: one interposer sheet before the job's first page; its back side is
// not printable in a simplex job.
TEST_F(PageSequenceTest, InterposerSheetBeforeTheJob) {
  ASSERT_NE(Open({{332, 2}, {333, 3}}), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  Trace expected = Cat({{"JobHeader"}, kBlank});
  expected.insert(expected.end(), kOnePage.begin(), kOnePage.end());
  expected.push_back("JobTrailer");
  EXPECT_EQ(ReadTrace(), expected);
}

// Generated pages need a text table: without one item 4111 adds nothing.
TEST_F(PageSequenceTest, NoGeneratedPagesWithoutATextTable) {
  ASSERT_NE(Open({{4111, 1}}), nullptr);
  m_ctx->genPageMode = kGenPageModeTitle;
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(ReadTrace(), Job({kOnePage}));
}

// Generated pages follow the job header once, one physical page per destination, before
// the first document page.
TEST_F(PageSequenceTest, GeneratedPagesOncePerJobAfterTheHeader) {
  ASSERT_NE(Open({{4111, 1}}), nullptr);
  const GenPageEntry entries[2] = {{0, {u'1'}, 1, {u'A'}, {}}, {0, {u'2'}, 1, {u'B'}, {}}};
  const GenPageTextTable table{2, {}, {}, entries};
  m_ctx->genPageTable = &table;
  m_ctx->genPageMode = kGenPageModeTitle;
  Mgr().texts[1830] = u"C:\\Docs\\Minutes.doc";
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  m_ctx->genPageTable = nullptr;

  const std::vector<uint8_t> job = AllBytes();
  const std::string title = std::string("Eg\x00\x07", 4) + "Minutes";
  std::vector<size_t> titles;
  for (auto at = std::search(job.begin(), job.end(), title.begin(), title.end()); at != job.end();
       at = std::search(at + 1, job.end(), title.begin(), title.end()))
    titles.push_back(size_t(at - job.begin()));
  ASSERT_EQ(titles.size(), 2u);
  // In front of the first title: the header and a page start.
  const std::vector<uint8_t> front(job.begin(), job.begin() + std::ptrdiff_t(titles[0]));
  const pclxl::Result r = pclxl::decodeJob(front);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(jobtest::TraceOf(front), (Trace{"JobHeader", "QVPC=01", "QVDD=01", "BeginPage"}));
  // The page start: its "QVPC" and "QVDD" comments and BeginPage.
  const size_t pageStart =
      r.stream.elements[r.stream.elements.size() - 3].attributes.front().offset;
  const std::vector<uint8_t> begin(job.begin() + std::ptrdiff_t(pageStart),
                                   job.begin() + std::ptrdiff_t(titles[0]));
  // Four page starts: two generated pages, each ended before the next starts, then the
  // document's two pages.
  std::vector<size_t> starts;
  for (auto at = std::search(job.begin(), job.end(), begin.begin(), begin.end()); at != job.end();
       at = std::search(at + 1, job.end(), begin.begin(), begin.end()))
    starts.push_back(size_t(at - job.begin()));
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_EQ(starts[1] + begin.size(), titles[1]);
  EXPECT_EQ(job[starts[1] - 1], 0x44);  // EndPage
  EXPECT_EQ(job[starts[2] - 1], 0x44);
  // The document's pages up to the trailer's universal exit.
  const std::string uel = "\x1b%-12345X";
  const auto trailer =
      std::search(job.begin() + std::ptrdiff_t(starts[2]), job.end(), uel.begin(), uel.end());
  const std::vector<uint8_t> document(job.begin() + std::ptrdiff_t(starts[2]), trailer);
  Trace expected(kOnePage.begin(), kOnePage.end());
  expected.insert(expected.end(), kOnePage.begin(), kOnePage.end());
  expected.insert(expected.end(), {"\"[0ms]EndJob\"", "CloseDataSource", "EndSession"});
  EXPECT_EQ(jobtest::TraceOf(document), expected);
}

TEST_F(PageSequenceTest, AbortAfterPagesFlushesWithoutTrailer) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_TRUE(PgDrvStartPage(m_ctx));
  ASSERT_EQ(PgPrepareForDrawing(m_ctx), 0);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, ED_ABORTDOC));
  Trace expected = {"JobHeader"};
  expected.insert(expected.end(), kOnePage.begin(), kOnePage.end());
  const Trace open = Cat({kSheetBegin, {"\"[0ms]StartPage\""}, kMatrix, {"QVSR=00"}});
  expected.insert(expected.end(), open.begin(), open.end());
  EXPECT_EQ(ReadTrace(), expected);
  EXPECT_EQ(m_ctx->pageState, 0u);
  EXPECT_EQ(PgAbortJob(m_ctx), -1);  // nothing to abort any more
}

TEST_F(PageSequenceTest, ApplicationCreatedJobLeavesTheStreamEmpty) {
  ASSERT_NE(Open(), nullptr);
  m_object->m_applicationJob = 1;
  ASSERT_TRUE(StartDoc());
  EXPECT_TRUE(Page(false));
  EXPECT_TRUE(PgDrvSendPage(m_ctx));
  EXPECT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_TRUE(Bytes().empty());
}

TEST_F(PageSequenceTest, DrawingRefusedAfterFailedStart) {
  ASSERT_NE(Open({{295, 6}}), nullptr);
  EXPECT_FALSE(StartDoc());
  EXPECT_FALSE(PgDrvStartPage(m_ctx));
  EXPECT_EQ(PgPrepareForDrawing(m_ctx), -1);
  EXPECT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_TRUE(Bytes().empty());
}

TEST_F(PageSequenceTest, MidJobResetRecomputesLayoutWithoutSecondStart) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  // A successor record takes the job over.
  RenderPDev* next = RmEnablePDEV(
      Devmode(), 0, nullptr, sizeof m_gdi, reinterpret_cast<ULONG*>(&m_gdi), sizeof m_dev, &m_dev,
      rendertest::kContextEngine, host::kSamplePrinterName, m_printer, m_object.get());
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(RmResetPDEV(m_ctx, next), 1);
  EXPECT_NE(next->pageState & kPageSetupChanged, 0u);
  EXPECT_EQ(next->jobState.logicalPages, 1);
  // The first page's set-up goes with the job.
  EXPECT_EQ(next->jobState.setupSaved, 1u);
  EXPECT_EQ(next->savedSetup.requestedPaper.width, m_ctx->requestedPaper.width);
  DisableContext(m_ctx);
  m_ctx = next;
  next->layout.logical.width = 0;  // recomputed at the next page
  ASSERT_TRUE(StartDoc());         // the job continues: no second start
  ASSERT_TRUE(Page(true));
  EXPECT_EQ(next->layout.logical.width, 2100);  // A4 in tenths of a millimetre
  EXPECT_EQ(next->pageState & kPageSetupChanged, 0u);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(ReadTrace(), Job({kOnePage, kOnePage}));
}

TEST_F(PageSequenceTest, FirstOutputSavesTheSetUpOnce) {
  ASSERT_NE(Open({{12, 3}}), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(PgDrvStartPage(m_ctx));
  EXPECT_EQ(m_ctx->jobState.setupSaved, 0u);  // nothing is output yet
  ASSERT_EQ(PgPrepareForDrawing(m_ctx), 0);
  ASSERT_TRUE(PgDrvSendPage(m_ctx));
  ASSERT_EQ(m_ctx->jobState.setupSaved, 1u);
  const RmSetupBlock& saved = m_ctx->savedSetup;
  const RmPaperRecord first = m_ctx->requestedPaper;
  ASSERT_NE(first.width, 0u);
  EXPECT_EQ(saved.requestedPaper.width, first.width);
  EXPECT_EQ(saved.requestedPaper.length, first.length);
  EXPECT_EQ(std::u16string(saved.requestedPaper.formName), std::u16string(first.formName));
  EXPECT_EQ(saved.devicePaper.width, m_ctx->devicePaper.width);
  EXPECT_EQ(saved.logicalResolution, m_ctx->logicalResolution);
  EXPECT_EQ(saved.copiesItem, 3);
  // The device-data records stay with the live papers.
  EXPECT_NE(first.deviceRecord, nullptr);
  EXPECT_EQ(saved.requestedPaper.deviceRecord, nullptr);
  EXPECT_EQ(saved.devicePaper.deviceRecord, nullptr);
  // A later change of the paper leaves the first page's set-up as it was.
  m_ctx->requestedPaper.width += 1000;
  ASSERT_TRUE(Page(true));
  EXPECT_EQ(saved.requestedPaper.width, first.width);
  // The job's end releases it.
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(m_ctx->jobState.setupSaved, 0u);
  EXPECT_EQ(m_ctx->savedSetup.requestedPaper.width, 0u);
}

TEST_F(PageSequenceTest, CountersStopAt0xFFFF) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  m_ctx->jobState.logicalPages = 0xFFFF;
  m_ctx->jobState.physicalPages = 0xFFFF;
  ASSERT_TRUE(Page(true));
  EXPECT_EQ(m_ctx->jobState.logicalPages, 0xFFFF);
  EXPECT_EQ(m_ctx->jobState.physicalPages, 0xFFFF);
  EXPECT_EQ(m_ctx->jobState.logicalCountValid, 0u);
  EXPECT_EQ(m_ctx->jobState.headerFooterPage, 3);
}

TEST_F(PageSequenceTest, JobLogCommentsOnAStoppedClock) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  Mark();
  host::advanceClock(1500);
  EXPECT_EQ(PgWriteJobLogComment(m_ctx, u"EndJob", kJobLogElapsed), 0);
  EXPECT_EQ(PgWriteJobLogComment(m_ctx, u"", kJobLogResetTimer | kJobLogStamp), 0);
  EXPECT_EQ(PgWriteJobLogComment(m_ctx, u"EndJob", kJobLogElapsed), 0);
  EXPECT_EQ(PgWriteJobLogComment(m_ctx, nullptr, kJobLogElapsed), 0);  // only resets
  // A printer the spooler cannot describe leaves the port empty.
  const HANDLE printer = m_ctx->jobState.printer;
  m_ctx->jobState.printer = reinterpret_cast<HANDLE>(uintptr_t{0x5A5A});
  EXPECT_EQ(PgWriteJobLogComment(m_ctx, u"", kJobLogStamp), 0);
  m_ctx->jobState.printer = printer;
  EXPECT_EQ(OutFlush(m_ctx->output), 0);
  // Local time is the stopped UTC clock (bias 0); the port is the spooler's for the
  // job's printer.
  EXPECT_EQ(ReadTrace(),
            (Trace{"\"[1500ms]EndJob\"", "\"[2026,03/12,09:30:16][Report.txt][LPT1:]\"",
                   "\"[0ms]EndJob\"", "\"[2026,03/12,09:30:16][Report.txt][]\""}));
}

TEST_F(PageSequenceTest, TheJobLogLeavesOutADocumentNameWithControlCodes) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page(true));
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  Mark();
  struct Case {
    const char16_t* name;
    const char* comment;
  };
  // The escape that ends a job, a line break, a quote that would close the comment.
  const Case cases[] = {
      {u"Q3\x1b%-12345X@PJL", "\"[2026,03/12,09:30:15][][LPT1:]\""},
      {u"two\r\nlines", "\"[2026,03/12,09:30:15][][LPT1:]\""},
      {u"say \"hi\"", "\"[2026,03/12,09:30:15][say 'hi'][LPT1:]\""},
  };
  Trace expected;
  for (const auto& c : cases) {
    std::u16string name = c.name;
    std::fill(std::begin(m_ctx->jobState.documentName), std::end(m_ctx->jobState.documentName),
              u'\0');
    std::copy(name.begin(), name.end(), m_ctx->jobState.documentName);
    EXPECT_EQ(PgWriteJobLogComment(m_ctx, u"", kJobLogStamp), 0);
    expected.push_back(c.comment);
  }
  EXPECT_EQ(OutFlush(m_ctx->output), 0);
  EXPECT_EQ(ReadTrace(), expected);
}

}  // namespace

namespace {

using Qvpf::RenderPDev;

class BlankPageTest : public jobtest::JobTest {
 protected:
  /// The bytes \p write adds to a job whose first page is out.
  template <class F>
  std::vector<uint8_t> Written(F write) {
    EXPECT_TRUE(StartDoc());
    EXPECT_TRUE(Page(true));
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
    EXPECT_EQ(write(m_ctx), 0);
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    return Bytes();
  }
  static std::vector<uint8_t> Head(const std::vector<uint8_t>& b, size_t n) {
    return std::vector<uint8_t>(b.begin(),
                                b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
  }
  static std::vector<uint8_t> Tail(const std::vector<uint8_t>& b, size_t n) {
    return std::vector<uint8_t>(b.end() - static_cast<std::ptrdiff_t>(std::min(n, b.size())),
                                b.end());
  }
};

TEST_F(BlankPageTest, BlankPageBeginsFromTheTrayAndEndsWithQvcc) {
  ASSERT_NE(Open(), nullptr);
  const std::vector<uint8_t> b =
      Written([](RenderPDev* p) { return Qvpf::PgWriteBlankPage(p, 3); });
  const std::vector<uint8_t> begin = {
      0xC8, 0xC0, 0x07, 'Q',  'V', 'D', 'D', '=', '0', '1',  // "QVDD=01" (no "QVPC": fixed colour)
      0xF8, 0x81, 0x47,                                      // CommentData, Comment
      0xC0, 0x00, 0xF8, 0x28,                                // ubyte 0, Orientation
      0xC0, 0x03, 0xF8, 0x26,  // ubyte 3 (tray 3's media source), MediaSource
      0xC0, 0x02, 0xF8, 0x25,  // ubyte 2: A4's device record 9 says A4, MediaSize
      0x43,                    // BeginPage
  };
  const std::vector<uint8_t> end = {
      0xC8, 0xC0, 0x07, 'Q', 'V', 'C', 'C', '=', '0', '0',  // ubyte_array "QVCC=00"
      0xF8, 0x81, 0x47,                                     // CommentData, Comment
      0x44,                                                 // EndPage
  };
  EXPECT_EQ(Head(b, begin.size()), begin);
  EXPECT_EQ(Tail(b, end.size()), end);
  EXPECT_EQ(m_ctx->pageState & (Qvpf::kPageSideOpen | Qvpf::kPageBlankWriting), 0u);
}

TEST_F(BlankPageTest, BlankBackSideIsANewSectionWhereTheDeviceHasIt) {
  ASSERT_NE(Open({{16, 2}}, "*CapSupport_PCL_NEWSECTION_COMMAND: \"True\""), nullptr);
  const std::vector<uint8_t> b =
      Written([](RenderPDev* p) { return Qvpf::PgWriteBlankBackSide(p, 3, 2); });
  const std::vector<uint8_t> section = {
      0xC8, 0xC0, 0x07, 'Q', 'V', 'S', 'N', '=', '0', '0',  // ubyte_array "QVSN=00"
      0xF8, 0x81, 0x47,                                     // CommentData, Comment
  };
  EXPECT_EQ(b, section);
}

TEST_F(BlankPageTest, SideCommentBytes) {
  ASSERT_NE(Open({{485, 1}, {1294, 1}}), nullptr);
  const std::vector<uint8_t> b = Written([](RenderPDev* p) { return Qvpf::PgWriteSideComment(p); });
  const std::vector<uint8_t> side = {
      0xC8, 0xC0, 0x07, 'Q', 'V', 'S', 'R', '=', '0', '5',  // ubyte_array "QVSR=05"
      0xF8, 0x81, 0x47,                                     // CommentData, Comment
  };
  EXPECT_EQ(b, side);
}

}  // namespace
