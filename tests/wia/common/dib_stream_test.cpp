// tests/wia/common/dib_stream_test.cpp - the BMP reader: line and header sizes, the checks
// in their precedence, the layout checks, short files and the in-place flip

#include "qvwia/dib_stream.h"

#include <gtest/gtest.h>

#include "host/stream.h"
#include "support/bmp_file.h"
#include "win/error.h"
#include "win/wia.h"

namespace wia_dib_test {

using qvtest::Bmp;
using qvtest::patternPage;

// Tests the BMP reader at two levels: the size formulas alone, then whole files read through a
// stream. The fixture resets the host, holds the block of the latest read and frees it before the
// next one or at teardown. Refusals come from a table whose entries each damage a well-formed
// page, while the other tests compare accepted pages with their source lines or check stream
// failures and the starting position.
TEST(DibSizesTest, LineBytesAndHeaderSizes) {
  // Lines are padded to 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8, 5 pixels of 24 bits
  // need 15 and take 16. Depths 16 and 32 give back the width itself.
  struct {
    DWORD bits;
    LONG width;
    DWORD line;
  } const kLines[] = {{1, 1, 4},  {1, 32, 4},  {1, 33, 8},  {8, 1, 4},  {8, 5, 8},
                      {24, 1, 4}, {24, 4, 12}, {24, 5, 16}, {16, 7, 7}, {32, 9, 9}};
  for (const auto& c : kLines) EXPECT_EQ(qvwia::DibLineBytes(c.bits, c.width), c.line) << c.bits;
  // 54 bytes of headers plus 4 per palette entry: 54 + 2 * 4 = 62 and 54 + 256 * 4 = 1078.
  EXPECT_EQ(qvwia::DibHeaderSize(1), 62u);
  EXPECT_EQ(qvwia::DibHeaderSize(8), 1078u);
  EXPECT_EQ(qvwia::DibHeaderSize(24), 54u);
  EXPECT_EQ(qvwia::DibHeaderSize(32), 54u);
  EXPECT_EQ(qvwia::DibHeaderSize(16), 0u);
  EXPECT_EQ(qvwia::DibHeaderSize(4), 0u);
}

class DibReadTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // Reads \p file; \returns the status and keeps the block in block_.
  HRESULT read(const std::vector<uint8_t>& file) {
    // Lets one test read several files without leaking; before the first read the pointer is still
    // null.
    qvwia::FreeDib(block_);
    IStream* s = host::streamOf(file);
    // A value no test expects, so a reader that leaves the status unset is noticed.
    HRESULT status = 12345;
    block_ = qvwia::ReadDibFromStream(s, &pixels_, &size_, &status);
    // Released before the tests look at the block, which therefore has to hold its own bytes.
    s->Release();
    return status;
  }
  void TearDown() override { qvwia::FreeDib(block_); }
  BYTE* block_ = nullptr;
  BYTE* pixels_ = nullptr;
  DWORD size_ = 0;
};

// Little-endian in any host order; the caller makes sure that at + 4 bytes exist, as the vector is
// not grown.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The name becomes part of the test's name, so it must be unique and purely alphanumeric. A plain
// function pointer suffices because the lambdas capture nothing.
struct BadCase {
  const char* name;
  void (*edit)(std::vector<uint8_t>&);
  HRESULT expected;
};
constexpr HRESULT kBadFormat = static_cast<HRESULT>(0x8007000Bu);
constexpr HRESULT kNotBitmap = static_cast<HRESULT>(0x80070491u);
constexpr HRESULT kBadLength = static_cast<HRESULT>(0x80070018u);
constexpr HRESULT kBadPixels = static_cast<HRESULT>(0x800707D0u);
// The "Wins" entries break two rules at once to pin the order of checks: offset before reserved
// words, reserved words before the type.
const BadCase kBad[] = {
    {"ReservedWord", [](auto& f) { f[8] = 1; }, kBadFormat},
    {"ReservedWinsOverType", [](auto& f) { f[6] = 1, f[0] = 'X'; }, kBadFormat},
    {"NotBM", [](auto& f) { f[1] = 'N'; }, kNotBitmap},
    {"OffsetNotBelowSize", [](auto& f) { Put32(f, 10, static_cast<uint32_t>(f.size())); },
     kBadLength},
    {"OffsetWinsOverReserved", [](auto& f) { f[6] = 1, Put32(f, 10, 0xFFFFFFFF); }, kBadLength},
    {"ShortFileHeader",
     [](auto& f) {
       // Ten bytes keep the size field at 2 to 5 but cut the 14-byte file header off before its
       // offset field at 10.
       f.resize(10);
       Put32(f, 2, 100);
       f.resize(10);
     },
     kBadLength},
    {"WidthZero", [](auto& f) { Put32(f, 18, 0); }, kBadPixels},
    {"WidthNegative", [](auto& f) { Put32(f, 18, static_cast<uint32_t>(-3)); }, kBadPixels},
    {"HeightZero", [](auto& f) { Put32(f, 22, 0); }, kBadPixels},
    {"TwoPlanes", [](auto& f) { f[26] = 2; }, kBadPixels},
    {"ShortInfoHeader", [](auto& f) { f.resize(40); }, kBadLength},
    {"FourBits", [](auto& f) { f[28] = 4; }, kBadPixels},
    {"RunLength", [](auto& f) { f[30] = 1; }, kBadPixels},
    // Layouts the core cannot work on.
    {"InfoHeaderOf108", [](auto& f) { f[14] = 108; }, kBadFormat},
    {"PaletteShort", [](auto& f) { Put32(f, 10, 54 + 16 * 4); }, kBadFormat},
    {"SizeBelowTheLines", [](auto& f) { Put32(f, 2, static_cast<uint32_t>(f.size() - 1)); },
     kBadFormat},
    {"HugeSize", [](auto& f) { Put32(f, 2, 0x90000000u); }, WIA_ERROR_GENERAL_ERROR},
    {"FileEndsEarly", [](auto& f) { f.pop_back(); }, S_FALSE},
};

// The fixture already derives from Test, so only the parameter interface is added, not
// TestWithParam.
class DibBadTest : public DibReadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DibBadTest, RefusesWithItsCode) {
  // 1078 header bytes and 3 lines of 8 make 1102, so the entry that lowers the size field to 1101
  // falls one byte short of the lines.
  std::vector<uint8_t> f = patternPage(5, 3, 8).file();
  GetParam().edit(f);
  EXPECT_EQ(read(f), GetParam().expected);
  // Needed beside the status, since S_FALSE for a file that ends early passes SUCCEEDED although
  // there is no block.
  EXPECT_EQ(block_, nullptr);
  EXPECT_EQ(pixels_, nullptr);
  EXPECT_EQ(size_, 0u);
}
INSTANTIATE_TEST_SUITE_P(Dib, DibBadTest, ::testing::ValuesIn(kBad),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DibReadTest, BottomUpLinesAreTurnedTopDownInPlace) {
  for (uint16_t bits : {1, 8, 24}) {
    // A width of 9 leaves padding at all three depths, and 5 lines give an in-place flip a middle
    // line without a partner.
    const Bmp page = patternPage(9, 5, bits);
    const std::vector<uint8_t> file = page.file();
    ASSERT_EQ(read(file), S_OK) << bits;
    EXPECT_EQ(size_, file.size());
    EXPECT_EQ(pixels_, block_ + page.headerSize());
    EXPECT_EQ(0, std::memcmp(pixels_, page.lines.data(), page.lines.size())) << bits;
    EXPECT_EQ(qvwia::LoadDibInfoHeader(block_).biHeight, 5);
    EXPECT_EQ(0, std::memcmp(block_ + 54, file.data() + 54, page.headerSize() - 54));  // palette

    // The same page stored top-down must come out identical, with a positive height again.
    ASSERT_EQ(read(page.file(/*topDown=*/true)), S_OK);
    EXPECT_EQ(qvwia::LoadDibInfoHeader(block_).biHeight, 5);
    EXPECT_EQ(0, std::memcmp(pixels_, page.lines.data(), page.lines.size())) << bits;
  }
}

TEST_F(DibReadTest, StreamFailuresPassThrough) {
  HRESULT status = S_OK;
  EXPECT_EQ(qvwia::ReadDibFromStream(nullptr, &pixels_, &size_, &status), nullptr);
  EXPECT_EQ(status, E_POINTER);
  for (bool seek : {true, false}) {
    IStream* s = host::streamOf(patternPage(3, 3, 8).file());
    // One fault per pass, so the seek and the read are each shown to hand their own error on.
    host::StreamFaults faults;
    (seek ? faults.seekError : faults.readError) = E_ACCESSDENIED;
    host::setStreamFaults(s, faults);
    EXPECT_EQ(qvwia::ReadDibFromStream(s, &pixels_, &size_, &status), nullptr);
    EXPECT_EQ(status, E_ACCESSDENIED);
    s->Release();
  }
}

TEST_F(DibReadTest, ReadsFromTheStartWhereverTheStreamStands) {
  IStream* s = host::streamOf(patternPage(3, 3, 24).file());
  LARGE_INTEGER to{};
  // Position 20 lies inside the info header, so a reader that did not go back to the start would
  // take the wrong bytes for a file header.
  to.QuadPart = 20;
  s->Seek(to, STREAM_SEEK_SET, nullptr);
  HRESULT status = E_FAIL;
  block_ = qvwia::ReadDibFromStream(s, &pixels_, &size_, &status);
  EXPECT_EQ(status, S_OK);
  EXPECT_NE(block_, nullptr);
  s->Release();
}

}  // namespace wia_dib_test
