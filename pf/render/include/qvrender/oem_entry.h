// pf/render/include/qvrender/oem_entry.h - the rendering plug-in's COM entry
// Process attach and detach, the class factory COemCF and the rendering object COemUni3
// (IPrintOemUni3) that the Unidrv core drives. The exports of pdrender forward here.
#pragma once

#include "win/com.h"
#include "win/printcore.h"
#include "win/printoem.h"
#include "win/types.h"
#include "win/winddi.h"

#include <atomic>
#include <memory>

namespace Qvpf {
class CDevmodeHandler;
class CDeviceDescription_PlugIn;
}  // namespace Qvpf

/// Process attach: the lock table, the spare and glyph-set locks, the module handle
/// under lock 1, the C locale from the user's. Always TRUE.
BOOL PdProcessAttach(HINSTANCE module);
/// Process detach: the glyph set freed, every lock deleted.
void PdProcessDetach();

/// Makes \p function the entry of DDI call \p index in both hook tables (a call neither
/// table hooks is ignored).
void PdSetHook(ULONG index, PFN function);

/// Enters and leaves the glyph-set lock.
void PdEnterGlyphSetLock();
void PdLeaveGlyphSetLock();
/// Frees the process glyph set under the glyph-set lock.
void PdFreeGlyphSet();

HRESULT PdDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out);
HRESULT PdDllCanUnloadNow();

/// Whether the calling program gets the full hook set: its first 8 characters,
/// lower-cased, scrambled, against the two stored values.
bool IsFullHookSetProcess();

/// Hook flags of DriverDMS.
inline constexpr DWORD kFullHookFlags = 0x3A5EF;
inline constexpr DWORD kReducedHookFlags = 0x24EB;
/// The engine version EnableDriver gives.
inline constexpr ULONG kPdEngineVersion = 0x10000;

class COemCF : public IClassFactory {
 public:
  COemCF() = default;
  virtual ~COemCF() = default;
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  std::atomic<LONG> m_refs{1};
};

/// The last sizes GetPDEVAdjustment computed (device pixels).
struct PdevAdjustCache {
  DWORD valid = 0;
  DWORD printableWidth = 0;
  DWORD printableHeight = 0;
  DWORD paperWidth = 0;
  DWORD paperLength = 0;
};

class COemUni3 : public IPrintOemUni3 {
 public:
  COemUni3() = default;
  virtual ~COemUni3() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override;

  HRESULT EnableDriver(DWORD version, DWORD size, PDRVENABLEDATA ded) override;
  HRESULT DisableDriver() override;
  HRESULT EnablePDEV(PDEVOBJ pdevobj, PWSTR printerName, ULONG patterns, HSURF* patternHandles,
                     ULONG gdiInfoSize, GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo,
                     DRVENABLEDATA* ded, PDEVOEM* out) override;
  HRESULT DisablePDEV(PDEVOBJ pdevobj) override;
  HRESULT ResetPDEV(PDEVOBJ oldPdev, PDEVOBJ newPdev) override;

  HRESULT PublishDriverInterface(IUnknown* unknown) override;
  HRESULT GetImplementedMethod(PSTR name) override;
  HRESULT DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT CommandCallback(PDEVOBJ pdevobj, DWORD id, DWORD count, PDWORD params,
                          INT* result) override;
  HRESULT ImageProcessing(PDEVOBJ, PBYTE, BITMAPINFOHEADER*, PBYTE, DWORD, IPPARAMS*,
                          PBYTE*) override;
  HRESULT FilterGraphics(PDEVOBJ pdevobj, PBYTE buffer, DWORD length) override;
  HRESULT Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) override;
  HRESULT HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, DWORD, PBYTE, DWORD) override;
  HRESULT MemoryUsage(PDEVOBJ, OEMMEMORYUSAGE*) override;
  HRESULT TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) override;
  HRESULT DownloadFontHeader(PDEVOBJ, UNIFONTOBJ*, DWORD*) override;
  HRESULT DownloadCharGlyph(PDEVOBJ, UNIFONTOBJ*, HGLYPH, PDWORD, DWORD*) override;
  HRESULT TTDownloadMethod(PDEVOBJ, UNIFONTOBJ*, DWORD*) override;
  HRESULT OutputCharStr(PDEVOBJ, UNIFONTOBJ*, DWORD, DWORD, PVOID) override;
  HRESULT SendFontCmd(PDEVOBJ, UNIFONTOBJ*, FINVOCATION*) override;
  HRESULT TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                          BRUSHOBJ*, POINTL*, MIX) override;
  HRESULT WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) override;
  HRESULT GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD id, PVOID buffer, DWORD size,
                            BOOL* handled) override;

  const PdevAdjustCache& AdjustCache() const { return m_adjust; }

 private:
  std::atomic<LONG> m_refs{1};
  IPrintOemDriverUni* m_driver = nullptr;
  IPrintCoreHelperUni* m_core = nullptr;
  std::unique_ptr<Qvpf::CDevmodeHandler> m_devmode;
  Qvpf::CDeviceDescription_PlugIn* m_description = nullptr;
  PdevAdjustCache m_adjust;
};
