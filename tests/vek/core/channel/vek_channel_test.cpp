// tests/vek/core/channel/vek_channel_test.cpp - channel reversal and merge through the operators
#include "vek/vek_channel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_channel_test {

using test::bits;
using test::drain;
using test::expectNoError;
using test::expectStatus;
using test::BlockSource;

class ChannelTest : public test::EngineTest {
 protected:
  // Collects the engines in a vector tied to the fixture's manager. Null entries are kept as they
  // are, which MergeRefusesMissingInputs relies on.
  VEK_Vector<VEK_Engine*> inputs(std::initializer_list<VEK_Engine*> list) {
    VEK_Vector<VEK_Engine*> v(&manager);
    for (VEK_Engine* e : list) v.push_back(e);
    return v;
  }
};

// With one channel there is nothing to reorder, so the operators return the upstream pointer
// itself and not a new engine. A merge of a single one-channel input does the same, even though an
// sRGB colour type is asked for.
TEST_F(ChannelTest, OneChannelInputsComeBackUnchanged) {
  VEK_Engine* src = lines(header(2, 1, 8, 1), {1, 2});
  EXPECT_EQ(VEK_ReverseChannel(&manager).engine(src), src);
  EXPECT_EQ(VEK_ReverseChannel1bit(&manager).engine(src), src);
  EXPECT_EQ(VEK_ReverseChannel8xNbits(&manager).engine(src), src);
  VEK_Vector<VEK_Engine*> one = inputs({src});
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(one, VEK_ColorType_s_rgb::instance()), src);
  expectNoError(manager);
}

// Two rows of two pixels show that samples change places within a pixel, while pixels and rows
// keep their order.
TEST_F(ChannelTest, ReversesBgrIntoRgb) {
  VEK_Engine* e = VEK_ReverseChannel(&manager).engine(
      lines(header(2, 2, 8, 3), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
  expectNoError(manager);
}

// The same 27-bit line as in the line-function test, now through the general operator, which has
// to handle 1-bit samples as well.
TEST_F(ChannelTest, ReversesOneBitPixels) {
  VEK_Engine* e = VEK_ReverseChannel(&manager).engine(
      lines(header(9, 1, 1, 3), bits("100 110 001 000 111 010 011 101 100")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), bits("001 011 100 000 111 010 110 101 001"));
  expectNoError(manager);
}

// Three refusals, reported from different places: 32-bit samples are turned down when the 8xN
// engine is initiated, while 4-bit samples and a null upstream are turned down by
// VEK_ReverseChannel itself. The status code also separates the unsupported widths, 0x81000000,
// from the missing input, 0x80800000.
TEST_F(ChannelTest, ReversalRefusesOtherSampleWidths) {
  const VEK_Header& wide = header(1, 1, 32, 3);
  EXPECT_EQ(VEK_ReverseChannel(&manager).engine(lines(wide, std::vector<uint8_t>(12))), nullptr);
  expectStatus(manager, {0x81000000u, "VEK_ReverseChannel8xNbitsEngine::initiate()",
                         "vek_reversechannel8xnbitsengine", 121});
  // The manager keeps the last error, so it is reset before the next case sets its own.
  manager.reset();
  // Two pixels of three 4-bit samples are 24 bits, hence the 3 bytes of data.
  const VEK_Header& nibbles = header(2, 1, 4, 3);
  EXPECT_EQ(VEK_ReverseChannel(&manager).engine(lines(nibbles, std::vector<uint8_t>(3))), nullptr);
  expectStatus(manager, {0x81000000u, "VEK_ReverseChannel::engine()", "vek_reversechannel", 61});
  manager.reset();
  EXPECT_EQ(VEK_ReverseChannel(&manager).engine(nullptr), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ReverseChannel::engine()", "vek_reversechannel", 40});
}

TEST_F(ChannelTest, MergesThreeGrayImagesIntoRgb) {
  VEK_Vector<VEK_Engine*> in =
      inputs({lines(header(2, 2, 8, 1), {1, 2, 3, 4}), lines(header(2, 2, 8, 1), {10, 20, 30, 40}),
              lines(header(2, 2, 8, 1), {100, 200, 210, 220})});
  VEK_Engine* e = VEK_MergeChannel(&manager).engine(in, VEK_ColorType_s_rgb::instance());
  ASSERT_NE(e, nullptr);
  // Three inputs of one channel each add up to three output channels, and the header has to say so
  // along with the new colour type.
  EXPECT_EQ(e->header()->channels, 3);
  EXPECT_EQ(e->header()->color_type(), VEK_ColorType_s_rgb::instance());
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{1, 10, 100, 2, 20, 200, 3, 30, 210, 4, 40, 220}));
  expectNoError(manager);
}

TEST_F(ChannelTest, MergesOneBitImages) {
  VEK_Vector<VEK_Engine*> in =
      inputs({lines(header(3, 1, 1, 1), bits("101")), lines(header(3, 1, 1, 1), bits("011")),
              lines(header(3, 1, 1, 1), bits("110"))});
  VEK_Engine* e = VEK_MergeChannel(&manager).engine(in, VEK_ColorType_s_rgb::instance());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), bits("101 011 110"));
  expectNoError(manager);
}

// Each block breaks one rule of the merge: the colour type, the image height, the sample width,
// and the channel count of 1-bit inputs. The first three are reported by the general merge engine,
// the last by the 1-bit engine.
TEST_F(ChannelTest, MergeReportsMismatchedInputs) {
  const char* kText = "VEK_MergeChannelEngine::initiate()";
  VEK_Vector<VEK_Engine*> gray =
      inputs({lines(header(1, 1, 8, 1), {1}), lines(header(1, 1, 8, 1), {2}),
              lines(header(1, 1, 8, 1), {3})});
  // Three gray inputs would make a three-channel image, which the gray colour type does not fit.
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(gray, VEK_ColorType_gray::instance()), nullptr);
  expectStatus(manager, {0x80800000u, kText, "vek_mergechannelengine", 100});
  manager.reset();

  VEK_Vector<VEK_Engine*> heights =
      inputs({lines(header(1, 1, 8, 1), {1}), lines(header(1, 2, 8, 1), {2, 3})});
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(heights, VEK_ColorType_none::instance()), nullptr);
  expectStatus(manager, {0x80800000u, kText, "vek_mergechannelengine", 79});
  manager.reset();

  // Here "wide" means the sample, not the image: both inputs are 1 x 1 pixels and differ in 8
  // against 16 bits. The memcpy puts the sample's bytes in host order.
  const uint16_t wide = 7;
  std::vector<uint8_t> wide_bytes(2);
  std::memcpy(wide_bytes.data(), &wide, 2);
  VEK_Vector<VEK_Engine*> widths =
      inputs({lines(header(1, 1, 8, 1), {1}), lines(header(1, 1, 16, 1), wide_bytes)});
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(widths, VEK_ColorType_none::instance()), nullptr);
  expectStatus(manager, {0x80800000u, kText, "vek_mergechannelengine", 79});
  manager.reset();

  // One and two channels add up to the three of sRGB, so the colour type is not the reason for the
  // refusal. The 1-bit merge takes one bit per input and pixel, and the second input has two.
  VEK_Vector<VEK_Engine*> mixed =
      inputs({lines(header(2, 1, 1, 1), bits("10")), lines(header(2, 1, 1, 2), bits("1001"))});
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(mixed, VEK_ColorType_s_rgb::instance()), nullptr);
  expectStatus(manager, {0x81000000u, "VEK_MergeChannel1bitEngine::initiate()",
                         "vek_mergechannel1bitengine", 224});
}

// A null engine can come back without an error in the manager, so a caller has to test the pointer
// and cannot go by the status alone.
TEST_F(ChannelTest, MergeOfUnknownSamplesGivesNoEngineAndNoError) {
  const VEK_DataType* unknown = VEK_DataType_unknown::instance();
  VEK_Vector<VEK_Engine*> in =
      inputs({lines(header(1, 1, 8, 1, unknown), {1}), lines(header(1, 1, 8, 1, unknown), {2})});
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(in, VEK_ColorType_none::instance()), nullptr);
  expectNoError(manager);
}

// An empty list is caught by VEK_MergeChannel. A list with a null entry after a usable first one
// gets as far as VEK_MergeChannel8xNbits, which then reports it.
TEST_F(ChannelTest, MergeRefusesMissingInputs) {
  VEK_Vector<VEK_Engine*> none(&manager);
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(none, VEK_ColorType_none::instance()), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_MergeChannel::engine()", "vek_mergechannel", 50});
  manager.reset();
  VEK_Vector<VEK_Engine*> gap = inputs({lines(header(1, 1, 8, 1), {1}), nullptr});
  EXPECT_EQ(VEK_MergeChannel(&manager).engine(gap, VEK_ColorType_none::instance()), nullptr);
  expectStatus(manager,
               {0x80800000u, "VEK_MergeChannel8xNbits::engine()", "vek_mergechannel8xnbits", 51});
}

}  // namespace vek_channel_test
}  // namespace vek
