// platform/include/win/printoem.h - the Unidrv core's interfaces to a rendering plug-in
// IPrintOemCommon .. IPrintOemUni3 (what a rendering plug-in implements, methods in
// their documented order), IPrintOemDriverUni (what the core hands the plug-in back),
// the DEVOBJ that stands for a PDEV in every call, and the GetInfo and helper-publishing
// codes. The DevMode codes and OEMDMPARAM are in win/devmode.h.
#pragma once

#include "win/com.h"
#include "win/devmode.h"
#include "win/winddi.h"

struct BITMAPINFOHEADER;
struct IPPARAMS;
struct OEMMEMORYUSAGE;
struct UNIFONTOBJ;
struct FINVOCATION;

using PDEVOEM = PVOID;

/// The core's PDEV as a plug-in sees it. The surfaces' dhpdev points at it.
struct DEVOBJ {
  DWORD dwSize;
  PDEVOEM pdevOEM;  ///< the plug-in's own PDEV data, as its EnablePDEV answered it
  HANDLE hEngine;
  HANDLE hPrinter;
  HANDLE hOEM;  ///< the plug-in's module
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;  ///< the plug-in's private part of the DEVMODE
  PVOID pDrvProcs;
};
using PDEVOBJ = DEVOBJ*;

// GetInfo modes.
inline constexpr DWORD OEMGI_GETSIGNATURE = 1;
inline constexpr DWORD OEMGI_GETINTERFACEVERSION = 2;
inline constexpr DWORD OEMGI_GETVERSION = 3;
inline constexpr DWORD OEMGI_GETPUBLISHERINFO = 4;
inline constexpr DWORD OEMGI_GETREQUESTEDHELPERINTERFACES = 5;

// What OEMGI_GETREQUESTEDHELPERINTERFACES answers.
inline constexpr DWORD OEMPUBLISH_DEFAULT = 0;
inline constexpr DWORD OEMPUBLISH_IPRINTCOREHELPER = 1;

// GetPDEVAdjustment ids the core asks: the imageable area (third and fourth DWORD of the
// buffer: printable width and height) and the physical paper (first and second DWORD:
// paper width and length), all in device pixels.
inline constexpr DWORD kPdevAdjustImageableArea = 8;
inline constexpr DWORD kPdevAdjustPaperSize = 16;

struct IPrintOemCommon : IUnknown {
  virtual HRESULT GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) = 0;

 protected:
  ~IPrintOemCommon() = default;
};

struct IPrintOemEngine : IPrintOemCommon {
  virtual HRESULT EnableDriver(DWORD DriverVersion, DWORD cbSize, PDRVENABLEDATA pded) = 0;
  virtual HRESULT DisableDriver() = 0;
  virtual HRESULT EnablePDEV(PDEVOBJ pdevobj, PWSTR pPrinterName, ULONG cPatterns,
                             HSURF* phsurfPatterns, ULONG cjGdiInfo, GDIINFO* pGdiInfo,
                             ULONG cjDevInfo, DEVINFO* pDevInfo, DRVENABLEDATA* pded,
                             PDEVOEM* pDevOem) = 0;
  virtual HRESULT DisablePDEV(PDEVOBJ pdevobj) = 0;
  virtual HRESULT ResetPDEV(PDEVOBJ pdevobjOld, PDEVOBJ pdevobjNew) = 0;

 protected:
  ~IPrintOemEngine() = default;
};

struct IPrintOemUni : IPrintOemEngine {
  virtual HRESULT PublishDriverInterface(IUnknown* pIUnknown) = 0;
  virtual HRESULT GetImplementedMethod(PSTR pMethodName) = 0;
  /// The hook flags (HOOK_*) of the device surface, a DWORD into \p pBuffer.
  virtual HRESULT DriverDMS(PVOID pDevObj, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT CommandCallback(PDEVOBJ pdevobj, DWORD dwCallbackID, DWORD dwCount,
                                  PDWORD pdwParams, INT* piResult) = 0;
  virtual HRESULT ImageProcessing(PDEVOBJ pdevobj, PBYTE pSrcBitmap,
                                  BITMAPINFOHEADER* pBitmapInfoHeader, PBYTE pColorTable,
                                  DWORD dwCallbackID, IPPARAMS* pIPParams, PBYTE* ppbResult) = 0;
  virtual HRESULT FilterGraphics(PDEVOBJ pdevobj, PBYTE pBuf, DWORD dwLen) = 0;
  virtual HRESULT Compression(PDEVOBJ pdevobj, PBYTE pInBuf, PBYTE pOutBuf, DWORD dwInLen,
                              DWORD dwOutLen, INT* piResult) = 0;
  virtual HRESULT HalftonePattern(PDEVOBJ pdevobj, PBYTE pHTPattern, DWORD dwHTPatternX,
                                  DWORD dwHTPatternY, DWORD dwHTNumPatterns, DWORD dwCallbackID,
                                  PBYTE pResource, DWORD dwResourceSize) = 0;
  virtual HRESULT MemoryUsage(PDEVOBJ pdevobj, OEMMEMORYUSAGE* pMemoryUsage) = 0;
  virtual HRESULT TTYGetInfo(PDEVOBJ pdevobj, DWORD dwInfoIndex, PVOID pOutputBuf, DWORD dwSize,
                             DWORD* pcbcNeeded) = 0;
  virtual HRESULT DownloadFontHeader(PDEVOBJ pdevobj, UNIFONTOBJ* pUFObj, DWORD* pdwResult) = 0;
  virtual HRESULT DownloadCharGlyph(PDEVOBJ pdevobj, UNIFONTOBJ* pUFObj, HGLYPH hGlyph,
                                    PDWORD pdwWidth, DWORD* pdwResult) = 0;
  virtual HRESULT TTDownloadMethod(PDEVOBJ pdevobj, UNIFONTOBJ* pUFObj, DWORD* pdwResult) = 0;
  virtual HRESULT OutputCharStr(PDEVOBJ pdevobj, UNIFONTOBJ* pUFObj, DWORD dwType, DWORD dwCount,
                                PVOID pGlyph) = 0;
  virtual HRESULT SendFontCmd(PDEVOBJ pdevobj, UNIFONTOBJ* pUFObj, FINVOCATION* pFInv) = 0;
  virtual HRESULT TextOutAsBitmap(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                  RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                  BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) = 0;

 protected:
  ~IPrintOemUni() = default;
};

struct IPrintOemUni2 : IPrintOemUni {
  virtual HRESULT WritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten) = 0;

 protected:
  ~IPrintOemUni2() = default;
};

struct IPrintOemUni3 : IPrintOemUni2 {
  virtual HRESULT GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD dwAdjustType, PVOID pBuf, DWORD cbBuffer,
                                    BOOL* pbAdjustmentDone) = 0;

 protected:
  ~IPrintOemUni3() = default;
};

/// What the Unidrv core offers its plug-in through PublishDriverInterface.
struct IPrintOemDriverUni : IUnknown {
  virtual HRESULT DrvGetDriverSetting(PVOID pdriverobj, PCSTR Feature, PVOID pOutput, DWORD cbSize,
                                      PDWORD pcbNeeded, PDWORD pdwOptionsReturned) = 0;
  /// Writes \p cbSize bytes to the job; *\p pdwResult gets the bytes written.
  virtual HRESULT DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize,
                                   DWORD* pdwResult) = 0;
  virtual HRESULT DrvXMoveTo(PDEVOBJ pdevobj, INT x, DWORD dwFlags, INT* piResult) = 0;
  virtual HRESULT DrvYMoveTo(PDEVOBJ pdevobj, INT y, DWORD dwFlags, INT* piResult) = 0;
  virtual HRESULT DrvGetStandardVariable(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pBuffer,
                                         DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT DrvGetGPDData(PDEVOBJ pdevobj, DWORD dwType, PVOID pInputData, PVOID pBuffer,
                                DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT DrvUniTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                BRUSHOBJ* pboOpaque, POINTL* pptlBrushOrg, MIX mix) = 0;
  virtual HRESULT DrvWriteAbortBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize, DWORD dwWait) = 0;

 protected:
  ~IPrintOemDriverUni() = default;
};

/// The class of a Unidrv rendering plug-in, the one its DllGetClassObject serves.
inline constexpr CLSID CLSID_OEMRENDER = {
    0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
inline constexpr IID IID_IPrintOemUni3 = {
    0x4E4A7747, 0xBC76, 0x4AED, {0xAC, 0xC8, 0xC7, 0x6A, 0xF2, 0x2A, 0xAD, 0x43}};
inline constexpr IID IID_IPrintOemDriverUni = {
    0xD67EBBF1, 0x78BF, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
