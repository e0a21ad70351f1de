// platform/src/user/datetime.cpp - the "SysDateTimePick32" class: one date and time
// shown through a format
// Formats take the platform's pieces (d dd ddd dddd M MM MMM MMMM y yy yyyy h hh H HH m
// mm s ss t tt, 'quoted' texts); with no format the style's United States one shows.
// The fields of the format are stepped by the up-down child (or the arrow keys); the
// field in focus moves with Left and Right.
// The paint: a sunken field on the window colour (the face colour when disabled) with the
// shown text, the field in focus in the highlight colours while the picker has the focus,
// and a drop arrow at the right end unless the up-down child stands there.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"
#include "win/system.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace datetime_impl {

using namespace user_impl;

// Keeps one date and time per picker and shows and edits it through a format string. Painting,
// text queries and key steps parse the format afresh, so a changed format or style takes effect
// without any cache to renew; show turns a piece into text and stepField changes the value behind
// it. The arrow keys and the up-down child both end in stepFocused, which changes the time,
// repaints and tells the parent, while DTM_SETSYSTEMTIME stores a time without a notification. The
// class registers itself during static initialization.
constexpr int kUpDownId = 1;

enum class Field { Literal, Day, WeekDay, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

struct Piece {
  // A literal uses text and leaves width at 0; other fields use width and leave text empty.
  Field field = Field::Literal;
  int width = 0;  // letters in the format
  std::u16string text;
};

struct PickerState : ControlState {
  SYSTEMTIME time{};
  // Hides the time without erasing it; a valid DTM_SETSYSTEMTIME clears it again.
  bool none = false;
  std::u16string format;
  // Counts only what editable keeps: in "dddd, MMMM d, yyyy" 0 is the month, 1 the day and 2 the
  // year.
  int field = 0;  // index among the editable fields
  DWORD rangeFlags = 0;
  std::array<SYSTEMTIME, 2> range{};
  // Stays null without DTS_UPDOWN, and the paint then draws a drop arrow instead.
  HWND updown = nullptr;
};

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// Widens char by char, which is right only for ASCII such as the digits and English names here.
std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string number(int v, int width) {
  const std::string s = std::to_string(v);
  // The width is a minimum: 7 at width 2 gives "07", 2024 at width 1 stays "2024". The max keeps a
  // negative difference from becoming a huge size_t.
  const size_t pad = static_cast<size_t>(std::max(0, width - static_cast<int>(s.size())));
  return ascii(std::string(pad, '0') + s);
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, since it indexes the table unchecked.
int daysIn(int y, int m) {
  constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDaysIn[m - 1];
}
// 0 for Sunday.
int weekDay(int y, int m, int d) {
  // Month offsets modulo 7. January and February count with the year before, so a leap day comes
  // at that year's end. For 1 March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a
  // Friday.
  static constexpr int kShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + kShift[m - 1] + d) % 7;
}

// The month test must come before daysIn, which indexes by it. wDayOfWeek is not looked at;
// DTM_SETSYSTEMTIME computes it anew.
bool validTime(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= daysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}

std::u16string defaultFormat(DWORD style) {
  // DTS_TIMEFORMAT includes the DTS_UPDOWN bit, so the whole mask is compared; a nonzero test
  // would take a date picker with an up-down for a time picker.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return u"h:mm:ss tt";
  if ((style & DTS_LONGDATEFORMAT) != 0) return u"dddd, MMMM d, yyyy";
  return u"M/d/yyyy";
}

// Cuts the format into runs of one repeated letter: "h:mm tt" becomes Hour12 of width 1, ":",
// Minute of width 2, " " and AmPm of width 2. Neighbouring literal characters, quoted or not, join
// in one piece.
std::vector<Piece> parse(const std::u16string& f) {
  std::vector<Piece> out;
  auto literal = [&](char16_t c) {
    if (out.empty() || out.back().field != Field::Literal) out.push_back(Piece{});
    out.back().text.push_back(c);
  };
  for (size_t i = 0; i < f.size();) {
    const char16_t c = f[i];
    if (c == u'\'') {
      size_t j = i + 1;
      // An unclosed quote takes the rest of the format; i then ends one past the size, which the
      // loop's < test still stops.
      for (; j < f.size() && f[j] != u'\''; ++j) literal(f[j]);
      i = j + 1;
      continue;
    }
    size_t j = i;
    while (j < f.size() && f[j] == c) ++j;
    const int n = static_cast<int>(j - i);
    Field kind = Field::Literal;
    switch (c) {
      case u'd': kind = n >= 3 ? Field::WeekDay : Field::Day; break;
      case u'M': kind = Field::Month; break;
      case u'y': kind = Field::Year; break;
      case u'h': kind = Field::Hour12; break;
      case u'H': kind = Field::Hour24; break;
      case u'm': kind = Field::Minute; break;
      case u's': kind = Field::Second; break;
      case u't': kind = Field::AmPm; break;
    }
    if (kind == Field::Literal) {
      // Punctuation and letters without a meaning show as themselves.
      for (size_t k = i; k < j; ++k) literal(f[k]);
    } else {
      out.push_back(Piece{kind, n, u""});
    }
    i = j;
  }
  return out;
}

std::u16string show(const Piece& p, const SYSTEMTIME& t) {
  switch (p.field) {
    case Field::Literal: return p.text;
    case Field::Day: return number(t.wDay, p.width);
    case Field::WeekDay: {
      // The name comes from the date itself, not from wDayOfWeek.
      const std::string name = kDays[static_cast<size_t>(weekDay(t.wYear, t.wMonth, t.wDay))];
      return ascii(p.width == 3 ? name.substr(0, 3) : name);
    }
    case Field::Month: {
      if (p.width <= 2) return number(t.wMonth, p.width);
      const std::string name = kMonths[static_cast<size_t>(t.wMonth - 1)];
      return ascii(p.width == 3 ? name.substr(0, 3) : name);
    }
    // For 2005, "y" gives "5", "yy" gives "05" and three or more letters give "2005".
    case Field::Year: return p.width <= 2 ? number(t.wYear % 100, p.width) : number(t.wYear, 4);
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    case Field::Hour12: return number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, p.width);
    case Field::Hour24: return number(t.wHour, p.width);
    case Field::Minute: return number(t.wMinute, p.width);
    case Field::Second: return number(t.wSecond, p.width);
    case Field::AmPm:
      return p.width == 1 ? (t.wHour < 12 ? u"A" : u"P") : (t.wHour < 12 ? u"AM" : u"PM");
  }
  return u"";
}

std::vector<Piece> piecesOf(HWND w, const PickerState& s) {
  return parse(s.format.empty() ? defaultFormat(styleBits(w)) : s.format);
}

std::u16string shownText(HWND w, const PickerState& s) {
  if (s.none) return u"";
  std::u16string out;
  for (const Piece& p : piecesOf(w, s)) out += show(p, s.time);
  return out;
}

// The weekday is left out because it follows from the date. paintPicker counts fields by the same
// test, and the two must agree or the highlight stands on a different field from the one being
// stepped.
std::vector<Field> editable(HWND w, const PickerState& s) {
  std::vector<Field> out;
  for (const Piece& p : piecesOf(w, s))
    if (p.field != Field::Literal && p.field != Field::WeekDay) out.push_back(p.field);
  return out;
}

int wrap(int v, int lo, int hi) {
  const int n = hi - lo + 1;
  // The remainder of a negative number is negative, so n is added before a second remainder:
  // wrap(0, 1, 31) goes -1, 30, 30 and returns 31.
  return lo + ((v - lo) % n + n) % n;
}

// A field that wraps carries nothing into its neighbour: minute 59 plus 1 is 0 in the same hour.
// The time must be valid on entry and stays valid.
void stepField(SYSTEMTIME& t, Field f, int delta) {
  switch (f) {
    case Field::Day:
      t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, daysIn(t.wYear, t.wMonth)));
      break;
    case Field::Month:
      t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      // The day is cut to the new month's length: 31 January 2024 stepped up is 29 February, and
      // stepping back gives 29 January.
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, daysIn(t.wYear, t.wMonth)));
      break;
    case Field::Year:
      // The year stops at the limits validTime accepts instead of wrapping.
      t.wYear = static_cast<WORD>(std::max(1601, std::min(9999, t.wYear + delta)));
      // 29 February 2024 stepped up a year becomes 28 February 2025.
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, daysIn(t.wYear, t.wMonth)));
      break;
    case Field::Hour12:
    // Both hour kinds run over the full day, so 11 AM plus 1 is 12 PM and the AM/PM field follows.
    case Field::Hour24: t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23)); break;
    case Field::Minute: t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59)); break;
    case Field::Second: t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59)); break;
    // Switches between the halves of the day whatever the size or sign of delta: 9 becomes 21,
    // then 9 again.
    case Field::AmPm: t.wHour = static_cast<WORD>((t.wHour + 12) % 24); break;
    default: break;
  }
  t.wDayOfWeek = static_cast<WORD>(weekDay(t.wYear, t.wMonth, t.wDay));
}

void notifyChange(HWND w) {
  const auto& s = stateOf<PickerState>(w);
  NMDATETIMECHANGE nm{};
  // The flag tells whether the time counts; st is filled even with GDT_NONE.
  nm.dwFlags = s.none ? GDT_NONE : GDT_VALID;
  nm.st = s.time;
  sendNotify(w, DTN_DATETIMECHANGE, nm.nmhdr);
}

// The user steps the field in focus by \p delta.
void stepFocused(HWND w, int delta) {
  auto& s = stateOf<PickerState>(w);
  const auto fields = editable(w, s);
  // The empty test also guards the index below, where size - 1 would be -1.
  if (fields.empty() || s.none) return;
  // The index is held to the last field because a style change can shorten the default format: the
  // time format has four fields, the date formats three.
  stepField(
      s.time,
      fields[static_cast<size_t>(std::min<int>(s.field, static_cast<int>(fields.size()) - 1))],
      delta);
  InvalidateRect(w, nullptr, FALSE);
  // The parent may do anything in its handler, even destroy the picker, so this comes last and s
  // is not used after it.
  notifyChange(w);
}

void paintPicker(HWND w, HDC dc, const PickerState& s) {
  RECT client{};
  GetClientRect(w, &client);
  const bool enabled = IsWindowEnabled(w) != FALSE, focused = GetFocus() == w;
  const RECT in = looksEdge(dc, client, LooksEdge::Sunken);
  looksFill(dc, in, enabled ? COLOR_WINDOW : COLOR_3DFACE);
  const HFONT oldFont = looksSelectFont(w, dc);
  int right = in.right;
  RECT child{};
  if (s.updown != nullptr && GetWindowRect(s.updown, &child)) {
    // Only the child's width is taken, so its screen coordinates need no conversion.
    right = std::min<int>(right, client.right - (child.right - child.left));
  } else {
    const int width = looksScale(16);
    looksArrowButton(dc, RECT{right - width, in.top, right, in.bottom}, LooksArrow::Down, false,
                     enabled);
    right -= width;
  }
  const int pad = looksScale(2);
  int x = in.left + pad;
  if ((styleBits(w) & DTS_SHOWNONE) != 0) {
    const int side = looksScale(13), top = in.top + (in.bottom - in.top - side) / 2;
    looksCheckBox(dc, RECT{x, top, x + side, top + side}, s.none ? 0 : 1, enabled, false);
    x += side + pad;
  }
  if (!s.none) {
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // Counts editable pieces alone, to match s.field.
    int field = 0;
    for (const Piece& p : piecesOf(w, s)) {
      const std::u16string text = show(p, s.time);
      const int width = looksTextSize(dc, text).cx;
      const bool editableField = p.field != Field::Literal && p.field != Field::WeekDay;
      const bool lit = editableField && field == s.field && focused;
      const RECT at{x, in.top, std::min(x + width, right), in.bottom};
      if (lit) looksFill(dc, at, COLOR_HIGHLIGHT);
      looksTextIn(dc, text, RECT{x, in.top, right, in.bottom}, flags,
                  lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
      if (editableField) ++field;
      x += width;
    }
  }
  // The DC gets its earlier font back before the paint ends.
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK DateTimeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<PickerState>(w);
  switch (msg) {
    case WM_CREATE: {
      GetLocalTime(&s.time);
      // No format piece shows milliseconds, so they start at zero.
      s.time.wMilliseconds = 0;
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      const DWORD style = static_cast<DWORD>(cs->style);
      if ((style & DTS_UPDOWN) != 0) {
        s.updown = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | WS_VISIBLE,
                                   std::max(0, cs->cx - 16), 0, 16, cs->cy, w,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUpDownId)),
                                   cs->hInstance, nullptr);
        // Answering -1 to WM_CREATE makes the picker's own creation fail.
        if (s.updown == nullptr) return -1;
        SendMessageW(s.updown, UDM_SETRANGE32, 0, 100);
        // The position stays at 50, as the WM_NOTIFY answer refuses each move, which leaves room
        // in both directions.
        SendMessageW(s.updown, UDM_SETPOS32, 0, 50);
      }
      return 0;
    }
    case DTM_GETSYSTEMTIME:
      if (lp == 0) return GDT_ERROR;
      // The caller's buffer is left untouched here.
      if (s.none) return GDT_NONE;
      *reinterpret_cast<SYSTEMTIME*>(lp) = s.time;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
      if (wp == GDT_NONE) {
        // Only a picker with the check box style may be without a time.
        if ((styleBits(w) & DTS_SHOWNONE) == 0) return FALSE;
        s.none = true;
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
      }
      if (wp != GDT_VALID || lp == 0) return FALSE;
      // Works on a copy, so a refused time leaves the picker as it was.
      SYSTEMTIME t = *reinterpret_cast<const SYSTEMTIME*>(lp);
      if (!validTime(t)) return FALSE;
      t.wDayOfWeek = static_cast<WORD>(weekDay(t.wYear, t.wMonth, t.wDay));
      s.time = t;
      s.none = false;
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    }
    case DTM_SETRANGE:
      if (lp == 0) return FALSE;
      s.rangeFlags = static_cast<DWORD>(wp) & (GDTR_MIN | GDTR_MAX);
      // Both entries are read whatever the flags say, so lp must point to two SYSTEMTIMEs.
      s.range = {reinterpret_cast<const SYSTEMTIME*>(lp)[0],
                 reinterpret_cast<const SYSTEMTIME*>(lp)[1]};
      return TRUE;
    case DTM_GETRANGE:
      if (lp != 0) {
        reinterpret_cast<SYSTEMTIME*>(lp)[0] = s.range[0];
        reinterpret_cast<SYSTEMTIME*>(lp)[1] = s.range[1];
      }
      return s.rangeFlags;
    case DTM_SETFORMATW:
      // Null or an empty string brings back the style's default format.
      s.format = lp != 0 ? reinterpret_cast<LPCWSTR>(lp) : u"";
      // The new format may have fewer fields, so the focus goes back to the first.
      s.field = 0;
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    case WM_GETTEXT:
      return copyText(shownText(w, s), reinterpret_cast<LPWSTR>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(shownText(w, s).size());
    // The text follows from the time and format and cannot be set.
    case WM_SETTEXT: return FALSE;
    case WM_NOTIFY: {
      // The up-down child's arrows step the field; the child itself does not move.
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr != nullptr && hdr->hwndFrom == s.updown && hdr->code == UDN_DELTAPOS) {
        stepFocused(w, reinterpret_cast<const NMUPDOWN*>(lp)->iDelta);
        // A nonzero answer to UDN_DELTAPOS cancels the child's change.
        return 1;
      }
      return 0;
    }
    case WM_VSCROLL: return 0;
    case WM_KEYDOWN: {
      const int n = static_cast<int>(editable(w, s).size());
      if (wp == VK_UP || wp == VK_DOWN) stepFocused(w, wp == VK_UP ? 1 : -1);
      // Adding n - 1 avoids a negative remainder: with three fields, Left from 0 goes to 2.
      if (wp == VK_LEFT && n > 0) s.field = (s.field + n - 1) % n;
      if (wp == VK_RIGHT && n > 0) s.field = (s.field + 1) % n;
      if ((wp == VK_LEFT || wp == VK_RIGHT) && IsWindow(w)) InvalidateRect(w, nullptr, FALSE);
      return 0;
    }
    // Without this a dialog would take the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
      // The up-down child goes with its picker.
      if (s.updown != nullptr) EnableWindow(s.updown, wp != 0 ? TRUE : FALSE);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
    // The highlight shows only with the focus, so both changes repaint.
    case WM_KILLFOCUS: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintPicker(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerDateTime() {
  registerSystemClass(u"SysDateTimePick32", DateTimeProc, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}
// Exists for its initializer, which adds the registrar and also registers the class at once.
[[maybe_unused]] const bool kDateTimeRegistered = [] {
  addClassRegistrar(registerDateTime);
  registerDateTime();
  return true;
}();

}  // namespace datetime_impl

namespace user_impl {

// Reports the time as stored, so a new one must be set first. The window must be a picker, because
// its state is read as PickerState.
void pickerChanged(HWND picker) { datetime_impl::notifyChange(picker); }

}  // namespace user_impl
