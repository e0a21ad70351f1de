// pf/render/src/entry/oem_uni3.cpp - the class factory and the rendering object

#include "qvrender/pd_enable.h"
#include "entry/pd_hooks.h"
#include "qvrender/oem_entry.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_trace.h"

#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/oeminfo.h"
#include "qvpf/vnf_cache.h"
#include "win/error.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Makes the plug-in's COM rendering object and answers the calls the printer core puts to it.
// PdDllGetClassObject hands out a COemCF, whose CreateInstance makes a COemUni3.
// PublishDriverInterface stores the core's interfaces in that object, EnableDriver picks the hook
// table for the process, and EnablePDEV builds a COemPDEVUni and attaches a render context to it.
// ResetPDEV carries state from an old PDEV to a new one, and DisablePDEV takes context and object
// down together. The two counters here tell PdDllCanUnloadNow whether the module is still in use.
std::atomic<LONG> g_pdObjectsCreated{0};
std::atomic<LONG> g_pdServerLocks{0};

}  // namespace

HRESULT PdDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(clsid, CLSID_OEMRENDER)) return CLASS_E_CLASSNOTAVAILABLE;
  // The factory must start with a reference count of 1. QueryInterface adds the caller's reference
  // and Release drops the first one, so on success the caller holds the only reference, and on an
  // unknown iid the count reaches zero and the factory deletes itself.
  auto* factory = new (std::nothrow) COemCF;
  if (factory == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

HRESULT PdDllCanUnloadNow() {
  return (g_pdObjectsCreated.load() != 0 || g_pdServerLocks.load() != 0) ? S_FALSE : S_OK;
}

// --- COemCF ---------------------------------------------------------------------------

HRESULT COemCF::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG COemCF::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG COemCF::Release() {
  // The new count is kept in a local because m_refs must not be read once the object has deleted
  // itself.
  LONG n = --m_refs;
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT COemCF::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  auto* object = new (std::nothrow) COemUni3;
  if (object == nullptr) return E_OUTOFMEMORY;
  ++g_pdObjectsCreated;
  HRESULT hr = object->QueryInterface(iid, out);
  // Drops the creation reference, as the factory's own creation does. If QueryInterface refused
  // the iid, this is the last reference and the new object is destroyed here.
  object->Release();
  return hr;
}

HRESULT COemCF::LockServer(BOOL lock) {
  if (lock)
    ++g_pdServerLocks;
  else
    --g_pdServerLocks;
  return S_OK;
}

// --- COemUni3 -------------------------------------------------------------------------

HRESULT COemUni3::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IPrintOemUni3)) {
    *out = static_cast<IPrintOemUni3*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG COemUni3::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG COemUni3::Release() {
  LONG n = --m_refs;
  if (n != 0) return static_cast<ULONG>(n);
  // The last reference is gone, so everything the object holds is let go before it deletes itself.
  // m_driver can already be null here because DisableDriver releases it too.
  if (m_driver != nullptr) m_driver->Release();
  m_driver = nullptr;
  m_devmode.reset();
  if (m_core != nullptr) m_core->Release();
  m_core = nullptr;
  delete this;
  return 0;
}

HRESULT COemUni3::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  return Qvpf::OemGetInfo(mode, buffer, size, needed);
}

HRESULT COemUni3::DevMode(DWORD mode, POEMDMPARAM param) {
  if (param == nullptr) return E_INVALIDARG;
  // The handler is made on the first call, with that call's printer handle, and later calls reuse
  // it.
  if (!m_devmode) {
    m_devmode.reset(new (std::nothrow)
                        Qvpf::CDevmodeHandler(param->hPrinter, Qvpf::kDevmodeOwnerRender));
    // The core must not take an untouched buffer for an answered request.
    if (!m_devmode) return E_OUTOFMEMORY;
  }
  switch (mode) {
    case OEMDM_SIZE:
      param->cbBufSize = m_devmode->GetPrivateDevmodeSize(param);
      return S_OK;
    case OEMDM_DEFAULT: {
      // A ready default from the handler ends the case here. Any other result, S_FALSE included,
      // leads to building one from the device model below.
      HRESULT hr = m_devmode->GetDefaultDevmode(param);
      if (hr == S_OK) return hr;
      if (m_description == nullptr) {
        try {
          m_description = Qvpf::CVNFSingleton::GetInstance()->Get(param->hPrinter);
        } catch (const std::exception&) {
          // A missing description does not stop the build, which goes on with null. As
          // m_description stays null, the next request that gets this far asks the cache again.
          m_description = nullptr;
        }
      }
      // The temporary manager gets its handle, core and description before Initialize. Both
      // devmodes are null because a default is being built and there are no earlier settings to
      // start from.
      auto manager = std::make_unique<Qvpf::CDeviceModelMgrDdm>();
      manager->SetPrinterHandle(param->hPrinter);
      manager->SetPrivateDevmode(nullptr);
      manager->SetPublicDevmode(nullptr);
      manager->SetCoreHelperUni(m_core);
      manager->SetDeviceDescription(m_description);
      manager->Initialize(false);
      manager->LoadSettingsOfKind(param->hPrinter, 0, false, false);
      return m_devmode->BuildDefaultDevmode(param, manager.get());
    }
    case OEMDM_CONVERT:
      return m_devmode->ConvertDevmode(param);
    case OEMDM_MERGE: {
      HRESULT merged = m_devmode->MergeDevmode(param);
      HRESULT emulated = m_devmode->ApplyDevmodeEmulation(param);
      m_devmode->SyncPublicDevmode(param->pPublicDMOut, static_cast<BYTE*>(param->pOEMDMOut),
                                   m_core);
      // All three steps run even when merging fails. The OR gives S_OK only when both results are
      // S_OK, and a failure in either one keeps the failure bit: S_OK | E_FAIL is E_FAIL.
      return merged | emulated;
    }
    default:
      return S_OK;
  }
}

HRESULT COemUni3::EnableDriver(DWORD, DWORD, PDRVENABLEDATA ded) {
  if (ded == nullptr) return E_INVALIDARG;
  ded->iDriverVersion = kPdEngineVersion;
  // Count and table belong together, since the core reads as many entries as c says. DriverDMS
  // asks the same question about the process, so its flags agree with the table chosen here.
  if (IsFullHookSetProcess()) {
    ded->c = kPdFullHookCount;
    ded->pdrvfn = PdFullHookTable();
  } else {
    ded->c = kPdReducedHookCount;
    ded->pdrvfn = PdReducedHookTable();
  }
  return S_OK;
}

HRESULT COemUni3::DisableDriver() {
  TraceIn("DrvDisableDriver");
  if (PdevIsTolvarDevice()) PdFreeGlyphSet();
  // Clearing m_driver keeps COemUni3::Release from releasing it a second time and lets
  // PublishDriverInterface fetch a new one. m_core is kept until the object goes.
  if (m_driver != nullptr) m_driver->Release();
  m_driver = nullptr;
  TraceOut("DrvDisableDriver");
  TraceTime("DrvDisableDriver");
  return S_OK;
}

HRESULT COemUni3::EnablePDEV(PDEVOBJ pdevobj, PWSTR printerName, ULONG patternCount,
                             HSURF* patterns, ULONG gdiInfoSize, GDIINFO* gdiInfo,
                             ULONG devInfoSize, DEVINFO* devInfo, DRVENABLEDATA*, PDEVOEM* out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (pdevobj != nullptr) TraceLoadSettings(pdevobj->hPrinter);
  auto object = Qvpf::COemPDEVUni::Build(pdevobj, m_core);
  if (!object) return E_FAIL;
  // These three calls depend on their order: the colour is saved last because PdevFixUpSettings
  // still runs ApplyColorModeToOutputColor. All of them come before RmEnablePDEV, so the render
  // context is made from the adjusted settings.
  Qvpf::PdevApplySplwow64Rule(*object);
  Qvpf::PdevFixUpSettings(*object);
  Qvpf::PdevSaveApplicationColor(*object);
  TraceIn("DrvEnablePDEV");
  // A null context is no failure here: every hook then refuses the PDEV.
  Qvpf::RenderPDev* context = Qvpf::RmEnablePDEV(
      pdevobj->pPublicDM, patternCount, patterns, gdiInfoSize, reinterpret_cast<ULONG*>(gdiInfo),
      devInfoSize, devInfo, pdevobj->hEngine, printerName, pdevobj->hPrinter, object.get());
  object->m_renderContext = context;
  TraceOut("DrvEnablePDEV RetValue = 0x%08X",
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(context)));
  TraceTime("DrvEnablePDEV");
  TraceWrite("DrvEnablePDEV RetValue = 0x%08X",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(context)));
  // The cached sizes belong to earlier settings. Dropping them makes GetPDEVAdjustment measure
  // again.
  if (m_adjust.valid != 0) m_adjust = PdevAdjustCache{};
  *out = object.release();
  // The object now belongs to the PDEV; DisablePDEV finds it there and deletes it.
  return S_OK;
}

HRESULT COemUni3::DisablePDEV(PDEVOBJ pdevobj) {
  Qvpf::COemPDEVUni* object = Qvpf::PdevObjectOf(pdevobj);
  if (object == nullptr) return S_OK;
  TraceIn("DrvDisablePDEV");
  auto* context = static_cast<Qvpf::RenderPDev*>(object->m_renderContext);
  // The palette and the context are touched only when the context passes the check. Otherwise only
  // the last error reports the problem: the object is deleted in both cases and the answer stays
  // S_OK.
  if (Qvpf::RenderPDevIsValid(context)) {
    if (context->palette != nullptr) EngDeletePalette(context->palette);
    context->palette = nullptr;
    Qvpf::RmDisablePDEV(context);
    RmReleaseResourceModule();
  } else {
    RmReleaseResourceModule();
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  TraceOut("DrvDisablePDEV");
  TraceTime("DrvDisablePDEV");
  object->m_renderContext = nullptr;
  delete object;
  // No pointer to the deleted object may stay behind in the PDEV.
  pdevobj->pdevOEM = nullptr;
  return S_OK;
}

HRESULT COemUni3::ResetPDEV(PDEVOBJ oldPdev, PDEVOBJ newPdev) {
  Qvpf::COemPDEVUni* oldObject = Qvpf::PdevObjectOf(oldPdev);
  Qvpf::COemPDEVUni* newObject = Qvpf::PdevObjectOf(newPdev);
  if (oldObject == nullptr || newObject == nullptr) return S_OK;
  DEVMODEW* from = oldPdev->pPublicDM;
  DEVMODEW* to = newPdev->pPublicDM;
  // Both structures must report at least 220 bytes before the two fields are copied, so a shorter
  // DEVMODE is neither read nor written past its end.
  if (from != nullptr && to != nullptr && from->dmSize >= 220 && to->dmSize >= 220) {
    to->dmTTOption = from->dmTTOption;
    to->dmICMMethod = from->dmICMMethod;
  }
  TraceIn("DrvResetPDEV");
  auto* newContext = static_cast<Qvpf::RenderPDev*>(newObject->m_renderContext);
  const int reset =
      Qvpf::RmResetPDEV(static_cast<Qvpf::RenderPDev*>(oldObject->m_renderContext), newContext);
  TraceOut("DrvResetPDEV RetValue = %d", reset);
  TraceTime("DrvResetPDEV");
  TraceWrite("DrvResetPDEV RetValue = %d", reset);
  // The context is reset before any state moves. When that fails, the new object takes nothing
  // over from the old one.
  if (reset == 0) return E_FAIL;
  if (!newObject->TakeOverState(oldObject)) return E_FAIL;
  if (newContext != nullptr) Qvpf::ItemSnapshotLoad(newContext, false);
  // Before the job's first page the colour the application chose comes back.
  const bool pageStarted = newContext != nullptr && newContext->jobMark != 0;
  // PdevSaveApplicationColor keeps a colour when ApplicationSpecifyDmColor is On. Without a saved
  // colour OutputColor stays as it is.
  if (newObject->GetDocumentInfo() != nullptr && !pageStarted && newObject->m_hasSavedOutputColor)
    newObject->SetSetting("OutputColor", newObject->m_savedOutputColor.c_str());
  return S_OK;
}

HRESULT COemUni3::PublishDriverInterface(IUnknown* unknown) {
  if (unknown == nullptr) return E_INVALIDARG;
  // The core helper is optional: failing to get it is not reported, and the return value speaks
  // only for the driver interface. Getting it sets the core kind to Unidrv, which lets
  // PdevFixUpSettings apply the per-program overrides.
  if (m_core == nullptr) {
    void* core = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &core)) && core != nullptr) {
      m_core = static_cast<IPrintCoreHelperUni*>(core);
      Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    } else {
      m_core = nullptr;
    }
  }
  // A repeated call keeps the first driver interface. The reference that QueryInterface adds below
  // is given back by DisableDriver or by the final Release.
  if (m_driver != nullptr) return S_OK;
  void* driver = nullptr;
  HRESULT hr = unknown->QueryInterface(IID_IPrintOemDriverUni, &driver);
  m_driver = SUCCEEDED(hr) ? static_cast<IPrintOemDriverUni*>(driver) : nullptr;
  return hr;
}

HRESULT COemUni3::GetImplementedMethod(PSTR) { return S_FALSE; }

HRESULT COemUni3::DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) {
  // Without a large enough buffer the call reports the size of one DWORD in needed and answers
  // E_NOTIMPL.
  if (buffer == nullptr || size < sizeof(DWORD)) {
    if (needed != nullptr) *needed = sizeof(DWORD);
    return E_NOTIMPL;
  }
  DWORD flags = kReducedHookFlags;
  // A program with the full hook set gets fixed flags and the setting is not read. For other
  // programs the setting can add flags: Type2 adds both, and a text other than the three leaves
  // the reduced set. The reduced table has entries for both hooks, so an added flag has a function
  // behind it.
  if (IsFullHookSetProcess()) {
    flags = kFullHookFlags;
  } else if (Qvpf::COemPDEVUni* object = Qvpf::PdevObjectOf(static_cast<DEVOBJ*>(devobj));
             object != nullptr && object->m_manager) {
    std::string method;
    if (object->GetSetting("TransparentProcessMethod", method)) {
      if (method == "Type1") flags |= HOOK_ALPHABLEND;
      if (method == "Type2") flags |= HOOK_ALPHABLEND | HOOK_TRANSPARENTBLT;
      if (method == "Type3") flags |= HOOK_TRANSPARENTBLT;
    }
  }
  std::memcpy(buffer, &flags, sizeof flags);
  return S_OK;
}

HRESULT COemUni3::CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT* result) {
  if (result != nullptr) *result = 0;
  return S_OK;
}

HRESULT COemUni3::FilterGraphics(PDEVOBJ pdevobj, PBYTE buffer, DWORD length) {
  if (m_driver == nullptr) return S_FALSE;
  DWORD written = 0;
  HRESULT hr = m_driver->DrvWriteSpoolBuf(pdevobj, buffer, length, &written);
  // S_OK means that the driver took every byte. A short write gives S_FALSE, the same answer as
  // having no driver interface.
  return (SUCCEEDED(hr) && written == length) ? S_OK : S_FALSE;
}

// This entry and those down to WritePrinter take no part in the job: each returns E_NOTIMPL and
// leaves its output arguments untouched.
HRESULT COemUni3::ImageProcessing(PDEVOBJ, PBYTE, BITMAPINFOHEADER*, PBYTE, DWORD, IPPARAMS*,
                                  PBYTE*) {
  return E_NOTIMPL;
}
HRESULT COemUni3::Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) { return E_NOTIMPL; }
HRESULT COemUni3::HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, DWORD, PBYTE, DWORD) {
  return E_NOTIMPL;
}
HRESULT COemUni3::MemoryUsage(PDEVOBJ, OEMMEMORYUSAGE*) { return E_NOTIMPL; }
HRESULT COemUni3::TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::DownloadFontHeader(PDEVOBJ, UNIFONTOBJ*, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::DownloadCharGlyph(PDEVOBJ, UNIFONTOBJ*, HGLYPH, PDWORD, DWORD*) {
  return E_NOTIMPL;
}
HRESULT COemUni3::TTDownloadMethod(PDEVOBJ, UNIFONTOBJ*, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::OutputCharStr(PDEVOBJ, UNIFONTOBJ*, DWORD, DWORD, PVOID) { return E_NOTIMPL; }
HRESULT COemUni3::SendFontCmd(PDEVOBJ, UNIFONTOBJ*, FINVOCATION*) { return E_NOTIMPL; }
HRESULT COemUni3::TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*,
                                  BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return E_NOTIMPL;
}
HRESULT COemUni3::WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) { return E_NOTIMPL; }

HRESULT COemUni3::GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD id, PVOID buffer, DWORD size,
                                    BOOL* handled) {
  if (pdevobj == nullptr || buffer == nullptr || handled == nullptr) return S_FALSE;
  if (id != kPdevAdjustImageableArea && id != kPdevAdjustPaperSize) return S_FALSE;
  // Writes stay inside the buffer the core gave.
  const DWORD want = id == kPdevAdjustImageableArea ? 16 : 8;
  // The imageable area takes four DWORDs, of which the last two are rewritten below, and the paper
  // size takes two, hence 16 and 8 bytes.
  if (size < want) return S_FALSE;
  // The sizes are measured once, through a temporary settings object, and kept until EnablePDEV
  // clears them. A failed measurement returns S_OK with *handled untouched and leaves the cache
  // empty, so the next call measures again.
  if (m_adjust.valid == 0) {
    auto temporary = Qvpf::COemPDEVUni::Build(pdevobj, m_core);
    if (!temporary) return S_OK;
    TraceIn("GetSurfaceSize");
    DWORD width = 0, height = 0, paper[2] = {};
    const int result = Qvpf::RmGetSurfaceSize(pdevobj->hEngine, pdevobj->hPrinter, temporary.get(),
                                              &width, &height, &paper[0], &paper[1]);
    TraceOut("GetSurfaceSize RetValue = %d", result);
    TraceTime("GetSurfaceSize");
    temporary.reset();
    if (result == 0) return S_OK;
    m_adjust = PdevAdjustCache{1, width, height, paper[0], paper[1]};
  }
  auto* values = static_cast<DWORD*>(buffer);
  if (id == kPdevAdjustImageableArea) {
    // *handled becomes TRUE only when a figure really changes; if the core's values already match,
    // they and *handled stay as they were.
    if (values[2] != m_adjust.printableWidth || values[3] != m_adjust.printableHeight) {
      values[2] = m_adjust.printableWidth;
      values[3] = m_adjust.printableHeight;
      *handled = TRUE;
    }
  } else if (values[0] != m_adjust.paperWidth || values[1] != m_adjust.paperLength) {
    values[0] = m_adjust.paperWidth;
    values[1] = m_adjust.paperLength;
    *handled = TRUE;
  }
  return S_OK;
}
