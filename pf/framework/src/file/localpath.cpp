// pf/framework/src/file/localpath.cpp - the check of file names handed over from outside

#include "qvpf/qvfile.h"

#include "win/text.h"

namespace Qvpf {

namespace {

bool isSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

}  // namespace

bool IsLocalFilePath(LPCWSTR path) {
  if (path == nullptr) return false;
  const bool letter = (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
  if (!letter || path[1] != u':' || !isSeparator(path[2])) return false;
  // Every component after the drive: no stream colon, wildcard or "..".
  for (LPCWSTR part = path + 3; *part != 0;) {
    LPCWSTR end = part;
    while (*end != 0 && !isSeparator(*end)) {
      if (wcschr(u":*?\"<>|", *end) != nullptr) return false;
      ++end;
    }
    if (end - part == 2 && part[0] == u'.' && part[1] == u'.') return false;
    part = *end == 0 ? end : end + 1;
  }
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace Qvpf
