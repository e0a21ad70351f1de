// tests/pf/render/context/rm_host_test.cpp - the render context through the print host:
// the engine's answers, the surface-size adjustment and a clean disable

#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/printoem.h"

#include "render_plugin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the render plugin through the print host the way an engine would: open the sample
// printer, read the answers in gdiInfo and devInfo, then follow devobj to the plugin's own object
// and its context. The fixture resets the host and installs the sample device before each test, so
// no test depends on what another left behind. An empty result from installRenderPlugin means
// failure, and the fatal assertion in SetUp then keeps the test body from running.
class RenderHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }
};

TEST_F(RenderHostTest, EnablePdevAnswersTheEngine) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  const GDIINFO& gdi = h->gdiInfo();
  EXPECT_EQ(gdi.ulVersion, 0x400u);
  EXPECT_EQ(gdi.ulTechnology, 2u);
  EXPECT_EQ(gdi.flTextCaps, 0x19F7u);
  // The sample prints at 300 x 600: the diagonal aspect is the two resolutions' hypotenuse,
  // and the sheet is as long in pixels as the session's y units make it.
  EXPECT_EQ(gdi.ulLogPixelsX, 300u);
  EXPECT_EQ(gdi.ulLogPixelsY, 600u);
  // sqrt(300² + 600²) = 670.8, which has to be rounded up; truncation would give 670.
  EXPECT_EQ(gdi.ulAspectXY, 671u);
  EXPECT_GT(gdi.ulHorzRes, 0u);
  EXPECT_LE(gdi.ulHorzRes, static_cast<ULONG>(gdi.szlPhysSize.cx));
  EXPECT_EQ(h->devInfo().iDitherFormat, 5u);
  EXPECT_NE(h->devInfo().hpalDefault, nullptr);
  // pdevOEM and m_renderContext are cast without a type check, so each is asserted before its
  // members are read.
  auto* object = static_cast<Qvpf::COemPDEVUni*>(h->devobj()->pdevOEM);
  ASSERT_NE(object, nullptr);
  auto* context = static_cast<Qvpf::RenderPDev*>(object->m_renderContext);
  ASSERT_TRUE(Qvpf::RenderPDevIsValid(context));
  EXPECT_EQ(context->pdevObject, object);
  EXPECT_EQ(context->printer, h->devobj()->hPrinter);
}

TEST_F(RenderHostTest, TheEngineEnumeratesTheDeviceFonts) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  // The sample's three font records, each of its own family, none installed.
  EXPECT_EQ(h->devInfo().cFonts, 3u);
  EXPECT_EQ(h->deviceFontCount(), 3u);
  EXPECT_EQ(std::u16string(h->devInfo().lfDefaultFont.lfFaceName), u"Courier");
  EXPECT_EQ(std::u16string(h->devInfo().lfAnsiVarFont.lfFaceName), u"Helvetica");
}

// The adjustment reports handled only when it changes the caller's values. The first call starts
// from zeros and gets the current resolution; the second passes that result back and finds nothing
// to change.
TEST_F(RenderHostTest, AdjustmentWithTheCurrentSizeLeavesHandledAlone) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  IPrintOemUni3* object = pftest::createRenderObject(h->module());
  ASSERT_NE(object, nullptr);
  auto* devobj = const_cast<DEVOBJ*>(h->devobj());
  DWORD area[4] = {0, 0, 0, 0};
  BOOL handled = FALSE;
  ASSERT_EQ(object->GetPDEVAdjustment(devobj, 8, area, sizeof area, &handled), S_OK);
  EXPECT_EQ(handled, TRUE);
  EXPECT_EQ(area[0], 0u);  // the first two values stay
  EXPECT_EQ(area[2], h->gdiInfo().ulHorzRes);
  EXPECT_EQ(area[3], h->gdiInfo().ulVertRes);
  // Cleared by hand, because a call that changes nothing does not write the flag and the earlier
  // TRUE would remain.
  handled = FALSE;
  ASSERT_EQ(object->GetPDEVAdjustment(devobj, 8, area, sizeof area, &handled), S_OK);
  EXPECT_EQ(handled, FALSE);
  // Zeros differ from the physical size, so handled turns TRUE again, this time from FALSE.
  DWORD paper[2] = {};
  ASSERT_EQ(object->GetPDEVAdjustment(devobj, 16, paper, sizeof paper, &handled), S_OK);
  EXPECT_EQ(handled, TRUE);
  EXPECT_EQ(paper[0], static_cast<DWORD>(h->gdiInfo().szlPhysSize.cx));
  EXPECT_EQ(paper[1], static_cast<DWORD>(h->gdiInfo().szlPhysSize.cy));
  object->Release();
}

TEST_F(RenderHostTest, DisableLeavesNoHandleBehind) {
  // Counted before opening and compared afterwards, so handles the fixture already holds do not
  // matter.
  const size_t before = host::openHandleCount();
  {
    auto h = pftest::openSampleHost();
    ASSERT_TRUE(h->isOpen());
    h->close();
  }
  EXPECT_EQ(host::openHandleCount(), before);
}

TEST_F(RenderHostTest, AResetLeavesTheNewContext) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  EXPECT_TRUE(h->reset()) << h->lastError();
  // Fetched from devobj only after the reset, so the check covers the object now in use and not a
  // pointer kept from before.
  auto* object = static_cast<Qvpf::COemPDEVUni*>(h->devobj()->pdevOEM);
  ASSERT_NE(object, nullptr);
  auto* context = static_cast<Qvpf::RenderPDev*>(object->m_renderContext);
  ASSERT_TRUE(Qvpf::RenderPDevIsValid(context));
}

}  // namespace
