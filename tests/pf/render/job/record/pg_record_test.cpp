// tests/pf/render/job/record/pg_record_test.cpp - recorded pages in the spool file: the
// record layout, the page tables, the recording states and the replay of one page

#include "../job_test_base.h"

#include "qvrender/pg_record.h"
#include "qvrender/pg_place.h"
#include "qvrender/color_detect.h"
#include "qvrender/xl_emit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace pg_record_test {

using namespace Qvpf;
using ByteVec = std::vector<uint8_t>;
using jobtest::Trace;

void Put16(ByteVec& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(ByteVec& b, uint32_t v) {
  Put16(b, uint16_t(v));
  Put16(b, uint16_t(v >> 16));
}

// A4 with 5 mm borders, in tenths of a millimetre.
constexpr PaperGeometry kA4{9, 2100, 2970, 2000, 2870, 50, 50, 0, 0, 50, 50, 50, 50, 0, 0, 0};
// The same sixteen values as the records store them.
ByteVec A4Bytes() {
  ByteVec b;
  for (uint16_t v : {9, 2100, 2970, 2000, 2870, 50, 50, 0, 0, 50, 50, 50, 50, 0, 0, 0}) Put16(b, v);
  return b;
}

class RecordTest : public jobtest::JobTest {
 protected:
  /// A started job whose output has begun, with a sheet side open.
  RenderPDev* OpenJob(const std::map<uint16_t, int32_t>& items = {}) {
    m_ctx = Open(items);
    if (m_ctx == nullptr || !StartDoc()) return nullptr;
    m_ctx->pageState |= kPageOutputBegun | kPageSideOpen;
    m_ctx->layout.physical = kA4;
    m_ctx->layout.logical = kA4;
    m_ctx->layout.inputTray = 3;
    m_ctx->pageDirectionCode = 1;
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
    return m_ctx;
  }
  /// The whole spool file.
  ByteVec SpoolBytes() {
    SpoolFile* f = &m_ctx->output->spool;
    const LONG size = SpoolFileGetSize(f);
    ByteVec b(size > 0 ? size_t(size) : 0);
    EXPECT_EQ(SpoolFileSeek(f, 0), 0);
    if (!b.empty()) {
      EXPECT_EQ(SpoolFileRead(f, b.data(), DWORD(b.size())), size);
    }
    return b;
  }
  /// Records a page of \p kind: page start, a drawn byte run, the matrices, the page end and
  /// the end mark, as the sequencing writes them.
  void RecordPage(WORD page, DWORD kind, const std::vector<XlMatrix>& matrices,
                  const char* content = "drawn") {
    ASSERT_EQ(PgBeginRecordedPage(m_ctx, page, 0, kind, 0, 0, 0), 0);
    ASSERT_EQ(PgBeginPhysicalPage(m_ctx, 3, 3, 2, 210.0f, 297.0f), 0);
    for (const XlMatrix& m : matrices) ASSERT_EQ(PgSetPageMatrix(m_ctx, &m), 0);
    ASSERT_EQ(XlWriteComment(m_ctx, content), 0);
    ASSERT_EQ(PgEndPhysicalPage(m_ctx), 0);
    ASSERT_EQ(PgMarkRecordedPageEnd(m_ctx), 0);
    ASSERT_EQ(PgEndRecordedPage(m_ctx, page), 0);
  }
  Trace Replayed(WORD page, DWORD flags, const XlMatrix* placements = nullptr, BOOL fixed = FALSE) {
    Mark();
    EXPECT_EQ(PgReplayRecordedPage(m_ctx, page, flags, placements, -1, fixed, -1), 0);
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    return ReadTrace();
  }
};

constexpr XlMatrix kIdentity{1, 0, 0, 1, 0, 0};
constexpr XlMatrix kHalf{0.5f, 0, 0, 0.5f, 100, 200};

// One page of kind 62 (every record): page start, two matrices (the second a border-sheet
// matrix), PopGS with the page end and the end mark; each link patched to the next record.
TEST_F(RecordTest, GoldenPageWithItsRecordsAndLinks) {
  ASSERT_NE(OpenJob(), nullptr);
  m_ctx->pageTrayFlag = 0x01020304;
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  ASSERT_EQ(PgBeginRecordedPage(m_ctx, 0, 0, kRecordKindBooklet, 0, 0, 0), 0);
  ASSERT_EQ(PgBeginPhysicalPage(m_ctx, 1, 3, 2, 210.0f, 297.0f), 0);
  ASSERT_EQ(PgSetPageMatrix(m_ctx, &kIdentity), 0);
  m_ctx->recordFlags |= kRecordBorderMatrix;
  m_ctx->jobState.bordersDrawing = 1;
  ASSERT_EQ(PgSetPageMatrix(m_ctx, &kHalf), 0);
  m_ctx->recordFlags &= ~kRecordBorderMatrix;
  ASSERT_EQ(PgEndPhysicalPage(m_ctx), 0);
  ASSERT_EQ(PgMarkRecordedPageEnd(m_ctx), 0);
  ASSERT_EQ(PgEndRecordedPage(m_ctx, 0), 0);

  ByteVec g;
  // @0 page start: kind 0, 52 bytes, next record at 61 (after the PushGS byte).
  Put16(g, 0), Put16(g, 52), Put32(g, 61);
  g.insert(g.end(), {1, 3, 2, 0});  // colour flags, media source, media size, 0
  Put32(g, 0x43520000);             // 210.0f
  Put32(g, 0x43948000);             // 297.0f
  const ByteVec a4 = A4Bytes();
  g.insert(g.end(), a4.begin(), a4.end());  // physical paper
  Put16(g, 3), Put16(g, 0);                 // tray, 0
  Put32(g, 0x01020304);                     // tray flag
  g.push_back(0x61);                        // PushGS
  // @61 matrix: kind 3, 76 bytes, next at 145.
  Put16(g, 3), Put16(g, 76), Put32(g, 84);
  for (uint32_t v : {0x3F800000u, 0u, 0u, 0x3F800000u, 0u, 0u}) Put32(g, v);
  for (uint32_t v : {0u, 0u, 0u, 0u}) Put32(g, v);  // crop, border, offset, borders drawn
  g.insert(g.end(), a4.begin(), a4.end());          // logical paper
  Put32(g, 0);                                      // landscape
  // @145 matrix of the border sheet, next at 230 (after PopGS).
  Put16(g, 3), Put16(g, 76), Put32(g, 85);
  for (uint32_t v : {0x3F000000u, 0u, 0u, 0x3F000000u, 0x42C80000u, 0x43480000u}) Put32(g, v);
  for (uint32_t v : {0u, 1u, 0u, 1u}) Put32(g, v);
  g.insert(g.end(), a4.begin(), a4.end());
  Put32(g, 0);
  g.push_back(0x60);  // PopGS
  // @230 page end, next at 238; @238 end mark, the last record.
  Put16(g, 1), Put16(g, 0), Put32(g, 8);
  Put16(g, 2), Put16(g, 0), Put32(g, 0);
  EXPECT_EQ(SpoolBytes(), g);

  PageIndexEntry e{};
  ASSERT_EQ(OutGetPageIndex(m_ctx->output, 0, &e), 0);
  EXPECT_EQ(e.start, 0);
  EXPECT_EQ(e.end, 246);
  EXPECT_EQ(e.firstRecord, 0);
  EXPECT_TRUE(Bytes().empty());  // nothing reached the printer
  EXPECT_EQ(m_ctx->recordFlags, kRecordOn);
  EXPECT_EQ(m_ctx->output->sinkMode, kOutSinkPrinter);
}

TEST_F(RecordTest, TablesGrowByTheirFirstSize) {
  ASSERT_NE(OpenJob(), nullptr);
  struct Case {
    WORD size, pages, capacity;
  };
  for (const Case c : {Case{1, 3, 3}, Case{80, 81, 160}}) {
    ASSERT_EQ(PgStartRecording(m_ctx, 5, c.size), 0);
    EXPECT_EQ(m_ctx->output->pageInfo.capacity, c.size);
    for (WORD p = 0; p < c.pages; ++p) {
      ASSERT_EQ(PgBeginRecordedPage(m_ctx, WORD(5 + p), 0, kRecordKindCopies, 0, 0, 0), 0) << p;
      ASSERT_EQ(PgEndRecordedPage(m_ctx, WORD(5 + p)), 0);
    }
    EXPECT_EQ(m_ctx->output->pageInfo.capacity, c.capacity);
    EXPECT_EQ(m_ctx->output->pageIndex.capacity, c.capacity);
    EXPECT_EQ(m_ctx->output->pageInfo.entrySize, 116);
    EXPECT_EQ(m_ctx->output->pageIndex.entrySize, 12);
    EXPECT_EQ(m_ctx->recordedPageCount, c.pages);
    ASSERT_EQ(PgResetRecording(m_ctx), 0);
    EXPECT_EQ(m_ctx->output->pageInfo.data, nullptr);
  }
}

TEST_F(RecordTest, RecordingStatesRefuseWhatIsOutOfTurn) {
  ASSERT_NE(OpenJob(), nullptr);
  EXPECT_EQ(PgResetRecording(m_ctx), 0);                                        // none open
  EXPECT_EQ(PgBeginRecordedPage(m_ctx, 0, 0, kRecordKindCopies, 0, 0, 0), -1);  // not open
  ASSERT_EQ(PgStartRecording(m_ctx, 2, 80), 0);
  EXPECT_EQ(PgStartRecording(m_ctx, 2, 80), -1);                                 // already open
  EXPECT_EQ(PgBeginRecordedPage(m_ctx, 3, 0, kRecordKindCopies, 0, 0, 0), -1);   // not the next
  EXPECT_EQ(PgBeginRecordedPage(m_ctx, 2, 0, 0x40, 0, 0, 0), -1);                // no kind bit
  EXPECT_EQ(PgBeginRecordedPage(m_ctx, 2, 0, kRecordKindCopies, 1, 16, 0), -1);  // counter > 15
  ASSERT_EQ(PgBeginRecordedPage(m_ctx, 2, 0, kRecordKindCopies, 1, 15, 0), 0);
  EXPECT_EQ(PgBeginRecordedPage(m_ctx, 3, 0, kRecordKindCopies, 0, 0, 0), -1);  // one at a time
  // A reset while the page is recorded fails and keeps the file.
  const std::u16string name = m_ctx->output->spool.fileName;
  EXPECT_EQ(PgResetRecording(m_ctx), -1);
  EXPECT_NE(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(PgEndRecordedPage(m_ctx, 2), 0);
  EXPECT_EQ(PgResetRecording(m_ctx), 0);
  EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(m_ctx->recordFlags, 0u);
  // Without output no recording starts.
  m_ctx->pageState &= ~DWORD{kPageOutputBegun};
  EXPECT_EQ(PgStartRecording(m_ctx, 0, 1), -1);
}

TEST_F(RecordTest, PageInfoKeepsLayoutColourAndRecord) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  ASSERT_EQ(PgBeginRecordedPage(m_ctx, 0, 0, kRecordKindColour, 1, 3, 0), 0);
  ASSERT_EQ(PgStorePageLayout(m_ctx, &m_ctx->layout, 1, 0), 0);
  EXPECT_EQ(m_ctx->colorCollector.active, 1);
  EXPECT_EQ(m_ctx->colorCollector.maximum, 3);
  ASSERT_EQ(ColorCollectorAdd(&m_ctx->colorCollector, 0xFF0000), 0);
  m_ctx->jobState.pageColorMode = 2;  // colour found while drawing
  ASSERT_EQ(PgEndRecordedPage(m_ctx, 0), 0);
  PageInfoEntry e{};
  ASSERT_EQ(OutGetPageInfo(m_ctx->output, 0, &e), 0);
  EXPECT_EQ(std::memcmp(&e.logical, &kA4, sizeof kA4), 0);
  EXPECT_EQ(e.turned, 1);
  EXPECT_EQ(e.colorMode, 2);
  EXPECT_EQ(e.recordHeader.colorFound, 1u);
  EXPECT_EQ(e.recordHeader.counter, 1);
  EXPECT_EQ(e.recordHeader.colorCount, 3);
  EXPECT_EQ(e.recordHeader.cachedColors[0], 0xFF0000u);
  EXPECT_EQ(e.recordHeader.cachedColors[1], 0xFFFFFFu);
  EXPECT_EQ(OutGetPageInfo(m_ctx->output, 1, &e), -1);  // outside the table
  PageLayout copy{};
  LONG turned = 0;
  ASSERT_EQ(PgLoadPageLayout(m_ctx, &copy, &turned, 0), 0);
  EXPECT_EQ(copy.logical.width, 2100);
  EXPECT_EQ(turned, 1);
}

// Replay flags: the page start only with 0x01, EndPage only with 0x02; the PopGS written in
// place of the page end is part of the bytes and always replayed.
TEST_F(RecordTest, ReplayFlagsChooseWhatTheRecordsWrite) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 80), 0);
  RecordPage(0, kRecordKindBooklet, {kIdentity});
  const Trace body = {"PushGS", "drawn", "PopGS"};
  EXPECT_EQ(Replayed(0, 0), body);
  EXPECT_EQ(Replayed(0, kReplayPageEnds), (Trace{"PushGS", "drawn", "PopGS", "EndPage"}));
  EXPECT_EQ(Replayed(0, kReplayPageStarts),
            (Trace{"QVPC=01", "QVDD=01", "BeginPage", "PushGS", "drawn", "PopGS"}));
  // A fixed colour mode writes no "QVPC"; the placed matrix is written.
  EXPECT_EQ(Replayed(0, kReplayPageStarts | kReplayPlacement, nullptr, TRUE),
            (Trace{"QVDD=01", "BeginPage", "PushGS", "SetPageRotation", "SetPageDefaultCTM",
                   "SetPageOrigin", "SetPageRotation", "SetPageScale", "drawn", "PopGS"}));
  // Nothing while no recording is open; the same page twice on a sheet is refused.
  EXPECT_EQ(PgReplayRecordedPage(m_ctx, 0, 0, nullptr, 0, FALSE, -1), -1);
  ASSERT_EQ(PgResetRecording(m_ctx), 0);
  EXPECT_EQ(PgReplayRecordedPage(m_ctx, 0, 0, nullptr, -1, FALSE, -1), 0);
}

TEST_F(RecordTest, ReplayedPageStartCarriesTheColourFoundAndTheSourceOverride) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 80), 0);
  RecordPage(0, kRecordKindCopies, {});
  m_ctx->layout.inputTray = 1;
  // Colour found after the page was drawn: the record says 3 (not stated), the replay 2.
  PageInfoEntry e{};
  ASSERT_EQ(OutGetPageInfo(m_ctx->output, 0, &e), 0);
  e.colorMode = 2;
  ASSERT_EQ(OutPutPageInfo(m_ctx->output, 0, &e), 0);
  Mark();
  ASSERT_EQ(PgReplayRecordedPage(m_ctx, 0, kReplayPageStarts, nullptr, -1, FALSE, 4), 0);
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  const pclxl::Result r = pclxl::decodeOperators(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_GE(r.stream.elements.size(), 3u);
  EXPECT_EQ(r.stream.elements[0].find(0x81)->value.text(), "QVPC=03");
  const pclxl::Element& begin = r.stream.elements[2];
  ASSERT_EQ(begin.op, 0x43);
  EXPECT_EQ(begin.find(0x26)->value.numbers.at(0), 4.0);  // the override's media source
  EXPECT_EQ(m_ctx->layout.inputTray, 3);                  // the recorded tray is back
  EXPECT_EQ(m_ctx->jobState.pageColorMode, 2);
}

TEST_F(RecordTest, SheetColourMergesTwoPages) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 80), 0);
  struct Page {
    LONG mode;
    DWORD colours[2];
  };
  const Page pages[] = {{1, {0x000000, 0x808080}}, {2, {0xFF0000, 0x808080}}, {1, {0, 0}}};
  for (WORD i = 0; i < 3; ++i) {
    ASSERT_EQ(
        PgBeginRecordedPage(m_ctx, i, pages[i].mode, kRecordKindBooklet, i < 2 ? 1 : 0, 15, 0), 0);
    for (DWORD c : pages[i].colours) ColorCollectorAdd(&m_ctx->colorCollector, c);
    ASSERT_EQ(PgEndRecordedPage(m_ctx, i), 0);
  }
  struct Case {
    LONG a, b;
    BOOL fixed;
    BYTE flags;
    LONG mode, count;
  };
  const Case cases[] = {
      {-1, -1, FALSE, 1, 1, 0},        {-1, -1, TRUE, 3, 1, 0},
      {0, -1, FALSE, 1, 1, 2},         {1, -1, FALSE, 2 * 1 + 16 * 2, 2, 2},
      {0, 1, FALSE, 2 + 16 * 3, 2, 3},  // black, grey and red: a colour sheet
      {0, 1, TRUE, 3, 2, 3},           {2, -1, FALSE, 1, 1, 0},  // detection off
  };
  for (const Case& c : cases) {
    BYTE flags = 0;
    ASSERT_EQ(PgResolveSheetColour(m_ctx, c.a, c.b, c.fixed, &flags), 0) << c.a << c.b;
    EXPECT_EQ(flags, c.flags) << c.a << "," << c.b;
    EXPECT_EQ(m_ctx->jobState.pageColorMode, c.mode) << c.a << "," << c.b;
    EXPECT_EQ(m_ctx->jobInfoState.pageColorCount, c.count) << c.a << "," << c.b;
  }
}

// A matrix equal to the cached one is recorded but not cached again; another one replaces
// the cache without being written.
TEST_F(RecordTest, RecordedMatricesFollowTheCacheWithoutOutput) {
  ASSERT_NE(OpenJob(), nullptr);
  m_ctx->matrixCache = XlMatrixCache{1, kIdentity};
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  ASSERT_EQ(PgBeginRecordedPage(m_ctx, 0, 0, kRecordKindPoster, 0, 0, 0), 0);
  ASSERT_EQ(PgSetPageMatrix(m_ctx, &kIdentity), 0);
  EXPECT_EQ(std::memcmp(&m_ctx->matrixCache.matrix, &kIdentity, sizeof kIdentity), 0);
  ASSERT_EQ(PgSetPageMatrix(m_ctx, &kHalf), 0);
  EXPECT_EQ(std::memcmp(&m_ctx->matrixCache.matrix, &kHalf, sizeof kHalf), 0);
  EXPECT_EQ(m_ctx->matrixCache.valid, 1u);
  ASSERT_EQ(PgEndRecordedPage(m_ctx, 0), 0);
  EXPECT_EQ(SpoolBytes().size(), 2u * (8 + 76));  // two records, no matrix bytes
  // The replay writes the page's first matrix although the cache holds it, and leaves the
  // cache's validity as it was.
  const XlMatrix place[3] = {kIdentity, kIdentity, kIdentity};
  const Trace t = Replayed(0, kReplayPlacement, place);
  EXPECT_EQ(std::count(t.begin(), t.end(), "SetPageDefaultCTM"), 2);
  EXPECT_EQ(m_ctx->matrixCache.valid, 1u);
  // Without a page being output nothing is recorded or written.
  m_ctx->pageState &= ~DWORD{kPageSideOpen};
  Mark();
  EXPECT_EQ(PgSetPageMatrix(m_ctx, &kIdentity), 0);
  EXPECT_EQ(OutFlush(m_ctx->output), 0);
  EXPECT_TRUE(Bytes().empty());
}

TEST_F(RecordTest, MatrixRecordTakesThePlacementOfItsFlags) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  ASSERT_EQ(PgBeginRecordedPage(m_ctx, 0, 0, kRecordKindPoster, 0, 0, 0), 0);
  for (DWORD bits : {DWORD{0}, kRecordBorderMatrix, kRecordOffsetMatrix | kRecordBorderMatrix}) {
    m_ctx->recordFlags |= bits;
    ASSERT_EQ(PgSetPageMatrix(m_ctx, &kIdentity), 0);
    m_ctx->recordFlags &= ~bits;
  }
  ASSERT_EQ(PgEndRecordedPage(m_ctx, 0), 0);
  // Normal, border and offset placements: pure translations told apart by dx.
  const XlMatrix place[3] = {{1, 0, 0, 1, 10, 0}, {1, 0, 0, 1, 20, 0}, {1, 0, 0, 1, 30, 0}};
  Mark();
  ASSERT_EQ(PgReplayRecordedPage(m_ctx, 0, kReplayPlacement, place, -1, FALSE, -1), 0);
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  const pclxl::Result r = pclxl::decodeOperators(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<double> origins;
  for (const pclxl::Element& e : r.stream.elements)
    if (e.op == 0x75) origins.push_back(e.find(0x2A)->value.numbers.at(0));  // SetPageOrigin
  EXPECT_EQ(origins, (std::vector<double>{10, 20, 30}));
}

TEST_F(RecordTest, BookletNupPlacementIsFlippedAboutTheSheet) {
  // (tx, ty) x flip about the shift x T x flip about the height, for T a translation.
  XlMatrix out{};
  XfComposeFlippedPlacement(&out, 5, 7, 100, XlMatrix{1, 0, 0, 1, 3, 4}, 500);
  // A point (x, y): (x + 5, y + 7) -> (x + 5, 93 - y) -> (x + 8, 97 - y) -> (x + 8, 403 + y).
  EXPECT_FLOAT_EQ(out.m11, 1);
  EXPECT_FLOAT_EQ(out.m22, 1);
  EXPECT_FLOAT_EQ(out.dx, 8);
  EXPECT_FLOAT_EQ(out.dy, 403);
}

// In a booklet whose pages hold several logical pages the placed matrix is flipped about the
// logical page and the sheet: with identity matrices a portrait page lands at its half-margins.
TEST_F(RecordTest, BookletNupMatrixRecordIsComposedWithTheFlips) {
  ASSERT_NE(OpenJob(), nullptr);
  m_ctx->layout.xResolution = m_ctx->layout.yResolution = 600;
  m_ctx->layout.bookletNup = 1;
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  RecordPage(0, kRecordKindBooklet, {kIdentity});
  const XlMatrix place[3] = {kIdentity, kIdentity, kIdentity};
  Mark();
  ASSERT_EQ(PgReplayRecordedPage(m_ctx, 0, kReplayPlacement, place, -1, FALSE, -1), 0);
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  const pclxl::Result r = pclxl::decodeOperators(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  const pclxl::Element* origin = nullptr;
  for (const pclxl::Element& e : r.stream.elements)
    if (e.op == 0x75) origin = &e;  // SetPageOrigin
  ASSERT_NE(origin, nullptr);
  // (x, y) -> (x + Ll, Hf - Lh + Lt + y); Hf = Lh, Ll = Lt = 50 tenths = 118.1 pixels.
  EXPECT_EQ(origin->find(0x2A)->value.numbers, (std::vector<double>{118, 118}));
}

// In a booklet whose pages hold several logical pages every matrix record takes the
// placement its flags choose (offset before border before normal) and then the booklet's
// flips: the border flag shifts by the N-up cell (across it when the N-up is rotated and
// the borders are not being drawn), a landscape page outside border drawing by its width
// with the half-margins exchanged, any other by its height. With identity matrices and
// placements that are translations by (10, 0), (20, 0) and (30, 0) the origin is
// (tx + px, Hf - shift + ty): A4 sheet (Hf 7015.7, Wp 4724.4, Hp 6779.5, margins 118.1,
// so s = Wp / Hp), A5 logical page (Lw 3496.1, Lh 4960.6, Ll 118.1, Lt 94.5), 600 dpi.
TEST_F(RecordTest, BookletNupRecordsTakeTheirSlotsPlacementAndTheFlips) {
  struct Record {
    const char* name;
    DWORD flags;
    DWORD drawing;  // the N-up borders are being drawn
    SHORT turned;   // the logical page is landscape
    double x, y;    // the origin with the N-up not rotated
    double yRotated;
  };
  // Border shift: top + bottom + Wp / s = 7015.7; rotated N-up: left + right +
  // 0.5 Hp / s = 5100.5.
  const Record records[] = {
      {"normal", 0, 0, 0, 128, 2149, 2149},
      {"border", kRecordBorderMatrix, 0, 0, 138, 94, 2009},
      {"offset", kRecordOffsetMatrix, 0, 0, 148, 2149, 2149},
      {"offsetAndBorder", kRecordOffsetMatrix | kRecordBorderMatrix, 0, 0, 148, 94, 2009},
      {"borderWhileDrawn", kRecordBorderMatrix, 1, 0, 138, 94, 94},
      {"landscape", 0, 0, 1, 104, 3637, 3637},
      {"landscapeWhileDrawn", 0, 1, 1, 128, 2149, 2149},
  };
  const PaperGeometry a5{11, 1480, 2100, 1380, 2000, 50, 40, 0, 0, 50, 50, 50, 50, 0, 0, 0};
  ASSERT_NE(OpenJob(), nullptr);
  m_ctx->layout.xResolution = m_ctx->layout.yResolution = 600;
  m_ctx->layout.bookletNup = 1;
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  ASSERT_EQ(PgBeginRecordedPage(m_ctx, 0, 0, kRecordKindPoster, 0, 0, 0), 0);
  for (const Record& r : records) {
    m_ctx->layout.logical = a5;
    m_ctx->layout.logical.turned = r.turned;
    m_ctx->jobState.bordersDrawing = r.drawing;
    m_ctx->recordFlags |= r.flags;
    ASSERT_EQ(PgSetPageMatrix(m_ctx, &kIdentity), 0) << r.name;
    m_ctx->recordFlags &= ~r.flags;
  }
  m_ctx->jobState.bordersDrawing = 0;
  ASSERT_EQ(PgEndRecordedPage(m_ctx, 0), 0);
  const XlMatrix place[3] = {{1, 0, 0, 1, 10, 0}, {1, 0, 0, 1, 20, 0}, {1, 0, 0, 1, 30, 0}};
  for (const LONG rotated : {0, 1}) {
    m_ctx->layout.pageTurned = rotated;
    Mark();
    ASSERT_EQ(PgReplayRecordedPage(m_ctx, 0, kReplayPlacement, place, -1, FALSE, -1), 0);
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    const pclxl::Result decoded = pclxl::decodeOperators(Bytes());
    ASSERT_TRUE(decoded.ok) << decoded.error;
    std::vector<std::vector<double>> origins;
    for (const pclxl::Element& e : decoded.stream.elements)
      if (e.op == 0x75) origins.push_back(e.find(0x2A)->value.numbers);  // SetPageOrigin
    ASSERT_EQ(origins.size(), std::size(records)) << rotated;
    for (size_t i = 0; i < origins.size(); ++i) {
      const Record& r = records[i];
      EXPECT_EQ(origins[i], (std::vector<double>{r.x, rotated != 0 ? r.yRotated : r.y}))
          << r.name << " rotated " << rotated;
    }
  }
}

// A damaged link must not loop or walk backwards: the replay stops with -1.
TEST_F(RecordTest, ARecordThatDoesNotMoveForwardIsCorrupt) {
  ASSERT_NE(OpenJob(), nullptr);
  struct Case {
    const char* name;
    INT link;  // of the first record
  };
  for (const Case c :
       {Case{"self", 8}, Case{"back", -61}, Case{"inside", 30}, Case{"past", 5000}}) {
    ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
    RecordPage(0, kRecordKindBooklet, {kIdentity});
    SpoolFile* f = &m_ctx->output->spool;
    ASSERT_EQ(SpoolFileSeek(f, 4), 4);
    ASSERT_EQ(SpoolFileWrite(f, &c.link, 4), 4);
    Mark();
    EXPECT_EQ(PgReplayRecordedPage(m_ctx, 0, 0, nullptr, -1, FALSE, -1), -1) << c.name;
    EXPECT_EQ(m_ctx->matrixCache.valid, 1u) << c.name;  // restored after the failure
    ASSERT_EQ(PgResetRecording(m_ctx), 0);
  }
  // An unknown kind or a wrong data size is corrupt too.
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  RecordPage(0, kRecordKindBooklet, {});
  SpoolFile* f = &m_ctx->output->spool;
  const WORD kind = 9;
  ASSERT_EQ(SpoolFileSeek(f, 0), 0);
  ASSERT_EQ(SpoolFileWrite(f, &kind, 2), 2);
  EXPECT_EQ(PgReplayRecordedPage(m_ctx, 0, 0, nullptr, -1, FALSE, -1), -1);
}

// Any damaged byte of a record header ends the replay: it answers, and writes no more
// than the page holds.
TEST_F(RecordTest, DamagedRecordHeadersNeverLoop) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  RecordPage(0, kRecordKindBooklet, {kIdentity, kHalf});
  const ByteVec good = SpoolBytes();
  // The headers, found by walking the intact links.
  std::vector<size_t> headers;
  for (size_t at = 0;;) {
    headers.push_back(at);
    INT link = 0;
    std::memcpy(&link, good.data() + at + 4, 4);
    if (link == 0) break;
    at += size_t(link);
  }
  ASSERT_EQ(headers.size(), 5u);
  SpoolFile* f = &m_ctx->output->spool;
  for (const size_t header : headers) {
    for (size_t at = header; at < header + 8; ++at) {
      for (const uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
        const uint8_t bad = uint8_t(good[at] ^ flip);
        ASSERT_EQ(SpoolFileSeek(f, LONG(at)), LONG(at));
        ASSERT_EQ(SpoolFileWrite(f, &bad, 1), 1);
        Mark();
        const int rc = PgReplayRecordedPage(m_ctx, 0, 0x1F, nullptr, -1, FALSE, -1);
        EXPECT_TRUE(rc == 0 || rc == -1);
        ASSERT_EQ(OutFlush(m_ctx->output), 0);
        EXPECT_LE(Bytes().size(), 2 * good.size()) << at;
        ASSERT_EQ(SpoolFileSeek(f, LONG(at)), LONG(at));
        ASSERT_EQ(SpoolFileWrite(f, &good[at], 1), 1);
      }
    }
  }
}

TEST_F(RecordTest, LargePagesReplayInPieces) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 1), 0);
  const std::string text(5000, 'x');
  RecordPage(0, kRecordKindCopies, {}, text.c_str());
  // Kind 6 records page starts only: the page end is a plain EndPage of the bytes.
  EXPECT_EQ(Replayed(0, 0), (Trace{"PushGS", text, "EndPage"}));
}

// Three recorded pages replayed with their placements read back as three whole pages.
TEST_F(RecordTest, ThreePagesReplayedWithPlacementsDecode) {
  ASSERT_NE(OpenJob(), nullptr);
  ASSERT_EQ(PgStartRecording(m_ctx, 0, 80), 0);
  for (WORD p = 0; p < 3; ++p) RecordPage(p, kRecordKindBooklet, {kIdentity, kHalf});
  const XlMatrix place[3] = {{0, 1, -1, 0, 4960, 0}, kIdentity, kIdentity};  // a quarter turn
  Mark();
  for (LONG p = 2; p >= 0; --p)
    ASSERT_EQ(PgReplayRecordedPage(m_ctx, p, kReplayPageStarts | kReplayPageEnds | kReplayPlacement,
                                   place, -1, FALSE, -1),
              0);
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  const Trace t = ReadTrace();
  EXPECT_EQ(std::count(t.begin(), t.end(), "BeginPage"), 3);
  EXPECT_EQ(std::count(t.begin(), t.end(), "EndPage"), 3);
  EXPECT_EQ(std::count(t.begin(), t.end(), "SetPageDefaultCTM"), 6);
  EXPECT_EQ(std::count(t.begin(), t.end(), "drawn"), 3);
  // Each page's matrices are turned: rotation 90 after the default CTM.
  const pclxl::Result r = pclxl::decodeOperators(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  int turned = 0;
  for (const pclxl::Element& e : r.stream.elements)
    if (e.op == 0x76 && e.find(0x29) != nullptr && e.find(0x29)->value.numbers.at(0) != 0) ++turned;
  EXPECT_EQ(turned, 6);
}

}  // namespace pg_record_test
