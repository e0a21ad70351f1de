// tests/pf/render/context/render_context_base.h - a render context enabled over the sample
// printer's PDEV object
// The description has tq7140_renderpaper.vnfi merged on top, whose settings serve the
// paper and font items (the resolution, item 20, is "PrintQualityLevel"); a test sets
// them, then enables.
#pragma once

#include "render_pdev_base.h"

#include "qvrender/rm_access.h"
#include "qvrender/rm_context.h"
#include "win/winddi.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace rendertest {

/// Any non-null engine handle: the render context only keeps it.
inline HANDLE const kContextEngine = reinterpret_cast<HANDLE>(0x5EED);

class RenderContextTest : public RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    m_overlay = readHostText(driverFile(u"tq7140_renderpaper.vnfi"));
    Begin(true);
  }
  void TearDown() override {
    Disable();
    RenderPDevTest::TearDown();
  }

  /// The PDEV object again, with or without the "*RM" keys, the overlay on top.
  void Begin(bool withRenderKeys) {
    Disable();
    Start(withRenderKeys, m_overlay.c_str());
  }

  /// Enables a context over the object into m_gdi and m_dev. \returns it (also m_ctx).
  Qvpf::RenderPDev* Enable(ULONG gdiSize = sizeof(GDIINFO), ULONG devSize = sizeof(DEVINFO)) {
    Disable();
    m_ctx = Qvpf::RmEnablePDEV(Devmode(), 0, nullptr, gdiSize, reinterpret_cast<ULONG*>(&m_gdi),
                               devSize, &m_dev, kContextEngine, host::kSamplePrinterName, m_printer,
                               m_object.get());
    return m_ctx;
  }

  /// Disables m_ctx as the plug-in does: its palette, then the record.
  void Disable() { DisableContext(m_ctx); }
  static void DisableContext(Qvpf::RenderPDev*& ctx) {
    if (ctx == nullptr) return;
    if (ctx->palette != nullptr) EngDeletePalette(ctx->palette);
    ctx->palette = nullptr;
    Qvpf::RmDisablePDEV(ctx);
    RmReleaseResourceModule();
    ctx = nullptr;
  }

  std::string m_overlay;
  Qvpf::RenderPDev* m_ctx = nullptr;
  GDIINFO m_gdi{};
  DEVINFO m_dev{};
};

}  // namespace rendertest
