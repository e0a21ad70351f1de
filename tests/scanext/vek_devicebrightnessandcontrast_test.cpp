// tests/scanext/vek_devicebrightnessandcontrast_test.cpp - the correction in a chain
#include "scanext/vek_devicebrightnessandcontrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/vek_test_image.h"
#include "support/vek_test_support.h"

// Counts the ordinary heap's allocations while a test asks for it.
namespace heap_count {
// Every ordinary allocation in the program passes the operator new below, so this flag confines
// the count to the stretch a test brackets with true and false.
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_heap_allocations{0};
}  // namespace heap_count

// Replaces the global allocator for the whole test program. A request for 0 bytes becomes 1,
// because malloc(0) may return null and that would be thrown as bad_alloc although memory is not
// short.
void* operator new(std::size_t bytes) {
  if (heap_count::g_counting) ++heap_count::g_heap_allocations;
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}
// The pair hands out and takes back malloc memory, which the compiler cannot see across
// inlined container code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
// The compiler may call this sized form instead of the plain one. Forwarding keeps every block
// going back to free(), matching the malloc() above.
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace vek {
namespace vek_devicebrightnessandcontrast_test {

using Param = VEK_DeviceBrightnessAndContrast::Param;
using test::expectNoError;
using test::expectStatus;

// Gray input table diagonal of the default model in hundredths; the tone curve cuts the
// sixteenth-weighted mean of two diagonal nodes toward zero.
constexpr int kDiagonal[17] = {0,     1150,  2360,  3631,  4962,  6353,  7804,  9316, 10888,
                               12520, 14212, 15964, 17777, 19650, 21583, 23576, 25500};
// Dividing by 1600 removes the weight of 16 and the hundredths together. For g = 20, k is 1 and r
// is 4: (12 * 1150 + 4 * 2360) / 1600 = 14.525, cut to 14. For g = 255, k + 1 is 16, the last
// node, so the table needs its 17 entries.
int GrayCurve(int g) {
  const int k = g / 16, r = g % 16;
  return ((16 - r) * kDiagonal[k] + r * kDiagonal[k + 1]) / 1600;
}

// The manager is declared first because the other members are built with its address; it is
// therefore also destroyed last.
class DeviceBrightnessAndContrastTest : public ::testing::Test {
 protected:
  // Overwrites the fixture's header and pixels, which the tests then use as the expected input, so
  // a second call replaces the first picture.
  VEK_Engine* source(uint64_t w, uint64_t h, uint16_t bits, uint16_t channels,
                     const VEK_ColorType* color) {
    test::imageHeader(header, w, h, bits, channels, color);
    pixels.resize(header.plane_bytes());
    // The i / 7 term shifts the pattern, which would otherwise repeat every 256 bytes. At i = 20
    // the sum is 260 + 2 = 262, stored as 6.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13 + i / 7);
    return op.source(header, pixels);
  }

  test::RecordingManager manager;
  test::ImageOperator op{&manager};
  VEK_DeviceBrightnessAndContrast tone{&manager};
  VEK_Header header{&manager};
  std::vector<uint8_t> pixels;
};

// Brightness moves the curve by 20 levels a step, so 5 gives +100. The sum saturates at 255
// instead of wrapping.
TEST_F(DeviceBrightnessAndContrastTest, GrayBrightnessPlusFiveIsTheToneCurvePlus100) {
  VEK_Engine* in = source(256, 3, 8, 1, VEK_ColorType_gray::instance());
  const Param p = {5, 0, 0, 0};
  VEK_Engine* out = tone.engine(in, &p);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(*out->header() == header);
  const std::vector<uint8_t> result = test::runImage(op, out);
  ASSERT_EQ(result.size(), pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
    ASSERT_EQ(result[i], std::min(GrayCurve(pixels[i]) + 100, 255)) << i;
  expectNoError(manager);
}

// With contrast 5 set, the expected value is still only the tone curve and one brightness step
// down, -20, held at 0.
TEST_F(DeviceBrightnessAndContrastTest, MonoSkipsTheContrastCurve) {
  VEK_Engine* in = source(100, 2, 8, 1, VEK_ColorType_gray::instance());
  const Param p = {-1, 5, 1, 7};  // model 7 is the default model
  const std::vector<uint8_t> result = test::runImage(op, tone.engine(in, &p));
  ASSERT_EQ(result.size(), pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
    ASSERT_EQ(result[i], std::max(GrayCurve(pixels[i]) - 20, 0)) << i;
}

TEST_F(DeviceBrightnessAndContrastTest, ColourImageIsEachPixelThroughTheProcessor) {
  VEK_Engine* in = source(37, 4, 8, 3, VEK_ColorType_s_rgb::instance());
  const Param p = {1, -2, 0, 2};
  const std::vector<uint8_t> result = test::runImage(op, tone.engine(in, &p));
  ASSERT_EQ(result.size(), pixels.size());
  kob4e::Kob4e_ImageProcessingTableSelector model2;
  Color3chImageProcessor processor;
  // The reference gets the same brightness and contrast as p, so the chain must match direct calls
  // byte for byte.
  processor.SelectTables(1, -2, model2);
  int changed = 0;
  for (size_t i = 0; i < pixels.size(); i += 3) {
    uint8_t want[3];
    processor.ProcessPixel(&pixels[i], want);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(result[i + c], want[c]) << i;
      changed += result[i + c] != pixels[i + c];
    }
  }
  // Guards against a pass in which chain and processor agree only because both leave the picture
  // as it was.
  EXPECT_GT(changed, 0);
}

// Manager memory taken while a chain runs, from the first execute to the last.
uint64_t RunAllocations(uint64_t height) {
  test::RecordingManager manager;
  test::ImageOperator op{&manager};
  VEK_DeviceBrightnessAndContrast tone{&manager};
  VEK_Header header{&manager};
  test::imageHeader(header, 64, height, 8, 3, VEK_ColorType_s_rgb::instance());
  std::vector<uint8_t> pixels(header.plane_bytes(), 90);
  const Param p = {2, 3, 0, 0};
  test::CollectEngine* sink = op.collect(tone.engine(op.source(header, pixels), &p));
  if (sink == nullptr) return UINT64_MAX;
  // Room for the whole picture is taken before counting starts, so growth of the sink's buffer
  // does not show up as an allocation of the chain.
  sink->data.reserve(pixels.size());
  const uint64_t before = manager.memory_manager().allocations();
  heap_count::g_heap_allocations = 0;
  heap_count::g_counting = true;
  while (sink->execute()) {
  }
  // Counting stops before the checks below, since the test framework may allocate for itself.
  heap_count::g_counting = false;
  EXPECT_EQ(heap_count::g_heap_allocations, 0u);  // no processor or selector made per line
  EXPECT_EQ(sink->data.size(), pixels.size());
  return manager.memory_manager().allocations() - before;
}

// Comparing 40 lines with 4 allows a fixed cost in manager memory but none that grows with height.
// The ordinary heap is held to zero inside RunAllocations().
TEST_F(DeviceBrightnessAndContrastTest, LinesTakeNoMemory) {
  // The processor and its tables are made once, at initiate: more lines, no more memory.
  EXPECT_EQ(RunAllocations(40), RunAllocations(4));
}

TEST_F(DeviceBrightnessAndContrastTest, OutOfMemoryAtInitiateIsReportedByTheManager) {
  VEK_Engine* in = source(8, 2, 8, 1, VEK_ColorType_gray::instance());
  const Param p = {1, 1, 0, 0};
  // Set only after the source exists, and one byte under kImageProcessorSize, so that the request
  // for the processor is the one refused.
  manager.memory_manager().fail_above(kImageProcessorSize - 1);
  EXPECT_EQ(tone.engine(in, &p), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
}

TEST_F(DeviceBrightnessAndContrastTest, MissingUpstreamOrParametersAreBadArguments) {
  const Param p = {1, 1, 0, 0};
  EXPECT_EQ(tone.engine(nullptr, &p), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_DeviceBrightnessAndContrast::engine()",
                         "vek_devicebrightnessandcontrast", 62});
  // Clears the first failure, so that the second check cannot pass on a status left over from it.
  manager.reset();
  EXPECT_EQ(tone.engine(source(4, 1, 8, 1, VEK_ColorType_gray::instance()), nullptr), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_DeviceBrightnessAndContrast::engine()",
                         "vek_devicebrightnessandcontrast", 62});
}

// The colour is held as a function, so instance() is called when a test runs and not while this
// table is being initialised. The name becomes part of the test name and must be unique.
struct Refused {
  const char* name;
  uint16_t bits, channels;
  const VEK_ColorType* (*color)();
};
const Refused kRefused[] = {
    {"SixteenBit", 16, 1,
     [] { return static_cast<const VEK_ColorType*>(VEK_ColorType_gray::instance()); }},
    {"FourChannels", 8, 4,
     [] { return static_cast<const VEK_ColorType*>(VEK_ColorType_cmyk::instance()); }},
    {"YCbCr", 8, 3,
     [] { return static_cast<const VEK_ColorType*>(VEK_ColorType_ycbcr::instance()); }},
    {"OneBit", 1, 1,
     [] { return static_cast<const VEK_ColorType*>(VEK_ColorType_gray::instance()); }},
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added
// here.
class DeviceBrightnessAndContrastRefusalTest : public DeviceBrightnessAndContrastTest,
                                               public ::testing::WithParamInterface<Refused> {};

// Upstream and parameters are both present, so engine()'s argument checks pass and the refusal has
// to come from initiate().
TEST_P(DeviceBrightnessAndContrastRefusalTest, RefusesTheInput) {
  const Refused& c = GetParam();
  const Param p = {1, 0, 0, 0};
  EXPECT_EQ(tone.engine(source(8, 2, c.bits, c.channels, c.color()), &p), nullptr);
  expectStatus(manager, {0x81000000u, "VEK_DeviceBrightnessAndContrastEngine::initiate()",
                         "vek_devicebrightnessandcontrastengine", 115});
}

INSTANTIATE_TEST_SUITE_P(Inputs, DeviceBrightnessAndContrastRefusalTest,
                         ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_devicebrightnessandcontrast_test
}  // namespace vek
