// pf/ps/common/coremain.cpp - printer library binding and the helper log

#include "qvps/coremain.h"

#include "qvpf/codepage.h"
#include "qvpf/jobowner.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/resource.h"
#include "win/system.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Qvps {

namespace coremain_detail {

// Keeps one process-wide handle to the printer library and writes the helper log.
// LoadPrinterLibrary builds the file name from a string resource and the settings, then loads the
// file as data beside the plug-in. If the load fails it reports through WriteHelperLog, which
// formats a line and lets AppendLine add it to a file in the temp folder.
HMODULE g_printerLibrary = nullptr;

const char* LevelName(int level) {
  static const char* const kNames[] = {"NONE", "INFO", "NOTICE", "WARN", "ERROR", "ASSERT"};
  return level >= 0 && level <= kLogAssert ? kNames[level] : "";
}

// Both slash kinds separate, so "src\a/b.cpp" gives "b.cpp". The result points into the given path
// and lives only as long as it does.
const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  return base;
}

// Opens and closes the file for each line. Share mode 0 keeps other writers out meanwhile; if the
// open fails, the line is dropped silently.
void AppendLine(const char* line) {
  const CoreMainSettings& s = GetCoreMainSettings();
  WCHAR temp[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  // GetTempPathW returns 0 on failure and the needed size when the buffer is too small, so neither
  // may be used as a text length.
  if (n == 0 || n > MAX_PATH - 1) return;
  const std::u16string path = std::u16string(temp, n) + s.logName + u".log";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // OPEN_ALWAYS keeps the old content but starts at offset 0; without this seek, new lines would
  // overwrite the oldest ones.
  SetFilePointer(file, 0, nullptr, FILE_END);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[32];
  const int len = std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.wYear,
                                t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  DWORD written = 0;
  WriteFile(file, stamp, static_cast<DWORD>(len), &written, nullptr);
  size_t size = std::strlen(line);
  if (size > 0 && line[size - 1] == '\n') --size;  // the line ends with CR LF below
  WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
}

}  // namespace coremain_detail

namespace cmd = coremain_detail;

CoreMainSettings& GetCoreMainSettings() {
  static CoreMainSettings settings;
  return settings;
}

HMODULE GetPrinterLibrary() { return cmd::g_printerLibrary; }

void FreePrinterLibrary() {
  if (cmd::g_printerLibrary != nullptr) FreeLibrary(cmd::g_printerLibrary);
  // Cleared so that a later LoadPrinterLibrary loads again instead of reporting a freed handle as
  // held.
  cmd::g_printerLibrary = nullptr;
}

bool LoadPrinterLibrary() {
  if (cmd::g_printerLibrary != nullptr) return true;
  const CoreMainSettings& s = GetCoreMainSettings();
  HMODULE strings = s.stringModule != nullptr ? s.stringModule : GetModuleHandleW(nullptr);
  WCHAR text[257] = {};
  // A missing or empty string ends the attempt without a log line.
  if (LoadStringW(strings, kPrinterLibraryNameId, text, 257) <= 0) return false;
  const std::u16string name = s.folderPrefix + text + u".fpl";
  std::u16string path;
  if (!Qvpf::MakePluginSiblingPath(name, &path)) return false;
  cmd::g_printerLibrary = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (cmd::g_printerLibrary != nullptr) return true;
  // Read at once, since the calls made for logging can replace the thread's last error.
  const DWORD error = GetLastError();
  WriteHelperLog(kLogError, "coremain", 609, "LoadPrinterLibrary",
                 "Cannot load the Printer DLL [name = %s, err = %d].",
                 Qvpf::WideToAnsi(name).c_str(), static_cast<int>(error));
  return false;
}

int WriteHelperLog(int level, const char* file, int line, const char* function, const char* format,
                   ...) {
  if (format == nullptr) return -1;
  const int threshold = GetCoreMainSettings().logThreshold;
  // With threshold 4, a WARN (3) is dropped and an ERROR (4) is written.
  if (threshold == 0 || level < threshold) return 0;
  char buffer[256];
  int used = std::snprintf(buffer, sizeof buffer, "QVPS[%s]: ", cmd::LevelName(level));
  // snprintf returns the length it wanted, not what fitted, so used can pass the buffer size. Each
  // later append checks it first, or the remaining size would wrap around.
  if (file != nullptr && used < 255)
    used +=
        std::snprintf(buffer + used, sizeof buffer - used, "%s(%d): ", cmd::BaseName(file), line);
  if (function != nullptr && used < 255)
    used += std::snprintf(buffer + used, sizeof buffer - used, "%s: ", function);
  if (used < 255) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + used, sizeof buffer - used, format, args);
    va_end(args);
  }
  buffer[255] = '\0';
  cmd::AppendLine(buffer);
  return 0;
}

}  // namespace Qvps
