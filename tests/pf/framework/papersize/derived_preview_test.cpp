// tests/pf/framework/papersize/derived_preview_test.cpp - the paper sizes of the watermark
// preview and the envelope guide

#include "qvpf/papersize_derived.h"

#include "papersize/derived_paper_mgr.h"

#include <gtest/gtest.h>

namespace derived_preview_test {

// Runs the same checks on two preview features, so both must answer alike. Each test builds the
// feature through MakePreview, scripts the paper-size side through m_paper, then compares the
// option list or attributes it gets back. m_paper also records the flags and attribute names it
// was asked for, which shows how a question was passed on.
template <class F>
class PreviewPaperSizeTest : public pftest::DerivedPaperTest {
 protected:
  // Has no generic body: a type added to Previews needs its own specialization, or the tests fail
  // to link.
  std::unique_ptr<F> MakePreview();
};

template <>
std::unique_ptr<Qvpf::CFeature_wmPreviewPaperSize>
PreviewPaperSizeTest<Qvpf::CFeature_wmPreviewPaperSize>::MakePreview() {
  return Make<Qvpf::CFeature_wmPreviewPaperSize>("wmPreviewPaperSize");
}
template <>
std::unique_ptr<Qvpf::CFeature_EnvowizPaperSize>
PreviewPaperSizeTest<Qvpf::CFeature_EnvowizPaperSize>::MakePreview() {
  return Make<Qvpf::CFeature_EnvowizPaperSize>("EnvowizPaperSize");
}

using Previews =
    ::testing::Types<Qvpf::CFeature_wmPreviewPaperSize, Qvpf::CFeature_EnvowizPaperSize>;
TYPED_TEST_SUITE(PreviewPaperSizeTest, Previews);

TYPED_TEST(PreviewPaperSizeTest, OffersEveryPaperButTheLongOnesAndSpecifySize) {
  auto preview = this->MakePreview();
  this->m_paper.hiddenByPaperSizeMacro = {"LETTER"};  // the "@CM_PaperSize" filter applies
  // "@CM_PaperSize_LONGX" yields QVC_2; the preview's own macro (A4) is not applied.
  this->m_paper.settings["pfsst_DeviceConfiguration"] = "DFinisher";
  // LETTER falls to the paper-size macro and QVC_2 to the long-size macro.
  EXPECT_EQ(this->Options(*preview), (std::vector<std::string>{"A4", "A3", "QVC_1", "QVL_1"}));
  // A single entry: a second list request would fail here.
  EXPECT_EQ(this->m_paper.askedFlags, (std::vector<DWORD>{0x0F}));
}

TYPED_TEST(PreviewPaperSizeTest, WithoutTheLongSizeMacroOnlySpecifySizeGoes) {
  auto preview = this->MakePreview();
  EXPECT_EQ(this->Options(*preview),
            (std::vector<std::string>{"A4", "LETTER", "A3", "QVC_1", "QVC_2", "QVL_1"}));
  // Set after a successful list, so the feature must report the failure instead of repeating its
  // earlier answer.
  this->m_paper.listFails = true;
  EXPECT_EQ(this->Options(*preview), (std::vector<std::string>{"(failed)"}));
}

TYPED_TEST(PreviewPaperSizeTest, AnswersThePaperSizeAttributesWithTheBaseDisplayName) {
  auto preview = this->MakePreview();
  EXPECT_EQ(this->WideAttribute(*preview, "QVL_1", "DisplayName"), u"Own Envelope (120 x 235 mm)");
  EXPECT_EQ(this->Dimension(*preview, "QVL_1"), (Qvpf::PaperExtent{120000, 235000}));
  // DisplayName is passed on as DisplayNameBase, while PaperDimension keeps its name.
  EXPECT_EQ(this->m_paper.askedAttributes,
            (std::vector<std::string>{"DisplayNameBase", "PaperDimension"}));
}

}  // namespace derived_preview_test
