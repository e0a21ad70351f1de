// platform/include/win/dataobject.h - data objects: IDataObject, FORMATETC, STGMEDIUM and
// registered clipboard formats
// Only the global-memory medium is served; a data object's other methods exist for its
// vtable and may answer E_NOTIMPL.
#pragma once

#include "win/com.h"
#include "win/error.h"

using CLIPFORMAT = WORD;

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;

inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
inline constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);

struct DVTARGETDEVICE;
struct IAdviseSink;
struct IEnumFORMATETC;
struct IEnumSTATDATA;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};

struct STGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    LPVOID pvData;
  };
  IUnknown* pUnkForRelease;
};

struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
  virtual HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
  virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                          DWORD* pdwConnection) = 0;
  virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;

 protected:
  ~IDataObject() = default;
};

inline constexpr IID IID_IDataObject = {
    0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/// The format number of \p lpszFormat: the same number (0xC000 and up) for every spelling
/// of one name, ignoring case; 0 with ERROR_INVALID_PARAMETER for a null or empty name.
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
/// Frees a medium: with no pUnkForRelease a TYMED_HGLOBAL block is freed with GlobalFree;
/// with one, only pUnkForRelease is released. The medium becomes TYMED_NULL.
void ReleaseStgMedium(STGMEDIUM* pmedium);
