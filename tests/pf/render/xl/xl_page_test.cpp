// tests/pf/render/xl/xl_page_test.cpp - comments, the page start and the font operators

#include "xl_test_base.h"

namespace xl_page_test {

using xltest::Bytes;
using xltest::Lines;

class XlPageTest : public xltest::XlTest {};

TEST_F(XlPageTest, CommentIsItsTextWithoutTheNul) {
  ASSERT_EQ(XlWriteComment(pdev(), "QVPC=01"), 0);
  // ubyte_array of 7, CommentData, Comment.
  EXPECT_EQ(take(), (Bytes{0xC8, 0xC0, 0x07, 'Q', 'V', 'P', 'C', '=', '0', '1', 0xF8, 0x81, 0x47}));
  // A null text is refused with -1, unlike an empty one, which this test does not try.
  EXPECT_EQ(XlWriteComment(pdev(), nullptr), -1);
}

// One media choice and the single operator line it must decode to. The name becomes part of the
// test's name, so it must be unique and free of spaces.
struct BeginPageCase {
  const char* name;
  WORD source, size;
  const char* line;
};

// Bit 0x8000 changes how a value is written in these cases: source 0x8004 leaves MediaSource out,
// and size 0x8000 | 81 gives way to the explicit width and height with their unit.
const BeginPageCase kBeginPages[] = {
    {"Standard", 1, 2, "BeginPage Orientation=ubyte(0) MediaSource=ubyte(1) MediaSize=ubyte(2)"},
    {"NoSource", 0x8004, 2, "BeginPage Orientation=ubyte(0) MediaSize=ubyte(2)"},
    {"Custom", 4, 0x8000 | 81,
     "BeginPage Orientation=ubyte(0) MediaSource=ubyte(4) CustomMediaSize=real32_xy(100,150.5) "
     "CustomMediaSizeUnits=ubyte(1)"},
};

class XlBeginPageTest : public xltest::XlTest,
                        public ::testing::WithParamInterface<BeginPageCase> {};

TEST_P(XlBeginPageTest, WritesTheMediaAttributes) {
  // Each case passes 100 x 150.5, so the first two also prove that the dimensions are ignored when
  // a standard size is given.
  ASSERT_EQ(XlWriteBeginPage(pdev(), GetParam().source, GetParam().size, 100.0f, 150.5f), 0);
  EXPECT_EQ(lines(), Lines{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Media, XlBeginPageTest, ::testing::ValuesIn(kBeginPages),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(XlPageTest, FontOperatorsCarryNameHeaderAndCharacterData) {
  const BYTE name[8] = {'Q', 'V', 'F', '0', '0', '0', '0', '1'};
  const BYTE header[4] = {0, 0, 1, 2};
  const BYTE glyph[6] = {1, 0, 2, 0, 3, 0};
  ASSERT_EQ(XlWriteBeginFontHeader(pdev(), 8, name), 0);
  ASSERT_EQ(XlWriteReadFontHeader(pdev(), 4, header), 0);
  ASSERT_EQ(XlWriteReadChar(pdev(), 65, 6, glyph), 0);
  ASSERT_EQ(XlWriteRemoveFont(pdev(), 8, name), 0);
  // Taken once and kept, because a take moves on and a second one would come back empty; both the
  // decoder and the raw search below need these bytes.
  const Bytes b = take();
  const auto r = pclxl::decodeOperators(b);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(pclxl::listing(r.stream),
            (Lines{"BeginFontHeader FontName=ubyte_array\"QVF00001\" FontFormat=ubyte(0)",
                   "ReadFontHeader FontHeaderLength=uint16(4) data[4]",
                   "ReadChar CharCode=uint16(65) CharDataSize=uint32(6) data[6]",
                   "RemoveFont FontName=ubyte_array\"QVF00001\""}));
  // Element 2 is the ReadChar, third of the four operators. The listing shows only the length of
  // its data, so the content is compared here.
  EXPECT_EQ(r.stream.elements[2].data, Bytes(glyph, glyph + 6));
  // The character size goes as a tagged uint32: C2 and four bytes.
  const Bytes sizeBytes{0xC2, 0x06, 0x00, 0x00, 0x00, 0xF8, 0xA3, 0x53, 0xFB, 0x06};
  // After the size value come its attribute id (F8 A3), the operator 53 and the data length (FB
  // 06). A search is used because other operators surround this one.
  EXPECT_NE(std::search(b.begin(), b.end(), sizeBytes.begin(), sizeBytes.end()), b.end());
}

TEST_F(XlPageTest, FontIsSkippedOnlyWhileTheTextStateIsKnown) {
  const std::string line =
      "SetFont FontName=ubyte_array\"Courier\" CharSize=real32(12) "
      "SymbolSet=uint16(277)";
  // The name's length is passed beside the name and must match it, here 7 for Courier.
  ASSERT_EQ(XlSetFont(pdev(), 7, "Courier", 12.0f, 277), 0);
  ASSERT_EQ(XlSetFont(pdev(), 7, "Courier", 12.0f, 277), 0);
  EXPECT_EQ(lines(), (Lines{line, line}));  // the reset left the text state unknown
  // Cleared by hand, as XlSetFont leaves the flag alone. The two writes above filled the cache
  // even while the state was unknown, so the same font is now skipped at once.
  pdev()->xl.textStateUnknown = 0;
  ASSERT_EQ(XlSetFont(pdev(), 7, "Courier", 12.0f, 277), 0);
  EXPECT_TRUE(take().empty());
  // Each call differs from the one before it in one respect: size 12 to 10, symbol set 277 to 278,
  // then the name. Any one of them must be enough to write the font again.
  ASSERT_EQ(XlSetFont(pdev(), 7, "Courier", 10.0f, 277), 0);
  ASSERT_EQ(XlSetFont(pdev(), 7, "Courier", 10.0f, 278), 0);
  ASSERT_EQ(XlSetFont(pdev(), 5, "Couri", 10.0f, 278), 0);  // a prefix is another name
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_EQ(pdev()->xl.textStateUnknown, 0u);
}

// The font is cached only after it was written: a failed SetFont is written again.
TEST_F(XlPageTest, FailedFontIsNotCached) {
  pdev()->xl.textStateUnknown = 0;
  ASSERT_EQ(XlSetFont(pdev(), 7, "Courier", 12.0f, 277), 0);
  // Flushes and drops the Courier bytes while the sink still works, so the later count sees only
  // Arial.
  take();
  closeSink(true);
  EXPECT_EQ(XlSetFont(pdev(), 5, "Arial", 12.0f, 277), -1);
  closeSink(false);
  // Had Arial been cached here, the retry below would be skipped and the printer would go on using
  // Courier.
  EXPECT_STREQ(pdev()->xl.fontName, "Courier");
  ASSERT_EQ(XlSetFont(pdev(), 5, "Arial", 12.0f, 277), 0);
  EXPECT_EQ(lines().size(), 1u);
  // A name too long for the cache is written every time.
  const std::string longName(120, 'F');
  // The second round repeats the same arguments, so a cached or truncated name would make it write
  // nothing. Each lines() call takes its bytes, which keeps the count at one per round.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(XlSetFont(pdev(), WORD(longName.size()), longName.c_str(), 12.0f, 277), 0);
    EXPECT_EQ(lines().size(), 1u) << i;
  }
}

}  // namespace xl_page_test
