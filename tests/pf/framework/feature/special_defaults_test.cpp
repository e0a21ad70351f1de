// tests/pf/framework/feature/special_defaults_test.cpp - computed defaults: the form
// folder, the special-pages summary, TrueType font handling, the preview colour, the
// units and the regional paper settings
#include "qvpf/feature_special.h"

#include "feature/special_features.h"

#include "host/system.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace special_defaults_test {

using namespace Qvpf;

/// Appends a pre-configuration section of the sample's Unidrv driver to its ".cfg".
void PreConfigure(const std::string& lines) {
  // Append mode keeps what the file already holds, and the leading line break ends a last line
  // that has none. The temporary stream closes at the end of the statement, so the lines are in
  // the file before a feature asks for them.
  std::ofstream(host::hostPath(std::u16string(host::kDriverFolder) + u"\\tq7140.cfg"),
                std::ios::app)
      << "\r\n[Ravelline_TQ7140_PCL]\r\n"
      << lines;
}

using SpecialDefaultTest = pftest::SpecialFeatureTest;

TEST_F(SpecialDefaultTest, FormFolderIsTheSharedFormsFolder) {
  auto folder = Make<CFeature_FormFolder>("FormFolder");
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  // Asks through GetFeatureAttribute, while the other computed defaults in these tests are read
  // with DefaultText or QueryFeatureAttribute.
  ASSERT_EQ(folder->GetFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
  const std::string expected = "C:\\Users\\Public\\Documents\\Ravelline\\Forms";
  EXPECT_EQ(reinterpret_cast<const char*>(value), expected);
  // The size counts the terminating null as well as the characters.
  EXPECT_EQ(size, expected.size() + 1);
  EXPECT_EQ(type, kAttrTypeText);
  EXPECT_EQ(DefaultText(*folder).first, expected) << "asked again";
  // An attribute other than the default still gives the description's text, so only the default is
  // replaced.
  EXPECT_EQ(pftest::SampleFeatureTest::Attribute(*folder, "*OEMDataType:"), "OEMDM");
}

// --- SpecialPagesSummary -----------------------------------------------------------------

struct SummaryCase {
  const char* name;
  const char* node;  // the description feature whose "*DataType:" is read
  DWORD size;
};
// The number in brackets is the size, and 8283 is the fallback when there is no number or no data
// type at all. The sample's own summary also states 8283, so only the wmLogfont row proves that
// the number is really read.
constexpr SummaryCase kSummaries[] = {
    {"SizeFromDataType", "wmLogfont", 92},               // "BYTE(92)"
    {"TheSamplesSummary", "SpecialPagesSummary", 8283},  // "BYTE(8283)"
    {"NoSizeItem", "PaperSize", 8283},                   // "CHAR"
    {"NoDataType", "JobCopies", 8283},
};

// Takes WithParamInterface rather than TestWithParam, because the latter would bring in a second
// ::testing::Test base beside the fixture's own.
class SpecialPageSummaryTest : public pftest::SpecialFeatureTest,
                               public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SpecialPageSummaryTest, DefaultIsAZeroBufferOfTheDataTypeSize) {
  auto summary = Make<CFeature_SpecialPageSummary>("SpecialPagesSummary", GetParam().node);
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(summary->QueryFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
  // Must stop the test on a mismatch, because the next line walks size bytes from value.
  ASSERT_EQ(size, GetParam().size);
  EXPECT_TRUE(std::all_of(value, value + size, [](BYTE b) { return b == 0; }));
}

// The row's name becomes the end of the test name, so googletest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(DataTypes, SpecialPageSummaryTest, ::testing::ValuesIn(kSummaries),
                         [](const auto& i) { return std::string(i.param.name); });

// --- TrueTypeFont / TTOption ---------------------------------------------------------------

struct TrueTypeCase {
  const char* name;
  const char* feature;
  const char* pdl;        // null: "PDLKind" has no value
  const char* preConfig;  // lines of the pre-configuration
  const char* expected;
};
// With PCL a setting of 1 gives UseTrueTypeFont and 2 gives UsePrinterFont. When both keys are
// present the default key wins, even though the enforced one stands first in the file. Without PCL
// the pre-configuration is not used, and the two features then differ: TrueTypeFont gives
// UsePrinterFont, TTOption gives Download.
constexpr TrueTypeCase kTrueType[] = {
    {"NotPcl", "TrueTypeFont", "PostScript", "Font_subst.default=1\r\n", "UsePrinterFont"},
    {"NoPdl", "TrueTypeFont", nullptr, "", "UsePrinterFont"},
    {"PclFallback", "TrueTypeFont", "PCL", "", "UseTrueTypeFontReplacePrinterFont"},
    {"PclPreConfigured", "TrueTypeFont", "PCL", "Font_subst.default=1\r\n", "UseTrueTypeFont"},
    {"PclEnforced", "TrueTypeFont", "PCL", "Font_subst.enforced=2\r\n", "UsePrinterFont"},
    {"DefaultBeforeEnforced", "TrueTypeFont", "PCL",
     "Font_subst.enforced=2\r\nFont_subst.default=1\r\n", "UseTrueTypeFont"},
    {"TTOptionFollowsTrueTypeFont", "TTOption", "PCL", "Font_subst.default=1\r\n",
     "UseTrueTypeFont"},
    {"TTOptionFallback", "TTOption", "PCL", "", "UseTrueTypeFontReplacePrinterFont"},
    {"TTOptionNotPcl", "TTOption", "PostScript", "", "Download"},
};

class TrueTypeDefaultTest : public pftest::SpecialFeatureTest,
                            public ::testing::WithParamInterface<TrueTypeCase> {};

TEST_P(TrueTypeDefaultTest, PclDefaultComesFromThePreConfiguration) {
  const TrueTypeCase& c = GetParam();
  // Written before the first read because the default is kept once computed. A row without lines
  // still adds the section heading, so the fallback is tested with a section that has no keys.
  PreConfigure(c.preConfig);
  // The null test is needed because assigning a null pointer to a std::string is undefined.
  if (c.pdl != nullptr) m_descModel->values["PDLKind"] = c.pdl;
  auto font = Make<CFeature_TrueTypeFont>(c.feature);
  const auto [text, size] = DefaultText(*font);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(size, std::strlen(c.expected) + 1);
}

INSTANTIATE_TEST_SUITE_P(Defaults, TrueTypeDefaultTest, ::testing::ValuesIn(kTrueType),
                         [](const auto& i) { return std::string(i.param.name); });

// Reads the same object twice with a changed pre-configuration in between. A fresh computation
// would give UseTrueTypeFont the second time, as the PclPreConfigured row shows.
TEST_F(SpecialDefaultTest, TrueTypeDefaultIsKeptOnceComputed) {
  m_descModel->values["PDLKind"] = "PCL";
  auto font = Make<CFeature_TrueTypeFont>("TrueTypeFont");
  EXPECT_EQ(DefaultText(*font).first, "UseTrueTypeFontReplacePrinterFont");
  PreConfigure("Font_subst.default=1\r\n");
  EXPECT_EQ(DefaultText(*font).first, "UseTrueTypeFontReplacePrinterFont");
}

struct LocaleFontCase {
  const char* name;
  const char16_t* country;
  const char* ttOption;
  const char* trueTypeFont;
};
// The codes are international dialling codes, which is what LOCALE_ICOUNTRY holds. 7, 30 and 359
// select Bitmap and UseTrueTypeFont; 1 and 49 get the general pair.
constexpr LocaleFontCase kLocaleFonts[] = {
    {"Russia", u"7", "Bitmap", "UseTrueTypeFont"},
    {"Greece", u"30", "Bitmap", "UseTrueTypeFont"},
    {"Bulgaria", u"359", "Bitmap", "UseTrueTypeFont"},
    {"Usa", u"1", "SubDev", "UseTrueTypeFontReplacePrinterFont"},
    {"Germany", u"49", "SubDev", "UseTrueTypeFontReplacePrinterFont"},
    {"Unreadable", u"", "SubDev", "UseTrueTypeFontReplacePrinterFont"},
};

class LocaleFontTest : public pftest::SpecialFeatureTest,
                       public ::testing::WithParamInterface<LocaleFontCase> {};

// GetLocaleDefaultOption picks its answer by the name passed in, so one object made for TTOption
// can be asked about both features.
TEST_P(LocaleFontTest, CountryPicksTheFontHandling) {
  host::setLocaleInfo(LOCALE_ICOUNTRY, GetParam().country);
  auto font = Make<CFeature_TrueTypeFont>("TTOption");
  EXPECT_STREQ(font->GetLocaleDefaultOption("TTOption"), GetParam().ttOption);
  EXPECT_STREQ(font->GetLocaleDefaultOption("TrueTypeFont"), GetParam().trueTypeFont);
}

INSTANTIATE_TEST_SUITE_P(Countries, LocaleFontTest, ::testing::ValuesIn(kLocaleFonts),
                         [](const auto& i) { return std::string(i.param.name); });

// --- wmPreviewInColor ----------------------------------------------------------------------

struct PreviewCase {
  const char* name;
  const char* colorSwitch;  // null: no value
  const char* outputColor;
  const char* expected;
};
// Either sign of a colourless job is enough for Off: the Mono row has colour output and the Gray
// row a colour switch. With neither value the preview stays in colour.
constexpr PreviewCase kPreviews[] = {
    {"Mono", "Mono", "Color", "Off"},        {"Gray", "Color", "Gray", "Off"},
    {"OnlyGray", nullptr, "Gray", "Off"},    {"Color", "Color", "Color", "On"},
    {"NothingRead", nullptr, nullptr, "On"},
};

class PreviewInColorTest : public pftest::SpecialFeatureTest,
                           public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewInColorTest, MonoOrGrayJobsPreviewInGray) {
  const PreviewCase& c = GetParam();
  // A null leaves the feature out of the map, which is how a row expresses a value that was never
  // set.
  if (c.colorSwitch != nullptr) m_descModel->values["ColorSwitch"] = c.colorSwitch;
  if (c.outputColor != nullptr) m_descModel->values["OutputColor"] = c.outputColor;
  auto preview = Make<CFeature_PreviewInColor>("wmPreviewInColor");
  const auto [text, size] = DefaultText(*preview);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(size, std::strlen(c.expected) + 1);
}

INSTANTIATE_TEST_SUITE_P(Colors, PreviewInColorTest, ::testing::ValuesIn(kPreviews),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Units ---------------------------------------------------------------------------------

struct UnitsCase {
  const char* name;
  const char* feature;
  const char16_t* measure;  // LOCALE_IMEASURE: "0" metric, "1" U.S.
  const char* expected;
};
constexpr UnitsCase kUnits[] = {
    {"MetricUnits", "Units", u"0", "Millimeter"},
    {"UsUnits", "Units", u"1", "Inches"},
    {"MetricBinding", "PerfectBindingUnits", u"0", "Millimeter"},
    {"UsBinding", "PerfectBindingUnits", u"1", "Inches"},
};

class UnitsDefaultTest : public pftest::SpecialFeatureTest,
                         public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(UnitsDefaultTest, FollowsTheMeasurementSystemOnce) {
  // The locale has to be set before the first read, since that read fixes the answer for this
  // object.
  host::setLocaleInfo(LOCALE_IMEASURE, GetParam().measure);
  auto units = Make<CFeature_Units>(GetParam().feature);
  // Compares text and size together; the size includes the null, so "Inches" gives 7 and
  // "Millimeter" 11.
  EXPECT_EQ(DefaultText(*units), std::make_pair(std::string(GetParam().expected),
                                                DWORD(std::strlen(GetParam().expected) + 1)));
  // Computed once: a later change of the locale is not seen.
  host::setLocaleInfo(LOCALE_IMEASURE, GetParam().measure[0] == u'0' ? u"1" : u"0");
  // The locale now names the other system, so computing again would give the opposite unit and
  // fail here.
  EXPECT_EQ(DefaultText(*units).first, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, UnitsDefaultTest, ::testing::ValuesIn(kUnits),
                         [](const auto& i) { return std::string(i.param.name); });

// --- RegionalPaperSetting / SwitchPaperSize ------------------------------------------------

struct RegionalCase {
  const char* name;
  const char* preConfig;
  const char16_t* country;
  const char* regional;
  const char* switchPaper;
};
// Each feature has its own key, so one can come from the pre-configuration while the other follows
// the country. In the last row the enforced 3 turns China's Kai into Legal, but SwitchPaperSize
// has no key and stays at China's GCO. Country 998 shows the fallbacks, Legal13 and Taiwan; for
// SwitchPaperSize country 1 gives the same answer as the fallback.
constexpr RegionalCase kRegional[] = {
    {"Taiwan", "", u"886", "Kai", "Taiwan"},
    {"China", "", u"86", "Kai", "GCO"},
    {"Usa", "", u"1", "Inch", "Taiwan"},
    {"UnlistedCountry", "", u"998", "Legal13", "Taiwan"},
    {"PreConfiguredDefault", "Paper_Setting.default=1\r\nPaper_Switch_8K16K.default=1\r\n", u"1",
     "Mm", "GCO"},
    {"PreConfiguredEnforced", "Paper_Setting.enforced=3\r\n", u"86", "Legal", "GCO"},
};

class RegionalDefaultTest : public pftest::SpecialFeatureTest,
                            public ::testing::WithParamInterface<RegionalCase> {};

TEST_P(RegionalDefaultTest, PreConfigurationThenCountryThenFallback) {
  const RegionalCase& c = GetParam();
  // Both sources are in place before either feature is made, so the expected text depends only on
  // which source takes precedence.
  PreConfigure(c.preConfig);
  host::setLocaleInfo(LOCALE_ICOUNTRY, c.country);
  auto regional = Make<CFeature_RegionalPaperSetting>("RegionalPaperSetting");
  auto switchPaper = Make<CFeature_SwitchPaperSize>("SwitchPaperSize");
  EXPECT_EQ(DefaultText(*regional),
            std::make_pair(std::string(c.regional), DWORD(std::strlen(c.regional) + 1)));
  // Checked beside the regional setting under the same file and country, which shows that the two
  // features do not share a result.
  EXPECT_EQ(DefaultText(*switchPaper),
            std::make_pair(std::string(c.switchPaper), DWORD(std::strlen(c.switchPaper) + 1)));
  // Other attributes are the description's.
  EXPECT_EQ(pftest::SampleFeatureTest::Attribute(*regional, "*OEMDataType:"),
            "EXTERNAL_PRINTERDATA");
}

INSTANTIATE_TEST_SUITE_P(Sources, RegionalDefaultTest, ::testing::ValuesIn(kRegional),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace special_defaults_test
