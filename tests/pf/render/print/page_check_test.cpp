// tests/pf/render/print/page_check_test.cpp - each document script checked as printed
// A script of tests/fixtures/print is drawn with the platform's GDI (what the application
// meant) and printed through the built rendering plug-in; the job is rasterized by the
// test support's PCL XL rasterizer at the resolution GDIINFO gave and the two pages must
// match within the tolerances below. A mismatch writes the expected, printed and
// difference pictures to the page-check folder of the build.

#include "host/module.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "page_check.h"
#include "pclxl_decoder.h"
#include "pclxl_raster.h"
#include "pclxl_resident.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// A channel may differ by this much (the colour matcher's rounding and gradients' steps).
constexpr int kColourTolerance = 40;
/// A pixel may find its match this many pixels away (edges of shapes, glyphs and images).
constexpr int kEdgeTolerance = 2;
/// A page matches while no more than this share of its inked pixels differ (per mille).
constexpr size_t kDifferingPerMille = 5;

struct PageCheck {
  const char* script;
  /// The pages painted (the others are only run); empty: all.
  std::vector<size_t> painted;
  /// A fault of the product side that still spoils the page, or null.
  const char* fault;
};

/// Device pixels of one pixel of GDI's 8 x 8 hatch in \p job: the plug-in sends a hatch as
/// its 16 x 16 one-bit pattern (GDI's doubled) drawn at the job's pattern scale, so the
/// reference hatch is drawn at that scale too; 1 when the job holds no hatch.
int hatchScaleOf(const std::vector<uint8_t>& job) {
  // The operators before a fault are enough; the page check reports the fault itself.
  const pclxl::Result r = pclxl::decodeJob(job);
  for (const pclxl::Element& e : r.stream.elements) {
    if (std::string(pclxl::operatorName(e.op)) != "BeginRastPattern") continue;
    const pclxl::Attribute* width = nullptr;
    const pclxl::Attribute* depth = nullptr;
    const pclxl::Attribute* size = nullptr;
    for (const pclxl::Attribute& a : e.attributes) {
      const std::string n = pclxl::attributeName(a.id);
      if (n == "SourceWidth") width = &a;
      if (n == "ColorDepth") depth = &a;
      if (n == "DestinationSize") size = &a;
    }
    if (width == nullptr || depth == nullptr || size == nullptr ||
        width->value.numbers.empty() || depth->value.numbers.empty() ||
        size->value.numbers.empty())
      continue;
    if (width->value.numbers[0] == 16 && depth->value.numbers[0] == 0)  // e1Bit
      return std::max(1, int(size->value.numbers[0]) / 8);
  }
  return 1;
}

std::string fixture(const std::string& name) {
  return std::string(QV_FIXTURES_DIR) + "/print/" + name;
}

class PageCheckTest : public ::testing::TestWithParam<PageCheck> {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setFontFamilies(host::systemFontFamilies());
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }
  void TearDown() override { host::resetAll(); }
};

TEST_P(PageCheckTest, PrintsWhatTheScriptDrew) {
  const PageCheck& c = GetParam();
  std::ifstream in(fixture(c.script), std::ios::binary);
  ASSERT_TRUE(in) << c.script;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  const auto script = host::parsePrintScript(text, &error);
  ASSERT_TRUE(script) << error;

  host::PrintHostOptions o;
  o.printer = host::kSamplePrinterName;
  host::PrintHost h(o);
  ASSERT_TRUE(h.open()) << h.lastError();
  // The application draws for what the device answers once its DEVMODE is set: the lines
  // before the document run first, and the frame is the one of the PDEV they leave.
  host::PrintScript before, document;
  for (const host::ScriptLine& l : script->lines)
    (document.lines.empty() && !l.words.empty() && l.words[0] != "doc" ? before : document)
        .lines.push_back(l);
  host::ScriptResult run = host::runPrintScript(h, before);
  const pftest::PageFrame frame = pftest::frameOf(h.gdiInfo());
  const double dpi = double(h.gdiInfo().ulLogPixelsX);
  const double dpiY = double(h.gdiInfo().ulLogPixelsY);
  if (run.ok) run = host::runPrintScript(h, document);
  h.close();
  if (!run.ok && c.fault != nullptr) GTEST_SKIP() << c.fault << ": " << run.error;
  ASSERT_TRUE(run.ok) << run.error;
  std::vector<uint8_t> job;
  for (const auto& j : host::jobs(host::kSamplePrinterName))
    job.insert(job.end(), j.bytes.begin(), j.bytes.end());

  pftest::DrawOptions drawing;
  drawing.hatchScale = hatchScaleOf(job);
  const pftest::DrawnPages expected = pftest::drawScriptPages(*script, frame, drawing);
  ASSERT_TRUE(expected.ok) << expected.error;

  pclxl::RasterOptions options;
  options.dpi = dpi;
  options.dpiY = dpiY;
  options.residentFonts = pclxl::sampleResidentFonts();
  const std::vector<size_t> painted = c.painted;
  if (!painted.empty())
    options.paintPage = [painted](size_t i) {
      return std::find(painted.begin(), painted.end(), i) != painted.end();
    };
  const pclxl::RasterResult printed = pclxl::rasterizeJob(job, options);

  std::vector<std::string> faults;
  if (!printed.ok) faults.push_back("the printer refuses the job: " + printed.error);
  if (printed.pages.size() != expected.pages.size())
    faults.push_back(std::to_string(printed.pages.size()) + " pages printed, " +
                     std::to_string(expected.pages.size()) + " drawn");
  const std::filesystem::path out = std::filesystem::path(QV_PAGE_CHECK_OUTPUT_DIR);
  const std::string stem = std::filesystem::path(c.script).stem().string();
  for (size_t i = 0; i < std::min(printed.pages.size(), expected.pages.size()); ++i) {
    if (!printed.pages[i].painted) continue;
    const pclxl::RasterPage upright = pclxl::uprightPage(printed.pages[i]);
    const pftest::PageDifference d =
        pftest::comparePages(expected.pages[i], upright, kColourTolerance, kEdgeTolerance);
    const bool ok =
        d.why.empty() && d.differing * 1000 <= std::max<size_t>(d.inked, 1) * kDifferingPerMille;
    if (ok) continue;
    std::filesystem::create_directories(out);
    const std::string page = stem + "-" + std::to_string(i + 1);
    host::writePng(expected.pages[i], out / (page + ".expected.png"));
    host::writePng(pclxl::pictureOf(upright), out / (page + ".printed.png"));
    if (d.why.empty()) host::writePng(d.picture, out / (page + ".diff.png"));
    faults.push_back("page " + std::to_string(i + 1) + ": " +
                     (d.why.empty() ? std::to_string(d.differing) + " of " +
                                          std::to_string(d.inked) + " inked pixels differ"
                                    : d.why) +
                     " (pictures in " + out.string() + ")");
  }
  if (faults.empty()) return;
  std::filesystem::create_directories(out);
  std::ofstream(out / (stem + ".job"), std::ios::binary)
      .write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
  std::string all = "\n  drawn on " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + " at " + std::to_string(int(dpi)) + " x " +
                    std::to_string(int(dpiY)) + " dpi, the printable area at (" +
                    std::to_string(frame.offsetX) + ", " + std::to_string(frame.offsetY) +
                    "); the job in " + stem + ".job";
  for (const std::string& f : faults) all += "\n  " + f;
  if (c.fault != nullptr) GTEST_SKIP() << c.fault << ":" << all;
  ADD_FAILURE() << c.script << all;
}

const PageCheck kChecks[] = {
    {"shapes.qvdoc", {}, nullptr},
    {"images.qvdoc", {}, nullptr},
    {"brushes.qvdoc", {}, nullptr},
    {"clip.qvdoc", {}, nullptr},
    {"text.qvdoc", {}, nullptr},
    {"lines.qvdoc", {}, nullptr},
    {"blends.qvdoc", {}, nullptr},
    {"landscape.qvdoc", {}, nullptr},
    {"many_pages.qvdoc", {0, 6, 11}, nullptr},
    {"letter.qvdoc", {}, nullptr},
    {"blits.qvdoc", {}, nullptr},
    {"devmode.qvdoc", {}, nullptr},
    {"two_pages.qvdoc", {}, nullptr},
};

using DevmodeFieldsTest = PageCheckTest;

TEST_F(DevmodeFieldsTest, TheApplicationsColourSidesAndCopiesReachTheJobHeaderAndTrailer) {
  // devmode.qvdoc asks for monochrome, long-edge duplex and two collated copies in the
  // public fields only. The driver collates the copies itself: its one page goes out
  // twice, each time on a sheet of its own with a blank back, and the job information
  // asks the printer for one copy.
  std::ifstream in(fixture("devmode.qvdoc"), std::ios::binary);
  ASSERT_TRUE(in);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  const auto script = host::parsePrintScript(text, &error);
  ASSERT_TRUE(script) << error;
  host::PrintHostOptions o;
  o.printer = host::kSamplePrinterName;
  host::PrintHost h(o);
  ASSERT_TRUE(h.open()) << h.lastError();
  const host::ScriptResult run = host::runPrintScript(h, *script);
  h.close();
  ASSERT_TRUE(run.ok) << run.error;
  std::string job;
  for (const auto& j : host::jobs(host::kSamplePrinterName))
    job.append(j.bytes.begin(), j.bytes.end());
  for (const char* line :
       {"@PJL SET RENDERMODE=GRAYSCALE", "@PJL COMMENT QVJOBINFO DUPLEXTYPE=DUPLEX",
        "@PJL COMMENT QVJOBINFO COLORMODE=GRAYSCALE", "@PJL COMMENT QVJOBINFO JOBCOPIES=1",
        "@PJL COMMENT QVJOBINFO PAGECOPIES=1"})
    EXPECT_NE(job.find(line), std::string::npos) << line << "\n" << job.substr(0, 400);
  const pclxl::Result decoded = pclxl::decodeJob(std::vector<uint8_t>(job.begin(), job.end()));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  const auto sides = std::count_if(decoded.stream.elements.begin(), decoded.stream.elements.end(),
                                   [](const pclxl::Element& e) {
                                     return std::string(pclxl::operatorName(e.op)) == "BeginPage";
                                   });
  EXPECT_EQ(sides, 4);
}

INSTANTIATE_TEST_SUITE_P(Scripts, PageCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) {
                           std::string n = std::filesystem::path(info.param.script).stem();
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
