// pf/render/src/output/spool_file.cpp - temporary files of the render module
// A SpoolFile is written, read and positioned only within the size it reached. A failed
// write asks the user to free disk space and continues with the bytes not yet written.

#include "qvrender/rm_output.h"

#include "win/file.h"
#include "win/handle.h"
#include "win/resource.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>

using Qvpf::SpoolFile;

namespace {

// Keeps one temporary file per SpoolFile record, with its own copy of the file position and of the
// size reached. SpoolFileInit prepares the record, SpoolFileCreate names, opens and registers the
// file, and SpoolFileDelete closes and removes it. Between those, reads and seeks are checked
// against sizeReached, while writes may extend it. A cancelled retry clears open, after which
// reads, writes and seeks fail until the file is deleted or created anew.
constexpr UINT kSpoolTextChars = 256;

// Null covers a zero-filled record, INVALID_HANDLE_VALUE one that went through SpoolReset.
bool SpoolHasFile(const SpoolFile* s) {
  return s->file != nullptr && s->file != INVALID_HANDLE_VALUE;
}

// open is separate from the handle, because a cancelled write clears open but leaves the handle
// for SpoolFileDelete to close.
bool SpoolUsable(const SpoolFile* s) { return s != nullptr && SpoolHasFile(s) && s->open != 0; }

// Closes and deletes nothing, so a handle or file name still in the record would be lost here.
void SpoolReset(SpoolFile* s, HMODULE resourceModule) {
  s->resourceModule = resourceModule;
  s->file = INVALID_HANDLE_VALUE;
  s->fileName[0] = 0;
  s->sizeReached = 0;
  s->position = 0;
  s->open = 0;
  s->seeks = 0;
}

}  // namespace

int RmGetTempFileName(LPWSTR out) {
  if (out == nullptr) return 0;
  using FolderQuery = UINT (*)(LPWSTR);
  const FolderQuery queries[] = {
      [](LPWSTR b) -> UINT { return GetTempPathW(MAX_PATH, b); },
      [](LPWSTR b) -> UINT { return GetWindowsDirectoryW(b, MAX_PATH); },
      [](LPWSTR b) -> UINT { return GetSystemDirectoryW(b, MAX_PATH); },
      [](LPWSTR b) -> UINT { return GetCurrentDirectoryW(MAX_PATH, b); },
  };
  WCHAR folder[MAX_PATH];
  for (FolderQuery query : queries) {
    UINT n = query(folder);
    // A result of MAX_PATH or more is the size needed, not a length, and the folder was not
    // stored.
    if (n == 0 || n >= MAX_PATH) continue;
    // With 0 as its number this call also creates the empty file, which reserves the name. The
    // prefix must match the one TempIsOwnFile looks for, or the clean-up would skip the file.
    if (GetTempFileNameW(folder, u"QVP", 0, out) != 0) return 1;
  }
  // No shared fixed name: a job without a temporary folder gets no spool file.
  out[0] = 0;
  return 0;
}

int SpoolFileInit(SpoolFile* spool, int cleanUp, HMODULE resourceModule) {
  if (spool == nullptr) return -1;
  if (cleanUp != 0) RmCleanStaleTempFiles();
  SpoolReset(spool, resourceModule);
  return 0;
}

int SpoolFileCreate(SpoolFile* spool) {
  if (spool == nullptr) return -1;
  // A name without a handle counts too, so that an earlier file is not left behind.
  if (SpoolHasFile(spool) || spool->fileName[0] != 0) SpoolFileDelete(spool);
  if (RmGetTempFileName(spool->fileName) == 0) return -1;
  HANDLE file = RmCreateFile(spool->fileName, kRmFileCreateAlways);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileW(spool->fileName);  // the empty file the name was made with
    spool->fileName[0] = 0;
    return -1;
  }
  spool->file = file;
  RmRegisterTempFile(spool->fileName);  // without it the file is only not cleaned up later
  spool->sizeReached = 0;
  spool->position = 0;
  spool->open = 1;
  return 0;
}

int SpoolFileDelete(SpoolFile* spool) {
  if (spool == nullptr) return -1;
  int r = 0;
  // The handle goes first, since a file held open without delete sharing cannot be deleted.
  if (SpoolHasFile(spool) && !CloseHandle(spool->file)) r = -1;
  if (spool->fileName[0] != 0) {
    if (DeleteFileW(spool->fileName))
      RmUnregisterTempFile(spool->fileName);
    else
      r = -1;  // the registration stays for a later clean-up
  }
  // The name is cleared even when deletion failed; the resource module is kept for the next file.
  SpoolReset(spool, spool->resourceModule);
  return r;
}

int SpoolFileWrite(SpoolFile* spool, const void* bytes, DWORD count) {
  if (!SpoolUsable(spool) || (bytes == nullptr && count > 0)) return -1;
  if (count == 0) return 0;
  const auto* p = static_cast<const BYTE*>(bytes);
  DWORD total = 0;
  for (;;) {
    DWORD written = 0;
    BOOL ok = WriteFile(spool->file, p + total, count - total, &written, nullptr);
    // Partial progress counts even when the call fails. If 60 of 100 bytes at position 400 were
    // written, position becomes 460 and the retry sends the last 40.
    spool->position += written;
    spool->sizeReached = std::max(spool->sizeReached, spool->position);
    total += written;
    if (ok) return static_cast<int>(total);
    if (SpoolFileAskRetry(spool) != IDOK) {
      spool->open = 0;  // the file stays; the record is unusable until deleted
      return -1;
    }
    // Puts the system's file pointer back in step with position before the rest is written.
    if (SetFilePointer(spool->file, static_cast<LONG>(spool->position), nullptr, FILE_BEGIN) ==
        INVALID_SET_FILE_POINTER)
      return -1;
  }
}

int SpoolFileRead(SpoolFile* spool, void* buffer, DWORD count) {
  // The sum is made in 64 bits, because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass
  // the check.
  if (!SpoolUsable(spool) || (buffer == nullptr && count > 0) ||
      uint64_t(spool->position) + count > spool->sizeReached)
    return -1;
  if (count == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(spool->file, buffer, count, &read, nullptr)) return -1;
  spool->position += read;
  return static_cast<int>(read);
}

// There is no buffer here to empty, so this just reports whether the record is usable.
int SpoolFileFlush(SpoolFile* spool) { return SpoolUsable(spool) ? 0 : -1; }

LONG SpoolFileSeek(SpoolFile* spool, LONG position) {
  // A position equal to sizeReached is allowed, as appending starts there.
  if (!SpoolUsable(spool) || position < 0 || DWORD(position) > spool->sizeReached) return -1;
  ++spool->seeks;
  if (SetFilePointer(spool->file, position, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    return -1;
  spool->position = static_cast<DWORD>(position);
  return position;
}

LONG SpoolFileSeekEnd(SpoolFile* spool) {
  if (!SpoolUsable(spool)) return -1;
  ++spool->seeks;
  DWORD end = SetFilePointer(spool->file, 0, nullptr, FILE_END);
  if (end == INVALID_SET_FILE_POINTER) return -1;
  spool->position = end;
  return static_cast<LONG>(end);
}

LONG SpoolFileGetSize(SpoolFile* spool) {
  // Answers from the record without asking the system; callers also use the -1 as their test for a
  // usable file.
  return SpoolUsable(spool) ? static_cast<LONG>(spool->sizeReached) : -1;
}

int SpoolFileAskRetry(SpoolFile* spool) {
  if (spool == nullptr) return IDCANCEL;
  WCHAR drive = u' ';
  // "d:\x.tmp" gives 'D'; a path without a drive letter leaves a blank.
  if (spool->fileName[0] != 0 && spool->fileName[1] == u':') {
    drive = spool->fileName[0];
    if (drive >= u'a' && drive <= u'z') drive = static_cast<WCHAR>(drive - u'a' + u'A');
  }
  WCHAR caption[kSpoolTextChars] = {};
  WCHAR format[kSpoolTextChars] = {};
  if (spool->resourceModule != nullptr) {
    LoadStringW(spool->resourceModule, Qvpf::kIdsDiskFullCaption, caption, kSpoolTextChars);
    LoadStringW(spool->resourceModule, Qvpf::kIdsDiskFullText, format, kSpoolTextChars);
  }
  // The built-in text stands in when no module is set or the string did not load. A loaded text
  // gets the drive character as its one argument.
  LPCWSTR pattern = format[0] != 0
                        ? format
                        : u"Unable to write to print file. \nCheck that you have sufficient disk "
                          u"space on %c drive. \n\nClick \"OK\" to try again or \n\"Cancel\" to "
                          u"stop printing.";
  WCHAR text[1024];
  wsprintfW(text, pattern, drive);
  return MessageBoxW(GetActiveWindow(), text, caption,
                     MB_SETFOREGROUND | MB_ICONINFORMATION | MB_OKCANCEL);
}
