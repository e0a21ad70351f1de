// platform/src/user/propsheet.cpp - property sheets over the dialog and tab machinery
// The sheet is a dialog of the platform's own made from a template built here; its pages
// are child dialogs made on first activation. Notifications go to the pages as WM_NOTIFY
// and are recorded with the answers for the host.

#include "win/prsht.h"

#include "dialog_template.h"
#include "host/propsheet.h"
#include "host/window.h"
#include "window_state.h"
#include "win/actctx.h"
#include "win/error.h"
#include "win/resource.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace propsheet_impl {

// What a page handle stands for.
struct PageRecord {
  std::vector<BYTE> bytes;  // the caller's record, padded with zeros to the full layout
  PROPSHEETPAGEW& psp() { return *reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};
// Dereferences the handle unchecked, so a handle from a caller has to pass livePage first.
PROPSHEETPAGEW& pspOf(HPROPSHEETPAGE p) { return reinterpret_cast<PageRecord*>(p)->psp(); }

using namespace user_impl;

constexpr DWORD kRecordLimit = 0x10000;
// Checked both for the header's page count and for PSM_ADDPAGE: a sheet can reach 100 pages, and a
// request for one more is refused.
constexpr UINT kPageLimit = 100;
constexpr short kMargin = 4, kButtonCx = 50, kButtonCy = 14;

// State shared by all sheets, under one lock. The mutex is not recursive, so window messages, page
// callbacks and scripts run with it released: they may come back into functions that take it.
struct Registry {
  std::mutex lock;
  std::set<HPROPSHEETPAGE> pages;
  std::deque<host::SheetScript> scripts;
  std::vector<host::SheetRecord> shown;
  // Borrowed pointers: each Sheet lives on the stack of its PropertySheetW call, which erases the
  // entry before it returns.
  std::map<HWND, struct Sheet*> open;
};

Registry& registry() {
  static Registry r;
  return r;
}

[[maybe_unused]] const bool kSheetResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(registry().lock);
  // Deletes the records directly: no PSPCB_RELEASE callback runs and no parent reference count
  // changes here.
  for (HPROPSHEETPAGE p : registry().pages) delete reinterpret_cast<PageRecord*>(p);
  registry().pages.clear();
  registry().scripts.clear();
  registry().shown.clear();
  registry().open.clear();
});

bool livePage(HPROPSHEETPAGE p) {
  std::lock_guard<std::mutex> g(registry().lock);
  return registry().pages.count(p) != 0;
}

// Undoes what CreatePropertySheetPageW did: callback, parent count, then the record itself. A
// handle that is no longer live is ignored, so a page already released is not freed twice.
void releasePage(HPROPSHEETPAGE p) {
  if (!livePage(p)) return;
  PROPSHEETPAGEW& psp = pspOf(p);
  if ((psp.dwFlags & PSP_USECALLBACK) != 0 && psp.pfnCallback != nullptr)
    psp.pfnCallback(nullptr, PSPCB_RELEASE, &psp);
  if ((psp.dwFlags & PSP_USEREFPARENT) != 0 && psp.pcRefParent != nullptr && *psp.pcRefParent > 0)
    --*psp.pcRefParent;
  // Taken only now, since the callback above may itself call into this code and livePage has
  // already used the same lock.
  std::lock_guard<std::mutex> g(registry().lock);
  registry().pages.erase(p);
  delete reinterpret_cast<PageRecord*>(p);
}

std::u16string textOrResource(HINSTANCE inst, LPCWSTR text) {
  if (text == nullptr) return u"";
  if (!IS_INTRESOURCE(text)) return text;
  const WCHAR* s = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
  // copying it. That text need not end in a null, so the string is built from the returned length.
  const int n = LoadStringW(inst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)),
                            reinterpret_cast<LPWSTR>(&s), 0);
  return n > 0 && s != nullptr ? std::u16string(s, static_cast<size_t>(n)) : u"";
}

// The page's template bytes: in memory, or its dialog resource.
bool pageTemplate(PROPSHEETPAGEW& psp, const BYTE*& bytes, size_t& size) {
  if ((psp.dwFlags & PSP_DLGINDIRECT) != 0) {
    bytes = reinterpret_cast<const BYTE*>(psp.pResource);
    size = kRecordLimit;
    return bytes != nullptr;
  }
  HRSRC res = FindResourceW(psp.hInstance, psp.pszTemplate, RT_DIALOG);
  if (res == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  bytes = static_cast<const BYTE*>(LockResource(LoadResource(psp.hInstance, res)));
  size = SizeofResource(psp.hInstance, res);
  if (bytes == nullptr) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return bytes != nullptr;
}

struct SheetPage {
  HPROPSHEETPAGE page = nullptr;
  HWND window = nullptr;
  bool changed = false;
};

// The state of one running sheet, filled by PropertySheetW and then worked on by SheetProc. The
// page list can grow while the sheet is open, through PSM_ADDPAGE.
struct Sheet {
  HWND window = nullptr;
  DWORD flags = 0;
  PFNPROPSHEETCALLBACK callback = nullptr;
  std::vector<SheetPage> pages;
  // Stays -1 until the first page has been shown; leaveCurrent and cancel then have no page to
  // ask.
  int current = -1;
  int start = 0;
  // Set by the first successful Apply or OK and not cleared afterwards, so a sheet that is applied
  // and then cancelled still reports success.
  bool applied = false;
  bool ended = false;
  bool failed = false;
  INT_PTR restart = 0;
  // An index and not a pointer, because the list of records may grow and move when a page opens
  // another sheet.
  size_t record = 0;  // index in the host's records
  RECT area{};        // the pages' place, in the sheet's client pixels
};

// Finds nothing before WM_INITDIALOG has entered the dialog, so SheetProc leaves earlier messages
// unhandled.
Sheet* sheetOf(HWND dlg) {
  std::lock_guard<std::mutex> g(registry().lock);
  auto it = registry().open.find(dlg);
  return it != registry().open.end() ? it->second : nullptr;
}

HWND tabOf(const Sheet& s) { return GetDlgItem(s.window, IDC_PSTABCONTROL); }

// Sends one PSN_ notification and records it with its answer. A page whose dialog has not been
// made yet gets nothing, leaves no record and counts as answering 0, which the callers take as
// consent.
LRESULT notifyPage(Sheet& s, int i, UINT code, LPARAM lp) {
  HWND page = s.pages[static_cast<size_t>(i)].window;
  if (page == nullptr) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.window;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lp;
  const LRESULT answer = SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  // Locked only after the send: the page's handler may send PSM_ messages back to the sheet, and
  // sheetOf needs this lock.
  std::lock_guard<std::mutex> g(registry().lock);
  // The records may have been cleared by a reset while the page was handling the message.
  if (s.record < registry().shown.size())
    registry().shown[s.record].notices.push_back({i, code, lp, answer});
  return answer;
}

// Makes page \p i from its template, inside its activation context.
bool createPage(Sheet& s, int i) {
  SheetPage& sp = s.pages[static_cast<size_t>(i)];
  if (sp.window != nullptr) return true;
  PROPSHEETPAGEW& psp = pspOf(sp.page);
  // A page callback that answers 0 to PSPCB_CREATE forbids the page; no dialog is made and
  // showPage fails.
  if ((psp.dwFlags & PSP_USECALLBACK) != 0 && psp.pfnCallback != nullptr &&
      psp.pfnCallback(nullptr, PSPCB_CREATE, &psp) == 0)
    return false;
  const BYTE* bytes = nullptr;
  size_t size = 0;
  if (!pageTemplate(psp, bytes, size)) return false;
  ULONG_PTR cookie = 0;
  const bool fusion = (psp.dwFlags & PSP_USEFUSIONCONTEXT) != 0 && psp.hActCtx != nullptr;
  if (fusion && !ActivateActCtx(psp.hActCtx, &cookie)) return false;
  HWND page = (psp.dwFlags & PSP_DLGINDIRECT) != 0
                  ? CreateDialogIndirectParamW(psp.hInstance, psp.pResource, s.window,
                                               psp.pfnDlgProc, reinterpret_cast<LPARAM>(&psp))
                  : CreateDialogParamW(psp.hInstance, psp.pszTemplate, s.window, psp.pfnDlgProc,
                                       reinterpret_cast<LPARAM>(&psp));
  // Comes before the null check so that the context is taken off again when the dialog could not
  // be made too.
  if (fusion) DeactivateActCtx(0, cookie);
  if (page == nullptr) return false;
  // Looks the entry up again instead of using sp: the new page may have sent PSM_ADDPAGE while it
  // was being made, and growing the vector would leave sp dangling. The psp reference is not
  // affected, as it points into the page's own record.
  s.pages[static_cast<size_t>(i)].window = page;
  // Over the tab control's display area, and above the tab control.
  SetWindowPos(page, HWND_TOP, s.area.left, s.area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

// Shows page \p i (made first when new) and tells it.
bool showPage(Sheet& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (!createPage(s, i)) return false;
  notifyPage(s, i, PSN_SETACTIVE, 0);
  // The page's PSN_SETACTIVE handler may have destroyed the sheet, and then nothing below may
  // touch its windows.
  if (!IsWindow(s.window)) return false;
  // The old page is hidden only once the new one exists and has been notified, so a page that
  // cannot be made leaves the old one in view.
  if (s.current >= 0 && s.current != i && s.pages[static_cast<size_t>(s.current)].window != nullptr)
    ShowWindow(s.pages[static_cast<size_t>(s.current)].window, SW_HIDE);
  s.current = i;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not lead back into showPage.
  SendMessageW(tabOf(s), TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  ShowWindow(s.pages[static_cast<size_t>(i)].window, SW_SHOW);
  return true;
}

// KILLACTIVE to the current page; false when it keeps the focus.
bool leaveCurrent(Sheet& s) {
  return s.current < 0 || notifyPage(s, s.current, PSN_KILLACTIVE, 0) == 0;
}

void setApply(Sheet& s, bool on) {
  // Sheets made with PSH_NOAPPLYNOW have no such button, and the call then does nothing.
  if (HWND apply = GetDlgItem(s.window, IDC_PSAPPLYNOW)) EnableWindow(apply, on ? TRUE : FALSE);
}

// OK (\p ok) or Apply: every made page applies, in order; a page may refuse.
bool applyAll(Sheet& s, bool ok) {
  if (!leaveCurrent(s)) return false;
  for (int i = 0; i < static_cast<int>(s.pages.size()); ++i) {
    // A page that was never opened has no dialog and nothing to save.
    if (s.pages[static_cast<size_t>(i)].window == nullptr) continue;
    const LRESULT r = notifyPage(s, i, PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID) {
      // Brings the refusing page to the front so that the user can correct it. Pages before it
      // have already applied: if page 2 refuses, pages 0 and 1 keep what they did.
      if (i != s.current) showPage(s, i);
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  s.applied = true;
  for (SheetPage& p : s.pages) p.changed = false;
  setApply(s, false);
  return true;
}

void endSheet(Sheet& s, INT_PTR result) {
  s.ended = true;
  // The flag is set before this call; PropertySheetW reads it to tell a sheet that ended itself
  // from one the host closed.
  EndDialog(s.window, result);
}

void cancel(Sheet& s, bool closeBox) {
  // Any answer but 0 from the current page keeps the sheet open, and no page is reset.
  if (s.current >= 0 && notifyPage(s, s.current, PSN_QUERYCANCEL, 0) != 0) return;
  for (int i = 0; i < static_cast<int>(s.pages.size()); ++i)
    if (s.pages[static_cast<size_t>(i)].window != nullptr)
      notifyPage(s, i, PSN_RESET, closeBox ? TRUE : FALSE);
  endSheet(s, 0);
}

// Searches by handle or by window; a null argument matches nothing, so a null window does not find
// the pages whose dialogs are still unmade. Returns -1 when there is no match.
int pageIndex(const Sheet& s, HPROPSHEETPAGE p, HWND w) {
  for (size_t i = 0; i < s.pages.size(); ++i)
    if ((p != nullptr && s.pages[i].page == p) || (w != nullptr && s.pages[i].window == w))
      return static_cast<int>(i);
  return -1;
}

// Uses the page's own title with PSP_USETITLE, otherwise the caption in its dialog template. A
// template that cannot be found or parsed gives an empty title.
std::u16string pageTitle(PROPSHEETPAGEW& psp) {
  if ((psp.dwFlags & PSP_USETITLE) != 0) return textOrResource(psp.hInstance, psp.pszTitle);
  const BYTE* bytes = nullptr;
  size_t size = 0;
  if (!pageTemplate(psp, bytes, size)) return u"";
  auto t = parseDialogTemplate(bytes, size);
  return t ? t->title : u"";
}

void addTab(Sheet& s, int at) {
  std::u16string title = pageTitle(pspOf(s.pages[static_cast<size_t>(at)].page));
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = title.data();
  item.lParam = at;
  SendMessageW(tabOf(s), TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

// Tabs in more rows than one make the tab control and the sheet taller by those rows,
// the buttons below moving down with them: the pages keep their size.
void growForTabRows(HWND dlg, Sheet& s) {
  HWND tab = tabOf(s);
  const int rows = static_cast<int>(SendMessageW(tab, TCM_GETROWCOUNT, 0, 0));
  if (rows <= 1) return;
  RECT one{}, item{};
  if (SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)) == FALSE) return;
  // The first row is already part of the template's height, so only the others count: 3 rows of 18
  // pixels add 36.
  const int more = (rows - 1) * (item.bottom - item.top);
  RECT t{};
  GetWindowRect(tab, &t);
  POINT at{t.left, t.top};
  ScreenToClient(dlg, &at);
  SetWindowPos(tab, nullptr, at.x, at.y, t.right - t.left, t.bottom - t.top + more,
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND c = GetWindow(dlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    // The tab control has been resized above and must keep its place; every other child moves down
    // by the same amount.
    if (c == tab) continue;
    GetWindowRect(c, &one);
    POINT p{one.left, one.top};
    ScreenToClient(dlg, &p);
    SetWindowPos(c, nullptr, p.x, p.y + more, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  RECT d{};
  GetWindowRect(dlg, &d);
  SetWindowPos(dlg, nullptr, 0, 0, d.right - d.left, d.bottom - d.top + more,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// A dialog procedure's return value only says whether the message was handled. The real answer
// goes into DWLP_MSGRESULT, where SendMessageW's caller gets it from.
INT_PTR answer(HWND dlg, LRESULT v) {
  SetWindowLongPtrW(dlg, DWLP_MSGRESULT, v);
  return TRUE;
}

void press(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  // A disabled button does nothing, as with a real click: PSBTN_APPLYNOW has no effect until a
  // page reports a change.
  if (b != nullptr && IsWindowEnabled(b))
    SendMessageW(dlg, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(b));
}

INT_PTR CALLBACK SheetProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* s = reinterpret_cast<Sheet*>(lp);
    // Must come first: tabOf, and through it addTab and growForTabRows, finds the controls through
    // this handle.
    s->window = dlg;
    {
      std::lock_guard<std::mutex> g(registry().lock);
      // From here on sheetOf finds the sheet, so the initialisation callback and the first page
      // can already send it PSM_ messages.
      registry().open[dlg] = s;
    }
    for (int i = 0; i < static_cast<int>(s->pages.size()); ++i) addTab(*s, i);
    // Needs all tabs in place to count the rows, and must run before the area is measured, since
    // it changes the tab control's height.
    growForTabRows(dlg, *s);
    RECT r{};
    GetClientRect(tabOf(*s), &r);
    // FALSE turns the tab control's window rectangle into its display area, the part below the
    // tabs. Adding the control's origin then gives sheet coordinates, where createPage places the
    // pages.
    SendMessageW(tabOf(*s), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    RECT tab{};
    GetWindowRect(tabOf(*s), &tab);
    POINT origin{tab.left, tab.top};
    ScreenToClient(dlg, &origin);
    s->area = RECT{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    if (s->callback != nullptr) s->callback(dlg, PSCB_INITIALIZED, 0);
    // The first page is made while the sheet is still initialising. If that fails, the sheet ends
    // at once and PropertySheetW returns -1.
    if (!showPage(*s, s->start)) {
      s->failed = true;
      endSheet(*s, -1);
    }
    return FALSE;
  }
  Sheet* s = sheetOf(dlg);
  if (s == nullptr) return FALSE;
  switch (msg) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr == nullptr || hdr->hwndFrom != tabOf(*s)) return FALSE;
      // TRUE in answer to TCN_SELCHANGING stops the tab change, so a page that refuses
      // PSN_KILLACTIVE stays in front.
      if (hdr->code == TCN_SELCHANGING) return answer(dlg, leaveCurrent(*s) ? FALSE : TRUE);
      if (hdr->code == TCN_SELCHANGE) {
        const int i = static_cast<int>(SendMessageW(tabOf(*s), TCM_GETCURSEL, 0, 0));
        // The tab control has already moved its selection by now; if the page cannot be shown, the
        // old tab is selected again to match the page in view.
        if (!showPage(*s, i))
          SendMessageW(tabOf(*s), TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      if (HIWORD(static_cast<DWORD>(wp)) != BN_CLICKED) return FALSE;
      switch (LOWORD(static_cast<DWORD>(wp))) {
        case IDOK:
          if (applyAll(*s, true)) endSheet(*s, 1);
          return TRUE;
        case IDCANCEL: cancel(*s, false); return TRUE;
        case IDC_PSAPPLYNOW: applyAll(*s, false); return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE: cancel(*s, true); return TRUE;
    case PSM_CHANGED: {
      const int i = pageIndex(*s, nullptr, reinterpret_cast<HWND>(wp));
      // A window that is none of the pages marks nothing, but Apply is still enabled below.
      if (i >= 0) s->pages[static_cast<size_t>(i)].changed = true;
      setApply(*s, true);
      return answer(dlg, TRUE);
    }
    case PSM_UNCHANGED: {
      const int i = pageIndex(*s, nullptr, reinterpret_cast<HWND>(wp));
      if (i >= 0) s->pages[static_cast<size_t>(i)].changed = false;
      const bool any = std::any_of(s->pages.begin(), s->pages.end(),
                                   [](const SheetPage& p) { return p.changed; });
      // Apply is greyed only when the last changed page takes its change back; one page of two
      // doing so leaves it enabled.
      if (!any) setApply(*s, false);
      return answer(dlg, TRUE);
    }
    case PSM_SETCURSEL: {
      // A page handle in lp takes precedence over the index in wp; an unknown handle gives -1 and
      // is refused below.
      const int i = lp != 0 ? pageIndex(*s, reinterpret_cast<HPROPSHEETPAGE>(lp), nullptr)
                            : static_cast<int>(wp);
      if (i < 0 || i >= static_cast<int>(s->pages.size())) return answer(dlg, FALSE);
      // Selecting the page already in front skips PSN_KILLACTIVE but sends it PSN_SETACTIVE again.
      if (i != s->current && !leaveCurrent(*s)) return answer(dlg, FALSE);
      return answer(dlg, showPage(*s, i) ? TRUE : FALSE);
    }
    case PSM_ADDPAGE: {
      auto p = reinterpret_cast<HPROPSHEETPAGE>(lp);
      if (!livePage(p) || s->pages.size() >= kPageLimit) return answer(dlg, FALSE);
      // Only the tab is added now; the dialog is made when the page is first shown. From here the
      // sheet owns the page and releases it at the end, while a refused page stays with the
      // caller.
      s->pages.push_back({p, nullptr, false});
      addTab(*s, static_cast<int>(s->pages.size()) - 1);
      return answer(dlg, TRUE);
    }
    case PSM_GETTABCONTROL: return answer(dlg, reinterpret_cast<LRESULT>(tabOf(*s)));
    case PSM_GETCURRENTPAGEHWND:
      return answer(dlg, s->current >= 0 ? reinterpret_cast<LRESULT>(
                                               s->pages[static_cast<size_t>(s->current)].window)
                                         : 0);
    case PSM_APPLY: return answer(dlg, applyAll(*s, false) ? TRUE : FALSE);
    case PSM_PRESSBUTTON: {
      const int id = wp == PSBTN_OK         ? IDOK
                     : wp == PSBTN_CANCEL   ? IDCANCEL
                     : wp == PSBTN_APPLYNOW ? IDC_PSAPPLYNOW
                                            : 0;
      if (id != 0) press(dlg, id);
      return answer(dlg, TRUE);
    }
    case PSM_QUERYSIBLINGS:
      for (const SheetPage& p : s->pages)
        if (p.window != nullptr)
          if (const LRESULT r = SendMessageW(p.window, PSM_QUERYSIBLINGS, wp, lp))
            return answer(dlg, r);
      return answer(dlg, 0);
    case PSM_CANCELTOCLOSE:
      if (HWND c = GetDlgItem(dlg, IDCANCEL)) EnableWindow(c, FALSE);
      SetDlgItemTextW(dlg, IDOK, u"Close");
      return answer(dlg, TRUE);
    // Only noted here: PropertySheetW returns it in place of 1, and only if the changes were
    // applied.
    case PSM_RESTARTWINDOWS: s->restart |= ID_PSRESTARTWINDOWS; return answer(dlg, TRUE);
    case PSM_REBOOTSYSTEM: s->restart |= ID_PSREBOOTSYSTEM; return answer(dlg, TRUE);
    case PSM_SETTITLEW: {
      std::u16string t =
          textOrResource(static_cast<HINSTANCE>(nullptr), reinterpret_cast<LPCWSTR>(lp));
      if ((wp & PSH_PROPTITLE) != 0) t += u" Properties";
      SetWindowTextW(dlg, t.c_str());
      return answer(dlg, TRUE);
    }
  }
  return FALSE;
}

// The sheet's template: the tab control over the pages' size, the buttons below it.
std::vector<BYTE> sheetTemplate(const std::u16string& caption, bool apply, short pageCx,
                                short pageCy) {
  // All sizes are in dialog units. A page of 212 by 188 gives a tab control of 220 by 208 and a
  // sheet of 228 by 234.
  const short tabCx = static_cast<short>(pageCx + 8), tabCy = static_cast<short>(pageCy + 20);
  const short cx = static_cast<short>(tabCx + 2 * kMargin);
  const short cy = static_cast<short>(tabCy + 3 * kMargin + kButtonCy);
  // The item count has to equal the number of item calls below: the tab control, OK and Cancel,
  // plus Apply when asked for.
  TemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, apply ? 4 : 3, cx, cy,
                   caption);
  constexpr DWORD kShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  w.item(kShown | TCS_MULTILINE, kMargin, kMargin, tabCx, tabCy, IDC_PSTABCONTROL,
         u"SysTabControl32", u"");
  const short y = static_cast<short>(kMargin * 2 + tabCy);
  // Lines the row of buttons up with the right margin. At a width of 228 with Apply, they start at
  // 66, 120 and 174, and the last ends at 224; without Apply the two start at 120 and 174.
  short x = static_cast<short>(cx - kMargin - (apply ? 3 : 2) * (kButtonCx + kMargin) + kMargin);
  w.item(kShown | WS_GROUP | BS_DEFPUSHBUTTON, x, y, kButtonCx, kButtonCy, IDOK, u"Button", u"OK");
  x = static_cast<short>(x + kButtonCx + kMargin);
  w.item(kShown | BS_PUSHBUTTON, x, y, kButtonCx, kButtonCy, IDCANCEL, u"Button", u"Cancel");
  if (apply) {
    x = static_cast<short>(x + kButtonCx + kMargin);
    // Starts disabled, until a page sends PSM_CHANGED.
    w.item(kShown | WS_DISABLED | BS_PUSHBUTTON, x, y, kButtonCx, kButtonCy, IDC_PSAPPLYNOW,
           u"Button", u"&Apply");
  }
  return w.bytes;
}

INT_PTR refuse(DWORD err) {
  SetLastError(err);
  return -1;
}

}  // namespace propsheet_impl

using namespace propsheet_impl;

// Copies the caller's record, so it may be freed after the call. The copy is what page callbacks
// and the page's WM_INITDIALOG receive.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer) {
  const PROPSHEETPAGEW* in = constPropSheetPagePointer;
  if (in == nullptr || in->dwSize < PROPSHEETPAGEW_V1_SIZE || in->dwSize > kRecordLimit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* r = new PageRecord;
  // A shorter, older record is filled up with zeros so that the newer fields read as absent, and a
  // longer one keeps its extra bytes. The vector is not resized later, so references from pspOf
  // hold until the page is released.
  r->bytes.assign(std::max<size_t>(in->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(r->bytes.data(), in, in->dwSize);
  auto p = reinterpret_cast<HPROPSHEETPAGE>(r);
  {
    std::lock_guard<std::mutex> g(registry().lock);
    registry().pages.insert(p);
  }
  PROPSHEETPAGEW& psp = pspOf(p);
  if ((psp.dwFlags & PSP_USEREFPARENT) != 0 && psp.pcRefParent != nullptr) ++*psp.pcRefParent;
  if ((psp.dwFlags & PSP_USECALLBACK) != 0 && psp.pfnCallback != nullptr)
    psp.pfnCallback(nullptr, PSPCB_ADDREF, &psp);
  return p;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage) {
  if (!livePage(hPSPage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  releasePage(hPSPage);
  return TRUE;
}

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
  if (lppsph == nullptr || lppsph->dwSize < PROPSHEETHEADERW_V1_SIZE)
    return refuse(ERROR_INVALID_PARAMETER);
  const PROPSHEETHEADERW& h = *lppsph;
  if (h.nPages > kPageLimit) return refuse(ERROR_INVALID_PARAMETER);
  Sheet s;
  s.flags = h.dwFlags;
  s.callback = (h.dwFlags & PSH_USECALLBACK) != 0 ? h.pfnCallback : nullptr;
  // The pages: records one after the other (each of its own size), or handles.
  bool bad = false;
  if ((h.dwFlags & PSH_PROPSHEETPAGE) != 0) {
    const BYTE* at = reinterpret_cast<const BYTE*>(h.ppsp);
    for (UINT i = 0; i < h.nPages && at != nullptr; ++i) {
      // Each record's dwSize leads to the next one, so records with different amounts of extra
      // data can follow each other. CreatePropertySheetPageW has checked the size before it is
      // used as a step.
      const auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(at);
      HPROPSHEETPAGE p = CreatePropertySheetPageW(rec);
      if (p == nullptr) {
        bad = true;
        break;
      }
      s.pages.push_back({p, nullptr, false});
      at += rec->dwSize;
    }
  } else {
    for (UINT i = 0; i < h.nPages && h.phpage != nullptr; ++i) {
      if (!livePage(h.phpage[i])) {
        bad = true;
        // Goes on after a dead handle so that the live ones are still collected, and freePages can
        // release them before the call fails.
        continue;
      }
      s.pages.push_back({h.phpage[i], nullptr, false});
    }
  }
  // The sheet owns its pages from here on, including handles passed in by the caller: they are
  // released when the sheet closes and on the failures below.
  auto freePages = [&s] {
    for (SheetPage& p : s.pages) releasePage(p.page);
  };
  if (bad) {
    freePages();
    return refuse(ERROR_INVALID_PARAMETER);
  }
  if (s.pages.empty()) return refuse(ERROR_INVALID_PARAMETER);
  if ((h.dwFlags & PSH_USEPSTARTPAGE) != 0) {
    const std::u16string want = textOrResource(h.hInstance, h.pStartPage);
    for (size_t i = 0; i < s.pages.size(); ++i)
      if (pageTitle(pspOf(s.pages[i].page)) == want) s.start = static_cast<int>(i);
  } else if (h.nStartPage < s.pages.size()) {
    s.start = static_cast<int>(h.nStartPage);
  }
  // The start page's template must be there before the sheet is made.
  {
    const BYTE* bytes = nullptr;
    size_t size = 0;
    if (!pageTemplate(pspOf(s.pages[static_cast<size_t>(s.start)].page), bytes, size)) {
      freePages();
      return refuse(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
  }
  // The smallest page size, in dialog units. Each direction grows on its own: a single page of 250
  // by 150 gives 250 by 188.
  short pageCx = 212, pageCy = 188;
  for (SheetPage& p : s.pages) {
    const BYTE* bytes = nullptr;
    size_t size = 0;
    // A page other than the start page may lack its template here; it then has no say in the size,
    // and showing it fails later.
    if (!pageTemplate(pspOf(p.page), bytes, size)) continue;
    if (auto t = parseDialogTemplate(bytes, size)) {
      pageCx = std::max(pageCx, t->cx);
      pageCy = std::max(pageCy, t->cy);
    }
  }
  std::u16string caption = textOrResource(h.hInstance, h.pszCaption);
  if ((h.dwFlags & PSH_PROPTITLE) != 0) caption += u" Properties";
  const auto bytes = sheetTemplate(caption, (h.dwFlags & PSH_NOAPPLYNOW) == 0, pageCx, pageCy);

  host::SheetScript script;
  {
    std::lock_guard<std::mutex> g(registry().lock);
    if (!registry().scripts.empty()) {
      // Each sheet takes the oldest waiting script, and does so under the lock; the script itself
      // runs later without it.
      script = std::move(registry().scripts.front());
      registry().scripts.pop_front();
    }
    host::SheetRecord rec;
    rec.caption = caption;
    registry().shown.push_back(rec);
    s.record = registry().shown.size() - 1;
  }
  bool scripted = false, closedByHost = false;
  const INT_PTR r = runHostModal(bytes.data(), bytes.size(), h.hwndParent, SheetProc,
                                 reinterpret_cast<LPARAM>(&s), [&](HWND dlg) {
                                   if (script) {
                                     scripted = true;
                                     script(dlg);
                                   }
                                   host::pump();
                                   // Whatever the script and the pumped messages did, a sheet that
                                   // has not called endSheet by now counts as closed by the host.
                                   closedByHost = !s.ended;
                                 });
  // Failure comes first, then success if anything was applied, even when Cancel closed the sheet;
  // a restart request replaces the 1. Cancelled without applying gives 0.
  const INT_PTR result = r == -1 || s.failed ? -1
                         : s.applied         ? (s.restart != 0 ? s.restart : 1)
                                             : 0;
  // Waits until the modal run is over, because the page dialogs were given pointers into these
  // records.
  freePages();
  {
    std::lock_guard<std::mutex> g(registry().lock);
    // Must go before the return, as the entry points to the Sheet on this stack.
    registry().open.erase(s.window);
    // A reset during the run may have emptied the list, and then there is no record left to
    // complete.
    if (s.record < registry().shown.size()) {
      auto& rec = registry().shown[s.record];
      rec.window = s.window;
      rec.scripted = scripted;
      rec.closedByHost = closedByHost;
      rec.result = result;
    }
  }
  if (result == -1 && s.failed) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return result;
}

namespace host {

void scriptSheet(SheetScript script) {
  std::lock_guard<std::mutex> g(registry().lock);
  // Scripts queue up in order: two calls before any sheet opens serve the first and the second
  // sheet.
  registry().scripts.push_back(std::move(script));
}

std::vector<SheetRecord> sheets() {
  std::lock_guard<std::mutex> g(registry().lock);
  // Returns a copy made under the lock; later sheets and notices do not show up in it.
  return registry().shown;
}

HWND sheetPage(HWND sheet, int index) {
  Sheet* s = IsWindow(sheet) ? sheetOf(sheet) : nullptr;
  if (s == nullptr || index < 0 || index >= static_cast<int>(s->pages.size())) return nullptr;
  // Null as long as the page has not been activated, since its dialog is made only then.
  return s->pages[static_cast<size_t>(index)].window;
}

bool clickSheetTab(HWND sheet, int index) {
  return IsWindow(sheet) && choose(GetDlgItem(sheet, IDC_PSTABCONTROL), index);
}

bool clickSheetButton(HWND sheet, int id) {
  return IsWindow(sheet) && click(GetDlgItem(sheet, id));
}

}  // namespace host
