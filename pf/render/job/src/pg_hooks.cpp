// pf/render/job/src/pg_hooks.cpp - the entries of the hook table
// Each entry checks its arguments, finds the render context through the surface (its
// dhpdev is the DEVOBJ, whose pdevOEM is the PDEV object holding the context), forwards
// to the page content, the job sequencing or the engine, and traces itself: TraceIn, the
// work, TraceOut with the answer, TraceTime. A missing argument or context answers FALSE
// with ERROR_INVALID_PARAMETER. The device-font hooks and DrvEscape are set elsewhere.

#include "qvrender/pg_job.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/log.h"
#include "qvrender/document_info.h"
#include "qvrender/esc_streamdata.h"
#include "qvrender/font_list.h"
#include "qvrender/oem_entry.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/render_blit.h"
#include "qvrender/render_text.h"
#include "qvrender/rm_escape.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_strokefill.h"
#include "qvrender/rm_trace.h"
#include "qvrender/rm_transparent.h"
#include "qvrender/xl_brush.h"
#include "win/error.h"
#include "win/printoem.h"

#include <new>

namespace Qvpf {

// Connects GDI's drawing and document calls to the renderer. PgInstallDocumentHooks registers the
// entries; most of them run their work inside Traced, while a few go straight to the engine. The
// document calls share state in the PDEV object: StartDocHook creates the document information and
// may mark the job as an application job, the page entries then answer TRUE without output, and
// EndDocHook aborts such a job and drops the information. Both PgSurface functions rely on dhpdev
// pointing to a DEVOBJ, so they suit only surfaces of this driver.
COemPDEVUni* PgSurfaceObject(SURFOBJ* surface) {
  if (surface == nullptr || surface->dhpdev == nullptr) return nullptr;
  auto* devobj = reinterpret_cast<DEVOBJ*>(surface->dhpdev);
  return static_cast<COemPDEVUni*>(devobj->pdevOEM);
}

// The last error is set only on failure, so callers can return FALSE straight away when they get
// null.
RenderPDev* PgSurfaceContext(SURFOBJ* surface) {
  COemPDEVUni* object = PgSurfaceObject(surface);
  auto* pdev = object != nullptr ? static_cast<RenderPDev*>(object->m_renderContext) : nullptr;
  if (RenderPDevIsValid(pdev)) return pdev;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

namespace pg_hooks {

// Both bytes are 0xCC, the plain source copy, so the foreground and background halves of the ROP4
// act alike and a mask makes no difference to the operation.
constexpr ROP4 kSourceCopy = 0xCCCC;
constexpr int32_t kLogStartDoc = 0x100000;
constexpr int32_t kLogStartPage = 0x200000;

// Lets an entry refuse in one expression; the BOOL return type matches that of the work passed to
// Traced.
BOOL Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

/// The common frame of a traced entry around \p work.
template <class Work>
BOOL Traced(const char* name, Work work) {
  TraceIn("%s", name);
  // A return inside the work leaves only the lambda, so the closing trace lines are also written
  // for refused calls. Code that returns before Traced is called, as the page entries do for
  // application jobs, leaves no trace.
  const BOOL result = work();
  TraceOut("%s RetValue = %d", name, static_cast<int>(result));
  TraceTime(name);
  return result;
}

// A missing object counts as an ordinary job, so that the entry goes on to the context check and
// fails there with the proper error.
bool ApplicationJob(COemPDEVUni* object) {
  return object != nullptr && object->m_applicationJob == 1;
}

/// The framework log's dumps around a document or page call (its bits switch them).
void LogDevmodes(COemPDEVUni* object, int32_t bit, const char* line) {
  CLog log(1);
  const int32_t flags = GetLogSwitch();
  // The bit for the occasion must be set before anything is logged; the other bits then choose
  // which of the dumps follow. Both the public devmode and the device model may be missing, and
  // their dumps are then left out.
  if ((flags & bit) == 0 || object == nullptr) return;
  log << line << '\n';
  if (object->m_publicDevmode != nullptr) {
    if ((flags & kLogPublicDevmode) != 0) DumpPublicDevmode(log, *object->m_publicDevmode);
    if ((flags & kLogDmFields) != 0) DumpDmFields(log, *object->m_publicDevmode);
  }
  if ((flags & kLogPrivateSettings) != 0 && object->GetDeviceModelMgr() != nullptr)
    DumpPrivateDevmodeDm(log, *object->GetDeviceModelMgr());
  log.flush();
}

// --- Blits --------------------------------------------------------------------------

BOOL CopyBitsHook(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                  RECTL* targetRect, POINTL* sourcePoint) {
  return Traced("DrvCopyBits", [&]() -> BOOL {
    if (target == nullptr || source == nullptr || targetRect == nullptr) return Refuse();
    // A device-format source cannot be read: the rectangle is erased to white.
    if (source->iType != STYPE_BITMAP) return EngEraseSurface(target, targetRect, 0xFFFFFFFF);
    if (target->iType != STYPE_DEVICE) return Refuse();
    // Only the size of the source rectangle is used: that of the target.
    RECTL sourceRect = *targetRect;
    // With no mask, brush or adjustment, the copy uses the same path as the other blits;
    // kBltCopyBits tells the renderer which entry it came from.
    return RenderBitBlt(target, source, nullptr, clip, xlate, targetRect, &sourceRect, sourcePoint,
                        nullptr, nullptr, nullptr, kSourceCopy, kBltCopyBits, nullptr, 0);
  });
}

BOOL BitBltHook(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                RECTL* targetRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                POINTL* brushOrigin, ROP4 rop4) {
  return Traced("DrvBitBlt", [&]() -> BOOL {
    // The source is not required here, since a raster operation may use the brush or the target
    // alone.
    if (target == nullptr || targetRect == nullptr) return Refuse();
    // A bit blit does not scale, so the source rectangle is a copy of the target's. Where the
    // source is read from is given by sourcePoint.
    RECTL sourceRect = *targetRect;
    return RenderBitBlt(target, source, mask, clip, xlate, targetRect, &sourceRect, sourcePoint,
                        maskPoint, brush, brushOrigin, rop4, kBltBitBlt, nullptr, 0);
  });
}

BOOL StretchBltHook(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                    COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* targetRect,
                    RECTL* sourceRect, POINTL* maskPoint, ULONG mode) {
  return Traced("DrvStretchBlt", [&]() -> BOOL {
    if (target == nullptr || sourceRect == nullptr) return Refuse();
    // The renderer takes the source origin as a point of its own, so it is derived from the
    // rectangle's top left corner. The rectangle is read here and must therefore be checked first.
    POINTL sourcePoint{sourceRect->left, sourceRect->top};
    // This entry receives neither a brush nor a raster operation: it passes a null brush and the
    // plain source copy, and the halftone origin takes the place of the brush origin.
    return RenderBitBlt(target, source, mask, clip, xlate, targetRect, sourceRect, &sourcePoint,
                        maskPoint, nullptr, halftoneOrigin, kSourceCopy, kBltStretchBlt, adjustment,
                        mode);
  });
}

BOOL StretchBltRopHook(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                       XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* brushOrigin,
                       RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG mode,
                       BRUSHOBJ* brush, ROP4 rop4) {
  return Traced("DrvStretchBltROP", [&]() -> BOOL {
    if (target == nullptr || sourceRect == nullptr) return Refuse();
    POINTL sourcePoint{sourceRect->left, sourceRect->top};
    // Unlike StretchBltHook, this one passes on the caller's brush and raster operation; the mode
    // and the colour adjustment go through in the same way.
    return RenderBitBlt(target, source, mask, clip, xlate, targetRect, sourceRect, &sourcePoint,
                        maskPoint, brush, brushOrigin, rop4, kBltStretchBltRop, adjustment, mode);
  });
}

BOOL PlgBltHook(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                COLORADJUSTMENT* adjustment, POINTL* brushOrigin, POINTFIX* points, RECTL* rect,
                POINTL* maskPoint, ULONG mode) {
  // The engine does the drawing. Its result is not handed on: GDI gets TRUE whatever the engine
  // answers.
  EngPlgBlt(target, source, mask, clip, xlate, adjustment, brushOrigin, points, rect, maskPoint,
            mode);
  return TRUE;
}

BOOL AlphaBlendHook(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                    RECTL* targetRect, RECTL* sourceRect, BLENDOBJ* blend) {
  // The trace shows the renderer's own result, while GDI is told TRUE in either case. To find a
  // failed blend, look at the trace and not at the return value.
  Traced("DrvAlphaBlend",
         [&] { return RmAlphaBlend(target, source, clip, xlate, targetRect, sourceRect, blend); });
  return TRUE;
}

BOOL TransparentBltHook(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                        RECTL* targetRect, RECTL* sourceRect, ULONG transparent, ULONG reserved) {
  // Handled like the alpha blend: the real result appears in the trace only.
  Traced("DrvTransparentBlt", [&] {
    return RmTransparentBlt(target, source, clip, xlate, targetRect, sourceRect, transparent,
                            reserved);
  });
  return TRUE;
}

BOOL GradientFillHook(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                      ULONG vertexCount, PVOID mesh, ULONG meshCount, RECTL* extents,
                      POINTL* ditherOrigin, ULONG mode) {
  // Left to the engine without a trace, and answered with TRUE as in PlgBltHook.
  EngGradientFill(target, clip, xlate, vertices, vertexCount, mesh, meshCount, extents,
                  ditherOrigin, mode);
  return TRUE;
}

// --- Brushes, paths, lines, text -------------------------------------------------------

BOOL RealizeBrushHook(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                      XLATEOBJ* xlate, ULONG hatch) {
  // The arguments are not checked here; the renderer receives them as GDI passed them, and its
  // result decides whether the brush counts as realized.
  return Traced("DrvRealizeBrush",
                [&] { return RenderRealizeBrush(brush, target, pattern, mask, xlate, hatch); });
}

bool LineArgumentsGiven(SURFOBJ* surface, PATHOBJ* path, XFORMOBJ* transform, LINEATTRS* line) {
  if (surface == nullptr || path == nullptr || line == nullptr) return false;
  // A geometric line has its width in world units and needs the transform to reach device units; a
  // cosmetic line does without, so a null transform is accepted for it.
  return (line->fl & LA_GEOMETRIC) == 0 || transform != nullptr;
}

BOOL StrokePathHook(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                    BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
  return Traced("DrvStrokePath", [&]() -> BOOL {
    if (!LineArgumentsGiven(surface, path, transform, line)) return Refuse();
    // The last argument selects the work: 1 strokes, 2 fills and 3, the sum of the two, does both.
    // A stroke has no fill brush and passes 0 for the fill options.
    return RenderStrokeFillPath(surface, path, clip, transform, brush, line, nullptr, brushOrigin,
                                mix, 0, 1);
  });
}

BOOL FillPathHook(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                  POINTL* brushOrigin, MIX mix, FLONG options) {
  return Traced("DrvFillPath", [&]() -> BOOL {
    if (surface == nullptr || path == nullptr) return Refuse();
    // The fill brush goes in the slot after the line attributes; transform, stroke brush and line
    // stay null, which fits work 2.
    return RenderStrokeFillPath(surface, path, clip, nullptr, nullptr, nullptr, brush, brushOrigin,
                                mix, options, 2);
  });
}

BOOL StrokeAndFillPathHook(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                           BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin,
                           MIX mix, FLONG options) {
  return Traced("DrvStrokeAndFillPath", [&]() -> BOOL {
    // The line attributes are needed because this entry strokes as well; the check is the one used
    // by StrokePathHook.
    if (!LineArgumentsGiven(surface, path, transform, line)) return Refuse();
    return RenderStrokeFillPath(surface, path, clip, transform, stroke, line, fill, brushOrigin,
                                mix, options, 3);
  });
}

BOOL LineToHook(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2,
                LONG y2, RECTL* bounds, MIX mix) {
  // Drawn by the engine, with its result not passed on.
  EngLineTo(surface, clip, brush, x1, y1, x2, y2, bounds, mix);
  return TRUE;
}

BOOL TextOutHook(SURFOBJ* surface, STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                 RECTL* opaqueRect, BRUSHOBJ* foreground, BRUSHOBJ* opaque, POINTL* origin,
                 MIX mix) {
  return Traced("DrvTextOut", [&] {
    // The arguments go to the renderer unchecked, and its result is returned to GDI.
    return RenderTextOut(surface, text, font, clip, extra, opaqueRect, foreground, opaque, origin,
                         mix);
  });
}

// Zero is DCR_SOLID, which tells GDI to use a solid colour in place of a dithered brush.
ULONG DitherColorHook(DHPDEV, ULONG, ULONG, ULONG*) { return 0; }

// --- Document and page --------------------------------------------------------------

BOOL StartDocHook(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  COemPDEVUni* object = PgSurfaceObject(surface);
  LogDevmodes(object, kLogStartDoc, "<UNI::OEMStartDoc> in");
  if (object != nullptr && object->GetDeviceModelMgr() != nullptr) {
    // The job settings are prepared before the item snapshot is loaded, and both happen before
    // PgDrvStartDoc, so the document starts with the settings of this job.
    object->GetDeviceModelMgr()->PrepareJobSettings();
    auto* context = static_cast<RenderPDev*>(object->m_renderContext);
    if (RenderPDevIsValid(context)) ItemSnapshotLoad(context, true);
  }
  if (object != nullptr && jobId != 0) {
    // The allocation may give null, which is stored too; that is why info is tested before each
    // use below. A job number of 0 skips the whole block and creates no document information.
    auto* info = new (std::nothrow) DocumentInfoUni;
    object->SetDocumentInfo(info);
    int32_t kind = 0;
    CDeviceModelMgr* manager = object->GetDeviceModelMgr();
    // The value 1 marks an application job. StartPageHook and SendPageHook then do no work, and
    // EndDocHook turns the end into an abort. The document itself is still started below.
    if (manager != nullptr && manager->GetOptionInt("DocEventCreateJobType", kind) == S_OK &&
        kind == 1)
      object->m_applicationJob = 1;
    // The number is stored only when the field is a 32-bit integer, because the raw bytes of jobId
    // are handed over.
    if (info != nullptr && JobInfoRecord::GetFieldType(JobInfoField::JobId) == kJobInfoInt32)
      info->jobInfo.SetData(JobInfoField::JobId, &jobId, sizeof jobId);
    // State 1 moves to 2; any other state becomes 3, and only there is the job information file
    // handled, provided the job is not an application job. The mark must therefore be set before
    // this point.
    if (object->m_streamState == 1) {
      object->m_streamState = 2;
    } else {
      object->m_streamState = 3;
      if (!ApplicationJob(object) && info != nullptr) {
        CEscapeStreamData file;
        file.HandleJobInfoFile(reinterpret_cast<DEVOBJ*>(surface->dhpdev), jobId, surface);
      }
    }
  }
  // Fetched outside the traced work, because the dump inside it takes the context before the null
  // check refuses the call.
  RenderPDev* pdev = PgSurfaceContext(surface);
  const BOOL result = Traced("DrvStartDoc", [&]() -> BOOL {
    TraceDump(kTraceOccasionStartDoc, "<INPUT  DEVMODE>", pdev,
              object != nullptr ? object->m_publicDevmode : nullptr);
    if (pdev == nullptr) return Refuse();
    // The object cannot be null here: the context was reached through it.
    return PgDrvStartDoc(pdev, object->m_printer, documentName, jobId);
  });
  LogDevmodes(object, kLogStartDoc, "<UNI::OEMStartDoc> out");
  return result;
}

BOOL StartPageHook(SURFOBJ* surface) {
  COemPDEVUni* object = PgSurfaceObject(surface);
  LogDevmodes(object, kLogStartPage, "<UNI::OEMStartPage>\tin");
  // Tested after the log but before pageStarted is set, so an application job leaves the document
  // information unchanged.
  if (ApplicationJob(object)) return TRUE;
  if (object != nullptr && object->GetDocumentInfo() != nullptr)
    object->GetDocumentInfo()->pageStarted = 1;
  return Traced("DrvStartPage", [&]() -> BOOL {
    RenderPDev* pdev = PgSurfaceContext(surface);
    TraceDump(kTraceOccasionStartPage, "<INPUT  DEVMODE>", pdev,
              object != nullptr ? object->m_publicDevmode : nullptr);
    // PgSurfaceContext has already set the last error when the context is missing, so a bare FALSE
    // is enough.
    return pdev != nullptr ? PgDrvStartPage(pdev) : FALSE;
  });
}

BOOL SendPageHook(SURFOBJ* surface) {
  // Must mirror the test in StartPageHook: a page that was never started must not be sent.
  if (ApplicationJob(PgSurfaceObject(surface))) return TRUE;
  return Traced("DrvSendPage", [&]() -> BOOL {
    RenderPDev* pdev = PgSurfaceContext(surface);
    return pdev != nullptr ? PgDrvSendPage(pdev) : FALSE;
  });
}

BOOL EndDocHook(SURFOBJ* surface, FLONG flags) {
  COemPDEVUni* object = PgSurfaceObject(surface);
  // The caller's flags are replaced, so a job whose pages were skipped ends as aborted and not as
  // a complete document.
  if (ApplicationJob(object)) flags = ED_ABORTDOC;
  const BOOL result = Traced("DrvEndDoc", [&]() -> BOOL {
    RenderPDev* pdev = PgSurfaceContext(surface);
    return pdev != nullptr ? PgDrvEndDoc(pdev, flags) : FALSE;
  });
  // Done after PgDrvEndDoc and whatever its result. PdevGetJclData can make no trailer without the
  // document information, so clearing it earlier would be too soon.
  if (object != nullptr) object->SetDocumentInfo(nullptr);
  return result;
}

// The cast removes the type, so the compiler no longer checks a hook against its index. The
// parameters and calling convention of an entry must match the DDI prototype exactly.
template <class F>
PFN Fn(F f) {
  return reinterpret_cast<PFN>(f);
}

}  // namespace pg_hooks

void PgInstallDocumentHooks() {
  using namespace pg_hooks;
  // An index and its entry must belong together; a wrong pair compiles and fails only when GDI
  // calls it. A new hook needs its line here to be reached.
  PdSetHook(INDEX_DrvAlphaBlend, Fn(&AlphaBlendHook));
  PdSetHook(INDEX_DrvBitBlt, Fn(&BitBltHook));
  PdSetHook(INDEX_DrvCopyBits, Fn(&CopyBitsHook));
  PdSetHook(INDEX_DrvDitherColor, Fn(&DitherColorHook));
  PdSetHook(INDEX_DrvFillPath, Fn(&FillPathHook));
  PdSetHook(INDEX_DrvGradientFill, Fn(&GradientFillHook));
  PdSetHook(INDEX_DrvLineTo, Fn(&LineToHook));
  PdSetHook(INDEX_DrvPlgBlt, Fn(&PlgBltHook));
  PdSetHook(INDEX_DrvRealizeBrush, Fn(&RealizeBrushHook));
  PdSetHook(INDEX_DrvStretchBlt, Fn(&StretchBltHook));
  PdSetHook(INDEX_DrvStretchBltROP, Fn(&StretchBltRopHook));
  PdSetHook(INDEX_DrvStrokeAndFillPath, Fn(&StrokeAndFillPathHook));
  PdSetHook(INDEX_DrvStrokePath, Fn(&StrokePathHook));
  PdSetHook(INDEX_DrvTextOut, Fn(&TextOutHook));
  PdSetHook(INDEX_DrvTransparentBlt, Fn(&TransparentBltHook));
  PdSetHook(INDEX_DrvStartDoc, Fn(&StartDocHook));
  PdSetHook(INDEX_DrvEndDoc, Fn(&EndDocHook));
  PdSetHook(INDEX_DrvStartPage, Fn(&StartPageHook));
  PdSetHook(INDEX_DrvSendPage, Fn(&SendPageHook));
  PgInstallEscapeHook();
}

}  // namespace Qvpf
