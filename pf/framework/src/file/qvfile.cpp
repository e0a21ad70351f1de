// pf/framework/src/file/qvfile.cpp - the framework's file class and file queries

#include "qvpf/qvfile.h"

#include "win/handle.h"

namespace Qvpf {

// Wraps a Win32 file handle for reading or writing, and adds path queries and the replacement of a
// whole file. A null m_handle means closed: reads and writes then return 0, and Close may be
// repeated. ReplaceFileWhole builds on the class by filling a temporary file first and moving it
// over the target only once it is complete.
CQvFile::~CQvFile() { CQvFile::Close(); }

bool CQvFile::Open(LPCWSTR fileName, int mode) {
  // Closing comes before the check, so a failed Open leaves the object closed and not on its
  // former file.
  Close();
  if (fileName == nullptr) return false;
  // Any mode other than kModeWrite opens an existing file for reading; writing creates the file or
  // empties it.
  const bool write = mode == kModeWrite;
  HANDLE h = write ? CreateFileW(fileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr)
                   : CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_READONLY, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
  m_handle = h;
  return true;
}

void CQvFile::Close() {
  if (m_handle == nullptr) return;
  CloseHandle(m_handle);
  m_handle = nullptr;
}

int CQvFile::ReadByte() {
  unsigned char b = 0;
  // The unsigned byte keeps 0xFF as 255, distinct from the -1 for end of file or failure.
  return Read(&b, 1) == 1 ? b : -1;
}

int CQvFile::Read(void* buffer, int count) {
  if (m_handle == nullptr || buffer == nullptr || count <= 0) return 0;
  DWORD read = 0;
  if (!ReadFile(m_handle, buffer, static_cast<DWORD>(count), &read, nullptr)) return 0;
  return static_cast<int>(read);
}

int CQvFile::Write(const void* buffer, int count) {
  if (m_handle == nullptr || buffer == nullptr || count <= 0) return 0;
  DWORD written = 0;
  WriteFile(m_handle, buffer, static_cast<DWORD>(count), &written, nullptr);
  // May be less than count, so callers must compare the two to notice a failed write.
  return static_cast<int>(written);
}

int CQvFile::IsEof() {
  if (m_handle == nullptr) return 1;
  LARGE_INTEGER zero{}, current{}, end{};
  if (!SetFilePointerEx(m_handle, zero, &current, FILE_CURRENT)) return 1;
  if (!SetFilePointerEx(m_handle, zero, &end, FILE_END)) return 1;
  // Puts the position back where it was, so the test does not disturb a read in progress.
  if (!SetFilePointerEx(m_handle, current, nullptr, FILE_BEGIN)) return 1;
  return current.QuadPart == end.QuadPart ? 1 : 0;
}

DWORD CQvFile::GetSize() {
  if (m_handle == nullptr) return 0;
  LARGE_INTEGER zero{}, current{}, end{};
  if (!SetFilePointerEx(m_handle, zero, &current, FILE_CURRENT)) return 0;
  if (!SetFilePointerEx(m_handle, zero, &end, FILE_END)) return 0;
  SetFilePointerEx(m_handle, current, nullptr, FILE_BEGIN);
  // Keeps the low 32 bits only: 5 GiB is reported as 1 GiB.
  return static_cast<DWORD>(end.QuadPart);
}

bool FindFileData(LPCWSTR path, WIN32_FIND_DATAW* data) {
  if (path == nullptr || data == nullptr) return false;
  HANDLE find = FindFirstFileW(path, data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

DWORD GetFileSizeByFind(LPCWSTR path) {
  WIN32_FIND_DATAW data{};
  // 0 stands for a missing file as well as an empty one.
  return FindFileData(path, &data) ? data.nFileSizeLow : 0;
}

bool ReplaceFileWhole(const std::u16string& path, const void* data, DWORD size,
                      const char16_t* prefix) {
  WIN32_FIND_DATAW earlier{};
  const bool existed = FindFileData(path.c_str(), &earlier);
  const size_t slash = path.rfind(u'\\');
  if (slash == std::u16string::npos || slash == 0) return false;
  const std::u16string folder = path.substr(0, slash);
  WCHAR temp[MAX_PATH] = {};
  // The temporary file is created in the target's folder, so the final move stays a rename within
  // one volume.
  if (GetTempFileNameW(folder.c_str(), prefix, 0, temp) == 0) return false;
  CQvFile file;
  bool ok = file.Open(temp, CQvFile::kModeWrite) &&
            file.Write(data, static_cast<int>(size)) == static_cast<int>(size);
  // Must be closed before the reopening below, which shares with nobody, and before the move.
  file.Close();
  if (ok && existed) {
    HANDLE h = CreateFileW(temp, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // The new content keeps the last write time of the file it replaces; a failure here does not
      // stop the replacement.
      SetFileTime(h, nullptr, nullptr, &earlier.ftLastWriteTime);
      CloseHandle(h);
    }
  }
  ok = ok && MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temp);
  return ok;
}

bool IsNonPipePath(LPCWSTR path) {
  if (path == nullptr || path[0] == u'\0') return false;
  static constexpr char16_t kPipePrefix[] = u"\\\\.\\pipe\\";
  for (int i = 0; i < 9; ++i) {
    // ASCII letters are lowered first, so "\\.\PIPE\x" is recognised as a pipe. "\\.\p" differs at
    // index 5, its terminator, and is not one.
    char16_t c = path[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kPipePrefix[i]) return true;  // also ends at a shorter path's terminator
  }
  return false;
}

}  // namespace Qvpf
