// tests/platform/printscript_test.cpp - parsing document scripts
// A malformed line is refused with its number before anything is printed.

#include "host/printhost.h"
#include "host/sample_device.h"
#include "win/devmode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Feeds the print-script parser, the DEVMODE field setter and the bitmap file reader with input
// built in memory or read from fixtures, and checks both the results and the refusals. The
// malformed scripts sit in a table whose rows each become a gtest case. The bitmap tests assemble
// a file's bytes, store them in a temporary directory through their fixture, and hand the path to
// the reader. Refusals are compared by the start of the message, so a row may leave off its tail.
struct BadLineCase {
  // Becomes the last part of the gtest case name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* text;
  const char* error;  // the start of the message
};
const BadLineCase kBadLines[] = {
    {"UnknownCall", "doc \"x\"\npage\nsplat 1 2\n", "line 3: unknown call splat"},
    {"DocWithoutName", "doc x\n", "line 1: doc needs a quoted name"},
    {"UnterminatedText", "# a comment\n\ndoc \"x\n", "line 3: unterminated text"},
    {"NotANumber", "brush b solid red\n", "line 1: not a number: red"},
    {"NotAPoint", "fill b alternate 1,1 22\n", "line 1: not a point: 22"},
    {"OnePointFigure", "stroke b 1 5,5\n", "line 1: wrong number of words for stroke"},
    {"BezierNotInThrees", "stroke b 1 0,0 bezier 1,1 2,2\n",
     "line 1: Bezier points come in threes"},
    {"BadFillMode", "fill b even 0,0 1,1 2,2\n", "line 1: fill mode alternate or winding"},
    {"HatchOutOfRange", "brush b hatch 6 0\n", "line 1: hatch style 0 to 5"},
    {"PatternSize", "brush b pattern 2 2 1 2 3\n",
     "line 1: a pattern needs width x height colours"},
    {"ImageDepth", "bitblt 4x4x12 0 0 4 4\n", "line 1: bad image size: 4x4x12"},
    {"ImageShape", "copybits 4x4 0,0\n", "line 1: not an image size: 4x4"},
    {"ClipNotFour", "clip 0 0 10\n", "line 1: clip takes rectangles of four numbers"},
    {"AlphaRange", "alpha 2x2x32 0 0 2 2 300\n", "line 1: alpha 0 to 255"},
    {"OddHex", "escape 4608 123\n", "line 1: hex bytes come in pairs"},
    {"ResetWord", "reset sideways\n", "line 1: reset landscape or portrait"},
    {"HexNumber", "page\nline b 0x,1 2,2\n", "line 2: not a number: 0x"},
    // Values are bounded by what GDI takes, before anything is drawn or allocated.
    {"CoordinateBeyondFixedPoint", "line b 0,0 2147483647,5\n",
     "line 1: coordinate out of range -134217727 to 134217727: 2147483647"},
    {"NegativeCoordinate", "fill b alternate 0,0 -134217728,0 5,5\n",
     "line 1: coordinate out of range"},
    {"HugeImage", "stretch 100000x100000x24 0 0 10 10\n", "line 1: width out of range"},
    {"TooManyPixels", "bitblt 32767x32767x1 0 0 10 10\n", "line 1: image larger than"},
    {"ColourBeyondRgb", "brush b solid 0x1000000\n", "line 1: colour out of range"},
    {"EmZero", "tttext \"DejaVu Sans\" 0 b 0,0 \"x\"\n", "line 1: em height out of range"},
    {"TextWord", "devtext 1 50 b 0,0 \"x\" tilt 900\n", "line 1: unknown word tilt"},
    {"AngleRange", "devtext 1 50 b 0,0 \"x\" angle 3601\n", "line 1: angle out of range"},
    {"EscapeOutput", "escape 4608 out 99999999\n", "line 1: output size out of range"},
    {"UnknownImage", "copybits logo 0,0\n", "line 1: no image logo"},
    {"PixelCount", "image i 2x2x8 pixels 1 2 3\n", "line 1: an image needs width x height pixels"},
    {"PixelBeyondDepth", "image i 2x1x1 pixels 1 2\n", "line 1: pixel out of range 0 to 1"},
    {"PaletteOnDeepImage", "image i 2x1x24 palette 0xFF\n",
     "line 1: a palette is for 1, 4 or 8 bits"},
    {"PaletteTooLong", "image i 1x1x1 palette 1 2 3\n", "line 1: a palette has 1 to 2^bpp"},
    {"MissingFile", "image i file \"no-such.bmp\"\n", "line 1: cannot read"},
    {"UnknownField", "devmode tint=3\n", "line 1: unknown DEVMODE field tint"},
    {"FieldValue", "devmode duplex=sideways\n", "line 1: duplex out of range 1 to 3: sideways"},
    {"FieldNotAssignment", "devmode copies\n", "line 1: not FIELD=VALUE: copies"},
    {"ResetField", "reset landscape copies=0\n", "line 1: copies out of range 1 to 32767: 0"},
    {"UserUnquoted", "user Ann\n", "line 1: user needs a quoted name"},
    {"EndPageWords", "endpage now\n", "line 1: wrong number of words for endpage"},
};

class PrintScriptTest : public ::testing::TestWithParam<BadLineCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_P(PrintScriptTest, RefusesTheMalformedLineWithItsNumber) {
  std::string error;
  EXPECT_FALSE(host::parsePrintScript(GetParam().text, &error).has_value());
  // rfind with position 0 can match only at the very start, so this is a starts-with test. An
  // error left empty gives npos and fails too.
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}
INSTANTIATE_TEST_SUITE_P(Lines, PrintScriptTest, ::testing::ValuesIn(kBadLines),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PrintScriptFixtureTest, TheSampleScriptsParse) {
  for (const char* name : {"all_calls.qvdoc", "two_pages.qvdoc"}) {
    // Binary mode hands the parser the line ends just as they are stored.
    std::ifstream in(host::fixturesDir() / "print" / name, std::ios::binary);
    // Braces keep this from being read as a function declaration, which parentheses around the two
    // iterators would allow.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened yields an empty string rather than an exception, so a lost
    // fixture stops here under its own name.
    ASSERT_FALSE(text.empty()) << name;
    std::string error;
    auto script = host::parsePrintScript(text, &error);
    ASSERT_TRUE(script.has_value()) << name << ": " << error;
    // Comments and blank lines are dropped; numbers are those of the text.
    EXPECT_EQ(script->lines.front().words.front(), "doc");
    // The doc line is the first one kept but the second in the text, so each sample must keep
    // exactly one line above it.
    EXPECT_EQ(script->lines.front().number, 2);
  }
}

TEST(PrintScriptFieldsTest, EachFieldSetsItsMemberAndBit) {
  struct Case {
    const char* text;
    // Byte offset of the member, which lets one loop check different members.
    size_t offset;
    // Signed, because the draft quality is stored as -1.
    short value;
    DWORD bit;
  };
  // The rows also vary the spelling: with or without the dm prefix, in either case, as a word or a
  // number. Hex is taken too: 0x258 is 2*256 + 5*16 + 8 = 600.
  const Case cases[] = {
      {"orientation=landscape", offsetof(DEVMODEW, dmOrientation), 2, DM_ORIENTATION},
      {"dmOrientation=1", offsetof(DEVMODEW, dmOrientation), 1, DM_ORIENTATION},
      {"papersize=9", offsetof(DEVMODEW, dmPaperSize), 9, DM_PAPERSIZE},
      {"copies=12", offsetof(DEVMODEW, dmCopies), 12, DM_COPIES},
      {"duplex=vertical", offsetof(DEVMODEW, dmDuplex), 2, DM_DUPLEX},
      {"color=monochrome", offsetof(DEVMODEW, dmColor), 1, DM_COLOR},
      {"printquality=300", offsetof(DEVMODEW, dmPrintQuality), 300, DM_PRINTQUALITY},
      {"printquality=draft", offsetof(DEVMODEW, dmPrintQuality), -1, DM_PRINTQUALITY},
      {"YResolution=0x258", offsetof(DEVMODEW, dmYResolution), 600, DM_YRESOLUTION},
      {"collate=true", offsetof(DEVMODEW, dmCollate), 1, DM_COLLATE},
      {"scale=50", offsetof(DEVMODEW, dmScale), 50, DM_SCALE},
  };
  for (const auto& c : cases) {
    // The filler is not zero, so the field bits start out partly set, and the four extra bytes
    // play the driver's private part.
    std::vector<uint8_t> dm(sizeof(DEVMODEW) + 4, 0xEE);
    std::string why;
    ASSERT_TRUE(host::setDevmodeField(dm, c.text, &why)) << c.text << ": " << why;
    short got = 0;
    std::memcpy(&got, dm.data() + c.offset, sizeof got);
    EXPECT_EQ(got, c.value) << c.text;
    DWORD fields = 0;
    std::memcpy(&fields, dm.data() + offsetof(DEVMODEW, dmFields), sizeof fields);
    // The new bit must be added to those already there: DM_ORIENTATION, 0x1, turns 0xEEEEEEEE into
    // 0xEEEEEEEF.
    EXPECT_EQ(fields, 0xEEEEEEEEu | c.bit) << c.text;
    // The driver's part after the public one is never touched.
    EXPECT_EQ(dm[sizeof(DEVMODEW)], 0xEE) << c.text;
  }
  // Zeroed this time, so that dmFields can be compared with a single bit and the form name is sure
  // to end in a zero.
  std::vector<uint8_t> dm(sizeof(DEVMODEW), 0);
  ASSERT_TRUE(host::setDevmodeField(dm, "formname=Letter"));
  const auto* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
  EXPECT_EQ(std::u16string(pub->dmFormName), u"Letter");
  EXPECT_EQ(pub->dmFields, DM_FORMNAME);
  // dmFormName has 32 places including the terminating zero, so 31 characters are the longest name
  // that fits.
  EXPECT_FALSE(host::setDevmodeField(dm, "formname=" + std::string(32, 'x')));
  EXPECT_FALSE(host::setDevmodeField(dm, "printquality=0"));
  // One byte less than the public part: a buffer that cannot hold a whole DEVMODEW is refused,
  // whatever the field.
  std::vector<uint8_t> shortDm(sizeof(DEVMODEW) - 1, 0);
  EXPECT_FALSE(host::setDevmodeField(shortDm, "copies=2"));
}

/// A bitmap file of \p bpp bits: the file header, BITMAPINFOHEADER, \p colours and rows.
std::vector<uint8_t> bitmapFile(int32_t width, int32_t height, uint16_t bpp,
                                const std::vector<uint32_t>& colours,
                                const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> f;
  // Low byte first, as bitmap files store their numbers; u32 builds on it with the low half first.
  auto u16 = [&](uint32_t v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // 14 bytes of file header and 40 of BITMAPINFOHEADER make 54, then four bytes a colour: with two
  // colours the rows start at 62.
  uint32_t bitsAt = 54 + static_cast<uint32_t>(colours.size()) * 4;
  f.push_back('B');
  f.push_back('M');
  u32(bitsAt + static_cast<uint32_t>(rows.size()));
  u32(0);
  u32(bitsAt);
  u32(40);
  u32(static_cast<uint32_t>(width));
  // A negative height survives the cast as two's complement, -2 becoming 0xFFFFFFFE, and marks the
  // rows as top-down.
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(bpp);
  // Compression, 0 for plain rows. It lands at byte 14 + 16 = 30, which the refusal test patches,
  // so the order of the fields above matters.
  u32(0);
  u32(static_cast<uint32_t>(rows.size()));
  u32(2835);
  u32(2835);
  u32(static_cast<uint32_t>(colours.size()));
  u32(0);
  // 0x00RRGGBB written low byte first comes out as blue, green, red, zero, the order of the file's
  // colour table.
  for (uint32_t c : colours) u32(c);
  // Rows go in untouched: the caller orders them and pads each to a multiple of four bytes.
  f.insert(f.end(), rows.begin(), rows.end());
  return f;
}

class BitmapFileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(m_dir); }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::filesystem::path write(const std::vector<uint8_t>& bytes) {
    // The name is fixed, so each write replaces the file before it, and a path returned earlier
    // then leads to the new bytes.
    auto path = m_dir / "image.bmp";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path reaches the reader.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path m_dir =
      std::filesystem::temp_directory_path() /
      ("qv-bmp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(BitmapFileTest, ReadsRowsBottomUpOrTopDownWithTheirColours) {
  // 3 x 2 at 24 bits: the bottom row comes first in the file, each row padded to 12 bytes.
  std::vector<uint8_t> rows = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0, 0, 0,
                               0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0, 0, 0};
  auto img = host::readBitmapFile(write(bitmapFile(3, 2, 24, {}, rows)), nullptr);
  ASSERT_TRUE(img.has_value());
  // Pixels are expected top row first as 0xRRGGBB, while the file holds blue first: bytes 01 02 03
  // become 0x030201, and the file's second row leads.
  EXPECT_EQ(img->pixels,
            (std::vector<ULONG>{0x0000FF, 0x00FF00, 0xFF0000, 0x030201, 0x060504, 0x090807}));
  // The same bytes with a negative height: now the file's first row is the top one.
  img = host::readBitmapFile(write(bitmapFile(3, -2, 24, {}, rows)), nullptr);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->pixels.front(), 0x030201u);
  // 4 bits: two colours used, high nibble first.
  img = host::readBitmapFile(
      write(bitmapFile(3, 1, 4, {0x00AA0000, 0x000000BB}, {0x10, 0x10, 0, 0})), nullptr);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->bitsPerPixel, 4u);
  // Bytes 0x10 0x10 hold the nibbles 1, 0, 1, 0; the width of 3 leaves the last one out. Pixels
  // stay indices here, with the colours in the palette.
  EXPECT_EQ(img->pixels, (std::vector<ULONG>{1, 0, 1}));
  EXPECT_EQ(img->palette, (std::vector<ULONG>{0xAA0000, 0x0000BB}));
}

TEST_F(BitmapFileTest, RefusesWhatIsNoBitmapOrTooLarge) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  };
  std::vector<uint8_t> rle = bitmapFile(1, 1, 8, {0}, {0, 0, 0, 0});
  rle[30] = 1;  // BI_RLE8
  // Four pixels of three bytes make 12 a row, which needs no padding, so four rows take 48 bytes.
  std::vector<uint8_t> cut = bitmapFile(4, 4, 24, {}, std::vector<uint8_t>(48, 0));
  // The header still promises all 48 bytes; only the end of the last row is gone.
  cut.resize(cut.size() - 1);
  // Each row must fail for its own reason. The text is longer than the 54 header bytes, so its
  // signature is what refuses it. Huge also has too few row bytes, yet the size must be reported,
  // so that check has to come before the one on the rows. The last case uses index 5 with a single
  // colour.
  const Case cases[] = {
      {"Text", std::vector<uint8_t>(60, 'x'), "not a bitmap file"},
      {"Compressed", rle, "not an uncompressed bitmap"},
      {"SixteenBits", bitmapFile(1, 1, 16, {}, {0, 0, 0, 0}), "bitmap of 16 bits"},
      {"Huge", bitmapFile(100000, 100000, 1, {0, 0}, {0, 0, 0, 0}), "bitmap size out of range"},
      {"ShortRows", cut, "short bitmap rows"},
      {"IndexBeyondTable", bitmapFile(1, 1, 8, {0}, {5, 0, 0, 0}), "pixel beyond the colours"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(host::readBitmapFile(write(c.bytes), &why).has_value()) << c.name;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
  }
}

TEST(PrintScriptWordsTest, QuotedTextKeepsItsBlanks) {
  auto script = host::parsePrintScript("devtext 1 50 b 0,0 \"two words\"  # note\n");
  ASSERT_TRUE(script.has_value());
  ASSERT_EQ(script->lines.size(), 1u);
  // The words are devtext, 1, 50, b, 0,0 and the text; the trailing note adds none.
  EXPECT_EQ(script->lines[0].words.size(), 6u);
  // The opening quote stays on the word and the closing one is dropped, which still tells quoted
  // text from a bare word.
  EXPECT_EQ(script->lines[0].words[5], "\"two words");
}

}  // namespace
