// tests/pf/framework/papersize/derived_binding_test.cpp - the paper sizes of perfect
// binding: body and cover sizes, and the finishing size after the cut

#include "qvpf/papersize_derived.h"

#include "papersize/derived_paper_mgr.h"

#include <gtest/gtest.h>

namespace derived_binding_test {

using Qvpf::CFeature_PaperSize_PerfectBinding;
using Qvpf::CFeature_PaperSize_PerfectBinding_CoverPaperSize;
using Qvpf::CFeature_PaperSize_PerfectBinding_FinishingSize;
using Qvpf::PaperExtent;

class PerfectBindingSizeTest : public pftest::DerivedPaperTest {};

TEST_F(PerfectBindingSizeTest, BodyOffersThePaperSizesItsMacroKeepsSpecifySizeIncluded) {
  auto body = Make<CFeature_PaperSize_PerfectBinding>("BodyPaperSize");
  EXPECT_EQ(Options(*body),
            (Names{"A4", "LETTER", "A3", "QVC_1", "QVC_2", "QVL_1", "SpecifySize"}));
  // The same object is asked again after the setting changes, so the macro has to be evaluated on
  // each listing and not once at creation.
  m_paper.settings["pfsst_DeviceConfiguration"] = "DFinisher";  // the macro: SpecifySize, A3
  EXPECT_EQ(Options(*body), (Names{"A3", "SpecifySize"}));
  // One entry per listing so far, both with the same flags; the failing listing comes after this
  // check.
  EXPECT_EQ(m_paper.askedFlags, (std::vector<DWORD>{0x0F, 0x0F}));
  m_paper.listFails = true;
  // Options reports a failed listing as this single marker name, which keeps it distinct from an
  // empty list.
  EXPECT_EQ(Options(*body), Names{"(failed)"});
}

TEST_F(PerfectBindingSizeTest, StandardSizesMeasureByTheirMillimetres) {
  // Hiding A4 takes its millimetre text out of reach, so its dimension has to come from the
  // fallback checked below.
  m_paper.hiddenByPaperSizeMacro = {"A4"};  // not among the filtered standard sizes
  auto body = Make<CFeature_PaperSize_PerfectBinding>("BodyPaperSize");
  // The text counts tenths of a millimetre: 2160 becomes 216000 micrometres.
  EXPECT_EQ(Dimension(*body, "LETTER"), (PaperExtent{216000, 279000}));  // "(2160,2790)"
  EXPECT_EQ(Dimension(*body, "A4"), (PaperExtent{210000, 297000}));      // from PaperSize
  EXPECT_EQ(Dimension(*body, "A3"), (PaperExtent{297000, 420000}));      // no "*MMDimensions:"
  EXPECT_EQ(Dimension(*body, "QVC_1"), (PaperExtent{100000, 148000}));
  m_paper.Find("LETTER")->mmDimensions = "(2150,2800)";
  // Read afresh, the new text would give 215000 x 280000. The object keeps the sizes from its
  // first lookup, so a test that changes them needs a new object.
  EXPECT_EQ(Dimension(*body, "LETTER"), (PaperExtent{216000, 279000}));  // kept from the first
  m_paper.Find("A4")->displayName = u"A4 (210 x 297 mm)";
  EXPECT_EQ(WideAttribute(*body, "A4", "DisplayName"), u"A4 (210 x 297 mm)");
  // The attribute is requested under the same name, not one specific to the binding feature.
  EXPECT_EQ(m_paper.askedAttributes.back(), "DisplayName");
}

// A country code as LOCALE_ICOUNTRY holds it, and the cover size expected there. 599 and 593 share
// their first two digits but differ in the result, so the whole code decides.
struct CoverCase {
  const char16_t* country;
  const char* expected;
};

class CoverPaperSizeTest : public pftest::DerivedPaperTest,
                           public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverPaperSizeTest, DefaultsToTabloidWherePaperIsLetterElseA3) {
  // Set before the feature is made, so the result does not depend on whether the country is read
  // at creation or at the query.
  host::setLocaleInfo(LOCALE_ICOUNTRY, GetParam().country);
  auto cover = Make<CFeature_PaperSize_PerfectBinding_CoverPaperSize>("CoverPaperSize");
  EXPECT_EQ(DefaultOption(*cover), GetParam().expected);
  // The default can be reached in two ways, and both must agree.
  EXPECT_STREQ(cover->GetLocaleDefaultOption(), GetParam().expected);
}

const CoverCase kCovers[] = {
    {u"1", "Tabloid"}, {u"52", "Tabloid"}, {u"599", "Tabloid"},
    {u"55", "A3"},     {u"593", "A3"},     {u"49", "A3"},
};
INSTANTIATE_TEST_SUITE_P(Countries, CoverPaperSizeTest, ::testing::ValuesIn(kCovers),
                         [](const auto& i) {
                           std::string name = "Country";
                           // The codes are char16_t digits, which fit a char unchanged; gtest
                           // needs narrow names.
                           for (const char16_t* c = i.param.country; *c != 0; ++c) name += char(*c);
                           return name;
                         });

// The expected size comes from turning the body short edge first, subtracting the trim and then
// clamping. A 297000 x 210000 body becomes 210000 x 297000 and, less 3000 x 4000, 207000 x 293000.
// A length of 900000 leaves 896000 and is held at 450000; a width of 100000 leaves 97000 and is
// raised to 100000. "NoCut" yields 0 x 0, which is not raised to the minimum.
struct FinishingCase {
  const char* name;
  const char* cut;
  PaperExtent body;      // micrometres
  PaperExtent expected;  // micrometres
};

// The sample device: "CutMinForeEdge" trims 30 x 40, "CutMinThreeEdges" 60 x 80 (tenths of
// a millimetre); the finishing width lies within 1000..3200, the length within 1400..4500.
const FinishingCase kFinishing[] = {
    {"ForeEdgeA4", "CutMinForeEdge", {210000, 297000}, {207000, 293000}},
    {"ForeEdgeLandscapeBody", "CutMinForeEdge", {297000, 210000}, {207000, 293000}},
    {"ThreeEdgesA4", "CutMinThreeEdges", {210000, 297000}, {204000, 289000}},
    {"ClampedToTheMaximumLength", "CutMinForeEdge", {210000, 900000}, {207000, 450000}},
    {"ClampedToTheMinimumWidth", "CutMinForeEdge", {100000, 148000}, {100000, 144000}},
    {"NoCut", "NoCut", {210000, 297000}, {0, 0}},
};

class FinishingSizeTest : public pftest::DerivedPaperTest,
                          public ::testing::WithParamInterface<FinishingCase> {};

TEST_P(FinishingSizeTest, SpecifySizeIsTheBodyLessTheCutWithinTheLimits) {
  auto finishing = Make<CFeature_PaperSize_PerfectBinding_FinishingSize>("FinishingSize");
  m_paper.settings["CutMethod"] = GetParam().cut;
  m_paper.settings["BodyPaperSize"] = "QVC_9";
  // The body size is found through the selected "BodyPaperSize" option, so the setting above and
  // this key must name the same paper.
  m_paper.optionKeywords[{"BodyPaperSize", "QVC_9", "PaperDimension"}] = {
      std::to_string(GetParam().body[0]), std::to_string(GetParam().body[1])};
  EXPECT_EQ(Dimension(*finishing, "SpecifySize"), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cuts, FinishingSizeTest, ::testing::ValuesIn(kFinishing),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PerfectBindingSizeTest, FinishingSizeTakesTheSettingsUnderAutomaticCut) {
  auto finishing = Make<CFeature_PaperSize_PerfectBinding_FinishingSize>("FinishingSize");
  // No body paper is set here: under "Auto" the size comes from the two settings, in tenths of a
  // millimetre, so 1500 becomes 150000.
  m_paper.settings["CutMethod"] = "Auto";
  m_paper.settings["FinishingSizeWidth"] = "1500";
  m_paper.settings["FinishingSizeLength"] = "2000";
  EXPECT_EQ(Dimension(*finishing, "SpecifySize"), (PaperExtent{150000, 200000}));
  // A named size keeps its own dimension, whatever the cut method and the finishing settings say.
  EXPECT_EQ(Dimension(*finishing, "A4"), (PaperExtent{210000, 297000}));  // by "*MMDimensions:"
}

TEST_F(PerfectBindingSizeTest, FinishingLimitsApplyOnlyWhenAllFourCanBeRead) {
  // Emptied before the feature is made, so the limit is absent whenever it is read.
  m_paper.featureKeywords[{"FinishingSizeWidth", "*MinValue:"}] = {};
  auto finishing = Make<CFeature_PaperSize_PerfectBinding_FinishingSize>("FinishingSize");
  m_paper.settings["CutMethod"] = "CutMinForeEdge";
  m_paper.settings["BodyPaperSize"] = "QVC_2";
  m_paper.optionKeywords[{"BodyPaperSize", "QVC_2", "PaperDimension"}] = {"210000", "900000"};
  // 900000 - 4000 = 896000 lies above the maximum of 450000 and still stays, although the other
  // three limits are readable.
  EXPECT_EQ(Dimension(*finishing, "SpecifySize"), (PaperExtent{207000, 896000}));
  m_paper.settings.erase("BodyPaperSize");  // no body size: the trims alone, negative
  // A missing body counts as 0 x 0, and with the limits out of force nothing raises the result.
  EXPECT_EQ(Dimension(*finishing, "SpecifySize"), (PaperExtent{-3000, -4000}));
}

}  // namespace derived_binding_test
