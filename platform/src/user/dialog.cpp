// platform/src/user/dialog.cpp - dialogs: creation from templates, the modal loop, the
// dialog manager's defaults and keyboard, dialog items
// The modal loop is driven by the host: after WM_INITDIALOG the dialog's script runs
// inside it, then the queue is pumped; a dialog still open is closed as by the close box.

#include "win/user.h"

#include "dialog_template.h"
#include "host/host.h"
#include "host/window.h"
#include "window_state.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

namespace dialog_impl {

using namespace user_impl;

// State kept for each dialog window. EndDialog fills in ended and result, and runModal or
// runHostModal reads them back; defId 0 means no default button. baseX pixels span 4 horizontal
// units and baseY pixels span 8 vertical ones.
struct DialogState : ControlState {
  ~DialogState() override {
    // The controls are only lent this font through WM_SETFONT, so it is deleted here, once, with
    // the dialog's state.
    if (font != nullptr) DeleteObject(font);
  }
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  WORD defId = 0;
  int baseX = 6;
  int baseY = 13;
  HFONT font = nullptr;  // the template's font, made by the dialog
};

// The screen's pixels an inch, which dialog units follow.
int screenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  ReleaseDC(nullptr, screen);
  // A missing screen DC or a device that reports no resolution counts as 96, so later divisions
  // and font heights have a usable value.
  return dpi > 0 ? dpi : 96;
}

// The template's font (DS_SETFONT) at the screen's pixels an inch.
HFONT templateFont(const DialogTemplate& t) {
  LOGFONTW lf{};
  // A size outside 1 to 72 points falls back to 8; templateBaseUnits applies the same test, so
  // font and layout agree.
  const int points = t.pointSize >= 1 && t.pointSize <= 72 ? t.pointSize : 8;
  // A negative height asks for the character height without internal leading. 36 is half of 72 and
  // rounds to nearest: 8 points at 96 an inch is (768 + 36) / 72 = 11, so -11.
  lf.lfHeight = -((points * screenPixelsPerInch() + 36) / 72);
  lf.lfWeight = t.extended ? static_cast<LONG>(t.weight) : FW_NORMAL;
  lf.lfItalic = t.extended ? t.italic : 0;
  lf.lfCharSet = t.extended ? t.charset : DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied; the zeroed LOGFONTW supplies the terminator.
  const size_t n = std::min<size_t>(t.face.size(), LF_FACESIZE - 1);
  std::copy_n(t.face.data(), n, lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// Dialog base units of the template's font: its average character width and its height.
// Until text is measured they are estimated from the size (6 x 13 for 8 points).
void templateBaseUnits(const DialogTemplate& t, int& bx, int& by) {
  const int points = t.pointSize >= 1 && t.pointSize <= 72 ? t.pointSize : 8;
  const double em = points * screenPixelsPerInch() / 72.0;
  // For 8 points at 96 an inch em is 10.67, so the width is 5.87, rounded to 6, and the height
  // 12.8, rounded to 13. The minimum of 1 keeps tiny sizes from collapsing the layout to nothing.
  bx = std::max(1, static_cast<int>(em * 0.55 + 0.5));
  by = std::max(1, static_cast<int>(em * 1.2 + 0.5));
}

// Scripts waiting for modal dialogs and the records of those already run. One lock guards all
// three lists; it is not recursive, so no script may be called while it is held.
struct Scripts {
  std::mutex lock;
  std::vector<std::pair<std::u16string, host::DialogScript>> byTemplate;
  std::deque<host::DialogScript> inOrder;
  std::vector<host::DialogRecord> shown;
};

// A function-local static is built on first use, so code running during static initialisation can
// reach it whatever the order of the source files.
Scripts& scripts() {
  static Scripts s;
  return s;
}

[[maybe_unused]] const bool kDialogResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(scripts().lock);
  scripts().byTemplate.clear();
  scripts().inOrder.clear();
  scripts().shown.clear();
});

void registerDialogClass() {
  registerSystemClass(u"#32770", DefDlgProcW, DLGWINDOWEXTRA, CS_SAVEBITS);
}
// Registers the class at once and also hands the function to addClassRegistrar; both happen during
// static initialisation, before a dialog can ask for the class.
[[maybe_unused]] const bool kDialogClassRegistered = [] {
  addClassRegistrar(registerDialogClass);
  registerDialogClass();
  return true;
}();

// Gives the key a script is matched by: integer id 101 becomes "#101", a named template keeps its
// name, and null gives an empty key, which matches no named script.
std::u16string templateKey(LPCWSTR name) {
  if (name == nullptr) return u"";
  if (IS_INTRESOURCE_ATOM(name))
    return u"#" + host::fromUtf8(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  return name;
}

// Computes v * base / div rounded to nearest, halves away from zero. With base 6 and div 4, 7
// gives (42 + 2) / 4 = 11 and -7 gives -11; without the sign test negative values would round
// differently.
int scale(int v, int base, int div) { return (v * base + (v >= 0 ? div / 2 : -div / 2)) / div; }

// The dialog manager selects an edit's whole text when it gives it the focus.
void focusControl(HWND w) {
  SetFocus(w);
  if ((SendMessageW(w, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
    SendMessageW(w, EM_SETSEL, 0, -1);
}

// Tests the style bits and not IsWindowVisible, because createDialog looks for the first tab stop
// while the dialog itself is still hidden.
bool dialogHasTabStop(HWND w) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
  return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// Builds the dialog and its controls, then WM_INITDIALOG.
HWND createDialog(const BYTE* bytes, size_t size, HINSTANCE inst, HWND owner, DLGPROC proc,
                  LPARAM param, bool modal) {
  auto parsed = parseDialogTemplate(bytes, size);
  if (!parsed) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const DialogTemplate& t = *parsed;
  // The system font's base units, 6 x 13 at 96 pixels an inch.
  const int dpi = screenPixelsPerInch();
  // Rounded scaling of the 6 x 13 units: 120 pixels an inch gives (720 + 48) / 96 = 8 and (1560 +
  // 48) / 96 = 16. A template with its own font replaces both.
  int bx = (6 * dpi + 48) / 96, by = (13 * dpi + 48) / 96;
  const bool ownFont = (t.style & DS_SETFONT) != 0;
  if (ownFont) templateBaseUnits(t, bx, by);
  LPCWSTR cls = t.className.empty() ? u"#32770" : t.className.c_str();
  // The window is made hidden even if the template asks for WS_VISIBLE, so the controls and
  // WM_INITDIALOG are done before it is shown at the end.
  const DWORD style = t.style & ~WS_VISIBLE;
  const DWORD exStyle = t.exStyle | ((style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0);
  // The template gives the client area; the window takes its frame and caption around it.
  RECT place{scale(t.x, bx, 4), scale(t.y, by, 8), 0, 0};
  place.right = place.left + scale(t.cx, bx, 4);
  place.bottom = place.top + scale(t.cy, by, 8);
  // The corner is saved before AdjustWindowRectEx, which moves left and top outwards. Only the
  // grown width and height are used from the adjusted rectangle, so the frame starts at the
  // template's position.
  const LONG x = place.left, y = place.top;
  AdjustWindowRectEx(&place, style, FALSE, exStyle);
  HWND dlg = CreateWindowExW(exStyle, cls, t.title.c_str(), style, x, y, place.right - place.left,
                             place.bottom - place.top, owner, nullptr, inst, nullptr);
  if (dlg == nullptr) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(dlg);
    w->dialog = true;
    // A template may name another class with fewer extra bytes, yet the DWLP_ slots used below
    // need DLGWINDOWEXTRA of them.
    if (w->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA)) w->extra.resize(DLGWINDOWEXTRA);
  }
  auto& st = stateOf<DialogState>(dlg);
  st.modal = modal;
  st.baseX = bx;
  st.baseY = by;
  if (ownFont) st.font = templateFont(t);
  // Set only once the window exists, so the dialog procedure does not see the messages sent while
  // the dialog window itself is being created.
  SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  // The dialog gets its font before any control is made, and each control gets the same handle
  // right after its own creation.
  if (st.font != nullptr) SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(st.font), FALSE);
  for (const DialogItem& it : t.items) {
    HWND c = CreateWindowExW(it.exStyle, it.className.c_str(), it.title.c_str(),
                             it.style | WS_CHILD, scale(it.x, bx, 4), scale(it.y, by, 8),
                             scale(it.cx, bx, 4), scale(it.cy, by, 8), dlg,
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(it.id)), inst,
                             it.data.empty() ? nullptr : const_cast<BYTE*>(it.data.data()));
    if (c == nullptr) {
      // One control that cannot be made fails the whole dialog. The error is saved first because
      // DestroyWindow may change it, and the caller should see why the control failed.
      const DWORD err = GetLastError();
      DestroyWindow(dlg);
      SetLastError(err);
      return nullptr;
    }
    if (HFONT f = stateOf<DialogState>(dlg).font)
      SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    // The low four style bits hold the button type. The id found here is what DM_GETDEFID answers
    // and Enter presses; if several buttons are marked as default, the last one wins.
    if ((it.style & 0x0F) == 1 /* BS_DEFPUSHBUTTON */ && it.className == u"Button")
      st.defId = static_cast<WORD>(it.id);
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // A nonzero answer leaves the focus to the dialog manager, which gives it to the first tab stop;
  // zero means the procedure has placed the focus itself and it is left alone.
  if (SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 &&
      first != nullptr)
    focusControl(first);
  // WM_INITDIALOG may already have destroyed the window, hence the IsWindow test.
  if ((t.style & WS_VISIBLE) != 0 && IsWindow(dlg)) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

// Finds a dialog template in the module and returns its bytes and size. The bytes belong to the
// module's resource, so the caller must not free them. On failure the last error is set and the
// outputs must not be used.
bool resourceTemplate(HINSTANCE inst, LPCWSTR name, const BYTE*& bytes, size_t& size) {
  HRSRC res = FindResourceW(inst, name, RT_DIALOG);
  if (res == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  HGLOBAL data = LoadResource(inst, res);
  bytes = static_cast<const BYTE*>(LockResource(data));
  size = SizeofResource(inst, res);
  if (bytes == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  return true;
}

// Takes out the script for a dialog, so each runs once. The earliest one registered for this key
// wins; without a match the front of the unnamed queue is used, and with neither the result is
// empty.
host::DialogScript takeScript(const std::u16string& key) {
  std::lock_guard<std::mutex> g(scripts().lock);
  auto& by = scripts().byTemplate;
  for (auto it = by.begin(); it != by.end(); ++it)
    if (!key.empty() && it->first == key) {
      auto s = std::move(it->second);
      by.erase(it);
      return s;
    }
  if (scripts().inOrder.empty()) return nullptr;
  auto s = std::move(scripts().inOrder.front());
  scripts().inOrder.pop_front();
  return s;
}

// A destroyed window counts as ended, and testing that first keeps stateOf from being asked about
// a dead handle.
bool ended(HWND dlg) { return !IsWindow(dlg) || stateOf<DialogState>(dlg).ended; }

// Runs a created modal dialog to its end and returns its result. The steps are: disable the owner,
// show, run the script, pump, close if still open, enable the owner, destroy, record.
// WM_INITDIALOG may already have ended the dialog, so each step tests ended again.
INT_PTR runModal(HWND dlg, HWND owner, const std::u16string& key) {
  host::DialogRecord rec;
  rec.templateName = key;
  rec.window = dlg;
  // Remembered so that an owner which was already disabled, for instance by an outer dialog, stays
  // disabled afterwards.
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (!ended(dlg)) ShowWindow(dlg, SW_SHOW);
  if (!ended(dlg)) {
    // takeScript has released the lock by the time the script runs, so a script may register
    // further scripts or open a nested modal dialog without deadlock.
    if (auto script = takeScript(key)) {
      rec.scripted = true;
      script(dlg);
    }
  }
  host::pump();
  if (!ended(dlg)) {
    rec.closedByHost = true;
    // Closing goes the gentle way first, so that the dialog procedure can react. If the dialog is
    // still open after the pump, EndDialog forces IDCANCEL, so the call cannot hang waiting for
    // input.
    SendMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    host::pump();
    if (!ended(dlg)) EndDialog(dlg, IDCANCEL);
  }
  // Must be read while the window still exists; a dialog destroyed by its own code without a
  // result left to read counts as cancelled.
  rec.result = IsWindow(dlg) ? stateOf<DialogState>(dlg).result : IDCANCEL;
  // The owner is enabled before the dialog is destroyed; otherwise activation could not return to
  // it and might go to some other window.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  {
    std::lock_guard<std::mutex> g(scripts().lock);
    scripts().shown.push_back(rec);
  }
  return rec.result;
}

}  // namespace dialog_impl

namespace user_impl {

// Same course as runModal, but the caller's act takes the place of a registered script, and no
// DialogRecord is kept. Returns -1 if the dialog cannot be created; act may be empty.
INT_PTR runHostModal(const BYTE* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                     const std::function<void(HWND)>& act) {
  using namespace dialog_impl;
  HWND dlg = createDialog(bytes, size, nullptr, owner, proc, param, true);
  if (dlg == nullptr) return -1;
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (!ended(dlg)) ShowWindow(dlg, SW_SHOW);
  if (!ended(dlg) && act) act(dlg);
  host::pump();
  if (!ended(dlg)) {
    SendMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    host::pump();
    if (!ended(dlg)) EndDialog(dlg, IDCANCEL);
  }
  const INT_PTR result = IsWindow(dlg) ? stateOf<DialogState>(dlg).result : IDCANCEL;
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

}  // namespace user_impl

namespace dialog_impl {

DLGPROC dialogProcOf(HWND dlg) {
  return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dlg, DWLP_DLGPROC));
}

// Answers a dialog procedure gives directly rather than through DWLP_MSGRESULT.
bool directAnswer(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) ||
         msg == 0x0039 /* WM_COMPAREITEM */ || msg == 0x002E /* WM_VKEYTOITEM */ ||
         msg == 0x002F /* WM_CHARTOITEM */ || msg == 0x0037 /* WM_QUERYDRAGICON */;
}

std::vector<HWND> dialogControls(HWND dlg) { return host::childWindows(dlg); }

// Sends the dialog the WM_COMMAND that a click on the button would. A disabled button blocks it,
// but a missing one does not: the command then goes out with a null control handle, so Escape and
// the close box work in a dialog without a Cancel button.
void pressButton(HWND dlg, int id) {
  HWND item = GetDlgItem(dlg, id);
  if (item != nullptr && !IsWindowEnabled(item)) return;
  SendMessageW(dlg, WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0 /* BN_CLICKED */),
               reinterpret_cast<LPARAM>(item));
}

}  // namespace dialog_impl

using namespace dialog_impl;

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  const BYTE* bytes = nullptr;
  size_t size = 0;
  if (!resourceTemplate(hInstance, lpTemplateName, bytes, size)) return nullptr;
  return createDialog(bytes, size, hInstance, hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  // An in-memory template has no size: it is read up to the platform's 64 KiB limit.
  return createDialog(reinterpret_cast<const BYTE*>(lpTemplate), 0x10000, hInstance, hWndParent,
                      lpDialogFunc, dwInitParam, false);
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  const BYTE* bytes = nullptr;
  size_t size = 0;
  if (!resourceTemplate(hInstance, lpTemplateName, bytes, size)) return -1;
  HWND dlg = createDialog(bytes, size, hInstance, hWndParent, lpDialogFunc, dwInitParam, true);
  if (dlg == nullptr) return -1;
  // The key must be built as scriptDialog callers write it, "#101" for an integer id.
  return runModal(dlg, hWndParent, templateKey(lpTemplateName));
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  HWND dlg = createDialog(reinterpret_cast<const BYTE*>(hDialogTemplate), 0x10000, hInstance,
                          hWndParent, lpDialogFunc, dwInitParam, true);
  if (dlg == nullptr) return -1;
  // An in-memory template has no name, so only a script from the unnamed queue can serve it.
  return runModal(dlg, hWndParent, u"");
}

// Only marks the dialog as ended; it does not destroy it. A modal dialog's window goes when
// runModal or runHostModal regains control, while a modeless one is just hidden and remains its
// creator's to destroy.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  if (!IsWindow(hDlg)) return FALSE;
  if (!isDialog(hDlg)) {
    SetLastError(ERROR_WINDOW_NOT_DIALOG);
    return FALSE;
  }
  auto& st = stateOf<DialogState>(hDlg);
  st.ended = true;
  st.result = nResult;
  if (!st.modal) ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

// The window procedure of the dialog class. The dialog procedure is asked first, and the defaults
// below run only if it returns zero or there is none.
LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Cleared for each message, so a procedure that returns TRUE without setting a result answers 0
  // and not a value left from an earlier message.
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
  if (DLGPROC proc = dialogProcOf(hDlg)) {
    const INT_PTR r = proc(hDlg, Msg, wParam, lParam);
    if (r != 0) return directAnswer(Msg) ? r : GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
    // Zero must be passed on as it is: falling through would answer TRUE and createDialog would
    // then move the focus.
    if (Msg == WM_INITDIALOG) return 0;
  }
  switch (Msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: pressButton(hDlg, IDCANCEL); return 0;
    case DM_GETDEFID: {
      const WORD id = stateOf<DialogState>(hDlg).defId;
      // The high word marks the id as valid. Without a default the whole answer is 0 and
      // IsDialogMessageW falls back to IDOK.
      return id != 0 ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: stateOf<DialogState>(hDlg).defId = static_cast<WORD>(wParam); return TRUE;
    case WM_NEXTDLGCTL: {
      // With lParam nonzero, wParam is the control to focus; otherwise wParam is the direction,
      // nonzero meaning backwards from the current focus.
      HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                              : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (next != nullptr) focusControl(next);
      return 0;
    }
    case WM_NOTIFY:
    case WM_COMMAND: return 0;
    case WM_ERASEBKGND: {
      // The brush the dialog answers for WM_CTLCOLORDLG, else the face colour.
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessageW(hDlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hDlg)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT r{};
      if (wParam == 0 || !GetClientRect(hDlg, &r)) return 0;
      return FillRect(reinterpret_cast<HDC>(wParam), &r, brush) != 0 ? 1 : 0;
    }
  }
  return DefWindowProcW(hDlg, Msg, wParam, lParam);
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> stops;
  for (HWND c : dialogControls(hDlg))
    if (dialogHasTabStop(c) || c == hCtl) stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), hCtl);
  const size_t n = stops.size();
  // Without a known start, the index is set so that the first step lands on an end: with 4 stops,
  // forwards starts at 3 and steps to 0, backwards starts at 0 and steps to 3.
  size_t i = it == stops.end() ? (bPrevious ? 0 : n - 1) : static_cast<size_t>(it - stops.begin());
  for (size_t step = 0; step < n; ++step) {
    i = bPrevious ? (i + n - 1) % n : (i + 1) % n;
    if (dialogHasTabStop(stops[i])) return stops[i];
  }
  return hCtl;
}

// A group runs from a control with WS_GROUP up to the next such control, and the search wraps
// inside it. If A and D of A, B, C, D carry WS_GROUP, the item after C is A: start 0, n 3, index 2
// steps to 0.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const auto all = dialogControls(hDlg);
  auto it = std::find(all.begin(), all.end(), hCtl);
  if (it == all.end()) return nullptr;
  auto grouped = [](HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & WS_GROUP) != 0; };
  size_t start = static_cast<size_t>(it - all.begin());
  while (start > 0 && !grouped(all[start])) --start;
  size_t end = start + 1;
  while (end < all.size() && !grouped(all[end])) ++end;
  const size_t n = end - start;
  size_t i = static_cast<size_t>(it - all.begin()) - start;
  for (size_t step = 0; step < n; ++step) {
    i = bPrevious ? (i + n - 1) % n : (i + 1) % n;
    HWND c = all[start + i];
    if (IsWindowVisible(c) && IsWindowEnabled(c)) return c;
  }
  return hCtl;
}

// TRUE means the message has been dealt with, whether as dialog keyboard or by dispatching it
// here, so the caller's loop must not dispatch it again.
BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (lpMsg == nullptr || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  if (lpMsg->message == WM_KEYDOWN) {
    const auto vk = static_cast<UINT>(lpMsg->wParam);
    // The control that has the key says which keys it wants for itself; breaking out of the switch
    // below hands the key to it as an ordinary message.
    const LRESULT code =
        SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
    const bool all = (code & DLGC_WANTALLKEYS) != 0;
    const bool shift = (GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0;
    switch (vk) {
      case VK_TAB:
        if (all || (code & DLGC_WANTTAB) != 0) break;
        SendMessageW(hDlg, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return TRUE;
      case VK_RETURN: {
        if (all) break;
        int id = IDOK;
        // A focused push button is pressed itself; from another control Enter presses the dialog's
        // default button, or IDOK if it has none.
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
          id = GetDlgCtrlID(lpMsg->hwnd);
        } else {
          const LRESULT def = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
          if (HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID) id = LOWORD(static_cast<DWORD>(def));
        }
        pressButton(hDlg, id);
        return TRUE;
      }
      case VK_ESCAPE:
        if (all) break;
        pressButton(hDlg, IDCANCEL);
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (all || (code & DLGC_WANTARROWS) != 0) break;
        HWND next = GetNextDlgGroupItem(hDlg, lpMsg->hwnd, vk == VK_LEFT || vk == VK_UP);
        if (next != nullptr && next != lpMsg->hwnd) {
          SetFocus(next);
          // Moving to a radio button with an arrow also clicks it, so the selection follows the
          // focus.
          if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0)
            SendMessageW(next, 0x00F5 /* BM_CLICK */, 0, 0);
        }
        return TRUE;
      }
    }
  }
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}

// Converts dialog units to pixels in place with the base units saved at creation, so results match
// the controls' layout: with 6 x 13 units, a right edge of 4 becomes 6 and a bottom of 8 becomes
// 13.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (lpRect == nullptr || !isDialog(hDlg)) {
    if (IsWindow(hDlg)) SetLastError(ERROR_WINDOW_NOT_DIALOG);
    return FALSE;
  }
  const auto& st = stateOf<DialogState>(hDlg);
  lpRect->left = scale(lpRect->left, st.baseX, 4);
  lpRect->right = scale(lpRect->right, st.baseX, 4);
  lpRect->top = scale(lpRect->top, st.baseY, 8);
  lpRect->bottom = scale(lpRect->bottom, st.baseY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(8, 16)); }

// If several children share an id, the first in child order is returned.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!IsWindow(hDlg)) return nullptr;
  for (HWND c : host::childWindows(hDlg))
    if (GetWindowLongPtrW(c, GWLP_ID) == nIDDlgItem) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { return static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_ID)); }

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item != nullptr ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (item == nullptr) {
    // Leaves the caller an empty string when there is no such control, as long as the buffer has
    // room for the terminator.
    if (lpString != nullptr && cchMax > 0) *lpString = u'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item != nullptr ? SetWindowTextW(item, lpString) : FALSE;
}

// Reads optional leading spaces, a minus sign if bSigned, then digits up to the end. Anything else
// gives 0 with *lpTranslated FALSE, which is how a caller tells a failure from a real 0.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated != nullptr) *lpTranslated = FALSE;
  WCHAR buf[64];
  if (GetDlgItemTextW(hDlg, nIDDlgItem, buf, 64) == 0) return 0;
  std::u16string s(buf);
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (bSigned && i < s.size() && s[i] == u'-') {
    neg = true;
    ++i;
  }
  if (i >= s.size()) return 0;
  unsigned long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return 0;
    v = v * 10 + static_cast<unsigned>(s[i] - u'0');
    // Checked after each digit, so v stays small enough that the next multiplication cannot
    // overflow 64 bits. Signed input may reach 0x80000000 here because -2147483648 is valid.
    if (v > (bSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
  }
  // Without the minus sign that same magnitude does not fit: 2147483648 is refused, 2147483647
  // accepted.
  if (bSigned && !neg && v > 0x7FFFFFFFull) return 0;
  if (lpTranslated != nullptr) *lpTranslated = TRUE;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
  // otherwise.
  const std::string s = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
  return SetDlgItemTextW(hDlg, nIDDlgItem, host::fromUtf8(s).c_str());
}

namespace host {

// The same template may be given several scripts; they are used one per showing, in the order they
// were added.
void scriptDialog(std::u16string_view templateName, DialogScript script) {
  std::lock_guard<std::mutex> g(scripts().lock);
  scripts().byTemplate.emplace_back(std::u16string(templateName), std::move(script));
}

void scriptDialog(DialogScript script) {
  std::lock_guard<std::mutex> g(scripts().lock);
  scripts().inOrder.push_back(std::move(script));
}

// Returns a copy made under the lock, so the caller can walk it while further dialogs are shown.
std::vector<DialogRecord> dialogs() {
  std::lock_guard<std::mutex> g(scripts().lock);
  return scripts().shown;
}

}  // namespace host

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  if (item == nullptr) return FALSE;
  SendMessageW(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  return item != nullptr ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button and clears the others whose ids lie in the inclusive range. If nIDCheckButton
// is outside the range, all buttons in it end up cleared.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  if (!IsWindow(hDlg)) return FALSE;
  for (HWND c : host::childWindows(hDlg)) {
    const int id = GetDlgCtrlID(c);
    if (id >= nIDFirstButton && id <= nIDLastButton)
      SendMessageW(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
