// twain/src/quality_page.cpp - the Image Quality page: threshold, levels and sRGB
// The page keeps no settings of its own: the threshold is the ICAP_THRESHOLD record's
// current value, the levels and the correction flags live in the session. The histogram
// and the two marker bars are subclassed; a marker dragged with the mouse writes its
// edit at every move, and the edit's handling sends the preview only when it is let go.

#include "qvtwain/quality_page.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/controls.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/language.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/transfer_image.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/gdi_modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qualitypage_detail {

using namespace qualitypage;

// The rows the midtone table keeps exactly; between them the entries follow
// 255 - 256 x 0.5^(index / 100) with the rows' differences from it spread evenly.
struct MidtoneRow {
  // The index is a midtone in hundredths, so 100 stands for 1.00, and the entry is a level from 0
  // to 255.
  int index, entry;
};
// Both columns must rise. The fill interpolates between neighbouring rows, and the drag code takes
// the first entry that reaches the wanted level. The ends, 10 and 1000, are the limits
// qualityEditLevel puts on a midtone.
constexpr MidtoneRow kMidtoneRows[] = {{10, 16},   {20, 31},   {25, 39},   {50, 71},
                                       {75, 103},  {100, 127}, {150, 163}, {200, 190},
                                       {300, 222}, {500, 247}, {700, 253}, {1000, 255}};

// Index 100 gives 255 - 128 = 127, which is exactly its row; index 200 gives 191, one above its
// row's 190.
double midtoneCurve(int index) { return 255.0 - 256.0 * std::pow(0.5, index / 100.0); }

// The table is built by the lambda on the first call and kept in a static, so later calls hand
// back a reference to the same array.
const std::array<int, kMidtoneEntries>& midtoneTable() {
  static const std::array<int, kMidtoneEntries> table = [] {
    std::array<int, kMidtoneEntries> t{};
    // The rows start at 10, so the indices up to there share its entry. A drag that wants 16 or
    // less therefore finds index 0, which qualityEditLevel then raises to 10.
    for (int i = 0; i <= 10; ++i) t[static_cast<size_t>(i)] = 16;
    for (size_t r = 0; r + 1 < std::size(kMidtoneRows); ++r) {
      const MidtoneRow a = kMidtoneRows[r], b = kMidtoneRows[r + 1];
      // Index 125 as an example: row 100 is 0 off the curve and row 150 is 163 - 164.49 = -1.49
      // off, so half of that, -0.75, is added to the curve's 147.37. The sum 146.62 rounds to 147.
      // At i == b.index the correction is db itself, which gives the row's entry back exactly.
      const double da = a.entry - midtoneCurve(a.index), db = b.entry - midtoneCurve(b.index);
      for (int i = a.index + 1; i <= b.index; ++i) {
        const double d = da + (db - da) * (i - a.index) / (b.index - a.index);
        const long v = std::lround(midtoneCurve(i) + d);
        t[static_cast<size_t>(i)] = static_cast<int>(std::clamp(v, 0L, 255L));
      }
    }
    // This comes after the fill, so the last slot holds 0 whatever the rows put there. The search
    // in qualityDraggedValue passes over it for any wanted level above 0.
    t[kMidtoneEntries - 1] = 0;
    return t;
  }();
  return table;
}

// The five level fields in the order of the preview's last-sent values.
constexpr int kLevelFields[5] = {kShadowField, kMidtoneField, kHighlightField, kLowField,
                                 kHighField};
// These are shown and hidden together. The histogram asks whether kInputBar is visible to decide
// on drawing the curve, so the bar has to stay in this list.
constexpr int kLevelControls[] = {kInputLabel,     kShadowField, kMidtoneField,
                                  kHighlightField, kOutputLabel, kLowField,
                                  kHighField,      kInputBar,    kOutputBar};
const ControlText kQualityTexts[] = {
    {kAutoCorrection, 41100},
    {kUserSettings, 41101},
    {kInputLabel, 41200},
    {kOutputLabel, 41201},
    {-1, -1},
};
// The first number comes back through the combo's item data as SelectLevel and indexes ds.Level,
// ds.histogram and kChannelColours.
const ValueEntry kChannels[] = {{0, 41103}, {1, 41104}, {2, 41105}, {3, 41106}, {-1, -1}};

// What a subclassed histogram or marker bar keeps.
struct QualitySubclass {
  // While this is null, qualityPassOn falls back to DefWindowProcW.
  WNDPROC original = nullptr;
};

// The marker being dragged on one bar: the id of its edit, 0 for none.
struct QualityDrag {
  int field = 0;
  // Set once a move has written a value. A press and release without one posts no kMarkerReleased,
  // and so sends no preview.
  bool moved = false;
};

// Set by qualityInit and cleared on the page's WM_DESTROY. The subclass procedures get no context
// of their own and reach the session through it, so they must cope with null.
CDataSource* g_qualityDs = nullptr;
// In client coordinates of each bar, computed once in qualityInit. Drawing, hit testing and
// dragging share it, so a marker is grabbed where it is drawn.
QualityBarGeometry g_qualityBars;
QualityDrag g_inputDrag, g_outputDrag;
// Slots follow kLevelFields. No level can be -1, so that value makes the next finished edit send a
// preview.
int g_qualityLastSent[5] = {-1, -1, -1, -1, -1};
SubclassRecord g_qualityFields[6];
SubclassRecord g_qualityStrip, g_qualitySlider;
QualitySubclass g_qualityHistogram, g_qualityInputBar, g_qualityOutputBar;
BYTE g_qualityCurve[256] = {};  // what MakeGammaTable wrote last

std::u16string qualityText(int id) {
  std::u16string t;
  GetStringTo(id, t);
  return t;
}

// The colour mode the page follows.
int qualityColourMode(CDataSource& ds) { return SelectedColourMode(ds); }

// Modes 0 and 2 get the threshold slider; the other modes get the histogram and levels.
bool qualityThresholdLayout(int mode) { return mode == 0 || mode == 2; }

// Needed when the channel changes or the defaults return: the remembered values then belong to
// other levels, and an edit that happened to match one would send no preview.
void qualityForgetSent() {
  std::fill(std::begin(g_qualityLastSent), std::end(g_qualityLastSent), -1);
}

// Without a preview window nothing is rendered. The bitmap handle travels in the posted message
// and is not deleted here; if rendering yields null, nothing is posted.
void qualitySendPreview(CDataSource& ds) {
  if (ds.hPreviewWnd == nullptr) return;
  if (HBITMAP bitmap = RenderStoredPreview(ds))
    PostMessageW(ds.hPreviewWnd, kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(bitmap));
}

void qualityRedraw(HWND page, int id) { InvalidateRect(GetDlgItem(page, id), nullptr, TRUE); }

void qualityRedrawBars(HWND page) {
  qualityRedraw(page, kInputBar);
  qualityRedraw(page, kOutputBar);
}

// SW_SHOWNA shows the control without activating it.
void qualityShow(HWND page, int id, bool on) {
  ShowWindow(GetDlgItem(page, id), on ? SW_SHOWNA : SW_HIDE);
}

void qualityEnable(HWND page, int id, bool on) {
  EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE);
}

void qualityCheck(HWND page, int id, bool on) {
  CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Widens byte by byte, which is enough for the digits, sign and point that snprintf produces here.
std::u16string qualityWiden(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out += static_cast<char16_t>(*s);
  return out;
}

void qualityWriteNumber(HWND page, int id, int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  SetDlgItemTextW(page, id, qualityWiden(buffer).c_str());
}

// The value is in hundredths: 125 is written as "1.25". The largest, 1000, gives "10.00", the five
// characters qualityInit allows in this edit.
void qualityWriteMidtone(HWND page, int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value / 100.0);
  SetDlgItemTextW(page, kMidtoneField, qualityWiden(buffer).c_str());
}

// Returns a reference, so a caller's assignment goes straight into the session. Any id other than
// the first four ends at OutputHigh, so pass one of the five level fields.
TW_UINT16& levelField(DsLevel& level, int field) {
  switch (field) {
    case kShadowField: return level.InputShadow;
    case kMidtoneField: return level.InputMidtone;
    case kHighlightField: return level.InputHighlight;
    case kLowField: return level.OutputLow;
    default: return level.OutputHigh;
  }
}

// There are four level sets, so a larger SelectLevel is held at the last one instead of indexing
// past the end.
DsLevel& currentLevel(CDataSource& ds) { return ds.Level[std::min<TW_UINT16>(ds.SelectLevel, 3)]; }

void qualityShowLevels(HWND page, CDataSource& ds) {
  const DsLevel& l = currentLevel(ds);
  qualityWriteNumber(page, kShadowField, l.InputShadow);
  qualityWriteMidtone(page, l.InputMidtone);
  qualityWriteNumber(page, kHighlightField, l.InputHighlight);
  qualityWriteNumber(page, kLowField, l.OutputLow);
  qualityWriteNumber(page, kHighField, l.OutputHigh);
}

// The user can change the box in modes 5 and 6. Modes 0, 1 and 4 show it cleared and modes 2 and 3
// show it set whatever the session says; sRGBConversion itself is left alone, so the user's choice
// returns with the mode.
void qualitySrgbBox(HWND page, CDataSource& ds) {
  const int mode = qualityColourMode(ds);
  qualityEnable(page, kSrgb, mode == 5 || mode == 6);
  bool checked = ds.sRGBConversion != 0;
  if (mode == 0 || mode == 1 || mode == 4) checked = false;
  if (mode == 2 || mode == 3) checked = true;
  qualityCheck(page, kSrgb, checked);
}

// ---- Geometry and markers ----

bool qualityRightToLeft(const CDataSource& ds) { return ds.rightToLeft; }

POINT qualityToClient(HWND w, int x, int y) {
  POINT p{x, y};
  ScreenToClient(w, &p);
  return p;
}

// Takes the tracks from the histogram's edges, so that a marker stands level with the value it
// marks. The histogram's rectangle is in screen coordinates and each bar needs its own client
// coordinates, hence the conversions. The controls must already be in their places when this runs.
void qualityComputeBars(HWND page) {
  RECT h{};
  GetWindowRect(GetDlgItem(page, kHistogramBox), &h);
  HWND input = GetDlgItem(page, kInputBar), output = GetDlgItem(page, kOutputBar);
  const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
  RECT in{}, out{};
  GetWindowRect(input, &in);
  GetWindowRect(output, &out);
  const POINT a = qualityToClient(input, h.left + cy, in.top);
  const POINT b = qualityToClient(input, h.right - 2 * cx, in.top);
  g_qualityBars.inputLeft = a.x;
  g_qualityBars.inputRight = b.x;
  g_qualityBars.inputTop = a.y;
  const POINT c = qualityToClient(output, out.left, h.top + cx);
  const POINT d = qualityToClient(output, out.left, h.bottom - 2 * cy);
  g_qualityBars.outputTop = c.y;
  g_qualityBars.outputBottom = d.y;
  g_qualityBars.outputLeft = c.x;
}

// The shadow goes first, shifted by dx and dy, so that the marker covers it. The created pen must
// be out of the device context before it is deleted; the stock objects and system colour brushes
// need no deletion.
void qualityTriangle(HDC dc, const POINT (&p)[3], int dx, int dy, HBRUSH brush) {
  const POINT shadow[3] = {
      {p[0].x + dx, p[0].y + dy}, {p[1].x + dx, p[1].y + dy}, {p[2].x + dx, p[2].y + dy}};
  HPEN shadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, shadowPen);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
  Polygon(dc, shadow, 3);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, brush);
  Polygon(dc, p, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(shadowPen);
}

// The tip touches the track and the body is 10 high and 5 to either side. qualityInputHit tests
// the same measures, so change both together.
void qualityDrawInputBar(HDC dc, const QualityMarkers& m) {
  const int top = g_qualityBars.inputTop;
  auto up = [&](int x, int stock) {
    const POINT p[3] = {{x, top}, {x + 5, top + 10}, {x - 5, top + 10}};
    qualityTriangle(dc, p, 3, 2, static_cast<HBRUSH>(GetStockObject(stock)));
  };
  up(m.shadowX, BLACK_BRUSH);
  up(m.highlightX, WHITE_BRUSH);
  // Drawn last, so the midtone marker lies on top where markers overlap.
  up(m.midtoneX, LTGRAY_BRUSH);
}

// The tips point left at the track, with the same 10 by 5 measures that qualityOutputHit tests.
// The low marker is drawn last and covers the high one where they meet.
void qualityDrawOutputBar(HDC dc, const QualityMarkers& m) {
  const int left = g_qualityBars.outputLeft;
  auto leftward = [&](int y, int stock) {
    const POINT p[3] = {{left, y}, {left + 10, y - 5}, {left + 10, y + 5}};
    qualityTriangle(dc, p, 2, 3, static_cast<HBRUSH>(GetStockObject(stock)));
  };
  leftward(m.highY, WHITE_BRUSH);
  leftward(m.lowY, BLACK_BRUSH);
}

// ---- Histogram ----

constexpr COLORREF kChannelColours[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};

void qualityPaintHistogram(HWND w, HDC dc) {
  CDataSource* ds = g_qualityDs;
  RECT client{};
  GetClientRect(w, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  if (ds == nullptr) return;
  const int channel = std::min<TW_UINT16>(ds->SelectLevel, 3);
  HPEN pen = CreatePen(PS_SOLID, 1, 0x404040);
  HBRUSH brush = CreateSolidBrush(kChannelColours[channel]);
  const int saved = SaveDC(dc);
  const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
  // The viewport extents below take effect only in a scalable mapping mode, so the mode has to be
  // set first.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // Right to left the values run from the right edge, as on the input bar.
  const int width = client.right - 2 * cx;
  const bool mirror = qualityRightToLeft(*ds);
  SetViewportOrgEx(dc, mirror ? client.right - cx : cx, client.bottom - cy, nullptr);
  // The negative height makes values grow upwards from the bottom edge. When mirrored, the
  // negative width together with the origin at the right does the same from right to left.
  SetViewportExtEx(dc, mirror ? -width : width, -(client.bottom - cy), nullptr);
  SetWindowExtEx(dc, 256, 256, nullptr);

  const TW_INT32* counts = ds->histogram[channel];
  const TW_INT32 most = *std::max_element(counts, counts + 256);
  // An empty histogram draws no bars and keeps the 256 scale.
  if (most > 0) {
    // One unit is the width of one value, and the tallest count stays just under the top: with a
    // maximum of 999 the scale is 1000, so a count of 500 fills half the height.
    SetWindowExtEx(dc, 256, most + 1, nullptr);
    for (int x = 0; x < 256; ++x) {
      if (counts[x] <= 0) continue;
      const RECT bar{x, 0, x + 1, counts[x]};
      FillRect(dc, &bar, brush);
    }
  }
  HWND page = GetParent(w);
  // The curve is drawn only while the input bar is visible, that is, while the page offers the
  // levels.
  if (IsWindowVisible(GetDlgItem(page, kInputBar))) {
    const DsLevel& l = currentLevel(*ds);
    // The midtone comes before the shadow and highlight in this call, unlike the order of the
    // fields on the page.
    ds->colorFilter.MakeGammaTable(g_qualityCurve, l.InputMidtone, l.InputShadow, l.InputHighlight,
                                   l.OutputLow, l.OutputHigh);
    // Back from counts to levels: the curve's heights run from 0 to 255, not up to the largest
    // count.
    SetWindowExtEx(dc, 256, 256, nullptr);
    POINT curve[256];
    // Raised by one so that an output of 0 does not lie on the bottom edge.
    for (int i = 0; i < 256; ++i) curve[i] = POINT{i, g_qualityCurve[i] + 1};
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polyline(dc, curve, 256);
    SelectObject(dc, oldPen);
  }
  // Undoes the mapping mode, origins and extents in one step, leaving the device context as the
  // caller gave it.
  RestoreDC(dc, saved);
  DeleteObject(brush);
  DeleteObject(pen);
}

// On WM_DESTROY the original procedure is put back before the message is passed on, so whatever
// the window receives afterwards goes to it directly.
LRESULT qualityPassOn(QualitySubclass& s, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC original = s.original;
  if (original == nullptr) return DefWindowProcW(w, msg, wp, lp);
  if (msg == WM_DESTROY) SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  return CallWindowProcW(original, w, msg, wp, lp);
}

LRESULT CALLBACK QualityHistogramProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(w, &ps);
    qualityPaintHistogram(w, dc);
    EndPaint(w, &ps);
    return 0;
  }
  // Claims the background as erased, because painting fills the whole client area itself; erasing
  // first would make it flicker.
  if (msg == WM_ERASEBKGND) return 1;
  return qualityPassOn(g_qualityHistogram, w, msg, wp, lp);
}

// ---- Marker dragging ----

QualityMarkers qualityMarkers(CDataSource& ds) {
  return MarkerPositions(g_qualityBars, currentLevel(ds), qualityRightToLeft(ds));
}

// The edit of the input marker under \p p, 0 for none.
int qualityInputHit(CDataSource& ds, POINT p) {
  const QualityBarGeometry& g = g_qualityBars;
  if (p.y < g.inputTop || p.y > g.inputTop + 10) return 0;
  const QualityMarkers m = qualityMarkers(ds);
  // On the half of the low values the highlight marker, pushed down onto the others, is
  // found first.
  const int middle = (g.inputLeft + g.inputRight) / 2;
  // Right to left, the low values lie on the right of the middle, so the comparison turns round.
  const bool leftHalf = qualityRightToLeft(ds) ? p.x > middle : p.x < middle;
  const std::pair<int, int> leftOrder[3] = {
      {kHighlightField, m.highlightX}, {kMidtoneField, m.midtoneX}, {kShadowField, m.shadowX}};
  const std::pair<int, int> rightOrder[3] = {
      {kShadowField, m.shadowX}, {kMidtoneField, m.midtoneX}, {kHighlightField, m.highlightX}};
  for (const auto& [field, x] : leftHalf ? leftOrder : rightOrder)
    if (std::abs(p.x - x) <= 5) return field;
  return 0;
}

int qualityOutputHit(CDataSource& ds, POINT p) {
  const QualityBarGeometry& g = g_qualityBars;
  if (p.x < g.outputLeft || p.x > g.outputLeft + 10) return 0;
  const QualityMarkers m = qualityMarkers(ds);
  // High values are at the top. When both markers are pushed up there, the high one has no room to
  // move, so the low one is found first; on the lower half it is the other way round.
  const bool upperHalf = p.y < (g.outputTop + g.outputBottom) / 2;
  const std::pair<int, int> upperOrder[2] = {{kLowField, m.lowY}, {kHighField, m.highY}};
  const std::pair<int, int> lowerOrder[2] = {{kHighField, m.highY}, {kLowField, m.lowY}};
  for (const auto& [field, y] : upperHalf ? upperOrder : lowerOrder)
    if (std::abs(p.y - y) <= 5) return field;
  return 0;
}

// The value the marker of \p field takes at \p p; false when it does not move.
bool qualityDraggedValue(CDataSource& ds, int field, POINT p, HWND page) {
  const QualityBarGeometry& g = g_qualityBars;
  if (field == kLowField || field == kHighField) {
    const int height = g.outputBottom - g.outputTop;
    if (height == 0) return false;
    // With a track from 0 to 200 and the pointer at 50, this gives 150 * 256 / 200 = 192. Past the
    // top the result exceeds 255, which qualityEditLevel cuts back.
    qualityWriteNumber(page, field, std::max(0, (g.outputBottom - p.y) * 256 / height));
    return true;
  }
  if (field == kMidtoneField) {
    const QualityMarkers m = qualityMarkers(ds);
    if (m.highlightX == m.shadowX) return false;
    // The reverse of MarkerPositions. With the shadow marker at 0, the highlight at 256 and the
    // pointer at 128, wanted is 127, and the first entry to reach it is index 100, a midtone of
    // 1.00. Right to left both differences are negative, so the quotient stays the same.
    const int wanted = 255 - (p.x - m.shadowX) * 256 / (m.highlightX - m.shadowX);
    const auto& table = midtoneTable();
    for (int i = 0; i < kMidtoneEntries; ++i) {
      if (table[static_cast<size_t>(i)] < wanted) continue;
      qualityWriteMidtone(page, i);
      return true;
    }
    // Reached when wanted is above 255, with the pointer beyond the shadow marker: the midtone
    // then stays as it is.
    return false;
  }
  if (g.inputRight == g.inputLeft) return false;
  // The distance is taken from the end where value 0 lies.
  const int from = qualityRightToLeft(ds) ? g.inputRight - p.x : p.x - g.inputLeft;
  const int v = from * 256 / (g.inputRight - g.inputLeft);
  qualityWriteNumber(page, field, std::max(0, v));
  return true;
}

// Shaped like an edit's own notification, so qualityCommand handles markers and typing in one
// place. Being posted, it is handled after the mouse message has finished.
void qualityPostMarker(HWND page, int field, WORD code) {
  PostMessageW(page, WM_COMMAND, static_cast<WPARAM>(MAKELONG(field, code)),
               reinterpret_cast<LPARAM>(GetDlgItem(page, field)));
}

// Serves both bars, told apart by control id, each with its own drag state. Mouse messages are
// watched and still passed on, so the control's own handling goes on as well.
LRESULT CALLBACK QualityBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const bool input = GetDlgCtrlID(w) == kInputBar;
  QualitySubclass& record = input ? g_qualityInputBar : g_qualityOutputBar;
  QualityDrag& drag = input ? g_inputDrag : g_outputDrag;
  CDataSource* ds = g_qualityDs;
  HWND page = GetParent(w);
  if (ds != nullptr && (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP)) {
    // The coordinates are signed 16-bit values: without the casts, -3 would arrive as 65533.
    const POINT p{static_cast<short>(LOWORD(static_cast<DWORD>(lp))),
                  static_cast<short>(HIWORD(static_cast<DWORD>(lp)))};
    const int hit = input ? qualityInputHit(*ds, p) : qualityOutputHit(*ds, p);
    if (msg == WM_LBUTTONDOWN && hit != 0) {
      drag = QualityDrag{hit, false};
      // The value has usually not changed at this point, so qualityEditLevel just selects the
      // edit's text.
      qualityPostMarker(page, hit, kMarkerGrabbed);
    } else if (msg == WM_MOUSEMOVE && (wp & MK_LBUTTON) != 0 && drag.field != 0) {
      if (qualityDraggedValue(*ds, drag.field, p, page)) {
        qualityPostMarker(page, drag.field, kMarkerMoved);
        drag.moved = true;
      }
    } else if (msg == WM_LBUTTONUP && drag.field != 0) {
      if (drag.moved) qualityPostMarker(page, drag.field, kMarkerReleased);
      drag = QualityDrag{};
    }
    LPCWSTR cursor = IDC_ARROW;
    // During a drag the sizing cursor stays even when the pointer has left the marker.
    if (hit != 0 || drag.field != 0) cursor = input ? IDC_SIZEWE : IDC_SIZENS;
    SetCursor(LoadCursorW(nullptr, cursor));
  }
  return qualityPassOn(record, w, msg, wp, lp);
}

// Call it once per window. A second call would record proc as its own original, and qualityPassOn
// would then call itself without end.
void qualitySubclass(HWND w, QualitySubclass& record, WNDPROC proc) {
  if (w == nullptr) return;
  record.original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

// ---- Edits ----

void qualityEditLevel(HWND page, CDataSource& ds, int field, WORD code) {
  DsLevel& level = currentLevel(ds);
  TW_UINT16& stored = levelField(level, field);
  HWND edit = GetDlgItem(page, field);
  // The stored value is the fallback, so an emptied edit returns to what it held before.
  int v = static_cast<int>(field == kMidtoneField ? ReadHundredths(edit, stored)
                                                  : ReadInteger(edit, stored));
  switch (field) {
    // Shadow and highlight stay at least 1 apart, as do low and high, so the markers cannot cross.
    // With a highlight of 200, a typed shadow of 230 becomes 199.
    case kShadowField: v = std::clamp(v, 0, level.InputHighlight - 1); break;
    case kHighlightField: v = std::max(std::min(v, 255), level.InputShadow + 1); break;
    case kLowField: v = std::clamp(v, 0, level.OutputHigh - 1); break;
    case kHighField: v = std::max(std::min(v, 255), level.OutputLow + 1); break;
    case kMidtoneField: v = std::clamp(v, 10, 1000); break;
  }
  if (field == kMidtoneField)
    qualityWriteMidtone(page, v);
  else
    qualityWriteNumber(page, field, v);
  // A release has to go on even though nothing changed, because the last kMarkerMoved has already
  // stored the value; stopping here would leave a drag without its preview.
  if (v == stored && code != kMarkerReleased) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return;
  }
  stored = static_cast<TW_UINT16>(v);
  qualityRedrawBars(page);
  if (code != EN_KILLFOCUS && code != kMarkerReleased) return;
  const size_t slot =
      static_cast<size_t>(std::find(std::begin(kLevelFields), std::end(kLevelFields), field) -
                          std::begin(kLevelFields));
  // A marker let go where it was last sent from needs no new rendering.
  if (g_qualityLastSent[slot] == v) return;
  g_qualityLastSent[slot] = v;
  qualitySendPreview(ds);
  qualityRedraw(page, kHistogramBox);
}

// The session holds the threshold the other way round from the page: a shown 200 is stored as 256
// - 200 = 56.
void qualityEditThreshold(HWND page, CDataSource& ds) {
  const int shown = static_cast<int>(256 - ds.Threshold);
  HWND field = GetDlgItem(page, kThresholdField);
  int v = static_cast<int>(ReadInteger(field, static_cast<unsigned>(std::max(shown, 0))));
  // The field is held to 1 to 255, which keeps the stored threshold within 1 to 255 too.
  if (v < 2) v = 1;
  if (v > 255) v = 255;
  qualityWriteNumber(page, kThresholdField, v);
  // The slider follows a typed number; after a slider move this sets the position it already has.
  SendDlgItemMessageW(page, kSlider, TBM_SETPOS, TRUE, v);
  if (256 - v == ds.Threshold) {
    SendMessageW(field, EM_SETSEL, 0, -1);
    return;
  }
  ds.Threshold = 256 - v;
  qualitySendPreview(ds);
}

void qualityDefaults(HWND page, CDataSource& ds) {
  // The old values have to be copied before the reset, as the comparison below decides whether a
  // new preview is worth rendering.
  const TW_UINT16 autoCorrection = ds.ImageAutoCorrection, srgb = ds.sRGBConversion;
  const double threshold = ds.Threshold;
  DsLevel levels[4];
  std::copy(std::begin(ds.Level), std::end(ds.Level), levels);
  ResetQualitySettings(ds);
  // Posted, so the controls are refilled from the session after this function has finished.
  PostMessageW(page, kWmRefreshPage, 0, 0);
  qualityForgetSent();
  bool changed = autoCorrection != ds.ImageAutoCorrection || srgb != ds.sRGBConversion ||
                 threshold != ds.Threshold;
  for (int i = 0; i < 4; ++i) {
    const DsLevel &a = levels[i], &b = ds.Level[i];
    changed = changed || a.InputShadow != b.InputShadow || a.InputMidtone != b.InputMidtone ||
              a.InputHighlight != b.InputHighlight || a.OutputLow != b.OutputLow ||
              a.OutputHigh != b.OutputHigh;
  }
  if (changed) qualitySendPreview(ds);
}

// Returns true when the command was dealt with here; other notification codes from the same
// controls return false and are left to the dialog.
bool qualityCommand(HWND page, CDataSource& ds, int id, WORD code, HWND from) {
  switch (id) {
    case kAutoCorrection:
    case kUserSettings: {
      if (code != BN_CLICKED) return false;
      // One button's state answers for both, since kUserSettings means that automatic correction
      // is off. Clicking the one already chosen changes nothing and sends no preview.
      const TW_UINT16 on = IsDlgButtonChecked(page, kAutoCorrection) == BST_CHECKED ? 1 : 0;
      if (on == ds.ImageAutoCorrection) return true;
      ds.ImageAutoCorrection = on;
      LayoutQualityPage(page, ds);
      qualityRedrawBars(page);
      qualitySendPreview(ds);
      return true;
    }
    case kChannel: {
      if (code != CBN_SELENDOK) return false;
      const auto index = SendMessageW(from, CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL gives -1 when nothing is selected.
      if (index < 0) return true;
      ds.SelectLevel =
          static_cast<TW_UINT16>(SendMessageW(from, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
      LayoutQualityPage(page, ds);
      qualityRedrawBars(page);
      qualityRedraw(page, kHistogramBox);
      // No preview is sent here, because choosing a channel changes which levels are shown and not
      // their values.
      qualityForgetSent();
      return true;
    }
    case kShadowField:
    case kMidtoneField:
    case kHighlightField:
    case kLowField:
    case kHighField:
      if (code != EN_KILLFOCUS && code != kMarkerGrabbed && code != kMarkerMoved &&
          code != kMarkerReleased)
        return false;
      qualityEditLevel(page, ds, id, code);
      return true;
    case kThresholdField:
      if (code != EN_KILLFOCUS) return false;
      qualityEditThreshold(page, ds);
      return true;
    case kSrgb:
      if (code != BN_CLICKED) return false;
      ds.sRGBConversion = IsDlgButtonChecked(page, kSrgb) == BST_CHECKED ? 1 : 0;
      qualitySendPreview(ds);
      return true;
    case kDefaults:
      if (code != BN_CLICKED) return false;
      qualityDefaults(page, ds);
      return true;
  }
  return false;
}

BOOL qualityInit(HWND page) {
  // The parent window must have stored the session pointer in its user data before this page is
  // created. Without it the page stays inert: QualityPageProc ignores everything that follows.
  g_qualityDs = reinterpret_cast<CDataSource*>(GetWindowLongPtrW(GetParent(page), GWLP_USERDATA));
  if (g_qualityDs == nullptr) return TRUE;
  CDataSource& ds = *g_qualityDs;
  SetControlTexts(page, kQualityTexts);
  // Three characters are enough for 255, and the midtone's five for "10.00".
  for (int id : {kThresholdField, kShadowField, kHighlightField, kLowField, kHighField})
    SendDlgItemMessageW(page, id, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageW(page, kMidtoneField, EM_LIMITTEXT, 5, 0);
  LayoutQualityPage(page, ds);
  SetDlgItemTextW(page, kSrgb, qualityText(41300).c_str());
  qualitySrgbBox(page, ds);
  SetDlgItemTextW(page, kDefaults, qualityText(10100).c_str());
  SubclassGradientStrip(GetDlgItem(page, kStrip), &g_qualityStrip);
  SubclassSliderCursor(GetDlgItem(page, kSlider), &g_qualitySlider);
  const int numeric[6] = {kShadowField, kMidtoneField, kHighlightField,
                          kLowField,    kHighField,    kThresholdField};
  for (int i = 0; i < 6; ++i) SubclassNumericField(page, numeric[i], &g_qualityFields[i]);
  qualitySubclass(GetDlgItem(page, kHistogramBox), g_qualityHistogram, QualityHistogramProc);
  SetDlgItemTextW(page, kHistogramBox, u"");
  // Done before the bars are subclassed, since their hit tests depend on this geometry.
  qualityComputeBars(page);
  qualitySubclass(GetDlgItem(page, kOutputBar), g_qualityOutputBar, QualityBarProc);
  qualitySubclass(GetDlgItem(page, kInputBar), g_qualityInputBar, QualityBarProc);
  g_inputDrag = g_outputDrag = QualityDrag{};
  qualityForgetSent();
  return TRUE;
}

}  // namespace qualitypage_detail

// Gives -1 outside the table, which MarkerPositions turns into a share of 0.
int MidtoneTableEntry(int midtone) {
  using namespace qualitypage_detail;
  if (midtone < 0 || midtone >= kMidtoneEntries) return -1;
  return midtoneTable()[static_cast<size_t>(midtone)];
}

// Depends on its arguments and the midtone table alone. On a track from 0 to 200, a shadow of 128
// lands at 100, or at 200 - 100 when it runs from the right.
QualityMarkers MarkerPositions(const QualityBarGeometry& g, const DsLevel& level,
                               bool rightToLeft) {
  // Right to left the values run from the track's right end.
  auto across = [&](int v) {
    if (rightToLeft) return g.inputRight - (g.inputRight - g.inputLeft) * v / 256;
    return g.inputLeft + (g.inputRight - g.inputLeft) * v / 256;
  };
  QualityMarkers m;
  m.shadowX = across(level.InputShadow);
  m.highlightX = across(level.InputHighlight);
  const int t = MidtoneTableEntry(level.InputMidtone);
  // Outside the table the fraction is 0: the marker sits on the shadow marker.
  const int share = t < 0 ? 0 : 255 - t;
  // The midtone is placed relative to the other two markers, so it moves along with them. At 1.00
  // the entry is 127 and the share 128, exactly halfway.
  m.midtoneX = m.shadowX + share * (m.highlightX - m.shadowX) / 256;
  const int height = g.outputBottom - g.outputTop;
  // Window y grows downwards, so larger outputs are subtracted from the bottom.
  m.lowY = g.outputBottom - height * level.OutputLow / 256;
  m.highY = g.outputBottom - height * level.OutputHigh / 256;
  return m;
}

namespace qualitypage_detail {

bool qualityBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// With dots set, full stops at either end go too. The midtone reader leaves them, because ".5"
// needs its leading point.
std::u16string_view qualityTrim(std::u16string_view t, bool dots) {
  auto drop = [&](char16_t c) { return qualityBlank(c) || (dots && c == u'.'); };
  while (!t.empty() && drop(t.front())) t.remove_prefix(1);
  while (!t.empty() && drop(t.back())) t.remove_suffix(1);
  return t;
}

// Reads at most 63 characters. The buffer starts zeroed, so if nothing is read the result is empty
// and the readers use their fallback.
std::u16string qualityEditText(HWND edit) {
  WCHAR buffer[64] = {};
  GetWindowTextW(edit, buffer, 64);
  return buffer;
}

}  // namespace qualitypage_detail

// The fallback is for blank text alone: " 12.5 " gives 12, while "abc" gives 0.
unsigned ReadIntegerText(std::u16string_view text, unsigned fallback) {
  using namespace qualitypage_detail;
  const std::u16string_view t = qualityTrim(text, true);
  if (t.empty()) return fallback;
  // As GetDlgItemInt reads it: the digits up to the first other character.
  unsigned long long v = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') break;
    // Stops at the largest 32-bit value instead of wrapping round, however many digits follow.
    v = std::min<unsigned long long>(v * 10 + static_cast<unsigned>(c - u'0'), 0xFFFFFFFFull);
  }
  return static_cast<unsigned>(v);
}

unsigned ReadHundredthsText(std::u16string_view text, unsigned fallback) {
  using namespace qualitypage_detail;
  std::u16string_view t = qualityTrim(text, false);
  while (!t.empty() && t.back() == u'.') t.remove_suffix(1);
  if (t.empty()) return fallback;
  // The leading zero turns ".5" into "0.5", giving 50, and "-1" into "0-1", which atof reads as 0.
  std::string ascii = "0";
  for (char16_t c : t) ascii += c < 128 ? static_cast<char>(c) : '?';
  // The tiny addition counters the truncation below: 0.29 * 100 comes out just under 29 in binary
  // and would otherwise give 28.
  const double v = std::atof(ascii.c_str()) * 100 + 1e-8;
  if (!(v >= 0)) return 0;
  // Converting a double too large for unsigned is undefined, so it is capped first.
  return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<unsigned>(v);
}

unsigned ReadInteger(HWND edit, unsigned fallback) {
  return ReadIntegerText(qualitypage_detail::qualityEditText(edit), fallback);
}

unsigned ReadHundredths(HWND edit, unsigned fallback) {
  return ReadHundredthsText(qualitypage_detail::qualityEditText(edit), fallback);
}

// Sets the page from the session and can be run again whenever the mode, channel or correction
// flag changes. It shows either the threshold group or the histogram group and hides the other.
void LayoutQualityPage(HWND page, CDataSource& ds) {
  using namespace qualitypage_detail;
  const int mode = qualityColourMode(ds);
  const bool threshold = qualityThresholdLayout(mode);
  for (int id : {kSlider, kStrip, kThresholdField}) qualityShow(page, id, threshold);
  if (threshold) {
    SetDlgItemTextW(page, kChannelLabel, qualityText(41107).c_str());
    qualityEnable(page, kChannelLabel, true);
    const int shown = static_cast<int>(256 - ds.Threshold);
    // The slider needs a record with at least two values, read as doubles for its minimum and
    // maximum. Without one, its range and position stay as they were, but the number is still
    // written.
    if (const DsCapabilityItem* r = FindCapability(ds, ICAP_THRESHOLD);
        r != nullptr && r->Values != nullptr && r->ValueCount >= 2) {
      const auto* range = static_cast<const double*>(r->Values);
      HWND slider = GetDlgItem(page, kSlider);
      // The range is set before the position, because the control limits a position to its current
      // range.
      SendMessageW(slider, TBM_SETRANGE, TRUE,
                   MAKELONG(static_cast<int>(range[0]), static_cast<int>(range[1])));
      SendMessageW(slider, TBM_SETPOS, TRUE, shown);
      SendMessageW(slider, TBM_SETTICFREQ, 64, 0);
    }
    qualityWriteNumber(page, kThresholdField, shown);
    // Changes the buttons alone; ImageAutoCorrection keeps its value for modes that offer the
    // choice.
    qualityCheck(page, kAutoCorrection, false);
    qualityEnable(page, kAutoCorrection, false);
    qualityCheck(page, kUserSettings, true);
    for (int id : kLevelControls) qualityShow(page, id, false);
    qualityShow(page, kHistogramBox, false);
    qualityShow(page, kChannel, false);
  } else {
    SetDlgItemTextW(page, kChannelLabel, qualityText(41102).c_str());
    HWND list = GetDlgItem(page, kChannel);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    SendMessageW(list, CB_SETCURSEL,
                 static_cast<WPARAM>(FillComboFromTable(list, kChannels, ds.SelectLevel)), 0);
    qualityShowLevels(page, ds);
    const bool autoOffered = mode == 5 || mode == 3;
    qualityEnable(page, kAutoCorrection, autoOffered);
    qualityCheck(page, kAutoCorrection, autoOffered && ds.ImageAutoCorrection != 0);
    qualityCheck(page, kUserSettings, !autoOffered || ds.ImageAutoCorrection == 0);
    // Modes 1 and 4 do not offer automatic correction, so they show the levels even when the flag
    // is set. In mode 3 or 5 a set flag hides them.
    const bool levels = ds.ImageAutoCorrection == 0 || mode == 1 || mode == 4;
    for (int id : kLevelControls) qualityShow(page, id, levels);
    qualityShow(page, kHistogramBox, true);
    qualityShow(page, kChannel, true);
    // Modes 1, 3 and 4 keep the channel list visible but disabled.
    const bool channels = !(mode == 1 || mode == 3 || mode == 4);
    qualityEnable(page, kChannel, channels);
    qualityEnable(page, kChannelLabel, channels);
  }
  qualityRedrawBars(page);
}

INT_PTR CALLBACK QualityPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace qualitypage_detail;
  if (msg == WM_INITDIALOG) return qualityInit(page);
  CDataSource* ds = g_qualityDs;
  if (msg == WM_DESTROY) {
    // The page gets WM_DESTROY before its child windows do, so from here on the bars and the
    // histogram no longer touch the session.
    g_qualityDs = nullptr;
    return FALSE;
  }
  if (ds == nullptr) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      return qualityCommand(page, *ds, LOWORD(static_cast<DWORD>(wp)),
                            HIWORD(static_cast<DWORD>(wp)), reinterpret_cast<HWND>(lp))
                 ? TRUE
                 : FALSE;
    case WM_HSCROLL: {
      if (reinterpret_cast<HWND>(lp) != GetDlgItem(page, kSlider)) return FALSE;
      const auto position =
          static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lp), TBM_GETPOS, 0, 0));
      qualityWriteNumber(page, kThresholdField, position);
      // While the thumb is being dragged just the number follows. Any other scroll code posts the
      // field's EN_KILLFOCUS, so qualityEditThreshold reads the number written above, stores it
      // and sends the preview.
      if (LOWORD(static_cast<DWORD>(wp)) != TB_THUMBTRACK)
        PostMessageW(page, WM_COMMAND, static_cast<WPARAM>(MAKELONG(kThresholdField, EN_KILLFOCUS)),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, kThresholdField)));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item == nullptr || (item->CtlID != kInputBar && item->CtlID != kOutputBar)) return FALSE;
      // The markers are drawn over a fresh background, which also wipes them from their former
      // places.
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      const QualityMarkers m = qualityMarkers(*ds);
      if (item->CtlID == kInputBar)
        qualityDrawInputBar(item->hDC, m);
      else
        qualityDrawOutputBar(item->hDC, m);
      return TRUE;
    }
    // Posted by qualityDefaults. The sRGB box is updated separately because LayoutQualityPage does
    // not touch it.
    case kWmRefreshPage:
      LayoutQualityPage(page, *ds);
      qualitySrgbBox(page, *ds);
      return TRUE;
  }
  return FALSE;
}
