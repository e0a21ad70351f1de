// tests/vek/core/dlut/vek_dluttetrahedron_front_test.cpp - VEK_DLutTetrahedron: the engine
// instance per sample width, its reports, and a table applied through the front
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/dlut/source/vek_dluttetrahedronengine_templ.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_samples.h"
#include "vek/vek_dlut.h"

namespace vek {
namespace {

using test::drain;

class DLutTetrahedronFrontTest : public test::EngineTest {
 protected:
  VEK_Engine* front(VEK_Engine* up, uint16_t table_bits, const void* table,
                    const VEK_ColorType* color = nullptr) {
    return VEK_DLutTetrahedron(&manager).engine(up, table_bits, 1, 2, true, table, color);
  }
  static constexpr const char* kText = "VEK_DLutTetrahedron::engine()";
  static constexpr const char* kFile = "vek_dluttetrahedron";
};

TEST_F(DLutTetrahedronFrontTest, ReportsMissingUpstreamAndOtherWidths) {
  const uint8_t table[4] = {};
  EXPECT_EQ(front(nullptr, 8, table), nullptr);
  EXPECT_EQ(manager.status().line(), 52);
  expectReport(0x80800000u, kText, kFile);
  VEK_Header& wide = header(2, 1, 32, 2);
  EXPECT_EQ(front(lines(wide, std::vector<uint8_t>(16)), 8, table), nullptr);
  EXPECT_EQ(manager.status().line(), 83);
  expectReport(0x81000000u, kText, kFile);
}

TEST_F(DLutTetrahedronFrontTest, PicksTheEngineOfTheSampleWidth) {
  // Two channels, two grid points, one output channel: the table is the sum of the inputs
  // scaled to the range, first channel slowest: (0,0) (0,1) (1,0) (1,1).
  const uint8_t table8[4] = {0, 100, 50, 150};
  VEK_Engine* e8 = front(lines(header(2, 1, 8, 2), {0, 255, 255, 255}), 8, table8,
                         VEK_ColorType_gray::instance());
  ASSERT_NE((dynamic_cast<VEK_DLutTetrahedronEngine<unsigned char, unsigned int>*>(e8)), nullptr);
  EXPECT_EQ(e8->header()->channels, 1);
  EXPECT_EQ(e8->header()->color_type(), VEK_ColorType_gray::instance());
  EXPECT_EQ(drain(e8), (std::vector<uint8_t>{100, 150}));
  // An 8-bit table on 16-bit samples is widened by 257.
  VEK_Engine* e16 =
      front(lines(header(1, 1, 16, 2), test::sampleBytes<uint16_t>({65535, 0})), 8, table8);
  ASSERT_NE((dynamic_cast<VEK_DLutTetrahedronEngine<unsigned short int, double>*>(e16)), nullptr);
  EXPECT_EQ(test::samplesOf<uint16_t>(drain(e16)), (std::vector<uint16_t>{50 * 257}));
  test::expectNoError(manager);
}

}  // namespace
}  // namespace vek
