// twain/include/qvtwain/quality_page.h - the Image Quality page of the scan dialog
// Dialog 108: the threshold slider of the line-art modes, or automatic correction and the
// user levels of each colour channel over the preview's histogram with its tone curve and
// the draggable markers of the input and output bars; the sRGB conversion. Changes go to
// the preview window as a bitmap rendered again.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/types.h"
#include "win/user.h"

#include <string_view>

class CDataSource;

namespace qualitypage {

inline constexpr int kQualityDialog = 108;

inline constexpr int kAutoCorrection = 1035, kUserSettings = 1036;
inline constexpr int kChannelLabel = 1037, kChannel = 1038;
inline constexpr int kSlider = 1043, kStrip = 1048, kThresholdField = 1049;
inline constexpr int kHistogramBox = 1039, kInputBar = 1083, kOutputBar = 1084;
inline constexpr int kInputLabel = 1041, kShadowField = 1042, kMidtoneField = 1044,
                     kHighlightField = 1045;
inline constexpr int kOutputLabel = 1081, kLowField = 1046, kHighField = 1047;
inline constexpr int kSrgb = 1040, kDefaults = 1034;

/// Codes of the marker bars, sent as WM_COMMAND with the id of the marker's edit.
inline constexpr WORD kMarkerGrabbed = 0x8103, kMarkerMoved = 0x8101, kMarkerReleased = 0x8102;

/// Entries of the midtone position table (InputMidtone 0-1001).
inline constexpr int kMidtoneEntries = 1002;

}  // namespace qualitypage

/// Entry \p midtone of the midtone position table: the midtone marker lies at
/// (255 - entry) / 256 of the way from the shadow to the highlight marker. 16 for 0-10,
/// 0 for 1001; -1 outside 0-1001.
int MidtoneTableEntry(int midtone);

/// The input bar's track (x from left to right at y top) and the output bar's (y from
/// top to bottom at x left), each in its bar's client coordinates.
struct QualityBarGeometry {
  int inputLeft = 0, inputRight = 0, inputTop = 0;
  int outputTop = 0, outputBottom = 0, outputLeft = 0;
};

/// Where the markers of one level channel stand.
struct QualityMarkers {
  int shadowX = 0, midtoneX = 0, highlightX = 0;
  int lowY = 0, highY = 0;
};

/// The markers of \p level on the tracks of \p g: a value v at left + (right - left) x
/// v / 256, or with \p rightToLeft at right - (right - left) x v / 256.
QualityMarkers MarkerPositions(const QualityBarGeometry& g, const DsLevel& level, bool rightToLeft);

/// The number of \p text without leading and trailing dots, blanks and tabs, read up to
/// its first character that is not a digit; \p fallback when nothing is left.
unsigned ReadIntegerText(std::u16string_view text, unsigned fallback);
/// Hundredths of the decimal number \p text (blanks and tabs trimmed, trailing dots
/// dropped); \p fallback for nothing or ".".
unsigned ReadHundredthsText(std::u16string_view text, unsigned fallback);
/// The two of an edit's text.
unsigned ReadInteger(HWND edit, unsigned fallback);
unsigned ReadHundredths(HWND edit, unsigned fallback);

/// Shows the threshold controls (modes 0 and 2) or the level controls of the colour mode.
void LayoutQualityPage(HWND page, CDataSource& ds);

INT_PTR CALLBACK QualityPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
