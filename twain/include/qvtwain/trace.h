// twain/include/qvtwain/trace.h - trace log of the data source
// Every part traces through TraceError / TraceInfo (debugger output and "Scan.log" when
// the TRACE bits of "debug.ini" allow) and records its failures with LogParameters, whose
// entries and settings dumps are written whatever TRACE says.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/types.h"

#include <cstdarg>
#include <string>

class CDataSource;

/// The process-wide trace: the TRACE flag word and the one open handle of "Scan.log".
class CDebugTrace {
 public:
  static constexpr DWORD kErrors = 1;       ///< TRACE bit 0
  static constexpr DWORD kInformation = 2;  ///< TRACE bit 1
  /// A line longer than this is cut; the line feed follows it.
  static constexpr size_t kMaxLineChars = 1023;
  /// "Scan.log" is moved to "Scan.bak" before a line would make it larger.
  static constexpr DWORD kMaxLogBytes = 1048576;

  virtual ~CDebugTrace();

  /// Formats the message, sends the time stamp and the message to the debugger and writes
  /// the entry "CDebugTrace::common_output" with the message as its text.
  void common_output(const char* format, va_list args);

  /// Writes the header line of an entry; the file stays open for the dump lines.
  void EntryHeader(const char* function, const std::u16string& text);
  /// Writes one line (cut at kMaxLineChars) followed by a line feed.
  void Line(const std::u16string& text);
  /// Ends the entry: its lines are written and the log file is closed.
  void Close();

  DWORD flags = 0;

 private:
  bool Open();
  bool Rotate();
  void Flush();

  HANDLE m_file = nullptr;  ///< null: not open
  std::u16string m_folder;
  /// The entry's lines not yet written (an entry goes out in one write), and the size the
  /// file has with them; INVALID_FILE_SIZE when its size could not be read.
  std::u16string m_pending;
  DWORD m_size = 0;
};

/// The one trace object of the process.
CDebugTrace& DebugTrace();

/// The TRACE value of "debug.ini": bit 0 error messages, bit 1 information messages.
void SetTraceFlags(DWORD flags);
DWORD TraceFlags();

/// printf-style messages (narrow format; "%s" takes a narrow text in the ANSI code page).
/// Outside texts are passed as arguments, never as the format.
void TraceError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A failure entry under \p function: the header, then the device dump of \p device and
/// the settings dump of \p source where they are given; written whatever TRACE says.
void LogParameters(const CDataSource* source, const DsDeviceParameters* device,
                   const char* function, const char* text);
/// The same with a text in UTF-16.
void LogParametersW(const CDataSource* source, const DsDeviceParameters* device,
                    const char* function, const std::u16string& text);

/// The folder of "Scan.log" below the user's application data, in "%s\%s" with it; empty
/// when the application-data folder is unknown.
std::u16string TraceLogFolder();
