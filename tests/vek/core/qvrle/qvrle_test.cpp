// tests/vek/core/qvrle/qvrle_test.cpp - run-length line codec
#include "vek/qvrle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace qvrle_test {

constexpr uint32_t T = 0xFFFFFFFF;  // terminator value

/// Collects written values; refuses every value after \p limit of them.
class VectorOut : public QVRLEEncoder::DataOutStream {
 public:
  explicit VectorOut(size_t limit = SIZE_MAX) : m_limit(limit) {}
  bool write(uint32_t value) override {
    if (values.size() >= m_limit) return false;
    values.push_back(value);
    return true;
  }
  std::vector<uint32_t> values;

 private:
  size_t m_limit;
};

/// Hands out the given values, then reports the end; counts reads after the end.
class VectorIn : public QVRLEDecoder::DataInStream {
 public:
  explicit VectorIn(std::vector<uint32_t> v) : m_values(std::move(v)) {}
  bool read(uint32_t& value) override {
    if (m_pos >= m_values.size()) {
      ++reads_after_end;
      return false;
    }
    value = m_values[m_pos++];
    return true;
  }
  int reads_after_end = 0;

 private:
  std::vector<uint32_t> m_values;
  size_t m_pos = 0;
};

size_t row_bytes(int32_t width) { return (static_cast<size_t>(width) + 7) / 8; }

/// Largest coded line of width w in bytes: ((w + 1) / 2) runs and the terminator.
size_t largest_line(int32_t width) { return ((static_cast<size_t>(width) + 1) / 2) * 8 + 8; }

std::vector<uint32_t> encode_row(int32_t width, const std::vector<uint8_t>& row) {
  VectorOut out;
  QVRLEEncoder enc(&out, width);
  EXPECT_TRUE(enc.encode(row.data()));
  EXPECT_EQ(enc.state(), QVRLE::kGood);
  return out.values;
}

// ---- encoding goldens -------------------------------------------------------------------

struct EncodeCase {
  const char* name;
  int32_t width;
  std::vector<uint8_t> row;  // exactly (width + 7) / 8 bytes
  std::vector<uint32_t> coded;
};

const EncodeCase kEncode[] = {
    // width 10, 0xFF 0xFF: one run (0, 9), the six padding bits ignored
    {"Width10AllSet", 10, {0xFF, 0xFF}, {0, 9, T, T}},
    // no set pixel: the terminator alone
    {"Width16Empty", 16, {0x00, 0x00}, {T, T}},
    // 64 set pixels: the run carried across the two words
    {"Width64AllSet", 64, std::vector<uint8_t>(8, 0xFF), {0, 63, T, T}},
    // 1010 0101 0000 1111: pixels 0, 2, 5, 7 and 12..15
    {"Width16Mixed", 16, {0xA5, 0x0F}, {0, 0, 2, 2, 5, 5, 7, 7, 12, 15, T, T}},
    // width 40: the last word holds only the fifth byte; pixel 31 joins pixel 32
    {"Width40AcrossPartialWord", 40, {0x00, 0x00, 0x00, 0x01, 0x80}, {31, 32, T, T}},
    // width 40: a full fifth byte
    {"Width40LastByte", 40, {0x00, 0x00, 0x00, 0x00, 0xFF}, {32, 39, T, T}},
    // width 33 all ones: the seven padding bits of the fifth byte are ignored
    {"Width33AllSet", 33, std::vector<uint8_t>(5, 0xFF), {0, 32, T, T}},
    // width 1: only the first bit counts
    {"Width1Set", 1, {0xFF}, {0, 0, T, T}},
    {"Width1PaddingOnly", 1, {0x7F}, {T, T}},
    // width 31 all set: the last bit of the word is padding
    {"Width31AllSet", 31, std::vector<uint8_t>(4, 0xFF), {0, 30, T, T}},
    // a full clear word closes the run opened in the word before
    {"Width96RunClosedByClearWord",
     96,
     {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00},
     {30, 31, 64, 64, T, T}},
    // a full set word extends the run opened in the word before
    {"Width72RunExtendedBySetWord",
     72,
     {0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0},
     {31, 65, T, T}},
};

class QVRLEEncoderGolden : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(QVRLEEncoderGolden, WritesRunsAndTerminator) {
  const EncodeCase& c = GetParam();
  ASSERT_EQ(c.row.size(), row_bytes(c.width));
  // Heap copy of exactly the row's bytes: a read past it trips the sanitizer.
  std::vector<uint8_t> row(c.row);
  EXPECT_EQ(encode_row(c.width, row), c.coded);
}

INSTANTIATE_TEST_SUITE_P(Rows, QVRLEEncoderGolden, ::testing::ValuesIn(kEncode),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(QVRLEEncoderTest, AlternatingPixelsReachTheLargestLine) {
  for (int32_t width : {1, 2, 7, 8, 9, 33, 1000}) {
    std::vector<uint8_t> row(row_bytes(width), 0xAA);
    const auto coded = encode_row(width, row);
    EXPECT_EQ(coded.size() * 4, largest_line(width)) << width;
  }
  // width 1: one run at most, 16 bytes
  EXPECT_EQ(largest_line(1), 16u);
}

TEST(QVRLEEncoderTest, BadArgumentsSetStateMinusOne) {
  VectorOut out;
  EXPECT_EQ(QVRLEEncoder(nullptr, 8).state(), QVRLE::kBadArgument);
  EXPECT_EQ(QVRLEEncoder(&out, 0).state(), QVRLE::kBadArgument);
  EXPECT_EQ(QVRLEEncoder(&out, -5).state(), QVRLE::kBadArgument);

  QVRLEEncoder enc(&out, 8);
  EXPECT_FALSE(enc.encode(nullptr));
  EXPECT_EQ(enc.state(), QVRLE::kBadArgument);
  const uint8_t row[1] = {0x80};
  EXPECT_FALSE(enc.encode(row));
  EXPECT_EQ(enc.state(), QVRLE::kUsedAfterFailure);
  enc.reset();
  EXPECT_TRUE(enc.encode(row));
  EXPECT_EQ(out.values, (std::vector<uint32_t>{0, 0, T, T}));
}

TEST(QVRLEEncoderTest, RefusedValueSetsStateMinusTwoAndKeepsWhatWasWritten) {
  const uint8_t row[2] = {0xF0, 0x0F};  // runs (0, 3) and (12, 15)
  for (size_t limit = 0; limit < 6; ++limit) {
    VectorOut out(limit);
    QVRLEEncoder enc(&out, 16);
    EXPECT_FALSE(enc.encode(row)) << limit;
    EXPECT_EQ(enc.state(), QVRLE::kStreamFailed);
    const std::vector<uint32_t> full = {0, 3, 12, 15, T, T};
    EXPECT_EQ(out.values, std::vector<uint32_t>(full.begin(), full.begin() + limit));
    EXPECT_FALSE(enc.encode(row));
    EXPECT_EQ(enc.state(), QVRLE::kUsedAfterFailure);
  }
}

// ---- decoding ---------------------------------------------------------------------------

TEST(QVRLEDecoderTest, SetsRunsAndClearsTheRest) {
  // width 20: (1, 3) and (6, 17) -> 0111 0011, 1111 1111, 1100 0000
  VectorIn in({1, 3, 6, 17, T, T, 9, 9, T, 0});
  QVRLEDecoder dec(&in, 20);
  std::vector<uint8_t> row(3, 0x5A);  // old contents must go
  ASSERT_TRUE(dec.decode(row.data()));
  EXPECT_EQ(row, (std::vector<uint8_t>{0x73, 0xFF, 0xC0}));
  // Second line: one pixel; the terminator's second value is not checked.
  ASSERT_TRUE(dec.decode(row.data()));
  EXPECT_EQ(row, (std::vector<uint8_t>{0x00, 0x40, 0x00}));
  EXPECT_EQ(dec.state(), QVRLE::kGood);
}

TEST(QVRLEDecoderTest, RunsWithinOneByteAndAcrossTwo) {
  // width 16: (2, 4) -> 0011 1000; (7, 8) -> bit 0 of byte 0, bit 7 of byte 1
  VectorIn in({2, 4, 7, 8, T, T});
  QVRLEDecoder dec(&in, 16);
  std::vector<uint8_t> row(2);
  ASSERT_TRUE(dec.decode(row.data()));
  EXPECT_EQ(row, (std::vector<uint8_t>{0x39, 0x80}));
}

struct DecodeFailure {
  const char* name;
  int32_t width;
  std::vector<uint32_t> stream;
  int32_t state;
};

const DecodeFailure kDecodeFailures[] = {
    {"StartAfterEnd", 16, {3, 2, T, T}, QVRLE::kRunOutside},
    {"EndAtWidth", 16, {0, 16, T, T}, QVRLE::kRunOutside},
    {"EndFarOutside", 16, {0, 0xFFFFFFFE, T, T}, QVRLE::kRunOutside},
    {"EndsBeforeAnyValue", 16, {}, QVRLE::kStreamFailed},
    {"EndsInsideAPair", 16, {1}, QVRLE::kStreamFailed},
    {"EndsBeforeTerminator", 16, {1, 2}, QVRLE::kStreamFailed},
    {"EndsInsideTerminator", 16, {1, 2, T}, QVRLE::kStreamFailed},
};

class QVRLEDecoderFailure : public ::testing::TestWithParam<DecodeFailure> {};

TEST_P(QVRLEDecoderFailure, ReportsStateThenRefusesUntilReset) {
  const DecodeFailure& c = GetParam();
  VectorIn in(c.stream);
  QVRLEDecoder dec(&in, c.width);
  std::vector<uint8_t> row(row_bytes(c.width));
  EXPECT_FALSE(dec.decode(row.data()));
  EXPECT_EQ(dec.state(), c.state);
  EXPECT_LE(in.reads_after_end, 1);
  EXPECT_FALSE(dec.decode(row.data()));
  EXPECT_EQ(dec.state(), QVRLE::kUsedAfterFailure);
  dec.reset();
  EXPECT_EQ(dec.state(), QVRLE::kGood);
}

INSTANTIATE_TEST_SUITE_P(Streams, QVRLEDecoderFailure, ::testing::ValuesIn(kDecodeFailures),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(QVRLEDecoderTest, KeepsRunsDecodedBeforeABadOne) {
  VectorIn in({0, 3, 5, 4, T, T});
  QVRLEDecoder dec(&in, 8);
  std::vector<uint8_t> row(1);
  EXPECT_FALSE(dec.decode(row.data()));
  EXPECT_EQ(dec.state(), QVRLE::kRunOutside);
  EXPECT_EQ(row[0], 0xF0);
}

TEST(QVRLEDecoderTest, ResetMakesAFailedDecoderUsable) {
  VectorIn in({3, 2, 0, 0, T, T});
  QVRLEDecoder dec(&in, 8);
  std::vector<uint8_t> row(1);
  EXPECT_FALSE(dec.decode(row.data()));
  dec.reset();
  ASSERT_TRUE(dec.decode(row.data()));  // reads on after the bad pair
  EXPECT_EQ(row[0], 0x80);
}

TEST(QVRLEDecoderTest, BadArgumentsSetStateMinusOne) {
  VectorIn in({T, T});
  EXPECT_EQ(QVRLEDecoder(nullptr, 8).state(), QVRLE::kBadArgument);
  EXPECT_EQ(QVRLEDecoder(&in, 0).state(), QVRLE::kBadArgument);
  QVRLEDecoder dec(&in, 8);
  EXPECT_FALSE(dec.decode(nullptr));
  EXPECT_EQ(dec.state(), QVRLE::kBadArgument);
}

// A codec built with a wrong width stays refused: reset must not let a decode write a row of
// the width it was given.
TEST(QVRLETest, ResetKeepsACodecRefusedAtConstruction) {
  VectorIn in({0, 40, T, T});
  VectorOut out;
  std::vector<uint8_t> row(8, 0xAA);
  for (const int32_t width : {0, -1, -64}) {
    QVRLEDecoder dec(&in, width);
    dec.reset();
    EXPECT_EQ(dec.state(), QVRLE::kBadArgument) << width;
    EXPECT_FALSE(dec.decode(row.data()));
    QVRLEEncoder enc(&out, width);
    enc.reset();
    EXPECT_FALSE(enc.encode(row.data()));
  }
  QVRLEDecoder nostream(nullptr, 8);
  nostream.reset();
  EXPECT_FALSE(nostream.decode(row.data()));
  EXPECT_EQ(row, std::vector<uint8_t>(8, 0xAA));
  EXPECT_TRUE(out.values.empty());
}

TEST(QVRLELineTest, ResetClearsStateAndCounts) {
  QVRLELine line;
  EXPECT_EQ(line.state(), QVRLE::kGood);
  line.reset();
  EXPECT_EQ(line.count(), 0u);
  EXPECT_EQ(line.capacity(), 0u);
  EXPECT_EQ(line.values(), nullptr);
}

// ---- round trips ------------------------------------------------------------------------

/// A random row with about \p percent set pixels, its padding bits random too.
std::vector<uint8_t> random_row(std::mt19937& rng, int32_t width, int percent) {
  std::vector<uint8_t> row(row_bytes(width));
  std::uniform_int_distribution<int> d(0, 99);
  for (auto& b : row)
    for (int bit = 0; bit < 8; ++bit) b = static_cast<uint8_t>(b << 1 | (d(rng) < percent));
  return row;
}

/// \p row with its padding bits cleared.
std::vector<uint8_t> masked(std::vector<uint8_t> row, int32_t width) {
  if (width % 8) row.back() &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  return row;
}

class QVRLERoundTrip : public ::testing::TestWithParam<int32_t> {};

TEST_P(QVRLERoundTrip, ReproducesRandomImages) {
  const int32_t width = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(width) * 7919u);
  for (int percent : {0, 3, 50, 97, 100}) {
    constexpr int kLines = 40;
    std::vector<std::vector<uint8_t>> image;
    VectorOut out;
    QVRLEEncoder enc(&out, width);
    for (int y = 0; y < kLines; ++y) {
      image.push_back(random_row(rng, width, percent));
      const size_t before = out.values.size();
      ASSERT_TRUE(enc.encode(image.back().data()));
      // Every line: increasing, non-touching runs inside the width, within the bound.
      const size_t n = out.values.size() - before;
      ASSERT_LE(n * 4, largest_line(width));
      ASSERT_EQ(n % 2, 0u);
      for (size_t i = before; i + 2 < out.values.size(); i += 2) {
        ASSERT_LE(out.values[i], out.values[i + 1]);
        ASSERT_LT(out.values[i + 1], static_cast<uint32_t>(width));
        if (i > before) {
          ASSERT_GE(out.values[i], out.values[i - 1] + 2);
        }
      }
      ASSERT_EQ(out.values[out.values.size() - 2], T);
      ASSERT_EQ(out.values.back(), T);
    }
    VectorIn in(out.values);
    QVRLEDecoder dec(&in, width);
    for (int y = 0; y < kLines; ++y) {
      std::vector<uint8_t> row(row_bytes(width));
      ASSERT_TRUE(dec.decode(row.data()));
      ASSERT_EQ(row, masked(image[y], width)) << "line " << y << " at " << percent << "%";
    }
    EXPECT_FALSE(dec.decode(std::vector<uint8_t>(row_bytes(width)).data()));
    EXPECT_EQ(dec.state(), QVRLE::kStreamFailed);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, QVRLERoundTrip,
                         ::testing::Values(1, 7, 8, 10, 31, 32, 33, 40, 64, 1000),
                         [](const auto& i) { return "W" + std::to_string(i.param); });

// ---- corrupt and truncated streams ------------------------------------------------------

TEST(QVRLEDecoderFuzz, TruncatedStreamsFailAtTheCutLine) {
  std::mt19937 rng(12345);
  for (int32_t width : {1, 10, 33, 200}) {
    VectorOut out;
    QVRLEEncoder enc(&out, width);
    std::vector<size_t> line_end;  // value count after each line
    for (int y = 0; y < 6; ++y) {
      ASSERT_TRUE(enc.encode(random_row(rng, width, 40).data()));
      line_end.push_back(out.values.size());
    }
    for (size_t cut = 0; cut <= out.values.size(); ++cut) {
      VectorIn in(std::vector<uint32_t>(out.values.begin(), out.values.begin() + cut));
      QVRLEDecoder dec(&in, width);
      size_t y = 0;
      std::vector<uint8_t> row(row_bytes(width));
      while (y < line_end.size() && dec.decode(row.data())) ++y;
      // Exactly the lines whose terminator lies before the cut decode.
      size_t whole = 0;
      while (whole < line_end.size() && line_end[whole] <= cut) ++whole;
      ASSERT_EQ(y, whole) << "width " << width << " cut " << cut;
      if (whole < line_end.size()) {
        ASSERT_EQ(dec.state(), QVRLE::kStreamFailed);
      }
      ASSERT_LE(in.reads_after_end, 1);
    }
  }
}

TEST(QVRLEDecoderFuzz, RandomStreamsReportAStatus) {
  std::mt19937 rng(777);
  for (int round = 0; round < 2000; ++round) {
    const int32_t width = std::uniform_int_distribution<int32_t>(1, 100)(rng);
    std::vector<uint32_t> values(std::uniform_int_distribution<size_t>(0, 40)(rng));
    for (auto& v : values) {
      switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: v = T; break;
        case 1: v = static_cast<uint32_t>(rng()); break;
        default: v = std::uniform_int_distribution<uint32_t>(0, width + 2)(rng); break;
      }
    }
    VectorIn in(values);
    QVRLEDecoder dec(&in, width);
    // Exactly the row's bytes on the heap: a write past them trips the sanitizer.
    std::vector<uint8_t> row(row_bytes(width));
    int lines = 0;
    while (lines < 64 && dec.decode(row.data())) {
      ++lines;
      ASSERT_EQ(masked(row, width), row);  // nothing set beyond the width
    }
    ASSERT_TRUE(dec.state() == QVRLE::kStreamFailed || dec.state() == QVRLE::kRunOutside)
        << dec.state();
    ASSERT_LE(in.reads_after_end, 1);
  }
}

}  // namespace qvrle_test
