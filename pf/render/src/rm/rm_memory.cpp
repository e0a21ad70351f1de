// pf/render/src/rm/rm_memory.cpp - blocks handed to callers

#include "qvrender/rm_memory.h"

#include "win/memory.h"
#include "win/text.h"

#include <cstring>

// Hands out zero-filled blocks that the caller returns through RmFree; zero bytes and a failed
// allocation both give null.
void* RmAlloc(SIZE_T bytes) { return bytes == 0 ? nullptr : GlobalAlloc(GPTR, bytes); }

void RmFree(void* block) {
  if (block != nullptr) GlobalFree(block);
}

LPWSTR RmDuplicateText(LPCWSTR text) {
  if (text == nullptr) return nullptr;
  // The terminator is counted and copied too.
  size_t n = wcslen(text) + 1;
  auto* copy = static_cast<LPWSTR>(RmAlloc(n * sizeof(WCHAR)));
  if (copy != nullptr) std::memcpy(copy, text, n * sizeof(WCHAR));
  return copy;
}
