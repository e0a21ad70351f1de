// twain/include/qvtwain/preview_window.h - the preview window of the scan dialog
// A child of the main dialog over its placeholder: the page with the preview image, two
// rulers in the chosen unit and the scan frame (the Frame of the settings, in inches),
// which the mouse and the arrow keys move and resize; the zoom tool; marching ants by a
// 700 ms multimedia timer, which only tries the window's mutex and skips its tick when
// a handler holds it. One preview window per process.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/types.h"
#include "win/user.h"

class CDataSource;

namespace preview {

inline constexpr int kPreviewControl = 10000;  ///< the window's control id
inline constexpr int kPlaceholder = 1001;      ///< the hidden static it is placed over
inline constexpr int kPreviewButton = 5;       ///< while disabled, input goes unhandled
inline constexpr int kTabControl = 1009;       ///< its first page gets kWmScanAreaChanged
inline constexpr int kHistogram = 1039;        ///< on the second page, redrawn after a change
/// The page's top-left corner in the client area, past the rulers.
inline constexpr int kPageOrigin = 12;

/// Hit codes of the frame (frame mode only).
enum HitCode : int {
  kHitNone = 0,
  kHitLeft = 1,
  kHitRight = 2,
  kHitTop = 4,
  kHitBottom = 8,
  kHitTopLeft = 5,
  kHitTopRight = 6,
  kHitBottomLeft = 9,
  kHitBottomRight = 10,
  kHitMove = 0x8000,
  kHitNewFrame = 0x4000,
};

/// PreviewZoomMode values.
inline constexpr TW_INT32 kFrameMode = 1, kZoomIn = 2, kZoomOut = 3;

/// The resource library's cursors and unit icons.
inline constexpr int kCursorZoomIn = 147, kCursorMove = 148, kCursorMoving = 149,
                     kCursorZoomOut = 150;
inline constexpr int kIconPixels = 144, kIconInches = 145, kIconMillimetres = 146;

/// What the window's state holds now, as read under its mutex.
struct View {
  RECT verticalRuler{}, horizontalRuler{};
  double scale = 0;                       ///< screen pixels per inch at zoom 100
  double pageWidth = 0, pageHeight = 0;   ///< inches
  int zoomedWidth = 0, zoomedHeight = 0;  ///< the page at the zoom, pixels
  int visibleWidth = 0, visibleHeight = 0;
  bool scrollBarsShown = false;
  int horizontalPosition = 0, verticalPosition = 0;
  int dashPhase = 0;
  bool dragging = false;
  int dragMode = 0;
  UINT timer = 0;
  HANDLE mutex = nullptr;
  HBITMAP bitmap = nullptr;
};

}  // namespace preview

/// Registers "PrvCtl." + the product name and creates the preview window over the
/// placeholder of \p dialog, whose GWLP_USERDATA is the session. \returns the window
/// (also kept as hPreviewWnd), or null.
HWND CreatePreviewWindow(HWND dialog);
LRESULT CALLBACK PreviewWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);

/// The smallest frame the preview allows, in inches: 0.4 on the glass, 5 on the feeder,
/// widened for the edges erased.
void PreviewMinimumFrameSize(const CDataSource& ds, double& width, double& height);
/// The preview window's state.
preview::View PreviewView();
/// The frame \p f on the screen (client coordinates): x truncated before the zoom, y
/// after; mirrored in right-to-left layout.
RECT PreviewFrameToScreen(CDataSource& ds, const DsFrame& f);
/// The hit code of client point \p p (0 outside frame mode).
int PreviewHitTest(CDataSource& ds, POINT p);
