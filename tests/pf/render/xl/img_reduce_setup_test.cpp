// tests/pf/render/xl/img_reduce_setup_test.cpp - whether an image is reduced: the copy,
// the depth, the job's reduction switch and resolutions, and the output size

#include "render_pdev_base.h"

#include "qvrender/img_reduce.h"

#include "win/memory.h"

#include <string>

namespace img_reduce_setup_test {

// The reduction switch and the target resolution as settings of the job.
const char kReductionItems[] =
    "*Feature: RenderImageReduction\n{\n    *DataType: \"DWORD\"\n"
    "    *OEMDataType: \"TEMPORARY\"\n    *InputType: \"Integer\"\n    *DdmMap: 1302\n}\n"
    "*Feature: RenderReductionTarget\n{\n    *DataType: \"DWORD\"\n"
    "    *OEMDataType: \"TEMPORARY\"\n    *InputType: \"Integer\"\n    *DdmMap: 350\n}\n";

// The switch and the target are strings because they go to Set as setting values. The output sizes
// are compared only when the answer is 1.
struct SetupCase {
  const char* name;
  const char* on;      ///< the reduction switch
  const char* target;  ///< dpi
  ULONG format;
  BYTE rop3;
  DWORD width, height;
  RECTL rect;
  int answer;
  DWORD outputWidth, outputHeight;
};

// Per axis, the output is the dots times target / 600, but no more than the source. In
// OneAxisSmallerIsEnough the width becomes 300 x 300 / 600 = 150, while the height would be 300
// and stays at the source's 100; one reduced axis is enough for answer 1. A rectangle with its
// corners exchanged gives the same size as the ordered one. At 150 into 150 nothing would shrink,
// so the answer is 0.
const SetupCase kSetups[] = {
    // 600 dots at 600 dpi for 150 dpi: 150, a ratio of 20, so 3,000 / 14 + 1.
    {"RatioAbove14", "1", "150", BMF_24BPP, 0xCC, 3000, 3000, {0, 0, 600, 600}, 1, 215, 215},
    {"OneThousandIntoThreeHundredDots",
     "1",
     "300",
     BMF_32BPP,
     0xCC,
     1000,
     1000,
     {0, 0, 300, 300},
     1,
     150,
     150},
    {"RectangleGivenTheOtherWay",
     "1",
     "300",
     BMF_16BPP,
     0xCC,
     1000,
     1000,
     {300, 300, 0, 0},
     1,
     150,
     150},
    {"OneAxisSmallerIsEnough",
     "1",
     "300",
     BMF_24BPP,
     0xCC,
     1000,
     100,
     {0, 0, 300, 600},
     1,
     150,
     100},
    {"EqualSizesNotReduced", "1", "300", BMF_24BPP, 0xCC, 150, 150, {0, 0, 300, 300}, 0, 0, 0},
    {"EightBitsNever", "1", "300", BMF_8BPP, 0xCC, 1000, 1000, {0, 0, 300, 300}, 0, 0, 0},
    {"Rop66Never", "1", "300", BMF_24BPP, 0x66, 1000, 1000, {0, 0, 300, 300}, 0, 0, 0},
    {"SwitchOff", "0", "300", BMF_24BPP, 0xCC, 1000, 1000, {0, 0, 300, 300}, 0, 0, 0},
    {"NoTarget", "1", "0", BMF_24BPP, 0xCC, 1000, 1000, {0, 0, 300, 300}, 0, 0, 0},
};

class ReductionSetupTest : public rendertest::RenderPDevTest,
                           public ::testing::WithParamInterface<SetupCase> {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    // The two extra features must be in the job's description from the start, as each case sets
    // them by name.
    Start(true, kReductionItems);
    // Supplies the 600 dpi on both axes that the sizes in the table are worked out with and that
    // the record is checked for.
    Set("PrintQualityLevel", "Res600");  // items 20 and 21
  }
};

TEST_P(ReductionSetupTest, DecidesAndSizes) {
  const SetupCase& c = GetParam();
  Set("RenderImageReduction", c.on);
  Set("RenderReductionTarget", c.target);
  // Only the bitmap format is filled in; the rest of the surface stays zero.
  SURFOBJ so{};
  so.iBitmapFormat = c.format;
  ImageReductionState state{};
  ASSERT_EQ(ImgSetupReduction(&m_pdev, &state, &so, &c.rect, c.rop3, c.width, c.height), c.answer);
  if (c.answer == 0) {
    // A refusal leaves no record behind, so this path has nothing to free.
    EXPECT_EQ(state.record, nullptr);
    return;
  }
  ASSERT_NE(state.record, nullptr);
  EXPECT_EQ(state.active, 1u);
  EXPECT_EQ(state.outputWidth, c.outputWidth);
  EXPECT_EQ(state.outputHeight, c.outputHeight);
  EXPECT_EQ(state.record->kind, kReductionKind);
  EXPECT_EQ(state.record->xResolution, 600);
  EXPECT_EQ(state.record->yResolution, 600);
  EXPECT_EQ(state.record->targetResolution, WORD(std::stoi(c.target)));
  // The record outlives ImgSetupReduction and belongs to the caller, who must release it with
  // GlobalFree.
  GlobalFree(state.record);
}
INSTANTIATE_TEST_SUITE_P(Sample, ReductionSetupTest, ::testing::ValuesIn(kSetups),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace img_reduce_setup_test
