// pf/ui/include/qvui/paper/traytexts.h - what the device reports loaded in each tray, as text
// The tray features ("PaperSize_Tray<n>", "PaperType_Tray<n>", "PaperColor_Tray<n>",
// "PaperDirection_Tray<n>") become short texts beside the trays: the paper size (a named
// size, or "*Size:w,l" in thousandths of a millimetre), the feed direction, the paper type
// and colour. A bracketed part of a name is dropped unless two trays hold sizes of the
// same short name. The paper summary box and the menus differ in three small points
// (TrayTextForm); the summary's own forms are built on the same functions.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Qvpf {

class IDataMgr;

/// Brackets of paper-size names and of paper-type names (first two characters).
inline constexpr UINT kPaperSizeBracketsString = 35091;
inline constexpr UINT kPaperTypeBracketsString = 35092;
/// The two feed-direction words.
inline constexpr UINT kFeedDirectionString1 = 35089;
inline constexpr UINT kFeedDirectionString2 = 35090;
/// The longest tray size text, in characters.
inline constexpr size_t kTraySizeTextLimit = 63;

/// Who asks: the summary looks an empty value up and names sizes by their display name;
/// the menus and tray controls show nothing for an empty value and name sizes by their
/// "DisplayNameBase".
enum class TrayTextForm { Summary, Menu };

/// The "DisplayNameBase" of a "PaperSize" option, narrow or wide text. \returns false
/// when the option has none.
bool GetDisplayNameBase(IDataMgr* data, const std::string& option, std::u16string& name);

/// \p prefix followed by the tray number in decimal ("PaperSize_Tray" 2: "PaperSize_Tray2").
std::string TrayFeatureName(std::string_view prefix, uint32_t tray);

/// Drops the last bracketed part of \p text with the pair of UI string \p stringId (and
/// one blank before it); unchanged when the pair is missing or not in order.
void StripBracketedPart(std::u16string& text, UINT stringId, IDataMgr* data);

/// The text of a custom tray size \p value ("*Size:w,l", thousandths of a millimetre):
/// whole and tenths of inches with the inch mark when \p inches, else whole millimetres.
/// \returns false, \p out empty, for anything but two positive decimal numbers.
bool FormatTrayCustomSize(std::string_view value, bool inches, std::u16string& out);

/// The width and length of a custom tray size \p value ("*Size:w,l", thousandths of a
/// millimetre). \returns false for anything but two positive decimal numbers within 32
/// bits, a "," after the ":".
bool ParseTrayCustomSize(std::string_view value, int32_t& width, int32_t& length);

/// The size text of tray feature \p feature; the full name when its short name is listed
/// in \p duplicates ("|name|" entries). \returns false, \p out empty, with nothing to show.
bool MakeTrayPaperSizeText(IDataMgr* data, const std::string& feature,
                           const std::u16string& duplicates, TrayTextForm form,
                           std::u16string& out);
/// The type text of \p feature (custom name, else the "PaperType" option's name without
/// its bracketed part); no tab-stock number.
bool MakeTrayPaperTypeText(IDataMgr* data, const std::string& feature, TrayTextForm form,
                           std::u16string& out);
/// The colour text of \p feature (custom name, else the "PaperColor" option's name).
bool MakeTrayPaperColorText(IDataMgr* data, const std::string& feature, TrayTextForm form,
                            std::u16string& out);

// The menus' and tray controls' forms.
bool GetTrayPaperSizeText(const std::string& feature, std::u16string& out, IDataMgr* data,
                          const std::u16string& duplicates);
/// UI string 35089 or 35090 by the tray's "LEF"/"SEF" and "pfsst_FeedDirection".
bool GetTrayFeedDirectionText(const std::string& feature, std::u16string& out, IDataMgr* data);
bool GetTrayPaperTypeText(const std::string& feature, std::u16string& out, IDataMgr* data);
bool GetTrayPaperColorText(const std::string& feature, std::u16string& out, IDataMgr* data);

/// The short paper-size names loaded in more than one tray, each as "|name|".
void CountTrayPaperSizes(std::u16string& duplicates, IDataMgr* data);

}  // namespace Qvpf
