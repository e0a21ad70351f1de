// pf/render/src/entry/pd_process.cpp - process attach and detach, the glyph-set lock and
// the full-hook-set program test

#include "qvrender/oem_entry.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_lock.h"
#include "qvrender/rm_module.h"

#include "qvpf/attrquery.h"
#include "qvpf/scrambler.h"
#include "win/memory.h"
#include "win/sync.h"
#include "win/winddi.h"

#include <clocale>
#include <cstring>
#include <string>

namespace {

// Sets up and tears down the module's process-wide state and decides which programs get the full
// hook set. PdProcessAttach makes the locks; each of the two glyph sets is then built under the
// glyph-set lock on first request and reused until PdFreeGlyphSet drops both. Pointers handed out
// by the two getters are valid only until then.
CRITICAL_SECTION g_pdSpareLock;
CRITICAL_SECTION g_pdGlyphSetLock;
bool g_pdSpareLockMade = false;
bool g_pdGlyphSetLockMade = false;
FD_GLYPHSET* g_pdGlyphSet = nullptr;
FD_GLYPHSET* g_pdShiftJisGlyphSet = nullptr;
bool g_pdShiftJisTried = false;

// The scrambled first 8 characters of the two programs that get the full hook set
// (build setting; they follow the scrambler key).
#ifndef QV_FULL_HOOK_PROGRAM1
#define QV_FULL_HOOK_PROGRAM1 "0lxol8Bcf5fHXDCXxlxml6Nc"
#endif
#ifndef QV_FULL_HOOK_PROGRAM2
#define QV_FULL_HOOK_PROGRAM2 "01xyl8xcapfHXHuX0Fx1l6Nc"
#endif
constexpr const char* kPdFullHookPrograms[] = {QV_FULL_HOOK_PROGRAM1, QV_FULL_HOOK_PROGRAM2};

}  // namespace

BOOL PdProcessAttach(HINSTANCE module) {
  RmCreateLocks();
  if (!g_pdSpareLockMade)
    g_pdSpareLockMade = InitializeCriticalSectionAndSpinCount(&g_pdSpareLock, 4000) != FALSE;
  // The flag records whether the lock exists. If it could not be made, attaching still succeeds
  // and the enter and leave functions do nothing.
  if (!g_pdGlyphSetLockMade)
    g_pdGlyphSetLockMade = InitializeCriticalSectionAndSpinCount(&g_pdGlyphSetLock, 4000) != FALSE;
  RmSetModuleHandle(module);
  std::setlocale(LC_CTYPE, "");
  return TRUE;
}

void PdProcessDetach() {
  // The glyph sets go first because freeing them takes the lock that is deleted below.
  PdFreeGlyphSet();
  RmDeleteLocks();
  if (g_pdSpareLockMade) DeleteCriticalSection(&g_pdSpareLock);
  g_pdSpareLockMade = false;
  if (g_pdGlyphSetLockMade) DeleteCriticalSection(&g_pdGlyphSetLock);
  g_pdGlyphSetLockMade = false;
}

void PdEnterGlyphSetLock() {
  if (g_pdGlyphSetLockMade) EnterCriticalSection(&g_pdGlyphSetLock);
}

void PdLeaveGlyphSetLock() {
  if (g_pdGlyphSetLockMade) LeaveCriticalSection(&g_pdGlyphSetLock);
}

void PdFreeGlyphSet() {
  PdEnterGlyphSetLock();
  if (g_pdGlyphSet != nullptr) GlobalFree(g_pdGlyphSet);
  g_pdGlyphSet = nullptr;
  if (g_pdShiftJisGlyphSet != nullptr) GlobalFree(g_pdShiftJisGlyphSet);
  g_pdShiftJisGlyphSet = nullptr;
  // Forgetting the attempt lets the Shift-JIS set be built again after a free.
  g_pdShiftJisTried = false;
  PdLeaveGlyphSetLock();
}

bool IsFullHookSetProcess() {
  std::u16string name;
  if (!Qvpf::GetProcessExeName(&name) || name.empty()) return false;
  // Only the first 8 characters of the name count, with A to Z lowered and zeros filling up a
  // shorter name. The 9 units make 18 bytes, low byte first, which Base64 turns into 24
  // characters, the length of the two default texts. Programs that share their first 8 characters
  // therefore get the same answer.
  char16_t units[9] = {};
  for (size_t i = 0; i < 8 && i < name.size(); ++i) {
    char16_t c = name[i];
    units[i] = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  }
  BYTE bytes[18];
  for (int i = 0; i < 9; ++i) {
    bytes[2 * i] = static_cast<BYTE>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(units[i] >> 8);
  }
  BYTE xored[20] = {};
  int32_t xoredLen = 0;
  if (Qvpf::XorScramble(bytes, 18, xored, &xoredLen, sizeof xored) != 0) return false;
  BYTE text[32] = {};
  int32_t textLen = 0;
  if (Qvpf::Base64Encode(xored, xoredLen, text, &textLen, sizeof text) != 0) return false;
  const std::string scrambled(reinterpret_cast<const char*>(text), static_cast<size_t>(textLen));
  for (const char* stored : kPdFullHookPrograms)
    if (scrambled == stored) return true;
  return false;
}

FD_GLYPHSET* Qvpf::RmGetGlyphSet() {
  PdEnterGlyphSetLock();
  if (g_pdGlyphSet == nullptr) g_pdGlyphSet = EngComputeGlyphSet(0, 0, 256);
  FD_GLYPHSET* set = g_pdGlyphSet;
  PdLeaveGlyphSetLock();
  return set;
}

FD_GLYPHSET* Qvpf::RmGetShiftJisGlyphSet(HMODULE library) {
  PdEnterGlyphSetLock();
  // A build is tried once, so a failure is not repeated at every font query. A null library does
  // not count as a try, and a later call with the library loaded can still build the set.
  if (g_pdShiftJisGlyphSet == nullptr && !g_pdShiftJisTried && library != nullptr) {
    g_pdShiftJisTried = true;
    ULONG size = 0;
    const void* resource = EngFindResource(library, 6, 260, &size);
    g_pdShiftJisGlyphSet = DevFontBuildGlyphSet(static_cast<const BYTE*>(resource), size);
  }
  FD_GLYPHSET* set = g_pdShiftJisGlyphSet;
  PdLeaveGlyphSetLock();
  return set;
}
