// tests/pf/framework/mgr/featurefactory_test.cpp - the class chosen for each feature name

#include "qvpf/featurefactory.h"

#include <gtest/gtest.h>

#include <string>

namespace featurefactory_test {

using Qvpf::ChooseFeatureClass;
using Qvpf::FeatureClass;

// Pins down which class and update flag ChooseFeatureClass picks for a feature name. Each row of
// the table becomes its own test, which asks twice, with true for Unidrv and false for PostScript,
// and compares both answers with the row. Rows where the cores agree are built by Both, so a row
// written out in full marks a name whose class depends on the core. The last rows hold near misses
// of known names, which must fall back to PlugIn with flag 0.
struct Row {
  const char* name;
  FeatureClass unidrv;
  FeatureClass postScript;
  // The flag expected under Unidrv, and under PostScript too unless the class there is PlugIn.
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
  // A name that falls back to PlugIn under PostScript loses its flag there whatever the row says;
  // "PaperSize" keeps its 1 because it has a class of its own on both cores.
  EXPECT_EQ(ps.needOptionUpdate, r.postScript == FeatureClass::PlugIn ? 0 : r.needOptionUpdate);
}

using enum Qvpf::FeatureClass;

/// A name that gets the same class under both cores.
constexpr Row Both(const char* name, FeatureClass kind, int needOptionUpdate) {
  return {name, kind, kind, needOptionUpdate};
}

// The names double as test names, so each may appear once only and may hold just letters, digits
// and underscores.
const Row kRows[] = {
    {"PaperSize", PaperSize_Uni, PaperSize_PS, 1},
    Both("OutputPaperSize", OutputPaperSize, 1),
    Both("CustomPageWidth", CustomSize, 0),
    Both("CustomPageLength", CustomSize, 0),
    Both("BookletOutputPaperSize", PaperSize_Common, 1),
    Both("SPPaperSize", PaperSize_Common, 1),
    Both("SPPaperSize2nd", PaperSize_Common, 1),
    Both("AccountingSystem", AccountingSystem, 0),
    Both("wmPreviewPaperSize", wmPreviewPaperSize, 1),
    Both("wmLogfont", LogFont, 0),
    Both("FormFolder", FormFolder, 0),
    Both("SpecialPagesSummary", SpecialPageSummary, 0),
    Both("InputBin", InputBin, 0),
    Both("WarningDisplaying", WarningDisplaying, 0),
    Both("MarginsEntry1_PaperSize", MarginsPaperSize, 1),
    Both("MarginsEntry6_PaperSize", MarginsPaperSize, 1),
    Both("DefaultSource", DefaultSource, 0),
    Both("FunctionSettings", FunctionSettings, 0),
    // Unidrv only: under PostScript the name falls through to the plain feature.
    {"TrueTypeFont", TrueTypeFont, PlugIn, 0},
    Both("TTOption", TrueTypeFont, 0),
    Both("SpecifyZoomValue", SpecifyZoomValue, 0),
    Both("IndependentScaling", IndependentScaling, 0),
    Both("wmPreviewInColor", PreviewInColor, 0),
    Both("Units", Units, 0),
    Both("PerfectBindingUnits", Units, 0),
    Both("RegionalPaperSetting", RegionalPaperSetting, 0),
    Both("SwitchPaperSize", SwitchPaperSize, 0),
    Both("MarginShiftPosition", MarginShiftPosition, 0),
    Both("FinishingSize", PaperSize_PerfectBinding_FinishingSize, 1),
    Both("BodyPaperSize", PaperSize_PerfectBinding, 1),
    Both("CoverPaperSize", PaperSize_PerfectBinding_CoverPaperSize, 1),
    Both("EnvowizPaperSize", EnvowizPaperSize, 1),
    // Whole names, case-sensitive; anything else is the plain description feature.
    Both("papersize", PlugIn, 0),
    Both("MarginsEntry7_PaperSize", PlugIn, 0),
    Both("InputBinX", PlugIn, 0),
    Both("Duplex", PlugIn, 0),
};

INSTANTIATE_TEST_SUITE_P(Rows, FactoryTable, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace featurefactory_test
