// wia/scanuiext/src/property_pages.cpp - the "Preference" and "Connection" pages and the
// device values behind them

#include "scanuiext/property_pages.h"

#include "qvwia/scanner_password.h"
#include "scanuiext/friendly_name.h"
#include "scanuiext/ip_address.h"
#include "scanuiext/shellext.h"
#include "scanuiext/wia_service.h"
#include "win/memory.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/system.h"

#include <cstring>

namespace scanuiext {
namespace {

// Runs two property sheet pages for a scanner and moves their settings between the dialog controls
// and the device values reached through IStillImage. WM_INITDIALOG stores the page's ShellPage
// record in DWLP_USER and fills the controls; PSN_APPLY fetches that record again and writes the
// values back. The record also says whether the page still holds a reference on its CShellExt,
// which is given back either on WM_CLOSE or by the sheet's release callback. On the Connection
// page a changed address also renames the device, stops the WIA service and resets the identity
// values.
constexpr char16_t kSrgbValue[] = u"sRGB Conversion";
constexpr char16_t kEdgeEraseValue[] = u"Edge erase";
constexpr char16_t kPasswordValue[] = u"Password";
constexpr char16_t kAddressValue[] = u"IP Address";
constexpr char16_t kValueError[] = u"[UI] ERROR: RegQueryValueEx/RegSetValueEx\n";
constexpr char16_t kValueError2[] = u"[UI] ERROR: RegQueryValueEx/RegSetValueEx #2\n";

// Null until WM_INITDIALOG has stored the record, so messages that arrive earlier must be expected
// to find none.
ShellPage* pageRecord(HWND page) {
  return reinterpret_cast<ShellPage*>(GetWindowLongPtrW(page, DWLP_USER));
}

// If the string cannot be loaded, the control keeps the text it already has.
void setText(HWND page, int control, UINT id) {
  WCHAR text[512];
  if (LoadStringW(Module().Instance(), id, text, 512) > 0) SetDlgItemTextW(page, control, text);
}

// A dialog procedure's return value only says that a message was handled. The answer to a
// notification is read from DWLP_MSGRESULT, so this has to be paired with returning TRUE.
void setResult(HWND page, LRESULT result) { SetWindowLongPtrW(page, DWLP_MSGRESULT, result); }

// WM_CLOSE: the page gives back its reference, once.
void releaseReference(HWND page) {
  ShellPage* rec = pageRecord(page);
  if (rec == nullptr || !rec->holdsReference) return;
  rec->holdsReference = FALSE;
  rec->object->PageRelease();
}

// Takes value by copy, so its address stays good for the length of the call. The const_cast is
// there because the interface declares the name as a non-const string.
HRESULT writeDword(CShellExt& ext, LPCWSTR name, DWORD value) {
  return ext.StillImage()->SetDeviceValue(ext.DeviceName(), const_cast<LPWSTR>(name), REG_DWORD,
                                          reinterpret_cast<LPBYTE>(&value), sizeof value);
}

// The connection page keeps whether the user edited the password field.
constexpr char16_t kPasswordEditedProp[] = u"QvPasswordEdited";

}  // namespace

// The sheet hands over a PROPSHEETPAGEW that is really the start of a larger ShellPage. The size
// test proves that the extra fields are present before they are read. The holdsReference flag
// keeps the add and the release in pairs, so a page that already released on WM_CLOSE does not
// release again here. The result is 1 throughout because zero in answer to PSPCB_CREATE would stop
// the page from being created.
UINT CALLBACK ShellPageCallback(HWND, UINT msg, PROPSHEETPAGEW* psp) {
  auto* rec = reinterpret_cast<ShellPage*>(psp);
  if (rec == nullptr || rec->psp.dwSize < sizeof(ShellPage) || rec->object == nullptr) return 1;
  if (msg == PSPCB_ADDREF && !rec->holdsReference) {
    rec->object->PageAddRef();
    rec->holdsReference = TRUE;
  } else if (msg == PSPCB_RELEASE && rec->holdsReference) {
    rec->holdsReference = FALSE;
    rec->object->PageRelease();
  }
  return 1;
}

// On entry value holds the caller's default, and it is replaced only by a successful read of
// exactly four bytes. The HRESULT is passed on unchanged, so a caller can report a failed read and
// still use the default.
HRESULT ReadDwordValue(IStillImage* sti, LPWSTR device, LPCWSTR name, DWORD& value) {
  DWORD read = value, type = 0, size = sizeof read;
  const HRESULT hr = sti->GetDeviceValue(device, const_cast<LPWSTR>(name), &type,
                                         reinterpret_cast<LPBYTE>(&read), &size);
  if (SUCCEEDED(hr) && size == sizeof read) value = read;
  return hr;
}

// One function serves both directions: with writing set, password is the input and is left alone;
// otherwise it is cleared first and filled from the device.
HRESULT AccessPasswordValue(IStillImage* sti, LPWSTR device, bool writing,
                            std::u16string& password) {
  if (writing) {
    auto cipher = EncryptScannerPassword(password);
    if (!cipher) return E_FAIL;  // its ANSI form is longer than the stored length
    // An empty vector may have a null data pointer, so a password that encrypts to nothing is
    // stored as zero bytes at a real address.
    BYTE none = 0;
    const HRESULT hr = sti->SetDeviceValue(device, const_cast<LPWSTR>(kPasswordValue), REG_BINARY,
                                           cipher->empty() ? &none : cipher->data(),
                                           static_cast<DWORD>(cipher->size()));
    // Stricter than FAILED: a success code other than S_OK also counts as not stored.
    if (hr != S_OK) {
      OutputDebugStringW(kValueError2);
      return E_FAIL;
    }
    return S_OK;
  }
  password.clear();
  BYTE stored[268] = {};
  DWORD type = 0, size = 260;
  if (FAILED(
          sti->GetDeviceValue(device, const_cast<LPWSTR>(kPasswordValue), &type, stored, &size))) {
    OutputDebugStringW(kValueError2);
    return E_FAIL;
  }
  // A reported size beyond the 260 bytes offered, or data that does not decrypt, gives an empty
  // password with S_OK. Only a failed read is an error.
  if (size > 260) return S_OK;
  if (auto text = DecryptScannerPassword(std::span<const uint8_t>(stored, size)))
    password = std::move(*text);
  return S_OK;
}

// Having no result means the read failed, which is different from an empty address.
// LoadConnectionPage uses that difference to decide whether the address field is shown at all.
std::optional<std::u16string> ReadAddressValue(IStillImage* sti, LPWSTR device) {
  WCHAR text[260] = {};
  DWORD type = 0, size = sizeof text;
  if (FAILED(sti->GetDeviceValue(device, const_cast<LPWSTR>(kAddressValue), &type,
                                 reinterpret_cast<LPBYTE>(text), &size)))
    return std::nullopt;
  const size_t chars = std::min<size_t>(size, sizeof text) / sizeof(WCHAR);
  size_t length = 0;
  while (length < chars && text[length] != 0) ++length;
  return std::u16string(text, length);
}

void ShowErrorMessage(HWND page, UINT id) {
  WCHAR text[512] = {};
  LoadStringW(Module().Instance(), id, text, 512);
  MessageBoxW(page, text, nullptr, MB_ICONERROR);
  setResult(page, 1);
}

// --- Preference -------------------------------------------------------------------------

INT_PTR CALLBACK PreferencePageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* rec = reinterpret_cast<ShellPage*>(lp);
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(rec));
      CShellExt& ext = *rec->object;
      // These are the defaults when a value cannot be read: sRGB off, edge erase on.
      DWORD srgb = 0, edge = 1;
      if (ReadDwordValue(ext.StillImage(), ext.DeviceName(), kSrgbValue, srgb) != S_OK)
        OutputDebugStringW(kValueError);
      if (ReadDwordValue(ext.StillImage(), ext.DeviceName(), kEdgeEraseValue, edge) != S_OK)
        OutputDebugStringW(kValueError2);
      CheckDlgButton(page, IDC_SRGB, srgb != 0 ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(page, IDC_EDGE_ERASE, edge != 0 ? BST_CHECKED : BST_UNCHECKED);
      setText(page, IDC_SRGB, IDS_SRGB);
      setText(page, IDC_EDGE_ERASE, IDS_EDGE_ERASE);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(static_cast<DWORD>(wp));
      if (HIWORD(static_cast<DWORD>(wp)) == BN_CLICKED &&
          (id == IDC_SRGB || id == IDC_EDGE_ERASE)) {
        // Tells the sheet that this page has unsaved changes, which enables its Apply button.
        // CheckDlgButton sends no BN_CLICKED, so filling the page does not trigger this.
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr != nullptr && hdr->code == PSN_APPLY) {
        ShellPage* rec = pageRecord(page);
        if (rec != nullptr) {
          CShellExt& ext = *rec->object;
          // The comparison yields 1 or 0 as the stored DWORD. The edge erase value is written only
          // if this one succeeded.
          HRESULT hr =
              writeDword(ext, kSrgbValue, IsDlgButtonChecked(page, IDC_SRGB) == BST_CHECKED);
          if (hr != S_OK) {
            OutputDebugStringW(kValueError);
          } else {
            hr = writeDword(ext, kEdgeEraseValue,
                            IsDlgButtonChecked(page, IDC_EDGE_ERASE) == BST_CHECKED);
            if (hr != S_OK) OutputDebugStringW(kValueError2);
          }
          if (FAILED(hr)) ShowErrorMessage(page, IDS_UNEXPECTED_ERROR);
        }
        setResult(page, PSNRET_NOERROR);
        return TRUE;
      }
      // Zero in answer to PSN_KILLACTIVE lets the user leave the page.
      setResult(page, 0);
      return hdr != nullptr && hdr->code == PSN_KILLACTIVE ? TRUE : FALSE;
    }
    case WM_CLOSE: releaseReference(page); return TRUE;
  }
  return FALSE;
}

// --- Connection -------------------------------------------------------------------------

void LoadConnectionPage(HWND page, CShellExt& ext) {
  // The stored password is not shown: the field starts empty and a new one is stored
  // only when the user types it.
  SendDlgItemMessageW(page, IDC_PASSWORD, EM_LIMITTEXT, 127, 0);
  // The 256 character limit keeps whatever the user types within the 261 character buffers used
  // when the page is applied.
  if (auto address = ReadAddressValue(ext.StillImage(), ext.DeviceName())) {
    SendDlgItemMessageW(page, IDC_ADDRESS, EM_LIMITTEXT, 256, 0);
    SetDlgItemTextW(page, IDC_ADDRESS, address->c_str());
    return;
  }
  OutputDebugStringW(u"[UI] Show Connection tab without network controls\n");
  // Disabling matters as much as hiding: both the address check and ApplyConnectionPage test
  // IsWindowEnabled on this field to learn whether there is an address to handle.
  for (int id : {IDC_ADDRESS_LABEL, IDC_ADDRESS}) {
    ShowWindow(GetDlgItem(page, id), SW_HIDE);
    EnableWindow(GetDlgItem(page, id), FALSE);
  }
  // Moves the password controls up into the space the hidden address controls leave. The positions
  // are pixels in the page's client area, not dialog units.
  const struct {
    int id, x, y;
  } kMoves[] = {{IDC_PASSWORD_NOTE, 10, 6}, {IDC_PASSWORD_LABEL, 10, 33}, {IDC_PASSWORD, 10, 49}};
  for (const auto& m : kMoves)
    SetWindowPos(GetDlgItem(page, m.id), nullptr, m.x, m.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The device's new friendly name for \p address; the WIA service is stopped after it.
HRESULT renameDevice(CShellExt& ext, const std::u16string& address) {
  IStillImage* sti = ext.StillImage();
  LPVOID block = nullptr;
  HRESULT hr = sti->GetDeviceInfo(ext.DeviceName(), &block);
  if (hr != S_OK) OutputDebugStringW(u"[UI] ERROR: GetFriendryName\n");
  // A success code without a block is turned into E_FAIL, so the code below can rely on info.
  if (FAILED(hr) || block == nullptr) return FAILED(hr) ? hr : E_FAIL;
  auto* info = static_cast<STI_DEVICE_INFORMATIONW*>(block);
  WCHAR name[kFriendlyNameChars] = {};
  // The old local name is an input here, so the new one must be built before pszLocalName is
  // pointed at it. The name buffer has to live until SetupDeviceParameters returns.
  BuildFriendlyName(sti, name, address, info->pszLocalName != nullptr ? info->pszLocalName : u"");
  info->pszLocalName = name;
  hr = sti->SetupDeviceParameters(info);
  if (hr != S_OK) OutputDebugStringW(u"[UI] ERROR: SetFriendryName\n");
  // Freed before the result is tested, so that the failure path releases the block too.
  LocalFree(block);
  if (FAILED(hr)) return hr;
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (manager == nullptr) return E_FAIL;
  StopWIAService(manager);
  CloseServiceHandle(manager);
  return hr;
}

}  // namespace

// Stores the password first, then the address, and returns at the first failure; a password
// already stored stays stored when the address fails. The caller must have checked the address
// text, since it is written here as typed.
ConnectionApply ApplyConnectionPage(HWND page, CShellExt& ext, bool passwordEdited) {
  ConnectionApply out;
  IStillImage* sti = ext.StillImage();
  if (passwordEdited) {
    WCHAR text[261] = {};
    GetDlgItemTextW(page, IDC_PASSWORD, text, 261);
    std::u16string password(text);
    out.result = AccessPasswordValue(sti, ext.DeviceName(), true, password);
    if (FAILED(out.result)) return out;
  }
  if (!IsWindowEnabled(GetDlgItem(page, IDC_ADDRESS))) return out;
  auto stored = ReadAddressValue(sti, ext.DeviceName());
  if (!stored) {
    out.result = E_FAIL;
    return out;
  }
  WCHAR text[261] = {};
  GetDlgItemTextW(page, IDC_ADDRESS, text, 261);
  const std::u16string address(text);
  // An unchanged address ends the work here, so applying only a new password neither renames the
  // device nor stops the WIA service.
  if (address == *stored) return out;
  HRESULT hr = sti->SetDeviceValue(ext.DeviceName(), const_cast<LPWSTR>(kAddressValue), REG_SZ,
                                   reinterpret_cast<LPBYTE>(text),
                                   static_cast<DWORD>((address.size() + 1) * sizeof(WCHAR)));
  if (hr != S_OK) OutputDebugStringW(u"[UI] ERROR: RegSetValueEx/SetIPAddress\n");
  if (FAILED(hr)) {
    out.result = hr;
    return out;
  }
  if (hr == S_OK) {
    hr = renameDevice(ext, address);
    if (FAILED(hr)) {
      out.result = hr;
      return out;
    }
  }
  // Set only once the address is stored and any rename has succeeded; the page procedure uses it
  // to decide whether to close the window above the sheet.
  out.addressChanged = true;
  OutputDebugStringW(u"[UI] Set Global Identity Info\n");
  hr = writeDword(ext, u"Use GlobalIdentity", 0);
  if (hr != S_OK) {
    OutputDebugStringW(u"[UI] ERROR: SetDeviceValue/SetUse GlobalIdentity\n");
  } else {
    // An empty REG_SZ is still two bytes long, the terminator alone.
    WCHAR empty[1] = {0};
    hr = sti->SetDeviceValue(ext.DeviceName(), const_cast<LPWSTR>(u"GlobalIdentity"), REG_SZ,
                             reinterpret_cast<LPBYTE>(empty), sizeof empty);
    if (hr != S_OK) OutputDebugStringW(u"[UI] Failed to Global Identity\n");
  }
  out.result = hr;
  return out;
}

INT_PTR CALLBACK ConnectionPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* rec = reinterpret_cast<ShellPage*>(lp);
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(rec));
      LoadConnectionPage(page, *rec->object);
      setText(page, IDC_PASSWORD_NOTE, IDS_PASSWORD_NOTE);
      setText(page, IDC_PASSWORD_LABEL, IDS_PASSWORD_LABEL);
      setText(page, IDC_ADDRESS_LABEL, IDS_ADDRESS_LABEL);
      return TRUE;
    }
    case WM_COMMAND:
      // Only typing in the password field sets the mark. The code never fills that field itself,
      // so the mark cannot come from loading the page.
      if (LOWORD(static_cast<DWORD>(wp)) == IDC_PASSWORD &&
          HIWORD(static_cast<DWORD>(wp)) == EN_CHANGE)
        SetPropW(page, kPasswordEditedProp, reinterpret_cast<HANDLE>(1));
      return TRUE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr != nullptr && hdr->code == PSN_APPLY) {
        ShellPage* rec = pageRecord(page);
        if (rec == nullptr) return TRUE;
        // The address is checked before anything is written, so a mistyped address also keeps a
        // new password from being stored. PSNRET_INVALID keeps the sheet open for correction.
        if (IsWindowEnabled(GetDlgItem(page, IDC_ADDRESS))) {
          WCHAR text[261] = {};
          GetDlgItemTextW(page, IDC_ADDRESS, text, 261);
          if (!IsValidIpAddress(text)) {
            ShowErrorMessage(page, IDS_INVALID_ADDRESS);
            setResult(page, PSNRET_INVALID);
            return TRUE;
          }
        }
        const bool edited = GetPropW(page, kPasswordEditedProp) != nullptr;
        const ConnectionApply done = ApplyConnectionPage(page, *rec->object, edited);
        if (FAILED(done.result)) {
          ShowErrorMessage(page, IDS_UNEXPECTED_ERROR);
        } else {
          // The mark is dropped only after success. After a failure it remains, and the next Apply
          // writes the password again.
          RemovePropW(page, kPasswordEditedProp);
          if (done.addressChanged) {
            setResult(page, PSNRET_NOERROR);
            // Posted rather than sent, so this notification finishes before the window above the
            // sheet handles the close.
            PostMessageW(GetParent(GetParent(page)), WM_CLOSE, 0, 0);
          }
        }
        return TRUE;
      }
      setResult(page, 0);
      return hdr != nullptr && hdr->code == PSN_KILLACTIVE ? TRUE : FALSE;
    }
    case WM_CLOSE:
      RemovePropW(page, kPasswordEditedProp);
      releaseReference(page);
      return TRUE;
    // Window properties must be removed before their window is gone; this covers a page destroyed
    // without a WM_CLOSE. Removing a property that is not there does nothing.
    case WM_DESTROY: RemovePropW(page, kPasswordEditedProp); return FALSE;
  }
  return FALSE;
}

}  // namespace scanuiext
