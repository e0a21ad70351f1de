// pf/framework/include/qvpf/bidiexe.h - the bidirectional status program
// The status program named by the description's "*BidiEXE:" shows the device's state; it
// reads what it needs from the user's "Printer Bidi" key of the printer, where the
// property sheets also count how many of them are open.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class IDataMgr;

class CBidiExe {
 public:
  virtual ~CBidiExe() = default;
  /// The printer, its name and the program's path (the description's folder + a bare
  /// "*BidiEXE:" file name). \returns false without printer, name or program.
  bool Init(IDataMgr* dm);
  /// Starts the program with the quoted printer name, and " -u" when \p withUpdate.
  /// \returns true without a program path (nothing started), else whether it started.
  virtual bool Run(bool withUpdate);

  const std::u16string& ProgramPath() const { return m_path; }

 private:
  HANDLE m_printer = nullptr;
  std::u16string m_printerName;
  std::u16string m_path;
};

/// \p argument in quotes as a program's command line reads it back as one argument.
std::u16string QuoteCommandLineArgument(const std::u16string& argument);

/// The printer's sub-key "Printer Bidi" below the user's key of the printer.
struct BidiRegKey {
  HANDLE printer = nullptr;
  std::u16string subKey = u"Printer Bidi";
};

/// Writes "DeviceAddress", "SNMPCNString", "DataFileName", "CorvathFileName",
/// "HelpFileID" (the driver's ".chm" file name + ",11250") and "PollingInterval" (10) in
/// that order. \returns false at the first value that cannot be read or written.
bool WriteBidiRegistryValues(const BidiRegKey& key, IDataMgr* dm);
/// "ReferenceCounter" + 1 (a missing value counts 0). \returns whether it was written.
bool IncrementBidiReferenceCounter(const BidiRegKey& key);
/// "ReferenceCounter" − 1; a missing or 0 counter is left alone and gives false.
bool DecrementBidiReferenceCounter(const BidiRegKey& key);

}  // namespace Qvpf
