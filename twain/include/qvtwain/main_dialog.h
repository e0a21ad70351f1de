// twain/include/qvtwain/main_dialog.h - the main scan dialog
// The modeless dialog 101 that MSG_ENABLEDS creates: the OEM banner, the tab control with
// the three setting pages, the preview window, the unit selector, the area fields with the
// image size, the zoom buttons and the buttons Preview, Scan, Close, About, Help and
// Settings. It keeps no settings of its own; the unit conversions and image sizes it shows
// are here too.
#pragma once

#include "win/types.h"
#include "win/user.h"

#include <string>

class CDataSource;

namespace maindlg {

inline constexpr int kMainDialog = 101;
inline constexpr int kPageTemplates[3] = {107, 108, 109};
inline constexpr int kDialogIcon = 101;

inline constexpr int kBanner = 1101, kTab = 1009;
inline constexpr int kPreviewButton = 5, kScanButton = 1002, kCloseButton = 1003;
inline constexpr int kAboutButton = 6, kHelpButton = 7, kSettingsButton = 8;
inline constexpr int kUnitsLabel = 1004, kUnits = 1005, kPlaceholder = 1001;
inline constexpr int kAreaFrame = 1102, kSizeFrame = 1103;
inline constexpr int kWidthLabel = 1010, kHeightLabel = 1012, kWidthField = 1104,
                     kHeightField = 1105;
inline constexpr int kWidthUnit = 1011, kHeightUnit = 1013, kSizeLabel = 1014, kSizeText = 1015;
inline constexpr int kZoomFrame = 1063, kZoomIn = 1066, kZoomOut = 1067;

/// Bitmaps of the zoom buttons in the resource library.
inline constexpr int kBitmapFrame = 104, kBitmapFrameChosen = 105;
inline constexpr int kBitmapOutChosen = 106, kBitmapOut = 107, kBitmapOutDisabled = 108;
inline constexpr int kBitmapInChosen = 109, kBitmapIn = 110, kBitmapInDisabled = 111;

/// To the main dialog: lParam tells whether preview is possible for the scan source.
inline constexpr UINT kWmPreviewPossible = 0x8206;

/// Pixel limits of one side and of the whole image.
inline constexpr long long kMaxSidePixels = 30000;
inline constexpr long long kMaxImagePixels = 218000000;
/// The size warnings' text colour.
inline constexpr COLORREF kWarningColour = 0x0000C0;

inline constexpr char16_t kEvaluationTitle[] = u" [Raw Raster Evaluation Mode]";

}  // namespace maindlg

/// \p inches in the dialog's unit (UnitsUI): inches unchanged, millimetres (1 or 6) x 25.4,
/// pixels int((inches + 1e-10) x r) with r the XResolution, or YResolution for the
/// vertical direction in evaluation mode; 0 for another unit.
double ToUiUnits(const CDataSource& ds, bool horizontal, double inches);
/// ToUiUnits + 0.005: hundredths for inches and millimetres, whole pixels.
long long ToUiUnitsRounded(const CDataSource& ds, bool horizontal, double inches);
/// The inverse of ToUiUnits (0 for another unit).
double FromUiUnits(const CDataSource& ds, bool horizontal, double value);

/// Bytes of a \p width x \p height image as the transfer delivers it in colour mode
/// \p mode (0-6, 64-bit); 0 for another mode.
unsigned long long ImageByteSize(int mode, long long width, long long height);
/// The image size of the current settings and colour mode as the system's byte-size text.
std::u16string FormatImageSize(CDataSource& ds);
/// Whether the frame at the resolution is below 30000 pixels each way and below
/// 218,000,000 in all; otherwise shows message 60104 owned by \p owner. \returns the check.
bool CheckImageSize(CDataSource& ds, HWND owner);

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
/// The procedure of a tab page whose own is not there: it answers only the refresh message.
INT_PTR CALLBACK PageStandInProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
/// Creates dialog 101 modeless, owned by \p owner, with \p ds as parameter; null when it
/// cannot be made.
HWND CreateMainDialog(CDataSource& ds, HWND owner);
