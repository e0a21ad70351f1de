// twain/include/qvtwain/basic_page.h - the Basic Scanning page of the scan dialog
// Dialog 107 on the main dialog's tab control: scan source, binding, colour mode, scan
// size, resolution, reduce/enlarge, exposure and the favourites, with Default and Default
// All. It writes the capability records and the settings, and tells the main dialog
// (0x8105, 0x8206) and the preview window (0x8200, 0x8203, 0x8205) what changed. Also the
// checks of a resolution and a reduce/enlarge factor, and dialog 111 "Save as a Favorite".
#pragma once

#include "win/types.h"
#include "win/user.h"

#include <string>
#include <vector>

class CDataSource;

namespace basicpage {

inline constexpr int kBasicPageDialog = 107;

inline constexpr int kSourceIcon = 1013, kSourceLabel = 1011, kSourceList = 1012;
inline constexpr int kBindingIcon = 1107, kBindingLabel = 1108, kBindingList = 1109;
inline constexpr int kColourIcon = 1016, kColourLabel = 1014, kColourList = 1015;
inline constexpr int kSizeIcon = 1019, kSizeLabel = 1017, kSizeList = 1018;
inline constexpr int kResolutionIcon = 1022, kResolutionLabel = 1020, kResolutionList = 1021,
                     kResolutionUnit = 1088;
inline constexpr int kScalingIcon = 1025, kScalingLabel = 1023, kScalingList = 1024,
                     kScalingUnit = 1089;
inline constexpr int kExposureIcon = 1028, kExposureLabel = 1026, kExposureList = 1027;
inline constexpr int kFavoritesIcon = 1031, kFavoritesLabel = 1029, kFavoritesList = 1030;
inline constexpr int kDeleteButton = 1032, kSaveButton = 1033;
inline constexpr int kDefaultButton = 1034, kDefaultAllButton = 1037;

/// Item data of "Custom..." and "User Settings (%d)".
inline constexpr int kUserEntry = -2;

/// To the page: run the custom resolution, reduce/enlarge and scan-size dialogs.
inline constexpr UINT kWmCustomResolution = 0x8300;
inline constexpr UINT kWmCustomScaling = 0x8301;
inline constexpr UINT kWmCustomScanSize = 0x8302;

/// Bitmaps of the page's icons in the resource library.
inline constexpr int kBitmapFeeder = 112, kBitmapGlass = 113, kBitmapBothSides = 3003;
inline constexpr int kBitmapLineArt = 114, kBitmapColour24 = 115, kBitmapColour48 = 116,
                     kBitmapDiffusion = 117, kBitmapGrey = 118, kBitmapQualityLineArt = 161,
                     kBitmapQualityDiffusion = 162;
inline constexpr int kBitmapExposureOn = 119, kBitmapExposureOff = 120;
inline constexpr int kBitmapScanSize = 121, kBitmapScaling = 122;
inline constexpr int kBitmapFavorites = 124, kBitmapNoFavorites = 125;
inline constexpr int kBitmapLongEdge = 3005, kBitmapShortEdge = 3004;

/// Dialog 111 "Save as a Favorite".
inline constexpr int kSaveFavoriteDialog = 111;
inline constexpr int kSaveFavoriteText = 1050, kSaveFavoriteLabel = 1052, kSaveFavoriteName = 1053;
inline constexpr int kSaveFavoriteHelp = 7;
/// The most favourites the folder keeps.
inline constexpr size_t kMaxFavorites = 10;
inline constexpr DWORD_PTR kSaveFavoriteHelpContext = 4000;

}  // namespace basicpage

INT_PTR CALLBACK BasicPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);

/// The number of a list: the selected entry's item data; \p userValue for item data -2;
/// for item data 0 or no selection the entry's text, or the window text (13 characters at
/// most) when that is empty, read as a decimal integer.
int ReadComboNumber(HWND list, int userValue);
/// The same for the resolution list, whose "Custom..." entry (-2) reads as its text.
int ReadResolutionComboNumber(HWND list);

/// Copies Frame and the current ICAP_SUPPORTEDSIZES into the frame and paper size of
/// \p source (0 glass, 1 feeder, 2 feeder both sides).
void StoreSourceArea(CDataSource& ds, int source);

/// Checks \p value against the ICAP_XRESOLUTION record (a range up to 600 in evaluation
/// mode). Outside the limits message 60101 is shown and the value set to the limit, which
/// passes; inside but off the step it fails. A nested call fails at once.
bool CheckResolution(CDataSource& ds, HWND owner, int& value);
/// Checks \p percent against the ICAP_XSCALING record (60103 outside it or off its step),
/// then the effective resolution \p resolution x \p percent / 100 against 50 and the
/// resolution limit (60102). A nested call fails at once.
bool CheckScaling(CDataSource& ds, HWND owner, int resolution, int percent);
/// CheckResolution, then for a resolution of 100 or more CheckScaling.
bool CheckResolutionAndScaling(CDataSource& ds, HWND owner, int& resolution, int percent);

/// The colour modes the colour-mode list offers, in list order.
std::vector<int> OfferedColourModes(CDataSource& ds);

/// The saved favourites of the session (folder "Favorites" of the settings folder) that
/// belong to this data source, in directory order, as names.
std::vector<std::u16string> ListFavorites(CDataSource& ds);
/// The file of favourite \p name in the folder "Favorites".
std::u16string FavoriteFilePath(CDataSource& ds, const std::u16string& name);

INT_PTR CALLBACK SaveFavoriteProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
/// Dialog 111 from the data source's module. \returns IDOK with the name in \p name, or
/// IDCANCEL.
INT_PTR RunSaveFavoriteDialog(CDataSource& ds, HWND owner, std::u16string& name);
