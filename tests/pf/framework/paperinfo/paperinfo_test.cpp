// tests/pf/framework/paperinfo/paperinfo_test.cpp - paper information and the sizes of a
// job over a manager that answers for a few papers

#include "qvpf/paperinfo.h"

#include "support/fake_devicemodelmgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace paperinfo_test {

using Key = std::pair<std::string, std::string>;  // option, keyword of "PaperSize"

/// Current options, and the "PaperSize" answers: keyword lists and raw texts.
class PaperManager : public pftest::FakeDeviceModelMgr {
 public:
  // The current setting of each feature by its name. GetOptionString and GetOptionInt both read
  // it, so numbers are stored as text, too.
  std::map<std::string, std::string> options;
  std::map<Key, std::vector<std::string>> lists;
  // Kept apart from the lists because GetOptionAttribute hands out pointers into these strings.
  std::map<Key, std::string> texts;

  // A feature that is not set clears the value and fails, which lets a caller tell it from one set
  // to an empty text.
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    auto it = options.find(feature);
    value = it == options.end() ? std::string() : it->second;
    return it == options.end() ? E_FAIL : S_OK;
  }
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    auto it = options.find(feature);
    // atoi turns text that is no number into 0, and the call still succeeds because the feature is
    // set.
    value = it == options.end() ? 0 : std::atoi(it->second.c_str());
    return it == options.end() ? E_FAIL : S_OK;
  }
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    auto it = lists.find({option, keyword});
    // The key holds just option and keyword, so the feature has to be checked separately. On
    // failure the caller's list is left as it was.
    if (feature != "PaperSize" || it == lists.end()) return E_FAIL;
    values = it->second;
    return S_OK;
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    // The lookup builds std::string keys, so option and keyword must not be null. The pointer
    // returned below belongs to the map entry and holds until that text is changed or erased.
    auto it = texts.find({option, keyword});
    if (std::string(feature) != "PaperSize" || it == texts.end()) return E_FAIL;
    *type = 5;  // narrow text, size with its terminator
    *value = reinterpret_cast<const BYTE*>(it->second.c_str());
    *size = static_cast<DWORD>(it->second.size() + 1);
    return S_OK;
  }

  /// A paper with margins left, top, right, bottom; "ImageableArea" lists the bottom,
  /// top, right and left edges of the imageable area.
  void AddPaper(const std::string& name, int w, int l, int left, int top, int right, int bottom) {
    // Takes margins but stores edges measured from the top left corner. For the A4 of the fixture
    // the area becomes 293000, 2000, 207000, 1000: 297000 - 4000, the top, 210000 - 3000, the
    // left.
    lists[{name, "PaperDimension"}] = {std::to_string(w), std::to_string(l)};
    lists[{name, "ImageableArea"}] = {std::to_string(l - bottom), std::to_string(top),
                                      std::to_string(w - right), std::to_string(left)};
  }
};

class PaperInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four margins all differ, so an edge read from the wrong place changes a result. A3
    // shares the margins but has no printable origin, and QVL_1 has no margins.
    m_manager.AddPaper("A4", 210000, 297000, 1000, 2000, 3000, 4000);
    m_manager.AddPaper("A3", 297000, 420000, 1000, 2000, 3000, 4000);
    m_manager.AddPaper("QVL_1", 100000, 150000, 0, 0, 0, 0);
    // Counted in 1/1200 inch, unlike the dimensions above, which are micrometres.
    m_manager.texts[{"A4", "*PrintableOrigin:"}] = "(100,200)";
    m_manager.options = {{"PaperSize", "A4"}, {"PDLKind", "PCL"}, {"Margins", "Standard"}};
  }
  struct Size {
    // Starting at -1 keeps an output that was never written from passing as a size of 0.
    int32_t w = -1, l = -1;
    bool operator==(const Size&) const = default;
  };
  Size Printable(const std::string& paper) {
    // Create returns an object the caller owns, hence the unique_ptr.
    std::unique_ptr<Qvpf::CPaperInfo> info(Qvpf::CPaperInfo::Create(&m_holder, paper));
    Size s;
    EXPECT_TRUE(Qvpf::GetPrintableSize(&m_holder, paper, *info, s.w, s.l));
    return s;
  }
  Size Output(const std::string& paper) {
    Size s;
    EXPECT_TRUE(Qvpf::GetOutputPaperSize(&m_holder, paper, s.w, s.l));
    return s;
  }

  PaperManager m_manager;
  // The functions under test take the address of a manager pointer, so the fixture keeps one that
  // outlives the calls and passes &m_holder.
  Qvpf::IDeviceModelMgr* m_holder = &m_manager;
};

TEST_F(PaperInfoTest, InitReadsSizeAndMarginsFromTheImageableArea) {
  std::unique_ptr<Qvpf::CPaperInfo> info(Qvpf::CPaperInfo::Create(&m_holder, "A4"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetWidth(), 210000);
  EXPECT_EQ(info->GetLength(), 297000);
  // Paper less both margins on each axis: 210000 - 1000 - 3000 and 297000 - 2000 - 4000.
  EXPECT_EQ(info->GetImageableWidth(), 206000);
  EXPECT_EQ(info->GetImageableLength(), 291000);
  EXPECT_EQ(info->GetLeft(), 1000);
  EXPECT_EQ(info->GetTop(), 2000);
  EXPECT_EQ(info->GetRight(), 3000);
  EXPECT_EQ(info->GetBottom(), 4000);

  m_manager.options["PaperSize"] = "A3";
  // kSameAsPaperSize is replaced by the current "PaperSize" option, and the object then reports
  // the real name, not the placeholder.
  info.reset(Qvpf::CPaperInfo::Create(&m_holder, Qvpf::kSameAsPaperSize));
  EXPECT_EQ(info->GetPaperName(), "A3");
  EXPECT_EQ(info->GetWidth(), 297000);

  // Edges whose distances pass 32 bits (a size not set yet) read as no area.
  m_manager.lists[{"A4", "ImageableArea"}] = {"0", "0", "-2147335481", "2147335481"};
  // The width would be -2147335481 - 2147335481 = -4294670962, which int32_t cannot hold. Init
  // fails, yet Create still returns an object whose paper dimension can be read.
  info.reset(Qvpf::CPaperInfo::Create(&m_holder, "A4"));
  EXPECT_FALSE(info->Init());
  EXPECT_EQ(info->GetLength(), 297000);
  EXPECT_EQ(info->GetImageableWidth(), 0);

  // Without "ImageableArea" the dimension stays read, the rest 0.
  m_manager.lists.erase({"A4", "ImageableArea"});
  info.reset(Qvpf::CPaperInfo::Create(&m_holder, "A4"));
  EXPECT_FALSE(info->Init());
  EXPECT_EQ(info->GetWidth(), 210000);
  EXPECT_EQ(info->GetImageableWidth(), 0);
  EXPECT_EQ(info->GetBottom(), 0);
}

TEST_F(PaperInfoTest, PrintableOriginIsTwelveHundredthsOfAnInch) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(Qvpf::GetPrintableOrigin(&m_holder, "A4", x, y));
  EXPECT_EQ(x, 2116);
  EXPECT_EQ(y, 4233);
  ASSERT_TRUE(Qvpf::GetPrintableOrigin(&m_holder, Qvpf::kSameAsPaperSize, x, y));
  EXPECT_EQ(y, 4233);
  // A3 has a size but no "*PrintableOrigin:" text, and that alone makes the call fail.
  EXPECT_FALSE(Qvpf::GetPrintableOrigin(&m_holder, "A3", x, y));
  m_manager.texts[{"SpecifySize", "*CustPrintableOriginX:"}] = "120";
  ASSERT_TRUE(Qvpf::GetCustomPrintableOrigin(&m_holder, "*CustPrintableOriginX:", x));
  // 120 x 25400 / 1200 = 2540. Each axis has its own keyword, so X succeeds while Y, not set here,
  // fails.
  EXPECT_EQ(x, 2540);
  EXPECT_FALSE(Qvpf::GetCustomPrintableOrigin(&m_holder, "*CustPrintableOriginY:", y));
}

TEST_F(PaperInfoTest, PrintableSizeByPdlOriginAndMargins) {
  // Twice the origin off the paper: 210000 - 2 x 2116, 297000 - 2 x 4233.
  EXPECT_EQ(Printable("A4"), (Size{205768, 288534}));
  EXPECT_EQ(Printable("A3"), (Size{297000, 420000}));  // no origin: the whole paper
  // A user form takes the custom origin of "SpecifySize", not its own.
  m_manager.texts[{"SpecifySize", "*CustPrintableOriginX:"}] = "120";
  m_manager.texts[{"SpecifySize", "*CustPrintableOriginY:"}] = "240";
  m_manager.texts[{"QVL_1", "*PrintableOrigin:"}] = "(1200,1200)";
  // The custom origin 120, 240 converts to 2540, 5080 and is taken off twice. QVL_1's own origin
  // of 1200 is 25400 and would have left a width of 49200.
  EXPECT_EQ(Printable("QVL_1"), (Size{100000 - 5080, 150000 - 10160}));
  m_manager.options["Margins"] = "None";
  EXPECT_EQ(Printable("A4"), (Size{210000, 297000}));
  // "Margins" is still "None" here, so for PS the imageable area applies regardless of that
  // setting.
  m_manager.options["PDLKind"] = "PS";  // the imageable area's extent
  EXPECT_EQ(Printable("A4"), (Size{206000, 291000}));
}

TEST_F(PaperInfoTest, SourceSizeTakesTheMarginsUnderSpecifiedImageableArea) {
  m_manager.options.insert({{"ImageableAreaSetting", "On"}, {"SpecifyMargins", "On"}});
  Size s;
  ASSERT_TRUE(Qvpf::GetSourcePaperSize(&m_holder, "A4", s.w, s.l));
  // Both settings are on, but under PCL the result is still the printable size computed from the
  // origin.
  EXPECT_EQ(s, (Size{205768, 288534}));  // not for this PDL
  m_manager.options["PDLKind"] = "PLW";
  ASSERT_TRUE(Qvpf::GetSourcePaperSize(&m_holder, "A4", s.w, s.l));
  EXPECT_EQ(s, (Size{206000, 291000}));
}

TEST(PosterTilesTest, SplitsAtTheFirstX) {
  // The two sides of the "x" are treated differently: with nothing before it the first count reads
  // as 0 and the mode is accepted, with nothing after it the mode is refused. m and n are compared
  // for accepted modes alone.
  struct Case {
    const char* mode;
    bool ok;
    uint16_t m, n;
  };
  const Case cases[] = {{"2x3", true, 2, 3},
                        {"1x2", true, 1, 2},
                        {"x4", true, 0, 4},
                        {"2x", false, 0, 0},
                        {"Off", false, 0, 0}};
  for (const Case& c : cases) {
    PaperManager manager;
    manager.options["PosterMode"] = c.mode;
    Qvpf::IDeviceModelMgr* holder = &manager;
    uint16_t m = 0, n = 0;
    EXPECT_EQ(Qvpf::GetPosterTiles(&holder, m, n), c.ok) << c.mode;
    if (c.ok) {
      EXPECT_EQ(std::make_pair(m, n), std::make_pair(c.m, c.n)) << c.mode;
    }
  }
  // No "PosterMode" set at all, as opposed to a mode that cannot be split.
  PaperManager none;
  Qvpf::IDeviceModelMgr* holder = &none;
  uint16_t m = 0, n = 0;
  EXPECT_FALSE(Qvpf::GetPosterTiles(&holder, m, n));
}

TEST_F(PaperInfoTest, PosterTilesMultiplyTheOutputSheet) {
  m_manager.options["Margins"] = "None";
  m_manager.options["PageLayout"] = "Poster";
  m_manager.options["PosterMode"] = "1x2";
  EXPECT_EQ(Output("A4"), (Size{297000, 420000}));  // axes swapped, new length doubled
  m_manager.options["PosterMode"] = "2x2";
  // Equal counts keep the axes: 2 x 210000 by 2 x 297000. With 1x2 the sheet is first turned to
  // 297000 x 210000 and then its length doubled to 420000.
  EXPECT_EQ(Output("A4"), (Size{420000, 594000}));
  // "PosterMode" stays at 2x2, so this shows that the tiles count under the poster layout alone.
  m_manager.options["PageLayout"] = "Normal";
  EXPECT_EQ(Output("A4"), (Size{210000, 297000}));
}

// A shift applies when it exceeds the margin of the edge it starts from; the extent then loses the
// shift and the opposite margin. Portrait_Top by 10 mm passes the top margin of 2000 and leaves
// 297000 - 4000 - 10000 = 283000. By 2 mm, Portrait_Left passes its margin of 1000 and leaves
// 205000, while Portrait_Top only equals its margin and changes nothing.
struct ShiftCase {
  const char* position;
  int shiftMm;
  int32_t w, l;
};
// A4 margins: left 1000, top 2000, right 3000, bottom 4000.
constexpr ShiftCase kShifts[] = {
    {"Portrait_Top", 10, 210000, 297000 - 4000 - 10000},
    {"Landscape_Right", 10, 210000, 297000 - 4000 - 10000},
    {"Portrait_Bottom", 10, 210000, 297000 - 2000 - 10000},
    {"Landscape_Left", 10, 210000, 297000 - 2000 - 10000},
    {"Portrait_Left", 10, 210000 - 3000 - 10000, 297000},
    {"Landscape_Top", 10, 210000 - 3000 - 10000, 297000},
    {"Portrait_Right", 10, 210000 - 1000 - 10000, 297000},
    {"Landscape_Bottom", 10, 210000 - 1000 - 10000, 297000},
    {"Portrait_Top", 2, 210000, 297000},  // margin 2000 not below the shift
    {"Portrait_Left", 2, 210000 - 3000 - 2000, 297000},
    {"NoShift", 10, 210000, 297000},
};

// PaperInfoTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MarginShiftTest : public PaperInfoTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(MarginShiftTest, ShortensTheExtentAcrossTheShiftedEdge) {
  // Without margins the output starts as the full 210000 x 297000, so any loss comes from the
  // shift.
  m_manager.options["Margins"] = "None";
  m_manager.options["MarginShiftAutoFit"] = "On";
  m_manager.options["MarginShiftPosition"] = GetParam().position;
  // 10 mm is stored as "100" and ends up as 10000 micrometres in the expected sizes.
  m_manager.options["MarginShiftSide1"] = std::to_string(GetParam().shiftMm * 10);  // tenths
  EXPECT_EQ(Output("A4"), (Size{GetParam().w, GetParam().l}));
  // Position and shift stay set; switching the automatic fit off must be enough to restore the
  // full sheet.
  m_manager.options["MarginShiftAutoFit"] = "Off";
  EXPECT_EQ(Output("A4"), (Size{210000, 297000}));
}
// The shift is part of the name because Portrait_Top and Portrait_Left occur twice, and gtest
// requires unique names.
INSTANTIATE_TEST_SUITE_P(Edges, MarginShiftTest, ::testing::ValuesIn(kShifts), [](const auto& i) {
  return std::string(i.param.position) + std::to_string(i.param.shiftMm);
});

TEST_F(PaperInfoTest, FitZoomPercentIsTheSmallerAxis) {
  m_manager.options["Margins"] = "None";
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(&m_holder, "A4", "A3"), 141);
  // The axes give 70.71 and 70.71 percent, so 71 shows rounding to nearest; the 141.41 above goes
  // down to 141.
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(&m_holder, "A3", "A4"), 71);
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(&m_holder, "A4", "A4"), 100);
  m_manager.options["PaperSize"] = "A3";
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(&m_holder, "A4", Qvpf::kSameAsPaperSize), 141);
  // 0 stands for no usable zoom, both for a paper without a size and for a null holder.
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(&m_holder, "B5", "A4"), 0);  // no size for B5
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(nullptr, "A4", "A3"), 0);
}

TEST_F(PaperInfoTest, FeatureValueComparesExactly) {
  EXPECT_TRUE(Qvpf::IsFeatureValue(&m_holder, "PDLKind", "PCL"));
  EXPECT_FALSE(Qvpf::IsFeatureValue(&m_holder, "PDLKind", "pcl"));
  // A missing feature leaves an empty value, which would equal "" if the comparison ignored the
  // failed read.
  EXPECT_FALSE(Qvpf::IsFeatureValue(&m_holder, "Missing", ""));
}

}  // namespace paperinfo_test
