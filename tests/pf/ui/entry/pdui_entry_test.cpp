// tests/pf/ui/entry/pdui_entry_test.cpp - the built pdui through its exports, and a
// document printed on the application road with it and the built pdrender

#include "pclxl_decoder.h"

#include "host/module.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/printoemui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class PduiEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    host::setOsVersion(6, 2, 9200);
    m_path = host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT);
    ASSERT_FALSE(m_path.empty());
  }
  std::u16string m_path;
};

TEST_F(PduiEntryTest, SkeletonServesNoClassYet) {
  HMODULE m = LoadLibraryW(m_path.c_str());
  ASSERT_NE(m, nullptr) << host::moduleLoadError();
  using GetClass = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto getClass = reinterpret_cast<GetClass>(GetProcAddress(m, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m, "DllCanUnloadNow"));
  auto notSteal = reinterpret_cast<int (*)()>(GetProcAddress(m, "Pr_NotStealModule"));
  ASSERT_NE(getClass, nullptr);
  ASSERT_NE(canUnload, nullptr);
  ASSERT_NE(notSteal, nullptr);
  EXPECT_EQ(getClass(CLSID_OEMUI, IID_IClassFactory, nullptr), E_POINTER);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(getClass(CLSID_OEMUI, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(canUnload(), S_OK);
  EXPECT_EQ(notSteal(), 0);
  FreeLibrary(m);
}

// The application road: GDI calls on a printer DC, pdui loaded for each document event,
// pdrender behind the DC writing the job.
TEST_F(PduiEntryTest, TwoPagesPrintOnTheApplicationRoad) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"Two pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, 300, 300 + 100 * page, 900, 700 + 100 * page));
    MoveToEx(dc, 300, 1000, nullptr);
    EXPECT_TRUE(LineTo(dc, 1500, 1000));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].ended);
  const std::string text(jobs[0].bytes.begin(), jobs[0].bytes.end());
  EXPECT_EQ(text.rfind("\x1b%-12345X@PJL", 0), 0u) << "the job begins with its PJL header";
  const pclxl::Result r = pclxl::decodeJob(jobs[0].bytes);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  size_t pages = 0;
  for (const pclxl::Element& e : r.stream.elements) {
    const char* n = pclxl::operatorName(e.op);
    if (n != nullptr && std::string(n) == "EndPage") ++pages;
  }
  EXPECT_EQ(pages, 2u);
}

// Text in a device font and in a TrueType family, and a polygon, on the application road:
// the job pdrender writes holds them.
TEST_F(PduiEntryTest, TextAndPolygonsReachTheRenderingPlugin) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  host::setFontFamilies(host::systemFontFamilies());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"Text", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  for (const char16_t* face : {u"Courier", u"DejaVu Sans"}) {
    LOGFONTW lf{};
    lf.lfHeight = -100;
    std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    const std::u16string text = std::u16string(u"Qv ") + face;
    EXPECT_TRUE(ExtTextOutW(dc, 300, face[0] == u'C' ? 300 : 600, 0, nullptr, text.c_str(),
                            static_cast<UINT>(text.size()), nullptr));
    SelectObject(dc, old);
    DeleteObject(font);
  }
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  const POINT triangle[3] = {{300, 1000}, {900, 1000}, {600, 1400}};
  EXPECT_TRUE(Polygon(dc, triangle, 3));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const pclxl::Result r = pclxl::decodeJob(jobs[0].bytes);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  // The device font's characters as they stand; the TrueType family's as a downloaded
  // font's glyphs, one for each character.
  std::u16string deviceText;
  size_t glyphs = 0, paints = 0;
  bool downloaded = false;
  for (const pclxl::Element& e : r.stream.elements) {
    const std::string op = pclxl::operatorName(e.op) != nullptr ? pclxl::operatorName(e.op) : "";
    if (op == "BeginFontHeader") downloaded = true;
    if (op == "PaintPath") ++paints;
    if (op != "Text") continue;
    for (const pclxl::Attribute& a : e.attributes) {
      const char* name = pclxl::attributeName(a.id);
      if (name == nullptr || std::string(name) != "TextData") continue;
      if (downloaded) {
        glyphs += a.value.numbers.size();
      } else {
        for (double c : a.value.numbers) deviceText += static_cast<char16_t>(c);
      }
    }
  }
  EXPECT_EQ(deviceText, u"Qv Courier");
  EXPECT_TRUE(downloaded);
  EXPECT_EQ(glyphs, std::u16string_view(u"Qv DejaVu Sans").size());
  EXPECT_EQ(paints, 2u) << "the triangle filled and outlined";
}

}  // namespace
