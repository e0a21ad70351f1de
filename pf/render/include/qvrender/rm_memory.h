// pf/render/include/qvrender/rm_memory.h - blocks the render module hands to its callers
// Texts, tables and spooler copies that a look-up returns are zero-filled GlobalAlloc
// blocks; the caller frees them with RmFree.
#pragma once

#include "win/types.h"

/// A new zero-filled block of \p bytes, or null.
void* RmAlloc(SIZE_T bytes);
/// Frees a block of RmAlloc; null is allowed.
void RmFree(void* block);
/// A new copy of \p text (null for a null text or no memory).
LPWSTR RmDuplicateText(LPCWSTR text);
