// tests/pf/framework/papersize/papersize_test.cpp - the paper-size features

#include "qvpf/papersize.h"

#include "papersize/sample_papersize.h"
#include "win/error.h"
#include "win/system.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;
using Strings = std::vector<std::string>;

/// A core that knows sizes and form names from tables and writes custom sizes into a log.
class TablePaperSize : public CFeature_PaperSize {
 public:
  using CFeature_PaperSize::CFeature_PaperSize;
  using CFeature_PaperSize::ReadOption;
  using CFeature_PaperSize::ReadOptionInDevmode;

  std::map<std::string, std::pair<int32_t, int32_t>> dimensions;
  std::map<std::string, std::u16string> formNames;
  std::vector<std::pair<int32_t, int32_t>> customWrites;
  bool customAreaKnown = true;

  HRESULT SetCustomSizeInDevmode(DEVMODEW*, DWORD, int32_t width, int32_t length, DWORD*) override {
    customWrites.emplace_back(width, length);
    return S_OK;
  }
  HRESULT GetPaperDimensionOfOption(const char* option, int32_t* width, int32_t* length) override {
    auto it = dimensions.find(option);
    if (it == dimensions.end()) return E_FAIL;
    *width = it->second.first;
    *length = it->second.second;
    return S_OK;
  }
  bool GetFormNameOfOption(const char* option, std::u16string* name) override {
    auto it = formNames.find(option);
    if (it == formNames.end()) return false;
    *name = it->second;
    return true;
  }
  bool UpdateCustomImageableArea() override {
    if (!customAreaKnown) return false;
    m_customArea = {1000, m_customLength - 2000, m_customWidth - 1000, 2000};
    return true;
  }
  DWORD GetCustomPaperNumber() override { return 32767; }
};

class PaperSizeTest : public pftest::SamplePaperSizeTest {};

TEST_F(PaperSizeTest, DefaultOptionFollowsTheCountry) {
  struct Case {
    const char16_t* country;
    int value;
    const char* expected;
  };
  // The Letter countries: 1-2, 50-54, 56-59, 500-592, 594-599.
  const Case cases[] = {{u"1", 1, "Letter"}, {u"2", 2, "Letter"},     {u"3", 3, "A4"},
                        {u"49", 49, "A4"},   {u"50", 50, "Letter"},   {u"52", 52, "Letter"},
                        {u"55", 55, "A4"},   {u"59", 59, "Letter"},   {u"60", 60, "A4"},
                        {u"499", 499, "A4"}, {u"500", 500, "Letter"}, {u"592", 592, "Letter"},
                        {u"593", 593, "A4"}, {u"599", 599, "Letter"}, {u"600", 600, "A4"},
                        {u"81", 81, "A4"}};
  auto feature = PaperSize<TablePaperSize>();
  for (const Case& c : cases) {
    host::setLocaleInfo(LOCALE_ICOUNTRY, c.country);
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    ASSERT_EQ(feature->QueryFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
    EXPECT_EQ(type, 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), c.expected) << c.expected << " " << c.value;
    EXPECT_EQ(size, std::string(c.expected).size() + 1);
  }
}

TEST_F(PaperSizeTest, UnitConversions) {
  auto feature = PaperSize<TablePaperSize>();
  struct Case {
    int32_t value;
    bool round;
    int32_t points;
  };
  // 210000 um = 595.27 pt, 297000 um = 841.89 pt, 100 um = 0.28 pt.
  const Case toPoints[] = {{210000, true, 595},   {297000, true, 842}, {297000, false, 841},
                           {-297000, true, -842}, {100, false, 0},     {100, true, 0}};
  for (const Case& c : toPoints) {
    EXPECT_EQ(feature->MicronsToPoints(c.value, 1000, c.round), c.points) << c.value;
  }
  // 595 pt = 2099.0 tenths of a mm, 842 pt = 2970.3, 1 pt = 3.5.
  const Case toUnits[] = {{595, false, 209900},
                          {842, false, 297000},
                          {1, false, 300},
                          {1, true, 400},
                          {-842, false, -297000}};
  for (const Case& c : toUnits) {
    EXPECT_EQ(feature->PointsToUnits(c.value, 1000, c.round), c.points) << c.value;
  }
}

TEST_F(PaperSizeTest, FormRectangleTopAndBottomExchange) {
  auto feature = PaperSize<TablePaperSize>();
  RECTL area{1, 2, 3, 4};
  feature->AdjustFormImageableArea(&area);
  EXPECT_EQ(area.left, 1);
  EXPECT_EQ(area.top, 4);
  EXPECT_EQ(area.right, 3);
  EXPECT_EQ(area.bottom, 2);
}

}  // namespace
