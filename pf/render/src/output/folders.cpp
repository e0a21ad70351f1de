// pf/render/src/output/folders.cpp - making the folders of a path, for the form files
// The separators are '\', '/' and the yen sign (the backslash of Japanese code pages).
// A drive, or a network path's server and share, is never created. The form folder comes
// from the settings: device paths and ".." are refused before anything is made.

#include "qvrender/rm_output.h"

#include "win/error.h"
#include "win/file.h"
#include "win/resource.h"
#include "win/user.h"

#include <string>

namespace {

constexpr int kFolderTextChars = 256;

bool FolderIsSeparator(WCHAR c) { return c == u'\\' || c == u'/' || c == 0x00A5; }

// "\\?\..." and "\\.\..." (with any of the separators).
bool FolderIsDevicePath(std::u16string_view p) {
  return p.size() >= 4 && FolderIsSeparator(p[0]) && FolderIsSeparator(p[1]) &&
         (p[2] == u'?' || p[2] == u'.') && FolderIsSeparator(p[3]);
}

bool FolderHasParentStep(std::u16string_view p) {
  size_t start = 0;
  for (size_t i = 0; i <= p.size(); ++i) {
    if (i < p.size() && !FolderIsSeparator(p[i])) continue;
    if (p.substr(start, i - start) == u"..") return true;
    start = i + 1;
  }
  return false;
}

// Index of the first separator at or after \p from, or the length.
size_t FolderNextSeparator(std::u16string_view p, size_t from) {
  while (from < p.size() && !FolderIsSeparator(p[from])) ++from;
  return from;
}

int FolderCreateStep(void* context, LPCWSTR folder) {
  return RmCreateFolder(static_cast<HMODULE>(context), folder);
}

}  // namespace

int RmCreateFolder(HMODULE resourceModule, LPCWSTR path) {
  if (CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  WCHAR text[kFolderTextChars] = {};
  WCHAR caption[kFolderTextChars] = {};
  LoadStringW(resourceModule, Qvpf::kIdsFolderFailed, text, kFolderTextChars);
  LoadStringW(resourceModule, Qvpf::kIdsFolderCaption, caption, kFolderTextChars);
  int shown = MessageBoxW(GetActiveWindow(), text, caption, MB_SETFOREGROUND | MB_ICONWARNING);
  return shown != 0 ? -1 : -2;
}

int RmWalkFolderTree(LPCWSTR path, RmFolderStep step, void* context) {
  if (path == nullptr || path[0] == 0) return 0;
  const std::u16string p(path);
  if (step == nullptr || FolderIsDevicePath(p) || FolderHasParentStep(p)) return -1;
  size_t i = 0;
  if (p.size() >= 2 && FolderIsSeparator(p[0]) && FolderIsSeparator(p[1])) {
    i = FolderNextSeparator(p, 2);      // end of the server
    i = FolderNextSeparator(p, i + 1);  // end of the share
    if (i >= p.size()) return 0;        // nothing below the share
  }
  int r = 0;
  for (size_t j = i + 1; j < p.size(); ++j) {
    if (!FolderIsSeparator(p[j])) continue;
    if (FolderIsSeparator(p[j - 1])) continue;  // no empty component
    if (j == 2 && p[1] == u':') continue;       // a drive
    r = step(context, p.substr(0, j).c_str());
    if (r != 0) return r;
  }
  if (!FolderIsSeparator(p.back())) r = step(context, p.c_str());
  return r;
}

int RmCreateFolderTree(HMODULE resourceModule, LPCWSTR path) {
  return RmWalkFolderTree(path, FolderCreateStep, resourceModule);
}
