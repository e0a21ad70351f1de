// twain/include/qvtwain/user_settings.h - the User Settings dialogs of the Basic Scanning page
// The custom scan size of the feeder (dialog 112), the three custom resolutions (dialog
// 114, or 121 with a vertical value each in evaluation mode) and the custom reduce/enlarge
// factor given as an output width or height (dialog 115). Each runs modally from the data
// source's module and ends with IDOK after storing its values, or IDCANCEL.
#pragma once

#include "win/types.h"
#include "win/user.h"

class CDataSource;

namespace usersettings {

inline constexpr int kCustomSizeDialog = 112;
inline constexpr int kCustomResolutionDialog = 114, kCustomResolutionPairDialog = 121;
inline constexpr int kCustomScalingDialog = 115;

/// Units of the dialogs (item data of their unit lists).
inline constexpr int kPercent = 0, kPixels = 1, kMillimetres = 2, kInches = 3;

// Dialog 112.
inline constexpr int kSizeUnitLabel = 1004, kSizeUnitList = 1005;
inline constexpr int kSizeWidthField = 1091, kSizeHeightField = 1092;
inline constexpr int kSizeWidthUnit = 1006, kSizeHeightUnit = 1007;
inline constexpr int kSizeWidthLabel = 1010, kSizeHeightLabel = 1012;

// Dialogs 114 and 121.
inline constexpr int kResolutionRadios[3] = {1085, 1088, 1090};
inline constexpr int kResolutionRange = 1086;
inline constexpr int kResolutionFieldsX[3] = {1087, 1089, 1091};
inline constexpr int kResolutionFieldsY[3] = {1092, 1093, 1094};

// Dialog 115.
inline constexpr int kScalingWidthLabel = 1010, kScalingWidthOutLabel = 1014;
inline constexpr int kScalingHeightLabel = 1012, kScalingHeightOutLabel = 1015;
inline constexpr int kScalingOriginalWidth = 1011, kScalingOriginalHeight = 1013;
inline constexpr int kScalingOriginalGroup = 1089, kScalingOutputGroup = 1090;
inline constexpr int kScalingWidthField = 1091, kScalingHeightField = 1092;
inline constexpr int kScalingWidthUnits = 1093, kScalingHeightUnits = 1094;

}  // namespace usersettings

/// The custom values' starting state: Frame_Custom_ScanSize the frame of the default
/// paper size, Scaling_Custom 100, Resolution_Custom 50, 125 and 250.
void ResetCustomValues(CDataSource& ds);

/// Rounds \p value (in \p unit) as the dialog shows it and checks it against the limits
/// \p minimum and \p maximum (inches) in that unit. \returns false outside them.
bool CheckSizeValue(CDataSource& ds, int unit, double minimum, double maximum, double& value);
/// \p percent inside the ICAP_XSCALING range and on its step (60103 otherwise), then
/// CheckScaling at XResolution. \returns false without a range.
bool CheckCustomScaling(CDataSource& ds, HWND owner, int percent);
/// The ratio output / original that \p field asks for in \p unit over \p extent inches.
double FieldFactor(CDataSource& ds, HWND field, int unit, double extent);
/// Writes \p factor of \p extent inches into \p field in \p unit.
void WriteFieldForFactor(CDataSource& ds, HWND field, int unit, double extent, double factor);

INT_PTR CALLBACK CustomSizeProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK CustomResolutionProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK CustomScalingProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

/// Dialog 112. \returns IDOK (Frame is the custom area) or IDCANCEL.
INT_PTR RunCustomSizeDialog(CDataSource& ds, HWND owner);
/// Dialog 121 in evaluation mode, else 114.
INT_PTR RunCustomResolutionDialog(CDataSource& ds, HWND owner);
/// Dialog 115.
INT_PTR RunCustomScalingDialog(CDataSource& ds, HWND owner);
