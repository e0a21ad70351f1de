// twain/src/trace.cpp - CDebugTrace: debugger messages and the per-user "Scan.log"
// The log is UTF-16LE text as a text-mode stream writes it (a byte-order mark on a new
// file, CR LF line ends). Nothing here reports a failure: a folder or file that cannot be
// made leaves every write a no-op.

#include "qvtwain/trace.h"

#include "qvtwain/ds_config.h"
#include "qvtwain/ds_text.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/system.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace trace_detail {

constexpr BYTE kByteOrderMark[] = {0xFF, 0xFE};

// A message of any length, formatted in full before it is cut.
std::string formatMessage(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::u16string debuggerStamp() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d| ", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return AnsiToWide(stamp);
}

std::u16string logStamp() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%4d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return AnsiToWide(stamp);
}

// The header keeps one line: line breaks that end the message are left out.
std::u16string withoutTrailingBreaks(std::u16string text) {
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}

bool exists(const std::u16string& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace trace_detail

using namespace trace_detail;

CDebugTrace& DebugTrace() {
  static CDebugTrace trace;
  return trace;
}

CDebugTrace::~CDebugTrace() { Close(); }

std::u16string TraceLogFolder() {
  WCHAR appData[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                       appData) != S_OK)
    return {};
  return std::u16string(appData) + u"\\" + kTraceLogSubfolder;
}

// An open log stays in its folder: only a closed one looks the folder up again.
bool CDebugTrace::Open() {
  if (m_file != nullptr) return true;
  m_folder = TraceLogFolder();
  if (m_folder.empty()) return false;
  SHCreateDirectoryExW(nullptr, m_folder.c_str(), nullptr);
  std::u16string path = m_folder + u"\\Scan.log";
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  m_size = GetFileSize(file, nullptr);
  if (m_size == 0) {
    DWORD written = 0;
    WriteFile(file, kByteOrderMark, sizeof kByteOrderMark, &written, nullptr);
    m_size = GetFileSize(file, nullptr);
  }
  m_file = file;
  return true;
}

// "Scan.log" becomes "Scan.bak" (an older one is lost) and a new "Scan.log" is opened.
bool CDebugTrace::Rotate() {
  std::u16string log = m_folder + u"\\Scan.log";
  std::u16string bak = m_folder + u"\\Scan.bak";
  Close();
  if (!exists(bak)) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
  } else if (!DeleteFileW(bak.c_str())) {
    return false;
  }
  if (!exists(log) || !MoveFileW(log.c_str(), bak.c_str())) return false;
  SetFileAttributesW(bak.c_str(), FILE_ATTRIBUTE_HIDDEN);
  return Open();
}

void CDebugTrace::Line(const std::u16string& text) {
  if (!Open() || m_size == INVALID_FILE_SIZE) return;
  // Text-mode output: each line feed goes out as CR LF.
  const size_t start = m_pending.size();
  const size_t chars = std::min(text.size(), kMaxLineChars);
  for (size_t i = 0; i < chars; ++i) {
    if (text[i] == u'\n') m_pending += u'\r';
    m_pending += text[i];
  }
  m_pending += u"\r\n";
  const DWORD bytes = static_cast<DWORD>((m_pending.size() - start) * sizeof(char16_t));
  if (static_cast<ULONGLONG>(m_size) + bytes > kMaxLogBytes) {
    // The lines held before this one go to the old log, which Rotate() moves away.
    std::u16string line = m_pending.substr(start);
    m_pending.resize(start);
    if (!Rotate()) return;
    m_pending += line;
  }
  m_size += bytes;
}

void CDebugTrace::Flush() {
  if (m_file == nullptr || m_pending.empty()) return;
  DWORD written = 0;
  WriteFile(m_file, m_pending.data(), static_cast<DWORD>(m_pending.size() * sizeof(char16_t)),
            &written, nullptr);
  m_pending.clear();
}

void CDebugTrace::Close() {
  if (m_file == nullptr) return;
  Flush();
  CloseHandle(m_file);
  m_file = nullptr;
}

void CDebugTrace::EntryHeader(const char* function, const std::u16string& text) {
  Line(logStamp() + u" : Function Name = " + AnsiToWide(function != nullptr ? function : "") +
       u" : " + withoutTrailingBreaks(text));
}

void CDebugTrace::common_output(const char* format, va_list args) {
  std::u16string message = AnsiToWide(formatMessage(format, args));
  OutputDebugStringW((debuggerStamp() + message).c_str());
  EntryHeader("CDebugTrace::common_output", message);
  Close();
}

void SetTraceFlags(DWORD flags) { DebugTrace().flags = flags; }
DWORD TraceFlags() { return DebugTrace().flags; }

void TraceError(const char* format, ...) {
  if ((DebugTrace().flags & CDebugTrace::kErrors) == 0) return;
  va_list args;
  va_start(args, format);
  DebugTrace().common_output(format, args);
  va_end(args);
}

void TraceInfo(const char* format, ...) {
  if ((DebugTrace().flags & CDebugTrace::kInformation) == 0) return;
  va_list args;
  va_start(args, format);
  DebugTrace().common_output(format, args);
  va_end(args);
}
