// pf/ui/include/qvui/specialpages/sptexts.h - texts of special-page elements
// The custom-size text in the units of "Units" with the decimal separator of
// "DecimalComma", and the tab-paper label that shows "NumberInSequence".
#pragma once

#include <cstdint>
#include <string>

namespace Qvpf {

class CSPElement;
class IDataMgr;

/// Resource strings of the special-pages texts.
inline constexpr uint32_t kSPStrFrontCover = 54435;
inline constexpr uint32_t kSPStrBackCover = 54436;
inline constexpr uint32_t kSPStrCoverKind = 54437;
inline constexpr uint32_t kSPStrSheetsLabel = 54438;
inline constexpr uint32_t kSPStrInsertKind = 54439;
inline constexpr uint32_t kSPStrExceptionKind = 54440;
inline constexpr uint32_t kSPStrCustomColor = 54444;
inline constexpr uint32_t kSPStrCustomType = 54445;

/// "W x L unit" for \p width and \p length in tenths of a millimetre: "Millimeter" with
/// one decimal, "Inches" with two (hundredths rounded half up), "Point" without decimals;
/// any other \p units gives an empty text.
std::u16string FormatCustomSize(int32_t width, int32_t length, const std::string& units,
                                IDataMgr* data);

/// "(" + "NumberInSequence" + ")" (the parentheses are display names of
/// "Parentheses_Left" and "Parentheses_Right") for the tab paper types, else empty.
std::u16string FormatTabPaperLabel(const CSPElement& element, IDataMgr* data);

}  // namespace Qvpf
