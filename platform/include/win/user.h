// platform/include/win/user.h - windows: creation, the parent and owner tree, titles and
// window values
// The first part of the headless window system: windows exist as handles with a class
// name, title, styles, parent or owner and instance. Window procedures, messages and the
// standard controls are not here yet.
#pragma once

#include "win/types.h"

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

// GetWindowLongPtrW / SetWindowLongPtrW indexes.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWLP_USERDATA = -21;

/// Creates a window. With WS_CHILD \p hWndParent is its parent (required); otherwise a
/// non-null \p hWndParent is its owner. \p hMenu is a child's id. Null with
/// ERROR_INVALID_WINDOW_HANDLE for a parent that is no window, ERROR_INVALID_PARAMETER
/// for a child without parent or a missing class name.
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam);
/// Destroys the window, its children and the windows it owns.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
/// A child's parent, or a top-level window's owner; null for an unowned top-level window
/// (and for a handle that is no window, with ERROR_INVALID_WINDOW_HANDLE).
HWND GetParent(HWND hWnd);

/// Copies the title into \p lpString of \p nMaxCount characters, cut to nMaxCount - 1
/// and terminated; \returns the characters copied (0 for none or no window).
int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
int GetWindowTextLengthW(HWND hWnd);
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
/// Copies the class name like GetWindowTextW; 0 with ERROR_INVALID_WINDOW_HANDLE.
int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);

/// GWL_STYLE, GWL_EXSTYLE, GWLP_HINSTANCE, GWLP_HWNDPARENT (parent or owner), GWLP_ID,
/// GWLP_USERDATA; 0 with ERROR_INVALID_INDEX for another index.
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
/// Sets one of the values above (not GWLP_HWNDPARENT) and \returns the previous one.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// --- Message boxes --------------------------------------------------------------------
// The stand-in shows no box: each box is answered from the host's script of answers
// (host/messagebox.h), which records what it was asked.

// MessageBoxW types: buttons, then icons (or-ed).
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button and modality.
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;

// Button ids a box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

/// Shows a modal box over \p hWnd (may be null) and \returns the button pressed; 0 when
/// the box cannot be shown.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
