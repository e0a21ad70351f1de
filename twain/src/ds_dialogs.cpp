// twain/src/ds_dialogs.cpp - the Settings dialog with its password page, the device error
// dialog and the progress dialog of a scan

#include "qvtwain/ds_dialogs.h"

#include "qvtwain/controls.h"
#include "qvtwain/data_source.h"
#include "qvtwain/language.h"
#include "qvtwain/message_box.h"
#include "qvtwain/trace.h"
#include "win/commctrl.h"
#include "win/resource.h"

#include <string>

namespace dsdialogs_detail {

using namespace dsdlg;

// Holds the window procedures of the dialogs, which keep their session or record in the window's
// user data. The Settings dialog carries its page as a tab item; OK is passed on to the pages, and
// a page that refuses its entry sets isSaveError, which keeps the dialog open. The error dialog
// shows a caller's DeviceErrorRecord. The progress dialog is modeless: CProgressDialog creates it,
// posts positions to its bar and pumps its messages, and Cancel sets fCancelByUser in the session.
constexpr ControlText kSettingsTexts[] = {
    {IDOK, 62000}, {IDCANCEL, 62001}, {kHelpButton, 62002}, {-1, -1}};
constexpr ControlText kPasswordTexts[] = {
    {kPasswordExplanation, 63000}, {kPasswordLabel, 63001}, {-1, -1}};
constexpr int kSettingsCaption = 65010, kPasswordTabTitle = 61001;
constexpr int kSettingsIcon = 4000;
constexpr int kOkText = 9000, kCancelText = 9001, kShowMeHowText = 55001;
constexpr DWORD kTextChars = 260;

std::u16string textOf(const CDataSource& ds, int id) {
  std::u16string text;
  ds.language.GetStringTo(id, text);
  return text;
}

// Null until WM_INITDIALOG has stored the session, so handlers of other messages must test the
// result.
CDataSource* sourceOf(HWND dialog) {
  return reinterpret_cast<CDataSource*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// Adds the mirroring bit to the existing styles. The error dialog passes TheDataSource(), because
// its own user data holds the error record.
void layoutRightToLeft(HWND dialog, const CDataSource* ds) {
  if (ds == nullptr || !ds->rightToLeft) return;
  auto ex = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  SetWindowLongPtrW(dialog, GWL_EXSTYLE, static_cast<LONG_PTR>(ex | WS_EX_LAYOUTRTL));
}

// One element more than chars leaves room for the null; the text is then cut to the length really
// read, and a result of 0 gives an empty text.
std::u16string windowText(HWND w, DWORD chars) {
  std::u16string text(chars + 1, u'\0');
  int n = GetWindowTextW(w, text.data(), static_cast<int>(chars + 1));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

// ---- Settings dialog ----

HWND tabPage(HWND tab, int index) {
  // The page's handle travels in the tab item's lParam. Null means an index without an item, such
  // as -1 when nothing is selected, or a page that could not be created.
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  return reinterpret_cast<HWND>(item.lParam);
}

int tabCount(HWND tab) { return static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); }

void addPasswordPage(HWND dialog, CDataSource& ds) {
  HWND tab = GetDlgItem(dialog, kSettingsTab);
  if (tab == nullptr) return;
  // The dialog, not the tab control, is the parent, because the page finds the session through
  // GetParent.
  HWND page =
      CreateDialogParamW(ds.hModule, MAKEINTRESOURCEW(kPasswordPage), dialog, PasswordPageProc, 0);
  std::u16string title = textOf(ds, kPasswordTabTitle);
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = title.data();
  item.lParam = reinterpret_cast<LPARAM>(page);
  SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  if (page == nullptr) return;
  // The display area in the dialog's client coordinates.
  RECT area{};
  GetWindowRect(tab, &area);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&area), 2);
  // Taken before TCM_ADJUSTRECT shrinks area from the whole control to the page area.
  const int tabWidth = area.right - area.left;
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  RECT row{};
  SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // Asks for a tab as wide as the control and keeps its height: a width of 400 and a row from 2 to
  // 22 give MAKELONG(400, 20).
  SendMessageW(tab, TCM_SETITEMSIZE, 0,
               static_cast<LPARAM>(
                   MAKELONG(static_cast<WORD>(tabWidth), static_cast<WORD>(row.bottom - row.top))));
  // Shifts the page left by two border widths without widening it: with a border of 1 and
  // area.left at 14 it starts at 12.
  SetWindowPos(page, HWND_TOP, area.left - 2 * GetSystemMetrics(SM_CXBORDER), area.top,
               area.right - area.left, area.bottom - area.top, 0);
  ShowWindow(page, SW_SHOWNA);
}

void initSettings(HWND dialog, CDataSource& ds) {
  // Must come before addPasswordPage, which creates the page; its WM_INITDIALOG reads the session
  // from this slot.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ds));
  if (HANDLE icon = LoadResourceImage(MAKEINTRESOURCEW(kSettingsIcon), IMAGE_ICON))
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SetWindowTextW(dialog, textOf(ds, kSettingsCaption).c_str());
  CHtmlHelp& help = SessionHtmlHelp(ds);
  SetControlTextsUntilNoString(dialog, kSettingsTexts);
  if (!help.Bound()) EnableWindow(GetDlgItem(dialog, kHelpButton), FALSE);
  addPasswordPage(dialog, ds);
}

void settingsOk(HWND dialog, CDataSource& ds) {
  ds.preference.isSaveError = 0;
  HWND tab = GetDlgItem(dialog, kSettingsTab);
  const int pages = tabCount(tab);
  // SendMessageW returns after the page has handled OK, so isSaveError is current right after it.
  // The first page that sets it leaves the dialog open; pages before it have already handled their
  // OK.
  for (int i = 0; i < pages; ++i) {
    if (HWND page = tabPage(tab, i))
      SendMessageW(page, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(&ds));
    if (ds.preference.isSaveError) return;
  }
  EndDialog(dialog, IDOK);
  if (ds.ShowUI && ds.hMainDlg != nullptr)
    SetWindowTextW(ds.hMainDlg, (ds.DialogTitle + ds.preference.connectDispName).c_str());
}

// ---- Password page ----

// What the page keeps: the session, and whether the user changed the field.
struct PasswordPage {
  CDataSource* ds = nullptr;
  bool edited = false;
};

PasswordPage* pageOf(HWND page) {
  return reinterpret_cast<PasswordPage*>(GetWindowLongPtrW(page, GWLP_USERDATA));
}

void selectPassword(HWND page) {
  HWND edit = GetDlgItem(page, kPasswordEdit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}

// Only a changed field is stored, so that OK on an untouched one keeps the password.
void passwordOk(HWND page, PasswordPage& state) {
  if (!state.edited || state.ds == nullptr) return;
  CDataSource& ds = *state.ds;
  std::u16string text = windowText(GetDlgItem(page, kPasswordEdit), kTextChars);
  // A refused text is selected for correction, and edited stays true, so the next OK tries again.
  if (!ds.preference.EncryptPassword(text)) {
    ds.preference.isSaveError = 1;
    selectPassword(page);
    return;
  }
  ds.preference.SavePassword(ds.isSBMScan);
  state.edited = false;
}

// ---- Progress dialog ----

ProgressBarRecord g_bar;

}  // namespace dsdialogs_detail

using namespace dsdialogs_detail;
using namespace dsdlg;

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      initSettings(dialog, *reinterpret_cast<CDataSource*>(lp));
      return FALSE;  // the page gave its password field the focus
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr == nullptr || hdr->idFrom != static_cast<UINT_PTR>(kSettingsTab)) return FALSE;
      HWND page = tabPage(hdr->hwndFrom,
                          static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
      // TCN_SELCHANGING comes before the switch, when the selection is still the old page, and
      // TCN_SELCHANGE after it, when it is the new one. Returning FALSE lets the change go ahead.
      if (hdr->code == TCN_SELCHANGING && page != nullptr) ShowWindow(page, SW_HIDE);
      if (hdr->code == TCN_SELCHANGE && page != nullptr) ShowWindow(page, SW_SHOW);
      return FALSE;
    }
    case WM_COMMAND: {
      CDataSource* ds = sourceOf(dialog);
      // Enter and Esc arrive as IDOK and IDCANCEL with a high word of 0, which equals BN_CLICKED,
      // so they pass like button clicks.
      if (ds == nullptr || HIWORD(wp) != BN_CLICKED) return FALSE;
      switch (LOWORD(wp)) {
        case IDOK: settingsOk(dialog, *ds); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case kHelpButton: ShowSettingsHelp(dialog); return TRUE;
      }
      return FALSE;
    }
    case WM_SETFONT: layoutRightToLeft(dialog, sourceOf(dialog)); return FALSE;
    case WM_DESTROY: {
      CDataSource* ds = sourceOf(dialog);
      HWND tab = GetDlgItem(dialog, kSettingsTab);
      if (ds != nullptr && ds->ShowUI)
        for (int i = tabCount(tab); i-- > 0;)
          if (HWND page = tabPage(tab, i)) DestroyWindow(page);
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK PasswordPageProc(HWND page, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      // One record per page, freed at WM_DESTROY. If the parent holds no session, ds is null and
      // passwordOk stores nothing.
      auto* state = new PasswordPage;
      state->ds = sourceOf(GetParent(page));
      SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
      SetControlTexts(page, kPasswordTexts);
      if (state->ds != nullptr) state->ds->preference.ReadPassword();
      // The stored password never goes into a window: the field starts empty.
      HWND edit = GetDlgItem(page, kPasswordEdit);
      SendMessageW(edit, EM_LIMITTEXT, kPasswordChars, 0);
      selectPassword(page);
      return FALSE;
    }
    case WM_COMMAND: {
      PasswordPage* state = pageOf(page);
      if (state == nullptr) return FALSE;
      if (LOWORD(wp) == kPasswordEdit && HIWORD(wp) == EN_CHANGE) {
        state->edited = true;
        return TRUE;
      }
      // Compares the whole wParam, which settingsOk sends as plain IDOK. Its lParam is not needed,
      // as the record already holds the session.
      if (wp == IDOK) {
        passwordOk(page, *state);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      delete pageOf(page);
      // Messages that still follow WM_DESTROY then find null instead of the freed record.
      SetWindowLongPtrW(page, GWLP_USERDATA, 0);
      return FALSE;
  }
  return FALSE;
}

INT_PTR ShowSettingsDialog(CDataSource& ds, HWND owner) {
  INT_PTR result = DialogBoxParamW(ds.hModule, MAKEINTRESOURCEW(kSettingsDialog), owner,
                                   SettingsDialogProc, reinterpret_cast<LPARAM>(&ds));
  // DialogBoxParamW returns -1 if the dialog cannot be created; that too counts as IDCANCEL.
  return result == IDOK ? IDOK : IDCANCEL;
}

// ---- Device error dialog ----

INT_PTR CALLBACK DeviceErrorDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // Null before WM_INITDIALOG. The pointer is stored, not a copy, so the caller's record must
  // outlive the dialog.
  auto* record = reinterpret_cast<DeviceErrorRecord*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  switch (msg) {
    case WM_INITDIALOG: {
      record = reinterpret_cast<DeviceErrorRecord*>(lp);
      SetWindowLongPtrW(dialog, GWLP_USERDATA, lp);
      CDataSource* ds = TheDataSource();
      SetWindowTextW(dialog, record->lpszCaption != nullptr ? record->lpszCaption : u"");
      SetDlgItemTextW(dialog, kErrorText, DeviceErrorText(*record).c_str());
      if (ds != nullptr) {
        SetDlgItemTextW(dialog, IDOK, textOf(*ds, kOkText).c_str());
        SetDlgItemTextW(dialog, kShowMeHowButton, textOf(*ds, kShowMeHowText).c_str());
      }
      LPCWSTR icon = nullptr;
      // The mask isolates the icon bits: MB_ICONHAND with MB_OKCANCEL is 0x11, and 0x11 & 0xF0
      // gives 0x10. A style not listed leaves the template's icon in place.
      switch (record->dwStyle & MB_ICONMASK) {
        case MB_ICONHAND: icon = IDI_HAND; break;
        case MB_ICONQUESTION: icon = IDI_QUESTION; break;
        case MB_ICONEXCLAMATION: icon = IDI_EXCLAMATION; break;
      }
      if (icon != nullptr)
        SendDlgItemMessageW(dialog, kErrorIcon, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
      // Changes just this window's copy of the system menu; the dialog is then left through its
      // buttons or the keyboard.
      DeleteMenu(GetSystemMenu(dialog, FALSE), static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
        case IDCANCEL:
        case IDRETRY:
        case IDYES:
        case IDNO: EndDialog(dialog, LOWORD(wp)); return TRUE;
        case kShowMeHowButton:
          if (record != nullptr && TheDataSource() != nullptr)
            ShowMeHow(dialog, *TheDataSource(), record->dwContextHelpId);
          return TRUE;
      }
      return FALSE;
    case WM_SETFONT: layoutRightToLeft(dialog, TheDataSource()); return FALSE;
  }
  return FALSE;
}

// ---- Progress dialog ----

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  CDataSource* ds = sourceOf(dialog);
  switch (msg) {
    case WM_INITDIALOG: {
      ds = reinterpret_cast<CDataSource*>(lp);
      SetWindowLongPtrW(dialog, GWLP_USERDATA, lp);
      // The bar is given the address of this one static record, so it is reset for a new dialog,
      // and two progress dialogs at once would share it.
      g_bar = ProgressBarRecord{};
      g_bar.source = ds;
      SubclassProgressBar(GetDlgItem(dialog, kProgressBar), &g_bar);
      SetDlgItemTextW(dialog, IDCANCEL, textOf(*ds, kCancelText).c_str());
      SetWindowTextW(dialog, ds->DialogTitle.c_str());
      // Blocks input to the main dialog while progress is shown; WM_DESTROY below enables it
      // again.
      if (ds->hMainDlg != nullptr) EnableWindow(ds->hMainDlg, FALSE);
      SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
      return TRUE;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
      // TRUE as the message result stops Windows from setting the class cursor over this one.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_SETFONT: layoutRightToLeft(dialog, ds); return FALSE;
    case WM_COMMAND:
      // Cancelling raises a flag and leaves the window open; it does not stop the scan from here.
      // IDOK counts too, because Enter can arrive as IDOK.
      if ((LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) && ds != nullptr) {
        ds->fCancelByUser = 1;
        TraceInfo("  Cancel by User.\n");
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (ds != nullptr) {
        // Cleared only if it still names this window, so a handle stored for another dialog
        // survives.
        if (ds->hProgressDlg == dialog) ds->hProgressDlg = nullptr;
        if (HWND main = ds->hMainDlg) {
          EnableWindow(main, TRUE);
          UpdateWindow(main);
          SetFocus(main);
          SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
      }
      return FALSE;
  }
  return FALSE;
}

bool CProgressDialog::Create(CDataSource& ds, HWND parent, bool show) {
  // The object holds one window, so an earlier one is destroyed before its handle is overwritten.
  Destroy();
  m_window = CreateDialogParamW(ds.hModule, MAKEINTRESOURCEW(kProgressDialog), parent,
                                ProgressDialogProc, reinterpret_cast<LPARAM>(&ds));
  // Lets DsEntry offer the application's window messages to this dialog at MSG_PROCESSEVENT.
  ds.hProgressDlg = m_window;
  if (m_window == nullptr) return false;
  // Cancel starts disabled until EnableCancel(true) releases it.
  EnableWindow(GetDlgItem(m_window, IDCANCEL), FALSE);
  if (show) ShowWindow(m_window, SW_SHOW);
  return true;
}

// m_window can be stale if the window was destroyed by other means than Destroy. The other methods
// go through this test; with null, GetDlgItem finds no control and they do nothing.
HWND CProgressDialog::Window() const { return IsWindow(m_window) ? m_window : nullptr; }

void CProgressDialog::EnableCancel(bool on) {
  HWND cancel = GetDlgItem(Window(), IDCANCEL);
  if (cancel == nullptr) return;
  EnableWindow(cancel, on ? TRUE : FALSE);
  if (on) SetFocus(cancel);
}

void CProgressDialog::SetPosition(int percent) {
  HWND bar = GetDlgItem(Window(), kProgressBar);
  // Posted, not sent: the caller goes on at once, and the bar moves when Pump or another message
  // loop fetches the message.
  if (bar != nullptr) PostMessageW(bar, kProgressPosition, static_cast<WPARAM>(percent), 0);
}

void CProgressDialog::Pump() {
  HWND dialog = Window();
  if (dialog == nullptr) return;
  MSG msg{};
  // The filter takes messages for the dialog and its child windows, the bar included, and leaves
  // posted messages of other windows queued. IsWindow is asked again in each round because a
  // handled message may have destroyed the dialog.
  while (IsWindow(dialog) && PeekMessageW(&msg, dialog, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// May be called repeatedly; without a live window it just resets the handle.
void CProgressDialog::Destroy() {
  if (HWND dialog = Window()) DestroyWindow(dialog);
  m_window = nullptr;
}

// Created on first use and shared by its callers, so a Create by one of them replaces the window
// of another.
CProgressDialog& WindowProgressDialog() {
  static CProgressDialog dialog;
  return dialog;
}
