// tests/pf/render/job/pg_session_test.cpp - the session start and the page header bytes

#include "job_test_base.h"

#include "qvrender/jobinfo_render.h"
#include "qvrender/pg_session.h"

#include <gtest/gtest.h>

namespace pg_session_test {

using ByteVec = std::vector<uint8_t>;

// Joins the parts in the order given, so a test can spell out an expected stream one operator at a
// time. An empty part adds nothing.
ByteVec Cat(std::initializer_list<ByteVec> parts) {
  ByteVec all;
  for (const ByteVec& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A Comment with \p text as CommentData (ubyte_array with a ubyte count).
ByteVec CommentBytes(const ByteVec& text) {
  // The count takes a single byte, so a text over 255 bytes would wrap and no longer match its
  // length. "QVDD=00" has 7 characters and becomes C8 C0 07, the text, then F8 81 47: 13 bytes.
  ByteVec b = {0xC8, 0xC0, uint8_t(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  b.insert(b.end(), {0xF8, 0x81, 0x47});
  return b;
}
// strlen stops at the first zero byte, so binary text that may hold one has to go through the
// ByteVec overload.
ByteVec CommentBytes(const char* text) { return CommentBytes(ByteVec(text, text + strlen(text))); }

// Orientation 0, MediaSource 1, MediaSize 2, BeginPage.
const ByteVec kBeginPageA4 = {0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x01, 0xF8,
                              0x26, 0xC0, 0x02, 0xF8, 0x25, 0x43};

class PgSessionTest : public jobtest::JobTest {
 protected:
  // Returns null when opening the job or starting the document fails, so callers assert on the
  // result before using it.
  Qvpf::RenderPDev* OpenJob(const std::map<uint16_t, int32_t>& items = {}) {
    m_ctx = Open(items);
    if (m_ctx == nullptr || !StartDoc()) return nullptr;
    // The bytes of the job start are flushed before Mark, otherwise they would still sit in the
    // buffer and turn up in the first Written() of the test.
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
    EXPECT_NE(Qvpf::JobInfoOf(m_ctx), nullptr);
    return m_ctx;
  }
  // Gives the bytes written since the last Mark and moves the mark on, so consecutive calls see
  // separate stretches of output. The flush has to come first, as Bytes() is compared with
  // everything written so far.
  ByteVec Written() {
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    const ByteVec b = Bytes();
    Mark();
    return b;
  }
};

TEST_F(PgSessionTest, SessionStartAt600Dpi) {
  struct Case {
    // Value of item 1336, and in code the ErrorReport byte expected for it: 0 gives 0x00, 1 gives
    // 0x03.
    int32_t errorReport;
    uint8_t code;
  };
  Qvpf::RenderPDev* p = OpenJob({{20, 600}, {21, 600}});
  ASSERT_NE(p, nullptr);
  for (const Case c : {Case{0, 0x00}, Case{1, 0x03}}) {
    // The item is changed while the job is open, so the session start has to read it at each call
    // rather than once at the job start.
    Mgr().items[1336] = c.errorReport;
    ASSERT_EQ(Qvpf::XlWriteBeginSession(p), 0);
    // UnitsPerMeasure uint16_xy (600, 600), Measure 0, ErrorReport, BeginSession;
    // SourceType 0, DataOrg 1, OpenDataSource.
    const ByteVec expected = {0xD1, 0x58, 0x02, 0x58,   0x02, 0xF8, 0x89, 0xC0, 0x00,
                              0xF8, 0x86, 0xC0, c.code, 0xF8, 0x8F, 0x41, 0xC0, 0x00,
                              0xF8, 0x88, 0xC0, 0x01,   0xF8, 0x82, 0x48};
    EXPECT_EQ(Written(), expected) << c.errorReport;
  }
}

// A plain session start at these settings is 25 bytes, so the pending data shows up as the bytes
// beyond that: 28 on the first call, 25 on the second because the pointer was cleared.
TEST_F(PgSessionTest, PendingPageDataWrittenOnceAfterTheSession) {
  Qvpf::RenderPDev* p = OpenJob({{20, 600}, {21, 600}});
  ASSERT_NE(p, nullptr);
  // The first four bytes are the length, 3, low byte first; the next four are not written, and the
  // data start at offset 8. The final 'z' lies past the length and must stay out of the output.
  const BYTE block[] = {3, 0, 0, 0, 9, 9, 9, 9, 'a', 'b', 'c', 'z'};
  p->pendingPageData = block;
  ASSERT_EQ(Qvpf::XlWriteBeginSession(p), 0);
  EXPECT_EQ(p->pendingPageData, nullptr);
  const ByteVec b = Written();
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(ByteVec(b.end() - 3, b.end()), (ByteVec{'a', 'b', 'c'}));
  ASSERT_EQ(Qvpf::XlWriteBeginSession(p), 0);
  EXPECT_EQ(Written().size(), 25u);
}

TEST_F(PgSessionTest, SessionStartFailsWithoutASink) {
  Qvpf::RenderPDev* p = OpenJob({{20, 600}, {21, 600}});
  ASSERT_NE(p, nullptr);
  const BYTE block[] = {1, 0, 0, 0, 0, 0, 0, 0, 'a'};
  p->pendingPageData = block;
  const WORD mode = p->output->sinkMode;
  // With no sink the write cannot succeed, which forces the error path. The pending pointer must
  // survive it, since it is cleared only once the data are out.
  p->output->sinkMode = Qvpf::kOutSinkNone;
  EXPECT_EQ(Qvpf::XlWriteBeginSession(p), -1);
  EXPECT_EQ(p->pendingPageData, block);  // not written, kept
  p->output->sinkMode = mode;
}

TEST_F(PgSessionTest, PageHeaderCommentsByColourAndDirection) {
  struct Case {
    // Only the low bits choose the QVPC text: 1 gives 01, 2 gives 03, and 3 leaves the comment
    // out. 0x32 has 2 in its low four bits and so acts like 2.
    BYTE flags;
    // Codes 0, 1, 3 and 4 appear unchanged in QVDD; 5 is written as 00.
    DWORD direction;
    const char* qvpc;  ///< null: none
    const char* qvdd;
  };
  const Case cases[] = {
      {1, 0, "QVPC=01", "QVDD=00"},    {2, 3, "QVPC=03", "QVDD=03"},
      {0x32, 4, "QVPC=03", "QVDD=04"},  // colour count in the high bits
      {3, 1, nullptr, "QVDD=01"},      {1, 5, "QVPC=01", "QVDD=00"},
  };
  Qvpf::RenderPDev* p = OpenJob();
  ASSERT_NE(p, nullptr);
  for (const Case& c : cases) {
    p->pageDirectionCode = c.direction;
    ASSERT_EQ(Qvpf::PgWritePageHeader(p, c.flags, 1, 2, 0, 0), 0);
    const ByteVec expected = c.qvpc != nullptr
                                 ? Cat({CommentBytes(c.qvpc), CommentBytes(c.qvdd), kBeginPageA4})
                                 : Cat({CommentBytes(c.qvdd), kBeginPageA4});
    EXPECT_EQ(Written(), expected) << int(c.flags);
  }
  const Qvpf::JobInfoPageTable* pages = Qvpf::JobInfoOf(p)->pages;
  // Each header call adds one page record, hence 5 after the loop. At() counts from 1, so At(5) is
  // the last one.
  ASSERT_EQ(pages->Count(), 5u);
  EXPECT_NE(pages->At(5)->size[0], '*');
}

TEST_F(PgSessionTest, PageHeaderCustomSize) {
  Qvpf::RenderPDev* p = OpenJob();
  ASSERT_NE(p, nullptr);
  // The custom size code makes the writer use the two float arguments in place of a MediaSize.
  // They go out as little-endian floats: 100 is 0x42C80000, sent as 00 00 C8 42, and 150 is
  // 0x43160000, sent as 00 00 16 43.
  ASSERT_EQ(Qvpf::PgWritePageHeader(p, 3, 4, Qvpf::kPgCustomMediaSize, 100.0f, 150.0f), 0);
  // Orientation 0, MediaSource 4, CustomMediaSize real32_xy (100, 150),
  // CustomMediaSizeUnits 1 (millimetre), BeginPage.
  const ByteVec beginPage = {0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x04, 0xF8, 0x26,
                             0xD5, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x16,
                             0x43, 0xF8, 0x2F, 0xC0, 0x01, 0xF8, 0x30, 0x43};
  EXPECT_EQ(Written(), Cat({CommentBytes("QVDD=00"), beginPage}));
  const Qvpf::JobInfoPageTable* pages = Qvpf::JobInfoOf(p)->pages;
  ASSERT_EQ(pages->Count(), 1u);
  EXPECT_EQ(pages->At(1)->size[0], '*');  // a custom size
}

TEST_F(PgSessionTest, TwoColourComment) {
  struct Case {
    // The mode picks one bit of the last byte, and a variant of 1 adds 0x40: mode 1 gives 0x01, or
    // 0x41 with the variant. The unlisted mode 9 still writes the comment but without that byte,
    // while mode 0 or a cleared switch writes none.
    LONG on, mode, variant;
    ByteVec text;  ///< empty: no comment
  };
  const Case cases[] = {
      {1, 1, 0, {0x45, 0x4A, 0x02, 0x01}},
      {1, 2, 0, {0x45, 0x4A, 0x02, 0x04}},
      {1, 3, 0, {0x45, 0x4A, 0x02, 0x02}},
      {1, 4, 0, {0x45, 0x4A, 0x02, 0x08}},
      {1, 5, 0, {0x45, 0x4A, 0x02, 0x10}},
      {1, 6, 1, {0x45, 0x4A, 0x02, 0x60}},
      {1, 1, 1, {0x45, 0x4A, 0x02, 0x41}},
      {1, 9, 0, {0x45, 0x4A, 0x02}},
      {1, 0, 1, {}},
      {0, 2, 0, {}},
  };
  Qvpf::RenderPDev* p = OpenJob();
  ASSERT_NE(p, nullptr);
  for (const Case& c : cases) {
    p->jobSettings.dualColorOn = c.on;
    p->jobSettings.dualColor = c.mode;
    p->jobSettings.dualColorSaturation = c.variant;
    ASSERT_EQ(Qvpf::PgWritePageHeader(p, 3, 1, 2, 0, 0), 0);
    ByteVec expected = Cat({CommentBytes("QVDD=00"), kBeginPageA4});
    // The two-colour comment follows BeginPage, unlike the QVPC and QVDD comments, which come
    // before it.
    if (!c.text.empty()) expected = Cat({expected, CommentBytes(c.text)});
    EXPECT_EQ(Written(), expected) << c.mode << "/" << c.variant;
  }
}

TEST_F(PgSessionTest, PageHeaderFailsWithoutASink) {
  Qvpf::RenderPDev* p = OpenJob();
  ASSERT_NE(p, nullptr);
  // Nothing may be left in the buffer when the sink is taken away, so the failure below comes from
  // the page header itself.
  ASSERT_EQ(OutFlush(p->output), 0);
  const WORD mode = p->output->sinkMode;
  p->output->sinkMode = Qvpf::kOutSinkNone;
  EXPECT_EQ(Qvpf::PgWritePageHeader(p, 1, 1, 2, 0, 0), -1);
  p->output->sinkMode = mode;
}

}  // namespace pg_session_test
