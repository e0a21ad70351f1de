// wia/scanuiext/include/scanuiext/property_pages.h - the "Preference" and "Connection" pages
// Preference keeps "sRGB Conversion" and "Edge erase"; Connection the scanner's "IP
// Address" and its "Password" (Blowfish cipher text under ScannerPasswordKey). A new
// address renames the device and stops the WIA service; the sheet's owner is then closed.
#pragma once

#include "win/prsht.h"
#include "win/sti.h"
#include "win/user.h"

#include <optional>
#include <string>

namespace scanuiext {

class CShellExt;

// Resources.
inline constexpr int IDD_PREFERENCE = 106;
inline constexpr int IDD_CONNECTION = 107;
inline constexpr int IDC_SRGB = 1000;
inline constexpr int IDC_EDGE_ERASE = 1001;
inline constexpr int IDC_PASSWORD_NOTE = 1010;
inline constexpr int IDC_PASSWORD_LABEL = 1011;
inline constexpr int IDC_PASSWORD = 1012;
inline constexpr int IDC_ADDRESS_LABEL = 1013;
inline constexpr int IDC_ADDRESS = 1014;
inline constexpr UINT IDS_PREFERENCE = 3000;
inline constexpr UINT IDS_SRGB = 3001;
inline constexpr UINT IDS_EDGE_ERASE = 3002;
inline constexpr UINT IDS_UNEXPECTED_ERROR = 4000;
inline constexpr UINT IDS_INVALID_ADDRESS = 4001;
inline constexpr UINT IDS_CONNECTION = 5000;
inline constexpr UINT IDS_PASSWORD_NOTE = 5001;
inline constexpr UINT IDS_PASSWORD_LABEL = 5002;
inline constexpr UINT IDS_ADDRESS_LABEL = 5003;

/// A page's record as the sheet keeps it: the page record, the object, and whether the
/// page still holds its reference on it.
struct ShellPage {
  PROPSHEETPAGEW psp;
  CShellExt* object;
  BOOL holdsReference;
};

/// The page callback: PSPCB_ADDREF takes the page's reference, PSPCB_RELEASE gives it back
/// unless WM_CLOSE did.
UINT CALLBACK ShellPageCallback(HWND hwnd, UINT msg, PROPSHEETPAGEW* psp);

INT_PTR CALLBACK PreferencePageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ConnectionPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);

/// Shows the stored address on \p page, or hides the network controls when the device has
/// none. The password field starts empty.
void LoadConnectionPage(HWND page, CShellExt& ext);

/// Reads or writes the device's "Password" value. Writing stores \p password as its cipher
/// text; E_FAIL when its ANSI form does not fit the stored length (nothing is stored) or
/// the write fails. Reading (at most 260 bytes) gives \p password the stored text, empty
/// for a length of 0 or one that is not a multiple of 8; E_FAIL when it cannot be read.
HRESULT AccessPasswordValue(IStillImage* sti, LPWSTR device, bool writing,
                            std::u16string& password);
/// Reads the device's "IP Address" (at most 520 bytes), up to the first zero within what
/// was read. Nothing when it cannot be read.
std::optional<std::u16string> ReadAddressValue(IStillImage* sti, LPWSTR device);
/// Reads a REG_DWORD device value into \p value (kept on failure). \returns the result.
HRESULT ReadDwordValue(IStillImage* sti, LPWSTR device, LPCWSTR name, DWORD& value);

/// What applying the Connection page did.
struct ConnectionApply {
  HRESULT result = S_OK;
  bool addressChanged = false;
};
/// Stores the password when the user edited it, then a changed address: the address, the
/// device's new friendly name, the WIA service stopped, the global-identity values.
ConnectionApply ApplyConnectionPage(HWND page, CShellExt& ext, bool passwordEdited);

/// Message \p id with an error icon and no caption of its own; the page's message result
/// becomes 1.
void ShowErrorMessage(HWND page, UINT id);

}  // namespace scanuiext
