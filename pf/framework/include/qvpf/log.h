// pf/framework/include/qvpf/log.h - the framework's debug log
// The log is written only when the administrator switches it on: value "Log" of section
// "Log" in the model's ".cfg" file, a flag word read once per process. Each CLog appends
// what is written through it to a file in a "DEBUG_LOG" folder at the root of the Windows
// drive. One process-wide file is shared by every log object: the first that is made
// opens it, the last that goes closes it. Lines are handed to the file whole, under one
// lock, at each flush, so writers on several threads never mix their lines.
#pragma once

#include "win/devmode.h"
#include "win/types.h"

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace Qvpf {

class CDeviceModel;
class IDeviceModelMgr;

/// Bits of the log switch word that the UI plug-in tests.
inline constexpr int32_t kLogPublicDevmode = 0x00000001;
inline constexpr int32_t kLogDmFields = 0x00000002;
inline constexpr int32_t kLogPrivateSettings = 0x00000004;
inline constexpr int32_t kLogAfterMerge = 0x01000000;
inline constexpr int32_t kLogBeforeConvert = 0x02000000;
inline constexpr int32_t kLogAroundDocumentProperties = 0x04000000;
inline constexpr int32_t kLogCallTrace = 0x10000000;

/// The file of the call trace of the UI plug-in's entry points.
inline constexpr char16_t kTraceLogName[] = u"DDI_UM_TRACE_LOG.txt";
/// The file of the dumps.
inline constexpr char16_t kDebugLogName[] = u"DEBUG_LOG.txt";

/// Sets the process's log INI path to \p path when it is still empty: the first caller
/// decides it for the process. \returns true when it was set.
bool SetLogIniPath(const std::u16string& path);
std::u16string GetLogIniPath();

/// The log switch word: 0 until the first log object of the process has loaded it.
int32_t GetLogSwitch();

/// The line buffer of one log object: collects text and hands it to the shared file
/// (line feeds as carriage return and line feed) at each sync.
class CLogLineBuf : public std::streambuf {
 public:
  CLogLineBuf() = default;
  ~CLogLineBuf() override = default;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  std::string m_pending;
};

/// One statement's access to the log. Writes while the switch is 0, or when the file
/// could not be opened, fail silently: the stream is in its bad state.
class CLog : public std::basic_ostream<char> {
 public:
  /// The dump log "DEBUG_LOG.txt", left-aligned. \p unused is ignored (callers pass 1).
  explicit CLog(int unused);
  /// The trace log \p fileName in fixed notation, precision 6: writes "IN <<" when
  /// \p exitFlag is 0, else "OUT>>", and records the timing counters (an entry sets the
  /// start count only when it is 0, an exit sets the end count every time). \p unused is
  /// ignored.
  CLog(std::u16string fileName, int exitFlag, int unused);
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;
  /// Flushes, restores the stream's own buffer and closes the shared file when this was
  /// its last user.
  ~CLog() override;

  /// Loads the switch word on the first call in the process; when it is not 0, opens the
  /// shared file (folder of GetLogFolder, then \p fileName) for appending, or joins it
  /// when it is open already. A link in the file's place is not followed. \returns true
  /// when this object now holds the file.
  bool OpenFile(std::u16string fileName);

  /// The folder of log \p fileName with a trailing "\": "DEBUG_LOG" at the drive root for
  /// "DEBUG_LOG.txt" (case included), "DEBUG_LOG\WIN2000" there for any other name; made
  /// with its parents when missing. Without the trailing "\" when it cannot be made.
  static std::u16string GetLogFolder(std::u16string fileName);

  /// Forgets the switch word, the INI path, the counters and the drive root, and closes
  /// the file, as a new process would start. For hosts and tests.
  static void ResetProcessState();

 private:
  std::streambuf* m_previous = nullptr;
  CLogLineBuf m_line;
  bool m_holdsFile = false;
};

/// Opens the log file \p path for appending, shared for reading and writing, made when
/// missing; a link in the file's place is not followed. INVALID_HANDLE_VALUE on failure.
/// Both the framework log and the plug-in's call trace open their files this way.
HANDLE OpenLogFileForAppend(const std::u16string& path);

/// The Windows directory up to and including its first "\" ("C:\"); kept once computed.
std::u16string GetSystemDriveRoot();

/// (end count - start count) / frequency in seconds, 0 without a frequency; clears the
/// start and end counts.
float GetTraceElapsedSeconds();

/// "<PublicDevmode>", then one line per public field.
void DumpPublicDevmode(CLog& log, const DEVMODEW& devmode);
/// "<dmFields>", then "ON" or "OFF" for each of 29 flags of dmFields.
void DumpDmFields(CLog& log, const DEVMODEW& devmode);

/// "<PrivateDevmode>", then "OutputBin", "OutputMethod", "OutputColor" and (unless the
/// default "PDLKind" is "PS") "BypassPaperType" with their current options, asked of the
/// plug-in device model \p model; a feature that cannot be read gives "Failed to get the
/// setting of <name>". A feature kept encrypted ("*Security:" "Encrypt") is left out.
void DumpPrivateDevmode(CLog& log, CDeviceModel& model);
/// The same dump through the manager.
void DumpPrivateDevmodeDm(CLog& log, IDeviceModelMgr& manager);

/// One dump line: \p name left-aligned in 25 columns, "=  ", \p value, line feed, flush.
template <class T>
void WriteDumpLine(CLog& log, const char* name, const T& value) {
  log.width(25);
  log << name;
  log << "=  " << value << '\n';
  log.flush();
}

}  // namespace Qvpf
