// tests/vek/core/qvrle/vek_qvrlecodec_test.cpp - run-length encode and decode engines
#include "vek/vek_qvrlecodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/vek_test_qvrle.h"
#include "vek/vek_qvrlebuffer.h"

namespace vek::test {
namespace vek_qvrlecodec_test {

// Shared set-up for the engine tests. Unlike the buffer tests, these do not end sources or engines
// one by one; TearDown only terminates the manager they were built on.
class QVRLECodecEngineTest : public ::testing::Test {
 protected:
  /// A raw 1-bit source of \p width pixels, one row per block.
  VEK_Engine* raw_source(uint64_t width, const std::vector<std::vector<uint8_t>>& rows,
                         uint16_t channels = 1, uint16_t bits = 1) {
    // The image height is the number of rows given. Each row must already have the byte length
    // that width, channels and bits call for, as nothing here pads or checks it.
    VEK_Header h(&m);
    one_bit_header(h, width, rows.size(), VEK_EncodeType_raw::instance());
    h.channels = channels;
    h.bits_per_sample = bits;
    return make_source(m, h, rows);
  }
  void TearDown() override {
    VEK_Status s(&m);
    m.terminate(s);
  }
  TestManager m;
};

TEST_F(QVRLECodecEngineTest, EncodesRowsAsRunsAndTerminators) {
  // width 10: 1111 1111 11|00 0000, then an empty row, then 1010 0000 01|00 0000
  VEK_Engine* src = raw_source(10, {{0xFF, 0xFF}, {0x00, 0x00}, {0xA0, 0x40}});
  VEK_EncodeQVRLE enc(&m);
  VEK_Engine* coded = enc.engine(src);
  ASSERT_NE(coded, nullptr);
  EXPECT_EQ(coded->header()->encode_type(), VEK_EncodeType_qv_rle::instance());
  EXPECT_EQ(coded->header()->width, 10u);
  EXPECT_EQ(coded->header()->height, 3u);
  // Each value is four bytes, lowest byte first, so the run end 9 appears as 09 00 00 00. Start
  // and end are both inclusive, which is why a single pixel such as 2 is coded as (2, 2).
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,  // run (0, 9), padding bits ignored
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // end of line 0
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // line 1: the terminator alone
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // run (0, 0)
      0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // run (2, 2)
      0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,  // run (9, 9)
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // end of line 2
  };
  EXPECT_EQ(drain(coded), expected);
  expectNoError(m);
}

TEST_F(QVRLECodecEngineTest, BlocksAreFullExceptTheLast) {
  // width 10: blocks of the largest line, ((10 + 1) / 2) x 8 + 8 = 48 bytes; 20 empty
  // lines give 160 bytes: three full blocks and one of 16.
  VEK_Engine* src = raw_source(10, std::vector<std::vector<uint8_t>>(20, {0x00, 0x00}));
  VEK_EncodeQVRLE enc(&m);
  std::vector<uint64_t> blocks;
  const auto bytes = drain(enc.engine(src), &blocks);
  // An empty line is just its 8-byte terminator, so six lines share each 48-byte block. Blocks
  // therefore do not correspond to rows, and a reader has to find line ends from the terminators.
  EXPECT_EQ(blocks, (std::vector<uint64_t>{48, 48, 48, 16}));
  EXPECT_EQ(bytes, std::vector<uint8_t>(160, 0xFF));
  expectNoError(m);
}

TEST_F(QVRLECodecEngineTest, OperatorsPassTheirTargetEncodingUnchanged) {
  VEK_Engine* coded = make_coded_source(m, 8, 1, le_bytes({T, T}));
  VEK_EncodeQVRLE enc(&m);
  // The very same engine pointer must come back, not a new engine that copies its input.
  EXPECT_EQ(enc.engine(coded), coded);
  VEK_Engine* raw = raw_source(8, {{0x00}});
  VEK_DecodeQVRLE dec(&m);
  EXPECT_EQ(dec.engine(raw), raw);
  EXPECT_EQ(enc.encode_type(), VEK_EncodeType_qv_rle::instance());
  // The decoder also reports the run-length type, although the engine it builds delivers raw rows:
  // the value names the coding it handles, not its output.
  EXPECT_EQ(dec.encode_type(), VEK_EncodeType_qv_rle::instance());
  expectNoError(m);
}

TEST_F(QVRLECodecEngineTest, NullUpstreamIsABadArgument) {
  VEK_EncodeQVRLE enc(&m);
  EXPECT_EQ(enc.engine(nullptr), nullptr);
  expectStatus(m, {0x80800000, "VEK_EncodeQVRLE::engine()"});
  // The manager is terminated between the two halves, since the second expects a status that names
  // the decoder instead of the encoder.
  VEK_Status s(&m);
  m.terminate(s);
  VEK_DecodeQVRLE dec(&m);
  EXPECT_EQ(dec.engine(nullptr), nullptr);
  expectStatus(m, {0x80800000, "VEK_DecodeQVRLE::engine()"});
}

// One unsupported header for the encoder. row_bytes has to match the other fields: 8 pixels of 2
// channels at 1 bit make 16 bits or 2 bytes, and 8 pixels of 1 channel at 8 bits make 8 bytes.
struct RefusedInput {
  const char* name;
  uint16_t channels;
  uint16_t bits;
  size_t row_bytes;  // of an 8-pixel row
};
const RefusedInput kRefused[] = {{"TwoChannels", 2, 1, 2}, {"EightBits", 1, 8, 8}};

class QVRLEEncodeRefusal : public QVRLECodecEngineTest,
                           public ::testing::WithParamInterface<RefusedInput> {};

TEST_P(QVRLEEncodeRefusal, ReportsUnsupportedInput) {
  VEK_Engine* src = raw_source(8, {std::vector<uint8_t>(GetParam().row_bytes)}, GetParam().channels,
                               GetParam().bits);
  ASSERT_NE(src, nullptr);
  VEK_EncodeQVRLE enc(&m);
  // The refusal comes when the engine is built, before any row is drained, and the status names
  // the engine's initiate() rather than the operator's engine().
  EXPECT_EQ(enc.engine(src), nullptr);
  expectStatus(m, {0x81000000, "VEK_EncodeQVRLEEngine::initiate()"});
}

INSTANTIATE_TEST_SUITE_P(Headers, QVRLEEncodeRefusal, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(QVRLECodecEngineTest, DecodeRefusesTwoChannels) {
  VEK_Header h(&m);
  one_bit_header(h, 8, 1, VEK_EncodeType_qv_rle::instance());
  h.channels = 2;
  VEK_DecodeQVRLE dec(&m);
  // The code tells the two refusals apart: a null source would give 0x80800000, so 0x81000000
  // shows that the source was built and its channel count was turned down.
  EXPECT_EQ(dec.engine(make_source(m, h, {le_bytes({T, T})})), nullptr);
  expectStatus(m, {0x81000000, "VEK_DecodeQVRLEEngine::initiate()"});
}

TEST_F(QVRLECodecEngineTest, DecodesRunsIntoRows) {
  // width 12: (0, 3) (10, 11) -> 1111 0000 0011 | 0000; then (4, 8) -> 0000 1111 1000
  VEK_Engine* src = make_coded_source(m, 12, 2, le_bytes({0, 3, 10, 11, T, T, 4, 8, T, T}));
  VEK_DecodeQVRLE dec(&m);
  VEK_Engine* raw = dec.engine(src);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->header()->encode_type(), VEK_EncodeType_raw::instance());
  // Pixel 0 is the top bit of its byte, and each 12-pixel row takes two bytes. Pixels 10 and 11
  // are therefore 0x30 in the second byte of row 0, and pixel 8 is 0x80 in that of row 1.
  EXPECT_EQ(drain(raw), (std::vector<uint8_t>{0xF0, 0x30, 0x0F, 0x80}));
  expectNoError(m);
}

TEST_F(QVRLECodecEngineTest, TwelveByteBlockFailsTheDecode) {
  VEK_Header h(&m);
  one_bit_header(h, 8, 2, VEK_EncodeType_qv_rle::instance());
  // (0, 0), then half a pair: a block of 12 bytes holds no whole number of pairs
  VEK_Engine* src = make_source(m, h, {le_bytes({0, 0, T}), le_bytes({T, T, T})});
  VEK_DecodeQVRLE dec(&m);
  VEK_Engine* raw = dec.engine(src);
  // The block length is not known to be wrong when the engine is built, so engine() succeeds and
  // the error appears only while draining, with no row delivered.
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(drain(raw).empty());
  expectStatus(m, {0x80400000, "VEK_DecodeQVRLEEngine::execute()"});
}

TEST_F(QVRLECodecEngineTest, CorruptRunFailsTheDecode) {
  VEK_Engine* src = make_coded_source(m, 8, 1, le_bytes({0, 8, T, T}));  // end = width
  VEK_DecodeQVRLE dec(&m);
  // The last pixel of an 8-pixel line is 7, so an end of 8 is the smallest one that must be
  // rejected. No partly filled row may come out.
  EXPECT_TRUE(drain(dec.engine(src)).empty());
  expectStatus(m, {0x80400000, "VEK_DecodeQVRLEEngine::execute()"});
}

TEST_F(QVRLECodecEngineTest, StreamEndingEarlyFailsTheDecode) {
  VEK_Engine* src = make_coded_source(m, 8, 3, le_bytes({T, T, 1, 2}));
  VEK_DecodeQVRLE dec(&m);
  EXPECT_EQ(drain(dec.engine(src)), std::vector<uint8_t>{0x00});  // line 0 only
  expectStatus(m, {0x80400000, "VEK_DecodeQVRLEEngine::execute()"});
}

/// A random row with about \p percent set pixels, padding bits random too.
std::vector<uint8_t> random_row(std::mt19937& rng, uint64_t width, int percent) {
  std::vector<uint8_t> row((width + 7) / 8);
  std::uniform_int_distribution<int> d(0, 99);
  // Eight draws shift into each byte, the first ending up as the top bit. Draws run from 0 to 99,
  // so 0 percent sets no bit and 100 percent sets all of them.
  for (auto& b : row)
    for (int bit = 0; bit < 8; ++bit) b = static_cast<uint8_t>(b << 1 | (d(rng) < percent));
  return row;
}

class QVRLEEngineRoundTrip : public QVRLECodecEngineTest,
                             public ::testing::WithParamInterface<uint64_t> {};

TEST_P(QVRLEEngineRoundTrip, ReproducesRandomImages) {
  const uint64_t width = GetParam();
  // The seed depends only on the width, so a failing width gives the same rows on every run.
  std::mt19937 rng(static_cast<uint32_t>(width) + 17);
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> expected;
  for (int percent : {0, 5, 50, 95, 100}) {
    for (int y = 0; y < 12; ++y) {
      rows.push_back(random_row(rng, width, percent));
      auto clean = rows.back();
      // The decoder writes clear padding, so the random padding bits must go before comparing. For
      // width 10, 10 % 8 = 2 and 0xFF << 6 keeps 0xC0 in the low byte. A width divisible by 8 must
      // skip this, as a shift by 8 would wipe its last byte.
      if (width % 8) clean.back() &= static_cast<uint8_t>(0xFF << (8 - width % 8));
      expected.insert(expected.end(), clean.begin(), clean.end());
    }
  }
  VEK_EncodeQVRLE enc(&m);
  VEK_DecodeQVRLE dec(&m);
  // The decoder reads straight from the encoder, whose blocks may end in the middle of a line, so
  // this also covers lines that continue from one block into the next.
  VEK_Engine* out = dec.engine(enc.engine(raw_source(width, rows)));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(drain(out), expected);
  expectNoError(m);
}

// The widths lie around the 8-bit and 32-bit boundaries, where padding and partly filled last
// words occur, and include a single pixel and one long line. The W prefix keeps the generated
// names from starting with a digit.
INSTANTIATE_TEST_SUITE_P(Widths, QVRLEEngineRoundTrip,
                         ::testing::Values(1, 7, 8, 10, 31, 32, 33, 40, 64, 1000),
                         [](const auto& i) { return "W" + std::to_string(i.param); });

}  // namespace vek_qvrlecodec_test
}  // namespace vek::test
