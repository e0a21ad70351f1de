// platform/include/win/exception.h - structured exceptions raised inside the platform
// Where a Windows component faults (an access violation inside a core driver, say), the
// stand-in throws StructuredException. Code that Windows would guard with __try/__except
// catches it around the same call.
#pragma once

#include "win/types.h"

inline constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;

struct StructuredException {
  DWORD code;  ///< the exception code, e.g. EXCEPTION_ACCESS_VIOLATION
};
