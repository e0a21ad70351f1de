// pf/render/src/output/out_files.cpp - the printer and file calls of the output code
// WritePrinter never gets more than 1,000,000 bytes at once.

#include "qvrender/rm_output.h"

#include "win/file.h"
#include "win/spooler.h"

// Wraps the system's printer and file calls for the output code, setting the caller's byte count
// to 0 first and to the real count only on success. RmWritePrinter sends pieces of at most
// kOutPrinterChunk bytes and stops at a failed one; a short last piece shows only in the count, so
// callers must compare it. The read and write calls accept zero bytes without calling the system.
BOOL RmWritePrinter(HANDLE printer, const void* bytes, DWORD count, DWORD* written) {
  if (written != nullptr) *written = 0;
  if (count == 0) return TRUE;
  if (bytes == nullptr) return FALSE;
  auto* p = static_cast<BYTE*>(const_cast<void*>(bytes));
  DWORD total = 0;
  while (count - total > Qvpf::kOutPrinterChunk) {
    DWORD n = 0;
    if (!WritePrinter(printer, p + total, Qvpf::kOutPrinterChunk, &n) ||
        n != Qvpf::kOutPrinterChunk)
      return FALSE;
    total += n;
  }
  DWORD n = 0;
  if (!WritePrinter(printer, p + total, count - total, &n)) return FALSE;
  if (written != nullptr) *written = total + n;
  return TRUE;
}

HANDLE RmCreateFile(LPCWSTR name, DWORD flags) {
  if (name == nullptr) return INVALID_HANDLE_VALUE;
  DWORD access = (flags & kRmFileReadOnly) != 0 ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // CREATE_ALWAYS empties an existing file, while OPEN_ALWAYS keeps its contents and creates a
  // missing one.
  DWORD disposition = (flags & kRmFileCreateAlways) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
  return CreateFileW(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL RmReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done) {
  if (done != nullptr) *done = 0;
  if (file == INVALID_HANDLE_VALUE || file == nullptr || (buffer == nullptr && count != 0))
    return FALSE;
  if (count == 0) return TRUE;
  DWORD n = 0;
  // Reaching the end of the file is still success, with a count below the request.
  if (!ReadFile(file, buffer, count, &n, nullptr)) return FALSE;
  if (done != nullptr) *done = n;
  return TRUE;
}

BOOL RmWriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done) {
  if (done != nullptr) *done = 0;
  if (file == INVALID_HANDLE_VALUE || file == nullptr || (buffer == nullptr && count != 0))
    return FALSE;
  if (count == 0) return TRUE;
  DWORD n = 0;
  if (!WriteFile(file, buffer, count, &n, nullptr)) return FALSE;
  if (done != nullptr) *done = n;
  return TRUE;
}

LONG RmSeekEnd(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return -1;
  // Moving 0 bytes from the end yields the file's length, so 0 means an empty file, not an error.
  DWORD pos = SetFilePointer(file, 0, nullptr, FILE_END);
  if (pos == INVALID_SET_FILE_POINTER) return -1;
  return static_cast<LONG>(pos);
}
