// pf/framework/include/qvpf/qvfile.h - the framework's file class and file queries
// CQvFile reads and writes whole files over a Win32 file handle: description files, the
// compiled block and its cache, DEVMODE map, job-information and form files. Failures
// are reported by the results only; nothing is thrown, logged or shown.
#pragma once

#include "win/file.h"
#include "win/types.h"

#include <string>

namespace Qvpf {

class CQvFile {
 public:
  /// Open modes: kModeWrite creates or truncates; any other mode reads an existing file.
  static constexpr int kModeRead = 0;
  static constexpr int kModeWrite = 1;

  CQvFile() = default;
  CQvFile(const CQvFile&) = delete;
  CQvFile& operator=(const CQvFile&) = delete;
  /// Closes an open file.
  virtual ~CQvFile();

  /// Closes an open file first. kModeWrite: GENERIC_WRITE, CREATE_ALWAYS; otherwise
  /// GENERIC_READ, OPEN_EXISTING, sequential scan. Others may read the file meanwhile,
  /// nobody may write it. \returns true when the file was opened.
  virtual bool Open(LPCWSTR fileName, int mode);
  virtual void Close();
  /// The next byte as 0 to 255; -1 at the end of the file, on error or with no file open.
  virtual int ReadByte();
  /// Reads up to \p count bytes; \returns the count read, 0 on failure or with no file.
  virtual int Read(void* buffer, int count);
  /// \returns the count written; 0 with no file open.
  virtual int Write(const void* buffer, int count);
  /// 1 with no file open, at the end of the file, or when the position could not be
  /// kept; else 0. The position stays where it was.
  virtual int IsEof();
  /// The size in bytes (low 32 bits); 0 with no file open. The position stays.
  virtual DWORD GetSize();

 protected:
  HANDLE m_handle = nullptr;  ///< null while no file is open
};

/// FindFirstFileW on \p path, then FindClose: true with \p *data filled when something
/// matched.
bool FindFileData(LPCWSTR path, WIN32_FIND_DATAW* data);

/// The low 32 bits of the size FindFileData gives; 0 when \p path matches nothing.
DWORD GetFileSizeByFind(LPCWSTR path);

/// Writes \p size bytes to a new temporary file beside \p path and moves it over \p path,
/// so the file is replaced whole or not at all; a file that existed keeps its last-write
/// time. \p prefix names the temporary file. \returns true when the file was replaced.
bool ReplaceFileWhole(const std::u16string& path, const void* data, DWORD size,
                      const char16_t* prefix);

/// False for a null or empty path and for one that begins with "\\.\pipe\" (any ASCII
/// case); true otherwise.
bool IsNonPipePath(LPCWSTR path);

/// True only for an existing ordinary file named by an absolute drive path ("C:\..."):
/// false for UNC, device and pipe paths ("\\server\", "\\.\", "\\?\"), relative paths,
/// alternate streams, ".." components, wildcard characters and folders. For file names
/// that outside callers hand over, such as the document-properties file of a DEVMODE.
bool IsLocalFilePath(LPCWSTR path);

}  // namespace Qvpf
