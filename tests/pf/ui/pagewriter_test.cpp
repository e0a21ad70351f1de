// tests/pf/ui/pagewriter_test.cpp - the byte block and the PostScript and PCL XL page writers
// Goldens are written out from the documented texts and bytes; the PCL XL bytes are also
// read back with the test decoder.
#include "qvui/pagewriter/xdriver.h"

#include "pclxl_decoder.h"
#include "win/devmode.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Qvpf::ByteBlock;
using Qvpf::XColor;
using Qvpf::XPathPoint;
using Qvpf::XPen;

// Built from the block's own byte range, not from a C string, so a zero byte inside the output
// would not cut the comparison short.
std::string Text(const Qvpf::CXSpooler& s) {
  return std::string(s.Block().bytes().begin(), s.Block().bytes().end());
}
std::vector<uint8_t> Bytes(const Qvpf::CXSpooler& s) {
  return {s.Block().bytes().begin(), s.Block().bytes().end()};
}

// The close flag sits on the last line's record, so the way back to (10, 20) is not listed as a
// point. Each writer has to turn the flag into its own closing operator.
constexpr XPathPoint kClosedTriangle[] = {
    {10, 20, PT_MOVETO}, {30, 20, PT_LINETO}, {30, 40, PT_LINETO | PT_CLOSEFIGURE}};
// A move, one Bézier of three records, then a line: the line is its own segment.
constexpr XPathPoint kCurve[] = {{0, 0, PT_MOVETO},
                                 {1, 2, PT_BEZIERTO},
                                 {3, 4, PT_BEZIERTO},
                                 {5, 6, PT_BEZIERTO},
                                 {7, 8, PT_LINETO}};

// --- ByteBlock --------------------------------------------------------------------------

TEST(ByteBlockTest, NewBlockIsEmptyWithAZeroByte) {
  // The first byte can be read although nothing is used: even an empty block is a terminated
  // string.
  ByteBlock b;
  EXPECT_EQ(b.used(), 0u);
  EXPECT_EQ(b.capacity(), 1024u);
  EXPECT_EQ(b.data()[0], 0);
}

// The lengths in appends go one after another into a single new block, and capacity is what the
// block must report after the last of them.
struct GrowCase {
  const char* name;
  std::vector<size_t> appends;
  uint32_t capacity;
};

class ByteBlockGrowTest : public ::testing::TestWithParam<GrowCase> {};

// An append fits only when it is shorter than the room left, which keeps a byte for the closing
// zero. Otherwise the capacity grows by the length rounded down to 1024, plus 1024. For 5000 bytes
// that is 1024 + 4096 + 1024 = 6144. After 1000 bytes the room is 24, so 24 more do not fit and
// the capacity becomes 1024 + 0 + 1024 = 2048.
TEST_P(ByteBlockGrowTest, GrowsByTheSentBlockRule) {
  ByteBlock b;
  size_t total = 0;
  for (size_t n : GetParam().appends) {
    std::vector<uint8_t> data(n, 0x41);
    ASSERT_TRUE(b.Append(data.data(), data.size()));
    total += n;
  }
  EXPECT_EQ(b.capacity(), GetParam().capacity);
  EXPECT_EQ(b.used(), total);
  // Reading at index total stays inside the block only because the capacity is kept above the used
  // length.
  EXPECT_EQ(b.data()[total], 0) << "zero byte after the data";
  // With no data there is no last byte, and total - 1 would wrap round to the largest size_t.
  if (total > 0) {
    EXPECT_EQ(b.data()[total - 1], 0x41);
  }
}

INSTANTIATE_TEST_SUITE_P(Rule, ByteBlockGrowTest,
                         ::testing::ValuesIn(std::vector<GrowCase>{
                             {"LessThanRoomFits", {1023}, 1024},
                             {"LengthEqualToRoomGrows", {1024}, 1024 + 1024 + 1024},
                             {"FiveThousandBytesOnce", {5000}, 1024 + 4096 + 1024},
                             {"SecondAppendFillsTheRoom", {1000, 24}, 1024 + 0 + 1024},
                             {"ZeroLengthNothing", {0}, 1024},
                         }),
                         [](const auto& i) { return std::string(i.param.name); });

// By the exact rule a row of 3000 adds 2048 + 1024 = 3072 bytes, only 72 more than the row needs,
// so nearly every row would grow the block. The spooler's block must grow by larger steps than
// that.
TEST(ByteBlockTest, WorkingBlockGrowsAheadNotOnEveryRow) {
  // A page appended row by row: the exact rule would copy the whole block on each row.
  Qvpf::CXSpooler spooler;
  ByteBlock& b = spooler.Block();
  std::vector<uint8_t> row(3000, 0x7A);
  int grows = 0;
  uint32_t capacity = b.capacity();
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(b.Append(row.data(), row.size()));
    // A growth is seen as a changed capacity, so one append counts once at most.
    if (b.capacity() != capacity) ++grows;
    capacity = b.capacity();
  }
  EXPECT_EQ(b.used(), 2000u * 3000u);
  // Doubling from 1024 passes 6,000,000 bytes after 13 growths, and a factor of one and a half
  // after 22. The limit of 24 leaves both possible but rules out growth by a fixed small step.
  EXPECT_LE(grows, 24);
}

TEST(XDriverOutputTest, AttachEmptiesAndAppendsSkipNothing) {
  Qvpf::CXSpooler spooler;
  // Gives the attach something to throw away, so that the empty block below is its doing.
  spooler.Block().Append("old");
  Qvpf::CXDriverPS ps;
  ps.AttachOutput(&spooler);
  EXPECT_EQ(spooler.Block().used(), 0u);
  EXPECT_EQ(spooler.Block().data()[0], 0);
  // A null pointer with a length, a pointer with no length and an empty text all count as success
  // and add nothing. Callers need no check of their own before they append.
  EXPECT_TRUE(ps.AppendBytes(nullptr, 4));
  EXPECT_TRUE(ps.AppendBytes("ab", 0));
  EXPECT_TRUE(ps.AppendText(""));
  EXPECT_EQ(spooler.Block().used(), 0u);
  // The zero in the middle shows that bytes are taken by their length. The text then follows
  // directly, with no terminator between the two appends.
  const uint8_t withZero[] = {'a', 0, 'b'};
  EXPECT_TRUE(ps.AppendBytes(withZero, 3));
  EXPECT_TRUE(ps.AppendText("cd"));
  EXPECT_EQ(Bytes(spooler), (std::vector<uint8_t>{'a', 0, 'b', 'c', 'd'}));
}

// Both writers are used through the interface without any output attached, so neither the
// resolution nor readiness may depend on a spooler.
TEST(XDriverOutputTest, ResolutionIsThePrintQualityOnBothAxes) {
  DEVMODEW dm{};
  dm.dmPrintQuality = 600;
  // The first member stays null: the DEVMODEW alone has to be enough for the resolution.
  const Qvpf::XDrawTarget target{nullptr, &dm};
  Qvpf::CXDriverPS ps;
  Qvpf::CXDriverPCL pcl;
  for (Qvpf::IXDriver* w :
       {static_cast<Qvpf::IXDriver*>(&ps), static_cast<Qvpf::IXDriver*>(&pcl)}) {
    int32_t x = 0, y = 0;
    EXPECT_TRUE(w->GetResolution(&target, &x, &y));
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 600);
    // A target without a DEVMODEW and no target at all are both reported as failure, not as a
    // resolution of zero.
    const Qvpf::XDrawTarget noDevmode{};
    EXPECT_FALSE(w->GetResolution(&noDevmode, &x, &y));
    EXPECT_FALSE(w->GetResolution(nullptr, &x, &y));
    EXPECT_TRUE(w->IsReady());
  }
}

// --- PostScript ---------------------------------------------------------------------------

class PsWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ps.AttachOutput(&spooler); }
  // Declared before the writer, which is handed its address, so the spooler is destroyed after the
  // writer.
  Qvpf::CXSpooler spooler;
  Qvpf::CXDriverPS ps;
  Qvpf::XDrawState state;
};

// PostScript fixes path points in device space as they are added, so the initmatrix after the path
// does not move the outline. The gsave and grestore around it keep the reset matrix from reaching
// later output. Without a brush no colour is written and the fill uses the current one.
TEST_F(PsWriterTest, ClosedPathText) {
  ASSERT_TRUE(ps.FillFigure(nullptr, &state, kClosedTriangle, nullptr));
  EXPECT_EQ(Text(spooler),
            "newpath\r\n"
            "10 20 moveto 30 20 lineto 30 40 lineto closepath\r\n"
            "gsave\r\ninitmatrix\r\n"
            "fill\r\ngrestore\r\n");
}

// The three records supply the two control points and the end point of one curveto. The figure
// stays open, so no line break comes before stroke. With neither colour nor pen, the line join is
// still set but no colour or width.
TEST_F(PsWriterTest, BezierOfThreeRecordsIsOneCurveto) {
  ASSERT_TRUE(ps.StrokeFigure(nullptr, &state, kCurve, nullptr, nullptr));
  EXPECT_EQ(Text(spooler),
            "1 setlinejoin\r\n"
            "newpath\r\n"
            "0 0 moveto 1 2 3 4 5 6 curveto 7 8 lineto "
            "stroke\r\n");
}

TEST_F(PsWriterTest, BreaksTheLineAfterEveryTwelfthSegment) {
  // Segment 1 the move, 2-11 lines, 12 a closed line, 13 another closed line.
  std::vector<XPathPoint> path{{0, 0, PT_MOVETO}};
  for (int i = 1; i <= 10; ++i) path.push_back({i, 0, PT_LINETO});
  path.push_back({11, 1, PT_LINETO | PT_CLOSEFIGURE});
  path.push_back({12, 0, PT_LINETO | PT_CLOSEFIGURE});
  ASSERT_TRUE(ps.FillFigure(nullptr, &state, path, nullptr));
  std::string expected = "newpath\r\n0 0 moveto ";
  for (int i = 1; i <= 10; ++i) expected += std::to_string(i) + " 0 lineto ";
  // The twelfth segment brings two line ends: one belongs to its closepath, the other is the break
  // after twelve segments. The thirteenth has only the one from its closepath.
  expected += "11 1 lineto closepath\r\n\r\n12 0 lineto closepath\r\n";
  EXPECT_EQ(Text(spooler), expected + "gsave\r\ninitmatrix\r\nfill\r\ngrestore\r\n");
}

// The curve starting at the third record needs three records and finds two. Both are dropped
// together with the close flag on the last one. What came before is still written and the call
// succeeds.
TEST_F(PsWriterTest, BezierWithoutItsFollowersEndsThePath) {
  const XPathPoint cut[] = {{0, 0, PT_MOVETO},
                            {1, 1, PT_LINETO},
                            {2, 2, PT_BEZIERTO},
                            {3, 3, PT_BEZIERTO | PT_CLOSEFIGURE}};
  ASSERT_TRUE(ps.StrokeFigure(nullptr, &state, cut, nullptr, nullptr));
  EXPECT_EQ(Text(spooler), "1 setlinejoin\r\nnewpath\r\n0 0 moveto 1 1 lineto stroke\r\n");
}

// Colours and a pen are passed on purpose: the empty path must be noticed before any colour or
// width goes out, or the block would hold settings without a figure.
TEST_F(PsWriterTest, EmptyPathWritesNothing) {
  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  const XPen pen{PS_SOLID, 3};
  EXPECT_FALSE(ps.StrokeFigure(nullptr, &state, {}, &red, &pen));
  EXPECT_FALSE(ps.DrawFigure(nullptr, &state, {}, &red, &pen, &red));
  EXPECT_FALSE(ps.FillFigure(nullptr, &state, {}, &red));
  EXPECT_EQ(spooler.Block().used(), 0u);
}

// Each component is written as a division for the printer to carry out, so 128 goes out as "128
// 255 div" and no rounded fraction appears in the text. Colour and width come before the path they
// are to apply to.
TEST_F(PsWriterTest, StrokeWithPenAndSolidColour) {
  const XColor color{XColor::kSolid, RGB(255, 128, 0), 0};
  const XPen pen{PS_SOLID, 7};
  const XPathPoint line[] = {{1, 2, PT_MOVETO}, {3, 4, PT_LINETO}};
  ASSERT_TRUE(ps.StrokeFigure(nullptr, &state, line, &color, &pen));
  EXPECT_EQ(Text(spooler),
            "1 setlinejoin\r\n"
            "\r\n[/DeviceRGB] setcolorspace\r\n"
            "255 255 div 128 255 div 0 255 div setcolor\r\n"
            "7 setlinewidth\r\n"
            "newpath\r\n1 2 moveto 3 4 lineto "
            "stroke\r\n");
}

// The pen colour (1, 2, 3) and the width 9 differ from everything else in the call, so any trace
// of them would show. The PostScript writer leaves no stroke or setlinewidth here, whereas the PCL
// XL writer sends pen and brush for the same call.
TEST_F(PsWriterTest, FigureFillsWithTheBrushOnly) {
  const XColor pen{XColor::kSolid, RGB(1, 2, 3), 0};
  const XPen width{PS_SOLID, 9};
  const XColor brush{XColor::kSolid, RGB(0, 0, 255), 0};
  ASSERT_TRUE(ps.DrawFigure(nullptr, &state, kClosedTriangle, &pen, &width, &brush));
  EXPECT_EQ(Text(spooler),
            "newpath\r\n10 20 moveto 30 20 lineto 30 40 lineto closepath\r\n"
            "gsave\r\ninitmatrix\r\n"
            "\r\n[/DeviceRGB] setcolorspace\r\n0 255 div 0 255 div 255 255 div setcolor\r\n"
            "fill\r\ngrestore\r\n");
}

// index goes into the colour's last member, and mask is the expected 8 by 8 cell as eight hex
// bytes, one for each row.
struct PatternCase {
  int32_t index;
  const char* mask;
};

class PsPatternTest : public PsWriterTest, public ::testing::WithParamInterface<PatternCase> {};

// The pattern itself carries no colour. It is only a mask, so the RGB values are given together
// with it at setcolor, in a colour space that names both. The definition stands inside the gsave,
// before the fill that uses it.
TEST_P(PsPatternTest, PatternColourDefinesItsMask) {
  const XColor brush{XColor::kPattern, RGB(10, 20, 30), GetParam().index};
  ASSERT_TRUE(ps.FillFigure(nullptr, &state, kClosedTriangle, &brush));
  const std::string expected =
      std::string(
          "gsave\r\ninitmatrix\r\n"
          "/specialpattern {<</PatternType 1/PaintType 2/TilingType 3/BBox [0 0 8 8] "
          "/XStep 8/YStep 8 /PaintProc{ pop 8 8 true [ 1 0 0 1 0 0] {< ") +
      GetParam().mask +
      " >} imagemask}\r\n>>matrix makepattern} def\r\n"
      "[/Pattern /DeviceRGB] setcolorspace\r\n"
      "10 255 div 20 255 div 30 255 div specialpattern setcolor\r\n"
      "fill\r\ngrestore\r\n";
  const std::string text = Text(spooler);
  // The sizes are unsigned: a shorter text would make the difference below wrap and substr throw.
  // Only the end is compared, as the path text in front has its own test.
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

// The painted share rises with the index: 11 and 88 have two bits of eight set, AA and 55 four, EE
// and 77 six. Index 3 is solid, and index 7 gives the same full mask.
INSTANTIATE_TEST_SUITE_P(Masks, PsPatternTest,
                         ::testing::Values(PatternCase{0, "11 88 11 88 11 88 11 88"},
                                           PatternCase{1, "AA 55 AA 55 AA 55 AA 55"},
                                           PatternCase{2, "EE 77 EE 77 EE 77 EE 77"},
                                           PatternCase{3, "FF FF FF FF FF FF FF FF"},
                                           PatternCase{7, "FF FF FF FF FF FF FF FF"}),
                         [](const auto& i) { return "Index" + std::to_string(i.param.index); });

// Kind 5 gets no colour but the figure is still filled and the call succeeds. The search for
// "setcolor" also finds "setcolorspace", so neither may appear.
TEST_F(PsWriterTest, UnknownColourKindWritesNoColour) {
  const XColor odd{5, RGB(1, 1, 1), 0};
  ASSERT_TRUE(ps.FillFigure(nullptr, &state, kClosedTriangle, &odd));
  EXPECT_EQ(Text(spooler).find("setcolor"), std::string::npos);
}

// A group of n bytes below four gives n + 1 digits, and only a full group of zeros shortens to z.
// Nine zero bytes are therefore two z and then "!!" for the last byte. The end mark follows even
// an empty row.
TEST(Ascii85RowTest, ZeroGroupsAndPartialGroups) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0}, "!!!!~>"},
      {{0, 0, 0, 0}, "z~>"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "zz!!~>"},
      // 0x0000FF00 = 9 * 85^2 + 3 * 85: digits 0 0 9 3 0, three bytes give four.
      {{0, 0, 0xFF}, "!!*$~>"},
      // 0xFFFFFFFF = 82 23 54 12 0 in base 85.
      {{0xFF, 0xFF, 0xFF, 0xFF}, "s8W-!~>"},
      {{}, "~>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Qvpf::Ascii85Row(c.bytes), c.text);
}

// A 24-bit bottom-up DIB of one pixel a row: rows padded to four bytes.
struct Dib {
  BITMAPINFO info{};
  std::vector<uint8_t> bits;
  // The height must be positive here, as it is cast to size_t for the size of the bits. A top-down
  // header has to be filled in by hand.
  Dib(int32_t w, int32_t h, WORD bitCount) {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    // Rounds a row up to a multiple of four bytes: one pixel of 24 bits takes 3 and is stored in
    // 4, two pixels take 6 and are stored in 8.
    const size_t stride = (static_cast<size_t>(w) * bitCount / 8 + 3) / 4 * 4;
    bits.assign(stride * static_cast<size_t>(h), 0);
  }
};

TEST_F(PsWriterTest, ImageRowsFromTheTopReversed) {
  Dib dib(1, 2, 24);
  // Memory row 0 is the bottom row: black. Row 1, the top: blue (B G R = FF 00 00).
  dib.bits[4] = 0xFF;
  // The image runs from x 150 by -50 and from y 200 by 100. The negative width belongs to the
  // reversed rows: turning a whole row round changes B G R into R G B but also puts the last pixel
  // first, and the mirrored scale sets the pixels right again.
  const Qvpf::XRect dest{100, 200, 150, 300};
  // The order of the text matters. The loadimage loop reads the rows from the file itself, so the
  // data must follow its call at once, each row with its own end mark. Later imagedata hands out
  // one stored row a call, and an empty string after the last.
  ASSERT_TRUE(ps.DrawImage(nullptr, &state, dest, &dib.info, dib.bits.data(), 0, SRCCOPY));
  EXPECT_EQ(Text(spooler),
            "%DrawWatermark\r\ngsave\r\n/wmstrarray 2 array def\r\n"
            "/loadimage { 0 1 2 1 sub { /imageline exch def\r\n"
            "wmstrarray imageline\r\n"
            "currentfile /ASCII85Decode filter 3  string readstring pop put } for } bind def\r\n"
            "loadimage\r\n"
            "!!*$~>"  // top row reversed: 00 00 FF (red, green, blue)
            "!!!!~>"  // bottom row
            "\r\n/line 0 def /imagedata { line 2 lt { wmstrarray line get line 1 add /line exch "
            "def } { () } ifelse } bind def\r\n"
            "/DeviceRGB setcolorspace\r\n"
            "150 200 translate -50 100 scale\r\n"
            "/imageHeight 2 def\r\n/imageWidth 1 def\r\n"
            "/WMBmpDict 12 dict def\r\nWMBmpDict begin\r\n/ImageType 1 def\r\n"
            "/Height imageHeight def\r\n/Width imageWidth def\r\n"
            "/ImageMatrix [Width 0 0 Height 0 0] def\r\n/MultipleDataSources false def\r\n"
            "/DataSource { imagedata } cvx def\r\n/BitsPerComponent 8 def\r\n"
            "/Decode [0 1 0 1 0 1] def\r\n/Interpolate false def\r\nend\r\n"
            "WMBmpDict image grestore\r\n");
}

TEST_F(PsWriterTest, RefusedImagesWriteNothing) {
  // A sizeImage of 0 states no size. In the last case a row takes 12 bytes and four rows 48, more
  // than the 20 stated. In the overflow case one row alone takes 0xC0000000 bytes, so the product
  // with the height leaves 32 bits.
  struct Case {
    const char* name;
    int32_t w, h;
    WORD bits;
    DWORD sizeImage;
  };
  const Case cases[] = {
      {"EightBit", 4, 4, 8, 0},
      {"ThirtyTwoBit", 4, 4, 32, 0},
      {"TopDown", 4, -4, 24, 0},
      {"NoWidth", 0, 4, 24, 0},
      {"SizeOverflows32Bits", 0x40000000, 0x40000000, 24, 0},
      {"StatedSizeShorterThanRows", 4, 4, 24, 20},
  };
  // Far smaller than the overflow case claims, so the refusal has to come from the header before
  // any row is read.
  std::vector<uint8_t> bits(64);
  for (const Case& c : cases) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = c.w;
    info.bmiHeader.biHeight = c.h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = c.bits;
    info.bmiHeader.biSizeImage = c.sizeImage;
    EXPECT_FALSE(ps.DrawImage(nullptr, &state, {0, 0, 4, 4}, &info, bits.data(), 0, SRCCOPY))
        << c.name;
    // A refusal halfway would leave the opening comment or a gsave without its grestore in the
    // page.
    EXPECT_EQ(spooler.Block().used(), 0u) << c.name;
  }
}

// --- PCL XL -------------------------------------------------------------------------------

class PclWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { pcl.AttachOutput(&spooler); }
  Qvpf::CXSpooler spooler;
  Qvpf::CXDriverPCL pcl;
  Qvpf::XDrawState state;
};

// Unlike the PostScript writer, this one sends pen and brush for a figure, both ahead of the path,
// and a single PaintPath then does the outline and the inside.
TEST_F(PclWriterTest, RedTriangleWithPen) {
  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  const XColor black{XColor::kSolid, RGB(0, 0, 0), 0};
  const XPen pen{PS_SOLID, 300};
  ASSERT_TRUE(pcl.DrawFigure(nullptr, &state, kClosedTriangle, &black, &pen, &red));
  // Each value comes before its attribute and the operator last, with the low byte first: 300 is
  // 0x012C and goes out as 2C 01.
  const std::vector<uint8_t> expected = {
      0xC0, 0x02, 0xF8, 0x03, 0x6A,                          // eRGB ColorSpace SetColorSpace
      0xC1, 0x2C, 0x01, 0xF8, 0x4B, 0x7A,                    // uint16 300 PenWidth SetPenWidth
      0xC8, 0xC0, 0x03, 0x00, 0x00, 0x00, 0xF8, 0x0B, 0x79,  // RGBColor 0 0 0 SetPenSource
      0xC8, 0xC0, 0x03, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x63,  // RGBColor FF 0 0 SetBrushSource
      0x85,                                                  // NewPath
      0xD3, 0x0A, 0x00, 0x14, 0x00, 0xF8, 0x4C, 0x6B,        // (10, 20) Point SetCursor
      0xD3, 0x1E, 0x00, 0x14, 0x00, 0xF8, 0x45, 0x9B,        // (30, 20) EndPoint LinePath
      0xD3, 0x1E, 0x00, 0x28, 0x00, 0xF8, 0x45, 0x9B,        // (30, 40) EndPoint LinePath
      0x84,                                                  // CloseSubPath
      0x86,                                                  // PaintPath
  };
  EXPECT_EQ(Bytes(spooler), expected);
}

TEST_F(PclWriterTest, StrokeWithoutPenAndFillWithoutPen) {
  const XPathPoint line[] = {{-1, 0x12345, PT_MOVETO}, {2, 3, PT_LINETO}};
  ASSERT_TRUE(pcl.StrokeFigure(nullptr, &state, line, nullptr, nullptr));
  // Coordinates are cut to 16 bits without an error: 0x12345 keeps 0x2345 and is sent as 45 23,
  // and -1 as FF FF.
  const std::vector<uint8_t> stroke = {
      0xC0, 0x02, 0xF8, 0x03, 0x6A,                    //
      0xC1, 0x02, 0x00, 0xF8, 0x4B, 0x7A,              // width 2 without a pen
      0xC0, 0x00, 0xF8, 0x05, 0x79,                    // NullPen SetPenSource
      0xC0, 0x00, 0xF8, 0x04, 0x63,                    // NullBrush SetBrushSource
      0x85,                                            //
      0xD3, 0xFF, 0xFF, 0x45, 0x23, 0xF8, 0x4C, 0x6B,  // -1 and the low half of 0x12345
      0xD3, 0x02, 0x00, 0x03, 0x00, 0xF8, 0x45, 0x9B,  //
      0x86,
  };
  EXPECT_EQ(Bytes(spooler), stroke);

  // Attaching again empties the block, so the bytes of the fill start at index 0.
  pcl.AttachOutput(&spooler);
  // The pattern index leaves no mark in these bytes: the colour is sent as plain RGB, the same as
  // a solid one.
  const XColor green{XColor::kPattern, RGB(0, 0x80, 0), 2};
  ASSERT_TRUE(pcl.FillFigure(nullptr, &state, line, &green));
  const std::vector<uint8_t> head = {
      0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC1, 0x02, 0x00, 0xF8, 0x4B,
      0x7A, 0xC8, 0xC0, 0x03, 0x00, 0x80, 0x00, 0xF8, 0x0B, 0x79,  // the brush colour as pen
      0xC8, 0xC0, 0x03, 0x00, 0x80, 0x00, 0xF8, 0x0B, 0x63,
  };
  const auto bytes = Bytes(spooler);
  // Keeps the copied range inside the output, and requires that something follows the colours.
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
}

// The three records share one operator: two control points and an end point are sent as attributes
// before BezierPath. As the curve carries no close flag, PaintPath follows the last line directly.
// Only the end of the output is compared, so the pen and brush bytes in front do not matter.
TEST_F(PclWriterTest, BezierIsOneBezierPathAndTheNextRecordANewSegment) {
  ASSERT_TRUE(pcl.StrokeFigure(nullptr, &state, kCurve, nullptr, nullptr));
  const std::vector<uint8_t> path = {
      0x85,                                            //
      0xD3, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x4C, 0x6B,  // SetCursor (0, 0)
      0xD3, 0x01, 0x00, 0x02, 0x00, 0xF8, 0x51,        // ControlPoint1
      0xD3, 0x03, 0x00, 0x04, 0x00, 0xF8, 0x52,        // ControlPoint2
      0xD3, 0x05, 0x00, 0x06, 0x00, 0xF8, 0x45, 0x93,  // EndPoint BezierPath
      0xD3, 0x07, 0x00, 0x08, 0x00, 0xF8, 0x45, 0x9B,  // LinePath (7, 8)
      0x86,
  };
  const auto bytes = Bytes(spooler);
  ASSERT_GT(bytes.size(), path.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(path.size()), bytes.end()), path);
}

TEST_F(PclWriterTest, RefusesImagesAndEmptyPaths) {
  // Of the 24-bit bottom-up kind that the PostScript writer accepts, so the refusal is not due to
  // the header.
  Dib dib(2, 2, 24);
  EXPECT_FALSE(
      pcl.DrawImage(nullptr, &state, {0, 0, 2, 2}, &dib.info, dib.bits.data(), 0, SRCCOPY));
  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  EXPECT_FALSE(pcl.FillFigure(nullptr, &state, {}, &red));
  EXPECT_EQ(spooler.Block().used(), 0u);
}

// Two figures in one path: the flag on the curve's third record closes the first, and the next
// move starts the second with a new SetCursor but no second NewPath. One PaintPath at the end
// covers both.
TEST_F(PclWriterTest, DecodesToTheExpectedOperators) {
  const XColor blue{XColor::kSolid, RGB(0, 0, 255), 0};
  const XPen pen{PS_SOLID, 4};
  const XPathPoint path[] = {{100, 100, PT_MOVETO},   {200, 100, PT_BEZIERTO},
                             {200, 200, PT_BEZIERTO}, {100, 200, PT_BEZIERTO | PT_CLOSEFIGURE},
                             {50, 60, PT_MOVETO},     {70, 80, PT_LINETO}};
  ASSERT_TRUE(pcl.DrawFigure(nullptr, &state, path, &blue, &pen, &blue));
  const auto result = pclxl::decodeOperators(Bytes(spooler));
  ASSERT_TRUE(result.ok) << result.error << " at " << result.errorOffset;
  std::vector<std::string> ops;
  for (const auto& e : result.stream.elements) ops.push_back(pclxl::operatorName(e.op));
  EXPECT_EQ(ops, (std::vector<std::string>{"SetColorSpace", "SetPenWidth", "SetPenSource",
                                           "SetBrushSource", "NewPath", "SetCursor", "BezierPath",
                                           "CloseSubPath", "SetCursor", "LinePath", "PaintPath"}));
  // The indexes below follow the operator list just compared: 1 is SetPenWidth, 3 SetBrushSource
  // and 6 BezierPath.
  const auto& elements = result.stream.elements;
  const auto* width = elements[1].find(0x4B);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->value.numbers, std::vector<double>{4});
  const auto* rgb = elements[3].find(0x0B);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->value.raw, (std::vector<uint8_t>{0, 0, 255}));
  // The end point is the curve's third record, (100, 200), and not one of its control points.
  const auto* end = elements[6].find(0x45);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->value.numbers, (std::vector<double>{100, 200}));
}

}  // namespace
