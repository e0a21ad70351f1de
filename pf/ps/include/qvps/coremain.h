// pf/ps/include/qvps/coremain.h - PostScript-side helper code: the printer library and the
// helper log
// The printer library (a ".fpl" file beside the plug-in, named by string 2 of the helper
// code's string module) is held process-wide for the credential prompt, which reads a
// string from it. It is loaded as a data file by full path, never through the search
// path and never run: only its string table is used. The helper log is written only
// above a threshold that nothing in the system sets.
#pragma once

#include "win/module.h"
#include "win/types.h"

#include <string>

namespace Qvps {

/// Settings of the helper code (process-wide; no operation of the system changes them).
struct CoreMainSettings {
  HMODULE stringModule = nullptr;  ///< null: the process's main module
  std::u16string folderPrefix;     ///< put before the printer library's name
  int logThreshold = 0;            ///< 0: no log
  std::u16string logName;          ///< the log is "<temp folder><logName>.log"
};
CoreMainSettings& GetCoreMainSettings();

/// String id of the printer library's name in the string module.
inline constexpr UINT kPrinterLibraryNameId = 2;

/// Loads the printer library when it is not held yet. \returns whether it is held. A name
/// that is not a bare file name, or a library that cannot be loaded, gives false (the
/// latter with an ERROR line in the helper log).
bool LoadPrinterLibrary();
/// The held printer library (null until LoadPrinterLibrary succeeded).
HMODULE GetPrinterLibrary();
/// Frees the held printer library.
void FreePrinterLibrary();

/// Log levels.
enum LogLevel : int { kLogNone = 0, kLogInfo, kLogNotice, kLogWarn, kLogError, kLogAssert };

/// Appends one line "QVPS[<level>]: <file>(<line>): <function>: <message>" (at most 255
/// characters, time-stamped) to the helper log when the threshold is set and \p level is
/// not below it; \p file and \p function may be null. \returns -1 without a format,
/// else 0 (also when nothing is due).
int WriteHelperLog(int level, const char* file, int line, const char* function, const char* format,
                   ...) __attribute__((format(printf, 5, 6)));

}  // namespace Qvps
