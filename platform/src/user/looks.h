// platform/src/user/looks.h - the plain classic looks the standard controls share
// Everything draws through the GDI calls on the DC it is given, in the system colours of
// GetSysColor; no state is kept here. Sizes are in pixels at 96 dpi and go through
// looksScale for the screen's resolution.
#pragma once

#include "win/gdi.h"
#include "win/user.h"

#include <string>
#include <string_view>

namespace user_impl {

/// \p px96 pixels at 96 dpi in pixels of the screen now (rounded half up).
int looksScale(int px96);

void looksFill(HDC dc, const RECT& r, int sysColor);
void looksFillColor(HDC dc, const RECT& r, COLORREF colour);
/// A one-pixel outline just inside \p r.
void looksFrame(HDC dc, const RECT& r, COLORREF colour);

enum class LooksEdge {
  Raised,      ///< a push button or a raised panel: two pixels, light top left
  Sunken,      ///< an edit field or a check box: two pixels, dark top left
  Etched,      ///< a group box's line: sunken outside, raised inside
  Pressed,     ///< a push button held down: a dark frame and a shadow inside it
  ThinRaised,  ///< one pixel, light top left
  ThinSunken,  ///< one pixel, dark top left
};
/// Draws the edge just inside \p r; returns the rectangle inside it.
RECT looksEdge(HDC dc, RECT r, LooksEdge edge);

/// The dotted focus rectangle: every other pixel inverted, as a second call undoes.
void looksFocusRect(HDC dc, const RECT& r);

enum class LooksArrow { Up, Down, Left, Right };
/// A filled triangle centred in \p r.
void looksArrow(HDC dc, const RECT& r, LooksArrow dir, COLORREF colour);

/// A horizontal or vertical dotted line from \p from to \p to (both ends included; other
/// slopes draw nothing): the pixels whose coordinates sum to an even number, so that
/// crossing and meeting lines join.
void looksDottedLine(HDC dc, POINT from, POINT to, COLORREF colour);

/// A tree item's expand box: a square in \p box framed in COLOR_3DSHADOW on the window
/// colour with a minus sign, and a plus sign when \p collapsed.
void looksExpandBox(HDC dc, const RECT& box, bool collapsed);

/// A check mark centred in \p box, its strokes scaled with the box.
void looksCheckMark(HDC dc, const RECT& box, COLORREF colour);
/// A check box's square (13 pixels at 96 dpi) at \p box: \p state 0 empty, 1 checked,
/// 2 indeterminate (a grey mark on the face colour); held down or disabled, its inside
/// takes the face colour.
void looksCheckBox(HDC dc, const RECT& box, int state, bool enabled, bool pushed);
/// A radio button's circle at \p box with its dot when \p checked.
void looksRadio(HDC dc, const RECT& box, bool checked, bool enabled, bool pushed);

/// A push button's face in \p r: raised, or held down when \p pushed, on the face colour;
/// a default button has a one-pixel COLOR_WINDOWFRAME frame round its edge. \returns the
/// face inside the edges.
RECT looksButtonFace(HDC dc, const RECT& r, bool pushed, bool isDefault);

/// A small button with an arrow (a scroll bar's end, a combo box's drop-down button): raised,
/// flat with a shadow frame when \p pushed (the arrow a pixel down and right); the arrow
/// COLOR_BTNTEXT, or COLOR_GRAYTEXT when \p enabled is false.
void looksArrowButton(HDC dc, const RECT& r, LooksArrow dir, bool pushed, bool enabled);

/// The pixel length of a scroll bar's arrow buttons and the width of a vertical one
/// (SM_CXVSCROLL at 96 dpi, scaled).
int looksScrollSize();

/// Where a scroll bar's thumb lies: \p start pixels from the bar's beginning, \p length long.
struct LooksThumb {
  int start = 0;
  int length = 0;
};
/// The thumb of a bar \p length pixels long with arrow buttons \p arrow long, for the range
/// \p min to \p max, page \p page and position \p pos: as long as the page's share of the
/// track (at least 8 pixels at 96 dpi) or, without a page, as an arrow; never longer than the
/// track. A bar too short for a track has a thumb of length 0.
LooksThumb looksThumb(int length, int arrow, int min, int max, UINT page, int pos);

/// A whole scroll bar in \p r: the arrow buttons at both ends, the track in \p track and
/// the thumb raised on it. Disabled (\p enabled false) or with nothing to scroll (\p max
/// not above \p min) the arrows are grey and no thumb shows.
void looksScrollBar(HDC dc, const RECT& r, bool vertical, int min, int max, UINT page, int pos,
                    bool enabled, HBRUSH track);

/// The rectangle \p text takes inside \p r as DrawTextW places it with \p dtFlags (the
/// DC's font; DT_CENTER, DT_RIGHT, and DT_VCENTER or DT_BOTTOM for a single line),
/// clipped to \p r. Empty text: an empty rectangle at the left of \p r.
RECT looksTextRect(HDC dc, std::u16string_view text, const RECT& r, UINT dtFlags);

/// A child window's border, drawn in its non-client area: sunken with WS_EX_CLIENTEDGE, or
/// for WS_BORDER in a dialog (whose bordered controls take the 3-D edge); a one-pixel
/// COLOR_WINDOWFRAME line for WS_BORDER elsewhere; none without either. \returns the inside.
RECT looksBorder(HWND control, HDC dc, const RECT& r);
/// The width of that border: 2 for the 3-D edge, 1 for a line, 0 for none.
int looksBorderWidth(HWND control);

/// Text as controls draw it: transparent, "&" prefixes as DrawTextW treats them, in the
/// DC's text colour, or COLOR_GRAYTEXT when \p enabled is false. The DC's text colour
/// and background mode are left as they were.
void looksText(HDC dc, std::u16string_view text, RECT r, UINT dtFlags, bool enabled);

/// looksText in \p colour whatever the DC's text colour (left as it was).
void looksTextIn(HDC dc, std::u16string_view text, RECT r, UINT dtFlags, COLORREF colour);

/// The width and height of \p text in the DC's font (one line, no prefixes).
SIZE looksTextSize(HDC dc, std::u16string_view text);

/// What a control paints its background with: the brush its parent answers for \p msg
/// (one of WM_CTLCOLOR*), which also sets the DC's colours; when the parent answers
/// none, the default of DefWindowProcW.
HBRUSH looksCtlColor(HWND control, HDC dc, UINT msg);

/// Selects the control's font (WM_GETFONT, the system font when none) into \p dc;
/// returns the font it replaced.
HFONT looksSelectFont(HWND control, HDC dc);

/// WM_PAINT's work and answer: \p draw paints on the DC BeginPaint gave (not at all when it
/// gave none), then EndPaint.
template <class Draw>
LRESULT looksPaint(HWND w, Draw&& draw) {
  PAINTSTRUCT ps{};
  if (HDC dc = BeginPaint(w, &ps); dc != nullptr) draw(dc);
  EndPaint(w, &ps);
  return 0;
}

/// The window's text (its title).
std::u16string looksWindowText(HWND w);

}  // namespace user_impl
