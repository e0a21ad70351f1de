// twain/src/preview_window.cpp - the preview window of the scan dialog
// All drawing state is one static record. Every handler that draws or changes it holds
// the mutex for its whole run; the timer thread only tries the mutex and skips its tick
// when it is taken. The frame is kept in inches in the settings; the screen follows from
// the layout's scale, the zoom and the scroll positions.

#include "qvtwain/preview_window.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/transfer_image.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/logfont.h"
#include "win/mmsystem.h"
#include "win/power.h"
#include "win/resource.h"
#include "win/sync.h"
#include "win/twain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace preview;

// Thickness of both rulers and the client position of the page's top left corner. Conversions to
// the screen add it, those to inches take it off.
constexpr int P = kPageOrigin;
// Slack for rounding, so that a tick or a frame edge exactly at the page's end is not lost.
constexpr double kPreviewEpsilon = 1e-10;
constexpr UINT kTickMs = 700;
// Pixels either side of an edge that still count as a hit, and the border inside the frame that a
// move must not leave.
constexpr int kTolerance = 3;
constexpr COLORREF kGuideColour = RGB(75, 255, 255);
constexpr COLORREF kFrameColour = RGB(0, 0, 255);
constexpr COLORREF kFocusFrameColour = RGB(128, 32, 32);
// Moving the frame resets the paper size only when it is this one; resizing resets any size.
constexpr TW_UINT16 kPrivateSize = 0x8003;

struct PreviewState;

// Handed to the multimedia timer as a raw pointer into g_state, so it must stay in place until the
// timer is killed.
struct TimerContext {
  HWND window = nullptr;
  CDataSource* source = nullptr;
  PreviewState* state = nullptr;
};

// There is one record for the whole module, and create overwrites it, so one preview window can
// live at a time.
struct PreviewState {
  RECT vRuler{}, hRuler{};
  // Screen pixels per inch at zoom 100. It is 0 when the page has no size, and the conversions and
  // drag test for that before dividing.
  double scale = 0;
  double pageW = 0, pageH = 0;
  POINT lastMouse{-1, -1};
  // Where the guide marks were last drawn; drawing them there again in XOR mode removes them.
  POINT lastGuide{-1, -1};
  bool guideDrawn = false, markersDrawn = false;
  // Left, top, right and bottom of the last marked frame, in inches.
  double lastMarkers[4] = {};
  // Drag.
  int dragMode = 0;
  bool frameChanged = false, newFrameStarted = false;
  // The page point where a new frame was begun, as x, y, x, y in inches; -1 while there is none.
  double anchor[4] = {-1, -1, -1, -1};
  // frameAtDownLocked is what buttonUp compares with to see a change. frameAtNew is the frame to
  // bring back when a click draws no new one.
  DsFrame frameAtDown{}, frameAtDownLocked{}, frameAtNew{};
  // Scrolling.
  SCROLLINFO hsi{}, vsi{};
  bool scrollShown = false;
  int visibleW = 0, visibleH = 0;
  int zoomedW = 0, zoomedH = 0;
  // Animation and resources.
  UINT timer = 0;
  // While this is set the timer leaves the frame alone.
  bool dragging = false;  ///< a mouse drag in frame mode, or arrow keys held
  bool keysHeld = false;
  // True only for a drag that began on the page in frame mode, so a zoom click or a press on the
  // rulers does not set it.
  bool buttonDown = false;
  int phase = 0;
  HANDLE mutex = nullptr;
  HFONT font = nullptr;
  int digitW = 0, digitH = 0;
  // Owned by the window from kWmPreviewBitmap on: deleted when the next one arrives or when the
  // window is destroyed.
  HBITMAP bitmap = nullptr;
  RECT rtlClient{};
  TimerContext context;
};

PreviewState g_state;

// Holds the mutex for a handler's whole run.
class Locked {
 public:
  // A Windows mutex may be taken again by the thread that owns it. Handlers count on this: redraw
  // and rerenderPreview run with the mutex held and re-enter the window procedure, which takes it
  // once more. A null handle means no locking.
  explicit Locked(HANDLE m) : m_(m) {
    if (m_ != nullptr) WaitForSingleObject(m_, INFINITE);
  }
  ~Locked() {
    if (m_ != nullptr) ReleaseMutex(m_);
  }
  // A copy would release the mutex a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  HANDLE m_;
};

CDataSource* previewSourceOf(HWND w) {
  HWND parent = GetParent(w);
  auto* ds = parent != nullptr
                 ? reinterpret_cast<CDataSource*>(GetWindowLongPtrW(parent, GWLP_USERDATA))
                 : nullptr;
  // The dialog's user data comes first; the pointer kept from creation serves when the dialog has
  // none.
  return ds != nullptr ? ds : g_state.context.source;
}

int zoomOf(const CDataSource& ds) {
  // A stored zoom outside 100 to 400 counts as 100, which also keeps divisions by the zoom away
  // from 0.
  return ds.PreviewZoomed >= 100 && ds.PreviewZoomed <= 400 ? ds.PreviewZoomed : 100;
}

bool fromGlass(const CDataSource& ds) { return ds.PreviewButtonEnabled == 1; }

double yResolution(const CDataSource& ds) {
  // Unless fEvaluationMode is set, the horizontal resolution serves both directions.
  return ds.fEvaluationMode != 0 ? ds.YResolution : ds.XResolution;
}

// ---- Geometry ----

int screenX(const CDataSource& ds, const PreviewState& s, double inches) {
  // Mirrored in inches, before scaling, so that scrolling and the origin work alike in both
  // directions.
  if (ds.rightToLeft) inches = s.pageW - inches;
  // Cut to whole pixels before the zoom as well as after it: at scale 33.4, 2.5 inches give 83,
  // and at zoom 150 then 124. screenY cuts once and would give 125.
  const int unzoomed = static_cast<int>(s.scale * inches);
  return static_cast<int>(unzoomed * zoomOf(ds) / 100) + P - s.hsi.nPos;
}

int screenY(const CDataSource& ds, const PreviewState& s, double inches) {
  return static_cast<int>(inches * s.scale * zoomOf(ds) / 100) + P - s.vsi.nPos;
}

RECT frameRect(const CDataSource& ds, const PreviewState& s, const DsFrame& f) {
  RECT r{screenX(ds, s, f.left), screenY(ds, s, f.top), screenX(ds, s, f.right),
         screenY(ds, s, f.bottom)};
  // Right to left, the frame's left edge has the larger x; the swap gives callers an ordered
  // rectangle.
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

double inchesX(const CDataSource& ds, const PreviewState& s, int x) {
  if (s.scale <= 0) return 0;
  // Undoes screenX: at scale 40, zoom 200 and scroll position 100, a point 60 pixels past the
  // origin is 160 / 40 * 100 / 200 = 2 inches.
  const double in = (s.hsi.nPos + x - P) / s.scale * 100 / zoomOf(ds);
  return ds.rightToLeft ? s.pageW - in : in;
}

double inchesY(const CDataSource& ds, const PreviewState& s, int y) {
  if (s.scale <= 0) return 0;
  return (s.vsi.nPos + y - P) / s.scale * 100 / zoomOf(ds);
}

RECT clientOf(HWND w) {
  RECT c{};
  GetClientRect(w, &c);
  return c;
}

// The page as far as it is seen: from the origin to its zoomed end, cut to the client.
RECT visiblePage(HWND w, const CDataSource& ds, const PreviewState& s) {
  // The scroll position is not needed: it is kept in range, so a page larger than the view fills
  // it at each position.
  const RECT c = clientOf(w);
  const int z = zoomOf(ds);
  RECT r{P, P, P + (s.hRuler.right - s.hRuler.left) * z / 100,
         P + (s.vRuler.bottom - s.vRuler.top) * z / 100};
  r.right = std::min(r.right, c.right);
  r.bottom = std::min(r.bottom, c.bottom);
  return r;
}

bool onPage(HWND w, const CDataSource& ds, const PreviewState& s, POINT p) {
  const RECT v = visiblePage(w, ds, s);
  return p.x >= v.left && p.x < v.right && p.y >= v.top && p.y < v.bottom;
}

// Fits the page into the client area at zoom 100 and derives the zoomed size from it. Run it after
// a change of window size, page size or zoom, and before updateScrollRanges, which reads the
// zoomed size.
void layout(HWND w, CDataSource& ds, PreviewState& s) {
  const RECT c = clientOf(w);
  int right = c.right - GetSystemMetrics(SM_CXEDGE);
  int bottom = c.bottom - GetSystemMetrics(SM_CYEDGE);
  // Visible bars have shrunk the client area. Their size is added back so that the scale stays the
  // same whether they are shown or not.
  if (s.scrollShown) {
    right += GetSystemMetrics(SM_CXVSCROLL);
    bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  s.vRuler = RECT{c.left, c.top + P, P, bottom - 2};
  s.hRuler = RECT{c.left + P, c.top, right - 2, P};
  PhysicalSizeInInches(ds, s.pageW, s.pageH, ds.Units);
  // At least 1, so that the ratio below never divides by zero.
  const double width = std::max<LONG>(1, s.hRuler.right - s.hRuler.left);
  const double height = std::max<LONG>(1, s.vRuler.bottom - s.vRuler.top);
  if (s.pageW <= 0 || s.pageH <= 0) {
    s.scale = 0;
  } else if (width / height > s.pageW / s.pageH) {
    // The area is wider than the page, so the height decides. For 500 x 550 pixels and a page of
    // 8.5 x 11 inches the scale is 50 and the ruler is cut to 425 pixels.
    s.scale = height / s.pageH;
    s.hRuler.right = s.hRuler.left + static_cast<LONG>(height * s.pageW / s.pageH);
  } else {
    s.scale = width / s.pageW;
    s.vRuler.bottom = s.vRuler.top + static_cast<LONG>(width * s.pageH / s.pageW);
  }
  const int z = zoomOf(ds);
  s.zoomedW = (s.hRuler.right - s.hRuler.left) * z / 100;
  s.zoomedH = (s.vRuler.bottom - s.vRuler.top) * z / 100;
  s.rtlClient = c;
}

// Scroll ranges from the layout and the client area now; positions kept in range. While
// painting, the bars are not redrawn (that would ask for another paint).
void updateScrollRanges(HWND w, PreviewState& s, bool redraw = true) {
  const RECT c = clientOf(w);
  s.visibleW = std::max<int>(1, c.right - P);
  s.visibleH = std::max<int>(1, c.bottom - P);
  // The last position leaves the page's end at the view's end: 850 zoomed pixels in a view of 500
  // allow 0 to 350. A page that fits is held at 0.
  auto fit = [](SCROLLINFO& si, int visible, int zoomed) {
    si.cbSize = sizeof(SCROLLINFO);
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = zoomed;
    si.nPage = static_cast<UINT>(visible);
    si.nPos = std::clamp(si.nPos, 0, std::max(0, zoomed - visible));
  };
  fit(s.hsi, s.visibleW, s.zoomedW);
  fit(s.vsi, s.visibleH, s.zoomedH);
  // The records are filled even with hidden bars, because drawing and conversion read the
  // positions from them.
  if (s.scrollShown) {
    SetScrollInfo(w, SB_HORZ, &s.hsi, redraw ? TRUE : FALSE);
    SetScrollInfo(w, SB_VERT, &s.vsi, redraw ? TRUE : FALSE);
  }
}

void showScrollBars(HWND w, CDataSource& ds, PreviewState& s) {
  const bool show = zoomOf(ds) != 100;
  if (show != s.scrollShown) {
    ShowScrollBar(w, SB_BOTH, show ? TRUE : FALSE);
    s.scrollShown = show;
  }
  if (!show) s.hsi.nPos = s.vsi.nPos = 0;
  // Comes after ShowScrollBar, since showing or hiding the bars changes the client area the ranges
  // are computed from.
  updateScrollRanges(w, s);
}

// ---- Frame rules ----

void minimumSize(const CDataSource& ds, double& width, double& height) {
  // Sizes in inches. Edge erasing raises them: the width to twice the left edge, the height to
  // twice the top edge, or to the binding plus twice the top. On the glass, a binding of 20 mm
  // with a top of 10 mm needs 40 / 25.4 = 1.57 inches.
  width = height = fromGlass(ds) ? 0.4 : 5.0;
  if (ds.EdgesLeft != 0) width = std::max(width, 2.0 * ds.EdgesLeft_mm / 25.4);
  const double topMinimum = 2.0 * ds.EdgesTop_mm / 25.4;
  if (ds.EdgesTop != 0) height = std::max(height, topMinimum);
  if (ds.EdgesBinding != 0)
    height = std::max(height, ds.EdgesBinding_mm / 25.4 + (ds.EdgesTop != 0 ? topMinimum : 0.0));
}

// The order counts: edges are sorted, then grown to the minimum, then pushed back onto the page,
// since growing may pass its end. With a minimum of 0.4 on an 8.5 inch page, 8.3 to 8.4 first
// becomes 8.3 to 8.7 and then 8.1 to 8.5.
void normalise(CDataSource& ds, const PreviewState& s) {
  DsFrame& f = ds.Frame;
  if (f.left > f.right) std::swap(f.left, f.right);
  if (f.top > f.bottom) std::swap(f.top, f.bottom);
  double minW = 0, minH = 0;
  minimumSize(ds, minW, minH);
  if (f.right - f.left < minW) f.right = f.left + minW;
  if (f.bottom - f.top < minH) f.bottom = f.top + minH;
  if (f.right > s.pageW) {
    const double width = f.right - f.left;
    f.right = s.pageW;
    f.left = std::max(0.0, s.pageW - width);
  }
  if (f.bottom > s.pageH) {
    const double height = f.bottom - f.top;
    f.bottom = s.pageH;
    f.top = std::max(0.0, s.pageH - height);
  }
}

// Exact comparison is enough, because a frame nobody touched still holds the very doubles that
// were copied.
bool sameFrame(const DsFrame& a, const DsFrame& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ICAP_SUPPORTEDSIZES to TWSS_NONE. \returns true when it was another size.
bool resetPaperSize(CDataSource& ds, bool onlyFromPrivate) {
  DsCapabilityItem* item = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  if (item == nullptr) return false;
  const auto size = static_cast<TW_UINT16>(CurrentNumber(item));
  // False also when there was nothing to reset, so the caller can tell the basic page whether the
  // size really changed.
  if (size == TWSS_NONE || (onlyFromPrivate && size != kPrivateSize)) return false;
  SetCurrentNumber(item, TWSS_NONE);
  return true;
}

// Page \p index of the main dialog's tab control (its item data), or the session's.
HWND dialogPage(HWND dialog, CDataSource& ds, int index) {
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  // The session's page handle is the fallback when the tab control is absent, does not answer or
  // holds no item data.
  HWND tab = GetDlgItem(dialog, kTabControl);
  if (tab != nullptr &&
      SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item)) != 0 &&
      item.lParam != 0)
    return reinterpret_cast<HWND>(item.lParam);
  return index >= 0 && index < kPageCount ? ds.hPages[index] : nullptr;
}

// The first parameter is 0 when the paper size was reset and 1 when it was kept. The message is
// posted, so the handler does not wait for the page while it holds the mutex.
void postAreaChanged(HWND w, CDataSource& ds, bool sizeReset) {
  if (HWND page = dialogPage(GetParent(w), ds, kBasicPage))
    PostMessageW(page, kWmScanAreaChanged, sizeReset ? 0 : 1, 0);
}

void postFrameChanged(HWND w) {
  PostMessageW(GetParent(w), kWmRefreshArea, kRefreshWithoutPreview, 0);
}

// The stored preview again, to this window, and the histogram redrawn.
void rerenderPreview(HWND w, CDataSource& ds) {
  // The bitmap is sent, not posted, so the window has taken it over and repainted before the
  // histogram is invalidated. A null bitmap clears the picture shown.
  HBITMAP bitmap = RenderStoredPreview(ds);
  SendMessageW(w, kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(bitmap));
  if (HWND page = dialogPage(GetParent(w), ds, kQualityPage))
    if (HWND histogram = GetDlgItem(page, kHistogram)) InvalidateRect(histogram, nullptr, TRUE);
}

// ---- Drawing ----

void fill(HDC dc, int l, int t, int r, int b, HBRUSH brush) {
  // Callers pass edges computed from the scroll position, which can cross over; such a rectangle
  // draws nothing.
  if (r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, brush);
}

// LineTo leaves out the end point. The dashes and ticks are laid out with that in mind.
void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Has two looks: a plain XOR rectangle during a mouse drag, otherwise a solid outline with moving
// dashes. It is called both from painting and straight from the timer, so it sets up and restores
// the whole device context itself.
void drawFrame(HDC dc, HWND w, const CDataSource& ds, const PreviewState& s) {
  const RECT page = visiblePage(w, ds, s);
  const int saved = SaveDC(dc);
  // Keeps a frame that is partly scrolled away from being drawn over the rulers.
  IntersectClipRect(dc, page.left, page.top, page.right, page.bottom);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  const RECT r = frameRect(ds, s, ds.Frame);
  if (s.dragging && s.buttonDown) {
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  } else {
    HPEN pen = CreatePen(PS_SOLID, 1, ds.focusToPreview != 0 ? kFocusFrameColour : kFrameColour);
    HGDIOBJ old = SelectObject(dc, pen);
    // The solid outline is drawn over the old one first. That wipes the dashes of the previous
    // phase, so the timer can redraw the frame without a repaint.
    SetROP2(dc, R2_COPYPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SetROP2(dc, R2_XORPEN);
    // Dashes are 5 pixels long and repeat every 10. The phase runs from 0 to 4 and shifts them by
    // 0, 2, 4, 6 or 8, so the step back to 0 looks like one more step of 2.
    const int start = 2 * s.phase;
    for (int x = r.left - start; x < r.right; x += 10) {
      const int a = std::max<int>(x, r.left), b = std::min<int>(x + 5, r.right);
      if (a >= b) continue;
      line(dc, a, r.top, b, r.top);
      line(dc, a, r.bottom - 1, b, r.bottom - 1);
    }
    for (int y = r.top - start; y < r.bottom; y += 10) {
      // The corner pixels belong to the horizontal dashes. Drawn by both loops, they would be
      // inverted twice and vanish.
      const int a = std::max<int>(y, r.top + 1), b = std::min<int>(y + 5, r.bottom - 1);
      if (a >= b) continue;
      line(dc, r.left, a, r.left, b);
      line(dc, r.right - 1, a, r.right - 1, b);
    }
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  RestoreDC(dc, saved);
}

// XOR marks across the rulers: at \p x in the horizontal one, \p y in the vertical one.
void xorMarks(HDC dc, HWND w, const int* xs, int nx, const int* ys, int ny) {
  // Drawing the same marks a second time removes them. drawGuide and drawMarkers rest on this and
  // must remember exactly what they drew last.
  const RECT c = clientOf(w);
  const int saved = SaveDC(dc);
  HPEN pen = CreatePen(PS_SOLID, 1, kGuideColour);
  SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  for (int i = 0; i < nx; ++i)
    if (xs[i] >= P && xs[i] < c.right) line(dc, xs[i], 0, xs[i], P - 1);
  for (int i = 0; i < ny; ++i)
    if (ys[i] >= P && ys[i] < c.bottom) line(dc, 0, ys[i], P - 1, ys[i]);
  // Also takes the pen out of the device context, which has to happen before it is deleted.
  RestoreDC(dc, saved);
  DeleteObject(pen);
}

// Removes the former guide, then draws the new one. A negative coordinate just removes it, which
// is also why nothing shows before the first mouse move: lastMouse starts at -1, -1.
void drawGuide(HDC dc, HWND w, PreviewState& s, POINT at) {
  if (s.guideDrawn) xorMarks(dc, w, &s.lastGuide.x, 1, &s.lastGuide.y, 1);
  s.guideDrawn = false;
  if (at.x < 0 || at.y < 0) return;
  xorMarks(dc, w, &at.x, 1, &at.y, 1);
  s.lastGuide = at;
  s.guideDrawn = true;
}

void drawMarkers(HDC dc, HWND w, const CDataSource& ds, PreviewState& s) {
  // Marks are computed from inches with the present zoom and scroll position. The old ones cancel
  // out only if neither has changed since they were drawn, or if drawRulers has cleared the flag.
  auto marks = [&](const double* m) {
    const DsFrame f{m[0], m[1], m[2], m[3]};
    const RECT r = frameRect(ds, s, f);
    const int xs[2] = {r.left, r.right}, ys[2] = {r.top, r.bottom};
    xorMarks(dc, w, xs, 2, ys, 2);
  };
  if (s.markersDrawn) marks(s.lastMarkers);
  const double now[4] = {ds.Frame.left, ds.Frame.top, ds.Frame.right, ds.Frame.bottom};
  marks(now);
  std::copy(now, now + 4, s.lastMarkers);
  s.markersDrawn = true;
}

int unitIconId(const CDataSource& ds) {
  switch (ds.UnitsUI) {
    case TWUN_INCHES: return kIconInches;
    case TWUN_PIXELS: return kIconPixels;
    default: return kIconMillimetres;
  }
}

// One label's digits in the two colours, side by side or stacked.
void drawLabel(HDC dc, const CDataSource& ds, const PreviewState& s, int value, int at,
               bool horizontal) {
  const std::u16string digits = [value] {
    std::u16string t;
    for (char c : std::to_string(value)) t += static_cast<char16_t>(c);
    return t;
  }();
  const int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    int x = 0, y = 0;
    if (horizontal) {
      // In a mirrored window x grows to the left, so the first digit needs the last slot for the
      // number to read correctly.
      const int slot = ds.rightToLeft ? n - 1 - k : k;
      // Centred on the tick: "300" with 6 pixel digits at 100 starts at 100 - 9 + 1 = 92, followed
      // by 98 and 104.
      x = at - n * s.digitW / 2 + slot * s.digitW + 1;
      y = 1;
    } else {
      x = 2;
      y = at - n * s.digitH / 2 + k * s.digitH;
    }
    // The highlight copy lies one pixel right of and below the text, which makes the digits look
    // raised.
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    TextOutW(dc, x + 1, y, &digits[static_cast<size_t>(k)], 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutW(dc, x, y - 1, &digits[static_cast<size_t>(k)], 1);
  }
}

struct Tick {
  double inches;
  int length;
  int label;  ///< -1: none
};

// The ticks of one ruler by UnitsUI, up to the page's \p size in inches.
template <class F>
void forEachTick(const CDataSource& ds, double size, double resolution, F f) {
  const int z = zoomOf(ds);
  // Inches have a tick at every half and a label at each whole inch: the third tick is 1.5, short
  // and without a label, the fourth is 2, long and labelled.
  if (ds.UnitsUI == TWUN_INCHES) {
    for (int half = 1; half * 0.5 <= size + kPreviewEpsilon; ++half)
      f(Tick{half * 0.5, half % 2 == 0 ? 5 : 3, half % 2 == 0 ? half / 2 : -1});
  } else if (ds.UnitsUI == TWUN_PIXELS) {
    const int total = static_cast<int>((size + kPreviewEpsilon) * resolution);
    // The lower bound of 1, here and for the step, makes sure that the loop moves on.
    const int res = std::max(1, static_cast<int>(resolution));
    const int step = std::max(1, res / 2);
    // Labels stand twice as dense once zoomed. At 300 dpi there is a tick every 150 pixels, with
    // labels every 600 at zoom 100 and every 300 above it.
    const int every = z == 100 ? 2 * res : res;
    for (int px = step; px <= total; px += step)
      f(Tick{px / resolution, px % res == 0 ? 5 : 3, px % every == 0 ? px : -1});
  } else {
    // Ticks come every 5 mm, the long ones every 10. Zoomed in, the label at 25 mm therefore sits
    // on a short tick.
    const int every = z == 100 ? 50 : 25;
    for (int mm = 5; mm / 25.4 <= size + kPreviewEpsilon; mm += 5)
      f(Tick{mm / 25.4, mm % 10 == 0 ? 5 : 3, mm % every == 0 ? mm : -1});
  }
}

void drawRulers(HDC dc, HWND w, CDataSource& ds, PreviewState& s) {
  const RECT c = clientOf(w);
  fill(dc, 0, 0, c.right, P, GetSysColorBrush(COLOR_BTNFACE));
  fill(dc, 0, P, P, c.bottom, GetSysColorBrush(COLOR_BTNFACE));
  // The fill above has wiped the XOR marks. If the flags stayed set, the next removal would draw
  // the old marks instead of erasing them.
  s.guideDrawn = s.markersDrawn = false;
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SetROP2(dc, R2_COPYPEN);
  const int pageEndX = std::min<int>(c.right, P - s.hsi.nPos + s.zoomedW);
  const int pageEndY = std::min<int>(c.bottom, P - s.vsi.nPos + s.zoomedH);
  line(dc, P, P - 1, pageEndX, P - 1);
  line(dc, P - 1, P, P - 1, pageEndY);

  HGDIOBJ oldFont = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  // Horizontal ruler.
  int saved = SaveDC(dc);
  // Ticks and labels scrolled out past the origin would otherwise run into the corner that holds
  // the unit icon.
  IntersectClipRect(dc, P, 0, pageEndX, P);
  forEachTick(ds, s.pageW, ds.XResolution, [&](const Tick& t) {
    const int x = screenX(ds, s, t.inches);
    // The line stops one pixel short of P - 1, where the ruler's own border already runs.
    line(dc, x, P - 1 - t.length, x, P - 1);
    if (t.label >= 0) drawLabel(dc, ds, s, t.label, x, true);
  });
  RestoreDC(dc, saved);
  // Vertical ruler.
  saved = SaveDC(dc);
  IntersectClipRect(dc, 0, P, P, pageEndY);
  forEachTick(ds, s.pageH, yResolution(ds), [&](const Tick& t) {
    const int y = screenY(ds, s, t.inches);
    line(dc, P - 1 - t.length, y, P - 1, y);
    if (t.label >= 0) drawLabel(dc, ds, s, t.label, y, false);
  });
  RestoreDC(dc, saved);
  if (oldFont != nullptr) SelectObject(dc, oldFont);

  if (HINSTANCE res = ds.resource.Instance()) {
    auto icon = static_cast<HICON>(LoadImageW(
        res, MAKEINTRESOURCEW(static_cast<ULONG_PTR>(unitIconId(ds))), IMAGE_ICON, P, P, 0));
    // The icon was loaded without the shared flag, so it must be destroyed after each paint.
    if (icon != nullptr) {
      DrawIconEx(dc, 0, 0, icon, P, P, 0, nullptr, DI_NORMAL);
      DestroyIcon(icon);
    }
  }
}

void drawPage(HDC dc, HWND w, const CDataSource& ds, const PreviewState& s) {
  const RECT c = clientOf(w);
  const int x0 = P - s.hsi.nPos, y0 = P - s.vsi.nPos;
  const int x1 = x0 + s.zoomedW, y1 = y0 + s.zoomedH;
  const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, P, P, c.right, c.bottom);
  // Step 1: white beyond the page.
  fill(dc, std::max(x1, P), P, c.right, c.bottom, white);
  // Only the right and the bottom need filling: the page starts at the origin or, when scrolled,
  // before it.
  fill(dc, P, std::max(y1, P), c.right, c.bottom, white);
  // Step 2: the page.
  if (!fromGlass(ds)) {
    // Without a preview from the glass there is no picture to show, and the page is plain grey.
    fill(dc, x0, y0, x1, y1, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  } else {
    fill(dc, x0, y0, x1, y1, white);
    BITMAP bm{};
    if (s.bitmap != nullptr && GetObjectW(s.bitmap, sizeof bm, &bm) != 0) {
      // Screen pixels per preview pixel, as the stored preview has 50 dpi: at scale 50 and zoom
      // 200 each preview pixel covers 2.
      const double k = s.scale * zoomOf(ds) / 50 / 100;
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, s.bitmap);
      SetStretchBltMode(dc, HALFTONE);
      const int w = static_cast<int>(bm.bmWidth * k), h = static_cast<int>(bm.bmHeight * k);
      // Right to left the page runs from its right end, as the frame does.
      if (ds.rightToLeft)
        StretchBlt(dc, screenX(ds, s, 0), y0 + 1, -w, h, mem, 0, 0, bm.bmWidth, bm.bmHeight,
                   SRCCOPY);
      else
        StretchBlt(dc, x0 + 1, y0 + 1, w, h, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      // Takes the bitmap out of the memory context, so that it can be selected again at the next
      // paint and deleted later.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
  }
  RestoreDC(dc, saved);
}

// The order matters: the page and the rulers cover everything old and clear the mark flags, the
// frame goes on top of the page, and the XOR marks come last on fresh rulers.
void paintAll(HDC dc, HWND w, CDataSource& ds, PreviewState& s) {
  drawPage(dc, w, ds, s);
  drawRulers(dc, w, ds, s);
  drawFrame(dc, w, ds, s);
  if (s.dragging && s.buttonDown)
    drawMarkers(dc, w, ds, s);
  else
    drawGuide(dc, w, s, s.lastMouse);
}

// UpdateWindow runs WM_PAINT before it returns. The mutex is usually held here, and the paint
// handler takes it again on the same thread.
void redraw(HWND w) {
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
}

// ---- Timer ----

void CALLBACK tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* ctx = reinterpret_cast<TimerContext*>(user);
  PreviewState& s = *ctx->state;
  CDataSource& ds = *ctx->source;
  // The mutex is tried last, after the two flags. Tried earlier, it would stay taken when a flag
  // then skipped the body that releases it.
  if (ds.fStopDash == 0 && !s.dragging && WaitForSingleObject(s.mutex, 0) == WAIT_OBJECT_0) {
    if (HDC dc = GetDC(ctx->window)) {
      drawFrame(dc, ctx->window, ds, s);
      ReleaseDC(ctx->window, dc);
    }
    s.phase = (s.phase + 1) % 5;
    ReleaseMutex(s.mutex);
  }
  // Runs on skipped ticks too and resets the system's idle timer, so the computer does not go to
  // sleep while the timer runs.
  SetThreadExecutionState(ES_SYSTEM_REQUIRED);
}

// ---- Hit test and cursors ----

int hitTest(const CDataSource& ds, const PreviewState& s, POINT p) {
  // The tests go from narrow to wide: corners, then edges, then the inside, and a new frame for
  // the rest. A corner also lies on two edges, so testing edges first would hide it. With a left
  // edge at 100, x from 97 to 103 is a hit.
  if (ds.PreviewZoomMode != kFrameMode) return kHitNone;
  const RECT r = frameRect(ds, s, ds.Frame);
  auto near = [](LONG a, LONG b) { return std::abs(a - b) <= kTolerance; };
  const bool inX = p.x >= r.left - kTolerance && p.x <= r.right + kTolerance;
  const bool inY = p.y >= r.top - kTolerance && p.y <= r.bottom + kTolerance;
  if (near(p.x, r.left) && near(p.y, r.top)) return kHitTopLeft;
  if (near(p.x, r.right) && near(p.y, r.top)) return kHitTopRight;
  if (near(p.x, r.left) && near(p.y, r.bottom)) return kHitBottomLeft;
  if (near(p.x, r.right) && near(p.y, r.bottom)) return kHitBottomRight;
  if (near(p.x, r.left) && inY) return kHitLeft;
  if (near(p.x, r.right) && inY) return kHitRight;
  if (near(p.y, r.top) && inX) return kHitTop;
  if (near(p.y, r.bottom) && inX) return kHitBottom;
  if (p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom) return kHitMove;
  return kHitNewFrame;
}

void setCursorFor(CDataSource& ds, const PreviewState& s, int code) {
  if (ds.PreviewZoomMode == kZoomIn || ds.PreviewZoomMode == kZoomOut) {
    SetCursor(ds.resource.LoadResourceCursor(ds.PreviewZoomMode == kZoomIn ? kCursorZoomIn
                                                                           : kCursorZoomOut));
    return;
  }
  LPCWSTR system = IDC_ARROW;
  // The codes follow client coordinates, which are mirrored right to left: the top left handle is
  // seen at the top right and needs the other diagonal arrow.
  const bool rtl = ds.rightToLeft;
  switch (code) {
    case kHitTopLeft:
    case kHitBottomRight: system = rtl ? IDC_SIZENESW : IDC_SIZENWSE; break;
    case kHitTopRight:
    case kHitBottomLeft: system = rtl ? IDC_SIZENWSE : IDC_SIZENESW; break;
    case kHitLeft:
    case kHitRight: system = IDC_SIZEWE; break;
    case kHitTop:
    case kHitBottom: system = IDC_SIZENS; break;
    case kHitMove:
      SetCursor(ds.resource.LoadResourceCursor(s.buttonDown ? kCursorMoving : kCursorMove));
      return;
    default: break;
  }
  SetCursor(LoadCursorW(nullptr, system));
}

// ---- Mouse ----

POINT pointOf(LPARAM lp) {
  // The shorts keep the sign. With the mouse captured, a pointer left of or above the window has
  // negative coordinates.
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lp))),
               static_cast<short>(HIWORD(static_cast<DWORD>(lp)))};
}

// Zooms by 50 per click, between 100 and 400, about the clicked point. From zoom 100 to 150, a
// click 200 pixels past the origin finds page pixel 200, which moves to 300, so the scroll
// position becomes 100.
void zoomClick(HWND w, CDataSource& ds, PreviewState& s, POINT p) {
  const int z = zoomOf(ds);
  // The point on the page at zoom 100, kept under the pointer.
  const double px = (s.hsi.nPos + p.x - P) * 100.0 / z;
  const double py = (s.vsi.nPos + p.y - P) * 100.0 / z;
  int next = ds.PreviewZoomMode == kZoomIn ? std::min(400, z + 50) : std::max(100, z - 50);
  ds.PreviewZoomed = next;
  // At either limit the mouse goes back to frame mode, so the next click works on the frame.
  if (next == 400 || next == 100) ds.PreviewZoomMode = kFrameMode;
  layout(w, ds, s);
  s.hsi.nPos = static_cast<int>(px * next / 100) - (p.x - P);
  s.vsi.nPos = static_cast<int>(py * next / 100) - (p.y - P);
  // Comes after layout, which supplies the new zoomed size. It brings the positions computed above
  // into range and sets them to 0 at zoom 100.
  showScrollBars(w, ds, s);
  redraw(w);
  PostMessageW(GetParent(w), kWmPreviewZoomed, 0, 0);
}

void buttonDown(HWND w, CDataSource& ds, PreviewState& s, POINT p) {
  SetFocus(w);
  // Brings the button release here even when it happens outside the window. buttonUp gives the
  // capture back, also when no drag was begun.
  SetCapture(w);
  s.frameAtDown = ds.Frame;
  Locked hold(s.mutex);
  if (ds.PreviewZoomMode == kZoomIn || ds.PreviewZoomMode == kZoomOut) {
    zoomClick(w, ds, s, p);
    return;
  }
  s.frameAtDownLocked = ds.Frame;
  std::fill(s.anchor, s.anchor + 4, -1.0);
  s.lastMouse = p;
  if (ds.PreviewZoomMode != kFrameMode || !onPage(w, ds, s, p)) return;
  // Tested against the frame as it stands, before a new frame replaces it below.
  s.dragMode = hitTest(ds, s, p);
  s.dragging = true;
  s.buttonDown = true;
  s.frameChanged = false;
  setCursorFor(ds, s, s.dragMode);
  if (s.dragMode == kHitNewFrame) {
    const double x = std::clamp(inchesX(ds, s, p.x), 0.0, s.pageW);
    const double y = std::clamp(inchesY(ds, s, p.y), 0.0, s.pageH);
    s.frameAtNew = ds.Frame;
    s.newFrameStarted = true;
    // The new frame starts with no size at all. A click without movement leaves it so, which
    // buttonUp recognises.
    ds.Frame = DsFrame{x, y, x, y};
    s.anchor[0] = s.anchor[2] = x;
    s.anchor[1] = s.anchor[3] = y;
  }
  redraw(w);
}

// One edge towards \p mouse by \p delta, never ahead of the pointer.
void moveEdge(double& edge, double delta, double mouse) {
  // Moving by 0.5 from 2.0 with the pointer at 2.3 stops at 2.3. If the edge was held back at a
  // limit and the pointer has run past it, the edge waits until the pointer comes back to it.
  if (delta > 0 && mouse > edge)
    edge = std::min(edge + delta, mouse);
  else if (delta < 0 && mouse < edge)
    edge = std::max(edge + delta, mouse);
}

// Works on a copy of the frame and stores it only when it is valid and different. The caller holds
// the mutex.
void drag(HWND w, CDataSource& ds, PreviewState& s, POINT p) {
  const int z = zoomOf(ds);
  if (s.scale <= 0) return;
  // Screen distance to inches: 30 pixels at scale 50 and zoom 200 are 0.3 inches.
  double dx = (p.x - s.lastMouse.x) / s.scale * 100 / z;
  const double dy = (p.y - s.lastMouse.y) / s.scale * 100 / z;
  if (ds.rightToLeft) dx = -dx;
  const double mx = inchesX(ds, s, p.x), my = inchesY(ds, s, p.y);
  DsFrame f = ds.Frame;
  double minW = 0, minH = 0;
  minimumSize(ds, minW, minH);
  if (s.dragMode == kHitMove) {
    const RECT r = frameRect(ds, s, f);
    // A move goes on only while the pointer is well inside the frame. Outside, the position is
    // still noted, so the frame does not jump when the pointer returns.
    const RECT inner{r.left + kTolerance, r.top + kTolerance, r.right - kTolerance,
                     r.bottom - kTolerance};
    if (!PtInRect(&inner, p)) {
      s.lastMouse = p;
      return;
    }
    const double width = f.right - f.left, height = f.bottom - f.top;
    f.left = std::max(0.0, f.left + dx);
    f.top = std::max(0.0, f.top + dy);
    // The far edges are rebuilt from the size after the near ones are limited, so a move against
    // the page border does not shrink the frame.
    f.right = f.left + width;
    f.bottom = f.top + height;
    if (f.right > s.pageW) {
      f.right = s.pageW;
      f.left = s.pageW - width;
    }
    if (f.bottom > s.pageH) {
      f.bottom = s.pageH;
      f.top = s.pageH - height;
    }
  } else if (s.dragMode == kHitNewFrame) {
    const double x = std::clamp(mx, 0.0, s.pageW), y = std::clamp(my, 0.0, s.pageH);
    // Sorting the two corners allows a drag in any direction. The minimum size is not applied yet;
    // normalise does that on release.
    f = DsFrame{std::min(s.anchor[0], x), std::min(s.anchor[1], y), std::max(s.anchor[0], x),
                std::max(s.anchor[1], y)};
  } else {
    // Sides are tested as bits, so a single code can move a horizontal and a vertical edge in the
    // same pass.
    int code = s.dragMode;
    // Right to left, the left handle on the screen holds the frame's right edge.
    if (ds.rightToLeft && (code & (kHitLeft | kHitRight)) != 0) code ^= kHitLeft | kHitRight;
    if ((code & kHitLeft) != 0) {
      moveEdge(f.left, dx, mx);
      // Limited by the page on one side and by the minimum distance from the opposite edge on the
      // other.
      f.left = std::clamp(f.left, 0.0, f.right - minW);
    }
    if ((code & kHitRight) != 0) {
      moveEdge(f.right, dx, mx);
      f.right = std::clamp(f.right, f.left + minW, s.pageW);
    }
    if ((code & kHitTop) != 0) {
      moveEdge(f.top, dy, my);
      f.top = std::clamp(f.top, 0.0, f.bottom - minH);
    }
    if ((code & kHitBottom) != 0) {
      moveEdge(f.bottom, dy, my);
      f.bottom = std::clamp(f.bottom, f.top + minH, s.pageH);
    }
  }
  s.lastMouse = p;
  // The slack covers page ends that differ by rounding. A frame failing this test is dropped and
  // the last good one stays.
  const bool valid = f.left >= 0 && f.left < f.right && f.right <= s.pageW + kPreviewEpsilon &&
                     f.top >= 0 && f.top < f.bottom && f.bottom <= s.pageH + kPreviewEpsilon;
  if (valid && !sameFrame(f, ds.Frame)) {
    ds.Frame = f;
    s.frameChanged = true;
  }
  redraw(w);
  // A plain move keeps the size, so the dialog hears of it once, from buttonUp, and not at each
  // mouse step.
  if (s.dragMode != kHitMove) postFrameChanged(w);
}

void hover(HWND w, CDataSource& ds, PreviewState& s, POINT p) {
  // Remembered so that a later full paint can put the guide back in the same place.
  s.lastMouse = p;
  if (HDC dc = GetDC(w)) {
    drawGuide(dc, w, s, p);
    ReleaseDC(w, dc);
  }
  setCursorFor(ds, s, onPage(w, ds, s, p) ? hitTest(ds, s, p) : kHitNone);
}

void buttonUp(HWND w, CDataSource& ds, PreviewState& s) {
  // Covers a press that began no drag, such as a zoom click or one outside the page; just the
  // capture has to be returned.
  if (!s.buttonDown) {
    ReleaseCapture();
    return;
  }
  const int mode = s.dragMode;
  DsFrame& f = ds.Frame;
  // A click that drew no new frame brings back the one from before the press.
  if (mode == kHitNewFrame && (f.left == f.right || f.top == f.bottom)) f = s.frameAtNew;
  normalise(ds, s);
  // Compared after normalise, so a drag that ends on the old values counts as no change.
  const bool changed = !sameFrame(f, s.frameAtDownLocked);
  const bool edgeErase = ds.EdgesLeft != 0 || ds.EdgesTop != 0 || ds.EdgesBinding != 0;
  // With edge erasing on, the rendered preview is made again for the changed frame.
  if (edgeErase && changed) {
    rerenderPreview(w, ds);
    postFrameChanged(w);
  }
  // A move keeps the dimensions, so an ordinary paper size stays valid and only the private one is
  // dropped. Any other drag that changed the frame drops whatever size was set.
  if (mode == kHitMove) {
    postAreaChanged(w, ds, resetPaperSize(ds, true));
  } else if (changed) {
    postAreaChanged(w, ds, resetPaperSize(ds, false));
  }
  // The drag state is cleared before the redraw below, so that the frame goes back to its dashed
  // look and the timer may animate it again.
  s.dragMode = 0;
  s.dragging = false;
  s.buttonDown = false;
  s.frameChanged = s.newFrameStarted = false;
  std::fill(s.anchor, s.anchor + 4, -1.0);
  ReleaseCapture();
  updateScrollRanges(w, s);
  redraw(w);
}

// ---- Keys ----

bool isArrow(WPARAM vk) { return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN; }

bool held(UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

// Calculates in scan pixels, so a key press moves by one pixel of the final image: 1/300 inch at
// 300 dpi, ten times that with Ctrl. Without Shift the frame moves; with Shift its right or bottom
// edge does.
void arrowKey(HWND w, CDataSource& ds, PreviewState& s, WPARAM vk) {
  const double xr = ds.XResolution, yr = yResolution(ds);
  if (xr <= 0 || yr <= 0) return;
  const double step = held(VK_CONTROL) ? 10 : 1;
  const bool shift = held(VK_SHIFT);
  double l = ds.Frame.left * xr, r = ds.Frame.right * xr;
  double t = ds.Frame.top * yr, b = ds.Frame.bottom * yr;
  const double endX = s.pageW * xr, endY = s.pageH * yr;
  double minW = 0, minH = 0;
  minimumSize(ds, minW, minH);
  minW *= xr;
  minH *= yr;
  // Stops the timer's drawing until keyReleased. buttonDown stays false, so the frame keeps its
  // outline and does not turn into the XOR rectangle.
  s.dragging = true;
  s.keysHeld = true;
  if (!shift) {
    const double width = r - l, height = b - t;
    switch (vk) {
      case VK_LEFT:
        l = std::max(0.0, l - step);
        // Adding the size back after the limit is applied keeps the frame whole at the page
        // border.
        r = l + width;
        break;
      case VK_RIGHT:
        r = std::min(endX, r + step);
        l = r - width;
        break;
      case VK_UP:
        t = std::max(0.0, t - step);
        b = t + height;
        break;
      default:
        b = std::min(endY, b + step);
        t = b - height;
        break;
    }
  } else {
    switch (vk) {
      case VK_LEFT: r = std::max(l + minW, r - step); break;
      // No limit here: normalise cuts an edge past the page's end but keeps the new width, so the
      // frame then grows at its left side.
      case VK_RIGHT: r += step; break;
      case VK_UP: b = std::max(t + minH, b - step); break;
      default: b += step; break;
    }
  }
  ds.Frame = DsFrame{l / xr, t / yr, r / xr, b / yr};
  normalise(ds, s);
  redraw(w);
  // Only a resize can invalidate the paper size; a move with the arrows leaves it.
  if (shift) postAreaChanged(w, ds, resetPaperSize(ds, false));
  postFrameChanged(w);
}

void keyReleased(HWND w, CDataSource& ds, PreviewState& s) {
  // Releases of keys that took no part in moving the frame end here.
  if (!s.keysHeld) return;
  // Rendering the preview is put off until the arrows, Shift and Ctrl are all up, so a series of
  // steps costs one rendering.
  if (held(VK_SHIFT) || held(VK_CONTROL) || held(VK_LEFT) || held(VK_RIGHT) || held(VK_UP) ||
      held(VK_DOWN))
    return;
  s.keysHeld = false;
  s.dragging = false;
  rerenderPreview(w, ds);
  postAreaChanged(w, ds, false);
}

// ---- Scrolling ----

void scrollTo(HWND w, PreviewState& s, SCROLLINFO& si, int pos) {
  // The same limit that updateScrollRanges applies. Reaching it again, or any unchanged position,
  // causes no repaint.
  const int top = std::max(0, si.nMax - static_cast<int>(si.nPage));
  pos = std::clamp(pos, 0, top);
  if (pos == si.nPos) return;
  si.nPos = pos;
  updateScrollRanges(w, s);
  redraw(w);
}

void scroll(HWND w, CDataSource& ds, PreviewState& s, SCROLLINFO& si, WPARAM wp) {
  // Whole multiples of 100 count: one pixel per line below zoom 200, two at 250, four at 400.
  const int line = zoomOf(ds) / 100;
  int pos = si.nPos;
  switch (LOWORD(static_cast<DWORD>(wp))) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = HIWORD(static_cast<DWORD>(wp)); break;
    default: return;
  }
  scrollTo(w, s, si, pos);
}

// Messages that the window procedure passes to the default handling while the dialog's preview
// button is disabled.
bool inputMessage(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_GETDLGCODE:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return true;
  }
  return false;
}

// ---- Creation and destruction ----

void makeFont(HWND w, PreviewState& s) {
  LOGFONTW lf{};
  if (auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(w), WM_GETFONT, 0, 0)))
    GetObjectW(dialogFont, sizeof lf, &lf);
  // The dialog font lends its face; size and weight are replaced. If the dialog has no font, the
  // zeroed record leaves the face to GDI.
  lf.lfHeight = -8;
  lf.lfWidth = -4;
  lf.lfWeight = FW_THIN;
  s.font = CreateFontIndirectW(&lf);
  // Slot sizes for drawLabel: a width of 4 plus 2 pixels of space, and a height of 8.
  s.digitW = std::abs(lf.lfWidth) + 2;
  s.digitH = std::abs(lf.lfHeight);
}

LRESULT create(HWND w, LPARAM lp) {
  auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
  // Overwrites the old handles without closing them, so the former window must have gone through
  // destroy.
  g_state = PreviewState{};
  PreviewState& s = g_state;
  // Filled before previewSourceOf is called, which falls back on this source when the dialog's
  // user data is not set.
  s.context = TimerContext{w, static_cast<CDataSource*>(cs->lpCreateParams), &s};
  CDataSource* ds = previewSourceOf(w);
  // An answer of -1 to WM_CREATE makes the window's creation fail.
  if (ds == nullptr) return -1;
  s.context.source = ds;
  s.mutex = CreateMutexW(nullptr, FALSE, nullptr);
  ShowScrollBar(w, SB_BOTH, FALSE);
  makeFont(w, s);
  // Scroll ranges come from the zoomed size, so the layout has to be computed first.
  layout(w, *ds, s);
  updateScrollRanges(w, s);
  return 0;
}

void destroy(PreviewState& s) {
  // The timer goes first so that no new ticks are scheduled. Waiting for the mutex then lets a
  // tick that is still drawing finish before the bitmap and font are deleted.
  if (s.timer != 0) timeKillEvent(s.timer);
  s.timer = 0;
  if (s.mutex != nullptr) WaitForSingleObject(s.mutex, INFINITE);
  if (s.bitmap != nullptr) DeleteObject(s.bitmap);
  if (s.font != nullptr) DeleteObject(s.font);
  s.bitmap = nullptr;
  s.font = nullptr;
  if (s.mutex != nullptr) {
    ReleaseMutex(s.mutex);
    CloseHandle(s.mutex);
  }
  s.mutex = nullptr;
}

}  // namespace

void PreviewMinimumFrameSize(const CDataSource& ds, double& width, double& height) {
  minimumSize(ds, width, height);
}

HWND CreatePreviewWindow(HWND dialog) {
  auto* ds = reinterpret_cast<CDataSource*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  HWND placeholder = GetDlgItem(dialog, kPlaceholder);
  if (ds == nullptr || placeholder == nullptr) return nullptr;
  // The product name is part of the class name. Its bytes are widened through unsigned char, so
  // one above 127 is not sign-extended into a different character.
  std::u16string name = u"PrvCtl.";
  for (const char* c = ds->ProductName; *c != 0 && c < ds->ProductName + sizeof ds->ProductName;
       ++c)
    name += static_cast<char16_t>(static_cast<unsigned char>(*c));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = 0;
  wc.lpfnWndProc = PreviewWindowProc;
  wc.hInstance = ds->hModule;
  // With no class brush, and WM_ERASEBKGND answered with 1, nothing clears the window before a
  // paint, which avoids flicker.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = name.c_str();
  // Opening the dialog again finds the class already registered, and that is accepted.
  if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  ds->className = name;

  RECT r{};
  GetWindowRect(placeholder, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  DWORD exStyle = 0;
  int x = a.x;
  if (ds->rightToLeft) {
    exStyle = WS_EX_LAYOUTRTL | WS_EX_RTLREADING;
    // Mirrored: the place is counted from the dialog's right edge.
    RECT c{};
    GetClientRect(dialog, &c);
    // In a dialog 600 wide, a placeholder from 20 to 220 gives 600 - 220 = 380.
    x = c.right - b.x;
  }
  HWND w = CreateWindowExW(exStyle, name.c_str(), u"",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                           x, a.y, b.x - a.x, b.y - a.y, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewControl)),
                           ds->hModule, ds);
  // Stored even when creation failed, so it is null then, like the returned handle.
  ds->hPreviewWnd = w;
  return w;
}

LRESULT CALLBACK PreviewWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Handled before the test of the window handle, because g_state does not know this window until
  // create has run.
  if (msg == WM_CREATE) return create(w, lp);
  PreviewState& s = g_state;
  CDataSource* source = previewSourceOf(w);
  // Messages that arrive before WM_CREATE or after WM_DESTROY do not match the recorded window and
  // get the default handling.
  if (source == nullptr || s.context.window != w) return DefWindowProcW(w, msg, wp, lp);
  CDataSource& ds = *source;
  if (inputMessage(msg) && !IsWindowEnabled(GetDlgItem(GetParent(w), kPreviewButton)))
    return DefWindowProcW(w, msg, wp, lp);

  switch (msg) {
    case WM_SHOWWINDOW:
      // Started once, at the first showing. Hiding the window does not stop it, and showing it
      // again does not start a second one.
      if (wp != 0 && s.timer == 0 && s.mutex != nullptr)
        s.timer = timeSetEvent(kTickMs, kTickMs, tick, reinterpret_cast<DWORD_PTR>(&s.context),
                               TIME_PERIODIC);
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(w, &ps);
      {
        Locked hold(s.mutex);
        updateScrollRanges(w, s, false);
        paintAll(dc, w, ds, s);
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      Locked hold(s.mutex);
      ds.focusToPreview = msg == WM_SETFOCUS ? 1 : 0;
      if (HDC dc = GetDC(w)) {
        drawFrame(dc, w, ds, s);
        ReleaseDC(w, dc);
      }
      return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: SetFocus(w); return 0;
    case WM_LBUTTONDOWN: buttonDown(w, ds, s, pointOf(lp)); return 0;
    case WM_MOUSEMOVE: {
      Locked hold(s.mutex);
      const POINT p = pointOf(lp);
      // A held button counts as a drag only if the press began one here. While a press is being
      // tracked, a move without the button flag does nothing.
      if ((wp & MK_LBUTTON) != 0 && s.buttonDown)
        drag(w, ds, s, p);
      else if (!s.buttonDown)
        hover(w, ds, s, p);
      return 0;
    }
    case WM_LBUTTONUP: {
      Locked hold(s.mutex);
      buttonUp(w, ds, s);
      return 0;
    }
    case WM_GETDLGCODE: {
      const auto* m = reinterpret_cast<const MSG*>(lp);
      // Claims the arrow keys, which the dialog would otherwise use to move between its controls.
      if (m != nullptr && m->message == WM_KEYDOWN && isArrow(m->wParam)) return 0x85;
      break;
    }
    case WM_KEYDOWN:
      if (isArrow(wp)) {
        Locked hold(s.mutex);
        arrowKey(w, ds, s, wp);
        return 0;
      }
      break;
    case WM_KEYUP: {
      Locked hold(s.mutex);
      keyReleased(w, ds, s);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // With hidden bars the whole page is in view, so the message is swallowed.
      if (s.scrollShown) {
        Locked hold(s.mutex);
        scroll(w, ds, s, msg == WM_HSCROLL ? s.hsi : s.vsi, wp);
      }
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (s.scrollShown) {
        Locked hold(s.mutex);
        const int amount = 10 * (zoomOf(ds) / 100);
        const short delta = GET_WHEEL_DELTA_WPARAM(wp);
        // Turning the wheel forward moves towards the top of the page; a positive horizontal turn
        // moves right. At zoom 250 a step is 20 pixels.
        if (msg == WM_MOUSEWHEEL)
          scrollTo(w, s, s.vsi, s.vsi.nPos + (delta > 0 ? -amount : amount));
        else
          scrollTo(w, s, s.hsi, s.hsi.nPos + (delta > 0 ? amount : -amount));
      }
      return 0;
    case kWmPreviewBitmap: {
      const TW_INT32 stop = ds.fStopDash;
      ds.fStopDash = 1;
      {
        Locked hold(s.mutex);
        // The old bitmap is freed under the mutex, so no drawing can be using it. A null handle in
        // the message leaves the window without a picture.
        if (s.bitmap != nullptr) DeleteObject(s.bitmap);
        s.bitmap = reinterpret_cast<HBITMAP>(lp);
      }
      redraw(w);
      ds.fStopDash = stop;
      return 0;
    }
    case kWmPreviewLayout: {
      Locked hold(s.mutex);
      layout(w, ds, s);
      updateScrollRanges(w, s);
      PostMessageW(w, kWmPreviewRulers, 0, 0);
      return 0;
    }
    case kWmPreviewRulers: {
      Locked hold(s.mutex);
      if (HDC dc = GetDC(w)) {
        const RECT c = clientOf(w);
        // Blanks the whole client area at once; the invalidation then brings a full paint with the
        // new layout.
        FillRect(dc, &c, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(w, dc);
      }
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    }
    case kWmPreviewScrollBars: {
      Locked hold(s.mutex);
      // The layout comes before the bars, since it supplies the zoomed size that the ranges need.
      layout(w, ds, s);
      showScrollBars(w, ds, s);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    }
    case WM_DESTROY:
      destroy(s);
      // From here on the handle test above sends the window's remaining messages to the default
      // handling.
      s.context.window = nullptr;
      return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

preview::View PreviewView() {
  PreviewState& s = g_state;
  // Held during the whole copy, so the values belong together. The handles in the view still
  // belong to the window and must not be closed or deleted by the caller.
  Locked hold(s.mutex);
  preview::View v;
  v.verticalRuler = s.vRuler;
  v.horizontalRuler = s.hRuler;
  v.scale = s.scale;
  v.pageWidth = s.pageW;
  v.pageHeight = s.pageH;
  v.zoomedWidth = s.zoomedW;
  v.zoomedHeight = s.zoomedH;
  v.visibleWidth = s.visibleW;
  v.visibleHeight = s.visibleH;
  v.scrollBarsShown = s.scrollShown;
  v.horizontalPosition = s.hsi.nPos;
  v.verticalPosition = s.vsi.nPos;
  v.dashPhase = s.phase;
  v.dragging = s.dragging;
  v.dragMode = s.dragMode;
  v.timer = s.timer;
  v.mutex = s.mutex;
  v.bitmap = s.bitmap;
  return v;
}

RECT PreviewFrameToScreen(CDataSource& ds, const DsFrame& f) { return frameRect(ds, g_state, f); }

int PreviewHitTest(CDataSource& ds, POINT p) { return hitTest(ds, g_state, p); }
