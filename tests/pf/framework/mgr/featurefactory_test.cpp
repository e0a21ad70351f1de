// tests/pf/framework/mgr/featurefactory_test.cpp - the class chosen for each feature name

#include "qvpf/featurefactory.h"

#include <gtest/gtest.h>

namespace {

using Qvpf::ChooseFeatureClass;
using Qvpf::FeatureClass;

struct Row {
  const char* name;
  FeatureClass unidrv;
  FeatureClass postScript;
  int needOptionUpdate;
};

class FactoryTable : public ::testing::TestWithParam<Row> {};

TEST_P(FactoryTable, ChoosesTheClassAndFlag) {
  const Row& r = GetParam();
  const auto uni = ChooseFeatureClass(r.name, true);
  const auto ps = ChooseFeatureClass(r.name, false);
  EXPECT_EQ(uni.kind, r.unidrv);
  EXPECT_EQ(ps.kind, r.postScript);
  EXPECT_EQ(uni.needOptionUpdate, r.needOptionUpdate);
  EXPECT_EQ(ps.needOptionUpdate, r.postScript == FeatureClass::PlugIn ? 0 : r.needOptionUpdate);
}

constexpr FeatureClass P = FeatureClass::PlugIn;

INSTANTIATE_TEST_SUITE_P(
    Rows, FactoryTable,
    ::testing::Values(
        Row{"PaperSize", FeatureClass::PaperSize_Uni, FeatureClass::PaperSize_PS, 1},
        Row{"OutputPaperSize", FeatureClass::OutputPaperSize, FeatureClass::OutputPaperSize, 1},
        Row{"CustomPageWidth", FeatureClass::CustomSize, FeatureClass::CustomSize, 0},
        Row{"CustomPageLength", FeatureClass::CustomSize, FeatureClass::CustomSize, 0},
        Row{"BookletOutputPaperSize", FeatureClass::PaperSize_Common,
            FeatureClass::PaperSize_Common, 1},
        Row{"SPPaperSize", FeatureClass::PaperSize_Common, FeatureClass::PaperSize_Common, 1},
        Row{"SPPaperSize2nd", FeatureClass::PaperSize_Common, FeatureClass::PaperSize_Common, 1},
        Row{"AccountingSystem", FeatureClass::AccountingSystem, FeatureClass::AccountingSystem, 0},
        Row{"wmPreviewPaperSize", FeatureClass::wmPreviewPaperSize,
            FeatureClass::wmPreviewPaperSize, 1},
        Row{"wmLogfont", FeatureClass::LogFont, FeatureClass::LogFont, 0},
        Row{"FormFolder", FeatureClass::FormFolder, FeatureClass::FormFolder, 0},
        Row{"SpecialPagesSummary", FeatureClass::SpecialPageSummary,
            FeatureClass::SpecialPageSummary, 0},
        Row{"InputBin", FeatureClass::InputBin, FeatureClass::InputBin, 0},
        Row{"WarningDisplaying", FeatureClass::WarningDisplaying, FeatureClass::WarningDisplaying,
            0},
        Row{"MarginsEntry1_PaperSize", FeatureClass::MarginsPaperSize,
            FeatureClass::MarginsPaperSize, 1},
        Row{"MarginsEntry6_PaperSize", FeatureClass::MarginsPaperSize,
            FeatureClass::MarginsPaperSize, 1},
        Row{"DefaultSource", FeatureClass::DefaultSource, FeatureClass::DefaultSource, 0},
        Row{"FunctionSettings", FeatureClass::FunctionSettings, FeatureClass::FunctionSettings, 0},
        // Unidrv only: under PostScript the name falls through to the plain feature.
        Row{"TrueTypeFont", FeatureClass::TrueTypeFont, P, 0},
        Row{"TTOption", FeatureClass::TrueTypeFont, FeatureClass::TrueTypeFont, 0},
        Row{"SpecifyZoomValue", FeatureClass::SpecifyZoomValue, FeatureClass::SpecifyZoomValue, 0},
        Row{"IndependentScaling", FeatureClass::IndependentScaling,
            FeatureClass::IndependentScaling, 0},
        Row{"wmPreviewInColor", FeatureClass::PreviewInColor, FeatureClass::PreviewInColor, 0},
        Row{"Units", FeatureClass::Units, FeatureClass::Units, 0},
        Row{"PerfectBindingUnits", FeatureClass::Units, FeatureClass::Units, 0},
        Row{"RegionalPaperSetting", FeatureClass::RegionalPaperSetting,
            FeatureClass::RegionalPaperSetting, 0},
        Row{"SwitchPaperSize", FeatureClass::SwitchPaperSize, FeatureClass::SwitchPaperSize, 0},
        Row{"MarginShiftPosition", FeatureClass::MarginShiftPosition,
            FeatureClass::MarginShiftPosition, 0},
        Row{"FinishingSize", FeatureClass::PaperSize_PerfectBinding_FinishingSize,
            FeatureClass::PaperSize_PerfectBinding_FinishingSize, 1},
        Row{"BodyPaperSize", FeatureClass::PaperSize_PerfectBinding,
            FeatureClass::PaperSize_PerfectBinding, 1},
        Row{"CoverPaperSize", FeatureClass::PaperSize_PerfectBinding_CoverPaperSize,
            FeatureClass::PaperSize_PerfectBinding_CoverPaperSize, 1},
        Row{"EnvowizPaperSize", FeatureClass::EnvowizPaperSize, FeatureClass::EnvowizPaperSize, 1},
        // Whole names, case-sensitive; anything else is the plain description feature.
        Row{"papersize", P, P, 0}, Row{"MarginsEntry7_PaperSize", P, P, 0},
        Row{"InputBinX", P, P, 0}, Row{"Duplex", P, P, 0}));

}  // namespace
