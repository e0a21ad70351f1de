// tests/pf/render/context/rm_enable_test.cpp - enabling, resetting and disabling a render
// context: the GDIINFO and DEVINFO answers, the record's lifetime and the hand-over

#include "render_context_base.h"

#include "qvrender/devdata.h"
#include "qvrender/rm_items.h"

#include "host/system.h"
#include "win/error.h"
#include "win/memory.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

using namespace Qvpf;

/// The device's colour description (10000 = 1.0).
constexpr COLORINFO kColorInfo = {{6380, 3350, 0},
                                  {2345, 6075, 0},
                                  {1410, 932, 0},
                                  {2000, 2450, 0},
                                  {5210, 2100, 0},
                                  {4750, 5100, 0},
                                  {3127, 3290, 0},
                                  12500,
                                  12500,
                                  12500,
                                  585,
                                  120,
                                  0,
                                  0,
                                  0,
                                  10000};

/// The whole answer for the sample's A4: paper 2100 x 2970, margins 50 on each side, so a
/// printable 2000 x 2870 (tenths of a millimetre) with the offsets 50 and 50; colour, item
/// 464 at 0, scaling 100 %. Pixels are n * r / 254 rounded by the first decimal; the
/// vertical ones at the y resolution \p ry (0: r).
GDIINFO SampleGdiInfo(ULONG r, ULONG horzRes, ULONG vertRes, LONG offset, LONG width, LONG length,
                      ULONG htSize, ULONG ry = 0, LONG offsetY = -1) {
  // A y resolution of 0 stands for square pixels. This has to be settled first, since the aspect
  // figures below are worked out from both resolutions.
  if (ry == 0) ry = r;
  // Fields not set below stay zero, and the comparison of the whole record covers them as well.
  GDIINFO g{};
  g.ulVersion = 0x400;
  g.ulTechnology = 2;
  g.ulHorzSize = 200;  // 2000 * 10 / 100
  g.ulVertSize = 287;
  g.ulHorzRes = horzRes;
  g.ulVertRes = vertRes;
  g.cBitsPixel = 24;
  g.cPlanes = 1;
  g.ulNumColors = 16;
  g.ulLogPixelsX = r;
  g.ulLogPixelsY = ry;
  g.flTextCaps = 0x19F7;
  // The aspect figures are crossed on purpose: the lower the resolution along an axis, the longer
  // the pixel is on it. 300 by 600 gives 600 for x and 300 for y.
  g.ulAspectX = ry;
  g.ulAspectY = r;
  // Square pixels use whole-number arithmetic that cuts off: 600 * 1414 / 1000 is 848. Otherwise
  // the diagonal is rounded, so 300 by 600 gives 670.8 and then 671.
  g.ulAspectXY = r == ry ? r * 1414 / 1000 : static_cast<ULONG>(std::lround(std::hypot(r, ry)));
  g.xStyleStep = g.yStyleStep = 1;
  // Whole-number division: 24 at 600 and 12 at 300, taken from the x resolution alone.
  g.denStyleStep = static_cast<LONG>(r / 25);
  // The default of -1 repeats the x offset. Zero could not serve as the mark, because it is a real
  // offset on borderless paper.
  g.ptlPhysOffset = {offset, offsetY < 0 ? offset : offsetY};
  g.szlPhysSize = {width, length};
  g.ciDevice = kColorInfo;
  g.ulHTPatternSize = htSize;
  g.ulHTOutputFormat = 2;
  g.flHTFlags = 2;
  return g;
}

// One quality level, given as the value of the PrintQualityLevel feature, with the complete record
// expected for it.
struct GdiCase {
  const char* name;
  const char* resolution;
  GDIINFO expected;
};

const GdiCase kGdiCases[] = {
    // 2000 * 600 / 254 = 4724.4; 2870 -> 6779.5 -> 6780; 50 -> 118.1; 2100 -> 4960.6 -> 4961;
    // 2970 -> 7015.7 -> 7016; aspect 848; pattern 7 (from 400).
    {"At600", "Res600", SampleGdiInfo(600, 4724, 6780, 118, 4961, 7016, 7)},
    // The quality level sets the x resolution alone; the y resolution stays 600, which the
    // session's units declare too, so the vertical figures are those at 600: 2362.2 across,
    // 6780 down; offsets 59.0 and 118.1; 2480.3 by 7016; aspect hypot(300, 600) 670.8;
    // pattern 5.
    {"At300", "Res300", SampleGdiInfo(300, 2362, 6780, 59, 2480, 7016, 5, 600, 118)},
};

class GdiInfoTest : public rendertest::RenderContextTest,
                    public ::testing::WithParamInterface<GdiCase> {};

// The single fields are compared before the whole record, because a failed byte comparison does
// not tell which field is wrong.
TEST_P(GdiInfoTest, AnswersTheWholeRecord) {
  Set("PrintQualityLevel", GetParam().resolution);
  ASSERT_NE(Enable(), nullptr);
  const GDIINFO& e = GetParam().expected;
  EXPECT_EQ(m_gdi.ulHorzRes, e.ulHorzRes);
  EXPECT_EQ(m_gdi.ulVertRes, e.ulVertRes);
  EXPECT_EQ(m_gdi.ptlPhysOffset.x, e.ptlPhysOffset.x);
  EXPECT_EQ(m_gdi.szlPhysSize.cy, e.szlPhysSize.cy);
  EXPECT_EQ(std::memcmp(&m_gdi, &e, sizeof e), 0) << "the whole record";

  // DEVINFO: graphics capabilities 0x211F with item 1333 at 0; the sample's three device
  // fonts (no family is installed), the default one the record of id 0 (item 384), Courier
  // (pitch and family 0x30), at 10 tenths of a point (item 385): -(r * 10 / 720).
  EXPECT_EQ(m_dev.flGraphicsCaps, 0x211Fu);
  EXPECT_EQ(m_dev.cFonts, 3u);
  EXPECT_EQ(std::u16string(m_dev.lfDefaultFont.lfFaceName), u"Courier");
  EXPECT_EQ(m_dev.lfDefaultFont.lfPitchAndFamily, 0x30);
  EXPECT_EQ(m_dev.lfDefaultFont.lfCharSet, 0);
  // The division is unsigned and cuts off, and the result is cast before the minus sign so that it
  // cannot wrap. 600 * 10 / 720 gives -8, and 300 gives -4. A negative height in a LOGFONT asks
  // for character height rather than cell height.
  EXPECT_EQ(m_dev.lfDefaultFont.lfHeight, -static_cast<LONG>(e.ulLogPixelsX * 10 / 720));
  EXPECT_EQ(m_dev.lfDefaultFont.lfWeight, 400);
  EXPECT_EQ(std::u16string(m_dev.lfAnsiVarFont.lfFaceName), u"Helvetica");
  // 34 is variable pitch with the Swiss family (2 + 0x20). The 49 of the fixed font below is fixed
  // pitch with the Modern family (1 + 0x30).
  EXPECT_EQ(m_dev.lfAnsiVarFont.lfPitchAndFamily, 34);
  EXPECT_EQ(std::u16string(m_dev.lfAnsiFixFont.lfFaceName), u"Courier");
  EXPECT_EQ(m_dev.lfAnsiFixFont.lfPitchAndFamily, 49);
  EXPECT_EQ(m_dev.iDitherFormat, 5u);
  EXPECT_EQ(m_dev.cxDither, 0);
  EXPECT_EQ(m_dev.cyDither, 0);
  EXPECT_NE(m_dev.hpalDefault, nullptr);
  // The answer carries the very palette that the context holds, not a second one, so it must not
  // be deleted apart from the context.
  EXPECT_EQ(m_dev.hpalDefault, m_ctx->palette);
  // Follows the x resolution: at Res300 it is 300, although the y resolution stays 600.
  EXPECT_EQ(m_ctx->logicalResolution, static_cast<LONG>(e.ulLogPixelsX));
}

// The case name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sample, GdiInfoTest, ::testing::ValuesIn(kGdiCases),
                         [](const auto& i) { return std::string(i.param.name); });

using RenderEnableTest = rendertest::RenderContextTest;

TEST_F(RenderEnableTest, MakesTheRecordOnItsOwnHeap) {
  ASSERT_NE(Enable(), nullptr);
  EXPECT_TRUE(RenderPDevIsValid(m_ctx));
  EXPECT_NE(m_ctx->heap, nullptr);
  // HeapSize answers (SIZE_T)-1 for a block it cannot size, so this shows that the record lies on
  // the very heap it points to. Destroying that heap therefore takes the record with it, and the
  // handle has to be copied out first.
  EXPECT_NE(HeapSize(m_ctx->heap, 0, m_ctx), static_cast<SIZE_T>(-1));
  EXPECT_GE(HeapSize(m_ctx->heap, 0, m_ctx->workBuffer), kRenderWorkBufferSize);
  EXPECT_EQ(m_ctx->engine, rendertest::kContextEngine);
  EXPECT_EQ(m_ctx->printer, m_printer);
  EXPECT_EQ(m_ctx->pdevObject, m_object.get());
  EXPECT_NE(m_ctx->driverData, nullptr);
  // ddd points into the driver data that the context holds, so it is valid no longer than
  // driverData is.
  EXPECT_EQ(m_ctx->ddd, &m_ctx->driverData->ddd);
  EXPECT_NE(m_ctx->fontSubstTable, nullptr);
  EXPECT_EQ(m_ctx->colorDeviceCode, 2);  // "*RMColorDevice:" "COLOR"
  EXPECT_NE(m_ctx->jobFlags & kJobOverridesLoaded, 0u);
  EXPECT_EQ(m_ctx->copiesItem, ItemGetInt16(m_ctx, 12));
}

// Leaves out one argument per call, in turn the GDIINFO buffer, the DEVINFO buffer, the engine and
// the printer, with the rest valid. A null result can so be put down to that argument.
TEST_F(RenderEnableTest, RefusesMissingArguments) {
  GDIINFO gdi{};
  DEVINFO dev{};
  auto* g = reinterpret_cast<ULONG*>(&gdi);
  EXPECT_EQ(RmEnablePDEV(Devmode(), 0, nullptr, sizeof gdi, nullptr, sizeof dev, &dev,
                         rendertest::kContextEngine, nullptr, m_printer, m_object.get()),
            nullptr);
  EXPECT_EQ(RmEnablePDEV(Devmode(), 0, nullptr, sizeof gdi, g, sizeof dev, nullptr,
                         rendertest::kContextEngine, nullptr, m_printer, m_object.get()),
            nullptr);
  EXPECT_EQ(RmEnablePDEV(Devmode(), 0, nullptr, sizeof gdi, g, sizeof dev, &dev, nullptr, nullptr,
                         m_printer, m_object.get()),
            nullptr);
  EXPECT_EQ(RmEnablePDEV(Devmode(), 0, nullptr, sizeof gdi, g, sizeof dev, &dev,
                         rendertest::kContextEngine, nullptr, nullptr, m_object.get()),
            nullptr);
}

TEST_F(RenderEnableTest, FailsWithoutDriverDataAndLeavesNothing) {
  setDependentFiles({u"tq7140.vnf"});
  Begin(true);
  // Counted after Begin, so that handles opened by the fixture itself do not blur the comparison.
  // The failed call has to close whatever it opened on the way.
  const size_t handles = host::openHandleCount();
  EXPECT_EQ(Enable(), nullptr);
  EXPECT_EQ(host::openHandleCount(), handles);
}

TEST_F(RenderEnableTest, ShortBuffersGetTheFirstBytes) {
  ASSERT_NE(Enable(), nullptr);
  // A full answer is copied as the reference before the context goes. The settings do not change
  // in between, so the short answer must agree with its first 200 bytes.
  const GDIINFO whole = m_gdi;
  Disable();
  std::array<BYTE, sizeof(GDIINFO)> gdi{};
  // The two buffers get different non-zero fillers, so a write beyond the 200 or 12 bytes
  // announced would show up in the loops below.
  gdi.fill(0xAB);
  std::array<BYTE, sizeof(DEVINFO)> dev{};
  dev.fill(0xCD);
  m_ctx = RmEnablePDEV(Devmode(), 0, nullptr, 200, reinterpret_cast<ULONG*>(gdi.data()), 12,
                       reinterpret_cast<DEVINFO*>(dev.data()), rendertest::kContextEngine, nullptr,
                       m_printer, m_object.get());
  ASSERT_NE(m_ctx, nullptr);
  EXPECT_EQ(std::memcmp(gdi.data(), &whole, 200), 0);
  for (size_t i = 200; i < gdi.size(); ++i) ASSERT_EQ(gdi[i], 0xAB) << i;
  DWORD caps = 0;
  // The capability flags are the first field of DEVINFO, so they fit within the 12 bytes. They are
  // copied out because the buffer is a plain byte array.
  std::memcpy(&caps, dev.data(), 4);
  EXPECT_EQ(caps, 0x211Fu);
  for (size_t i = 12; i < dev.size(); ++i) ASSERT_EQ(dev[i], 0xCD) << i;
}

TEST_F(RenderEnableTest, ClearsThePatternHandles) {
  // Made-up values that are not null, so that the clearing can be seen. The count of 3 passed
  // below matches the array.
  HSURF patterns[3] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2),
                       reinterpret_cast<HSURF>(3)};
  m_ctx = RmEnablePDEV(Devmode(), 3, patterns, sizeof m_gdi, reinterpret_cast<ULONG*>(&m_gdi),
                       sizeof m_dev, &m_dev, rendertest::kContextEngine, nullptr, m_printer,
                       m_object.get());
  ASSERT_NE(m_ctx, nullptr);
  for (HSURF p : patterns) EXPECT_EQ(p, nullptr);
}

struct ItemAnswerCase {
  const char* name;
  // Feature and value pairs, applied on top of the 600 resolution that the test sets first. An
  // empty list gives the sample's own answers.
  std::vector<std::pair<const char*, const char*>> settings;
  ULONG horzRes, vertRes;
  LONG offsetX, offsetY;
  ULONG colors, bits, htFormat;
  FLONG caps;
};

// Each later row changes one setting against the first. Borderless and full page turn 4724 x 6780
// into the paper's 4961 x 7016 with offsets of 0, monochrome drops to one bit and two colours, and
// grey output keeps 24 bits but loses the halftone format. The last row clears 0x2000 from the
// capabilities.
const ItemAnswerCase kItemAnswers[] = {
    {"Sample", {}, 4724, 6780, 118, 118, 16, 24, 2, 0x211F},
    // Item 383 at 1: the whole paper, no offsets.
    {"Borderless", {{"RenderBorderless", "1"}}, 4961, 7016, 0, 0, 16, 24, 2, 0x211F},
    {"FullPage", {{"RenderFullPage", "3"}}, 4961, 7016, 0, 0, 16, 24, 2, 0x211F},
    {"Monochrome", {{"RenderColorMode", "1"}}, 4724, 6780, 118, 118, 2, 1, 0, 0x211F},
    {"FullColour", {{"RenderFullColor", "1"}}, 4724, 6780, 118, 118, 0xFFFFFF, 24, 2, 0x211F},
    {"HalftoneOff", {{"OutputColor", "Gray"}}, 4724, 6780, 118, 118, 16, 24, 0, 0x211F},
    {"Caps1333", {{"RenderGraphicsCaps", "1"}}, 4724, 6780, 118, 118, 16, 24, 2, 0x11F},
};

class ItemAnswerTest : public rendertest::RenderContextTest,
                       public ::testing::WithParamInterface<ItemAnswerCase> {};

TEST_P(ItemAnswerTest, FollowsTheItems) {
  Set("PrintQualityLevel", "Res600");
  for (const auto& [feature, value] : GetParam().settings) Set(feature, value);
  ASSERT_NE(Enable(), nullptr);
  EXPECT_EQ(m_gdi.ulHorzRes, GetParam().horzRes);
  EXPECT_EQ(m_gdi.ulVertRes, GetParam().vertRes);
  EXPECT_EQ(m_gdi.ptlPhysOffset.x, GetParam().offsetX);
  EXPECT_EQ(m_gdi.ptlPhysOffset.y, GetParam().offsetY);
  EXPECT_EQ(m_gdi.ulNumColors, GetParam().colors);
  EXPECT_EQ(m_gdi.cBitsPixel, GetParam().bits);
  EXPECT_EQ(m_gdi.ulHTOutputFormat, GetParam().htFormat);
  EXPECT_EQ(m_dev.flGraphicsCaps, GetParam().caps);
}

INSTANTIATE_TEST_SUITE_P(Items, ItemAnswerTest, ::testing::ValuesIn(kItemAnswers),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Reset --------------------------------------------------------------------------------

class RenderResetTest : public rendertest::RenderContextTest {
 protected:
  void TearDown() override {
    // The second context is known to this class alone, so it is disabled here, before the base
    // class finishes with the first.
    DisableContext(m_second);
    RenderContextTest::TearDown();
  }
  Qvpf::RenderPDev* EnableSecond() {
    // The answers are thrown away, as the reset tests need just the context. It is made for the
    // same printer and object as the first one.
    GDIINFO gdi{};
    DEVINFO dev{};
    m_second =
        RmEnablePDEV(Devmode(), 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev,
                     &dev, rendertest::kContextEngine, nullptr, m_printer, m_object.get());
    return m_second;
  }
  Qvpf::RenderPDev* m_second = nullptr;
};

TEST_F(RenderResetTest, RefusesABrokenRecordAndTouchesNeither) {
  ASSERT_NE(Enable(), nullptr);
  ASSERT_NE(EnableSecond(), nullptr);
  // An open job with an id gives the reset something to hand over, so unchanged bytes mean that it
  // stopped before copying.
  m_ctx->jobFlags |= kJobDocumentOpen;
  m_ctx->jobId = 7;
  // Spoils the signature at the end of the new record, while the old record stays valid.
  m_second->endSignature = 0x12345678;
  std::vector<BYTE> oldBytes(sizeof(RenderPDev)), newBytes(sizeof(RenderPDev));
  std::memcpy(oldBytes.data(), m_ctx, sizeof(RenderPDev));
  std::memcpy(newBytes.data(), m_second, sizeof(RenderPDev));
  // Cleared so that the error read below must come from the reset.
  SetLastError(0);
  EXPECT_EQ(RmResetPDEV(m_ctx, m_second), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(std::memcmp(oldBytes.data(), m_ctx, sizeof(RenderPDev)), 0);
  EXPECT_EQ(std::memcmp(newBytes.data(), m_second, sizeof(RenderPDev)), 0);
  EXPECT_EQ(RmResetPDEV(nullptr, m_ctx), 0);
  // Mended again so that the tear-down finds a valid record to disable.
  m_second->endSignature = kRenderPDevSignature;
}

TEST_F(RenderResetTest, HandsAnOpenJobOver) {
  ASSERT_NE(Enable(), nullptr);
  ASSERT_NE(EnableSecond(), nullptr);
  // The page flag is set along with the other two, but it does not go over: the mask below
  // includes it and the expected value leaves it out, so the new record starts without an open
  // page.
  m_ctx->jobFlags |= kJobDocumentOpen | kJobOutputBegun | kJobPageOpen;
  m_ctx->jobId = 42;
  m_ctx->pageState = 0x1 | 0x2;
  // Marks the first and the last byte, so a copy that stops short of the full block is noticed.
  m_ctx->carriedBlock[0] = 0x5A;
  m_ctx->carriedBlock[kRenderCarriedBlockSize - 1] = 0xA5;
  // Remembered now, because the reset takes the pointer out of the old record.
  DevDataRecord* paper = m_ctx->devicePaper.deviceRecord;
  m_ctx->xl.rop = 0xCC;
  m_ctx->xl.symbolSet = 590;
  m_ctx->pageDirectionCode = 3;
  // Invented addresses that are merely compared. Nothing may read through them, which is why they
  // are taken out of the new record before the tear-down.
  auto* bands = reinterpret_cast<ImageBandStore*>(0x1234);
  auto* bandList = reinterpret_cast<BandList*>(0x5678);
  m_ctx->bandStore = bands;
  m_ctx->bandList = bandList;
  EXPECT_EQ(RmResetPDEV(m_ctx, m_second), 1);
  EXPECT_EQ(m_second->jobId, 42u);
  // The graphics-state cache is copied; the image bands move.
  EXPECT_EQ(m_second->xl.rop, 0xCC);
  EXPECT_EQ(m_second->xl.symbolSet, 590);
  EXPECT_EQ(m_second->pageDirectionCode, 3u);
  EXPECT_EQ(m_second->bandStore, bands);
  EXPECT_EQ(m_second->bandList, bandList);
  // The old record has to let go of both pointers. Otherwise two contexts would hold the same
  // bands, and disabling both would release them twice.
  EXPECT_EQ(m_ctx->bandStore, nullptr);
  EXPECT_EQ(m_ctx->bandList, nullptr);
  m_second->bandStore = nullptr;
  m_second->bandList = nullptr;
  EXPECT_EQ(
      m_second->jobFlags & (kJobContinued | kJobDocumentOpen | kJobOutputBegun | kJobPageOpen),
      static_cast<DWORD>(kJobContinued | kJobDocumentOpen | kJobOutputBegun));
  EXPECT_NE(m_ctx->jobFlags & kJobHandedOver, 0u);
  // The old state bits 0x1 and 0x2 are kept, and the reset adds 0x40 to them.
  EXPECT_EQ(m_second->pageState, 0x1u | 0x2u | 0x40u);
  // Job started and output begun: the device paper record moves.
  EXPECT_EQ(m_second->devicePaper.deviceRecord, paper);
  EXPECT_EQ(m_ctx->devicePaper.deviceRecord, nullptr);
  EXPECT_EQ(m_second->carriedBlock[0], 0x5A);
  EXPECT_EQ(m_second->carriedBlock[kRenderCarriedBlockSize - 1], 0xA5);
}

TEST_F(RenderResetTest, WithoutAJobOnlyTheCarriedBlockMoves) {
  ASSERT_NE(Enable(), nullptr);
  ASSERT_NE(EnableSecond(), nullptr);
  // There is an id but no open-document flag, and the flag is what counts: the id stays behind,
  // and neither record is marked as continued or handed over.
  m_ctx->jobId = 9;
  m_ctx->carriedBlock[3] = 0x33;
  EXPECT_EQ(RmResetPDEV(m_ctx, m_second), 1);
  EXPECT_EQ(m_second->jobId, 0u);
  EXPECT_EQ(m_second->jobFlags & kJobContinued, 0u);
  EXPECT_EQ(m_ctx->jobFlags & kJobHandedOver, 0u);
  EXPECT_EQ(m_second->carriedBlock[3], 0x33);
}

TEST_F(RenderResetTest, AnEndedJobStopsTheReset) {
  ASSERT_NE(Enable(), nullptr);
  ASSERT_NE(EnableSecond(), nullptr);
  m_ctx->jobFlags |= kJobDocumentOpen;
  // With this bit in the page state the reset gives up halfway. The new record is already marked
  // as continued, but it gets neither the 0x40 bit nor the carried block. Unlike a broken
  // signature, this failure leaves a trace in the new record.
  m_ctx->pageState = 0x8000;
  m_ctx->carriedBlock[0] = 0x77;
  EXPECT_EQ(RmResetPDEV(m_ctx, m_second), 0);
  EXPECT_NE(m_second->jobFlags & kJobContinued, 0u);
  EXPECT_EQ(m_second->pageState & 0x40u, 0u);
  EXPECT_EQ(m_second->carriedBlock[0], 0);
}

// --- Surface size -------------------------------------------------------------------------

TEST_F(RenderEnableTest, SurfaceSizeInPixels) {
  Set("PrintQualityLevel", "Res600");
  DWORD width = 0, height = 0, paperWidth = 0, paperLength = 0;
  // Needs no enabled context, just the engine, the printer and the object. The figures are the
  // same as those in the GDIINFO answer at 600, so the two calculations have to change together.
  EXPECT_EQ(RmGetSurfaceSize(rendertest::kContextEngine, m_printer, m_object.get(), &width, &height,
                             &paperWidth, &paperLength),
            1);
  EXPECT_EQ(width, 4724u);
  EXPECT_EQ(height, 6780u);
  EXPECT_EQ(paperWidth, 4961u);
  EXPECT_EQ(paperLength, 7016u);
  // Takes the driver data away and starts again, after which the call has to report 0 instead of a
  // size.
  setDependentFiles({u"tq7140.vnf"});
  Begin(true);
  EXPECT_EQ(RmGetSurfaceSize(rendertest::kContextEngine, m_printer, m_object.get(), &width, &height,
                             &paperWidth, &paperLength),
            0);
}

}  // namespace
