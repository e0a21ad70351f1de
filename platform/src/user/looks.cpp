// platform/src/user/looks.cpp - the plain classic looks the standard controls share

#include "looks.h"

#include "window_state.h"

#include "host/gdi.h"
#include "win/system.h"

#include <algorithm>

namespace user_impl {

// Draws the parts of classic controls (bevels, arrows, marks, scroll bars, borders, text) and
// works out the geometry behind them. Lines, frames, arrows and check marks come down to solid
// rectangle fills, while the focus rectangle inverts pixels and the radio button uses Ellipse.
// Bevels are nested rings: a ring returns the rectangle inside it, and the next one is drawn
// there, so edges go from the outside in. Larger pieces chain these results, as a scroll bar
// paints its track, then its arrow buttons, then the thumb placed by looksThumb. The text drawing
// helpers put back the DC settings they change, but looksSelectFont leaves its font selected for
// the caller to undo.
int looksScale(int px96) { return MulDiv(px96, host::screenDpi(), 96); }

// GetSysColorBrush hands out a brush the system owns, so nothing is deleted here, unlike in
// looksFillColor.
void looksFill(HDC dc, const RECT& r, int sysColor) {
  FillRect(dc, &r, GetSysColorBrush(sysColor));
}

void looksFillColor(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

namespace {

// One-pixel lines as fills: no pen to make, and both ends included.
void looksHLine(HDC dc, int x0, int x1, int y, COLORREF c) {
  // Equal ends still draw one pixel; reversed ends draw nothing, which looksRing relies on for
  // rectangles one pixel wide.
  if (x1 >= x0) looksFillColor(dc, RECT{x0, y, x1 + 1, y + 1}, c);
}
void looksVLine(HDC dc, int x, int y0, int y1, COLORREF c) {
  if (y1 >= y0) looksFillColor(dc, RECT{x, y0, x + 1, y1 + 1}, c);
}

// A one-pixel ring: \p topLeft on the top and left sides, \p bottomRight on the others.
RECT looksRing(HDC dc, RECT r, int topLeft, int bottomRight) {
  // An empty or inverted rectangle comes back untouched, so nested rings on a tiny control stop
  // drawing by themselves.
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return r;
  COLORREF tl = GetSysColor(topLeft), br = GetSysColor(bottomRight);
  // The top and left lines stop one pixel short, which gives the top right and bottom left corners
  // to the other colour. For a 10 x 10 ring at 0,0 the top covers x 0 to 8 and the bottom x 0 to
  // 9.
  looksHLine(dc, r.left, r.right - 2, r.top, tl);
  looksVLine(dc, r.left, r.top, r.bottom - 2, tl);
  looksHLine(dc, r.left, r.right - 1, r.bottom - 1, br);
  looksVLine(dc, r.right - 1, r.top, r.bottom - 1, br);
  return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

}  // namespace

void looksFrame(HDC dc, const RECT& r, COLORREF colour) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  looksHLine(dc, r.left, r.right - 1, r.top, colour);
  looksHLine(dc, r.left, r.right - 1, r.bottom - 1, colour);
  looksVLine(dc, r.left, r.top, r.bottom - 1, colour);
  looksVLine(dc, r.right - 1, r.top, r.bottom - 1, colour);
}

// The two-pixel edges feed the first ring's inner rectangle to the second, so a 10 x 10 box leaves
// 6 x 6 inside. The result may be inverted for a box too small for its edge, so callers that fill
// it test it first.
RECT looksEdge(HDC dc, RECT r, LooksEdge edge) {
  switch (edge) {
    case LooksEdge::Raised:
      r = looksRing(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
      return looksRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    case LooksEdge::Sunken:
      r = looksRing(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
      return looksRing(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    case LooksEdge::Etched:
      r = looksRing(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
      return looksRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    case LooksEdge::Pressed:
      r = looksRing(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
      return looksRing(dc, r, COLOR_3DSHADOW, COLOR_3DSHADOW);
    case LooksEdge::ThinRaised: return looksRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    case LooksEdge::ThinSunken: return looksRing(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
  }
  return r;
}

void looksFocusRect(HDC dc, const RECT& r) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // DSTINVERT flips the pixel, so a pixel visited twice in one call would vanish. The tests below
  // make sure that each border pixel is visited at most once.
  auto dot = [dc](int x, int y) { PatBlt(dc, x, y, 1, 1, DSTINVERT); };
  // Pixels whose coordinates sum to an even number, as the dotted pen of the real one.
  for (int x = r.left; x < r.right; ++x) {
    if (((x + r.top) & 1) == 0) dot(x, r.top);
    // In a rectangle one pixel high the bottom row is the top row, and inverting it again would
    // erase the dots.
    if (r.bottom - 1 > r.top && ((x + r.bottom - 1) & 1) == 0) dot(x, r.bottom - 1);
  }
  // The rows start and end one pixel in because the loop above has already handled the corners.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    if (((r.left + y) & 1) == 0) dot(r.left, y);
    if (r.right - 1 > r.left && ((r.right - 1 + y) & 1) == 0) dot(r.right - 1, y);
  }
}

void looksArrow(HDC dc, const RECT& r, LooksArrow dir, COLORREF colour) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The triangle's base is about half the shorter side, its height half the base.
  int base = std::max(3, (std::min(w, h) / 2) | 1);
  // The base was forced odd so that the point is a single centred pixel. A 16 x 16 box gives min
  // 16, half 8, base 9 and depth 5, so the lines run 1, 3, 5, 7, 9 pixels long.
  int depth = (base + 1) / 2;
  const int cx = r.left + w / 2, cy = r.top + h / 2;
  // Up and Left grow from the point as i rises; Down and Right shrink towards it through half.
  // Starting depth / 2 before the centre keeps the triangle in the middle of the box.
  for (int i = 0; i < depth; ++i) {
    const int half = depth - 1 - i;  // row i from the base's far side to the point
    switch (dir) {
      case LooksArrow::Up: looksHLine(dc, cx - i, cx + i, cy - depth / 2 + i, colour); break;
      case LooksArrow::Down:
        looksHLine(dc, cx - half, cx + half, cy - depth / 2 + i, colour);
        break;
      case LooksArrow::Left: looksVLine(dc, cx - depth / 2 + i, cy - i, cy + i, colour); break;
      case LooksArrow::Right:
        looksVLine(dc, cx - depth / 2 + i, cy - half, cy + half, colour);
        break;
    }
  }
}

void looksDottedLine(HDC dc, POINT from, POINT to, COLORREF colour) {
  // The loop below ends only when it lands exactly on the end point, which a slanted line could
  // step past for ever.
  if (from.x != to.x && from.y != to.y) return;
  const int dx = to.x > from.x ? 1 : to.x < from.x ? -1 : 0;
  const int dy = to.y > from.y ? 1 : to.y < from.y ? -1 : 0;
  // The end test comes after the drawing, so the last pixel is included and a line with equal ends
  // is one pixel with a step of 0.
  for (POINT p = from;; p.x += dx, p.y += dy) {
    if (((p.x + p.y) & 1) == 0) looksFillColor(dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, colour);
    if (p.x == to.x && p.y == to.y) break;
  }
}

void looksExpandBox(HDC dc, const RECT& box, bool collapsed) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  // Below 5 pixels there is no room for the frame, a gap and a sign; at 5 the minus is a single
  // pixel.
  if (w < 5 || h < 5) return;
  looksFill(dc, box, COLOR_WINDOW);
  looksFrame(dc, box, GetSysColor(COLOR_3DSHADOW));
  // The signs leave two pixels of the inside free at each end.
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  // In a 9 x 9 box at 0,0 the centre is 4, and both strokes run from 2 to 6.
  const int cx = box.left + w / 2, cy = box.top + h / 2;
  looksHLine(dc, box.left + 2, box.right - 3, cy, ink);
  if (collapsed) looksVLine(dc, cx, box.top + 2, box.bottom - 3, ink);
}

void looksCheckMark(HDC dc, const RECT& box, COLORREF colour) {
  // The classic 7 x 7 mark, three pixels thick, scaled to the box.
  const int side = std::min(box.right - box.left, box.bottom - box.top);
  // One unit is one pixel of the classic mark. A box side up to 25 gives 1, and 26 gives 2, so the
  // mark grows in whole steps and its edges stay sharp.
  const int unit = std::max(1, side / 13);
  const int x0 = box.left + ((box.right - box.left) - 7 * unit) / 2;
  const int y0 = box.top + ((box.bottom - box.top) - 7 * unit) / 2;
  // Column 0 covers rows 2 to 4, column 2 dips to rows 4 to 6 and column 6 rises to rows 0 to 2,
  // so the seven columns fill exactly seven rows.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};  // first row of each column's stroke
  for (int col = 0; col < 7; ++col)
    looksFillColor(dc,
                   RECT{x0 + col * unit, y0 + kTop[col] * unit, x0 + (col + 1) * unit,
                        y0 + (kTop[col] + 3) * unit},
                   colour);
}

void looksCheckBox(HDC dc, const RECT& box, int state, bool enabled, bool pushed) {
  // The mark is centred and scaled in the area left inside the edge: a 13 pixel box leaves 9,
  // which puts a 7 pixel mark one pixel in.
  RECT inside = looksEdge(dc, box, LooksEdge::Sunken);
  looksFill(dc, inside, enabled && !pushed && state != 2 ? COLOR_WINDOW : COLOR_3DFACE);
  if (state == 1)
    looksCheckMark(dc, inside, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  // The indeterminate mark is grey even when enabled, which with the face colour behind it sets it
  // apart from a checked box.
  if (state == 2) looksCheckMark(dc, inside, GetSysColor(COLOR_GRAYTEXT));
}

void looksRadio(HDC dc, const RECT& box, bool checked, bool enabled, bool pushed) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush =
      SelectObject(dc, GetSysColorBrush(enabled && !pushed ? COLOR_WINDOW : COLOR_3DFACE));
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    // A 13 pixel circle gets a dot of 13 / 3 = 4 pixels, placed 4 pixels in; tiny circles still
    // get 2.
    const int d = std::max(2, std::min(w, h) / 3);
    const int x = box.left + (w - d) / 2, y = box.top + (h - d) / 2;
    // Without a pen the dot has no outline, and GDI then draws the ellipse a pixel smaller, hence
    // the + 1 on its far sides. The objects replaced here need no saving, as oldPen and oldBrush
    // already hold the DC's originals.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    Ellipse(dc, x, y, x + d + 1, y + d + 1);
  }
  // The DC must let go of the pen before DeleteObject, since a pen still selected into a DC must
  // not be deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

RECT looksButtonFace(HDC dc, const RECT& r, bool pushed, bool isDefault) {
  RECT face = r;
  if (isDefault) {
    looksFrame(dc, face, GetSysColor(COLOR_WINDOWFRAME));
    // The bevel moves in by the frame's pixel, so a default button has a face two pixels smaller
    // each way than a plain one of the same size.
    face = RECT{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  }
  face = looksEdge(dc, face, pushed ? LooksEdge::Pressed : LooksEdge::Raised);
  if (face.right > face.left && face.bottom > face.top) looksFill(dc, face, COLOR_3DFACE);
  return face;
}

void looksArrowButton(HDC dc, const RECT& r, LooksArrow dir, bool pushed, bool enabled) {
  RECT face = r;
  if (pushed) {
    looksFrame(dc, face, GetSysColor(COLOR_3DSHADOW));
    face = RECT{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  } else {
    face = looksEdge(dc, face, LooksEdge::Raised);
  }
  if (face.right <= face.left || face.bottom <= face.top) return;
  looksFill(dc, face, COLOR_3DFACE);
  const int shift = pushed ? 1 : 0;
  // Both sides of the rectangle move together, so the arrow shifts without changing size.
  const RECT at{face.left + shift, face.top + shift, face.right + shift, face.bottom + shift};
  looksArrow(dc, at, dir, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

int looksScrollSize() { return looksScale(GetSystemMetrics(SM_CXVSCROLL)); }

// Example at 96 dpi: length 200, arrow 16, range 0 to 99, page 10, pos 45. The track is 168 and
// the span 100, so the thumb is 168 * 10 / 100 = 16 long and starts at 16 + 45 * 152 / 90 = 92. At
// pos 90, the last reachable one, it starts at 168 and ends at 184, where the far arrow begins.
LooksThumb looksThumb(int length, int arrow, int min, int max, UINT page, int pos) {
  LooksThumb t;
  const int track = length - 2 * arrow;
  if (track <= 0) return t;
  // Widened before subtracting, because a range reaching from a very low min to a very high max
  // would overflow an int.
  const long long span = static_cast<long long>(max) - min + 1;
  t.length = arrow;
  if (page > 0 && span > 0)
    t.length = static_cast<int>(
        std::max<long long>(track * static_cast<long long>(page) / span, looksScale(8)));
  // A page larger than the range, or a minimum length longer than a short track, is cut back here.
  t.length = std::min(t.length, track);
  // The number of positions beyond min that pos can take: the last page stays in view, so the
  // highest is max - page + 1. When all fits in one page this is 0 or less, and the thumb rests at
  // the track's start rather than dividing by zero.
  const long long steps = span - (page > 0 ? page : 1);
  t.start = arrow + (steps > 0 ? static_cast<int>((static_cast<long long>(pos) - min) *
                                                  (track - t.length) / steps)
                               : 0);
  return t;
}

void looksScrollBar(HDC dc, const RECT& r, bool vertical, int min, int max, UINT page, int pos,
                    bool enabled, HBRUSH track) {
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  if (length <= 0) return;
  // Short bars share their length between the arrows: at length 20 each gets 10, no track is left,
  // and looksThumb answers length 0.
  const int arrow = std::min(looksScrollSize(), length / 2);
  const bool active = enabled && max > min;
  RECT first = r, last = r;
  if (vertical) {
    first.bottom = r.top + arrow;
    last.top = r.bottom - arrow;
  } else {
    first.right = r.left + arrow;
    last.left = r.right - arrow;
  }
  RECT middle = vertical ? RECT{r.left, first.bottom, r.right, last.top}
                         : RECT{first.right, r.top, last.left, r.bottom};
  if (middle.right > middle.left && middle.bottom > middle.top)
    FillRect(dc, &middle, track != nullptr ? track : GetSysColorBrush(COLOR_SCROLLBAR));
  looksArrowButton(dc, first, vertical ? LooksArrow::Up : LooksArrow::Left, false, active);
  looksArrowButton(dc, last, vertical ? LooksArrow::Down : LooksArrow::Right, false, active);
  if (!active) return;
  const LooksThumb t = looksThumb(length, arrow, min, max, page, pos);
  if (t.length <= 0) return;
  RECT thumb = vertical ? RECT{r.left, r.top + t.start, r.right, r.top + t.start + t.length}
                        : RECT{r.left + t.start, r.top, r.left + t.start + t.length, r.bottom};
  looksButtonFace(dc, thumb, false, false);
}

RECT looksTextRect(HDC dc, std::u16string_view text, const RECT& r, UINT dtFlags) {
  // The measuring rectangle keeps the width of r, so wrapped text breaks as it will when drawn.
  // For empty text it stays as it is, with full width and no height.
  RECT m{r.left, r.top, r.right, r.top};
  if (!text.empty())
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &m,
              (dtFlags & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
  // The alignment flags were dropped for measuring because only the size is wanted; the position
  // is worked out below. A 40 pixel text centred in 0 to 100 starts at 30.
  const int w = m.right - m.left, h = m.bottom - m.top;
  int x = r.left, y = r.top;
  if (dtFlags & DT_CENTER)
    x = r.left + (r.right - r.left - w) / 2;
  else if (dtFlags & DT_RIGHT)
    x = r.right - w;
  if (dtFlags & DT_SINGLELINE) {
    if (dtFlags & DT_VCENTER)
      y = r.top + (r.bottom - r.top - h) / 2;
    else if (dtFlags & DT_BOTTOM)
      y = r.bottom - h;
  }
  // Text larger than r is cut to it: 120 pixels centred in 0 to 100 would start at -10 and end at
  // 110, and comes out as 0 to 100.
  RECT out{std::max(x, r.left), std::max(y, r.top), std::min(x + w, r.right),
           std::min(y + h, r.bottom)};
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  return out;
}

int looksBorderWidth(HWND control) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
  const auto ex = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_EXSTYLE));
  HWND parent = GetAncestor(control, GA_PARENT);
  // The client edge wins over WS_BORDER, so a control with both styles gets one 3-D edge and not
  // an added line.
  if ((ex & WS_EX_CLIENTEDGE) != 0 ||
      ((style & WS_BORDER) != 0 && parent != nullptr && isDialog(parent)))
    return 2;
  return (style & WS_BORDER) != 0 ? 1 : 0;
}

// Takes its case from looksBorderWidth, so the space reserved by that width and the border drawn
// here agree. A change to one must keep the other in step.
RECT looksBorder(HWND control, HDC dc, const RECT& r) {
  switch (looksBorderWidth(control)) {
    case 2: return looksEdge(dc, r, LooksEdge::Sunken);
    case 1: looksFrame(dc, r, GetSysColor(COLOR_WINDOWFRAME)); break;
    default: return r;
  }
  return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void looksText(HDC dc, std::u16string_view text, RECT r, UINT dtFlags, bool enabled) {
  if (text.empty()) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = 0;
  if (!enabled) oldColour = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &r, dtFlags);
  if (!enabled) SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// Passes enabled as true so that looksText does not replace the colour just set with grey.
void looksTextIn(HDC dc, std::u16string_view text, RECT r, UINT dtFlags, COLORREF colour) {
  const COLORREF old = SetTextColor(dc, colour);
  looksText(dc, text, r, dtFlags, true);
  SetTextColor(dc, old);
}

SIZE looksTextSize(HDC dc, std::u16string_view text) {
  SIZE size{0, 0};
  if (!text.empty())
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                          &size);
  // Empty text has no extent, but callers still get the font's line height with a width of 0.
  if (size.cy == 0) {
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) size.cy = tm.tmHeight;
  }
  return size;
}

HBRUSH looksCtlColor(HWND control, HDC dc, UINT msg) {
  HWND parent = GetParent(control);
  auto wp = reinterpret_cast<WPARAM>(dc);
  auto lp = reinterpret_cast<LPARAM>(control);
  LRESULT r = parent != nullptr ? SendMessageW(parent, msg, wp, lp) : 0;
  // Reached both when there is no parent and when the parent answers no brush; without a parent
  // the control itself stands in as the window asked.
  if (r == 0) r = DefWindowProcW(parent != nullptr ? parent : control, msg, wp, lp);
  return reinterpret_cast<HBRUSH>(r);
}

HFONT looksSelectFont(HWND control, HDC dc) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  return static_cast<HFONT>(SelectObject(dc, font));
}

std::u16string looksWindowText(HWND w) {
  const int n = GetWindowTextLengthW(w);
  // One extra character makes room for the terminator GetWindowTextW writes, which the resize then
  // drops. The count copied decides the final length, as the length reported before can be larger.
  std::u16string text(static_cast<size_t>(std::max(n, 0)) + 1, u'\0');
  const int got = GetWindowTextW(w, reinterpret_cast<LPWSTR>(text.data()), n + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

}  // namespace user_impl
