// tests/pf/render/context/rm_paper_test.cpp - the paper set-up: the sources of the requested
// paper, the device paper, the landscape turn and the device's paper records

#include "render_context_base.h"

#include "qvrender/devdata.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;

// Lengths of the sample in 1/18432 inch, truncated: tenths of a millimetre n give
// n * 100 * 18432 / 25400, micrometres v give v * 18432 / 25400.
constexpr DWORD kA4Width = 152390;       // 2100
constexpr DWORD kA4Length = 215523;      // 2970
constexpr DWORD kMargin = 3628;          // 50
constexpr DWORD kA4Right = 148762;       // 2050
constexpr DWORD kA4Bottom = 211895;      // 2920
constexpr DWORD kLetterWidth = 156672;   // 215900 micrometres, 8.5 inch
constexpr DWORD kLetterLength = 202752;  // 279400, 11 inch

struct PaperCase {
  const char* name;
  bool renderKeys;
  std::vector<std::pair<const char*, const char*>> settings;
  DWORD width, length, left, top, right, bottom;  ///< 0: not checked (left to right)
  WORD record;                                    ///< the requested paper's device record
  DWORD fromDeviceTable, turned;
  WORD deviceRecord;  ///< the device paper's record
};

const PaperCase kPapers[] = {
    // A paper the description does not describe: a custom paper of the size of the job's
    // form (item 19, "A4"), with the margins of record 262.
    {"CustomThroughRecord262",
     true,
     {{"PaperSize", "A3"}},
     kA4Width,
     kA4Length,
     kMargin,
     kMargin,
     kA4Right,
     kA4Bottom,
     262,
     0,
     0,
     262},
    // A4: the description's size (209973 x 296968 micrometres) and imageable area, with
    // the record of its device paper 9 ("*DdmMap:").
    {"DescriptionSizeA4", true, {}, 152370, 215500, 0, 0, 0, 0, 9, 0, 0, 9},
    // LETTER has the device paper 1 and a known form: the description's size, its margins.
    {"DeviceTable",
     true,
     {{"PaperSize", "LETTER"}},
     kLetterWidth,
     kLetterLength,
     kMargin,
     kMargin,
     kLetterWidth - kMargin,
     kLetterLength - kMargin,
     1,
     0,
     0,
     1},
    // A5: the description's size (147997 x 209973 micrometres); no device record of its
    // number, so record 262 is attached.
    {"DescriptionSize", true, {{"PaperSize", "A5"}}, 107396, 152370, 0, 0, 0, 0, 262, 0, 0, 262},
    // No "*RMUserPaperUnit:": no custom paper, the default paper A4 (record 9).
    {"DefaultFallBack",
     false,
     {{"PaperSize", "A3"}},
     kA4Width,
     kA4Length,
     kMargin,
     kMargin,
     kA4Right,
     kA4Bottom,
     9,
     1,
     0,
     9},
    // Item 7 at 2 turns the requested paper only.
    {"Landscape",
     true,
     {{"PaperSize", "A3"}, {"Orientation", "Landscape"}},
     kA4Length,
     kA4Width,
     kMargin,
     kA4Width - kA4Right,
     kA4Bottom,
     kA4Width - kMargin,
     262,
     0,
     1,
     262},
};

class PaperSetupTest : public rendertest::RenderContextTest,
                       public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperSetupTest, TakesTheFirstSourceThatWorks) {
  const PaperCase& c = GetParam();
  if (!c.renderKeys) Begin(false);
  for (const auto& [feature, value] : c.settings) Set(feature, value);
  ASSERT_NE(Enable(), nullptr);
  const RmPaperRecord& p = m_ctx->requestedPaper;
  EXPECT_EQ(p.width, c.width);
  EXPECT_EQ(p.length, c.length);
  if (c.left != 0) {
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.right, c.right);
    EXPECT_EQ(p.bottom, c.bottom);
  }
  ASSERT_NE(p.deviceRecord, nullptr);
  EXPECT_EQ(p.deviceRecord->kind, 10);
  EXPECT_EQ(p.deviceRecord->id, c.record);
  EXPECT_EQ(p.fromDeviceTable, c.fromDeviceTable);
  EXPECT_EQ(p.turned, c.turned);
  const RmPaperRecord& d = m_ctx->devicePaper;
  ASSERT_NE(d.deviceRecord, nullptr);
  EXPECT_EQ(d.deviceRecord->id, c.deviceRecord);
  EXPECT_NE(d.deviceRecord, p.deviceRecord) << "each record owns its device record";
  EXPECT_EQ(d.turned, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sample, PaperSetupTest, ::testing::ValuesIn(kPapers),
                         [](const auto& i) { return std::string(i.param.name); });

using PaperAnswerTest = rendertest::RenderContextTest;

TEST_F(PaperAnswerTest, LandscapeSwapsTheAnswer) {
  Set("PrintQualityLevel", "Res600");
  Set("Orientation", "Landscape");  // item 7 at 2
  ASSERT_NE(Enable(), nullptr);
  // The form's 2000 x 2870 printable area turned: 2870 x 2000, offsets top and left.
  EXPECT_EQ(m_gdi.ulHorzRes, 6780u);
  EXPECT_EQ(m_gdi.ulVertRes, 4724u);
  EXPECT_EQ(m_gdi.szlPhysSize.cx, 7016);
  EXPECT_EQ(m_gdi.szlPhysSize.cy, 4961);
  EXPECT_EQ(m_gdi.ulHorzSize, 287u);
  EXPECT_EQ(m_gdi.ptlPhysOffset.x, 118);
}

TEST_F(PaperAnswerTest, BorderlessPaperHasNoMargins) {
  Set("RenderBorderless", "1");
  Set("PaperSize", "LETTER");
  ASSERT_NE(Enable(), nullptr);
  const RmPaperRecord& p = m_ctx->requestedPaper;
  EXPECT_EQ(p.left, 0u);
  EXPECT_EQ(p.top, 0u);
  EXPECT_EQ(p.right, kLetterWidth);
  EXPECT_EQ(p.bottom, kLetterLength);
}

// --- Conversions and the device's paper records ---------------------------------------------

TEST(RenderPaperUnitsTest, ConvertAsTheRecordsNeed) {
  EXPECT_EQ(RmTenthsToUnits(2100), kA4Width);
  EXPECT_EQ(RmMicronsToUnits(215900), kLetterWidth);
  EXPECT_EQ(RmUnitsToTenths(kLetterWidth), 2159);
  EXPECT_EQ(RmUnitsToTenths(kA4Width), 2100);
  EXPECT_EQ(RmTenthsToPixels(2000, 600), 4724);  // 4724.4
  EXPECT_EQ(RmTenthsToPixels(2870, 600), 6780);  // 6779.5: the first decimal rounds
  EXPECT_EQ(RmTenthsToPixels(254, 600), 600);
  EXPECT_EQ(RmTenthsToPixels(0, 600), 0);
}

class PaperRecordTest : public rendertest::OpenPairTest {
 protected:
  void SetUp() override {
    OpenPairTest::SetUp();
    m_data = open();
    ASSERT_NE(m_data, nullptr);
  }
};

TEST_F(PaperRecordTest, FindsARecordByItsPaperCode) {
  rendertest::RecordHolder r;
  ASSERT_EQ(DevDataFindPaperRecord(&m_data->ddd, &m_data->cdd, 8, &r.record), kDevDataOk);
  EXPECT_EQ(r.record->id, 8);
  EXPECT_EQ(r.as<DevDataPaperRecord>().name, u"A3");
  DevDataRecord* none = reinterpret_cast<DevDataRecord*>(1);
  EXPECT_EQ(DevDataFindPaperRecord(&m_data->ddd, &m_data->cdd, 77, &none), kDevDataNotFound);
  EXPECT_EQ(none, nullptr);
}

TEST_F(PaperRecordTest, FillsAPaperFromARecord) {
  DevDataRecord* record = nullptr;
  ASSERT_EQ(DevDataFindPaperRecord(&m_data->ddd, &m_data->cdd, 9, &record), kDevDataOk);
  RmPaperRecord p{};
  ASSERT_EQ(PaperFromDeviceRecord(record, &p, false), 1);
  EXPECT_EQ(std::u16string(p.formName), u"A4");
  EXPECT_EQ(p.width, kA4Width);
  EXPECT_EQ(p.length, kA4Length);
  EXPECT_EQ(p.left, kMargin);
  EXPECT_EQ(p.top, kMargin);
  EXPECT_EQ(p.right, kA4Width - kMargin);
  EXPECT_EQ(p.bottom, kA4Length - kMargin);
  EXPECT_EQ(p.deviceRecord, record);
  EXPECT_EQ(p.turned, 0u);
  ASSERT_EQ(PaperFromDeviceRecord(record, &p, true), 1);
  EXPECT_EQ(p.left, 0u);
  EXPECT_EQ(p.right, kA4Width);
  DevDataFreeRecord(&record, -1);

  rendertest::RecordHolder font;
  ASSERT_EQ(readId(11, 1, &font.record), kDevDataOk);
  EXPECT_EQ(PaperFromDeviceRecord(font.record, &p, false), 0);
}

TEST_F(PaperRecordTest, RangeOfTheCustomRecord) {
  rendertest::RecordHolder r;
  ASSERT_EQ(DevDataFindPaperRecord(&m_data->ddd, &m_data->cdd, 262, &r.record), kDevDataOk);
  // 1000 x 1480 to 2970 x 4200 tenths of a millimetre.
  const DWORD minW = RmTenthsToUnits(1000), minL = RmTenthsToUnits(1480);
  const DWORD maxW = RmTenthsToUnits(2970), maxL = RmTenthsToUnits(4200);
  EXPECT_TRUE(PaperInRecordRange(r.record, minW, minL));
  EXPECT_TRUE(PaperInRecordRange(r.record, maxW, maxL));
  EXPECT_FALSE(PaperInRecordRange(r.record, minW - 1, minL));
  EXPECT_FALSE(PaperInRecordRange(r.record, maxW, maxL + 1));
  EXPECT_FALSE(PaperInRecordRange(nullptr, minW, minL));
}

}  // namespace
