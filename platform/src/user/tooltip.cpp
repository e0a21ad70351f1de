// platform/src/user/tooltip.cpp - the "tooltips_class32" class: tools and their texts
// A tip shows when the host points at a tool (host::showTip): a callback text is asked
// of the tool's window with TTN_GETDISPINFOW, then TTN_SHOW tells it the tip is up.
// A tip up is sized to its text (wrapped at TTM_SETMAXTIPWIDTH), shown below its tool
// without activation and painted on the info colour in a one-pixel frame; TTM_POP and
// TTM_ACTIVATE(FALSE) hide it.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"
#include "host/window.h"
#include "win/resource.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tooltip_impl {

using namespace user_impl;

// Keeps a list of tools per tooltip window and at most one tip up for each. Messages add, change
// and remove tools; host::showTip finds the tool under a point, showTool gets its text and records
// it, placeTip sizes and shows the window, and paintTip draws the recorded text. The tip that is
// up is known by its index in the list, so removing a tool has to adjust that index. Notifications
// run the tool window's own code, which may change the list or destroy the tip, so state is copied
// before or fetched again after them.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  bool callback = false;
  UINT_PTR resource = 0;  // a string id of hinst
  std::u16string text;
  LPARAM param = 0;
};

// shownText is a copy taken when the tip goes up, so later changes to the tool's text do not alter
// a tip already showing. shown is -1 when no tip is up, and a maxWidth of 0 or less means a single
// line.
struct TipState : ControlState {
  std::vector<Tool> tools;
  bool active = true;
  int maxWidth = -1;
  int shown = -1;  // the tool whose tip is up
  std::u16string shownText;
};

// A record of one of the documented sizes; the longer ones carry lParam.
bool sizeOk(const TOOLINFOW* ti) { return ti != nullptr && ti->cbSize >= TTTOOLINFOW_V1_SIZE; }

// A tool is identified by its window and id together. Adding does not check for duplicates, and a
// lookup stops at the first match.
int findTool(const TipState& s, const TOOLINFOW& ti) {
  for (size_t i = 0; i < s.tools.size(); ++i)
    if (s.tools[i].hwnd == ti.hwnd && s.tools[i].id == ti.uId) return static_cast<int>(i);
  return -1;
}

// Leaves at most one source of text: callback, resource id or own string. The callback marker and
// null are not readable strings, so both must be settled before the pointer is copied from.
void setText(Tool& t, LPCWSTR text, HINSTANCE hinst) {
  t.callback = text == LPSTR_TEXTCALLBACKW;
  t.resource = 0;
  t.text.clear();
  if (t.callback || text == nullptr) return;
  if (IS_INTRESOURCE_ATOM(text)) {
    t.resource = reinterpret_cast<UINT_PTR>(text);
    t.hinst = hinst;
    return;
  }
  t.text = text;
}

// With a buffer size of 0, LoadStringW stores a pointer to the resource's own characters and
// returns their count. They need not end in a null, so the string is built from the count.
std::u16string resourceText(HINSTANCE hinst, UINT_PTR id) {
  const WCHAR* p = nullptr;
  const int n = LoadStringW(hinst, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&p), 0);
  return n > 0 && p != nullptr ? std::u16string(p, static_cast<size_t>(n)) : u"";
}

// A callback tool gives an empty string here; its text exists only once its window has been asked.
std::u16string storedText(const Tool& t) {
  return t.resource != 0 ? resourceText(t.hinst, t.resource) : t.text;
}

// '&' marks a mnemonic unless TTS_NOPREFIX; "&&" stands for one '&'.
std::u16string withoutPrefixes(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The extra ++i steps over the second '&' of a pair, which would otherwise be taken as a new
    // mark. "A && &B" becomes "A & B", and a single '&' at the end is dropped.
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out.push_back(u'&'), ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// lpszText is left as the caller set it; the text is read with TTM_GETTEXTW. lParam is written
// only when the caller's record is long enough to hold it.
void fillInfo(const Tool& t, TOOLINFOW& ti) {
  ti.uFlags = t.flags;
  ti.hwnd = t.hwnd;
  ti.uId = t.id;
  ti.rect = t.rect;
  ti.hinst = t.hinst;
  if (ti.cbSize >= TTTOOLINFOW_V2_SIZE) ti.lParam = t.param;
}

// The margin between the frame and the text.
int tipMargin() { return looksScale(2); }

// Measuring and painting share these flags so that lines break in the same places. DT_NOPREFIX is
// needed because showTool has already dealt with the '&' marks, and those left are meant to be
// seen.
UINT tipTextFlags(const TipState& s) {
  return DT_NOPREFIX | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

// Sizes the tip to \p text and shows it below the tool.
void placeTip(HWND tip, const Tool& t, const std::u16string& text) {
  const auto& s = stateOf<TipState>(tip);
  HDC dc = GetDC(tip);
  if (dc == nullptr) return;
  const HFONT oldFont = looksSelectFont(tip, dc);
  RECT r{0, 0, s.maxWidth > 0 ? s.maxWidth : 0x7FFF, 0};
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &r,
            tipTextFlags(s) | DT_CALCRECT);
  SelectObject(dc, oldFont);
  ReleaseDC(tip, dc);
  // One pixel of frame plus the margin, the same inset paintTip uses. At 96 dpi it is 1 + 2 = 3,
  // so text of 100 by 15 needs a window of 106 by 21.
  const int edge = 1 + tipMargin();
  RECT tool{};
  // With TTF_IDISHWND the id is itself a window handle and the stored rectangle is ignored.
  // Otherwise the rectangle is in the client coordinates of the tool's window.
  if ((t.flags & TTF_IDISHWND) != 0) {
    GetWindowRect(reinterpret_cast<HWND>(t.id), &tool);
  } else {
    POINT corners[2] = {{t.rect.left, t.rect.top}, {t.rect.right, t.rect.bottom}};
    ClientToScreen(t.hwnd, &corners[0]);
    ClientToScreen(t.hwnd, &corners[1]);
    tool = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  SetWindowPos(tip, nullptr, tool.left, tool.bottom + looksScale(2), r.right + 2 * edge,
               r.bottom + 2 * edge, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // A tip already up whose new text has the same size would not be repainted by the move alone.
  InvalidateRect(tip, nullptr, TRUE);
}

// Sends no TTN_POP; only TTM_POP does. The state is cleared first, so a paint during the hiding
// draws no old text.
void hideTip(HWND tip, TipState& s) {
  s.shown = -1;
  s.shownText.clear();
  ShowWindow(tip, SW_HIDE);
}

void paintTip(HWND w, HDC dc, const TipState& s) {
  RECT client{};
  GetClientRect(w, &client);
  looksFill(dc, client, COLOR_INFOBK);
  looksFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  if (s.shown < 0) return;
  const HFONT oldFont = looksSelectFont(w, dc);
  const int edge = 1 + tipMargin();
  looksTextIn(
      dc, s.shownText,
      RECT{client.left + edge, client.top + edge, client.right - edge, client.bottom - edge},
      tipTextFlags(s), GetSysColor(COLOR_INFOTEXT));
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK TooltipProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<TipState>(w);
  // Formed for every message, but lp is a tool record only for some of them, so each of those
  // cases checks it before reading.
  auto* ti = reinterpret_cast<TOOLINFOW*>(lp);
  switch (msg) {
    case TTM_ADDTOOLW: {
      if (!sizeOk(ti)) return FALSE;
      Tool t;
      t.flags = ti->uFlags;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      t.hinst = ti->hinst;
      if (ti->cbSize >= TTTOOLINFOW_V2_SIZE) t.param = ti->lParam;
      setText(t, ti->lpszText, ti->hinst);
      s.tools.push_back(std::move(t));
      return TRUE;
    }
    case TTM_DELTOOLW: {
      if (!sizeOk(ti)) return 0;
      const int i = findTool(s, *ti);
      if (i >= 0) {
        s.tools.erase(s.tools.begin() + i);
        // Erasing shifts later tools down by one. With tool 2 showing, deleting tool 0 makes it 1,
        // deleting tool 2 hides the tip, and deleting tool 3 changes nothing.
        if (s.shown == i)
          hideTip(w, s);
        else if (s.shown > i)
          --s.shown;
      }
      return 0;
    }
    case TTM_NEWTOOLRECTW:
      if (sizeOk(ti))
        if (const int i = findTool(s, *ti); i >= 0) s.tools[static_cast<size_t>(i)].rect = ti->rect;
      return 0;
    case TTM_UPDATETIPTEXTW:
      if (sizeOk(ti))
        if (const int i = findTool(s, *ti); i >= 0)
          setText(s.tools[static_cast<size_t>(i)], ti->lpszText, ti->hinst);
      return 0;
    case TTM_GETTOOLINFOW: {
      if (!sizeOk(ti)) return FALSE;
      const int i = findTool(s, *ti);
      if (i < 0) return FALSE;
      fillInfo(s.tools[static_cast<size_t>(i)], *ti);
      return TRUE;
    }
    // The window and id are not rewritten, as they are the key that found the tool.
    case TTM_SETTOOLINFOW: {
      if (!sizeOk(ti)) return 0;
      const int i = findTool(s, *ti);
      if (i < 0) return 0;
      Tool& t = s.tools[static_cast<size_t>(i)];
      t.flags = ti->uFlags;
      t.rect = ti->rect;
      t.hinst = ti->hinst;
      if (ti->cbSize >= TTTOOLINFOW_V2_SIZE) t.param = ti->lParam;
      setText(t, ti->lpszText, ti->hinst);
      return 0;
    }
    case TTM_GETTEXTW: {
      if (!sizeOk(ti) || ti->lpszText == nullptr) return 0;
      const int i = findTool(s, *ti);
      const std::u16string text = i >= 0 ? storedText(s.tools[static_cast<size_t>(i)]) : u"";
      // wp is the room in the caller's buffer; 0 is taken as 80 characters.
      copyItemText(text, ti->lpszText, wp != 0 ? static_cast<int>(wp) : 80);
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s.tools.size());
    case TTM_ACTIVATE:
      s.active = wp != 0;
      if (!s.active && s.shown >= 0) hideTip(w, s);
      return 0;
    // Returns the old width. A tip already up keeps its size until it is shown again.
    case TTM_SETMAXTIPWIDTH: return std::exchange(s.maxWidth, static_cast<int>(lp));
    case TTM_GETMAXTIPWIDTH: return s.maxWidth;
    case TTM_SETDELAYTIME: return 0;
    case TTM_UPDATE: return 0;
    case TTM_POP: {
      if (s.shown < 0) return 0;
      // Copied because the notification below runs the tool window's code, which may delete the
      // tool.
      const Tool t = s.tools[static_cast<size_t>(s.shown)];
      hideTip(w, s);
      NMHDR nm{w, t.id, TTN_POP};
      if (t.hwnd != nullptr) SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
      return 0;
    }
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintTip(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerTooltip() {
  registerSystemClass(u"tooltips_class32", TooltipProc, 0, CS_DBLCLKS | CS_SAVEBITS);
}
[[maybe_unused]] const bool kTooltipRegistered = [] {
  addClassRegistrar(registerTooltip);
  registerTooltip();
  return true;
}();

// The tip of tool \p i of \p tip: its text, asked for when it is a callback.
std::optional<std::u16string> showTool(HWND tip, size_t i) {
  // A copy, since the handler called below may add or delete tools and so invalidate a reference
  // into the vector.
  Tool t = stateOf<TipState>(tip).tools[i];
  std::u16string text = storedText(t);
  if (t.callback) {
    NMTTDISPINFOW di{};
    di.hdr = NMHDR{tip, t.id, TTN_GETDISPINFOW};
    // The handler may fill szText or point lpszText at its own string or a resource id, so the
    // answer is read back through lpszText.
    di.lpszText = di.szText;
    di.uFlags = t.flags;
    di.lParam = t.param;
    SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
    // The handler may have destroyed the tip, in which case its state must not be touched.
    if (!IsWindow(tip)) return std::nullopt;
    if (di.hinst != nullptr && di.lpszText != nullptr && IS_INTRESOURCE_ATOM(di.lpszText))
      text = resourceText(di.hinst, reinterpret_cast<UINT_PTR>(di.lpszText));
    else if (di.lpszText != nullptr && di.lpszText != LPSTR_TEXTCALLBACKW &&
             !IS_INTRESOURCE_ATOM(di.lpszText))
      text.assign(di.lpszText, std::char_traits<char16_t>::length(di.lpszText));
    else
      text.clear();
    auto& s = stateOf<TipState>(tip);
    // The handler asked for its answer to be kept, so the tool stops being a callback. The index
    // is checked again because the list may have shrunk. The text is stored with its '&' marks,
    // which each showing strips afresh.
    if ((di.uFlags & TTF_DI_SETITEM) != 0 && i < s.tools.size()) {
      s.tools[i].callback = false;
      s.tools[i].text = text;
    }
  }
  if ((styleBits(tip) & TTS_NOPREFIX) == 0) text = withoutPrefixes(text);
  if (text.empty()) return std::nullopt;
  auto& s = stateOf<TipState>(tip);
  // Set before placeTip, because showing the window can lead to a paint that reads both.
  s.shown = static_cast<int>(i);
  s.shownText = text;
  placeTip(tip, t, text);
  NMHDR nm{tip, t.id, TTN_SHOW};
  SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
  return text;
}

}  // namespace tooltip_impl

namespace host {

std::optional<std::u16string> showTip(HWND window, POINT client) {
  using namespace tooltip_impl;
  if (!userReaches(window)) return std::nullopt;
  pointerMovesTo(window);
  std::vector<HWND> tips;
  {
    // The handles are gathered under the lock and used after it is released, so tool windows'
    // handlers do not run while this function holds the table.
    std::lock_guard<std::recursive_mutex> g(table().lock);
    for (const auto& [h, rec] : table().windows)
      if (!rec->dead && !rec->foreign && rec->className == u"tooltips_class32") tips.push_back(h);
  }
  for (HWND tip : tips) {
    auto& s = stateOf<TipState>(tip);
    if (!s.active) continue;
    for (size_t i = 0; i < s.tools.size(); ++i) {
      const Tool& t = s.tools[i];
      // A tool that is a window matches at any point of it. A rectangle tool needs the point
      // inside, and PtInRect leaves out the right and bottom edges.
      const bool byWindow = (t.flags & TTF_IDISHWND) != 0 && reinterpret_cast<HWND>(t.id) == window;
      const bool byRect =
          (t.flags & TTF_IDISHWND) == 0 && t.hwnd == window && PtInRect(&t.rect, client);
      if (!byWindow && !byRect) continue;
      // The first matching tool ends the search even when it yields no text.
      auto text = showTool(tip, i);
      pump();
      return text;
    }
  }
  return std::nullopt;
}

}  // namespace host
