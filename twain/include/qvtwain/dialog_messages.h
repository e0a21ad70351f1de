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

/// To the preview window: a new preview bitmap in lParam, which the window takes over.
inline constexpr UINT kWmPreviewBitmap = 0x8200;
/// To the main dialog: the preview's zoom changed.
inline constexpr UINT kWmPreviewZoomed = 0x8201;
/// To the preview window: recompute the layout (and post kWmPreviewRulers).
inline constexpr UINT kWmPreviewLayout = 0x8203;
/// To the preview window: fill the client area white and redraw both rulers.
inline constexpr UINT kWmPreviewRulers = 0x8204;
/// To the preview window: update the scroll bars after a zoom change.
inline constexpr UINT kWmPreviewScrollBars = 0x8205;
/// kWmRefreshArea's wParam when the frame changed (refresh without redrawing the preview).
inline constexpr WPARAM kRefreshWithoutPreview = static_cast<WPARAM>(-2);
