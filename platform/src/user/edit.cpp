// platform/src/user/edit.cpp - the "Edit" class: single and multi-line text with one
// level of undo
// A run of typed characters is one undo step, as the real edit merges them: the text
// before the run comes back. Every change of the text (typing, EM_REPLACESEL, undo, and
// for a single-line edit WM_SETTEXT too) sends EN_UPDATE and then EN_CHANGE to the parent.
// The text is laid out and painted in the formatting rectangle: the client area less a
// one-pixel margin at the sides until EM_SETRECT gives another one (single-line edits
// too, as the themed edit of Windows does).

#include "win/user.h"

#include "looks.h"
#include "window_state.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace edit_impl {

using namespace user_impl;

constexpr size_t kDefaultLimit = 0x7FFFFFFE;

struct EditState : ControlState {
  std::u16string text;
  std::u16string undo;
  bool canUndo = false;
  bool typing = false;  // inside a run of typed characters: the undo text is its start
  bool modified = false;
  size_t selStart = 0, selEnd = 0;
  size_t limit = kDefaultLimit;
  WCHAR passwordChar = 0;
  bool initialised = false;
  bool hasRect = false;  // a formatting rectangle set by EM_SETRECT
  RECT rect{};
};

DWORD styleOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }

void changed(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  notifyParent(w, EN_UPDATE);
  notifyParent(w, EN_CHANGE);
}

// Replaces the selection with \p in; false when nothing could change.
bool replaceSelection(HWND w, EditState& s, std::u16string in, bool keepUndo) {
  const DWORD style = styleOf(w);
  if ((style & ES_MULTILINE) == 0) in.erase(std::remove(in.begin(), in.end(), u'\n'), in.end());
  if ((style & ES_UPPERCASE) != 0)
    for (auto& c : in)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  if ((style & ES_LOWERCASE) != 0)
    for (auto& c : in)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  const size_t a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
  const size_t room = s.limit - std::min(s.limit, s.text.size() - (b - a));
  if (in.size() > room) {
    in.resize(room);
    notifyParent(w, EN_MAXTEXT);
    if (in.empty() && a == b) return false;
  }
  if (in.empty() && a == b) return false;
  if (keepUndo) {
    s.undo = s.text;
    s.canUndo = true;
  }
  s.text.replace(a, b - a, in);
  s.selStart = s.selEnd = a + in.size();
  s.modified = true;
  changed(w);
  return true;
}

// One typed character's change; the first of a run keeps the text before it for undo. The
// run counts as open while the parent hears of the change, so that an EM_EMPTYUNDOBUFFER,
// EM_UNDO or WM_SETTEXT of its EN_UPDATE ends it and the next character starts a new one.
void typeStep(HWND w, EditState& s, std::u16string in) {
  const bool wasTyping = s.typing;
  s.typing = true;
  if (!replaceSelection(w, s, std::move(in), !wasTyping)) s.typing = wasTyping;
}

void typeChar(HWND w, EditState& s, WCHAR c) {
  const DWORD style = styleOf(w);
  if ((style & ES_READONLY) != 0) return;
  if (c == VK_BACK) {
    if (s.selStart == s.selEnd) {
      if (s.selStart == 0) return;
      s.selStart -= 1;
    }
    typeStep(w, s, u"");
    return;
  }
  if (c == u'\r') {
    if ((style & ES_MULTILINE) == 0) return;
    c = u'\n';
  } else if (c < 0x20) {
    return;
  }
  if ((style & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) return;
  typeStep(w, s, std::u16string(1, c));
}

// One line of text at \p y with the part [a, b) of it highlighted as selected.
void paintEditLine(HDC dc, std::u16string_view line, const RECT& area, int y, int height,
                   UINT align, size_t a, size_t b, bool enabled) {
  auto width = [dc](std::u16string_view t) {
    SIZE sz{};
    if (!t.empty())
      GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(t.data()), static_cast<int>(t.size()),
                            &sz);
    return static_cast<int>(sz.cx);
  };
  const int total = width(line);
  int x = area.left;
  if (align == ES_CENTER) x = area.left + (area.right - area.left - total) / 2;
  if (align == ES_RIGHT) x = area.right - total;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour =
      SetTextColor(dc, enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT));
  const RECT clip{area.left, std::max<int>(y, area.top), area.right,
                  std::min<int>(y + height, area.bottom)};
  if (!line.empty())
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, reinterpret_cast<LPCWSTR>(line.data()),
                static_cast<UINT>(line.size()), nullptr);
  a = std::min(a, line.size());
  b = std::min(b, line.size());
  if (a < b) {
    const int x0 = x + width(line.substr(0, a)), x1 = x + width(line.substr(0, b));
    const RECT sel{std::max<int>(x0, area.left), clip.top, std::min<int>(x1, area.right),
                   clip.bottom};
    looksFill(dc, sel, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::u16string_view part = line.substr(a, b - a);
    ExtTextOutW(dc, x0, y, ETO_CLIPPED, &sel, reinterpret_cast<LPCWSTR>(part.data()),
                static_cast<UINT>(part.size()), nullptr);
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// The visual lines of the paragraph [from, to) of \p text: breaks between words where a
// line would pass \p width pixels (0: no breaking); a word wider than the line stands alone.
std::vector<std::pair<size_t, size_t>> editLineBreaks(HDC dc, const std::u16string& text,
                                                      size_t from, size_t to, int width) {
  std::vector<std::pair<size_t, size_t>> lines;
  auto fits = [&](size_t a, size_t b) {
    SIZE sz{};
    if (b > a)
      GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data() + a), static_cast<int>(b - a),
                            &sz);
    return sz.cx <= width;
  };
  size_t start = from;
  while (width > 0 && start < to && !fits(start, to)) {
    size_t cut = start;
    for (size_t i = start; i < to; ++i) {
      if (text[i] != u' ') continue;
      if (!fits(start, i)) break;
      cut = i;
    }
    if (cut == start) {  // one word wider than the line
      cut = start;
      while (cut < to && text[cut] != u' ') ++cut;
    }
    lines.emplace_back(start, cut);
    start = cut;
    while (start < to && text[start] == u' ') ++start;
  }
  if (start < to || lines.empty()) lines.emplace_back(start, to);
  return lines;
}

// A read-only or disabled edit sits on the static colours, others on the edit ones; the
// selection shows while the edit has the focus.
// The client area less the side margins, or the rectangle EM_SETRECT set.
RECT formattingRect(HWND w, const EditState& s) {
  if (s.hasRect) return s.rect;
  RECT client{};
  GetClientRect(w, &client);
  const int margin = looksScale(1);
  return RECT{client.left + margin, client.top, client.right - margin, client.bottom};
}

void paintEdit(HWND w, HDC dc, const EditState& s) {
  const DWORD style = styleOf(w);
  const bool enabled = IsWindowEnabled(w) != FALSE;
  RECT client{};
  GetClientRect(w, &client);
  HBRUSH brush = looksCtlColor(
      w, dc, (style & ES_READONLY) != 0 || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &client, brush);
  const RECT area = formattingRect(w, s);
  const int margin = looksScale(1);
  const HFONT oldFont = looksSelectFont(w, dc);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int height = std::max<int>(tm.tmHeight, 1);
  std::u16string shown = s.text;
  if (s.passwordChar != 0 && (style & ES_MULTILINE) == 0)
    shown.assign(s.text.size(), s.passwordChar);
  const bool showSel = GetFocus() == w;
  const size_t a = showSel ? std::min(s.selStart, s.selEnd) : 0;
  const size_t b = showSel ? std::max(s.selStart, s.selEnd) : 0;
  const UINT align = style & (ES_CENTER | ES_RIGHT);
  if ((style & ES_MULTILINE) == 0) {
    paintEditLine(dc, shown, area, area.top, height, align, a, b, enabled);
  } else {
    // Lines end at "\n" (a "\r" before it is not shown); without a horizontal scroll they
    // also break between words at the right edge.
    const bool wrap = (style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
    int y = area.top + margin;
    size_t start = 0;
    while (start <= shown.size() && y < area.bottom) {
      size_t end = shown.find(u'\n', start);
      if (end == std::u16string::npos) end = shown.size();
      const size_t shownEnd = end > start && shown[end - 1] == u'\r' ? end - 1 : end;
      for (const auto& [from, to] :
           editLineBreaks(dc, shown, start, shownEnd, wrap ? area.right - area.left : 0)) {
        if (y >= area.bottom) break;
        const std::u16string_view line(shown.data() + from, to - from);
        paintEditLine(dc, line, area, y, height, align, a > from ? a - from : 0,
                      b > from ? b - from : 0, enabled);
        y += height;
      }
      start = end + 1;
    }
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK EditProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<EditState>(w);
  // A change by other means, a caret move or a focus change ends a run of typed characters.
  const bool caretKey = msg == WM_KEYDOWN && (wp == VK_DELETE || wp == VK_LEFT || wp == VK_RIGHT ||
                                              wp == VK_HOME || wp == VK_END);
  if (caretKey || msg == WM_SETTEXT || msg == EM_SETSEL || msg == EM_REPLACESEL || msg == EM_UNDO ||
      msg == EM_EMPTYUNDOBUFFER || msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
    s.typing = false;
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE_ATOM(cs->lpszName))
        s.text = cs->lpszName;
      if ((static_cast<DWORD>(cs != nullptr ? cs->style : 0) & ES_PASSWORD) != 0)
        s.passwordChar = u'*';
      return 0;
    }
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCWSTR>(lp);
      // As Windows: the limit holds for typing, not for a text set by the program.
      s.text = text != nullptr ? text : u"";
      s.selStart = s.selEnd = 0;
      s.canUndo = false;
      s.undo.clear();
      s.modified = false;
      DefWindowProcW(w, msg, wp, lp);
      if ((styleOf(w) & ES_MULTILINE) == 0)
        changed(w);
      else
        InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETTEXT: return copyText(s.text, reinterpret_cast<LPWSTR>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.size());
    case WM_CHAR: typeChar(w, s, static_cast<WCHAR>(wp)); return 0;
    case WM_KEYDOWN:
      switch (wp) {
        case VK_DELETE:
          if ((styleOf(w) & ES_READONLY) != 0) return 0;
          if (s.selStart == s.selEnd && s.selEnd < s.text.size()) ++s.selEnd;
          replaceSelection(w, s, u"", true);
          return 0;
        case VK_LEFT: s.selStart = s.selEnd = s.selEnd > 0 ? s.selEnd - 1 : 0; return 0;
        case VK_RIGHT: s.selStart = s.selEnd = std::min(s.text.size(), s.selEnd + 1); return 0;
        case VK_HOME: s.selStart = s.selEnd = 0; return 0;
        case VK_END: s.selStart = s.selEnd = s.text.size(); return 0;
      }
      return 0;
    case EM_SETSEL: {
      const auto n = static_cast<LONG_PTR>(s.text.size());
      auto clamp = [&](LONG_PTR v) { return static_cast<size_t>(v < 0 || v > n ? n : v); };
      const auto a = static_cast<LONG_PTR>(static_cast<int>(wp)),
                 b = static_cast<LONG_PTR>(static_cast<int>(lp));
      if (a == -1) {
        s.selStart = s.selEnd;
      } else {
        s.selStart = clamp(a);
        s.selEnd = clamp(b);
      }
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    }
    case EM_GETSEL: {
      const auto a = static_cast<DWORD>(std::min(s.selStart, s.selEnd));
      const auto b = static_cast<DWORD>(std::max(s.selStart, s.selEnd));
      if (wp != 0) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp != 0) *reinterpret_cast<DWORD*>(lp) = b;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(b, 0xFFFF))));
    }
    case EM_REPLACESEL: {
      auto text = reinterpret_cast<LPCWSTR>(lp);
      replaceSelection(w, s, text != nullptr ? text : u"", wp != 0);
      return 0;
    }
    case EM_CANUNDO: return s.canUndo ? TRUE : FALSE;
    case EM_UNDO:
      if (!s.canUndo) return FALSE;
      // One level: undoing again restores what the undo took away.
      std::swap(s.text, s.undo);
      s.selStart = s.selEnd = s.text.size();
      s.modified = true;
      changed(w);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      s.canUndo = false;
      s.undo.clear();
      return 0;
    case EM_LIMITTEXT: s.limit = wp == 0 ? kDefaultLimit : static_cast<size_t>(wp); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wp != 0; return 0;
    case EM_SETREADONLY: {
      const DWORD style = styleOf(w);
      SetWindowLongPtrW(
          w, GWL_STYLE,
          static_cast<LONG_PTR>(wp != 0 ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s.passwordChar = static_cast<WCHAR>(wp);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return s.passwordChar;
    case EM_GETRECT:
      if (lp != 0) *reinterpret_cast<RECT*>(lp) = formattingRect(w, s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // A null rectangle gives the default back.
      s.hasRect = lp != 0;
      if (lp != 0) s.rect = *reinterpret_cast<const RECT*>(lp);
      if (msg == EM_SETRECT) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case EM_GETLINECOUNT: return 1 + std::count(s.text.begin(), s.text.end(), u'\n');
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if ((styleOf(w) & ES_MULTILINE) != 0) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      notifyParent(w, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      notifyParent(w, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintEdit(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerEdit() { registerSystemClass(u"Edit", EditProc, 0, CS_DBLCLKS | CS_PARENTDC); }
[[maybe_unused]] const bool kEditRegistered = [] {
  addClassRegistrar(registerEdit);
  registerEdit();
  return true;
}();

}  // namespace edit_impl
