// tests/vek/framework/utility/vek_ringbuffer_test.cpp - windows of source lines
#include "vek/vek_ringbuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/vek_test_lines.h"

namespace vek {
namespace vek_ringbuffer_test {

using test::kF;
using test::kS;
using test::kU;

using test::expectNoError;
using test::expectStatus;
using test::BlockSource;

// Checks ring buffers that present, for the current image line, a window of source rows with
// borders either filled with a constant or copied from the nearest pixels. The fixture builds a
// small image whose byte values tell their line and column, then wraps it in one of the two buffer
// kinds. Tests step with next, skip and refresh and compare the rows, while the source counts how
// many lines were really read or skipped. Parameterized cases check which fill values suit a
// sample format, and the last test checks refused windows and formats.
constexpr uint8_t kFill = 0xEE;

class RingBufferTest : public test::EngineTest {
 protected:
  // An 8-bit one-channel image of \p height lines of 2 pixels: line i holds 10i+1, 10i+2.
  VEK_SrcBuffer* image(uint64_t height) {
    std::vector<uint8_t> bytes;
    for (uint64_t i = 0; i < height; ++i) {
      bytes.push_back(static_cast<uint8_t>(10 * i + 1));
      bytes.push_back(static_cast<uint8_t>(10 * i + 2));
    }
    m_header = &header(2, height, 8, 1);
    // The pointer is kept so that tests can compare executes and skips after the ring buffer has
    // taken over reading.
    source = lines(*m_header, bytes);
    return take(source);
  }
  VEK_RingBuffer* fill(uint64_t height, const VEK_KernelAttr& attr) {
    VEK_Vector<unsigned int> v(&manager);
    v.push_back(kFill);
    // image() sets m_header, so it runs in its own statement before the create call. As an
    // argument of that call it might be evaluated after m_header was read.
    VEK_SrcBuffer* src = image(height);
    return VEK_RingBufferConstantFill::create(&manager, src, m_header, attr, v);
  }
  VEK_RingBuffer* outline(uint64_t height, const VEK_KernelAttr& attr) {
    VEK_SrcBuffer* src = image(height);
    return VEK_RingBufferOutlineCopy::create(&manager, src, m_header, attr);
  }
  // row_bytes() covers the side borders too: a 3-wide window over 2 one-byte pixels gives 4 bytes,
  // a 1-wide window gives 2.
  static std::vector<uint8_t> row(const VEK_RingBuffer* r, uint64_t j) {
    return std::vector<uint8_t>(r->row(j), r->row(j) + r->row_bytes());
  }
  // Row of image line i inside a 3-wide window with origin column 1.
  static std::vector<uint8_t> inner(uint64_t i, uint8_t before, uint8_t after) {
    return {before, static_cast<uint8_t>(10 * i + 1), static_cast<uint8_t>(10 * i + 2), after};
  }

  BlockSource* source = nullptr;
  const VEK_Header* m_header = nullptr;
};

TEST_F(RingBufferTest, OneByOneWindowHoldsTheCurrentLine) {
  VEK_RingBuffer* r = fill(3, VEK_KernelAttr(1, 1, 0, 0));
  ASSERT_NE(r, nullptr);
  for (uint64_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(r->next());
    EXPECT_EQ(row(r, 0), (std::vector<uint8_t>{uint8_t(10 * i + 1), uint8_t(10 * i + 2)}));
    EXPECT_EQ(r->lines_read(), i + 1);
  }
  r->end();
  expectNoError(manager);
}

TEST_F(RingBufferTest, ConstantFillBordersAroundThreeByThree) {
  // The arguments are window width, window height, origin column and origin row, so one border
  // pixel lies on each side and one border row above and below.
  VEK_RingBuffer* r = fill(4, VEK_KernelAttr(3, 3, 1, 1));
  ASSERT_NE(r, nullptr);
  const std::vector<uint8_t> border(4, kFill);
  ASSERT_TRUE(r->next());  // line 0: (border, line 0, line 1)
  EXPECT_EQ(row(r, 0), border);
  EXPECT_EQ(row(r, 1), inner(0, kFill, kFill));
  EXPECT_EQ(row(r, 2), inner(1, kFill, kFill));
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->next());  // line 3: (line 2, line 3, border)
  EXPECT_EQ(row(r, 0), inner(2, kFill, kFill));
  EXPECT_EQ(row(r, 1), inner(3, kFill, kFill));
  EXPECT_EQ(row(r, 2), border);
  // The border row below the image is made without a read, so the count stays at the image height.
  EXPECT_EQ(r->lines_read(), 4u);
  r->end();
  expectNoError(manager);
}

TEST_F(RingBufferTest, OutlineCopyRepeatsTheNearestPixels) {
  VEK_RingBuffer* r = outline(4, VEK_KernelAttr(3, 3, 1, 1));
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->next());  // line 0: line 0 above itself
  // The side borders repeat the first and last pixel of the same line, here 1 and 2.
  EXPECT_EQ(row(r, 0), inner(0, 1, 2));
  EXPECT_EQ(row(r, 1), inner(0, 1, 2));
  EXPECT_EQ(row(r, 2), inner(1, 11, 12));
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->next());  // line 3: line 3 below itself
  EXPECT_EQ(row(r, 0), inner(2, 21, 22));
  EXPECT_EQ(row(r, 1), inner(3, 31, 32));
  EXPECT_EQ(row(r, 2), inner(3, 31, 32));
  r->end();
  expectNoError(manager);
}

// Rows of a 5-line window (origin row 2) of line c, one pixel wide (kw 1).
void expectWindow(const VEK_RingBuffer* r, uint64_t c) {
  for (uint64_t j = 0; j < 5; ++j) {
    const uint64_t line = c - 2 + j;
    EXPECT_EQ(r->row(j)[0], uint8_t(10 * line + 1)) << "row " << j;
  }
}

TEST_F(RingBufferTest, SkipsMoveTheWindowAndDropUnheldLines) {
  // Both border kinds must move the window and count source lines alike, so the same steps run on
  // each.
  for (bool outlined : {false, true}) {
    SCOPED_TRACE(outlined);
    const VEK_KernelAttr attr(1, 5, 0, 2);
    VEK_RingBuffer* r = outlined ? outline(20, attr) : fill(20, attr);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->next());
    ASSERT_TRUE(r->next());
    ASSERT_TRUE(r->next());  // window of line 2: lines 0..4 read
    expectWindow(r, 2);
    EXPECT_EQ(source->executes, 5u);
    // Two skips and a next: three lines on, two rows kept, three new lines, none skipped.
    ASSERT_TRUE(r->skip());
    ASSERT_TRUE(r->skip());
    ASSERT_TRUE(r->next());
    expectWindow(r, 5);
    EXPECT_EQ(source->executes, 8u);
    EXPECT_EQ(source->skips, 0u);
    // Five skips and a next: one source line skipped, five read.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(r->skip());
    ASSERT_TRUE(r->next());
    expectWindow(r, 11);
    EXPECT_EQ(source->executes, 13u);
    EXPECT_EQ(source->skips, 1u);
    // current() is one past the line whose window is shown.
    EXPECT_EQ(r->current(), 12u);
    r->end();
    expectNoError(manager);
  }
}

TEST_F(RingBufferTest, RefreshFillsTheWindowTheSkipsReached) {
  VEK_RingBuffer* r = fill(20, VEK_KernelAttr(1, 5, 0, 2));
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->next());
  ASSERT_TRUE(r->skip());
  ASSERT_TRUE(r->skip());
  ASSERT_TRUE(r->refresh());
  expectWindow(r, 4);
  EXPECT_EQ(r->current(), 5u);
  ASSERT_TRUE(r->refresh());  // nothing pending
  EXPECT_EQ(r->current(), 5u);
  r->end();
}

struct FillCase {
  const char* name;
  uint16_t bits;
  uint16_t channels;
  // Chooses the element type of the value vector, and with it the initiate overload. It is
  // separate from the header's data type so that a row can pair values with a format they do not
  // match.
  int kind;  // 0 unsigned, 1 signed, 2 float, 3 double
  const VEK_DataType* type;
  // A double holds every value of the table exactly, including 4294967295, so the casts in the
  // test lose nothing.
  std::vector<double> values;
  // Otherwise this is the line number the error status must carry, so it tells apart checks that
  // share a code and a method text.
  int32_t line;  // 0: accepted
};

class RingBufferFillTest : public test::EngineTest,
                           public ::testing::WithParamInterface<FillCase> {};

TEST_P(RingBufferFillTest, ChecksFillValues) {
  const FillCase& c = GetParam();
  const VEK_Header& h = header(4, 2, c.bits, c.channels, c.type);
  BlockSource* src = lines(h, std::vector<uint8_t>(h.plane_bytes()));
  ASSERT_NE(src, nullptr);
  VEK_SrcBuffer* s = take(src);
  // The object is made directly and not through create, so the test sees the result of initiate
  // itself and still has the object to end after a refusal.
  auto* r = vek_new<VEK_RingBufferConstantFill>(&manager);
  const VEK_KernelAttr attr(3, 3, 1, 1);
  bool ok = false;
  switch (c.kind) {
    case 0: {
      VEK_Vector<unsigned int> v(&manager);
      for (double x : c.values) v.push_back(static_cast<unsigned int>(x));
      ok = r->initiate(s, &h, attr, v);
      break;
    }
    case 1: {
      VEK_Vector<int> v(&manager);
      for (double x : c.values) v.push_back(static_cast<int>(x));
      ok = r->initiate(s, &h, attr, v);
      break;
    }
    case 2: {
      VEK_Vector<float> v(&manager);
      for (double x : c.values) v.push_back(static_cast<float>(x));
      ok = r->initiate(s, &h, attr, v);
      break;
    }
    default: {
      VEK_Vector<double> v(&manager);
      for (double x : c.values) v.push_back(x);
      ok = r->initiate(s, &h, attr, v);
      break;
    }
  }
  EXPECT_EQ(ok, c.line == 0);
  if (c.line == 0) {
    expectNoError(manager);
  } else {
    expectStatus(manager,
                 {0x80800000u, "VEK_RingBufferConstantFill::initiate()", "vek_ringbuffer", c.line});
  }
  r->end();
}

// Integer rows sit at or one past a limit: 255 fits 8 bits and 256 does not, while signed 8 bits
// refuse both -129 and 128. Too few values for the channels is refused with the same line as a
// wrong data type, as U8TooFewValues and U8OnSigned show. More values than channels are accepted,
// as in Double with two values for one channel.
const FillCase kFillCases[] = {
    {"U8Max", 8, 1, 0, kU, {255}, 0},
    {"U8Over", 8, 1, 0, kU, {256}, 675},
    {"U8TooFewValues", 8, 3, 0, kU, {1, 2}, 664},
    {"U8OnSigned", 8, 1, 0, kS, {1}, 664},
    {"U16Over", 16, 1, 0, kU, {65536}, 685},
    {"U32Any", 32, 1, 0, kU, {4294967295.0}, 0},
    {"S8Low", 8, 1, 1, kS, {-129}, 737},
    {"S8High", 8, 1, 1, kS, {128}, 737},
    {"S8OnUnsigned", 8, 1, 1, kU, {0}, 726},
    {"S16Over", 16, 1, 1, kS, {32768}, 747},
    {"S16Min", 16, 2, 1, kS, {-32768, 32767}, 0},
    {"FloatOn64", 64, 1, 2, kF, {0.5}, 788},
    {"Float", 32, 1, 2, kF, {0.5}, 0},
    {"DoubleOn32", 32, 1, 3, kF, {0.5}, 826},
    {"DoubleFewValues", 64, 2, 3, kF, {0.5}, 826},
    {"Double", 64, 1, 3, kF, {0.5, 7}, 0},
};
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Values, RingBufferFillTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RingBufferTest, RefusesBadWindowsAndSampleFormats) {
  struct Case {
    uint16_t bits;
    const VEK_EncodeType* encode;
    VEK_KernelAttr attr;
    uint32_t code;
    int32_t line;
  };
  // The origin must lie inside the window, so 3 is refused for a size of 3, where 2 is the last
  // valid index. The last three rows have a good window and fail on the sample format: 1 or 4
  // bits, or a run-length encoding.
  const Case cases[] = {
      {8, VEK_EncodeType_raw::instance(), VEK_KernelAttr(0, 1, 0, 0), 0x80800000u, 93},
      {8, VEK_EncodeType_raw::instance(), VEK_KernelAttr(3, 3, 3, 1), 0x80800000u, 93},
      {8, VEK_EncodeType_raw::instance(), VEK_KernelAttr(3, 3, 1, 3), 0x80800000u, 93},
      {1, VEK_EncodeType_raw::instance(), VEK_KernelAttr(3, 3, 1, 1), 0x81000000u, 113},
      {4, VEK_EncodeType_raw::instance(), VEK_KernelAttr(3, 3, 1, 1), 0x81000000u, 113},
      {8, VEK_EncodeType_qv_rle::instance(), VEK_KernelAttr(3, 3, 1, 1), 0x81000000u, 113},
  };
  for (const Case& c : cases) {
    VEK_Header& h = header(8, 2, c.bits, 1);
    BlockSource* src = lines(h, std::vector<uint8_t>(h.plane_bytes()));
    // The encoding is changed only after the source is built, so just the ring buffer meets the
    // altered header.
    h.encode_type(c.encode);
    EXPECT_EQ(VEK_RingBufferOutlineCopy::create(&manager, take(src), &h, c.attr), nullptr);
    expectStatus(manager, {c.code, "VEK_RingBuffer::initiate()", "vek_ringbuffer", c.line});
    // Clears the status so that the next row is judged by its own error.
    manager.reset();
  }
}

}  // namespace vek_ringbuffer_test
}  // namespace vek
