// platform/src/user/looks.cpp - the plain classic looks the standard controls share

#include "looks.h"

#include "host/gdi.h"
#include "win/system.h"

#include <algorithm>

namespace user_impl {

int looksScale(int px96) { return MulDiv(px96, host::screenDpi(), 96); }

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
  if (x1 >= x0) looksFillColor(dc, RECT{x0, y, x1 + 1, y + 1}, c);
}
void looksVLine(HDC dc, int x, int y0, int y1, COLORREF c) {
  if (y1 >= y0) looksFillColor(dc, RECT{x, y0, x + 1, y1 + 1}, c);
}

// A one-pixel ring: \p topLeft on the top and left sides, \p bottomRight on the others.
RECT looksRing(HDC dc, RECT r, int topLeft, int bottomRight) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return r;
  COLORREF tl = GetSysColor(topLeft), br = GetSysColor(bottomRight);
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
  auto dot = [dc](int x, int y) { PatBlt(dc, x, y, 1, 1, DSTINVERT); };
  // Pixels whose coordinates sum to an even number, as the dotted pen of the real one.
  for (int x = r.left; x < r.right; ++x) {
    if (((x + r.top) & 1) == 0) dot(x, r.top);
    if (r.bottom - 1 > r.top && ((x + r.bottom - 1) & 1) == 0) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    if (((r.left + y) & 1) == 0) dot(r.left, y);
    if (r.right - 1 > r.left && ((r.right - 1 + y) & 1) == 0) dot(r.right - 1, y);
  }
}

void looksArrow(HDC dc, const RECT& r, LooksArrow dir, COLORREF colour) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The triangle's base is about half the shorter side, its height half the base.
  int base = std::max(3, (std::min(w, h) / 2) | 1);
  int depth = (base + 1) / 2;
  const int cx = r.left + w / 2, cy = r.top + h / 2;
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

void looksCheckMark(HDC dc, const RECT& box, COLORREF colour) {
  // The classic 7 x 7 mark, three pixels thick, scaled to the box.
  const int side = std::min(box.right - box.left, box.bottom - box.top);
  const int unit = std::max(1, side / 13);
  const int x0 = box.left + ((box.right - box.left) - 7 * unit) / 2;
  const int y0 = box.top + ((box.bottom - box.top) - 7 * unit) / 2;
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};  // first row of each column's stroke
  for (int col = 0; col < 7; ++col)
    looksFillColor(dc,
                   RECT{x0 + col * unit, y0 + kTop[col] * unit, x0 + (col + 1) * unit,
                        y0 + (kTop[col] + 3) * unit},
                   colour);
}

void looksCheckBox(HDC dc, const RECT& box, int state, bool enabled, bool pushed) {
  RECT inside = looksEdge(dc, box, LooksEdge::Sunken);
  looksFill(dc, inside, enabled && !pushed && state != 2 ? COLOR_WINDOW : COLOR_3DFACE);
  if (state == 1)
    looksCheckMark(dc, inside, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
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
    const int d = std::max(2, std::min(w, h) / 3);
    const int x = box.left + (w - d) / 2, y = box.top + (h - d) / 2;
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    Ellipse(dc, x, y, x + d + 1, y + d + 1);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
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

HBRUSH looksCtlColor(HWND control, HDC dc, UINT msg) {
  HWND parent = GetParent(control);
  auto wp = reinterpret_cast<WPARAM>(dc);
  auto lp = reinterpret_cast<LPARAM>(control);
  LRESULT r = parent != nullptr ? SendMessageW(parent, msg, wp, lp) : 0;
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
  std::u16string text(static_cast<size_t>(std::max(n, 0)) + 1, u'\0');
  const int got = GetWindowTextW(w, reinterpret_cast<LPWSTR>(text.data()), n + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

}  // namespace user_impl
