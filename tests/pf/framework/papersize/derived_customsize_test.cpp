// tests/pf/framework/papersize/derived_customsize_test.cpp - the limits of the custom page
// width and length, from the description or the PostScript core

#include "qvpf/papersize_derived.h"

#include "papersize/derived_paper_mgr.h"

#include <gtest/gtest.h>

#include <optional>

namespace derived_customsize_test {

using Qvpf::CFeature_CustomSize;

struct LimitCase {
  const char* name;
  host::CoreDriver core;
  std::optional<std::string> specVersion;  // "*VNFSpecVersion:"; none: not in the description
  // "CustomPageWidth" min, max, then "CustomPageLength" min, max (tenths of a millimetre)
  std::array<const char*, 4> limits;
};

// The description: width 900..2970, length 1480..4320. The sample PPD: width 72..914 points,
// height 72..1296 points, which the core gives as micrometres (x 25400 / 72, rounded):
// 25400..322439 and 25400..457200, divided by 100.
constexpr std::array<const char*, 4> kDescription = {"900", "2970", "1480", "4320"};
constexpr std::array<const char*, 4> kCore = {"254", "3224", "254", "4572"};

const LimitCase kLimits[] = {
    {"Unidrv", host::CoreDriver::Unidrv, std::nullopt, kDescription},
    {"UnidrvOldDescription", host::CoreDriver::Unidrv, "1.1", kDescription},
    {"PostScriptWithoutVersion", host::CoreDriver::PScript5, std::nullopt, kCore},
    {"PostScriptVersion11", host::CoreDriver::PScript5, "1.1", kCore},
    {"PostScriptVersion12", host::CoreDriver::PScript5, "1.2", kDescription},
    {"PostScriptVersion13", host::CoreDriver::PScript5, "1.3", kDescription},
    // less than 0.0005 below 1.2 still counts as 1.2, 0.001 below does not
    {"PostScriptVersion11996", host::CoreDriver::PScript5, "1.1996", kDescription},
    {"PostScriptVersion1199", host::CoreDriver::PScript5, "1.199", kCore},
};

class CustomSizeTest : public pftest::DerivedPaperTest,
                       public ::testing::WithParamInterface<LimitCase> {
 protected:
  CustomSizeTest() : DerivedPaperTest(GetParam().core) {}

  static std::string Limit(Qvpf::CFeature& feature, const char* keyword) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.QueryFeatureAttribute(keyword, &type, &value, &size))) return "(failed)";
    EXPECT_EQ(type, 7u);  // text, size without terminator
    return std::string(reinterpret_cast<const char*>(value), size);
  }
};

TEST_P(CustomSizeTest, TakesTheLimitsFromTheSourceTheCoreAndVersionChoose) {
  if (GetParam().specVersion) m_paper.keywords["*VNFSpecVersion:"] = *GetParam().specVersion;
  auto width = Make<CFeature_CustomSize>("CustomPageWidth", 0);
  auto length = Make<CFeature_CustomSize>("CustomPageLength", 0);
  const auto& expected = GetParam().limits;
  EXPECT_EQ(Limit(*width, "*MinValue:"), expected[0]);
  EXPECT_EQ(Limit(*width, "*MaxValue:"), expected[1]);
  EXPECT_EQ(Limit(*length, "*MinValue:"), expected[2]);
  EXPECT_EQ(Limit(*length, "*MaxValue:"), expected[3]);
  EXPECT_EQ(Attribute(*width, "DefaultOption"), "2100");  // other attributes: the description's
}
INSTANTIATE_TEST_SUITE_P(Sources, CustomSizeTest, ::testing::ValuesIn(kLimits),
                         [](const auto& i) { return std::string(i.param.name); });

class CustomSizePostScriptTest : public pftest::DerivedPaperTest {
 protected:
  CustomSizePostScriptTest() : DerivedPaperTest(host::CoreDriver::PScript5) {}
};

TEST_F(CustomSizePostScriptTest, LimitsOnceFilledStayForTheFeaturesLife) {
  m_paper.keywords["*VNFSpecVersion:"] = "1.1";
  auto width = Make<CFeature_CustomSize>("CustomPageWidth", 0);
  EXPECT_EQ(Attribute(*width, "*MaxValue:"), "3224");
  m_paper.keywords["*VNFSpecVersion:"] = "1.2";
  EXPECT_EQ(Attribute(*width, "*MaxValue:"), "3224");
}

TEST_F(CustomSizePostScriptTest, FailsWithoutTheCoreModelOrForAnotherFeature) {
  auto other = Make<CFeature_CustomSize>("SpecifyZoomValue", 0);
  EXPECT_EQ(Attribute(*other, "*MinValue:"), "(failed)");
  m_container.Reset();  // no core model
  auto width = Make<CFeature_CustomSize>("CustomPageWidth", 0);
  EXPECT_EQ(Attribute(*width, "*MinValue:"), "(failed)");
}

}  // namespace derived_customsize_test
