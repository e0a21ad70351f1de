// platform/include/win/oleauto.h - type libraries: loading and registering
// A type library is a module's resource "TYPELIB" 1 in a text form of ours (platform
// README, "Type libraries"): the library's name, id and version and its coclasses.
// Registration writes HKEY_CLASSES_ROOT\TypeLib\{id}\<major>.<minor> as the platform does.
#pragma once

#include "win/com.h"
#include "win/error.h"

inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);
inline constexpr HRESULT TYPE_E_INVDATAREAD = static_cast<HRESULT>(0x80028018u);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = static_cast<HRESULT>(0x8002801Cu);

enum REGKIND { REGKIND_DEFAULT = 0, REGKIND_REGISTER = 1, REGKIND_NONE = 2 };
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

struct TLIBATTR {
  GUID guid;
  DWORD lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

/// A loaded type library.
struct ITypeLib : IUnknown {
  virtual UINT GetTypeInfoCount() = 0;
  /// The library's attributes, a block for ReleaseTLibAttr.
  virtual HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
  virtual void ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;

 protected:
  ~ITypeLib() = default;
};

inline constexpr IID IID_ITypeLib = {
    0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/// Loads the type library of the module file \p szFile (its resource TYPELIB 1);
/// REGKIND_REGISTER registers it too. TYPE_E_CANTLOADLIBRARY when the file has none,
/// TYPE_E_INVDATAREAD when its text is wrong.
HRESULT LoadTypeLibEx(LPCWSTR szFile, REGKIND regkind, ITypeLib** pptlib);
/// Registers \p ptlib as found at \p szFullPath (help folder \p szHelpDir, may be null).
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCWSTR szFullPath, LPCWSTR szHelpDir);
/// Removes HKEY_CLASSES_ROOT\TypeLib\{libID}\<major>.<minor> and the id's key when empty.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, DWORD lcid,
                          SYSKIND syskind);
