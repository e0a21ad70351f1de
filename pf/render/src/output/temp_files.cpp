// pf/render/src/output/temp_files.cpp - registry bookkeeping of temporary files
// Each temporary file is registered under HKEY_LOCAL_MACHINE\<driver key>TempFile\<path
// with '/' for '\'>, so that a later job can delete what a crashed job left behind. The
// clean-up deletes only the render module's own files: "QVP*.tmp" in one of the folders
// RmGetTempFileName uses, opened without following links.

#include "qvrender/rm_output.h"

#include "qvrender/rm_lock.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/registry.h"
#include "win/system.h"
#include "win/text.h"

#include <string>

namespace {

constexpr size_t kTempKeyChars = 512;

// The driver's registry key path with its trailing backslash; lock 2.
WCHAR g_rmTempFileKey[kTempKeyChars];

// "<driver key>TempFile\"; false while no driver key is known.
bool TempFileBaseKey(std::u16string& out) {
  RmLockScope lock(kRmLockTempFiles);
  if (g_rmTempFileKey[0] == 0) return false;
  out = g_rmTempFileKey;
  out += u"TempFile\\";
  return true;
}

bool TempFileEntryKey(LPCWSTR path, std::u16string& out) {
  if (path == nullptr || !TempFileBaseKey(out)) return false;
  for (const WCHAR* c = path; *c != 0; ++c) out += *c == u'\\' ? u'/' : *c;
  return true;
}

WCHAR TempFold(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; }

bool TempSameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (TempFold(a[i]) != TempFold(b[i])) return false;
  return true;
}

// Whether \p folder (with its trailing backslash) is one RmGetTempFileName uses.
bool TempIsTempFolder(std::u16string_view folder) {
  WCHAR b[MAX_PATH];
  auto same = [&](UINT n) {
    if (n == 0 || n >= MAX_PATH) return false;
    std::u16string f(b, n);
    if (f.back() != u'\\') f += u'\\';
    return TempSameText(f, folder);
  };
  return same(GetTempPathW(MAX_PATH, b)) || same(GetWindowsDirectoryW(b, MAX_PATH)) ||
         same(GetSystemDirectoryW(b, MAX_PATH)) || same(GetCurrentDirectoryW(MAX_PATH, b));
}

// A file RmGetTempFileName made: "QVP*.tmp" directly in one of its folders.
bool TempIsOwnFile(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  if (slash == std::u16string_view::npos) return false;
  std::u16string_view name = path.substr(slash + 1);
  if (name.size() < 7 || !TempSameText(name.substr(0, 3), u"QVP") ||
      !TempSameText(name.substr(name.size() - 4), u".tmp"))
    return false;
  return TempIsTempFolder(path.substr(0, slash + 1));
}

// Deletes a registered file when nothing holds it: true when its entry can go.
bool TempDeleteIfUnused(LPCWSTR path) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // Gone, a link, or held open by another job without sharing (that job deletes it).
  if (f == INVALID_HANDLE_VALUE) return true;
  CloseHandle(f);
  return DeleteFileW(path) != FALSE;
}

}  // namespace

void RmSetTempFileRegistryKey(LPCWSTR keyPath) {
  RmLockScope lock(kRmLockTempFiles);
  g_rmTempFileKey[0] = 0;
  if (keyPath == nullptr) return;
  size_t n = 0;
  while (keyPath[n] != 0) ++n;
  if (n >= kTempKeyChars) return;
  for (size_t i = 0; i <= n; ++i) g_rmTempFileKey[i] = keyPath[i];
}

int RmRegisterTempFile(LPCWSTR path) {
  std::u16string key;
  if (!TempFileEntryKey(path, key)) return -1;
  HKEY h = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &h) != ERROR_SUCCESS) return -1;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  WCHAR stamp[64];
  int n = wsprintfW(stamp, u"[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour,
                    t.wMinute, t.wSecond);
  LSTATUS rc = RegSetValueW(h, nullptr, REG_SZ, stamp, DWORD(n + 1) * sizeof(WCHAR));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? 0 : -1;
}

int RmUnregisterTempFile(LPCWSTR path) {
  std::u16string key;
  if (!TempFileEntryKey(path, key)) return -1;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS ? 0 : -1;
}

int RmCleanStaleTempFiles() {
  std::u16string base;
  if (!TempFileBaseKey(base)) return -1;
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, base.c_str(), &key) != ERROR_SUCCESS) return -1;
  int result = 0;
  DWORD index = 0;
  for (;;) {
    WCHAR name[MAX_PATH + 1] = {};
    LSTATUS rc = RegEnumKeyW(key, index, name, MAX_PATH + 1);
    if (rc != ERROR_SUCCESS) {
      result = rc == ERROR_NO_MORE_ITEMS ? 0 : -1;
      break;
    }
    for (WCHAR& c : name)
      if (c == u'/') c = u'\\';
    // Entries that name no file of ours are dropped without touching what they name.
    bool drop = !TempIsOwnFile(name) || TempDeleteIfUnused(name);
    if (!drop) {
      ++index;  // still used by another job
      continue;
    }
    if (RmUnregisterTempFile(name) != 0) {
      result = -1;
      break;
    }
    index = 0;
  }
  RegCloseKey(key);
  return result;
}
