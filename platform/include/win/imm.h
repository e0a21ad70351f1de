// platform/include/win/imm.h - the input method manager ("imm32.dll")
// Loaded by name; its functions are looked up with GetProcAddress.
#pragma once

#include "win/types.h"

QV_DECLARE_HANDLE(HIMC);

/// ImmAssociateContext: gives \p hWnd the input context \p hIMC (null: no input method)
/// and answers the one it had.
using ImmAssociateContextProc = HIMC (*)(HWND hWnd, HIMC hIMC);
