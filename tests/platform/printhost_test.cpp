// tests/platform/printhost_test.cpp - the print host driving a real rendering plug-in
// The test plug-in (tests/platform/testplugin) is installed as the sample driver's
// "pdrender.dll" and prints the sample's document scripts; it writes one line per call
// into the job, so the job shows what the plug-in read through the engine services.

#include "plugin_events.h"

#include "host/module.h"
#include "host/printcore.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/module.h"
#include "win/printcore.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The path comes from a macro that the build has to define.
const std::filesystem::path kPlugin = QV_TEST_PLUGIN;

// Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an empty
// string rather than an error here.
std::string readFixture(const char* name) {
  std::ifstream in(host::fixturesDir() / "print" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using platform_test::pluginEvents;

// A newline ends a line and does not start another, so "a\nb\n" gives two entries and back() is
// the last line written. Empty lines in the middle are kept, which matters to the tests that index
// the result.
std::vector<std::string> lines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The tests call this before openHost, so the value is already stored when the plug-in starts. A
// failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
void setPrinterDword(const char16_t* name, DWORD value) {
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, nullptr));
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", name, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
  ClosePrinter(h);
}

// The usual path of a test is openHost, then print with a script, then lastJob to read back the
// bytes the plug-in wrote. The recorded calls and the plug-in's own events show how the job came
// about.
class PrintHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, kPlugin).empty());
    host::setFontFamilies(host::systemFontFamilies());
  }

  // The caller owns the host, and several tests rely on its destruction at the end of a scope to
  // close the plug-in. A failed open is reported but the host is still returned, never null. The
  // DEVMODE is taken by value, so the caller can go on editing its own copy.
  std::unique_ptr<host::PrintHost> openHost(std::vector<uint8_t> appDevmode = {}) {
    host::PrintHostOptions o;
    o.printer = host::kSamplePrinterName;
    o.applicationDevmode = std::move(appDevmode);
    auto h = std::make_unique<host::PrintHost>(o);
    EXPECT_TRUE(h->open()) << h->lastError();
    return h;
  }

  // A script that does not parse is reported with the parser's message and is never run against
  // the host.
  host::ScriptResult print(host::PrintHost& h, const std::string& text) {
    std::string error;
    auto script = host::parsePrintScript(text, &error);
    EXPECT_TRUE(script.has_value()) << error;
    if (!script) return {};
    return host::runPrintScript(h, *script);
  }

  // Returns a copy of the last entry in the printer's job list, or a default Job when there is
  // none. A test that prints several documents through one host calls this after each to get the
  // newest.
  host::Job lastJob() {
    auto all = host::jobs(host::kSamplePrinterName);
    return all.empty() ? host::Job{} : all.back();
  }
};

TEST_F(PrintHostTest, TheDriverIniNamesThePlugin) {
  EXPECT_EQ(host::renderPluginPath(host::kSamplePrinterName),
            std::u16string(host::kDriverFolder) + u"\\pdrender.dll");
  EXPECT_TRUE(host::renderPluginPath(u"No Such Printer").empty());
}

TEST_F(PrintHostTest, OpensThePluginInTheCoresOrder) {
  auto h = openHost();
  // The object is created and asked for its signature before it is given any interface. Its
  // DEVMODE part is sized, filled and merged before EnableDriver, so the settings are complete
  // when EnablePDEV needs them.
  std::vector<std::string> expected = {"DllGetClassObject",
                                       "CreateInstance",
                                       "GetInfo:SIGNATURE",
                                       "GetInfo:REQUESTEDHELPERINTERFACES",
                                       "PublishDriverInterface:helper",
                                       "PublishDriverInterface:driver",
                                       "DevMode:SIZE",
                                       "DevMode:DEFAULT",
                                       "DevMode:MERGE",
                                       "EnableDriver",
                                       "EnablePDEV",
                                       "GetPDEVAdjustment:8",
                                       "GetPDEVAdjustment:16",
                                       "DriverDMS"};
  EXPECT_EQ(host::printCallNames(host::CallSide::Plugin), expected);
  // The plug-in saw the GPD helper before the driver interface, and a DEVOBJ whose
  // fields are what the core documents.
  std::string events = pluginEvents();
  // The defaults are merged too (OEMDM_MERGE is 4), as the core merges every DEVMODE.
  EXPECT_EQ(events.rfind("attach;Publish:core;Publish:driver;DevMode:1;DevMode:2;DevMode:4;"
                         "EnableDriver;EnablePDEV:",
                         0),
            0u)
      << events;
  // The 7 is the plug-in's own default for its marks setting, and orientation 1 is portrait. The
  // reset test looks for the same text with orient=2.
  EXPECT_NE(events.find(":devobj:marks=7:orient=1:core;"), std::string::npos) << events;
  // No TestHooks value is stored in this test, so this is the mask the plug-in reports by itself.
  // FullLineTo in the route table sets the same one explicitly.
  EXPECT_EQ(h->hookFlags(), 0x3A5EFu);
  EXPECT_EQ(h->hookTable().size(), 23u);
  // The device fonts were described through the font hooks.
  EXPECT_EQ(h->deviceFontCount(), 2u);
  // Each of the two device fonts is described by a DrvQueryFont and DrvQueryFontTree pair. These
  // calls happen while opening, before any document exists, so tests that look at the first hook
  // call clear the record first.
  EXPECT_EQ(host::printCallNames(host::CallSide::Hook),
            (std::vector<std::string>{"DrvQueryFont", "DrvQueryFontTree", "DrvQueryFont",
                                      "DrvQueryFontTree"}));
}

TEST_F(PrintHostTest, JobDevmodeHoldsPublicCoreAndPluginParts) {
  auto h = openHost();
  const auto& dm = h->devmode();
  const auto* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
  const DEVOBJ* d = h->devobj();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dwSize, sizeof(DEVOBJ));
  EXPECT_NE(d->hPrinter, nullptr);
  // The DEVOBJ points into the host's own buffer: pointers are compared here, not contents. The
  // same holds for the plug-in part below.
  EXPECT_EQ(d->pPublicDM, pub);
  EXPECT_EQ(h->pluginDevmodeSize(), 20u);
  // The buffer is the public DEVMODEW, then the core's private part, then the plug-in's 20 bytes.
  // dmDriverExtra counts the last two only, while the size of the vector covers all three.
  EXPECT_EQ(pub->dmDriverExtra, host::kUnidrvCorePrivateSize + 20);
  ASSERT_EQ(dm.size(), sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize + 20);
  EXPECT_EQ(std::memcmp(dm.data() + sizeof(DEVMODEW), "UNID", 4), 0);  // the core part first
  EXPECT_EQ(static_cast<const uint8_t*>(d->pOEMDM),
            dm.data() + sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize);
  const auto* oem = static_cast<const DWORD*>(d->pOEMDM);
  EXPECT_EQ(oem[0], 20u);          // size
  EXPECT_EQ(oem[1], 0x50545651u);  // "QVTP"
  EXPECT_EQ(oem[3], 7u);           // the plug-in's default
  // GetPDEVAdjustment 8 took a 50-pixel margin off each side of the A4 sheet at 600 dpi.
  EXPECT_EQ(h->gdiInfo().szlPhysSize.cx, 210000 * 600 / 25400);
  EXPECT_EQ(h->gdiInfo().ulHorzRes, static_cast<ULONG>(h->gdiInfo().szlPhysSize.cx - 100));
}

TEST_F(PrintHostTest, ApplicationDevmodeIsMergedOrConvertedFirst) {
  // The first host is opened only to obtain a complete, valid DEVMODE to edit. It is closed at the
  // end of its scope, before the edited copy is used to open another.
  std::vector<uint8_t> app;
  {
    auto h = openHost();
    app = h->devmode();
  }
  auto* oem =
      reinterpret_cast<DWORD*>(app.data() + sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize);
  oem[3] = 3;  // marks
  reinterpret_cast<DEVMODEW*>(app.data())->dmOrientation = DMORIENT_LANDSCAPE;
  // Without this the calls recorded for the first host would be searched as well, and its
  // DevMode:MERGE would satisfy the check below.
  host::clearPrintCalls();
  {
    auto h = openHost(app);
    auto names = host::printCallNames(host::CallSide::Plugin);
    EXPECT_NE(std::find(names.begin(), names.end(), "DevMode:MERGE"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "DevMode:CONVERT"), names.end());
    // The application's 3 has replaced the plug-in's default of 7, so the merge took the private
    // part as well as the public orientation.
    EXPECT_EQ(reinterpret_cast<const DWORD*>(h->devobj()->pOEMDM)[3], 3u);
    EXPECT_EQ(h->devobj()->pPublicDM->dmOrientation, DMORIENT_LANDSCAPE);
  }
  // An older, shorter plug-in part (16 bytes: no "extra") is converted, then merged.
  oem[0] = 16;
  // Three sizes have to agree for the shorter part: its own size field (16), the length of the
  // buffer and dmDriverExtra. Shrinking a vector does not move its storage, so the edits before
  // and after this line reach the same buffer.
  app.resize(app.size() - 4);
  reinterpret_cast<DEVMODEW*>(app.data())->dmDriverExtra -= 4;
  host::clearPrintCalls();
  auto h = openHost(app);
  auto names = host::printCallNames(host::CallSide::Plugin);
  auto convert = std::find(names.begin(), names.end(), "DevMode:CONVERT");
  ASSERT_NE(convert, names.end());
  // The merge has to be the very next call, since it works on what the conversion produced.
  EXPECT_EQ(*(convert + 1), "DevMode:MERGE");
  EXPECT_EQ(reinterpret_cast<const DWORD*>(h->devobj()->pOEMDM)[3], 3u);
  // The result has the current 20-byte layout again, while the marks value 3 from the old part
  // survived the conversion.
  EXPECT_EQ(reinterpret_cast<const DWORD*>(h->devobj()->pOEMDM)[0], 20u);
}

TEST_F(PrintHostTest, ThePublicFieldsMergeByTheirBitsAndMoveTheCoresFeatures) {
  std::vector<uint8_t> app;
  {
    auto h = openHost();
    app = h->devmode();
  }
  auto* pub = reinterpret_cast<DEVMODEW*>(app.data());
  // The bits are assigned, not added, so just these five fields count as named. Copies and scale
  // get new values below without their bits, and must therefore come out as 1 and 100.
  pub->dmFields = DM_ORIENTATION | DM_DUPLEX | DM_COLLATE | DM_PAPERSIZE | DM_COLOR;
  pub->dmOrientation = DMORIENT_LANDSCAPE;
  pub->dmDuplex = DMDUP_HORIZONTAL;
  pub->dmCollate = 0;
  pub->dmPaperSize = DMPAPER_A5;
  pub->dmColor = 7;   // named, but no colour mode
  pub->dmCopies = 9;  // not named
  pub->dmScale = 50;  // not named
  auto h = openHost(app);
  const DEVMODEW* got = h->devobj()->pPublicDM;
  EXPECT_EQ(got->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(got->dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(got->dmCollate, 0);
  EXPECT_EQ(got->dmPaperSize, DMPAPER_A5);
  // Naming a field is not enough to change it: 7 is not one of the DMCOLOR_ values, so the result
  // is still DMCOLOR_COLOR.
  EXPECT_EQ(got->dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(got->dmCopies, 1);
  EXPECT_EQ(got->dmScale, 100);
  // The core's own selections follow them, as the plug-in reads them through its helper.
  IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
  ASSERT_NE(helper, nullptr);
  IPrintCoreHelperUni* core = nullptr;
  ASSERT_EQ(helper->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&core)), S_OK);
  // The helper is given the length of the whole DEVMODE, the public part and the driver's extra
  // bytes together.
  const DWORD size = DWORD{got->dmSize} + got->dmDriverExtra;
  struct Want {
    const char* feature;
    const char* option;
  };
  for (const Want& w : {Want{"Orientation", "LANDSCAPE_CC90"}, Want{"Duplex", "HORIZONTAL"},
                        Want{"Collate", "OFF"}, Want{"PaperSize", "A5"}}) {
    PCSTR option = nullptr;
    ASSERT_EQ(core->GetOption(got, size, w.feature, &option), S_OK) << w.feature;
    EXPECT_STREQ(option, w.option) << w.feature;
  }
  // QueryInterface gave core a reference of its own, so both pointers have to be released.
  core->Release();
  helper->Release();
}

// The core takes the print quality to one of the GPD's resolutions (600 and 300 on the
// sample): the DMRES_ values to the lowest or highest, a number to the one it names.
struct QualityCase {
  // The name becomes the last part of the test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  // These two go into the DEVMODE; the wanted pair is what must come back in the same two fields.
  short quality, yResolution;
  short wantX, wantY;
};
// Draft and Low ask for a vertical 600 and still get 300 both ways, so the quality decides and the
// vertical resolution follows it. 450 matches neither resolution and ends at 600.
const QualityCase kQualities[] = {
    {"Draft", DMRES_DRAFT, 600, 300, 300},  {"Low", DMRES_LOW, 600, 300, 300},
    {"Medium", DMRES_MEDIUM, 600, 600, 600}, {"High", DMRES_HIGH, 600, 600, 600},
    {"Dpi300", 300, 300, 300, 300},          {"Dpi600", 600, 600, 600, 600},
    {"Unknown", 450, 450, 600, 600},
};

class PrintQualityTest : public PrintHostTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(PrintQualityTest, TakesTheGpdResolution) {
  const QualityCase& c = GetParam();
  std::vector<uint8_t> app;
  {
    auto h = openHost();
    app = h->devmode();
  }
  auto* pub = reinterpret_cast<DEVMODEW*>(app.data());
  // Only the two resolution fields are named, so the rest of the DEVMODE has no part in the
  // outcome.
  pub->dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
  pub->dmPrintQuality = c.quality;
  pub->dmYResolution = c.yResolution;
  auto h = openHost(app);
  const DEVMODEW* got = h->devobj()->pPublicDM;
  EXPECT_EQ(got->dmPrintQuality, c.wantX);
  EXPECT_EQ(got->dmYResolution, c.wantY);
  EXPECT_EQ(h->gdiInfo().ulLogPixelsY, ULONG(c.wantY));  // the plug-in answers item 21
}
INSTANTIATE_TEST_SUITE_P(Sample, PrintQualityTest, ::testing::ValuesIn(kQualities),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PrintHostTest, PrintsTheTwoPageSampleIntoTheJob) {
  auto h = openHost();
  auto r = print(*h, readFixture("two_pages.qvdoc"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 2u);
  host::Job job = lastJob();
  EXPECT_TRUE(job.ended);
  EXPECT_FALSE(job.aborted);
  EXPECT_EQ(job.pages, 2u);
  EXPECT_EQ(job.document, u"Two pages");
  // Device font 1 is 600 design units wide: 30 pixels at a 50-pixel em (480 in 28.4).
  std::vector<std::string> expected = {
      "StartDoc job=" + std::to_string(job.id) + " name=Two pages",
      "StartPage",
      "FillPath mode=1 solid=0 clip=none bounds=100,100,500,300 [F:100,100 500,100 500,300 "
      "100,300]",
      "TextOut device=1 face=QvMono text=Page one glyphs=80@100,400 97@130,400 103@160,400 "
      "101@190,400 32@220,400 111@250,400 110@280,400 101@310,400 advance=480 solid=0 clip=none",
      "SendPage",
      "StartPage",
      "LineTo 100,100 900,100 solid=0",
      "BitBlt rop=CCCC src=16x16@5/0 dest=100,200,116,216 clip=none xlate0=0",
      "SendPage",
      "EndDoc flags=0",
  };
  // The whole job is compared, so an extra line, a missing one or a change of order fails the
  // test.
  EXPECT_EQ(lines(job.bytes), expected);
  // The job holds exactly what the plug-in wrote; the host wrote nothing of its own.
  EXPECT_NE(pluginEvents().find("DrvEndDoc:0:wrote=" + std::to_string(job.bytes.size()) + ";"),
            std::string::npos);
  // With the plug-in's full set of hooks, nothing in this document had to be drawn by the engine.
  EXPECT_EQ(r.engineCalls, 0u);
}

TEST_F(PrintHostTest, EnumerationsEqualTheScript) {
  auto h = openHost();
  std::string text = readFixture("all_calls.qvdoc");
  auto r = print(*h, text);
  ASSERT_TRUE(r.ok) << r.error;
  auto got = lines(lastJob().bytes);
  // Matches a complete line at any position, so this test checks what each call looked like but
  // not the order of the calls.
  auto has = [&](const std::string& line) {
    return std::find(got.begin(), got.end(), line) != got.end();
  };
  // Two figures, the second a closed triangle; the clip of two rectangles as a path.
  EXPECT_TRUE(
      has("FillPath mode=2 realised=1/2 clip=none bounds=200,200,450,450 "
          "[F:200,200 300,200 300,300 200,300][F:400,400 450,400 450,450]"));
  EXPECT_TRUE(
      has("FillPath mode=1 realised=1/2 clip=[F:0,0 1000,0 1000,1000 0,1000]"
          "[F:2000,2000 2100,2000 2100,2100 2000,2100] bounds=20,20,80,80 "
          "[F:20,20 80,20 80,80]"));
  // A Bézier stroke: the start point alone, then its three control points.
  EXPECT_TRUE(has("StrokePath w=3 solid=FF clip=none [5:10,100][12:100,100 120,120 140,140]"));
  EXPECT_TRUE(has("Escape 4608 in=2:12 out=8"));
  EXPECT_TRUE(has("PlgBlt src=8x8@5/0 300,300 340,300 300,340"));
  EXPECT_TRUE(has("AlphaBlend alpha=255 format=1 src=8x8@6/0 dest=400,200,408,208"));
  EXPECT_TRUE(has("TransparentBlt key=FFFFFF src=8x8@5/0 dest=500,100,508,108"));
  // The script's colours are 0xRRGGBB: the gradient starts blue.
  EXPECT_TRUE(has("GradientFill vertices=2 mesh=1 mode=0 red=0 blue=FF00"));
  // Device font 2's widths differ per glyph: "H" (72) is 500 + 2 * 100 units.
  bool font2 = false;
  // Only the start of the line is compared. The 700 units of "H" come to 35 pixels, which puts the
  // next glyph at 135 when the first stands at 100.
  for (const auto& l : got)
    if (l.rfind("TextOut device=2 face=QvSans text=Hello glyphs=72@100,800 101@135,800 ", 0) == 0)
      font2 = true;
  EXPECT_TRUE(font2);
  // The TrueType line is required only where pointers are 8 bytes wide; other builds skip this
  // check.
  if (sizeof(void*) == 8) {
    bool truetype = false;
    for (const auto& l : got)
      if (l.rfind("TextOut truetype face=DejaVu Sans file=yes text=Ab glyphs=", 0) == 0)
        truetype = true;
    EXPECT_TRUE(truetype);
  }
  // The first page, the blank one and the page after the reset.
  EXPECT_EQ(r.pages, 3u);
  EXPECT_EQ(lastJob().pages, 3u);
}

TEST_F(PrintHostTest, EachBrushIsRealisedOnce) {
  auto h = openHost();
  auto r = print(*h,
                 "doc \"b\"\npage\nbrush h hatch 3 0x00FF00\nbrush p pattern 1 1 0xFF\n"
                 "fill h alternate 0,0 10,0 10,10\nfill h alternate 0,0 20,0 20,20\n"
                 "fill p alternate 0,0 5,0 5,5\nfill h winding 0,0 5,0 5,5\nend\n");
  ASSERT_TRUE(r.ok) << r.error;
  std::string events = pluginEvents();
  // The plug-in numbers its realisations. Four fills with two brushes must stop at 2, although
  // brush h is used again after p, so going back to an earlier brush does not realise it anew.
  EXPECT_NE(events.find("realize=1;"), std::string::npos);
  EXPECT_NE(events.find("realize=2;"), std::string::npos);
  EXPECT_EQ(events.find("realize=3;"), std::string::npos);
  auto names = host::printCallNames(host::CallSide::Hook);
  EXPECT_EQ(std::count(names.begin(), names.end(), "DrvRealizeBrush"), 2);
  auto got = lines(lastJob().bytes);
  EXPECT_EQ(got[2].substr(0, 28), "FillPath mode=1 realised=1/3");
  EXPECT_EQ(got[3].substr(0, 28), "FillPath mode=1 realised=1/3");
  EXPECT_EQ(got[4].substr(0, 30), "FillPath mode=1 realised=2/101");  // 1 x 1 pattern, 0x101
}

struct RouteCase {
  const char* name;
  // Stored as the TestHooks value before the host opens; the plug-in reports it back as its hook
  // flags.
  DWORD hooks;
  // One drawing statement of the script. It can use the brush s, which the test defines ahead of
  // it.
  const char* line;
  const char* expected;  // the hook or the engine service that drew it
  // Tells which record to search for the expected name, the plug-in's hooks or the engine's
  // services.
  host::CallSide side;
};
// The rows work in pairs: the same line statement goes to DrvLineTo under 0x3A5EF and to EngLineTo
// under 0x24EB, and adding the single bit 0x10000 moves the alpha blend from the engine to
// DrvAlphaBlend. With a mask of 0 the drawing statements listed all go to the engine.
const RouteCase kRoutes[] = {
    {"FullLineTo", 0x3A5EF, "line s 0,0 9,9", "DrvLineTo", host::CallSide::Hook},
    {"ReducedLineTo", 0x24EB, "line s 0,0 9,9", "EngLineTo", host::CallSide::Engine},
    {"ReducedAlpha", 0x24EB, "alpha 2x2x32 0 0 2 2 9", "EngAlphaBlend", host::CallSide::Engine},
    {"AlphaHooked", 0x24EB | 0x10000, "alpha 2x2x32 0 0 2 2 9", "DrvAlphaBlend",
     host::CallSide::Hook},
    {"ReducedTransparent", 0x24EB, "transparent 2x2x24 0 0 2 2 0", "EngTransparentBlt",
     host::CallSide::Engine},
    {"ReducedGradient", 0x24EB, "gradient 0 0 9 9 0 0xFF", "EngGradientFill",
     host::CallSide::Engine},
    {"ReducedPlgBlt", 0x24EB, "plgblt 2x2x24 0,0 9,0 0,9", "EngPlgBlt", host::CallSide::Engine},
    {"ReducedFill", 0x24EB, "fill s alternate 0,0 9,0 9,9", "DrvFillPath", host::CallSide::Hook},
    {"NoHooksFill", 0, "fill s alternate 0,0 9,0 9,9", "EngFillPath", host::CallSide::Engine},
    {"NoHooksText", 0, "devtext 1 50 s 0,0 \"x\"", "EngTextOut", host::CallSide::Engine},
    {"NoHooksBitBlt", 0, "bitblt 2x2x24 0 0 2 2", "EngBitBlt", host::CallSide::Engine},
    {"NoHooksCopyBits", 0, "copybits 2x2x24 0,0", "EngCopyBits", host::CallSide::Engine},
    {"NoHooksStretchRop", 0, "stretchrop 2x2x24 0 0 4 4 s 0xCCCC", "EngStretchBltROP",
     host::CallSide::Engine},
};

class PrintHostRouteTest : public PrintHostTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PrintHostRouteTest, DrawingReachesTheHookOnlyWhenTableAndFlagsHaveIt) {
  const auto& c = GetParam();
  // This has to come before openHost, because the flags are settled while the plug-in is being
  // opened.
  setPrinterDword(u"TestHooks", c.hooks);
  auto h = openHost();
  EXPECT_EQ(h->hookFlags(), c.hooks);
  // Opening records the font queries as hook calls. If they stayed, hooks.front() below would be
  // DrvQueryFont and not DrvStartDoc.
  host::clearPrintCalls();
  auto r = print(*h, std::string("doc \"r\"\npage\nbrush s solid 0\n") + c.line + "\nend\n");
  ASSERT_TRUE(r.ok) << r.error;
  auto drew = host::printCallNames(c.side);
  // The name is searched for, not compared with the whole list, since an engine service may go on
  // to call hooks of its own, as the next test shows.
  EXPECT_NE(std::find(drew.begin(), drew.end(), c.expected), drew.end());
  // Document calls are not hook flags: they reach the plug-in either way.
  auto hooks = host::printCallNames(host::CallSide::Hook);
  EXPECT_EQ(hooks.front(), "DrvStartDoc");
  EXPECT_EQ(hooks.back(), "DrvEndDoc");
}
TEST_F(PrintHostTest, TheEngineBreaksUnhookedServicesIntoTheHookedCalls) {
  // The plug-in hooks blits and strokes but not lines, alpha, transparent, gradient or
  // parallelogram blits: the engine draws those through its DrvBitBlt and DrvStrokePath.
  setPrinterDword(u"TestHooks", 0x24EB);
  auto h = openHost();
  struct Case {
    const char* line;
    std::vector<std::string> drawn;  // the plug-in's lines between StartPage and SendPage
  };
  // What the plug-in cannot draw arrives as something it can. The line becomes a stroked path, and
  // the parallelogram 0,0 9,0 0,9 from a 2 x 2 source comes as a finished 9 x 9 image in one plain
  // copy.
  const Case cases[] = {
      {"line s 2,3 9,9", {"StrokePath w=1 solid=0 clip=none [7:2,3 9,9]"}},
      // The ramp's first column is black, the transparent colour: one run a row is left.
      {"transparent 2x2x24 0 0 2 2 0",
       {"BitBlt rop=CCCC src=2x2@5/0 dest=1,0,2,1 clip=none xlate0=0",
        "BitBlt rop=CCCC src=2x2@5/0 dest=1,1,2,2 clip=none xlate0=0"}},
      {"alpha 2x2x32 4 4 6 6 9", {"BitBlt rop=CCCC src=2x2@5/0 dest=4,4,6,6 clip=none xlate0=0"}},
      {"gradient 0 0 9 9 0 0xFF", {"BitBlt rop=CCCC src=9x9@5/0 dest=0,0,9,9 clip=none xlate0=0"}},
      {"plgblt 2x2x24 0,0 9,0 0,9",
       {"BitBlt rop=CCCC src=9x9@5/0 dest=0,0,9,9 clip=none xlate0=0"}},
  };
  // All the cases run through one open host, each as a document of its own, so lastJob must be
  // read again in every round.
  for (const auto& c : cases) {
    auto r = print(*h, std::string("doc \"e\"\npage\nbrush s solid 0\n") + c.line + "\nend\n");
    ASSERT_TRUE(r.ok) << r.error;
    auto got = lines(lastJob().bytes);
    auto start = std::find(got.begin(), got.end(), "StartPage");
    auto end = std::find(got.begin(), got.end(), "SendPage");
    ASSERT_TRUE(start != got.end() && end != got.end()) << c.line;
    // The range starts after StartPage and stops before SendPage, so it must hold exactly the
    // expected calls and nothing else.
    EXPECT_EQ(std::vector<std::string>(start + 1, end), c.drawn) << c.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Hooks, PrintHostRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PrintHostTest, ShortWritesLeaveTheJobWithWhatWasWritten) {
  host::setWritePrinterLimit(10);
  auto h = openHost();
  auto r = print(*h, readFixture("two_pages.qvdoc"));
  ASSERT_TRUE(r.ok) << r.error;
  auto got = lastJob().bytes;
  // Ten calls, each cut to its first ten bytes; the two "SendPage\n" are nine long.
  EXPECT_EQ(got.size(), 8u * 10u + 2u * 9u);
  EXPECT_EQ(std::string(got.begin(), got.begin() + 10), "StartDoc j");
  std::string events = pluginEvents();
  EXPECT_NE(events.find("short=10/"), std::string::npos);
  // A call that was written in full is not logged as short, even when its length equals the limit.
  EXPECT_EQ(events.find("short=10/10;"), std::string::npos);  // "StartPage\n" fits whole
  // 98 is the 8 * 10 + 2 * 9 from above: the plug-in adds up the bytes reported as written, not
  // the lengths it offered.
  EXPECT_NE(events.find("wrote=98;"), std::string::npos);
}

TEST_F(PrintHostTest, AFailedWriteFailsTheDocumentAtItsLine) {
  host::setWritePrinterFails(true);
  auto h = openHost();
  auto r = print(*h, readFixture("two_pages.qvdoc"));
  EXPECT_FALSE(r.ok);
  // The plug-in's first write is its StartDoc line, so the failure already shows at the script's
  // doc statement, before any page is started.
  EXPECT_EQ(r.error.rfind("line 2: doc failed", 0), 0u) << r.error;
  EXPECT_NE(pluginEvents().find("writefailed"), std::string::npos);
  EXPECT_TRUE(lastJob().bytes.empty());
  EXPECT_TRUE(lastJob().aborted);  // the open document was ended as aborted
}

TEST_F(PrintHostTest, AbortEndsTheJobAsAborted) {
  auto h = openHost();
  auto r = print(*h, "doc \"a\"\npage\nbrush s solid 0\nline s 0,0 1,1\nabort\n");
  ASSERT_TRUE(r.ok) << r.error;
  host::Job job = lastJob();
  EXPECT_TRUE(job.aborted);
  auto got = lines(job.bytes);
  // Flag 1 marks an aborted document; a normal end passes 0.
  EXPECT_EQ(got.back(), "EndDoc flags=1");
  // The page was open and had been drawn on, yet aborting must not send it.
  EXPECT_EQ(std::find(got.begin(), got.end(), "SendPage"), got.end());
}

TEST_F(PrintHostTest, ResetEnablesTheNewPdevBeforeDisablingTheOld) {
  auto h = openHost();
  // The document is started first so that the reset happens inside a running job.
  ASSERT_TRUE(h->startDoc(u"reset"));
  host::clearPrintCalls();
  // A copy is edited, so the host's own DEVMODE keeps the old orientation until reset takes over
  // the new one.
  std::vector<uint8_t> dm = h->devmode();
  reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_TRUE(h->reset(dm)) << h->lastError();
  // DevMode:SIZE and EnableDriver are absent: the driver stays enabled and only the PDEV is
  // replaced. ResetPDEV stands between the enabling and the disabling because it needs both PDEVs
  // alive to carry state from the old one to the new.
  std::vector<std::string> expected = {
      "DevMode:DEFAULT",      "DevMode:MERGE", "EnablePDEV",  "GetPDEVAdjustment:8",
      "GetPDEVAdjustment:16", "ResetPDEV",     "DisablePDEV", "DriverDMS"};
  EXPECT_EQ(host::printCallNames(host::CallSide::Plugin), expected);
  std::string events = pluginEvents();
  // Orientation 2 is landscape, so this finds the enabling of the new PDEV. The record is not
  // cleared of earlier events, but the first PDEV was logged with orient=1 and cannot match.
  size_t enable = events.find(":devobj:marks=7:orient=2:core;");
  size_t reset = events.find(";ResetPDEV:");
  size_t disable = events.find(";DisablePDEV:");
  ASSERT_NE(enable, std::string::npos);
  ASSERT_NE(reset, std::string::npos);
  ASSERT_NE(disable, std::string::npos);
  EXPECT_LT(enable, reset);
  EXPECT_LT(reset, disable);
  // The new PDEV's surface is the landscape sheet; the job goes on through it.
  EXPECT_GT(h->gdiInfo().szlPhysSize.cx, h->gdiInfo().szlPhysSize.cy);
  EXPECT_TRUE(h->startPage());
  EXPECT_TRUE(h->endDoc());
  EXPECT_EQ(lines(lastJob().bytes).back(), "EndDoc flags=0");
}

TEST_F(PrintHostTest, ScriptsEndPagesResetAfterDrawingAndSetFieldsAndNames) {
  auto h = openHost();
  // The first page is left open when the reset comes, while the second is closed by endpage. The
  // user, computer and devmode statements stand before doc, so they are in force when the document
  // starts.
  auto r = print(*h,
                 "user \"Ann Example\"\n"
                 "computer \"DESK-7\"\n"
                 "devmode copies=3 duplex=vertical\n"
                 "doc \"fields\"\n"
                 "page\n"
                 "brush ink solid 0\n"
                 "image dots 2x1x8 palette 0x112233 0xFF0000 pixels 1 0\n"
                 "bitblt dots 10 10 12 11\n"
                 "devtext 1 50 ink 100,400 \"ab\" angle 900\n"
                 "line ink 0,0 5,5\n"
                 "reset landscape\n"
                 "page\n"
                 "line ink 0,0 5,5\n"
                 "endpage\n"
                 "end\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 2u);
  auto got = lines(lastJob().bytes);
  auto has = [&](const std::string& line) {
    return std::find(got.begin(), got.end(), line) != got.end();
  };
  // The image's own palette; index 0 is its first colour.
  EXPECT_TRUE(has("BitBlt rop=CCCC src=2x1@3/0 dest=10,10,12,11 clip=none xlate0=112233"));
  // A baseline turned 90 degrees counter-clockwise runs up the page.
  bool turned = false;
  // The angle is in tenths of a degree, so 900 is 90. The second glyph keeps x at 100 and moves
  // from y 400 to 370: the 30-pixel advance is now taken upwards.
  for (const auto& l : got)
    if (l.rfind("TextOut device=1 face=QvMono text=ab glyphs=97@100,400 98@100,370 ", 0) == 0)
      turned = true;
  EXPECT_TRUE(turned);
  // Reset after drawing ended the page first; the explicit end of page sent the second.
  EXPECT_EQ(std::count(got.begin(), got.end(), "SendPage"), 2);
  EXPECT_EQ(std::count(got.begin(), got.end(), "StartPage"), 2);
  const auto* pub = reinterpret_cast<const DEVMODEW*>(h->devmode().data());
  EXPECT_EQ(pub->dmOrientation, DMORIENT_LANDSCAPE);
  // The copies and the duplex mode set before the document are still there after the reset, which
  // changed only the orientation.
  EXPECT_EQ(pub->dmCopies, 3);
  EXPECT_EQ(pub->dmDuplex, DMDUP_VERTICAL);
  WCHAR name[64] = {};
  DWORD size = 64;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Ann Example");
  // The size is both input and output: the call before left the length of the user name in it, so
  // the full capacity has to be set again.
  size = 64;
  ASSERT_TRUE(GetComputerNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"DESK-7");
}

TEST_F(PrintHostTest, AScriptImageFileIsFoundBesideTheScript) {
  auto dir = std::filesystem::temp_directory_path() / "qv-printhost-image";
  std::filesystem::create_directories(dir);
  // One 1-bit pixel set, of a two-colour table: black, then green.
  const uint8_t bmp[] = {'B', 'M', 66, 0, 0, 0, 0, 0, 0,    0, 62, 0,    0, 0, 40, 0, 0,
                         0,   1,   0,  0, 0, 1, 0, 0, 0,    1, 0,  1,    0, 0, 0,  0, 0,
                         4,   0,   0,  0, 0, 0, 0, 0, 0,    0, 0,  0,    2, 0, 0,  0, 0,
                         0,   0,   0,  0, 0, 0, 0, 0, 0xFF, 0, 0,  0x80, 0, 0, 0};
  // The stream is a temporary, destroyed at the end of this statement, so the file is written out
  // and closed before the script is parsed.
  std::ofstream(dir / "dot.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  std::string error;
  // The script gives a bare file name; the directory passed last is the one it is looked up in.
  auto script = host::parsePrintScript(
      "doc \"file\"\npage\nimage dot file \"dot.bmp\"\nbitblt dot 0 0 1 1\nend\n", &error, dir);
  ASSERT_TRUE(script.has_value()) << error;
  auto h = openHost();
  auto r = host::runPrintScript(*h, *script);
  // Removed only after the run, so the image is there for parsing and for drawing, and ahead of
  // the next ASSERT, so a failed run does not leave the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(r.ok) << r.error;
  auto got = lines(lastJob().bytes);
  EXPECT_NE(std::find(got.begin(), got.end(),
                      "BitBlt rop=CCCC src=1x1@1/0 dest=0,0,1,1 clip=none xlate0=0"),
            got.end());
}

TEST_F(PrintHostTest, EscapeHandsTheSizesOver) {
  auto h = openHost();
  ASSERT_TRUE(h->startDoc(u"e"));
  std::vector<uint8_t> out;
  // The return value and the output size are separate: the plug-in answers 4, while the buffer has
  // the 5 bytes asked for.
  EXPECT_EQ(h->escape(4608, {0xAB, 0xCD, 0xEF}, 5, &out), 4u);
  EXPECT_EQ(out, std::vector<uint8_t>(5, 0xA5));
  // The empty case: no input bytes, an output size of 0 and no output buffer.
  EXPECT_EQ(h->escape(4609, {}, 0), 1u);
  h->endDoc();
  auto got = lines(lastJob().bytes);
  // No page was started, so the escapes follow the StartDoc line directly. Input is shown as its
  // length and then its bytes in hex.
  EXPECT_EQ(got[1], "Escape 4608 in=3:ABCDEF out=5");
  EXPECT_EQ(got[2], "Escape 4609 in=0: out=0");
}

TEST_F(PrintHostTest, PrinterDataGoesToThePluginAndBack) {
  // The seed must be stored before the host opens, as the plug-in's answer to it is already
  // expected right after opening.
  setPrinterDword(u"TestSeed", 21);
  auto h = openHost();
  HANDLE p = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &p, nullptr));
  DWORD echo = 0, type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(p, u"PrinterDriverData", u"TestEcho", &type,
                              reinterpret_cast<LPBYTE>(&echo), sizeof echo, &needed),
            ERROR_SUCCESS);
  // The echo is twice the seed, 2 * 21, so it shows that the plug-in both read one value and wrote
  // another.
  EXPECT_EQ(echo, 42u);
  ClosePrinter(p);
}

TEST_F(PrintHostTest, ThePluginIsUnloadedOnlyWhenItSaysSo) {
  std::u16string path = host::renderPluginPath(host::kSamplePrinterName);
  {
    auto h = openHost();
    ASSERT_NE(h->module(), nullptr);
    // The export list: the COM entry and DllMain, nothing of the plug-in's inside.
    EXPECT_NE(GetProcAddress(h->module(), "DllGetClassObject"), nullptr);
    EXPECT_NE(GetProcAddress(h->module(), "DllCanUnloadNow"), nullptr);
    EXPECT_NE(GetProcAddress(h->module(), "DllMain"), nullptr);
    // A name from inside the plug-in must not be found from outside.
    EXPECT_EQ(GetProcAddress(h->module(), "logEvent"), nullptr);
    EXPECT_TRUE(host::libraryMapped(path));
  }
  auto names = host::printCallNames(host::CallSide::Plugin);
  // The scope above has destroyed the host. The plug-in is asked first and the library freed
  // afterwards; the FreeLibrary is checked on the spooler's side of the record.
  EXPECT_EQ(names.back(), "DllCanUnloadNow");
  auto spooler = host::printCallNames(host::CallSide::Spooler);
  EXPECT_EQ(spooler.back(), "FreeLibrary");
  EXPECT_FALSE(host::libraryMapped(path));
  // Only the tail of the log is compared: the driver must be disabled before the module is
  // detached.
  std::string events = pluginEvents();
  EXPECT_EQ(events.substr(events.size() - std::string("DisableDriver;detach;").size()),
            "DisableDriver;detach;");
}

TEST_F(PrintHostTest, APluginThatHoldsAServerLockStaysLoaded) {
  std::u16string path = host::renderPluginPath(host::kSamplePrinterName);
  HMODULE module = nullptr;
  IClassFactory* factory = nullptr;
  {
    auto h = openHost();
    module = h->module();
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    auto get = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
    ASSERT_EQ(get(CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The lock is taken while the host is still open and outlives it, so the plug-in has a reason
    // to refuse unloading when the host closes.
    factory->LockServer(TRUE);
  }
  auto calls = host::printCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().name, "DllCanUnloadNow");
  // S_FALSE means that the module is still in use. The host then leaves out FreeLibrary, which is
  // why the factory can still be called below.
  EXPECT_EQ(calls.back().answer, S_FALSE);
  EXPECT_TRUE(host::libraryMapped(path));
  // The lock and the factory have to be given up before FreeLibrary, because the factory's code
  // lives in the module that is about to go.
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_TRUE(FreeLibrary(module));  // the reference the host kept
  EXPECT_FALSE(host::libraryMapped(path));
}

TEST_F(PrintHostTest, AMissingPluginIsReported) {
  host::PrintHostOptions o;
  o.printer = host::kSamplePrinterName;
  // A path set here is used in place of the plug-in that the fixture installed for the printer.
  o.plugin = u"C:\\Windows\\System32\\nowhere.dll";
  // The host is built directly because openHost expects open to succeed and would fail the test.
  host::PrintHost h(o);
  EXPECT_FALSE(h.open());
  EXPECT_EQ(h.lastError().rfind("cannot load the plug-in", 0), 0u);
}

}  // namespace
