// tests/pf/render/job/pg_print_test.cpp - whole pages of text, blits and escapes through the
// print host and the built plug-in, read back from the job with the PCL XL decoder

#include "render_plugin.h"

#include "pclxl_decoder.h"
#include "pclxl_softfont.h"

#include "qvrender/oem_pdev.h"
#include "qvrender/rm_escape.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sends text, bitmaps and driver escapes through an open print host and checks both the driver
// calls made on the way and the decoded job. SetUp leaves an opened host in m_host, and the tests
// add brushes, draw between startPage and sendPage, and finish with endDoc before Decoded reads
// the spooled bytes. The tests that loop over cases release the host and call SetUp again, so each
// case has its own device, plug-in and job.
host::BrushSpec Solid(ULONG color) {
  host::BrushSpec b;
  b.color = color;
  return b;
}

class PrintPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    host::setOsVersion(6, 2, 9200);
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
    m_host = pftest::openSampleHost();
    ASSERT_TRUE(m_host->isOpen());
  }
  static std::vector<uint8_t> JobBytes() {
    const auto jobs = host::jobs(host::kSamplePrinterName);
    return jobs.empty() ? std::vector<uint8_t>{} : jobs.back().bytes;
  }
  // A decoding error is recorded with EXPECT and the stream is still returned, so the calling test
  // carries on with whatever was decoded.
  static pclxl::Stream Decoded() {
    const pclxl::Result r = pclxl::decodeJob(JobBytes());
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    return r.stream;
  }
  /// The operator names of the stream, in order.
  static std::vector<std::string> Names(const pclxl::Stream& s) {
    std::vector<std::string> names;
    for (const pclxl::Element& e : s.elements) {
      const char* n = pclxl::operatorName(e.op);
      // An unnamed operator becomes "?", which keeps the list as long as the element list and in
      // step with it.
      names.emplace_back(n != nullptr ? n : "?");
    }
    return names;
  }
  static size_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
  }
  // The object belongs to the host that is open now, so it has to be fetched again after m_host is
  // replaced.
  Qvpf::COemPDEVUni* Object() {
    return static_cast<Qvpf::COemPDEVUni*>(const_cast<DEVOBJ*>(m_host->devobj())->pdevOEM);
  }
  std::unique_ptr<host::PrintHost> m_host;
};

TEST_F(PrintPageTest, TrueTypeTextPrintsWithItsSoftFont) {
  host::setFontFamilies(host::systemFontFamilies());
  const host::FontFamily* sans = host::fontFamily(u"DejaVu Sans");
  if (sans == nullptr) GTEST_SKIP() << "no DejaVu Sans on this machine";
  m_host->setBrush("black", Solid(0x000000));
  m_host->setBrush("red", Solid(0xFF0000));
  ASSERT_TRUE(m_host->startDoc(u"Text"));
  ASSERT_TRUE(m_host->startPage());
  // Forgets the calls made while starting the document and page, so the hook count below covers
  // the two text calls.
  host::clearPrintCalls();
  EXPECT_TRUE(m_host->trueTypeText(u"DejaVu Sans", 50, "black", {300, 300}, u"Hello"));
  EXPECT_TRUE(m_host->trueTypeText(u"DejaVu Sans", 50, "red", {300, 500}, u"Red"));
  const auto hooks = host::printCallNames(host::CallSide::Hook);
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "DrvTextOut"), 2);
  ASSERT_TRUE(m_host->sendPage());
  ASSERT_TRUE(m_host->endDoc());
  const pclxl::Stream s = Decoded();
  const std::vector<std::string> names = Names(s);
  for (const char* op : {"BeginFontHeader", "ReadFontHeader", "EndFontHeader", "BeginChar",
                         "ReadChar", "EndChar", "SetFont"})
    EXPECT_GE(Count(names, op), 1u) << op;
  EXPECT_EQ(Count(names, "Text"), 2u);
  const pclxl::SoftFontResult fonts = pclxl::readSoftFonts(s);
  ASSERT_TRUE(fonts.ok) << fonts.error;
  // Both runs use the same family and size, and the second adds its new glyphs to the first run's
  // font instead of starting another.
  ASSERT_EQ(fonts.fonts.size(), 1u);
  EXPECT_EQ(fonts.fonts[0].name, "DejaVu Sans:OL");
  EXPECT_EQ(fonts.fonts[0].chars.size(), 6u);  // H e l o, then R d
  // Each Text: the glyph codes of the soft font; the red one under a red brush.
  std::vector<const pclxl::Element*> texts;
  const pclxl::Element* brushOfRed = nullptr;
  for (const pclxl::Element& e : s.elements) {
    // Keeps the last brush set after the first Text and before the second, which is the one in
    // force for the red run. The stored pointers refer to elements of s.
    if (e.op == 0x63 && texts.size() == 1) brushOfRed = &e;  // SetBrushSource
    if (e.op == 0xA8) texts.push_back(&e);
  }
  ASSERT_EQ(texts.size(), 2u);
  const pclxl::Attribute* hello = texts[0]->find(0xAB);  // TextData
  ASSERT_NE(hello, nullptr);
  // Codes are given in order of first use: H is 0, e is 1, l is 2 and o is 3, and the second l
  // reuses 2.
  EXPECT_EQ(hello->value.numbers, (std::vector<double>{0, 1, 2, 2, 3}));
  ASSERT_NE(brushOfRed, nullptr);
  const pclxl::Attribute* rgb = brushOfRed->find(0x0B);  // RGBColor
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->value.numbers, (std::vector<double>{255, 0, 0}));
}

/// A small photograph-like picture: a sky over a darker ground, with some texture.
host::ImageSpec Photo(LONG width, LONG height) {
  // Pixels hold red in the low byte, then green and blue. With height 16, rows 0 to 7 are sky. The
  // pixel at x 1, y 0 has noise 7 and becomes red 97, green 141, blue 213. Green grows with x in
  // the sky and blue with y in the ground, so a width above 116 or a height above 216 would spill
  // into the neighbouring byte.
  host::ImageSpec image{width, height, 24, {}};
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const ULONG noise = static_cast<ULONG>((x * 7 + y * 13) % 11);
      const ULONG r = y < height / 2 ? 90 + noise : 60 + 2 * noise;
      const ULONG g = y < height / 2 ? 140 + x : 110 + noise;
      const ULONG b = y < height / 2 ? 220 - noise : 40 + y;
      image.pixels.push_back(r | g << 8 | b << 16);
    }
  return image;
}

TEST_F(PrintPageTest, BlitsPrintAsImages) {
  const host::ImageSpec photo = Photo(24, 16);
  m_host->setBrush("black", Solid(0x000000));
  ASSERT_TRUE(m_host->startDoc(u"Blits"));
  ASSERT_TRUE(m_host->startPage());
  // The lists of hook and engine calls checked below then hold only what the four blits cause.
  host::clearPrintCalls();
  EXPECT_TRUE(m_host->bitBlt(photo, {100, 100, 124, 116}, 0xCCCC));
  EXPECT_TRUE(m_host->copyBits(photo, {200, 100}));
  // The target is 96 by 64, four times the source in both directions. The image in the job keeps
  // its 24 by 16 pixels and only its destination size grows.
  EXPECT_TRUE(m_host->stretchBlt(photo, {300, 100, 396, 164}));
  EXPECT_TRUE(m_host->transparentBlt(photo, {400, 100, 424, 116}, 0xFFFFFF));
  const auto hooks = host::printCallNames(host::CallSide::Hook);
  for (const char* name : {"DrvBitBlt", "DrvCopyBits", "DrvStretchBlt"})
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), name), hooks.end()) << name;
  // The sample names no transparency method: the engine draws the transparent blit.
  const auto engine = host::printCallNames(host::CallSide::Engine);
  EXPECT_NE(std::find(engine.begin(), engine.end(), "EngTransparentBlt"), engine.end());
  ASSERT_TRUE(m_host->sendPage());
  ASSERT_TRUE(m_host->endDoc());
  const pclxl::Stream s = Decoded();
  const pclxl::ImageResult images = pclxl::decodeImages(s);
  ASSERT_TRUE(images.ok) << images.error << " at element " << images.element;
  // BitBlt and CopyBits at the source's size, StretchBlt scaled.
  ASSERT_GE(images.images.size(), 3u);
  // Only the first three images are checked, in the order of the calls. Whatever the transparent
  // blit adds comes after them, hence the minimum instead of an exact count.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(images.images[i].width, 24u);
    EXPECT_EQ(images.images[i].height, 16u);
    EXPECT_EQ(images.images[i].pixels.size(), 16 * images.images[i].rowBytes);
  }
  EXPECT_EQ(images.images[0].destinationWidth, 24u);
  EXPECT_EQ(images.images[1].destinationHeight, 16u);
  EXPECT_EQ(images.images[2].destinationWidth, 96u);
  EXPECT_EQ(images.images[2].destinationHeight, 64u);
}

// On the colour model a 24- or 32-bit image goes out in RGB (ColorSpace eRGB, 2) and the
// job is not reported as grey.
TEST_F(PrintPageTest, TrueColourImagesPrintInColour) {
  for (const ULONG bits : {24ul, 32ul}) {
    SCOPED_TRACE(bits);
    // The old host is released before SetUp resets the global host state and opens a new one. The
    // first pass also goes through this, replacing the host that the test framework's own SetUp
    // opened.
    m_host.reset();
    SetUp();
    host::ImageSpec photo = Photo(24, 16);
    // The pixels are stored one per ULONG with the top byte zero, so the same values serve for
    // both depths and only the declared depth changes.
    photo.bitsPerPixel = bits;
    ASSERT_TRUE(m_host->startDoc(u"Photo"));
    ASSERT_TRUE(m_host->startPage());
    EXPECT_TRUE(m_host->bitBlt(photo, {100, 100, 124, 116}, 0xCCCC));
    ASSERT_TRUE(m_host->sendPage());
    ASSERT_TRUE(m_host->endDoc());
    const pclxl::Stream s = Decoded();
    const pclxl::Attribute* space = nullptr;
    bool image = false;
    for (const pclxl::Element& e : s.elements) {
      // Remembers the latest colour space before the first image. The loop stops at that image, so
      // a colour space set later cannot replace the one it was drawn with.
      if (e.op == 0x6A) space = e.find(0x03);  // SetColorSpace: ColorSpace
      if (e.op == 0xB0) {                      // BeginImage
        image = true;
        break;
      }
    }
    ASSERT_TRUE(image);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->value.numbers, (std::vector<double>{2}));
    const std::vector<uint8_t> bytes = JobBytes();
    const std::string text(bytes.begin(), bytes.end());
    // Searches the raw job instead of the decoded elements, so the PJL before and after the stream
    // is covered too.
    EXPECT_EQ(text.find("GRAYSCALE"), std::string::npos);
  }
}

TEST_F(PrintPageTest, StreamModeBeforeStartDocIsKept) {
  // QPDl enables stream mode: the start of the document then leaves state 2, else 3.
  struct Case {
    bool enableFirst;
    DWORD state;
  };
  // The two cases differ only in whether the escape is sent before startDoc, so the state found
  // afterwards depends on that alone.
  for (const Case c : {Case{true, 2}, Case{false, 3}}) {
    SCOPED_TRACE(c.enableFirst ? "QPDl first" : "no QPDl");
    m_host.reset();
    SetUp();
    // The input is the number 1 in eight little-endian bytes. Where the escape is not sent, 1
    // stands in for its result so that one check serves both cases.
    const ULONG enabled =
        c.enableFirst ? m_host->escape(Qvpf::kEscQPDl, {1, 0, 0, 0, 0, 0, 0, 0}, 0) : 1u;
    EXPECT_EQ(enabled, 1u);
    ASSERT_TRUE(m_host->startDoc(u"Stream"));
    EXPECT_EQ(Object()->m_streamState, c.state);
    // Query 6: whether a document runs in either state.
    std::vector<uint8_t> out;
    // The return value is the number of bytes in the answer, 8. The answer is again a
    // little-endian 1, meaning that a document is running, and is the same for states 2 and 3.
    EXPECT_EQ(m_host->escape(Qvpf::kEscQPDm, {6, 0, 0, 0, 0, 0, 0, 0}, 8, &out), 8u);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(m_host->startPage());
    ASSERT_TRUE(m_host->sendPage());
    EXPECT_TRUE(m_host->endDoc());
  }
}

}  // namespace
