// platform/include/host/imm.h - what was asked of the input method manager ("imm32.dll")
// The stand-in keeps each window's input context and records every ImmAssociateContext
// call; a window no call reached has the default context kDefaultInputContext.
// resetAll() forgets both.
#pragma once

#include "host/host.h"
#include "win/imm.h"

#include <vector>

namespace host {

inline const HIMC kDefaultInputContext = reinterpret_cast<HIMC>(0x1A0);

struct ImmAssociateCall {
  HWND window = nullptr;
  HIMC context = nullptr;   ///< given
  HIMC previous = nullptr;  ///< answered
};

/// The calls since the reset, oldest first.
std::vector<ImmAssociateCall> immAssociateCalls();
/// The input context \p window has now.
HIMC inputContextOf(HWND window);

}  // namespace host
