// tests/pf/ui/watermark/wmprinterdc_road_test.cpp - watermark and header/footer as printed
// The built pdui and pdrender behind the sample printer's DC; the installed description
// prints the document name (left top) and the page number (bottom) by default, so that the
// renderer holds the header/footer. The test plays the document events' page end: the
// page information, stamp mode on, the watermark, stamp mode off, the header/footer block
// handed as item 8196 of a container at the start, then DrawPage. The job is rasterized
// by the PCL XL rasterizer and held against the same drawing made with GDI with every
// watermark copy at copy 0 moved by its offset; the printed sheet is a golden.
#include "qvui/watermark/headerfooter.h"

#include "container_writer.h"
#include "golden_picture.h"
#include "page_check.h"
#include "pclxl_decoder.h"
#include "pclxl_raster.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/watermark.h"
#include "support/sample_manager.h"

#include "host/file.h"
#include "host/gdi.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/gdi.h"
#include "win/spooler.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wmprinterdc_road_test {
namespace {

constexpr int kQPDj = 0x5150446A;

/// Replaces, after \p anchor in the installed \p file, \p from by \p to.
void EditInstalled(const std::u16string& file, const std::string& anchor, const std::string& from,
                   const std::string& to) {
  const auto path = host::hostPath(std::u16string(host::kDriverFolder) + u"\\" + file);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const size_t start = text.find(anchor);
  ASSERT_NE(start, std::string::npos) << anchor;
  const size_t at = text.find(from, start);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class WmPrinterDcRoadTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    if (HasFatalFailure()) return;
    host::setUserName(u"mirela");
    host::setComputerName(u"DESK42");
    host::setFontFamilies(host::systemFontFamilies());
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
    for (const char* f : {"*Feature: HFDocNameToPrint", "*Feature: HFPageNumberToPrint"})
      EditInstalled(u"tq7140_headerfooter.vnfi", f, "*DefaultOption: Off", "*DefaultOption: On");
    host::setPrinterDcRaster(true);
    m_mgr.Description()->devmodeHoldsCurrent = true;
    Set("HFDocNameToPrint", "On");
    Set("HFPageNumberToPrint", "On");
    Set("WatermarkOptions", "Foreground");
    Set("wmBorder", "Off");
    Set("wmRepeatOnWholePage", "On");
    ASSERT_EQ(m_mgr.SetOptionInt("wmAngle", 0), S_OK);
    Qvpf::WatermarkRecord r{};
    std::memcpy(r.text, u"Draft", 12);
    r.logFont.lfHeight = 96;
    r.logFont.lfWeight = 700;
    std::memcpy(r.logFont.lfFaceName, u"DejaVu Sans", 24);
    r.color = RGB(0, 0, 255);
    r.density = 60;
    r.scale = 100;
    r.repeatOnWholePage = 1;
    ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
  }
  static int Escape(HDC dc, int code, const void* in, int inSize, void* out, int outSize) {
    return ExtEscape(dc, code, inSize, static_cast<LPCSTR>(in), outSize, static_cast<LPSTR>(out));
  }
};

TEST_F(WmPrinterDcRoadTest, WatermarkCopiesAndHeaderFooterArePrinted) {
  // 300 dpi both ways.
  auto* given = reinterpret_cast<DEVMODEW*>(m_devmode.data());
  given->dmPrintQuality = 300;
  given->dmYResolution = 300;
  given->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, given);
  ASSERT_NE(dc, nullptr);
  std::vector<uint8_t> devmode = host::printerDc(dc)->devmode;
  auto* job = reinterpret_cast<DEVMODEW*>(devmode.data());
  const int dpi = host::printerDc(dc)->dpiX;
  DOCINFOW di{sizeof di, u"Quarterly report", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);

  // After the start of the document: the block as item 8196.
  Qvpf::HeaderFooterGenerator generator(&m_mgr, m_desc.get(), job, m_printer);
  generator.SetDocumentName(u"Quarterly report");
  generator.BuildBlock();
  std::vector<uint8_t> block(Qvpf::kHeaderFooterBlockBytes);
  Qvpf::WriteHeaderFooterBlock(generator.Block(), block.data());
  const auto container = pftest::containerOf({{Qvpf::kHeaderFooterItemId, block}});
  EXPECT_EQ(Escape(dc, kQPDj, container.data(), static_cast<int>(container.size()), nullptr, 0), 1);

  ASSERT_GT(StartPage(dc), 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HPEN redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, red);
  SelectObject(dc, redPen);
  ASSERT_TRUE(Rectangle(dc, 300, 300, 900, 700));

  // The page end as the document events play it.
  uint8_t info[Qvpf::kPageInfoBytes] = {};
  const uint32_t pass = 0;
  ASSERT_EQ(Escape(dc, Qvpf::kEscGetPageInfoCode, &pass, 4, info, sizeof info), 1);
  const Qvpf::PageInfo page = Qvpf::ReadPageInfo(info);
  ASSERT_GT(page.tiling[2] - page.tiling[0], 0) << "the renderer gives the page's rectangles";
  const uint32_t on = 1, off = 0;
  uint32_t answer = 0;
  EXPECT_EQ(Escape(dc, Qvpf::kEscGetSetStampModeCode, &on, 4, &answer, 4), 1);
  EXPECT_TRUE(Qvpf::DrawWatermarkOnPage({&m_mgr, job, dc}, page));
  EXPECT_EQ(Escape(dc, Qvpf::kEscGetSetStampModeCode, &off, 4, &answer, 4), 1);
  EXPECT_EQ(generator.DrawPage(dc, info, 0), 1);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  const host::PrinterDc record = *host::printerDc(dc);
  EXPECT_TRUE(DeleteDC(dc));

  // The header/footer texts as the renderer gave them back.
  std::vector<std::u16string> texts;
  for (const auto& c : record.calls)
    if (c.name == "TextOutW") texts.push_back(c.text);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[texts.size() - 2], u"Quarterly report");
  EXPECT_EQ(texts.back(), u"Page 1");

  // The job as printed.
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  pclxl::RasterOptions options;
  options.dpi = options.dpiY = dpi;
  const pclxl::RasterResult printed = pclxl::rasterizeJob(jobs[0].bytes, options);
  ASSERT_TRUE(printed.ok) << printed.error;
  ASSERT_EQ(printed.pages.size(), 1u);
  const pclxl::RasterPage& sheet = printed.pages[0];

  // Where the DC's pixel (0, 0) lies on the sheet: the red rectangle's top left.
  int ox = -1, oy = -1;
  for (int y = 0; y < sheet.height && oy < 0; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (sheet.at(x, y) == RGB(255, 0, 0)) {
        ox = x - 300, oy = y - 300;
        break;
      }
  ASSERT_GE(ox, 0);

  // The same drawn with GDI: the rectangle, every copy at its own place (copy 0 plus its
  // offset), the two header/footer texts where their paper offsets put them.
  // The watermark's copies tile the renderer's page rectangles, past the DC's printable
  // area: the drawing reaches from the DC's origin to the sheet's end.
  const int drawnWidth = sheet.width - ox, drawnHeight = sheet.height - oy;
  BITMAPINFO bi{};
  bi.bmiHeader = {40, drawnWidth, -drawnHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT all{0, 0, drawnWidth, drawnHeight};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(mem, red);
  SelectObject(mem, redPen);
  Rectangle(mem, 300, 300, 900, 700);
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(96, dpi, 72);
  lf.lfWeight = 700;
  std::memcpy(lf.lfFaceName, u"DejaVu Sans", 24);
  const COLORREF lightBlue = RGB(102, 102, 255);  // blue at density 60
  Qvpf::PageInfo own = page;
  std::memcpy(own.placement, page.tiling, sizeof own.placement);
  EXPECT_TRUE(Qvpf::DrawPageText({&m_mgr, job, 0}, mem, own, 0, lf, u"Draft", lightBlue, 0, 1));
  LOGFONTW hf{};
  hf.lfHeight = -MulDiv(10, dpi, 72);
  std::memcpy(hf.lfFaceName, u"Arial", 12);
  Qvpf::DrawPageText({&m_mgr, job, 1}, mem, own, 0x101, hf, u"Quarterly report", 0, 0, 1);
  Qvpf::DrawPageText({&m_mgr, job, 1}, mem, own, 0x203, hf, u"Page 1", 0, 0, 1);
  SelectObject(mem, old);
  SelectObject(mem, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  DeleteObject(redPen);
  const auto drawn = host::pictureOfBitmap(bitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ASSERT_TRUE(drawn);
  host::Picture expected;
  expected.width = sheet.width;
  expected.height = sheet.height;
  expected.pixels.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height),
                         RGB(255, 255, 255));
  for (int y = 0; y < drawn->height; ++y)
    for (int x = 0; x < drawn->width; ++x)
      if (x + ox < sheet.width && y + oy < sheet.height)
        expected.pixels[static_cast<size_t>(y + oy) * static_cast<size_t>(sheet.width) +
                        static_cast<size_t>(x + ox)] = drawn->at(x, y);
  const pftest::PageDifference d = pftest::comparePages(expected, sheet, 48, 3);
  ASSERT_TRUE(d.why.empty()) << d.why;
  host::writePng(d.picture, std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "wmprinterdc_diff.png");
  host::Picture printedPicture;
  printedPicture.width = sheet.width, printedPicture.height = sheet.height;
  printedPicture.pixels.assign(sheet.pixels.begin(), sheet.pixels.end());
  host::writePng(printedPicture,
                 std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "wmprinterdc_job.png");
  host::writePng(expected, std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "wmprinterdc_gdi.png");
  // Glyph edges differ (GDI's outlines are coarser); places do not.
  EXPECT_GT(d.inked, 10000u);
  EXPECT_LT(d.differing, sheet.pixels.size() / 40) << "the job differs from its GDI drawing";

  // Each copy lies at copy 0 moved by its paper offset, right and down: the box of the
  // first text moved by each offset holds the watermark's blue on the sheet.
  std::vector<std::pair<int32_t, int32_t>> offsets;
  POINT first{-1, -1};
  for (const auto& c : record.calls) {
    if (c.name == "ExtEscape" && c.args[0] == Qvpf::kEscSetPaperOffsetCode && c.data.size() == 8) {
      int32_t v[2];
      std::memcpy(v, c.data.data(), 8);
      offsets.emplace_back(v[0], v[1]);
    }
    if (c.name == "TextOutW" && c.text == u"Draft" && first.x < 0)
      first = POINT{static_cast<LONG>(c.args[0]), static_cast<LONG>(c.args[1])};
  }
  ASSERT_GT(offsets.size(), 8u);
  EXPECT_EQ(offsets.front(), std::make_pair(0, 0));
  const int boxW = 300, boxH = 200;  // inside "Dr" of a 96-point text at 300 dpi
  for (const auto& [dx, dy] : offsets) {
    const int x0 = ox + first.x + dx, y0 = oy + first.y + dy + 100;
    if (x0 + boxW > sheet.width || y0 + boxH > sheet.height) continue;
    int blue = 0;
    for (int y = y0; y < y0 + boxH; ++y)
      for (int x = x0; x < x0 + boxW; ++x)
        if (sheet.at(x, y) == lightBlue) ++blue;
    EXPECT_GT(blue, 2000) << "the copy moved by (" << dx << ", " << dy << ")";
  }

  // The printed sheet is the reviewed picture: on the DC's own page every copy and both
  // header/footer texts lie at copy 0's place, since only the renderer applies the offsets.
  printedPicture.title = u"Watermark and header/footer printed from the printer DC";
  const std::string why = qvtest::matchReviewedPicture(
      printedPicture, "wmprinterdc_printed", host::fixturesDir() / "pictures" / "watermark",
      QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace wmprinterdc_road_test
