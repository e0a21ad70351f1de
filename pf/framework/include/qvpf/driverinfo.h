// pf/framework/include/qvpf/driverinfo.h - driver information, dependent files, and
// re-readable printer and job information
// The spooler is asked twice: once for the size, once into a buffer of that size. A failed
// query leaves no buffer.
#pragma once

#include "win/spooler.h"

#include <memory>
#include <string>

namespace Qvpf {

/// The driver information of one level for a printer (GetPrinterDriverW of the caller's
/// environment).
class CDriverInfo {
 public:
  virtual ~CDriverInfo() = default;
  CDriverInfo(const CDriverInfo&) = delete;
  CDriverInfo& operator=(const CDriverInfo&) = delete;

 protected:
  CDriverInfo(HANDLE printer, DWORD level);
  /// The buffer; null when the query failed.
  BYTE* Buffer() const { return m_buffer.get(); }

 private:
  std::unique_ptr<BYTE[]> m_buffer;
};

/// DRIVER_INFO_1: the driver name.
class CDriverInfo1 : public CDriverInfo {
 public:
  explicit CDriverInfo1(HANDLE printer) : CDriverInfo(printer, 1) {}
  /// Null when the query failed.
  virtual DRIVER_INFO_1W* GetInfo() const { return reinterpret_cast<DRIVER_INFO_1W*>(Buffer()); }
};

/// DRIVER_INFO_3: the driver's files with the dependent-files list.
class CDriverInfo3 : public CDriverInfo {
 public:
  explicit CDriverInfo3(HANDLE printer) : CDriverInfo(printer, 3) {}
  /// Null when the query failed.
  virtual DRIVER_INFO_3W* GetInfo() const { return reinterpret_cast<DRIVER_INFO_3W*>(Buffer()); }
};

/// The driver name; empty when the query fails.
std::u16string GetDriverName(HANDLE printer);

/// True when the text from the last "." of \p path to its end equals \p extension (dot
/// included, ASCII case ignored); false when \p path has no ".".
bool HasExtension(const std::u16string& path, const std::u16string& extension);

/// The full path of the first dependent file of the printer's driver, in list order, with
/// \p extension (".cfg", ".chm"); empty when the driver information, the list or a match
/// is missing.
std::u16string FindDependentFile(HANDLE printer, const std::u16string& extension);

/// PRINTER_INFO of one level, read again by Refresh.
class CPrinterInfoBuf {
 public:
  CPrinterInfoBuf(HANDLE printer, DWORD level) : m_printer(printer), m_level(level) {}
  /// Level 4 (PRINTER_INFO_4W): the printer's name and attributes.
  explicit CPrinterInfoBuf(HANDLE printer) : CPrinterInfoBuf(printer, 4) {}
  CPrinterInfoBuf(const CPrinterInfoBuf&) = delete;
  CPrinterInfoBuf& operator=(const CPrinterInfoBuf&) = delete;

  /// Frees the held buffer and reads the level again. \returns true when a buffer is held.
  bool Refresh();
  /// The buffer as the level's structure (PRINTER_INFO_2W, ...); null when none is held.
  template <typename T>
  T* Get() const {
    return reinterpret_cast<T*>(m_buffer.get());
  }
  DWORD GetLevel() const { return m_level; }

 private:
  std::unique_ptr<BYTE[]> m_buffer;
  HANDLE m_printer;
  DWORD m_level;
};

/// JOB_INFO of one level for one job, read again by Refresh.
class CJobInfoBuf {
 public:
  CJobInfoBuf(HANDLE printer, DWORD jobId, DWORD level)
      : m_printer(printer), m_jobId(jobId), m_level(level) {}
  CJobInfoBuf(const CJobInfoBuf&) = delete;
  CJobInfoBuf& operator=(const CJobInfoBuf&) = delete;

  /// Frees the held buffer and reads the job again. \returns true when a buffer is held.
  bool Refresh();
  /// The buffer as the level's structure (JOB_INFO_1W, ...); null when none is held.
  template <typename T>
  T* Get() const {
    return reinterpret_cast<T*>(m_buffer.get());
  }
  DWORD GetJobId() const { return m_jobId; }
  DWORD GetLevel() const { return m_level; }

 private:
  std::unique_ptr<BYTE[]> m_buffer;
  HANDLE m_printer;
  DWORD m_jobId;
  DWORD m_level;
};

}  // namespace Qvpf
