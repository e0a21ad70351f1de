// tests/pf/render/entry/pdrender_pdev_test.cpp - PDEV objects of the built pdrender, enabled
// through the print host with the sample printer

#include "qvpf/devicemodelmgr.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"

#include "host/host.h"
#include "host/module.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/error.h"
#include "win/module.h"
#include "win/printoem.h"

#include "render_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Enables PDEVs in the built library and looks into the resulting objects from the test itself.
// The host gives one PDEV; enableCopy() makes further ones from a copy of the host's DEVOBJ, each
// to be given back with DisablePDEV before the render object is released. Settings are read
// through option(), which treats pdevOEM as the library's own class, so the test and the library
// must be built with the same class layout.
class PdrenderPdevTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }

  static std::unique_ptr<host::PrintHost> openHost() { return pftest::openSampleHost(); }

  /// A second PDEV of \p object over the host's DEVOBJ; its object in pdevOEM.
  /// (\p devmode: a DEVMODE of the same layout to use instead of the host's.)
  static DEVOBJ enableCopy(IPrintOemUni3* object, const host::PrintHost& h,
                           DEVMODEW* devmode = nullptr) {
    DEVOBJ d = *h.devobj();
    // The copied DEVOBJ still points at the host's PDEV object, so that pointer is cleared before
    // a new one is made.
    d.pdevOEM = nullptr;
    if (devmode != nullptr) {
      const auto* base = reinterpret_cast<const BYTE*>(d.pPublicDM);
      // Keeps the private part at the same distance from the public one. If the host's private
      // part begins 220 bytes after its public DEVMODE, the new pointer is devmode + 220.
      d.pOEMDM = reinterpret_cast<BYTE*>(devmode) + (static_cast<const BYTE*>(d.pOEMDM) - base);
      d.pPublicDM = devmode;
    }
    GDIINFO gdi = h.gdiInfo();
    DEVINFO info = h.devInfo();
    DRVENABLEDATA ded{};
    PDEVOEM out = nullptr;
    WCHAR name[] = u"Sample";
    EXPECT_EQ(object->EnablePDEV(&d, name, 0, nullptr, sizeof gdi, &gdi, sizeof info, &info, &ded,
                                 &out),
              S_OK);
    d.pdevOEM = out;
    return d;
  }

  static std::string option(const DEVOBJ& d, const char* feature) {
    auto* pdev = static_cast<Qvpf::COemPDEVUni*>(d.pdevOEM);
    std::string value;
    if (pdev == nullptr) return "(none)";
    pdev->GetSetting(feature, value);
    return value;
  }
};

// Checks that the object keeps its own private DEVMODE equal to the caller's, has a valid render
// context and a description, and reads settings both from the public DEVMODE and from the
// plug-in's stores.
TEST_F(PdrenderPdevTest, EnableMakesAnObjectWithTheJobSettings) {
  auto h = openHost();
  ASSERT_TRUE(h->isOpen());
  auto* pdev = static_cast<Qvpf::COemPDEVUni*>(h->devobj()->pdevOEM);
  ASSERT_NE(pdev, nullptr);
  EXPECT_NE(pdev->GetPrivateDevmode(), nullptr);
  EXPECT_TRUE(pdev->IsSamePrivateDevmode(static_cast<const BYTE*>(h->devobj()->pOEMDM)));
  EXPECT_TRUE(Qvpf::RenderPDevIsValid(static_cast<Qvpf::RenderPDev*>(pdev->m_renderContext)));
  EXPECT_NE(pdev->m_description, nullptr);
  // Settings of the public DEVMODE read through the PDEV's manager.
  EXPECT_EQ(option(*h->devobj(), "TTOption"), "SubDev");
  // Settings of the plug-in's own stores; the default part carries the description's
  // defaults ("Collate" is the sample's own feature as well, default "On").
  EXPECT_EQ(option(*h->devobj(), "Collate"), "On");
  EXPECT_EQ(option(*h->devobj(), "PDLKind"), "HBPL");
  EXPECT_EQ(option(*h->devobj(), "OutputColor"), "Color");
}

// The program name changes more than the settings view: dmTTOption in the caller's public DEVMODE
// is rewritten to the bitmap value as well.
TEST_F(PdrenderPdevTest, FrameMakerGetsTrueTypeAsBitmapInAnyCase) {
  for (const char16_t* line : {u"C:\\Apps\\FrameMaker.exe", u"C:\\Apps\\FRAMEMAKER.EXE"}) {
    SCOPED_TRACE(host::toUtf8(line));
    host::setCommandLine(line);
    auto h = openHost();
    ASSERT_TRUE(h->isOpen());
    EXPECT_EQ(option(*h->devobj(), "TTOption"), "Bitmap");
    EXPECT_EQ(option(*h->devobj(), "TrueTypeFont"), "UseTrueTypeFont");
    EXPECT_EQ(h->devobj()->pPublicDM->dmTTOption, DMTT_BITMAP);
  }
}

// A copy of its own: no core interface was ever published in it.
TEST_F(PdrenderPdevTest, NoOverrideBeforeTheCoreIsKnown) {
  // This host is opened under the spooler's name and with the ordinary library, so its DEVMODE
  // still has the unchanged TrueType option. The program name changes only after that, for the
  // separate copy.
  auto h = openHost();
  const std::u16string path = host::installDriverLibrary(
      host::kSamplePrinterName, QV_PDRENDER_BUILT, u"pdrender_nocore.dll");
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  IPrintOemUni3* object = pftest::createRenderObject(module);
  ASSERT_NE(object, nullptr);
  host::setCommandLine(u"C:\\Apps\\FrameMaker.exe");
  // The second PDEV works on a copy of the DEVMODE. The assertion on DMTT_SUBDEV fixes the
  // starting value, without which the unchanged value at the end would prove nothing.
  std::vector<uint8_t> devmode = h->devmode();
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  ASSERT_EQ(dm->dmTTOption, DMTT_SUBDEV);
  DEVOBJ d = enableCopy(object, *h, dm);
  ASSERT_NE(d.pdevOEM, nullptr);
  EXPECT_EQ(dm->dmTTOption, DMTT_SUBDEV);
  EXPECT_EQ(object->DisablePDEV(&d), S_OK);
  object->Release();
}

// 220 bytes is the size of a complete DEVMODEW. With 156 on either side neither field is copied,
// although dmTTOption at byte 98 would still fit; dmICMMethod at byte 188 would not. The two
// fields are thus taken over together or not at all.
TEST_F(PdrenderPdevTest, ResetCopiesTrueTypeAndIcmOnlyBetweenFullDevmodes) {
  auto h = openHost();
  IPrintOemUni3* object = pftest::createRenderObject(h->module());
  ASSERT_NE(object, nullptr);
  struct Case {
    WORD oldSize, newSize;
    bool copied;
  };
  for (const Case& c : {Case{220, 220, true}, Case{156, 220, false}, Case{220, 156, false},
                        Case{156, 156, false}}) {
    SCOPED_TRACE(std::to_string(c.oldSize) + " -> " + std::to_string(c.newSize));
    DEVOBJ from = enableCopy(object, *h);
    DEVOBJ to = enableCopy(object, *h);
    // Both public parts are local copies that start out equal and replace the pointers only after
    // enabling. Old values 3 and 4 against new values 1 and 1 then show for each field whether it
    // was copied.
    DEVMODEW oldDm = *h->devobj()->pPublicDM, newDm = oldDm;
    oldDm.dmSize = c.oldSize;
    newDm.dmSize = c.newSize;
    oldDm.dmTTOption = 3;
    oldDm.dmICMMethod = 4;
    newDm.dmTTOption = 1;
    newDm.dmICMMethod = 1;
    from.pPublicDM = &oldDm;
    to.pPublicDM = &newDm;
    // Two render contexts without a job: the hand-over succeeds.
    EXPECT_EQ(object->ResetPDEV(&from, &to), S_OK);
    EXPECT_EQ(newDm.dmTTOption, c.copied ? 3 : 1);
    EXPECT_EQ(newDm.dmICMMethod, c.copied ? 4u : 1u);
    object->DisablePDEV(&from);
    object->DisablePDEV(&to);
    // DisablePDEV also clears the pointer in the DEVOBJ, so the object cannot be reached through
    // it again.
    EXPECT_EQ(to.pdevOEM, nullptr);
  }
  object->Release();
}

TEST_F(PdrenderPdevTest, PdevsEnabledOnThreadsAtOnce) {
  auto h = openHost();
  IPrintOemUni3* object = pftest::createRenderObject(h->module());
  ASSERT_NE(object, nullptr);
  // Sized in advance, so that each thread writes its own element and the vector does not move its
  // elements while the threads run.
  std::vector<DEVOBJ> made(4);
  std::vector<std::thread> threads;
  for (auto& d : made) threads.emplace_back([&d, object, &h] { d = enableCopy(object, *h); });
  // All threads are joined before any result is read or any PDEV disabled.
  for (auto& t : threads) t.join();
  for (auto& d : made) {
    EXPECT_NE(d.pdevOEM, nullptr);
    object->DisablePDEV(&d);
  }
  object->Release();
}

}  // namespace
