// tests/vek/core/operation/vek_qvrleoperation_test.cpp - OR and NOT of run-length images
// Coded lines are written as their 32-bit values; T is the end mark's value.
#include "core/operation/source/vek_qvrleoperation.h"

#include <gtest/gtest.h>

#include "support/vek_test_qvrle.h"
#include "vek/vek_operation.h"

namespace vek {
namespace vek_qvrleoperation_test {

using test::le_bytes;
using test::make_coded_source;
using test::T;

// Feeds hand-written coded lines to the run-length OR and NOT operators and compares the complete
// coded output. A line is a list of runs, each given by its first and last column, both inclusive,
// and closed by two T values. An empty line is therefore the end mark alone. Inputs that do not
// qualify must give a null engine and a report in the fixture's manager, which names the operator
// for a null input and the engine's initiate() for an unsuitable one.
class QVRLEOperationTest : public test::EngineTest {};

TEST_F(QVRLEOperationTest, OrJoinsOverlappingAndTouchingRuns) {
  VEK_Engine* base = make_coded_source(manager, 20, 4,
                                       le_bytes({0, 4, T, T,  // (0, 4)
                                                 2, 6, T, T,  // (2, 6)
                                                 0, 1, T, T,  // (0, 1)
                                                 T, T}));     // empty
  VEK_Engine* overlay = make_coded_source(manager, 20, 4,
                                          le_bytes({5, 9, T, T,   // touches: one run
                                                    4, 12, T, T,  // overlaps: one run
                                                    3, 4, T, T,   // a gap of one pixel
                                                    3, 7, T, T}));
  VEK_Engine* e = VEK_OrQVRLE(&manager).engine(base, overlay);
  ASSERT_NE(dynamic_cast<VEK_OrQVRLEEngine*>(e), nullptr);
  EXPECT_EQ(e->header()->width, 20u);
  EXPECT_EQ(e->header()->height, 4u);
  // Two runs join when the second starts no later than one column after the first ends. So 0 to 4
  // and 5 to 9 become 0 to 9, while 0 to 1 and 3 to 4 stay apart because column 2 is clear. In the
  // last line the base is empty and the overlay's run passes through unchanged.
  EXPECT_EQ(test::drain(e), le_bytes({0, 9, T, T, 2, 12, T, T, 0, 1, 3, 4, T, T, 3, 7, T, T}));
  test::expectNoError(manager);
}

TEST_F(QVRLEOperationTest, NotWritesTheGapsWithinTheWidth) {
  VEK_Engine* wide = make_coded_source(manager, 100, 3,
                                       le_bytes({T, T,         // empty
                                                 0, 99, T, T,  // everything
                                                 10, 19, 30, 39, T, T}));
  VEK_Engine* e = VEK_Not(&manager).engine(wide);
  // The general VEK_Not has to notice the coded input and pick the run-length engine.
  ASSERT_NE(dynamic_cast<VEK_NotQVRLEEngine*>(e), nullptr);
  // The last gap ends at width - 1 = 99, a limit that comes from the header and not from the coded
  // line. Runs 10 to 19 and 30 to 39 leave 0 to 9, 20 to 29 and 40 to 99.
  EXPECT_EQ(test::drain(e), le_bytes({0, 99, T, T,  // the whole line
                                      T, T,         // the end mark alone
                                      0, 9, 20, 29, 40, 99, T, T}));
  // Touching runs leave no empty gap between them.
  VEK_Engine* narrow = make_coded_source(manager, 20, 1, le_bytes({0, 4, 5, 9, T, T}));
  // The gap between the two runs would go from 5 to 4 and is not written. Only 10 to 19 is left.
  EXPECT_EQ(test::drain(VEK_NotQVRLE(&manager).engine(narrow)), le_bytes({10, 19, T, T}));
  test::expectNoError(manager);
}

TEST_F(QVRLEOperationTest, OrRefusesImagesThatDiffer) {
  // Both streams are well formed for their own heights of 2 and 1, so the differing height is what
  // gets refused.
  VEK_Engine* e =
      VEK_OrQVRLE(&manager).engine(make_coded_source(manager, 20, 2, le_bytes({T, T, T, T})),
                                   make_coded_source(manager, 20, 1, le_bytes({T, T})));
  EXPECT_EQ(e, nullptr);
  expectReport(0x81000000, "VEK_OrQVRLEEngine::initiate()", "vek_orqvrleengine");
  // Raw 1-bit images are not run-length images.
  VEK_Header& raw = header(8, 1, 1, 1);
  e = VEK_OrQVRLE(&manager).engine(lines(raw, {0xF0}), lines(raw, {0x0F}));
  EXPECT_EQ(e, nullptr);
  expectReport(0x81000000, "VEK_OrQVRLEEngine::initiate()", "vek_orqvrleengine");
  VEK_Engine* one = make_coded_source(manager, 20, 1, le_bytes({T, T}));
  // A null input on either side is reported by the operator itself, before an engine is set up.
  EXPECT_EQ(VEK_OrQVRLE(&manager).engine(one, nullptr), nullptr);
  expectReport(0x80800000, "VEK_OrQVRLE::engine()", "vek_orqvrle");
  EXPECT_EQ(VEK_OrQVRLE(&manager).engine(nullptr, one), nullptr);
  expectReport(0x80800000, "VEK_OrQVRLE::engine()", "vek_orqvrle");
}

TEST_F(QVRLEOperationTest, NotRefusesOtherInput) {
  EXPECT_EQ(VEK_NotQVRLE(&manager).engine(nullptr), nullptr);
  expectReport(0x80800000, "VEK_NotQVRLE::engine()", "vek_notqvrle");
  VEK_Header& raw = header(8, 1, 1, 1);
  // The image is 1-bit with one channel, like a coded one, so it is refused for not being
  // run-length coded.
  EXPECT_EQ(VEK_NotQVRLE(&manager).engine(lines(raw, {0xF0})), nullptr);
  expectReport(0x81000000, "VEK_NotQVRLEEngine::initiate()", "vek_notqvrleengine");
}

}  // namespace vek_qvrleoperation_test
}  // namespace vek
