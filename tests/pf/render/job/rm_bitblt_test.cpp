// tests/pf/render/job/rm_bitblt_test.cpp - bit-block transfers on a started page of the
// sample job: the ROP4 treatments, fills, images read back through the test decoder, and
// the pending bands of a colour-conversion batch (the library stand-in of host/kelm.h
// inverts every byte, so a band that went through it reads back as 255 - v).

#include "job_test_base.h"

#include "qvrender/color_match.h"
#include "qvrender/img_bands.h"
#include "qvrender/render_blit.h"
#include "qvrender/rm_output.h"
#include "qvrender/rm_strokefill.h"

#include "devdata_writer.h"

#include "host/kelm.h"
#include "host/printhost.h"
#include "host/system.h"
#include "win/error.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace rm_bitblt_test {

using pclxl::Element;

// A 24-bit pixel that differs in every channel from its neighbours.
ULONG Ramp(LONG x, LONG y) {
  // The cast comes before the shift so that the shift is unsigned, and each channel wraps at 256.
  // Ramp(1, 2) is 0x090E03: 9, 14 and 3.
  return ULONG((x * 9) & 0xFF) << 16 | ULONG((y * 7) & 0xFF) << 8 | ULONG((x + y) & 0xFF);
}

// Pixels are stored row by row, so (x, y) is at index y * w + x. CopyRamp relies on this order
// when it takes i % width as the column.
host::ImageSpec RampImage(LONG w, LONG h) {
  host::ImageSpec s{w, h, 24, {}};
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) s.pixels.push_back(Ramp(x, y));
  return s;
}

// The red, green, blue bytes of row \p y of a ramp, columns \p from .. \p from + \p n.
std::vector<uint8_t> RampRow(LONG y, LONG from, LONG n, bool inverted = false) {
  std::vector<uint8_t> row;
  for (LONG x = from; x < from + n; ++x) {
    const ULONG v = Ramp(x, y);
    for (int shift : {16, 8, 0})
      row.push_back(uint8_t(inverted ? 255 - ((v >> shift) & 0xFF) : (v >> shift) & 0xFF));
  }
  return row;
}

// The arguments of one RenderBitBlt call, with defaults for a plain source copy. A test sets only
// what its case is about. The default target is 20 by 10, the size of the ramp the tests usually
// pair with it, so nothing is scaled.
struct Blit {
  SURFOBJ* source = nullptr;
  SURFOBJ* mask = nullptr;
  CLIPOBJ* clip = nullptr;
  XLATEOBJ* xlate = nullptr;
  RECTL target{10, 10, 30, 20};
  std::optional<RECTL> sourceRect;  ///< none: a copy of the target, as DrvBitBlt passes it
  POINTL point{0, 0};
  BRUSHOBJ* brush = nullptr;
  // The low byte is the raster operation where the mask is 1, the high byte the one where it is 0.
  // With both bytes equal, as here, a mask makes no difference.
  ROP4 rop4 = 0xCCCC;
  int kind = kBltBitBlt;
};

// Fixture for drawing on a page that is already started. A test calls StartDrawing first, then
// draws with Run, CopyRamp or Line, and reads the result with Written. Written does not move the
// mark that StartDrawing set, so a test that wants the output of a later call alone calls
// Written() and then Mark() before it.
class BlitTest : public jobtest::JobTest {
 protected:
  /// A page of a colour job whose matching leaves colours as they are; \p items over it.
  /// \p library: the colour-conversion library batches images.
  void StartDrawing(std::map<uint16_t, int32_t> items = {}, bool library = false) {
    // insert leaves existing keys alone, so an item the test passes in wins over these defaults,
    // and {330, 1} from a test is simply added to them.
    items.insert({{270, 2}, {454, 0}, {455, 0}});
    if (library) {
      // Every item the colour settings read, the library's batch switch on.
      items.insert({{1314, 0}, {273, 0}, {286, 0}, {1326, 0}, {1327, 0}, {293, 2}});
      // Assigned, not inserted: the batch switch has to be on whatever the caller passed.
      items[291] = 1;
      // The library and its data file have to be in place before the job is opened below, because
      // the colour matching that loads them is made when output begins.
      host::installKelmLibrary();
      // The library's data file of the sample beside it.
      std::ifstream data(std::string(QV_FIXTURES_DIR) + "/ravelline_tq7140/kelm.dll",
                         std::ios::binary);
      pftest::writeHostFile(rendertest::driverFile(u"kelm.dll"),
                            pftest::Bytes(std::istreambuf_iterator<char>(data), {}));
    }
    // The ASSERT macros return from the function they stand in, so this helper has to stay void.
    ASSERT_NE(Open(items), nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_TRUE(Qvpf::PgDrvStartPage(m_ctx));
    // These three links are how a drawing call that is handed nothing but m_surface reaches the
    // job: surface to device object, device object to the OEM object, and from there to the render
    // context.
    m_object->m_renderContext = m_ctx;
    m_devobj.pdevOEM = m_object.get();
    m_surface.dhpdev = reinterpret_cast<DHPDEV>(&m_devobj);
    ASSERT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);
    // The job's colour matching is made when its output begins.
    ASSERT_NE(m_ctx->colorMatch, nullptr);
    if (library) {
      ASSERT_NE(m_ctx->colorMatch->libraryHandle, 0u);
    }
    // What the page start wrote is flushed before the mark is set, so that Written shows the
    // test's own drawing only. The recorded engine and library calls are cleared for the same
    // reason.
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
    host::clearPrintCalls();
    host::kelmLibrary().calls.clear();
  }

  // Takes the Blit by value: the call gets pointers to its rectangles and point, and a test can
  // run the same Blit again, as RefusedSuppressedAndForeignContexts does, without finding it
  // changed.
  BOOL Run(Blit b) {
    // Without a sourceRect the source rectangle has the target's coordinates, even where they lie
    // outside the bitmap, as {100, 50, 165, 115} does over the 65 by 65 ramp of TurnTest.
    RECTL source = b.sourceRect.value_or(b.target);
    POINTL maskPoint{0, 0};
    return RenderBitBlt(&m_surface, b.source, b.mask, b.clip, b.xlate, &b.target, &source, &b.point,
                        &maskPoint, b.brush, nullptr, b.rop4, b.kind, nullptr, 0);
  }
  /// A 24-bit ramp (\p stripes: its first row on every row) copied 1:1 to \p target
  /// (DrvCopyBits).
  BOOL CopyRamp(RECTL target, CLIPOBJ* clip = nullptr, bool stripes = false) {
    // The image is made in the size of the target, so the target has to run left to right and top
    // to bottom here; the mirrored cases of FlipTest build their own Blit.
    Blit b;
    host::ImageSpec image = RampImage(target.right - target.left, target.bottom - target.top);
    // Index modulo width is the column, so every row becomes a copy of row 0. At width 40, pixel
    // 41 gets Ramp(1, 0). Equal rows give the compression tests something to compress.
    if (stripes)
      for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = Ramp(LONG(i % size_t(image.width)), 0);
    b.source = m_arena.bitmap(image);
    b.target = target;
    // The engine's clip object of an unclipped call.
    b.clip = clip != nullptr ? clip : m_arena.clip({}, {0, 0, 5000, 7000});
    b.kind = kBltCopyBits;
    return Run(b);
  }
  /// A line across the page (the next drawing after a batch).
  BOOL Line() {
    // At y = 200 the line is clear of the images the batch tests copy to the top of the page, the
    // tallest of which ends at 64. Its return value also tells whether the pending bands could be
    // written, which AFailedBandWriteLosesTheBatchAndFailsTheDrawing uses.
    PATHOBJ* line = m_arena.path({{{{0, 200}, {300, 200}}, false, false}});
    BRUSHOBJ* pen = m_arena.brush(0);
    LINEATTRS la{};
    return RenderStrokeFillPath(&m_surface, line, nullptr, nullptr, pen, &la, nullptr, nullptr,
                                R2_COPYPEN << 8 | R2_COPYPEN, 0, 1);
  }

  /// What was written since StartDrawing (the stream flushed), read back.
  pclxl::Stream Written() {
    // Bytes still in the output buffer would be absent from the decoded stream, so the flush comes
    // first. EXPECT is used since ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    const pclxl::Result r = pclxl::decodeOperators(Bytes());
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    return r.stream;
  }
  static std::vector<std::string> Names(const pclxl::Stream& s) {
    // An unknown operator becomes "?" instead of being left out, so that an index into the names
    // is also the index of the element. The clip tests use such an index on s.elements.
    std::vector<std::string> names;
    for (const Element& e : s.elements)
      names.push_back(pclxl::operatorName(e.op) != nullptr ? pclxl::operatorName(e.op) : "?");
    return names;
  }
  static std::vector<pclxl::Image> Images(const pclxl::Stream& s) {
    // On a decoding error the message lists the operators of the stream, and the caller still gets
    // the images the decoder returned.
    const pclxl::ImageResult r = pclxl::decodeImages(s);
    EXPECT_TRUE(r.ok) << r.error << " at " << r.element << " "
                      << ::testing::PrintToString(Names(s));
    return r.images;
  }
  /// The first value of attribute \p id on each element of operator \p op, in order.
  static std::vector<double> Values(const pclxl::Stream& s, uint8_t op, uint16_t id) {
    // Elements that lack the attribute are skipped, so comparing the whole result with a one-value
    // vector also checks that the value was written exactly once.
    std::vector<double> v;
    for (const Element& e : s.elements)
      if (e.op == op && e.find(id) != nullptr) v.push_back(e.find(id)->value.numbers.at(0));
    return v;
  }
  static std::vector<double> Box(const pclxl::Stream& s, uint8_t op) {
    // Gives the box of the first matching element as left, top, right, bottom. With no such
    // element the result is empty, so a comparison with four numbers fails as it should.
    for (const Element& e : s.elements)
      if (e.op == op && e.find(0x42) != nullptr) return e.find(0x42)->value.numbers;
    return {};
  }
  static std::vector<std::string> EngineBlits() {
    // Only the two blit functions are picked out; other recorded engine calls do not disturb the
    // comparisons. The record starts at the clearing in StartDrawing and adds up over several Run
    // calls.
    std::vector<std::string> out;
    for (const std::string& n : host::printCallNames(host::CallSide::Engine))
      if (n == "EngBitBlt" || n == "EngStretchBltROP") out.push_back(n);
    return out;
  }
  static size_t IndexOf(const std::vector<std::string>& names, const std::string& n,
                        size_t from = 0) {
    // The start is clamped to the end, so the result of a failed search can be passed on as the
    // next start.
    const auto it =
        std::find(names.begin() + std::ptrdiff_t(std::min(from, names.size())), names.end(), n);
    // A name that is not found gives names.size(). Tests use this to assert absence. It also means
    // that "a is before b" holds when b is absent, so where b has to exist that needs a check of
    // its own.
    return size_t(it - names.begin());
  }

  // Zeroed but for dhpdev, which StartDrawing sets.
  SURFOBJ m_surface{};
  // Makes the bitmaps, clips, brushes and paths that are handed to the driver; the tests never
  // free them.
  host::DdiArena m_arena;
};

// --- The ROP4 table ---------------------------------------------------------------------

struct RopCase {
  // Becomes the suffix of the test's name, so it has to be unique in the table and made of letters
  // and digits only.
  const char* name;
  ROP4 rop4;
  bool mask;
  bool brush;
  int kind;
  const char* expect;  ///< the one operator or engine call made; "" nothing
};

// The same ROP4 appears with different masks, brushes and call kinds because the treatment depends
// on all of them. 0xCCAA writes nothing with a brush but no mask, and goes to the engine with a
// mask or with neither. When the engine is used, the kind decides the function: both stretch kinds
// expect EngStretchBltROP, the others EngBitBlt.
const RopCase kRopCases[] = {
    {"NoOperationWithoutBands", 0xAAAA, false, false, kBltBitBlt, ""},
    {"Blackness", 0x0000, false, false, kBltBitBlt, "Rectangle"},
    {"Whiteness", 0xFFFF, false, false, kBltBitBlt, "Rectangle"},
    {"PatternCopy", 0xF0F0, false, true, kBltBitBlt, "Rectangle"},
    {"PatternInvert", 0x5A5A, false, true, kBltBitBlt, "Rectangle"},
    {"DestinationInvert", 0x5555, false, false, kBltBitBlt, "Rectangle"},
    {"AaF0WithoutMask", 0xAAF0, false, true, kBltBitBlt, "Rectangle"},
    {"AaF0WithMask", 0xAAF0, true, true, kBltBitBlt, "EngBitBlt"},
    {"Aaa0WithMaskStretched", 0xAAA0, true, true, kBltStretchBlt, "EngStretchBltROP"},
    {"CcaaBrushWithoutMask", 0xCCAA, false, true, kBltBitBlt, ""},
    {"CcaaMaskBitBlt", 0xCCAA, true, true, kBltBitBlt, "EngBitBlt"},
    {"CcaaMaskCopyBits", 0xCCAA, true, true, kBltCopyBits, "EngBitBlt"},
    {"CcaaMaskStretchBlt", 0xCCAA, true, true, kBltStretchBlt, "EngStretchBltROP"},
    {"CcaaMaskStretchBltRop", 0xCCAA, true, true, kBltStretchBltRop, "EngStretchBltROP"},
    {"CcaaNeitherMaskNorBrush", 0xCCAA, false, false, kBltBitBlt, "EngBitBlt"},
    {"SourceCopy", 0xCCCC, false, false, kBltBitBlt, "BeginImage"},
    {"SourceInvert", 0x6666, false, false, kBltBitBlt, "BeginImage"},
    {"MixedBytes", 0xCC66, false, false, kBltBitBlt, "EngBitBlt"},
};

class RopTableTest : public BlitTest, public ::testing::WithParamInterface<RopCase> {};

// Each case passes a source, even for operations that use none, so Blackness also shows that an
// unneeded source does not turn the fill into an image. The expected string selects one of three
// checks: an engine call, nothing at all, or one page operator.
TEST_P(RopTableTest, TreatsTheRop4AsItsTableSays) {
  const RopCase& c = GetParam();
  StartDrawing();
  Blit b;
  b.source = m_arena.bitmap(RampImage(20, 10));
  b.mask = c.mask ? m_arena.bitmap({20, 10, 1, {}}) : nullptr;
  b.brush = c.brush ? m_arena.brush(0x336699) : nullptr;
  b.rop4 = c.rop4;
  b.kind = c.kind;
  ASSERT_TRUE(Run(b));
  const std::vector<std::string> names = Names(Written());
  const std::vector<std::string> engine = EngineBlits();
  const std::string expect = c.expect;
  // True when the string starts with "Eng". The engine must then have been called exactly once,
  // and the driver must not have painted anything itself.
  if (expect.rfind("Eng", 0) == 0) {
    EXPECT_EQ(engine, std::vector<std::string>{expect});
    EXPECT_EQ(IndexOf(names, "Rectangle"), names.size());
    EXPECT_EQ(IndexOf(names, "BeginImage"), names.size());
  } else if (expect.empty()) {
    // Stricter than the other branches: not even an operator that only sets state may be written.
    EXPECT_TRUE(names.empty()) << ::testing::PrintToString(names);
    EXPECT_TRUE(engine.empty());
  } else {
    EXPECT_TRUE(engine.empty());
    // Operators that set colour, ROP or clip may come with the drawing, so only the expected one
    // is counted, and the loop below rules out the other way of painting.
    EXPECT_EQ(std::count(names.begin(), names.end(), expect), 1) << ::testing::PrintToString(names);
    for (const char* other : {"Rectangle", "BeginImage"})
      if (expect != other) {
        EXPECT_EQ(IndexOf(names, other), names.size()) << other;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Rops, RopTableTest, ::testing::ValuesIn(kRopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal is set for EngStretchBltROP alone. The first kind passes on FALSE, the second goes
// through EngBitBlt and succeeds, so the result is that of the function really called.
TEST_F(BlitTest, TheEngineAnswerIsTheAnswer) {
  StartDrawing();
  host::setEngineAnswer("EngStretchBltROP", false);
  Blit b;
  b.mask = m_arena.bitmap({20, 10, 1, {}});
  b.rop4 = 0xCCAA;
  b.kind = kBltStretchBltRop;
  EXPECT_FALSE(Run(b));
  b.kind = kBltBitBlt;
  EXPECT_TRUE(Run(b));
  EXPECT_EQ(EngineBlits(), (std::vector<std::string>{"EngStretchBltROP", "EngBitBlt"}));
}

// Suppressed drawing reports success and a failed job reports failure, but neither writes
// anything. A context whose end signature is wrong is refused with an error code.
TEST_F(BlitTest, RefusedSuppressedAndForeignContexts) {
  StartDrawing();
  Blit b;
  b.rop4 = 0x0000;
  m_ctx->jobFlags |= Qvpf::kJobDrawingSuppressed;
  EXPECT_TRUE(Run(b));
  m_ctx->jobFlags &= ~DWORD{Qvpf::kJobDrawingSuppressed};
  m_ctx->jobFlags |= Qvpf::kJobFailed;
  EXPECT_FALSE(Run(b));
  m_ctx->jobFlags &= ~DWORD{Qvpf::kJobFailed};
  EXPECT_TRUE(Names(Written()).empty());
  m_ctx->endSignature = 0;
  // Cleared so that the code read afterwards can only come from this call.
  SetLastError(0);
  EXPECT_FALSE(Run(b));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // Put back so that the context is valid again when the test ends.
  m_ctx->endSignature = Qvpf::kRenderPDevSignature;
}

// --- Fills -------------------------------------------------------------------------------

TEST_F(BlitTest, BlacknessInsideARectangularClipFillsTheTarget) {
  // The clip contains the whole target, so the box is the target unchanged.
  StartDrawing();
  Blit b;
  b.rop4 = 0x0000;
  b.clip = m_arena.clip({{0, 0, 100, 100}}, {0, 0, 100, 100});
  ASSERT_TRUE(Run(b));
  const pclxl::Stream s = Written();
  EXPECT_EQ(Box(s, 0xA0), (std::vector<double>{10, 10, 30, 20}));
  EXPECT_EQ(Values(s, 0x63, 0x09), std::vector<double>{0});  // GrayLevel 0
  // Black is painted as a grey 0 brush with the pattern copy operation, not with operation 0x00.
  EXPECT_EQ(Values(s, 0x7B, 0x2C), std::vector<double>{0xF0});
}

// The target {10, 10, 30, 20} and the clip {0, 0, 20, 15} share {10, 10, 20, 15}. The driver
// shrinks the rectangle to this instead of setting the clip, and goes back to the page clip, since
// the complex clip of the first call would otherwise still apply.
TEST_F(BlitTest, BlacknessStickingOutOfARectangularClipFillsTheOverlapOnThePage) {
  StartDrawing();
  // A complex clip first, so that the device clip is not the page.
  Blit first;
  first.rop4 = 0x0000;
  first.clip = m_arena.clip({{0, 0, 50, 50}, {50, 0, 60, 20}}, {0, 0, 60, 50});
  ASSERT_TRUE(Run(first));
  Written();
  // Without the mark, the rectangle of the first fill would be the one that Box finds.
  Mark();
  Blit b;
  b.rop4 = 0x0000;
  b.clip = m_arena.clip({{0, 0, 20, 15}}, {0, 0, 20, 15});
  ASSERT_TRUE(Run(b));
  const pclxl::Stream s = Written();
  const std::vector<std::string> names = Names(s);
  EXPECT_LT(IndexOf(names, "SetClipToPage"), IndexOf(names, "Rectangle"));
  EXPECT_EQ(IndexOf(names, "SetClipRectangle"), names.size());
  EXPECT_EQ(Box(s, 0xA0), (std::vector<double>{10, 10, 20, 15}));
  // The context has to agree with the stream that the page clip is in force.
  EXPECT_EQ(m_ctx->clipKind, 0u);
}

TEST_F(BlitTest, WhitenessWritesGrayLevel255BeforeTheMatchedColourSpace) {
  StartDrawing();
  Blit b;
  b.rop4 = 0xFFFF;
  ASSERT_TRUE(Run(b));
  const pclxl::Stream s = Written();
  const std::vector<std::string> names = Names(s);
  EXPECT_EQ(Values(s, 0x63, 0x09), std::vector<double>{255});
  // Grey for the brush, then the space the matching chose for white (colour job: RGB).
  EXPECT_EQ(Values(s, 0x6A, 0x03), (std::vector<double>{1, 2}));
  // The colour space is set twice, so the searches below start at the brush to find the second
  // one.
  const size_t brush = IndexOf(names, "SetBrushSource");
  EXPECT_LT(brush, IndexOf(names, "SetColorSpace", brush));
  EXPECT_LT(IndexOf(names, "SetColorSpace", brush), IndexOf(names, "Rectangle"));
}

// Without a mask the low byte of 0xAAF0 counts for the whole target, so it is a plain pattern
// copy.
TEST_F(BlitTest, BrushFillSelectsTheBrushWithItsRop) {
  StartDrawing();
  Blit b;
  b.rop4 = 0xAAF0;
  b.brush = m_arena.brush(0x0000FF);  // red
  ASSERT_TRUE(Run(b));
  const pclxl::Stream s = Written();
  EXPECT_EQ(Values(s, 0x7B, 0x2C), std::vector<double>{0xF0});
  EXPECT_EQ(Values(s, 0x6E, 0x46), std::vector<double>{1});  // FillMode even-odd
  EXPECT_EQ(Box(s, 0xA0), (std::vector<double>{10, 10, 30, 20}));
}

// --- Images ------------------------------------------------------------------------------

TEST_F(BlitTest, CopiedImageReadsBackAsItsSource) {
  StartDrawing();
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}));
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  const pclxl::Image& im = images[0];
  // Mapping 0 with depth 2 and three components is direct colour at one byte a channel. A row of
  // 20 pixels takes 60 bytes, and the loop below finds row y at y * 60.
  EXPECT_EQ(im.colorMapping, 0u);
  EXPECT_EQ(im.colorDepth, 2u);
  EXPECT_EQ(im.components, 3u);
  EXPECT_EQ(im.width, 20u);
  EXPECT_EQ(im.destinationWidth, 20u);
  for (LONG y = 0; y < 10; ++y)
    EXPECT_EQ(std::vector<uint8_t>(im.pixels.begin() + y * 60, im.pixels.begin() + (y + 1) * 60),
              RampRow(y, 0, 20))
        << y;
}

// Target columns 0 to 4 would need source columns -5 to -1, which do not exist. They are dropped,
// and the 15 columns left start at source column 0, making 45 bytes a row.
TEST_F(BlitTest, ASourceAtMinusFiveLosesFivePixels) {
  StartDrawing();
  Blit b;
  b.source = m_arena.bitmap(RampImage(20, 10));
  b.target = {0, 0, 20, 10};
  b.point = {-5, 0};
  b.kind = kBltCopyBits;
  ASSERT_TRUE(Run(b));
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 15u);
  EXPECT_EQ(std::vector<uint8_t>(images[0].pixels.begin(), images[0].pixels.begin() + 45),
            RampRow(0, 0, 15));
}

TEST_F(BlitTest, ASourceWithoutTranslationMustBe24Bits) {
  StartDrawing();
  Blit b;
  b.source = m_arena.bitmap({20, 10, 32, {}});
  EXPECT_FALSE(Run(b));
  // The translation object has no entries; its presence alone is enough for the 32-bit source to
  // be accepted.
  b.xlate = m_arena.xlate({});
  EXPECT_TRUE(Run(b));
}

// A target whose left is greater than its right asks for a mirrored copy, one whose top is greater
// than its bottom for an upside-down copy.
struct FlipCase {
  const char* name;
  RECTL target;
  bool mirrored, upsideDown;
};
const FlipCase kFlipCases[] = {
    {"LeftToRight", {0, 0, 6, 4}, false, false},
    {"RightToLeft", {6, 0, 0, 4}, true, false},
    {"BottomToTop", {0, 4, 6, 0}, false, true},
    {"Both", {6, 4, 0, 0}, true, true},
};
class FlipTest : public BlitTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, TheTargetsDirectionsTurnRowsAndColumns) {
  const FlipCase& c = GetParam();
  StartDrawing();
  Blit b;
  b.source = m_arena.bitmap(RampImage(6, 4));
  b.target = c.target;
  ASSERT_TRUE(Run(b));
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  for (LONG y = 0; y < 4; ++y) {
    for (LONG x = 0; x < 6; ++x) {
      // Mirrored, output column 0 comes from source column 5; upside down, output row 3 comes from
      // source row 0.
      const LONG sx = c.mirrored ? 5 - x : x, sy = c.upsideDown ? 3 - y : y;
      const std::vector<uint8_t> want = RampRow(sy, sx, 1);
      const auto at = images[0].pixels.begin() + (y * 6 + x) * 3;
      EXPECT_EQ(std::vector<uint8_t>(at, at + 3), want) << x << "," << y;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Directions, FlipTest, ::testing::ValuesIn(kFlipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlitTest, BlackAndWhiteSourceThroughASolidBrushIsAOneBitMask) {
  StartDrawing();
  // 1 bit a pixel, index 1 white.
  host::ImageSpec bits{16, 4, 1, {}};
  // Changes the colour every three pixels, so the pattern does not line up with bytes and a wrong
  // bit order would show in the first byte, 0x1C.
  for (int i = 0; i < 64; ++i) bits.pixels.push_back((i / 3) % 2);
  Blit b;
  b.source = m_arena.bitmap(bits);
  b.xlate = m_arena.xlate({0x000000, 0xFFFFFF});
  b.brush = m_arena.brush(0x0000FF);
  b.target = {0, 0, 16, 4};
  // Both bytes are equal, so no mask is needed, and the operation combines source and brush. The
  // driver passes it on unchanged as 0xB8.
  b.rop4 = 0xB8B8;
  ASSERT_TRUE(Run(b));
  pclxl::Stream s = Written();
  std::vector<pclxl::Image> images = Images(s);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].colorMapping, 1u);
  EXPECT_EQ(images[0].colorDepth, 0u);
  EXPECT_EQ(images[0].pixels[0], 0x1C);  // 0 0 0 1 1 1 0 0
  bool palette = false;
  for (const Element& e : s.elements)
    if (e.op == 0x6A && e.find(0x06) != nullptr) {
      // The palette stays black and white although the brush is red: the colour comes from the
      // brush through the operation, not from the image.
      EXPECT_EQ(e.find(0x06)->value.raw, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
      palette = true;
    }
  EXPECT_TRUE(palette);
  EXPECT_EQ(Values(s, 0x7B, 0x2C), std::vector<double>{0xB8});

  // A 24-bit black-and-white source through the brush is the same mask; copied, an image.
  host::ImageSpec rgb{8, 2, 24, {}};
  // Black and white alternate, starting with black. With white as 1 the first byte is 01010101, or
  // 0x55.
  for (int i = 0; i < 16; ++i) rgb.pixels.push_back(i % 2 != 0 ? 0xFFFFFF : 0);
  Written();
  Mark();
  b.source = m_arena.bitmap(rgb);
  b.xlate = nullptr;
  b.target = {0, 0, 8, 2};
  ASSERT_TRUE(Run(b));
  images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].colorDepth, 0u);
  EXPECT_EQ(images[0].pixels[0], 0x55);
  Written();
  Mark();
  // The brush is still set, but a source copy does not use it, so the same pixels go out as a full
  // colour image and not as a mask.
  b.rop4 = 0xCCCC;
  ASSERT_TRUE(Run(b));
  images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].colorMapping, 0u);
  EXPECT_EQ(images[0].components, 3u);
}

TEST_F(BlitTest, OneBitSourceCopiedIsAnIndexedImageWithItsPalette) {
  StartDrawing();
  host::ImageSpec bits{16, 2, 1, {}};
  // Only the first eight pixels have index 1. At two bytes a row that is FF 00, then 00 00.
  for (int i = 0; i < 32; ++i) bits.pixels.push_back(i < 8 ? 1 : 0);
  Blit b;
  b.source = m_arena.bitmap(bits);
  // Translated colours have red in the high byte, unlike brush colours: 0x0000FF is blue here and
  // red in m_arena.brush.
  b.xlate = m_arena.xlate({0x0000FF, 0x00FF00});  // blue, green
  b.target = {0, 0, 16, 2};
  ASSERT_TRUE(Run(b));
  const pclxl::Stream s = Written();
  const std::vector<pclxl::Image> images = Images(s);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].colorMapping, 1u);
  EXPECT_EQ(images[0].colorDepth, 0u);
  EXPECT_EQ(images[0].pixels, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x00}));
  bool palette = false;
  for (const Element& e : s.elements)
    if (e.op == 0x6A && e.find(0x06) != nullptr) {
      EXPECT_EQ(e.find(0x06)->value.raw, (std::vector<uint8_t>{0, 0, 255, 0, 255, 0}));
      palette = true;
    }
  EXPECT_TRUE(palette);
}

// An image is turned only when both sides are over 64 pixels; 64 itself is not enough, as the two
// unturned cases show.
struct TurnCase {
  const char* name;
  LONG width, height;
  bool turned;
};
const TurnCase kTurnCases[] = {
    {"Above64Both", 65, 65, true},
    {"Only64Wide", 64, 200, false},
    {"Only64High", 200, 64, false},
};
class TurnTest : public BlitTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, LargeImagesAreTurnedWhenTheDeviceAsks) {
  const TurnCase& c = GetParam();
  StartDrawing();
  // Set after StartDrawing, directly in the context, so it affects just the image that follows.
  m_ctx->imageRotation = 1;
  ASSERT_TRUE(CopyRamp({100, 50, 100 + c.width, 50 + c.height}));
  const pclxl::Stream s = Written();
  const std::vector<std::string> names = Names(s);
  const std::vector<double> angles = Values(s, 0x76, 0x29);
  if (!c.turned) {
    EXPECT_TRUE(angles.empty());
    return;
  }
  // The 270 after the image completes the 90 before it to a full turn, so later drawing finds the
  // page as it was.
  EXPECT_EQ(angles, (std::vector<double>{90, 270}));
  const size_t begin = IndexOf(names, "BeginImage");
  EXPECT_LT(IndexOf(names, "SetPageRotation"), begin);
  EXPECT_GT(IndexOf(names, "SetPageRotation", begin), IndexOf(names, "EndImage"));
  // The cursor of the turned page: -(top + height), left.
  bool cursor = false;
  for (const Element& e : s.elements)
    if (e.op == 0x6B) {
      // For the 65 by 65 case at (100, 50) the cursor is (-115, 100).
      EXPECT_EQ(e.find(0x4C)->value.numbers, (std::vector<double>{-(50.0 + c.height), 100}));
      cursor = true;
    }
  EXPECT_TRUE(cursor);
  // The first row written is the source's first column, bottom row first.
  const std::vector<pclxl::Image> images = Images(s);
  ASSERT_EQ(images.size(), 1u);
  // Here that is Ramp(0, 64): 0, 448 & 0xFF = 192, and 64.
  EXPECT_EQ(std::vector<uint8_t>(images[0].pixels.begin(), images[0].pixels.begin() + 3),
            RampRow(c.height - 1, 0, 1));
}
INSTANTIATE_TEST_SUITE_P(Sizes, TurnTest, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  int32_t setting;    ///< item 330
  unsigned compress;  ///< CompressMode of an immediate RGB image
};
const ModeCase kModeCases[] = {
    {"None", 0, 0},
    {"RunLengthOrDeltaRow", 1, 3},
};
class ModeTest : public BlitTest, public ::testing::WithParamInterface<ModeCase> {};

// Equal rows are copied, so the compressing setting has something to gain. A row is 40 * 3 = 120
// bytes, and the last one, at 29 * 120, is compared because an error in undoing the compression
// would carry down to it.
TEST_P(ModeTest, ImmediateImagesUseTheStoresCompression) {
  StartDrawing({{330, GetParam().setting}});
  ASSERT_TRUE(CopyRamp({0, 0, 40, 30}, nullptr, true));
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].compressModes, std::vector<unsigned>{GetParam().compress});
  EXPECT_EQ(std::vector<uint8_t>(images[0].pixels.begin() + 29 * 120, images[0].pixels.end()),
            RampRow(0, 0, 40));
}
INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlitTest, AFailedImageWriteFailsTheCall) {
  StartDrawing();
  // A destination size BeginImage cannot carry.
  Blit b;
  b.source = m_arena.bitmap(RampImage(20, 10));
  // Given explicitly so that only the target is wide. 70000 is above 65535, the largest value a
  // 16-bit size can hold.
  b.sourceRect = RECTL{0, 0, 20, 10};
  b.target = {0, 0, 70000, 10};
  b.kind = kBltStretchBlt;
  EXPECT_FALSE(Run(b));
  // The second failure has another cause: the image is valid, but the output has nowhere to go.
  m_ctx->output->sinkMode = Qvpf::kOutSinkNone;
  EXPECT_FALSE(CopyRamp({0, 0, 20, 10}));
  m_ctx->output->sinkMode = Qvpf::kOutSinkPrinter;
}

// Each pass is an image of its own with its own operation. The result is TRUE only if each pass
// succeeded, and a failed pass does not stop the ones after it.
TEST_F(BlitTest, ThroughMaskMakesEveryPassAndAndsThem) {
  StartDrawing();
  SURFOBJ* source = m_arena.bitmap(RampImage(20, 10));
  SURFOBJ* mask = m_arena.bitmap(RampImage(20, 10));
  RECTL target{0, 0, 20, 10}, sourceRect{0, 0, 20, 10};
  ASSERT_TRUE(RenderBltThroughMask(&m_surface, source, mask, nullptr, nullptr, nullptr, &target,
                                   &sourceRect, 1));
  pclxl::Stream s = Written();
  EXPECT_EQ(Values(s, 0x7B, 0x2C), (std::vector<double>{0xEE, 0x88}));
  EXPECT_EQ(Images(s).size(), 2u);

  // A mask the image code refuses (16 bits without a translation) fails the call; the
  // third pass is still made.
  Written();
  Mark();
  SURFOBJ* refused = m_arena.bitmap({20, 10, 16, {}});
  EXPECT_FALSE(RenderBltThroughMask(&m_surface, source, refused, nullptr, nullptr, nullptr, &target,
                                    &sourceRect, 0));
  s = Written();
  // Two images were written but the operation appears once, since the driver does not repeat a ROP
  // that is already in force.
  EXPECT_EQ(Values(s, 0x7B, 0x2C), (std::vector<double>{0x66}));  // cached the second time
  const std::vector<std::string> names = Names(s);
  EXPECT_EQ(std::count(names.begin(), names.end(), "EndImage"), 2);
}

// --- Pending bands -------------------------------------------------------------------------

TEST_F(BlitTest, ABatchIsWrittenInArrivalOrderWithItsClipsBeforeTheNextDrawing) {
  StartDrawing({}, true);
  // Three different clips, so that no image can borrow the clip of the one before it.
  const RECTL clips[3] = {{0, 0, 15, 10}, {5, 0, 20, 10}, {2, 2, 18, 8}};
  for (const RECTL& c : clips) ASSERT_TRUE(CopyRamp({0, 0, 20, 10}, m_arena.clip({c}, c)));
  EXPECT_EQ(m_ctx->bandList->count, 3);
  const std::vector<std::string> queued = Names(Written());
  // The calls returned TRUE, yet no image is in the flushed output: the bands wait in bandList.
  EXPECT_EQ(IndexOf(queued, "BeginImage"), queued.size());
  ASSERT_TRUE(Line());
  const pclxl::Stream s = Written();
  const std::vector<std::string> names = Names(s);
  // Each image after its own clip, the line after the images.
  size_t at = 0;
  for (const RECTL& c : clips) {
    size_t clip = IndexOf(names, "SetClipRectangle", at);
    // Fatal on failure, because the index is used on s.elements next.
    ASSERT_LT(clip, names.size());
    EXPECT_EQ(
        s.elements[clip].find(0x42)->value.numbers,
        (std::vector<double>{double(c.left), double(c.top), double(c.right), double(c.bottom)}));
    // The next round searches from this EndImage on, which ties each clip to the image after it.
    at = IndexOf(names, "EndImage", clip);
    EXPECT_LT(IndexOf(names, "BeginImage", clip), at);
  }
  EXPECT_GT(IndexOf(names, "PaintPath"), at);
  const std::vector<pclxl::Image> images = Images(s);
  ASSERT_EQ(images.size(), 3u);
  for (const pclxl::Image& im : images) {
    EXPECT_EQ(im.colorMapping, 0u);
    EXPECT_EQ(im.colorDepth, 2u);
    EXPECT_EQ(im.compressModes, std::vector<unsigned>{0});
    // The last row reads back inverted, which proves that the pixels went through the library.
    EXPECT_EQ(std::vector<uint8_t>(im.pixels.begin() + 9 * 60, im.pixels.end()),
              RampRow(9, 0, 20, true));
  }
  const std::vector<std::string> kelm = host::kelmCallNames();
  // One Begin for the whole batch, then one parameter call for each of its three bands.
  EXPECT_EQ(std::count(kelm.begin(), kelm.end(), "Kelm_CreateParam_Begin32"), 1);
  EXPECT_EQ(std::count(kelm.begin(), kelm.end(), "Kelm_CreateParam32"), 3);
  EXPECT_EQ(m_ctx->bandList->count, 0);
}

TEST_F(BlitTest, PendingBandsAreWrittenBeforeThePageCloses) {
  StartDrawing({}, true);
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}));
  ASSERT_EQ(m_ctx->bandList->count, 1);
  ASSERT_TRUE(Qvpf::PgDrvSendPage(m_ctx));
  const std::vector<std::string> names = Names(Written());
  EXPECT_LT(IndexOf(names, "EndImage"), IndexOf(names, "EndPage"));
  // Needed beside the line above, which would also hold if EndPage were missing.
  EXPECT_LT(IndexOf(names, "EndPage"), names.size());
}

// 0xAAAA leaves the destination as it is, so there is nothing to paint, but the call still writes
// the waiting band. Without bands it writes nothing, as the first entry of kRopCases shows.
TEST_F(BlitTest, RopAaaaWritesThePendingBandsOnly) {
  StartDrawing({}, true);
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}));
  Blit b;
  b.rop4 = 0xAAAA;
  ASSERT_TRUE(Run(b));
  const std::vector<std::string> names = Names(Written());
  EXPECT_EQ(std::count(names.begin(), names.end(), "BeginImage"), 1);
  EXPECT_EQ(IndexOf(names, "Rectangle"), names.size());
  EXPECT_TRUE(EngineBlits().empty());
}

TEST_F(BlitTest, AComplexClipIsTheOneInForceWhenTheBandWasQueued) {
  StartDrawing({}, true);
  CLIPOBJ* clip = m_arena.clip({{0, 0, 10, 10}, {10, 0, 20, 5}}, {0, 0, 20, 10});
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}, clip));
  // Changed between queueing and writing: the driver must use the clip as it was when the band was
  // queued and not read this object again.
  clip->iDComplexity = DC_TRIVIAL;  // the engine's object has moved on
  ASSERT_TRUE(Line());
  const pclxl::Stream s = Written();
  const std::vector<std::string> names = Names(s);
  const size_t begin = IndexOf(names, "BeginImage");
  ASSERT_LT(begin, names.size());
  EXPECT_LT(IndexOf(names, "SetClipReplace"), begin);
  // The two rectangles of the clip as one path before the image.
  size_t points = 0;
  // Works on elements with an index taken from the names, which run in step.
  for (size_t i = 0; i < begin; ++i) points += s.elements[i].points.size();
  EXPECT_GE(points, 6u);
}

// The same image and setting give compression mode 3 in ModeTest, where it is written at once; as
// a band it goes out in mode 0.
TEST_F(BlitTest, BandsInRunLengthModeGoOutUncompressed) {
  StartDrawing({{330, 1}}, true);
  ASSERT_TRUE(CopyRamp({0, 0, 40, 30}, nullptr, true));
  ASSERT_TRUE(Line());
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].compressModes, std::vector<unsigned>{0});
}

TEST_F(BlitTest, BandsInJpegModeAreTriedAsJpeg) {
  StartDrawing({{330, 2}}, true);
  ASSERT_TRUE(CopyRamp({0, 0, 64, 64}));
  ASSERT_TRUE(Line());
  const pclxl::Stream s = Written();
  EXPECT_EQ(Values(s, 0xB1, 0x65), std::vector<double>{2});  // ReadImage CompressMode JPEG
}

TEST_F(BlitTest, WithoutMemoryForABandThePendingOnesGoFirstThenTheImage) {
  StartDrawing({}, true);
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}));
  ASSERT_EQ(m_ctx->bandList->count, 1);
  // Makes one allocation of exactly the size of a band fail, so the second copy cannot be queued.
  host::failGlobalAllocsOfSize(sizeof(ImageBand), 1);
  ASSERT_TRUE(CopyRamp({0, 0, 30, 10}));  // same height: the same batch
  // No Line() is needed here: the failed queueing itself writes the waiting band and then the new
  // image, which keeps the drawing order.
  EXPECT_EQ(m_ctx->bandList->count, 0);
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].width, 20u);
  EXPECT_EQ(images[1].width, 30u);
}

TEST_F(BlitTest, AFailedBandWriteLosesTheBatchAndFailsTheDrawing) {
  StartDrawing({}, true);
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}));
  ASSERT_TRUE(CopyRamp({0, 0, 20, 10}));
  ASSERT_EQ(m_ctx->bandList->count, 2);
  // The bands were accepted with TRUE before, so the failure can only be reported by the drawing
  // that causes them to be written.
  m_ctx->output->sinkMode = Qvpf::kOutSinkNone;
  EXPECT_FALSE(Line());
  m_ctx->output->sinkMode = Qvpf::kOutSinkPrinter;
  // The list is empty although nothing reached the printer: the bands are dropped and not kept for
  // another try.
  EXPECT_EQ(m_ctx->bandList->count, 0);
  EXPECT_EQ(m_ctx->bandList->first, nullptr);
}

}  // namespace rm_bitblt_test

namespace rm_bitblt_test {

// The same setting that gives mode 3 for a colour image in ModeTest gives mode 1 for a one-bit
// mask.
TEST_F(BlitTest, AMaskInRunLengthModeIsRunLengthEncoded) {
  StartDrawing({{330, 1}});
  host::ImageSpec rgb{64, 8, 24, {}};
  // The first 40 of the 64 pixels are white, so a row packs into five bytes FF and three bytes 00.
  for (int i = 0; i < 64 * 8; ++i) rgb.pixels.push_back(i % 64 < 40 ? 0xFFFFFF : 0);
  Blit b;
  b.source = m_arena.bitmap(rgb);
  b.brush = m_arena.brush(0x00FF00);
  b.target = {0, 0, 64, 8};
  b.rop4 = 0xE2E2;
  ASSERT_TRUE(Run(b));
  const std::vector<pclxl::Image> images = Images(Written());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].colorDepth, 0u);
  EXPECT_EQ(images[0].compressModes, std::vector<unsigned>{1});
  const std::vector<uint8_t> row = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(std::vector<uint8_t>(images[0].pixels.begin() + y * 8,
                                   images[0].pixels.begin() + (y + 1) * 8),
              row)
        << y;
}

}  // namespace rm_bitblt_test
