// pf/ui/include/qvui/paper/envowiz.h - helpers of the envelope and postcard guide
// The macro lists the guide sorts a paper size or paper type by, and the vertical
// centring of the guide's step and status texts.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class IDataMgr;

/// The option lists of the guide: each a constraint macro evaluated for its feature.
enum class EnvowizList {
  kEnvelopePaperSize,  ///< "@CM_PaperSize_CanSelectWhen_Envowiz_ObjectEnvelope"
  kPostcardPaperSize,  ///< "@CM_PaperSize_CanSelectWhen_Envowiz_ObjectPostcard"
  kFixedOutputSize,    ///< "@CM_PaperSize_Fixed_CanOutput"
  kEnvelopePaperType,  ///< "@CM_PaperType_CanSelectWhen_Envowiz_ObjectEnvelope"
  kPostcardPaperType,  ///< "@CM_PaperType_CanSelectWhen_Envowiz_ObjectPostcard"
};

/// \returns true when \p value is one of the option texts \p list's macro yields (exact
/// comparison); false without a data manager or a result.
bool IsOptionInMacro(IDataMgr* data, EnvowizList list, const std::string& value);

/// Moves item \p id of \p dialog down by half its spare height and shrinks it by all of
/// it, so that its word-wrapped text sits where the full-height control was centred.
/// Nothing when the spare height is below two pixels.
void CentreTextVertically(HWND dialog, int id);

}  // namespace Qvpf
