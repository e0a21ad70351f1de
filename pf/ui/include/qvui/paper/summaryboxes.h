// pf/ui/include/qvui/paper/summaryboxes.h - the words of the paper and finishing summaries
// The summary boxes (CEditBox_PaperSummary, CEditBox_FinishingSummary, declared with the
// feature controls) and the paper menu's entries share these rules: a text's name is its
// variant for the control, its label the name without accelerator marks; bracketed parts
// use the display names of "Parentheses_Left" and "Parentheses_Right".
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class CCtrlBase;
class IDataMgr;

/// UI strings of the paper summary's labels.
inline constexpr UINT kMixedSizeString = 3038;
inline constexpr UINT kTrayString = 3039;
inline constexpr UINT kFrontCoverString = 3040;
inline constexpr UINT kBackCoverString = 3041;
inline constexpr UINT kSeparatorsString = 3042;
inline constexpr UINT kTransparencyString = 3043;
/// The transparency separators' tray when the device chooses it.
inline constexpr UINT kTransparencyAutoString = 3044;
/// The icon group of the summaries' select buttons.
inline constexpr UINT kSummaryButtonIcon = 3045;
/// The longest "SpecifySize" item of the paper menu, in characters.
inline constexpr size_t kSpecifySizeLabelLimit = 255;

/// \p text as \p box shows it (its variant).
std::u16string SummaryName(CCtrlBase& box, const std::u16string& text);
/// The same without accelerator marks.
std::u16string SummaryLabel(CCtrlBase& box, const std::u16string& text);
/// \p text between the left and right bracket texts.
std::u16string SummaryBracketed(IDataMgr* data, const std::u16string& text);

}  // namespace Qvpf
