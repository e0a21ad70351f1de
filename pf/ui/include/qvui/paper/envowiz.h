// pf/ui/include/qvui/paper/envowiz.h - helpers of the envelope and postcard guide
// The vertical centring of the guide's step and status texts.
#pragma once

#include "win/types.h"

namespace Qvpf {

/// Moves item \p id of \p dialog down by half its spare height and shrinks it by all of
/// it, so that its word-wrapped text sits where the full-height control was centred.
/// Nothing when the spare height is below two pixels.
void CentreTextVertically(HWND dialog, int id);

}  // namespace Qvpf
