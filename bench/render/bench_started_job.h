// bench/render/bench_started_job.h - the sample printer's render context in a started job
// The sample's default tray has no tray record, so its pages cannot begin: BeginPage marks
// the page open as a page begin leaves it. The printer's bytes are counted, not kept.
#pragma once

#include "bench_sample_pdev.h"

#include "qvrender/color_match.h"
#include "qvrender/font_list.h"
#include "qvrender/pg_job.h"
#include "qvrender/rm_context.h"
#include "qvrender/xl_emit.h"

#include "host/printhost.h"
#include "host/spooler.h"
#include "win/gdi.h"
#include "win/memory.h"

namespace bench_render {

/// The sample printer's render context with a started document and page.
struct StartedJob : bench_render::BenchSamplePdev {
  StartedJob() : BenchSamplePdev([] { host::setWritePrinterDiscards(true); }) {
    if (!object) return;
    ctx = Qvpf::RmEnablePDEV(
        object->m_publicDevmode, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev,
        &dev, reinterpret_cast<HANDLE>(1), host::kSamplePrinterName, printer, object.get());
    if (ctx == nullptr) return;
    object->m_renderContext = ctx;
    devobj.pdevOEM = object.get();
    surface.dhpdev = reinterpret_cast<DHPDEV>(&devobj);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Bench"), nullptr, const_cast<LPWSTR>(u"RAW")};
    StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    if (!Qvpf::PgDrvStartDoc(ctx, printer, u"Bench", 1)) return;
    // Colour matching with everything off: the colours reach the stream as they are.
    if (ctx->colorMatch == nullptr) {
      matching = static_cast<ColorMatch*>(GlobalAlloc(GPTR, sizeof(ColorMatch)));
      ctx->colorMatch = matching;
    }
    started = true;
    BeginPage();
  }
  /// What a page begin leaves: the page open, no fonts, the graphics state unknown.
  void BeginPage() {
    ctx->pageState |= Qvpf::kPageOutputBegun | Qvpf::kPageSideOpen | Qvpf::kPageLogicalOpen;
    Qvpf::FontListDiscard(ctx);
    XlResetGraphicsState(ctx);
  }
  ~StartedJob() {
    if (ctx != nullptr) {
      Qvpf::PgDrvEndDoc(ctx, 0);
      if (ctx->colorMatch == matching) ctx->colorMatch = nullptr;
      if (ctx->palette != nullptr) EngDeletePalette(ctx->palette);
      ctx->palette = nullptr;
      Qvpf::RmDisablePDEV(ctx);
      object->m_renderContext = nullptr;
    }
    if (matching != nullptr) GlobalFree(matching);
    EndDocPrinter(printer);
  }
  uint64_t bytes() const {
    auto jobs = host::jobs(host::kSamplePrinterName);
    return jobs.empty() ? 0 : jobs.back().discardedBytes;
  }

  GDIINFO gdi{};
  DEVINFO dev{};
  DEVOBJ devobj{};
  SURFOBJ surface{};
  Qvpf::RenderPDev* ctx = nullptr;
  ColorMatch* matching = nullptr;
  bool started = false;
};

}  // namespace bench_render
