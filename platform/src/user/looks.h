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

/// A check mark centred in \p box, its strokes scaled with the box.
void looksCheckMark(HDC dc, const RECT& box, COLORREF colour);
/// A check box's square (13 pixels at 96 dpi) at \p box: \p state 0 empty, 1 checked,
/// 2 indeterminate (a grey mark on the face colour); held down or disabled, its inside
/// takes the face colour.
void looksCheckBox(HDC dc, const RECT& box, int state, bool enabled, bool pushed);
/// A radio button's circle at \p box with its dot when \p checked.
void looksRadio(HDC dc, const RECT& box, bool checked, bool enabled, bool pushed);

/// Text as controls draw it: transparent, "&" prefixes as DrawTextW treats them, in the
/// DC's text colour, or COLOR_GRAYTEXT when \p enabled is false. The DC's text colour
/// and background mode are left as they were.
void looksText(HDC dc, std::u16string_view text, RECT r, UINT dtFlags, bool enabled);

/// What a control paints its background with: the brush its parent answers for \p msg
/// (one of WM_CTLCOLOR*), which also sets the DC's colours; when the parent answers
/// none, the default of DefWindowProcW.
HBRUSH looksCtlColor(HWND control, HDC dc, UINT msg);

/// Selects the control's font (WM_GETFONT, the system font when none) into \p dc;
/// returns the font it replaced.
HFONT looksSelectFont(HWND control, HDC dc);

/// The window's text (its title).
std::u16string looksWindowText(HWND w);

}  // namespace user_impl
