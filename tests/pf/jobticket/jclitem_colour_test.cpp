// tests/pf/jobticket/jclitem_colour_test.cpp - the colour items: their gates, value tables
// and lines, over a settings map; colour balance and the availability tests over the
// sample printer.
#include "qvjobticket/jclitem_colour.h"

#include "jclitem_lines.h"
#include "qvjobticket/jclmaker.h"
#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace jclitem_colour_test {

using namespace Qvpf;

using Options = std::map<std::string, std::string>;
using Runner = std::string (*)(IDeviceModelMgr*, JobInfoRecord*, int32_t mode, int32_t pdl);

using jcltest::Attr;
using jcltest::RunItem;

// Rows are filled by position, so the members with defaults stand last and only rows for another
// job type or mode need to name them. A row that sets the mode must give the job type as well.
struct ColourCase {
  const char* name;
  Runner run;
  int32_t pdl;
  Options options;
  const char* expected;
  const char* jobType = "NormalPrint";
  int32_t mode = kJclModePjlAttr;
};

constexpr int32_t kPs = kJclPdlPostScript, kXl = kJclPdlPclXl, kPlw = kJclPdlPlw,
                  kHbpl = kJclPdlHbpl;
// Each constant is an instance of one runner template, so every item fits the Runner pointer in a
// row and a new item needs only one more line here. This item writes a PJL variable, not a job
// attribute, which is why the attribute-list mode gets nothing from it. "Auto" and a dual colour
// both count as COLOR.
constexpr auto kRender = &RunItem<CJclItem_RenderMode>;
// Light, Lighter and Lightest become MODE1 to MODE3 and On stays ON. A missing or unlisted value
// writes nothing, so there is no default mode.
constexpr auto kToner = &RunItem<CJclItem_TonerSave>;
// The listed values lie four apart: Lightest 10, Light 14, Standard 18, Darkest 26. An unlisted
// value such as "Off" falls back to 22, while a missing option writes no line, so the two must not
// be treated alike.
constexpr auto kGamma = &RunItem<CJclItem_RGBGamma>;
// The number goes out as it is, sign included. A value outside the range drops the line instead of
// being clamped: 5 is written, 6 is not.
constexpr auto kBright = &RunItem<CJclItem_Brightness>;
constexpr auto kProfile = &RunItem<CJclItem_InvalidateColorProfile>;
// GuaranteePrint "On" or a HighResolution image quality forces OFF even when the correction is
// "On". A missing correction writes nothing, but an unlisted one counts as OFF. A missing imager
// type passes the gate, whereas another engine such as "ZERO" closes it. Fax jobs are served,
// unlike with the render mode.
constexpr auto kGradation = &RunItem<CJclItem_GuaranteePrint>;
constexpr auto kSaving = &RunItem<CJclItem_VerdantoPrint>;
// A missing device family or imager type does not close the gate; a known unfit one does, such as
// the family "Standard" or the imager "Mono". Gray output also suppresses the line, whatever the
// option says.
constexpr auto kMonoFast = &RunItem<CJclItem_MonochromeFaster>;
// Two settings lead to ON: the complementary mode itself, or "Recommended" together with the image
// type "Off". Other combinations write no line instead of an OFF. PostScript needs no CSRDecomp
// setting here, as its row uses kLm1 alone.
constexpr auto kConversion = &RunItem<CJclItem_ColorConversionType>;
// The result also depends on whether the feature is available. The plain settings map has no
// constraints, so the dimmed case is tested over the sample printer at the end.
constexpr auto kAsGray = &RunItem<CJclItem_PrintAsGray>;
// Unlike the gradation item, a missing engine closes this gate. "On" means the same as text and
// graphics. Gray output turns the value to OFF, and so does VeskLED unless GuaranteePrint is "On":
// with Standard quality, "TextGraphic" gives TEXTGRAPHICS with the guarantee and OFF without it.
constexpr auto kGrayGuarantee = &RunItem<CJclItem_GrayGuaranteed>;
// Writes one line for each density code, so a single row expects several lines. In Mono only the
// three black codes are left.
constexpr auto kBalance = &RunItem<CJclItem_ColorSwitch>;

// The setting that opens the PostScript gate of several items. "Level3" in its place keeps the
// render mode silent.
const Options kCsr = {{"pfsst_PostScript", "CSRDecomp"}};
// Family, engine and colour mode that the conversion item asks for together. Like kCsr it must
// stand above kCases, because the table copies it while the constants of this file are initialised
// in order.
const Options kLm1 = {
    {"pfsst_DevicePF", "Tolvar"}, {"pfsst_ImagerType", "ColorTolvarLM1"}, {"ColorMode", "Color"}};
// Takes the base by value, so the shared constants stay unchanged. On equal keys the later value
// wins: kLm1 with {"ColorMode", "Mono"} keeps its engine and family but loses "Color".
Options With(Options base, const Options& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

// PostScript rows expect lines ending in \r\n, the other languages a bare \n. In the default mode
// an attribute is wrapped in a full @PJL SET JOBATTR line; in the attribute-list mode only
// "@RGBG=18" and its line end remain. Most rows that expect nothing differ from a writing row in
// one setting, so a failure points to one gate. Row names become test names and have to be unique,
// with letters and digits only.
const ColourCase kCases[] = {
    // Render mode: a PJL line; a missing "OutputColor" is gray, an unlisted one nothing.
    {"RenderMissingIsGray", kRender, kXl, {}, "@PJL SET RENDERMODE=GRAYSCALE\n"},
    {"RenderDualColour",
     kRender,
     kXl,
     {{"OutputColor", "DualColorBlue"}},
     "@PJL SET RENDERMODE=COLOR\n"},
    {"RenderGray", kRender, kHbpl, {{"OutputColor", "Gray"}}, "@PJL SET RENDERMODE=GRAYSCALE\n"},
    {"RenderUnlisted", kRender, kXl, {{"OutputColor", "Color"}}, ""},
    {"RenderPostScriptGateShut", kRender, kPs, {{"OutputColor", "Auto"}}, ""},
    {"RenderPostScriptGateOther",
     kRender,
     kPs,
     {{"OutputColor", "Auto"}, {"pfsst_PostScript", "Level3"}},
     ""},
    {"RenderPostScriptGateOpen", kRender, kPs, With(kCsr, {{"OutputColor", "Auto"}}),
     "@PJL SET RENDERMODE=COLOR\r\n"},
    {"RenderNotForFax", kRender, kXl, {{"OutputColor", "Auto"}}, "", "Fax"},
    {"RenderNotForForm", kRender, kXl, {{"OutputColor", "Auto"}}, "", "Form"},
    {"RenderNothingInMode1",
     kRender,
     kXl,
     {{"OutputColor", "Auto"}},
     "",
     "NormalPrint",
     kJclModeAttrList},
    // Toner saving.
    {"TonerLight", kToner, kXl, {{"TonerSave", "Light"}}, "@PJL SET ECONOMODE=MODE1\n"},
    {"TonerLighter", kToner, kXl, {{"TonerSave", "Lighter"}}, "@PJL SET ECONOMODE=MODE2\n"},
    {"TonerLightest", kToner, kXl, {{"TonerSave", "Lightest"}}, "@PJL SET ECONOMODE=MODE3\n"},
    {"TonerOn", kToner, kPlw, {{"TonerSave", "On"}}, "@PJL SET ECONOMODE=ON\n"},
    {"TonerMissing", kToner, kXl, {}, ""},
    {"TonerUnlisted", kToner, kXl, {{"TonerSave", "Darker"}}, ""},
    // RGB gamma, brightness, profile invalidation: never for PCL XL.
    {"GammaNotForPclXl", kGamma, kXl, {{"RGBGammaCorrection", "Standard"}}, ""},
    {"GammaStandard",
     kGamma,
     kPlw,
     {{"RGBGammaCorrection", "Standard"}},
     "@PJL SET JOBATTR=\"@RGBG=18\"\n"},
    {"GammaLightest",
     kGamma,
     kHbpl,
     {{"RGBGammaCorrection", "Lightest"}},
     "@PJL SET JOBATTR=\"@RGBG=10\"\n"},
    {"GammaDarkest",
     kGamma,
     kPlw,
     {{"RGBGammaCorrection", "Darkest"}},
     "@PJL SET JOBATTR=\"@RGBG=26\"\n"},
    {"GammaUnlistedIsDark",
     kGamma,
     kPlw,
     {{"RGBGammaCorrection", "Off"}},
     "@PJL SET JOBATTR=\"@RGBG=22\"\n"},
    {"GammaMissing", kGamma, kPlw, {}, ""},
    {"GammaMode1",
     kGamma,
     kPlw,
     {{"RGBGammaCorrection", "Standard"}},
     "@RGBG=18\n",
     "NormalPrint",
     kJclModeAttrList},
    {"GammaPostScript", kGamma, kPs, With(kCsr, {{"RGBGammaCorrection", "Light"}}),
     "@PJL SET JOBATTR=\"@RGBG=14\"\r\n"},
    {"GammaNotForForm", kGamma, kPlw, {{"RGBGammaCorrection", "Light"}}, "", "Form"},
    {"BrightnessMinus2", kBright, kPlw, {{"Brightness", "-2"}}, "@PJL SET JOBATTR=\"@PSBR=-2\"\n"},
    {"BrightnessFive", kBright, kHbpl, {{"Brightness", "5"}}, "@PJL SET JOBATTR=\"@PSBR=5\"\n"},
    {"BrightnessOutOfRange", kBright, kPlw, {{"Brightness", "6"}}, ""},
    {"BrightnessNotForPclXl", kBright, kXl, {{"Brightness", "1"}}, ""},
    {"ProfileOn",
     kProfile,
     kHbpl,
     {{"InvalidateColorProfile", "On"}},
     "@PJL SET JOBATTR=\"@CPRO=ON\"\n"},
    {"ProfileOff",
     kProfile,
     kPlw,
     {{"InvalidateColorProfile", "Off"}},
     "@PJL SET JOBATTR=\"@CPRO=OFF\"\n"},
    {"ProfileNotForPclXl", kProfile, kXl, {{"InvalidateColorProfile", "On"}}, ""},
    // Gradation correction of the Ordo engines.
    {"GradationOn",
     kGradation,
     kXl,
     {{"pfsst_ImagerType", "Ordo"}, {"GradationCorrection", "On"}},
     "@PJL SET JOBATTR=\"@GREN=ON\"\n"},
    {"GradationUnlistedIsOff",
     kGradation,
     kXl,
     {{"pfsst_ImagerType", "OrdoV2"}, {"GradationCorrection", "Auto"}},
     "@PJL SET JOBATTR=\"@GREN=OFF\"\n"},
    {"GradationNoImager",
     kGradation,
     kXl,
     {{"GradationCorrection", "On"}},
     "@PJL SET JOBATTR=\"@GREN=ON\"\n"},
    {"GradationGuaranteeWins",
     kGradation,
     kXl,
     {{"pfsst_ImagerType", "Ordo"}, {"GuaranteePrint", "On"}, {"GradationCorrection", "On"}},
     "@PJL SET JOBATTR=\"@GREN=OFF\"\n"},
    {"GradationHighResolution",
     kGradation,
     kXl,
     {{"ImageQuality", "HighResolution"}, {"GradationCorrection", "On"}},
     "@PJL SET JOBATTR=\"@GREN=OFF\"\n"},
    {"GradationMissing", kGradation, kXl, {{"pfsst_ImagerType", "Ordo"}}, ""},
    {"GradationOtherEngine",
     kGradation,
     kXl,
     {{"pfsst_ImagerType", "ZERO"}, {"GradationCorrection", "On"}},
     ""},
    {"GradationServesFax",
     kGradation,
     kXl,
     {{"GradationCorrection", "On"}},
     "@PJL SET JOBATTR=\"@GREN=ON\"\n",
     "Fax"},
    {"GradationNotForPostScript", kGradation, kPs, With(kCsr, {{"GradationCorrection", "On"}}), ""},
    // The saving print mode, PLW only.
    {"SavingOn", kSaving, kPlw, {{"VerdantoPrint", "On"}}, "@PJL SET JOBATTR=\"@EMOD=ON\"\n"},
    {"SavingOffFax",
     kSaving,
     kPlw,
     {{"VerdantoPrint", "Off"}},
     "@PJL SET JOBATTR=\"@EMOD=OFF\"\n",
     "Fax"},
    {"SavingNotForPclXl", kSaving, kXl, {{"VerdantoPrint", "On"}}, ""},
    // Fast monochrome documents.
    {"MonoFastFalse",
     kMonoFast,
     kXl,
     {{"pfsst_DevicePF", "Tolvar"}, {"MonochromeDocumentFaster", "False"}},
     "@PJL SET JOBATTR=\"@BSPM=OFF\"\n"},
    {"MonoFastOtherValueOn",
     kMonoFast,
     kHbpl,
     {{"MonochromeDocumentFaster", "True"}},
     "@PJL SET JOBATTR=\"@BSPM=ON\"\n"},
    {"MonoFastOtherFamily",
     kMonoFast,
     kXl,
     {{"pfsst_DevicePF", "Standard"}, {"MonochromeDocumentFaster", "True"}},
     ""},
    {"MonoFastMonoEngine",
     kMonoFast,
     kXl,
     {{"pfsst_ImagerType", "Mono"}, {"MonochromeDocumentFaster", "True"}},
     ""},
    {"MonoFastGrayOutput",
     kMonoFast,
     kXl,
     {{"OutputColor", "Gray"}, {"MonochromeDocumentFaster", "True"}},
     ""},
    {"MonoFastNotForPlw", kMonoFast, kPlw, {{"MonochromeDocumentFaster", "True"}}, ""},
    // Complementary colour conversion: only "ON", for ColorTolvarLM1 colour jobs.
    {"ConversionComplementary", kConversion, kXl,
     With(kLm1, {{"ImageAdjustmentMode", "ComplementaryColorConversion"}}),
     "@PJL SET JOBATTR=\"@FCMS=ON\"\n"},
    {"ConversionRecommendedOff", kConversion, kXl,
     With(kLm1, {{"ImageAdjustmentMode", "Recommended"}, {"ImageType", "Off"}}),
     "@PJL SET JOBATTR=\"@FCMS=ON\"\n"},
    {"ConversionRecommendedPhoto", kConversion, kXl,
     With(kLm1, {{"ImageAdjustmentMode", "Recommended"}, {"ImageType", "Photo"}}), ""},
    {"ConversionMonoMode", kConversion, kXl,
     With(kLm1, {{"ColorMode", "Mono"}, {"ImageAdjustmentMode", "ComplementaryColorConversion"}}),
     ""},
    {"ConversionOtherEngine", kConversion, kXl,
     With(kLm1, {{"pfsst_ImagerType", "TolvarKWD"},
                 {"ImageAdjustmentMode", "ComplementaryColorConversion"}}),
     ""},
    {"ConversionAnyPostScript", kConversion, kPs,
     With(kLm1, {{"ImageAdjustmentMode", "ComplementaryColorConversion"}}),
     "@PJL SET JOBATTR=\"@FCMS=ON\"\r\n"},
    {"ConversionNotForForm", kConversion, kXl,
     With(kLm1, {{"ImageAdjustmentMode", "ComplementaryColorConversion"}}), "", "Form"},
    // Print as gray (a manager without constraints counts every feature available).
    {"AsGrayOn", kAsGray, kXl, {{"PrintAsGray", "On"}}, "@PJL SET JOBATTR=\"@PBLK=ON\"\n"},
    {"AsGrayOff", kAsGray, kPlw, {{"PrintAsGray", "Off"}}, "@PJL SET JOBATTR=\"@PBLK=OFF\"\n"},
    {"AsGrayNotForPostScript", kAsGray, kPs, With(kCsr, {{"PrintAsGray", "On"}}), ""},
    // Gray guarantee.
    {"GrayGuaranteeText",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "Ordo"}, {"GrayGuaranteed", "TextOnly"}},
     "@PJL SET JOBATTR=\"@GRGU=TEXT\"\n"},
    {"GrayGuaranteeOnIsTextGraphics",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "TolvarKWD"}, {"GrayGuaranteed", "On"}},
     "@PJL SET JOBATTR=\"@GRGU=TEXTGRAPHICS\"\n"},
    {"GrayGuaranteeGraphics",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "ZERO"}, {"GrayGuaranteed", "GraphicOnly"}},
     "@PJL SET JOBATTR=\"@GRGU=GRAPHICS\"\n"},
    {"GrayGuaranteeGrayOutput",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "Ordo"}, {"GrayGuaranteed", "TextOnly"}, {"OutputColor", "Gray"}},
     "@PJL SET JOBATTR=\"@GRGU=OFF\"\n"},
    {"GrayGuaranteeVeskStandard",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "VeskLED"},
      {"GrayGuaranteed", "TextGraphic"},
      {"ImageQuality", "Standard"},
      {"GuaranteePrint", "Off"}},
     "@PJL SET JOBATTR=\"@GRGU=OFF\"\n"},
    {"GrayGuaranteeVeskHighQuality",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "VeskLED"},
      {"GrayGuaranteed", "TextGraphic"},
      {"ImageQuality", "HighQuality"}},
     "@PJL SET JOBATTR=\"@GRGU=OFF\"\n"},
    {"GrayGuaranteeVeskGuaranteed",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "VeskLED"},
      {"GrayGuaranteed", "TextGraphic"},
      {"ImageQuality", "Standard"},
      {"GuaranteePrint", "On"}},
     "@PJL SET JOBATTR=\"@GRGU=TEXTGRAPHICS\"\n"},
    {"GrayGuaranteeOtherEngine",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "Mono"}, {"GrayGuaranteed", "On"}},
     ""},
    {"GrayGuaranteeNoEngine", kGrayGuarantee, kXl, {{"GrayGuaranteed", "On"}}, ""},
    {"GrayGuaranteeUnlisted",
     kGrayGuarantee,
     kXl,
     {{"pfsst_ImagerType", "Ordo"}, {"GrayGuaranteed", "Always"}},
     ""},
    // Colour balance with every level missing: each code of the range with "3".
    {"BalanceMissingLevels",
     kBalance,
     kXl,
     {{"AdjustColorBalance", "On"}, {"ColorSwitch", "Mono"}},
     "@PJL SET JOBATTR=\"@AJKH=3\"\n@PJL SET JOBATTR=\"@AJKM=3\"\n@PJL SET JOBATTR=\"@AJKL=3\"\n"},
    {"BalanceOff", kBalance, kXl, {{"ColorSwitch", "Mono"}}, ""},
    {"BalancePostScriptGate", kBalance, kPs, {{"AdjustColorBalance", "On"}}, ""},
    {"BalanceNotForFax", kBalance, kXl, {{"AdjustColorBalance", "On"}}, "", "Fax"},
};

class ColourItemTest : public ::testing::TestWithParam<ColourCase> {
 protected:
  // Runs before each row, so host state changed by one row does not reach the next.
  void SetUp() override { host::resetAll(); }
};

TEST_P(ColourItemTest, WritesItsLines) {
  const ColourCase& c = GetParam();
  // Manager and record are new for each row, so only the options listed in the row are set and a
  // missing key is really missing.
  pftest::SettingsMgr mgr;
  mgr.options = c.options;
  JobInfoRecord record;
  // The items gate on the job type, so a row means nothing unless it was stored; hence the
  // assertion.
  ASSERT_TRUE(record.SetText(JobInfoField::JobType, c.jobType));
  // Compares the complete output, so an extra line fails as surely as a missing one.
  EXPECT_EQ(c.run(&mgr, &record, c.mode, c.pdl), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourItemTest, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Pins code and feature at the same index, since swapping rows would send a level under the wrong
// code. Colours run cyan, magenta, yellow, black, each with high, middle and low density, so the
// row is 3 * colour + density: AJYL is 3 * 2 + 2 = 8.
TEST(ColorBalanceCodesTest, TwelveRowsInTheirOrder) {
  const char* const codes[] = {"AJCH", "AJCM", "AJCL", "AJMH", "AJMM", "AJML",
                               "AJYH", "AJYM", "AJYL", "AJKH", "AJKM", "AJKL"};
  const char* const features[] = {
      "HighDensity_Cyan",      "MiddleDensity_Cyan", "LowDensity_Cyan",     "HighDensity_Magenta",
      "MiddleDensity_Magenta", "LowDensity_Magenta", "HighDensity_Yellow",  "MiddleDensity_Yellow",
      "LowDensity_Yellow",     "HighDensity_Black",  "MiddleDensity_Black", "LowDensity_Black"};
  // Must end the test on a mismatch, because the loop below indexes twelve rows without looking at
  // the size again.
  ASSERT_EQ(std::size(ColorBalanceCodes), 12u);
  for (size_t k = 0; k < 12; ++k) {
    EXPECT_STREQ(ColorBalanceCodes[k].code, codes[k]) << k;
    EXPECT_STREQ(ColorBalanceCodes[k].feature, features[k]) << k;
  }
  // The first black row is 3 * 3 + 0 = 9; the mono balance depends on starting there.
  EXPECT_EQ(kColorBalanceBlackRow, 9);
}

// --- Over the sample printer: integer levels and constraint states ---------------------

using SampleColourTest = jcltest::SampleItemTest;

// Levels run from -3 to 3 and are shifted by three so that no sign is sent: -3 becomes 0, 1
// becomes 4 and 3 becomes 6. Levels not set here are written as 3, the neutral middle.
TEST_F(SampleColourTest, ColourBalanceWritesLevelPlusThree) {
  Set("AdjustColorBalance", "On");
  Set("HighDensity_Cyan", "-3");
  Set("LowDensity_Yellow", "3");
  Set("MiddleDensity_Black", "1");
  EXPECT_EQ(Run<CJclItem_ColorSwitch>(),
            Attr("AJCH", "0") + Attr("AJCM", "3") + Attr("AJCL", "3") + Attr("AJMH", "3") +
                Attr("AJMM", "3") + Attr("AJML", "3") + Attr("AJYH", "3") + Attr("AJYM", "3") +
                Attr("AJYL", "6") + Attr("AJKH", "3") + Attr("AJKM", "4") + Attr("AJKL", "3"));
}

// A bad level ends the output but does not take back what is already written. Middle magenta is
// row 4, so a level of 4 there leaves the lines of rows 0 to 3.
TEST_F(SampleColourTest, ColourBalanceStopsAtALevelOutOfRange) {
  Set("AdjustColorBalance", "On");
  Set("MiddleDensity_Magenta", "4");
  EXPECT_EQ(Run<CJclItem_ColorSwitch>(),
            Attr("AJCH", "3") + Attr("AJCM", "3") + Attr("AJCL", "3") + Attr("AJMH", "3"));
  // Puts the first bad level right again, so that only row 0 is out of range and not even one line
  // is written.
  Set("MiddleDensity_Magenta", "0");
  Set("HighDensity_Cyan", "-4");
  EXPECT_EQ(Run<CJclItem_ColorSwitch>(), "");
}

TEST_F(SampleColourTest, MonoBalanceWritesOnlyTheBlackRows) {
  Set("AdjustColorBalance", "On");
  Set("ColorSwitch", "Mono");
  // A level of 9 would stop the output at row 0 if it were read, so the three black lines show
  // that the colour rows are skipped and not just left unwritten.
  Set("HighDensity_Cyan", "9");  // not read from the black rows on
  Set("LowDensity_Black", "-1");
  EXPECT_EQ(Run<CJclItem_ColorSwitch>(), Attr("AJKH", "3") + Attr("AJKM", "3") + Attr("AJKL", "2"));
}

TEST_F(SampleColourTest, PrintAsGrayDimmedWritesOff) {
  Set("PrintAsGray", "On");
  // The constraint states are brought up to date by this call, not by Set(), so it has to follow
  // the settings and precede the run.
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  EXPECT_EQ(Run<CJclItem_PrintAsGray>(), Attr("PBLK", "ON"));
  // The sample dims print-as-gray in the monochrome colour mode.
  Set("ColorMode", "Mono");
  // The option still says "On" here; only the recomputed constraint state turns the result to OFF.
  // The line is written all the same, so a dimmed feature is sent as OFF and not left out.
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  EXPECT_EQ(Run<CJclItem_PrintAsGray>(), Attr("PBLK", "OFF"));
}

}  // namespace jclitem_colour_test
