// twain/include/qvtwain/dialog_messages.h - private messages of the scan dialog
// The main dialog, its pages and the preview window talk through these (WM_APP range).
#pragma once

#include "win/types.h"

/// To a page: refresh all its controls from the settings.
inline constexpr UINT kWmRefreshPage = 0x8100;
/// To the main dialog: refresh the unit selector and the area and size fields; wParam -1
/// (with the preview), a unit, or -2 (without redrawing the preview).
inline constexpr UINT kWmRefreshArea = 0x8105;
/// To the Basic Scanning page: the scan area changed outside it; wParam 0 refills the list.
inline constexpr UINT kWmScanAreaChanged = 0x8106;

/// The pages of the main dialog in tab order.
enum DsPage { kBasicPage = 0, kQualityPage = 1, kOptionPage = 2, kPageCount = 3 };
