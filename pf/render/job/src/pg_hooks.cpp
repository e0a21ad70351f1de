// pf/render/job/src/pg_hooks.cpp - the document and page entries of the hook table
// Each entry finds the render context through the surface (its dhpdev is the DEVOBJ,
// whose pdevOEM is the PDEV object holding the context) and runs the render part of the
// call; without an intact context the answer is FALSE with ERROR_INVALID_PARAMETER.

#include "qvrender/pg_job.h"

#include "qvrender/oem_entry.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_escape.h"
#include "qvrender/rm_items.h"
#include "win/error.h"
#include "win/printoem.h"

namespace Qvpf {

COemPDEVUni* PgSurfaceObject(SURFOBJ* surface) {
  if (surface == nullptr || surface->dhpdev == nullptr) return nullptr;
  auto* devobj = reinterpret_cast<DEVOBJ*>(surface->dhpdev);
  return static_cast<COemPDEVUni*>(devobj->pdevOEM);
}

RenderPDev* PgSurfaceContext(SURFOBJ* surface) {
  COemPDEVUni* object = PgSurfaceObject(surface);
  auto* pdev = object != nullptr ? static_cast<RenderPDev*>(object->m_renderContext) : nullptr;
  if (RenderPDevIsValid(pdev)) return pdev;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

namespace pg_hooks {

RenderPDev* ContextOf(SURFOBJ* surface) { return PgSurfaceContext(surface); }

BOOL StartDocHook(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  RenderPDev* pdev = ContextOf(surface);
  if (pdev == nullptr) return FALSE;
  ItemSnapshotLoad(pdev, true);
  return PgDrvStartDoc(pdev, pdev->pdevObject != nullptr ? pdev->pdevObject->m_printer : nullptr,
                       documentName, jobId);
}

BOOL StartPageHook(SURFOBJ* surface) {
  RenderPDev* pdev = ContextOf(surface);
  return pdev != nullptr ? PgDrvStartPage(pdev) : FALSE;
}

BOOL SendPageHook(SURFOBJ* surface) {
  RenderPDev* pdev = ContextOf(surface);
  return pdev != nullptr ? PgDrvSendPage(pdev) : FALSE;
}

BOOL EndDocHook(SURFOBJ* surface, FLONG flags) {
  RenderPDev* pdev = ContextOf(surface);
  return pdev != nullptr ? PgDrvEndDoc(pdev, flags) : FALSE;
}

}  // namespace pg_hooks

void PgInstallDocumentHooks() {
  PdSetHook(INDEX_DrvStartDoc, reinterpret_cast<PFN>(&pg_hooks::StartDocHook));
  PdSetHook(INDEX_DrvStartPage, reinterpret_cast<PFN>(&pg_hooks::StartPageHook));
  PdSetHook(INDEX_DrvSendPage, reinterpret_cast<PFN>(&pg_hooks::SendPageHook));
  PdSetHook(INDEX_DrvEndDoc, reinterpret_cast<PFN>(&pg_hooks::EndDocHook));
  PgInstallEscapeHook();
}

}  // namespace Qvpf
