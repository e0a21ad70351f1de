// tests/vek/qvextension/labeling/vek_labeling_test.cpp - labelling, label analysis, extraction
// and the label threshold on run-length images
#include "vek/vek_labeling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/vek_test_labels.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace labeling_test {

using test::LabelLines;
using test::LabelRun;

// Checks connected-component labelling of 1-bit images and the engines that work on its output:
// analysis of boxes and areas, extraction of listed labels and the label threshold. Pictures are
// drawn as rows of '#' and '.', packed into a raw source and labelled; labelled streams can also
// be written by hand as start, end and label runs with inclusive columns. The tests drain an
// engine and compare the parsed runs, then check the reports for refused or damaged input.
class LabelingTest : public test::EngineTest {
 protected:
  /// A raw 1-bit source of the picture.
  VEK_Engine* picture(const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and the rows must be
    // equally long.
    VEK_Header& h = header(rows[0].size(), rows.size(), 1, 1);
    return lines(h, test::packPicture(rows));
  }
  /// A `qv_rlen` source of \p content in one block.
  VEK_Engine* labelled(uint64_t width, const LabelLines& content) {
    // Labels are stored as 32-bit samples in one channel; the encoding is set on top of that
    // before the source is made.
    VEK_Header& h = header(width, content.size(), 32, 1);
    h.encode_type(VEK_EncodeType_qv_rlen::instance());
    return test::make_source(manager, h, {test::labelledStream(content)});
  }
  // Uses EXPECT and returns no lines on failure, because ASSERT cannot be used in a function that
  // returns a value. The caller's comparison then fails without a null pointer being followed.
  LabelLines label(const std::vector<std::string>& rows, int* count) {
    VEK_Engine* e = VEK_LabelingQVRLEN(&manager).engine(picture(rows), count);
    EXPECT_NE(e, nullptr);
    return e == nullptr ? LabelLines() : test::parseLabelled(test::drain(e));
  }
};

TEST_F(LabelingTest, EmptyImageHasNoComponentAndTerminatorOnlyLines) {
  int count = -1;
  const LabelLines out = label({"........", "........", "........"}, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out, LabelLines(3));
  VEK_Vector<VEK_LabelInfo> info(&manager);
  VEK_Engine* e = VEK_LabelingQVRLENWithInfo(&manager).engine(picture({"....", "...."}), &info);
  ASSERT_NE(e, nullptr);
  // Record 0 stands for no component and is present even when the image is empty, so info has one
  // record more than there are labels.
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(info[0].empty());
  test::expectNoError(manager);
}

TEST_F(LabelingTest, DiagonalTouchJoinsRuns) {
  int count = 0;
  // Column 4 lies diagonally below column 3, the end of the run above. Contact over a corner is
  // enough, so both runs get label 1.
  const LabelLines out = label({"####....", "....###."}, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(out, (LabelLines{{{0, 3, 1}}, {{4, 6, 1}}}));
}

TEST_F(LabelingTest, RunsOneColumnApartStayApart) {
  int count = 0;
  // A run starting at column 3 would still touch the end at 2 over the corner. This one starts at
  // 5 and gets its own label.
  const LabelLines out = label({"###.....", ".....##."}, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out, (LabelLines{{{0, 2, 1}}, {{5, 6, 2}}}));
}

// The three legs begin as separate runs and meet only in the last line. The first line must
// already carry the common label, so labels have to be settled before any line is given out.
TEST_F(LabelingTest, UShapeGetsOneLabel) {
  int count = 0;
  const LabelLines out = label({"#...#...#", "#...#...#", "#...#...#", "#########"}, &count);
  EXPECT_EQ(count, 1);
  const LabelLines want = {{{0, 0, 1}, {4, 4, 1}, {8, 8, 1}},
                           {{0, 0, 1}, {4, 4, 1}, {8, 8, 1}},
                           {{0, 0, 1}, {4, 4, 1}, {8, 8, 1}},
                           {{0, 8, 1}}};
  EXPECT_EQ(out, want);
}

// Numbers follow raster order of the first run: the upper run gets 1 although it starts at column
// 50 and the lower one at column 0.
TEST_F(LabelingTest, ComponentsNumberedByTheirFirstRun) {
  std::string top(64, '.'), below(64, '.');
  top.replace(50, 3, "###");
  below.replace(0, 2, "##");
  int count = 0;
  const LabelLines out = label({top, below}, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out, (LabelLines{{{50, 52, 1}}, {{0, 1, 2}}}));
}

TEST_F(LabelingTest, RunLengthInputIsLabelledDirectly) {
  int count = 0;
  // Two coded lines, 1..2 and 3..3, each closed by a pair of T. Column 3 touches column 2 over the
  // corner, which gives one component.
  VEK_Engine* src = test::make_coded_source(
      manager, 10, 2, test::le_bytes({1, 2, test::T, test::T, 3, 3, test::T, test::T}));
  VEK_Engine* e = VEK_LabelingQVRLEN(&manager).engine(src, &count);
  ASSERT_NE(e, nullptr);
  // The count is checked before a line has been drained: the labelling is complete once the engine
  // has been built.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(e->header()->bits_per_sample, 32u);
  EXPECT_EQ(e->header()->encode_type(), VEK_EncodeType_qv_rlen::instance());
  EXPECT_EQ(e->header()->color_type(), VEK_ColorType_none::instance());
  EXPECT_EQ(test::parseLabelled(test::drain(e)), (LabelLines{{{1, 2, 1}}, {{3, 3, 1}}}));
}

TEST_F(LabelingTest, AnalysisOfSinglePixel) {
  std::vector<std::string> rows(5, std::string(12, '.'));
  rows[3][7] = '#';
  VEK_Vector<VEK_LabelInfo> info(&manager);
  VEK_Engine* e = VEK_LabelingQVRLENWithInfo(&manager).engine(picture(rows), &info);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(info.size(), 2u);
  EXPECT_TRUE(info[0].empty());
  // The box edges are inclusive, so a single pixel has equal left and right, equal top and bottom,
  // and area 1.
  EXPECT_EQ(info[1], (VEK_LabelInfo{0, 7, 7, 3, 3, 1}));
  EXPECT_EQ(test::parseLabelled(test::drain(e))[3], (std::vector<LabelRun>{{7, 7, 1}}));
}

TEST_F(LabelingTest, AnalysisWidensBoxesOverLines) {
  VEK_Vector<VEK_LabelInfo> info(&manager);
  VEK_Engine* e = VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(
      labelled(20, {{{5, 6, 2}}, {{2, 3, 2}, {9, 12, 1}}, {{4, 10, 2}}}), &info);
  ASSERT_NE(e, nullptr);
  // This engine gathers its records while the lines pass through, so info is complete only after
  // the last execute(). The engine that labels and analyses in one step has them ready when it is
  // built.
  while (e->execute()) {
  }
  // The records reach up to the highest label met, 2, with record 0 in front.
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[1], (VEK_LabelInfo{0, 9, 12, 1, 1, 4}));
  EXPECT_EQ(info[2], (VEK_LabelInfo{0, 2, 10, 0, 2, 11}));
  test::expectNoError(manager);
}

// With renumber set, a run gets the place of its label in the list, counted from 1; otherwise it
// keeps its label.
struct ExtractCase {
  const char* name;
  bool renumber;
  LabelLines want;
};

class ExtractTest : public LabelingTest, public ::testing::WithParamInterface<ExtractCase> {};

TEST_P(ExtractTest, KeepsListedLabels) {
  // The order of the list matters: 5 comes first and becomes 1, 2 comes second and stays 2. Labels
  // 1 and 3 are not listed, so their runs vanish while the lines remain.
  VEK_Vector<unsigned int> list(&manager);
  list.push_back(5);
  list.push_back(2);
  VEK_Engine* src = labelled(30, {{{0, 1, 1}, {3, 4, 2}, {6, 7, 5}}, {{0, 9, 3}, {11, 12, 5}}});
  VEK_Engine* e = VEK_ExtractLabelQVRLEN(&manager).engine(src, &list, 6, GetParam().renumber);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(test::parseLabelled(test::drain(e)), GetParam().want);
  test::expectNoError(manager);
}
INSTANTIATE_TEST_SUITE_P(
    Labels, ExtractTest,
    ::testing::Values(ExtractCase{"Renumbered", true, {{{3, 4, 2}, {6, 7, 1}}, {{11, 12, 1}}}},
                      ExtractCase{"Kept", false, {{{3, 4, 2}, {6, 7, 5}}, {{11, 12, 5}}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(LabelingTest, ExtractRefusesBadLists) {
  VEK_Vector<unsigned int> list(&manager);
  // Label 7 lies beyond the bound of 6 passed to engine().
  list.push_back(7);
  EXPECT_EQ(VEK_ExtractLabelQVRLEN(&manager).engine(labelled(8, {{}}), &list, 6, true), nullptr);
  expectReport(0x80800000u, "VEK_ModifyLabelQVRLENEngine::initiate()",
               "vek_modifylabelqvrlenengine");
  // An empty list is refused as well, instead of giving an image without runs.
  VEK_Vector<unsigned int> empty(&manager);
  EXPECT_EQ(VEK_ExtractLabelQVRLEN(&manager).engine(labelled(8, {{}}), &empty, 6, true), nullptr);
  expectReport(0x80800000u, "VEK_ModifyLabelQVRLENEngine::initiate()",
               "vek_modifylabelqvrlenengine");
  // A bound of 0 leaves no label that the list could name.
  EXPECT_EQ(VEK_ExtractLabelQVRLEN(&manager).engine(labelled(8, {{}}), &list, 0, true), nullptr);
  expectReport(0x80800000u, "VEK_ModifyLabelQVRLENEngine::initiate()",
               "vek_modifylabelqvrlenengine");
}

// The comparison is strict: with threshold 2 the run of label 2 is dropped, those of 3 and 4 stay.
// The output has plain 1-bit runs, so the labels themselves are lost.
TEST_F(LabelingTest, ThresholdKeepsLabelsAboveIt) {
  VEK_Engine* src = labelled(16, {{{0, 1, 1}, {3, 4, 2}, {6, 7, 3}}, {{9, 10, 4}}});
  VEK_Engine* e = VEK_BinarizeThresholdQVRLEN(&manager).engine(src, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->bits_per_sample, 1u);
  EXPECT_EQ(e->header()->encode_type(), VEK_EncodeType_qv_rle::instance());
  using Runs = std::vector<std::vector<std::pair<uint32_t, uint32_t>>>;
  EXPECT_EQ(test::parseRuns(test::drain(e)), (Runs{{{6, 7}}, {{9, 10}}}));
  test::expectNoError(manager);
}

// The input already is what the threshold would produce, so the same pointer comes back and no
// engine is added to the chain.
TEST_F(LabelingTest, ThresholdReturnsOneBitRunLengthUnchanged) {
  VEK_Engine* src = test::make_coded_source(manager, 8, 1, test::le_bytes({test::T, test::T}));
  EXPECT_EQ(VEK_BinarizeThresholdQVRLEN(&manager).engine(src, 0), src);
}

// The null is caught by engine() itself, before an inner engine is made, as the function names in
// the reports show.
TEST_F(LabelingTest, NullUpstreamIsReported) {
  VEK_Vector<VEK_LabelInfo> info(&manager);
  VEK_Vector<unsigned int> list(&manager);
  EXPECT_EQ(VEK_LabelingQVRLEN(&manager).engine(nullptr, nullptr), nullptr);
  expectReport(0x80800000u, "VEK_LabelingQVRLEN::engine()", "vek_labelingqvrlen");
  EXPECT_EQ(VEK_LabelingQVRLENWithInfo(&manager).engine(nullptr, &info), nullptr);
  expectReport(0x80800000u, "VEK_LabelingQVRLENWithInfo::engine()", "vek_labelingqvrlenwithinfo");
  EXPECT_EQ(VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(nullptr, &info), nullptr);
  expectReport(0x80800000u, "VEK_AnalyzeLabelInfoQVRLEN::engine()", "vek_analyzelabelinfoqvrlen");
  EXPECT_EQ(VEK_ExtractLabelQVRLEN(&manager).engine(nullptr, &list, 1, false), nullptr);
  expectReport(0x80800000u, "VEK_ExtractLabelQVRLEN::engine()", "vek_extractlabelqvrlen");
  EXPECT_EQ(VEK_BinarizeThresholdQVRLEN(&manager).engine(nullptr, 0), nullptr);
  expectReport(0x80800000u, "VEK_BinarizeThresholdQVRLEN::engine()", "vek_binarizethresholdqvrlen");
}

TEST_F(LabelingTest, UnsupportedInputsAreReported) {
  // Raw input goes to the encoder first, which refuses what is not 1 bit.
  VEK_Engine* gray = lines(header(4, 1, 8, 1), {1, 2, 3, 4});
  EXPECT_EQ(VEK_LabelingQVRLEN(&manager).engine(gray, nullptr), nullptr);
  expectReport(0x81000000u, "VEK_EncodeQVRLEEngine::initiate()", "");
  // One bit but two channels: already run-length coded, so it skips the encoder and is refused by
  // the labelling engine.
  VEK_Header& two = header(8, 1, 1, 2);
  two.encode_type(VEK_EncodeType_qv_rle::instance());
  VEK_Engine* coded2 = test::make_source(manager, two, {test::le_bytes({test::T, test::T})});
  EXPECT_EQ(VEK_LabelingQVRLEN(&manager).engine(coded2, nullptr), nullptr);
  expectReport(0x81000000u, "VEK_LabelingQVRLENEngine::initiate()", "vek_labelingqvrlenengine");
  VEK_Vector<VEK_LabelInfo> info(&manager);
  // Plain 1-bit runs carry no labels, so the analysis cannot use them.
  VEK_Engine* coded = test::make_coded_source(manager, 8, 1, test::le_bytes({test::T, test::T}));
  EXPECT_EQ(VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(coded, &info), nullptr);
  expectReport(0x81000000u, "VEK_AnalyzeLabelInfoQVRLENEngine::initiate()",
               "vek_analyzelabelinfoqvrlenengine");
  // Here the stream is good but there is no vector to receive the records.
  EXPECT_EQ(VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(labelled(8, {{}}), nullptr), nullptr);
  expectReport(0x80800000u, "VEK_AnalyzeLabelInfoQVRLENEngine::initiate()",
               "vek_analyzelabelinfoqvrlenengine");
  // Raw samples are refused in two places: 32-bit ones by the engine for labels, 8-bit ones by the
  // common engine below. The reported names tell them apart.
  VEK_Engine* raw32 = lines(header(1, 1, 32, 1), {0, 0, 0, 0});
  EXPECT_EQ(VEK_BinarizeThresholdQVRLEN(&manager).engine(raw32, 0), nullptr);
  expectReport(0x81000000u, "VEK_BinarizeThresholdQVRLENEngine::initiate()",
               "vek_binarizethresholdqvrlenengine");
  VEK_Engine* raw8 = lines(header(1, 1, 8, 1), {0});
  EXPECT_EQ(VEK_BinarizeThresholdQVRLEN(&manager).engine(raw8, 0), nullptr);
  expectReport(0x81000000u, "VEK_BinarizeThresholdQVRLENCommonEngine::initiate()",
               "vek_binarizethresholdqvrlencommonengine");
}

TEST_F(LabelingTest, RunOutsideTheWidthFailsTheAnalysis) {
  VEK_Vector<VEK_LabelInfo> info(&manager);
  // The last column of width 8 is 7, so the run 3..8 ends one too far. The engine can still be
  // built, since the run is met when the line is executed.
  VEK_Engine* e = VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(labelled(8, {{{3, 8, 1}}}), &info);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->execute());
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80400000u);
  // Record 0 alone is left: the bad run has not added a record for its label.
  EXPECT_EQ(info.size(), 1u);
}

TEST_F(LabelingTest, LabelOutsideTheVectorFailsWithAStatus) {
  // Label 0xFFFFFFFF asks for 2^32 records: computed in 64 bits, the growth fails.
  manager.memory_manager().fail_above(1u << 26);
  VEK_Vector<VEK_LabelInfo> info(&manager);
  // In 32 bits 0xFFFFFFFF + 1 would wrap to 0 and ask for no memory at all. In 64 bits it exceeds
  // the limit of 2^26 bytes set above.
  VEK_Engine* e =
      VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(labelled(8, {{{1, 2, 0xFFFFFFFFu}}}), &info);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->execute());
  // Any error will do here, as the test does not fix which code the failed growth reports.
  EXPECT_TRUE(vek_is_error(manager.status().code()));
  EXPECT_EQ(info.size(), 1u);
  // The limit is lifted again before the fixture is torn down.
  manager.memory_manager().never_fail();
}

}  // namespace labeling_test
}  // namespace vek
