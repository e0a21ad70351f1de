// tests/pf/render/xl/xl_job_golden_test.cpp - a three-page job typed byte by byte: the
// decoder lists it as expected and the writers reproduce it
// PJL, the stream header line, the session start at 600 dpi without error reporting, a
// monochrome page with a grey rectangle, a colour page with a stroked line and a small
// run-length image, a custom-size page moved 70000 pixels to the right, the session end
// and the trailer.

#include "xl_test_base.h"

#include "qvrender/jobinfo_render.h"
#include "qvrender/pg_session.h"

#include <cstring>
#include <random>

namespace xl_job_golden_test {

using xltest::Bytes;
using xltest::Lines;

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

const char kPjl[] = "\x1B%-12345X@PJL JOB\n@PJL ENTER LANGUAGE=PCLXL\n";
const char kHeader[] = ") HP-PCL XL;2;1;QVXPL2-0.0.0,WINNT-6.2,XPL2DRV-6.7.5.1\n";
const char kTrailer[] = "\x1B%-12345X@PJL EOJ\n";

// The two image rows, run-length coded: a literal run of six bytes each.
const BYTE kImageRows[14] = {0x05, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00,
                             0x05, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};

// clang-format off
const Bytes kStream = {
    // Session: UnitsPerMeasure uint16_xy (600, 600), Measure 0 (inch), ErrorReport 0,
    // BeginSession; SourceType 0, DataOrg 1, OpenDataSource.
    0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x00, 0xF8, 0x8F,
    0x41, 0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48,
    // Page 1 (monochrome): "QVPC=01", "QVDD=00".
    0xC8, 0xC0, 0x07, 'Q', 'V', 'P', 'C', '=', '0', '1', 0xF8, 0x81, 0x47,
    0xC8, 0xC0, 0x07, 'Q', 'V', 'D', 'D', '=', '0', '0', 0xF8, 0x81, 0x47,
    // BeginPage: Orientation 0, MediaSource 1, MediaSize 2.
    0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x01, 0xF8, 0x26, 0xC0, 0x02, 0xF8, 0x25, 0x43,
    // ColorSpace 1 (grey); GrayLevel 128 brush; NullPen.
    0xC0, 0x01, 0xF8, 0x03, 0x6A, 0xC0, 0x80, 0xF8, 0x09, 0x63, 0xC0, 0x00, 0xF8, 0x05, 0x79,
    // Rectangle sint16_box (100, 100, 300, 200); EndPage.
    0xE3, 0x64, 0x00, 0x64, 0x00, 0x2C, 0x01, 0xC8, 0x00, 0xF8, 0x42, 0xA0, 0x44,
    // Page 2 (colour): "QVPC=03", "QVDD=00", BeginPage as above.
    0xC8, 0xC0, 0x07, 'Q', 'V', 'P', 'C', '=', '0', '3', 0xF8, 0x81, 0x47,
    0xC8, 0xC0, 0x07, 'Q', 'V', 'D', 'D', '=', '0', '0', 0xF8, 0x81, 0x47,
    0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x01, 0xF8, 0x26, 0xC0, 0x02, 0xF8, 0x25, 0x43,
    // ColorSpace 2 (RGB); brush RGB (255, 0, 0); pen RGB (0, 0, 255); PenWidth 10.
    0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8, 0xC0, 0x03, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x63,
    0xC8, 0xC0, 0x03, 0x00, 0x00, 0xFF, 0xF8, 0x0B, 0x79, 0xC1, 0x0A, 0x00, 0xF8, 0x4B, 0x7A,
    // NewPath; SetCursor (100, 200); LinePath to sint16_xy (300, 400).
    0x85, 0xD0, 0x64, 0xC8, 0xF8, 0x4C, 0x6B, 0xD3, 0x2C, 0x01, 0x90, 0x01, 0xF8, 0x45, 0x9B,
    // Stroke: NullBrush, PaintPath.
    0xC0, 0x00, 0xF8, 0x04, 0x63, 0x86,
    // The image at (10, 10): ColorMapping 0, ColorDepth 2 (8 bits), 2 x 2 pixels drawn
    // 20 x 20, BeginImage; StartLine 0, BlockHeight 2, CompressMode 1 (run-length),
    // ReadImage with 14 bytes; EndImage; EndPage.
    0xD0, 0x0A, 0x0A, 0xF8, 0x4C, 0x6B, 0xC0, 0x00, 0xF8, 0x64, 0xC0, 0x02, 0xF8, 0x62, 0xC1,
    0x02, 0x00, 0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B, 0xD1, 0x14, 0x00, 0x14, 0x00, 0xF8,
    0x67, 0xB0, 0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x02, 0x00, 0xF8, 0x63, 0xC0, 0x01, 0xF8,
    0x65, 0xB1, 0xFB, 0x0E, 0x05, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x05, 0x00, 0x00, 0xFF,
    0xFF, 0xFF, 0xFF, 0xB2, 0x44,
    // Page 3 (custom size, colour not stated): "QVDD=00"; BeginPage: Orientation 0,
    // MediaSource 1, CustomMediaSize real32_xy (100, 150), CustomMediaSizeUnits 1 (mm).
    0xC8, 0xC0, 0x07, 'Q', 'V', 'D', 'D', '=', '0', '0', 0xF8, 0x81, 0x47,
    0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x01, 0xF8, 0x26, 0xD5, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00,
    0x16, 0x43, 0xF8, 0x2F, 0xC0, 0x01, 0xF8, 0x30, 0x43,
    // The page matrix moved 70000 in x: SetPageRotation 0, SetPageDefaultCTM, SetPageOrigin
    // 32767, 32767, 4466, SetPageRotation 0, SetPageScale (1, 1).
    0xC3, 0x00, 0x00, 0xF8, 0x29, 0x76, 0x74,
    0xD3, 0xFF, 0x7F, 0x00, 0x00, 0xF8, 0x2A, 0x75, 0xD3, 0xFF, 0x7F, 0x00, 0x00, 0xF8, 0x2A, 0x75,
    0xD3, 0x72, 0x11, 0x00, 0x00, 0xF8, 0x2A, 0x75, 0xC3, 0x00, 0x00, 0xF8, 0x29, 0x76,
    0xD5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0xF8, 0x2B, 0x77,
    // ColorSpace 1, GrayLevel 0 brush, NullPen, Rectangle ubyte_box (0, 0, 50, 50), EndPage.
    0xC0, 0x01, 0xF8, 0x03, 0x6A, 0xC0, 0x00, 0xF8, 0x09, 0x63, 0xC0, 0x00, 0xF8, 0x05, 0x79,
    0xE0, 0x00, 0x00, 0x32, 0x32, 0xF8, 0x42, 0xA0, 0x44,
    // CloseDataSource, EndSession.
    0x49, 0x42,
};
// clang-format on

Bytes goldenJob() {
  Bytes job = text(kPjl);
  const Bytes header = text(kHeader);
  job.insert(job.end(), header.begin(), header.end());
  job.insert(job.end(), kStream.begin(), kStream.end());
  const Bytes trailer = text(kTrailer);
  job.insert(job.end(), trailer.begin(), trailer.end());
  return job;
}

const Lines kPageHeader = {
    "BeginPage Orientation=ubyte(0) MediaSource=ubyte(1) MediaSize=ubyte(2)"};

Lines expectedListing() {
  const std::string qvdd = "Comment CommentData=ubyte_array\"QVDD=00\"";
  return {
      "BeginSession UnitsPerMeasure=uint16_xy(600,600) Measure=ubyte(0) ErrorReport=ubyte(0)",
      "OpenDataSource SourceType=ubyte(0) DataOrg=ubyte(1)",
      "Comment CommentData=ubyte_array\"QVPC=01\"",
      qvdd,
      kPageHeader[0],
      "SetColorSpace ColorSpace=ubyte(1)",
      "SetBrushSource GrayLevel=ubyte(128)",
      "SetPenSource NullPen=ubyte(0)",
      "Rectangle BoundingBox=sint16_box(100,100,300,200)",
      "EndPage",
      "Comment CommentData=ubyte_array\"QVPC=03\"",
      qvdd,
      kPageHeader[0],
      "SetColorSpace ColorSpace=ubyte(2)",
      "SetBrushSource RGBColor=ubyte_array(255,0,0)",
      "SetPenSource RGBColor=ubyte_array(0,0,255)",
      "SetPenWidth PenWidth=uint16(10)",
      "NewPath",
      "SetCursor Point=ubyte_xy(100,200)",
      "LinePath EndPoint=sint16_xy(300,400)",
      "SetBrushSource NullBrush=ubyte(0)",
      "PaintPath",
      "SetCursor Point=ubyte_xy(10,10)",
      "BeginImage ColorMapping=ubyte(0) ColorDepth=ubyte(2) SourceWidth=uint16(2) "
      "SourceHeight=uint16(2) DestinationSize=uint16_xy(20,20)",
      "ReadImage StartLine=uint16(0) BlockHeight=uint16(2) CompressMode=ubyte(1) data[14]",
      "EndImage",
      "EndPage",
      qvdd,
      "BeginPage Orientation=ubyte(0) MediaSource=ubyte(1) CustomMediaSize=real32_xy(100,150) "
      "CustomMediaSizeUnits=ubyte(1)",
      "SetPageRotation PageAngle=sint16(0)",
      "SetPageDefaultCTM",
      "SetPageOrigin PageOrigin=sint16_xy(32767,0)",
      "SetPageOrigin PageOrigin=sint16_xy(32767,0)",
      "SetPageOrigin PageOrigin=sint16_xy(4466,0)",
      "SetPageRotation PageAngle=sint16(0)",
      "SetPageScale PageScale=real32_xy(1,1)",
      "SetColorSpace ColorSpace=ubyte(1)",
      "SetBrushSource GrayLevel=ubyte(0)",
      "SetPenSource NullPen=ubyte(0)",
      "Rectangle BoundingBox=ubyte_box(0,0,50,50)",
      "EndPage",
      "CloseDataSource",
      "EndSession",
  };
}

TEST(XlGoldenJobTest, DecoderListsTheJob) {
  const Bytes job = goldenJob();
  const pclxl::Result r = pclxl::decodeJob(job);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  EXPECT_EQ(r.stream.pjl, kPjl);
  EXPECT_EQ(r.stream.header, std::string(kHeader, sizeof kHeader - 2));
  EXPECT_EQ(r.stream.trailer, kTrailer);
  EXPECT_EQ(pclxl::listing(r.stream), expectedListing());
  const pclxl::Element& image = r.stream.elements[24];
  EXPECT_EQ(image.data, Bytes(kImageRows, kImageRows + sizeof kImageRows));
}

class XlGoldenWriteTest : public xltest::XlTest {
 protected:
  // Each page header adds a job-information page entry: the record of a started job.
  void SetUp() override {
    xltest::XlTest::SetUp();
    ASSERT_EQ(Qvpf::JobInfoCreate(pdev()), 0);
  }
  void TearDown() override {
    Qvpf::JobInfoDestroy(pdev());
    xltest::XlTest::TearDown();
  }
  void out(const Bytes& b) {
    ASSERT_EQ(OutWrite(m_stream, DWORD(b.size()), b.data()), int(b.size()));
  }
  void ok(int r) { ASSERT_EQ(r, 0); }
  // The page start resets the cache; then the page comments.
  void pageStart(BYTE colourFlags, BYTE source, BYTE size, FLOAT width = 0, FLOAT height = 0) {
    ok(XlResetGraphicsState(pdev()));
    ok(Qvpf::PgWritePageHeader(pdev(), colourFlags, source, size, width, height));
  }
};

// The session start and the page headers through their writers, the content through
// the emitters: the bytes are the golden job's.
TEST_F(XlGoldenWriteTest, WritersReproduceTheJob) {
  Qvpf::RenderPDev* p = pdev();
  out(text(kPjl));
  out(text(kHeader));
  // 600 dpi both ways, no error reporting.
  p->itemOverrides[0] = Qvpf::ItemOverride{1, 20, 2, {0x58, 0x02, 0, 0}};
  p->itemOverrides[1] = Qvpf::ItemOverride{1, 21, 2, {0x58, 0x02, 0, 0}};
  p->itemOverrides[2] = Qvpf::ItemOverride{1, 1336, 1, {0, 0, 0, 0}};
  p->itemOverrides[3] = Qvpf::ItemOverride{};
  ok(Qvpf::XlWriteBeginSession(p));

  pageStart(1, 1, 2);
  ok(XlSetColorSpace(p, kXlSpaceGray));
  ok(XlSetBrushGray(p, 128));
  ok(XlSetPenNull(p));
  ok(XlWriteRectangle(p, RECTL{100, 100, 300, 200}));
  ok(OutPutByte(p, 0x44));

  pageStart(2, 1, 2);
  ok(XlSetColorSpace(p, kXlSpaceRgb));
  ok(XlSetBrushRGB(p, 255, 0, 0));
  ok(XlSetPenRGB(p, 0, 0, 255));
  ok(XlSetPenWidth(p, 10));
  ok(XlSetPenWidth(p, 10));  // cached
  ok(OutPutByte(p, 0x85));
  ok(XlSetCursor(p, POINTL{100, 200}));
  ok(XlWriteLineTo(p, POINTL{300, 400}));
  ok(XlPaintPath(p, 1));
  ok(XlSetCursor(p, POINTL{10, 10}));
  ok(XlWriteUByteAttr(p, 0, 0x64));
  ok(XlWriteUByteAttr(p, 2, 0x62));
  ok(XlWriteUInt16Attr(p, 2, 0x6C));
  ok(XlWriteUInt16Attr(p, 2, 0x6B));
  ok(XlWriteUInt16XY(p, 20, 20));
  ok(XlWriteAttrId(p, 0x67));
  ok(OutPutByte(p, 0xB0));
  ok(XlWriteUInt16Attr(p, 0, 0x6D));
  ok(XlWriteUInt16Attr(p, 2, 0x63));
  ok(XlWriteUByteAttr(p, 1, 0x65));
  ok(OutPutByte(p, 0xB1));
  ok(XlWriteEmbeddedData(p, sizeof kImageRows, kImageRows));
  ok(OutPutByte(p, 0xB2));
  ok(OutPutByte(p, 0x44));

  pageStart(3, 1, Qvpf::kPgCustomMediaSize, 100.0f, 150.0f);
  p->matrixCache.valid = 1;
  ok(XlApplyMatrix(p, Qvpf::XlMatrix{1, 0, 0, 1, 70000.0f, 0}));
  ok(XlApplyMatrix(p, Qvpf::XlMatrix{1, 0, 0, 1, 70000.0f, 0}));  // cached
  ok(XlSetColorSpace(p, kXlSpaceGray));
  ok(XlSetBrushGray(p, 0));
  ok(XlSetPenNull(p));
  ok(XlWriteRectangle(p, RECTL{0, 0, 50, 50}));
  ok(OutPutByte(p, 0x44));
  ok(OutPutByte(p, 0x49));
  ok(OutPutByte(p, 0x42));
  out(text(kTrailer));
  EXPECT_EQ(take(), goldenJob());
}

}  // namespace xl_job_golden_test

namespace xl_job_golden_test {

// Every cut, every single-bit flip and random streams: the decoder answers without
// reading past its input (each input is a heap copy of exactly its size), and what it
// accepts of a cut job is the start of the job's listing.
TEST(XlGoldenJobTest, DamagedJobsAreRefusedWithoutFault) {
  const Bytes job = goldenJob();
  const Lines all = expectedListing();
  size_t refused = 0;
  for (size_t n = 0; n < job.size(); ++n) {
    const Bytes cut(job.begin(), job.begin() + static_cast<std::ptrdiff_t>(n));
    const auto r = pclxl::decodeJob(cut);
    if (!r.ok) {
      ++refused;
      EXPECT_LE(r.errorOffset, n);
      continue;
    }
    const Lines got = pclxl::listing(r.stream);
    ASSERT_LE(got.size(), all.size()) << n;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << n;
  }
  EXPECT_GT(refused, job.size() / 2);

  for (size_t i = 0; i < job.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes flipped = job;
      flipped[i] ^= BYTE(1u << bit);
      const auto r = pclxl::decodeJob(flipped);
      if (!r.ok) {
        EXPECT_LT(r.errorOffset, flipped.size()) << i << ":" << bit;
      }
    }
  }

  std::mt19937 rng(51);
  for (int round = 0; round < 2000; ++round) {
    Bytes noise(rng() % 300);
    for (auto& b : noise) b = BYTE(rng() % 4 == 0 ? 0xC0 + rng() % 0x40 : rng());
    const auto r = pclxl::decodeOperators(noise);
    if (!r.ok) {
      EXPECT_LE(r.errorOffset, noise.size());
    }
    Bytes withHeader = text(kHeader);
    withHeader.insert(withHeader.end(), noise.begin(), noise.end());
    pclxl::decodeJob(withHeader);
  }
}

}  // namespace xl_job_golden_test
