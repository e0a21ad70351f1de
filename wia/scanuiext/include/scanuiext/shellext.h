// wia/scanuiext/include/scanuiext/shellext.h - CShellExt, the scanner's property-sheet
// extension, and CWiaUIExtension
// The shell makes CShellExt for the device's property window, initialises it with the
// selection and asks it for its pages: "Preference" and "Connection", for administrators
// only. Each page holds a reference on the object until it is closed or released, so the
// object (and with it the module) lives as long as the sheet.
#pragma once

#include "scanuiext/com_module.h"
#include "win/shlobj.h"
#include "win/sti.h"
#include "win/wiadevmgr.h"

#include <string>
#include <vector>

namespace scanuiext {

inline constexpr CLSID CLSID_WIAShellExt = {
    0x89F68AF6, 0x7025, 0x4D50, {0x8C, 0x01, 0x02, 0x18, 0xA8, 0x8A, 0xB1, 0x0A}};
inline constexpr CLSID CLSID_WIAUIExtension = {
    0x2497C501, 0xDF70, 0x48F1, {0xB9, 0x87, 0xC5, 0xD4, 0xE6, 0xCC, 0x07, 0xD5}};

/// Reads the "WIAItemNames" list of \p data into \p names: zero-terminated UTF-16 strings
/// ended by an empty one, read within the block's size. E_FAIL when the data object has no
/// such list or the block holds no ending empty string; the medium is released.
HRESULT GetSelectedItemNames(IDataObject* data, std::vector<std::u16string>& names);

/// The pieces of an item name split at ':' (leading and trailing colons ignored).
std::vector<std::u16string> SplitItemName(std::u16string_view name);

class CShellExt : public IShellExtInit,
                  public IContextMenu,
                  public IShellPropSheetExt,
                  public CComObjectRootEx {
 public:
  using PrimaryInterface = IShellExtInit;
  static HRESULT UpdateRegistry(BOOL) { return S_OK; }

  HRESULT Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progId) override;
  HRESULT QueryContextMenu(HMENU, UINT, UINT, UINT, UINT) override { return E_NOTIMPL; }
  HRESULT InvokeCommand(LPCMINVOKECOMMANDINFO) override { return E_NOTIMPL; }
  HRESULT GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }
  /// Adds "Preference" (106) and "Connection" (107), then answers E_FAIL as the shell
  /// expects of this extension; the pages added stay.
  HRESULT AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) override;
  HRESULT ReplacePage(UINT, LPFNADDPROPSHEETPAGE, LPARAM) override { return E_NOTIMPL; }

  /// The device name every device-value call uses (the first selected name).
  LPWSTR DeviceName() { return m_names.empty() ? nullptr : m_names.front().data(); }
  IStillImage* StillImage() const { return m_sti; }
  ULONG PageAddRef() { return static_cast<IShellExtInit*>(this)->AddRef(); }
  ULONG PageRelease() { return static_cast<IShellExtInit*>(this)->Release(); }

 protected:
  CShellExt() = default;
  virtual ~CShellExt();
  IUnknown* InternalUnknown() { return static_cast<IShellExtInit*>(this); }
  void* InternalQueryInterface(REFIID riid);

 private:
  HRESULT CreateWiaDevice(const std::u16string& deviceId);
  IWiaItem* m_root = nullptr;
  std::vector<std::u16string> m_names;
  IStillImage* m_sti = nullptr;
  WCHAR m_titles[2][128] = {};
};

/// The WIA dialog extension: the WIA service's own dialog, icon and logo serve.
class CWiaUIExtension : public IWiaUIExtension, public CComObjectRootEx {
 public:
  using PrimaryInterface = IWiaUIExtension;
  static HRESULT UpdateRegistry(BOOL registering);

  HRESULT DeviceDialog(PDEVICEDIALOGDATA) override { return E_NOTIMPL; }
  HRESULT GetDeviceIcon(BSTR, HICON*, ULONG) override { return E_NOTIMPL; }
  HRESULT GetDeviceBitmapLogo(BSTR, HBITMAP*, ULONG, ULONG) override { return E_NOTIMPL; }

 protected:
  CWiaUIExtension() = default;
  virtual ~CWiaUIExtension() = default;
  IUnknown* InternalUnknown() { return static_cast<IWiaUIExtension*>(this); }
  void* InternalQueryInterface(REFIID riid) {
    return riid == IID_IWiaUIExtension ? static_cast<IWiaUIExtension*>(this) : nullptr;
  }
};

}  // namespace scanuiext
