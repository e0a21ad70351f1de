// tests/pf/ui/paper/trimwidth_test.cpp - the trim value as the trim controls show it
// The conversion about half the long edge, the turned range of its display information,
// and the two number texts in millimetres and inches, with the sample's decimal comma.
#include "qvui/paper/trimwidth.h"

#include "screen_bench.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace trimwidth_test {
namespace {

using namespace Qvpf;

/// The sample's facade with the trim settings' integers and the decimal comma answered.
class TrimDataMgr : public pftest::ScreenDataMgr {
 public:
  std::map<std::string, int32_t> ints;  ///< a missing feature fails
  std::u16string comma = u".";
  // An unset feature fails here and does not fall back to the sample, so erasing an entry makes a
  // setting unreadable.
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    const auto found = ints.find(feature);
    if (found == ints.end()) return E_FAIL;
    value = found->second;
    return S_OK;
  }
  // Writes go to the map that GetOptionInt reads, so a test can check what WriteValue stored.
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override {
    ints[feature] = value;
    return S_OK;
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    if (feature != "DecimalComma") return ScreenDataMgr::GetOptionWide(feature, value);
    value = comma;
    return S_OK;
  }
};

/// The display information with the feature's range given by the test.
class RangedTrimInfo : public CDspInfo_TrimWidth {
 public:
  // The base's range members are set directly, in stored values; its getters turn them about half
  // the long edge.
  RangedTrimInfo(IDataMgr* data, int32_t minimum, int32_t maximum)
      : CDspInfo_TrimWidth(data, nullptr) {
    m_feature = "TrimWidth";
    m_minValue = minimum;
    m_maxValue = maximum;
  }
};

class TrimWidthTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_td.SetDeviceModelMgr(&m_mgr);
    m_td.SetCstHandler(m_cst.get());
    m_td.SetLayoutHandler(&m_layout);
    m_td.SetResourceHandler(m_resources.get());
    m_td.description = m_desc.get();
    m_td.answers = {{"BookletTrim", "Off"}, {"Units", "Millimeter"}};
    // In tenths of a millimetre: a long edge of 420 mm, whose half is 2100, and a stored trim of
    // 10 mm.
    m_td.ints = {{"TrimWidthLongEdgeSize", 4200}, {"TrimWidth", 100}};
  }
  // Any control of the sample: the texts read the data manager through it.
  std::u16string Range(int32_t value) {
    pftest::RecordingControl control(nullptr, &m_td, nullptr, "TXT_D010_MixSizeInfo", "t", &m_log);
    std::u16string text;
    EXPECT_TRUE(FormatTrimRangeValue(&control, value, text));
    return text;
  }
  std::u16string Size(int32_t value) {
    pftest::RecordingControl control(nullptr, &m_td, nullptr, "TXT_D010_MixSizeInfo", "t", &m_log);
    std::u16string text;
    EXPECT_TRUE(FormatTrimmingSizeValue(&control, value, text));
    return text;
  }
  TrimDataMgr m_td;
  std::vector<std::string> m_log;
};

TEST_F(TrimWidthTest, ConvertsAboutHalfTheLongEdge) {
  // The result is half the long edge less the value: 4200 / 2 - 100 = 2000. The same step turns
  // 2000 back into 100, so one function serves both directions.
  EXPECT_EQ(ConvertTrimWidthValue(100, &m_td), 2000);
  EXPECT_EQ(ConvertTrimWidthValue(2000, &m_td), 100) << "its own inverse";
  EXPECT_EQ(ConvertTrimWidthValue(1950, &m_td), 150);
  m_td.ints["TrimWidthLongEdgeSize"] = 4201;
  EXPECT_EQ(ConvertTrimWidthValue(0, &m_td), 2100) << "half rounds toward zero";
  // A long edge of zero is a readable value and no failure, so 0 - 75 gives -75; a failed lookup
  // gives 0.
  m_td.ints["TrimWidthLongEdgeSize"] = 0;
  EXPECT_EQ(ConvertTrimWidthValue(75, &m_td), -75);
  m_td.ints.erase("TrimWidthLongEdgeSize");
  EXPECT_EQ(ConvertTrimWidthValue(75, &m_td), 0) << "long edge unreadable";
  m_td.answers["BookletTrim"] = "";
  EXPECT_EQ(ConvertTrimWidthValue(75, &m_td), 0) << "trimming unreadable";
  // Trimming on takes the standard paper: a name that is no feature, or a paper without
  // a readable size, fails the lookup.
  m_td.answers["BookletTrim"] = "On";
  m_td.answers["StandardPaperSize"] = "";
  EXPECT_EQ(ConvertTrimWidthValue(75, &m_td), 0);
  // StandardPaperSize holds the name of the feature that gives the paper, so this lookup goes on
  // to PaperSize and fails at the paper's size.
  m_td.answers["StandardPaperSize"] = "PaperSize";
  m_td.answers["PaperSize"] = "NoSuchPaper";
  EXPECT_EQ(ConvertTrimWidthValue(75, &m_td), 0);
}

TEST_F(TrimWidthTest, DisplayInformationShowsTheConvertedValueAndTurnedRange) {
  // The limits change places when converted: the stored maximum 300 becomes the shown minimum 2100
  // - 300 = 1800, and the stored minimum 0 becomes the shown maximum 2100.
  RangedTrimInfo info(&m_td, 0, 300);
  EXPECT_TRUE(info.ReadValue());
  EXPECT_EQ(info.GetValue(), 2000);
  EXPECT_EQ(Size(info.GetValue()), u"200.0");
  EXPECT_FALSE(info.ReadValue()) << "unchanged";
  EXPECT_EQ(info.GetMinValue(), 1800);
  EXPECT_EQ(info.GetMaxValue(), 2100);
  EXPECT_EQ(Range(info.GetMinValue()), u"180.0");
  EXPECT_EQ(Range(info.GetMaxValue()), u"210.0");
  EXPECT_FALSE(info.WriteValue()) << "the shown value is the stored one";
  // The shown 1950 is converted back before it is stored: 2100 - 1950 = 150.
  info.SetValue(1950);
  EXPECT_TRUE(info.WriteValue());
  EXPECT_EQ(m_td.ints["TrimWidth"], 150);
}

TEST_F(TrimWidthTest, NumberTexts) {
  struct Case {
    const char* units;
    const char16_t* comma;
    int32_t value;
    const char16_t* range;
    const char16_t* size;
  };
  // Values count tenths of a millimetre or hundredths of an inch, so -5 in inches is padded with
  // zeros to 0,05. The range text drops the minus sign and the size text keeps it.
  const Case cases[] = {
      {"Millimeter", u".", 2000, u"200.0", u"200.0"},
      {"Millimeter", u",", 2000, u"200,0", u"200,0"},
      {"Millimeter", u".", -25, u"2.5", u"-2.5"},
      {"Millimeter", u".", 7, u"0.7", u"0.7"},
      {"Inches", u".", TenthMillimetresToHundredthInches(2100), u"8.27", u"8.27"},
      {"Inches", u",", -5, u"0,05", u"-0,05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.value));
    m_td.answers["Units"] = c.units;
    m_td.comma = c.comma;
    EXPECT_EQ(Range(c.value), c.range);
    EXPECT_EQ(Size(c.value), c.size);
  }
  // 210 mm is 8.2677 inches, so the result is rounded to 827; cutting would give 826. Negative
  // values mirror positive ones.
  EXPECT_EQ(TenthMillimetresToHundredthInches(2100), 827);
  EXPECT_EQ(TenthMillimetresToHundredthInches(-2100), -827);
  EXPECT_EQ(TenthMillimetresToHundredthInches(0), 0);
}

TEST(TrimTextTest, FormatText128FillsOnlyItsInsertsAndStopsAt127) {
  std::u16string out;
  // The return value is the length of the text: 5 + 4 + 5 + 1 + 2 = 17.
  EXPECT_EQ(FormatText128(out, u"%s to %s %s",
                          {FormatInsert::Text(u"180.0"), FormatInsert::Text(u"210.0"),
                           FormatInsert::Text(u"mm")}),
            17);
  EXPECT_EQ(out, u"180.0 to 210.0 mm");
  // The one insert goes to the first "%s"; the rest stays in the text as written.
  FormatText128(out, u"%s %n %s", {FormatInsert::Text(u"a")});
  EXPECT_EQ(out, u"a %n %s") << "no insert for an open placeholder";
  // The limit of 128 includes the terminator, so 300 characters are cut to 127.
  const std::u16string longText(300, u'x');
  EXPECT_EQ(FormatText128(out, u"%s", {FormatInsert::Text(longText)}), 127);
}

}  // namespace
}  // namespace trimwidth_test
