// tests/pf/ui/faxcoverjob_test.cpp - the fax cover page as job bytes and as printed
// A packed cover-sheet record of the fax library is drawn on the sample printer in PCL XL
// (rasterized by the test rasterizer) and in PostScript (run by Ghostscript); the ink must
// lie in the page's text area, the item carry the block as it lies in memory.
#include "qvui/faxcover/faxcoverjob.h"

#include "pclxl_decoder.h"
#include "pclxl_raster.h"
#include "ps_page_harness.h"
#include "support/sample_manager.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "qvpf/datamgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvui/entry/dfaxproxy.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace faxcoverjob_test {
namespace {

using Qvpf::CoverSheetInfo;

/// A fax library record packed as the fax dialog keeps it.
struct PackedRecord {
  std::vector<BYTE> bytes;
  std::span<const BYTE> span() const { return bytes; }
};

PackedRecord Pack(uint32_t wanted, uint8_t paper, uint8_t recipientKind, uint8_t senderFlag,
                  const std::u16string& list, const std::vector<const char16_t*>& texts) {
  Qvpf::DFaxInfoRecord r{};
  r.value = wanted;
  r.flags[0] = paper;
  r.flags[1] = recipientKind;
  r.flags[2] = senderFlag;
  r.list = list.empty() ? nullptr : reinterpret_cast<const WCHAR*>(list.c_str());
  for (size_t i = 0; i < 7 && i < texts.size(); ++i)
    r.texts[i] = reinterpret_cast<const WCHAR*>(texts[i]);
  PackedRecord p;
  p.bytes.resize(Qvpf::PackedDFaxInfoSize(r));
  p.bytes.resize(Qvpf::PackDFaxInfo(r, p.bytes.data(), p.bytes.size()));
  return p;
}

/// The list "Bo", "Cy", "Di" closed by an empty string.
const std::u16string kThree(u"Bo\0Cy\0Di\0", 9);

TEST(CoverSheetGeometryTest, PixelsAndTheEmptyItem) {
  EXPECT_EQ(Qvpf::CoverSheetPixels(210000, 96), 794);
  EXPECT_EQ(Qvpf::CoverSheetPixels(297000, 96), 1123);
  EXPECT_EQ(Qvpf::CoverSheetPixels(215900, 96), 816);
  const std::vector<BYTE> item = Qvpf::CoverPageBlock().ItemBytes();
  ASSERT_EQ(item.size(), 1036u);
  uint32_t head[2];
  std::memcpy(head, item.data(), 8);
  EXPECT_EQ(head[0], 0u);
  EXPECT_EQ(head[1], 1024u);
  EXPECT_TRUE(std::all_of(item.begin() + 8, item.end(), [](BYTE b) { return b == 0; }));
}

// Texts are taken only from inside the packed block.
TEST(CoverSheetInfoTest, TextsAreReadInsideTheBlock) {
  const PackedRecord p =
      Pack(1, 1, 1, 1, kThree, {u"Ann", u"Call me", u"Lee", u"Sales", u"Tel", u"Fax", u"Town"});
  CoverSheetInfo info;
  ASSERT_TRUE(Qvpf::ReadCoverSheetInfo(p.span(), info));
  EXPECT_EQ(info.wanted, 1u);
  EXPECT_EQ(info.paper, 1);
  EXPECT_EQ(info.recipients, (std::vector<std::u16string>{u"Bo", u"Cy", u"Di"}));
  EXPECT_EQ(info.recipient, u"Ann");
  EXPECT_EQ(info.message, u"Call me");
  EXPECT_EQ(info.sender[0], u"Lee");
  EXPECT_EQ(info.sender[1], u"Sales");
  EXPECT_EQ(info.senderLine48, u"Tel");
  EXPECT_EQ(info.senderLine56, u"Fax");
  EXPECT_EQ(info.sender[2], u"Town");
  // Cut before the last text's terminator: that text is dropped, the others stay.
  ASSERT_TRUE(Qvpf::ReadCoverSheetInfo({p.bytes.data(), p.bytes.size() - 2}, info));
  EXPECT_TRUE(info.sender[2].empty());
  EXPECT_EQ(info.recipient, u"Ann");
  // A pointer outside the block reads as no text.
  // The texts point into their own block: a copy's point outside it.
  const std::vector<BYTE> copy = p.bytes;
  ASSERT_TRUE(Qvpf::ReadCoverSheetInfo(copy, info));
  EXPECT_TRUE(info.recipient.empty() && info.message.empty() && info.recipients.empty());
  PackedRecord q = Pack(1, 1, 1, 1, kThree, {u"Ann"});
  std::vector<BYTE>& moved = q.bytes;
  const uintptr_t outside = reinterpret_cast<uintptr_t>(moved.data()) + moved.size() + 64;
  std::memcpy(moved.data() + 16, &outside, sizeof outside);
  ASSERT_TRUE(Qvpf::ReadCoverSheetInfo(moved, info));
  EXPECT_TRUE(info.recipient.empty());
  EXPECT_FALSE(Qvpf::ReadCoverSheetInfo({p.bytes.data(), 71}, info));
}

class CoverPageTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    if (HasFatalFailure()) return;
    host::setFontFamilies(host::systemFontFamilies());
    auto* dm = reinterpret_cast<DEVMODEW*>(m_devmode.data());
    dm->dmPrintQuality = 300;
    dm->dmYResolution = 300;
    m_resources = std::make_unique<Qvpf::CResourceHandler>(m_desc->GetFolder());
    m_layout.Init(m_desc.get(), &m_mgr);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetResourceHandler(m_resources.get());
    m_data.SetLayoutHandler(&m_layout);
  }
  Qvpf::CoverPageBlock Generate(const PackedRecord& p, const char* pdl) {
    Set("PDLKind", pdl);
    CoverSheetInfo info;
    EXPECT_TRUE(Qvpf::ReadCoverSheetInfo(p.span(), info));
    Qvpf::CFaxCoverSheetJobGenerator<Qvpf::CDeviceModelMgr> generator;
    Qvpf::CoverPageBlock page;
    generator.Generate(page, &m_data, m_printer, info,
                       reinterpret_cast<const DEVMODEW*>(m_devmode.data()));
    return page;
  }
  /// The PCL XL page in a session of 300 units an inch (\p unitsY down the page, as the
  /// renderer's session of the job takes dmYResolution), rasterized at 300 dpi.
  static pclxl::RasterResult Rasterize(std::span<const uint8_t> page, uint16_t unitsY = 300) {
    std::vector<uint8_t> job;
    const std::string head = ") HP-PCL XL;2;0;Comment\r\n";
    job.insert(job.end(), head.begin(), head.end());
    const auto lowY = static_cast<uint8_t>(unitsY), highY = static_cast<uint8_t>(unitsY >> 8);
    const uint8_t begin[] = {0xD1, 0x2C, 0x01, lowY, highY, 0xF8, 0x89,  // UnitsPerMeasure
                             0xC0, 0x00, 0xF8, 0x86,                     // Measure eInch
                             0xC0, 0x00, 0xF8, 0x8F,                     // ErrorReport
                             0x41,                                       // BeginSession
                             0xC0, 0x00, 0xF8, 0x88,                     // SourceType
                             0xC0, 0x01, 0xF8, 0x82,                     // DataOrg
                             0x48};                                      // OpenDataSource
    job.insert(job.end(), std::begin(begin), std::end(begin));
    job.insert(job.end(), page.begin(), page.end());
    job.push_back(0x49);  // CloseDataSource
    job.push_back(0x42);  // EndSession
    pclxl::RasterOptions options;
    options.dpi = options.dpiY = 300;
    return pclxl::rasterizeJob(job, options);
  }

  Qvpf::CDataMgr m_data;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  Qvpf::CLayoutHandler m_layout;
};

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  size_t count = 0;
};
template <class Page>
Ink InkOf(const Page& page) {
  Ink ink;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if ((page.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

// The A4 page in PCL XL: the three blocks in the text area from (48, 144) screen pixels,
// 672 wide, at 300 dots per inch; the picture is written for a look.
TEST_F(CoverPageTest, PclPageIsDrawnInTheTextArea) {
  const PackedRecord p = Pack(1, 0, 1, 1, kThree,
                              {nullptr, u"Please call back before noon.", u"Ann Lee", u"Sales",
                               u"0301 2345", u"0301 2346", u"Riverside 4"});
  const Qvpf::CoverPageBlock page = Generate(p, "PCL");
  ASSERT_GT(page.used(), 100u);
  const pclxl::Result decoded = pclxl::decodeOperators({page.page().begin(), page.page().end()});
  ASSERT_TRUE(decoded.ok) << decoded.error;
  const pclxl::RasterResult r = Rasterize(page.page());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.pages.size(), 1u);
  const pclxl::RasterPage& sheet = r.pages[0];
  host::Picture picture;
  picture.width = sheet.width, picture.height = sheet.height;
  picture.pixels.assign(sheet.pixels.begin(), sheet.pixels.end());
  host::writePng(picture, std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "faxcover_pcl.png");
  const Ink ink = InkOf(sheet);
  ASSERT_GT(ink.count, 2000u) << "texts drawn";
  // Screen pixels at 96 to dots at 300.
  EXPECT_GE(ink.left, 48 * 300 / 96 - 2);
  EXPECT_GE(ink.top, 144 * 300 / 96 - 2);
  EXPECT_LE(ink.right, (48 + 672) * 300 / 96);
  EXPECT_LE(ink.bottom, 1075 * 300 / 96);
  // The sender block comes first: ink right below the area's top.
  EXPECT_LT(ink.top, 144 * 300 / 96 + 40);
}

// A job of 300 x 600 dots an inch (the sample's default): the page is drawn at each axis's
// resolution, so in the session of 300 x 600 units it looks as at 300 x 300.
TEST_F(CoverPageTest, PclPageKeepsItsShapeAtTwoResolutions) {
  const PackedRecord p = Pack(1, 0, 1, 1, kThree,
                              {nullptr, u"Please call back before noon.", u"Ann Lee", u"Sales",
                               u"0301 2345", u"0301 2346", u"Riverside 4"});
  const pclxl::RasterResult square = Rasterize(Generate(p, "PCL").page());
  ASSERT_TRUE(square.ok) << square.error;
  reinterpret_cast<DEVMODEW*>(m_devmode.data())->dmYResolution = 600;
  const Qvpf::CoverPageBlock page = Generate(p, "PCL");
  const pclxl::RasterResult r = Rasterize(page.page(), 600);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.pages.size(), 1u);
  const pclxl::RasterPage& sheet = r.pages[0];
  host::Picture picture;
  picture.width = sheet.width, picture.height = sheet.height;
  picture.pixels.assign(sheet.pixels.begin(), sheet.pixels.end());
  host::writePng(picture,
                 std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "faxcover_pcl_300x600.png");
  const Ink ink = InkOf(sheet), expected = InkOf(square.pages.at(0));
  ASSERT_GT(ink.count, 2000u) << "texts drawn";
  EXPECT_GE(ink.top, 144 * 300 / 96 - 2) << "the text area starts 144 pixels down";
  EXPECT_LE(ink.bottom, 1075 * 300 / 96);
  // The same blocks in the same places, one dot of rounding either way.
  EXPECT_NEAR(ink.top, expected.top, 2);
  EXPECT_NEAR(ink.bottom, expected.bottom, 2);
  EXPECT_NEAR(ink.left, expected.left, 2);
  EXPECT_NEAR(ink.right, expected.right, 2);
}

// The message ends at fifteen lines, and at the paper's limit when it starts low: 11.2
// inches on A4, 10.5 on Letter (a sender line of forty lines above it).
TEST_F(CoverPageTest, LongMessagesEndAtThePapersLimit) {
  std::u16string message, tall;
  for (int i = 0; i < 60; ++i) message += u"line\r\n";
  for (int i = 0; i < 40; ++i) tall += u"x\r\n";
  for (uint8_t paper : {uint8_t{0}, uint8_t{1}}) {
    const PackedRecord p = Pack(1, paper, 0, 1, {}, {nullptr, message.c_str(), tall.c_str()});
    const pclxl::RasterResult r = Rasterize(Generate(p, "PCL").page());
    ASSERT_TRUE(r.ok) << r.error;
    const Ink ink = InkOf(r.pages.at(0));
    const int limit = (paper == 0 ? 1075 : 1008) * 300 / 96;
    EXPECT_LE(ink.bottom, limit) << int{paper};
    EXPECT_GT(ink.bottom, limit - 80) << "the lines up to the limit";
  }
  const PackedRecord alone = Pack(1, 0, 0, 0, {}, {nullptr, message.c_str()});
  const pclxl::RasterResult r = Rasterize(Generate(alone, "PCL").page());
  ASSERT_TRUE(r.ok) << r.error;
  const Ink ink = InkOf(r.pages.at(0));
  // Heading and fifteen lines of the body font's height from the area's top.
  EXPECT_LT(ink.bottom, (144 + 17 * 22) * 300 / 96);
  EXPECT_GT(ink.bottom, (144 + 15 * 14) * 300 / 96);
}

// Without wanted sender lines, or on a paper other than A4 and Letter, nothing is drawn.
TEST_F(CoverPageTest, EmptyBlocksAndOtherPapers) {
  // Sender flag with empty lines and no recipient: only the message block.
  const PackedRecord senderless = Pack(1, 0, 0, 1, {}, {nullptr, u"Hi"});
  const Qvpf::CoverPageBlock one = Generate(senderless, "PCL");
  const pclxl::RasterResult r = Rasterize(one.page());
  ASSERT_TRUE(r.ok) << r.error;
  const Ink ink = InkOf(r.pages.at(0));
  ASSERT_GT(ink.count, 0u);
  EXPECT_GE(ink.top, 144 * 300 / 96 - 2);
  for (const char* pdl : {"PCL", "PS", "HBPL"}) {
    const Qvpf::CoverPageBlock other = Generate(Pack(1, 2, 0, 0, {}, {nullptr, u"Hi"}), pdl);
    EXPECT_EQ(other.used(), 0u) << pdl;
    EXPECT_EQ(other.capacity(), 1024u) << pdl;
  }
  EXPECT_EQ(Generate(senderless, "HBPL").used(), 0u);
}

// The PostScript page runs in Ghostscript and its ink lies inside the text area.
TEST_F(CoverPageTest, PostScriptPageRunsInGhostscript) {
  if (!pftest::hasGhostscript()) GTEST_SKIP() << "no Ghostscript";
  const PackedRecord p =
      Pack(1, 0, 2, 1, {}, {u"Bo Cy", u"Please call back.", u"Ann Lee", nullptr, u"0301 2345"});
  const Qvpf::CoverPageBlock page = Generate(p, "PS");
  ASSERT_GT(page.used(), 100u);
  const std::string document =
      "%!PS-Adobe-3.0\n" + std::string(page.page().begin(), page.page().end());
  const auto rendered = pftest::renderPsPage(
      document, std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "faxcover_ps", 96);
  ASSERT_TRUE(rendered.picture) << rendered.messages;
  const host::Picture& picture = *rendered.picture;
  EXPECT_NEAR(picture.width, 794, 1);  // 595 x 842 points
  EXPECT_NEAR(picture.height, 1123, 1);
  const Ink ink = InkOf(picture);
  ASSERT_GT(ink.count, 200u);
  EXPECT_GE(ink.left, 46);
  EXPECT_GE(ink.top, 142);
  EXPECT_LE(ink.right, 48 + 672);
}

}  // namespace
}  // namespace faxcoverjob_test
