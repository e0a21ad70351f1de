// platform/include/host/spooler.h - printers, forms and jobs of the stand-in spooler
// Tests and tools add printers with their driver information here, choose what the
// caller may do with the forms database, and read the bytes of every job. Printer data
// lives in the registry below printerKeyPath(), so saveRegistry() keeps it; in a kept root
// (rootKept()) the spooler also writes it to C:\Windows\System32\spool\printerdata.qvreg
// after each change, so that a later process on the root finds it.
#pragma once

#include "host/host.h"
#include "win/spooler.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace host {

struct PrinterSetup {
  std::u16string name;
  std::u16string server;  ///< empty for a local printer
  DWORD attributes = PRINTER_ATTRIBUTE_LOCAL;
  std::u16string portName = u"LPT1:";
  std::u16string comment;
  std::u16string location;
  std::u16string driverName;
  std::u16string environment = u"Windows x64";
  DWORD driverVersion = 3;
  /// The driver folder (a Windows path); file names below without a folder are in it.
  std::u16string driverFolder;
  std::u16string driverPath;
  std::u16string dataFile;
  std::u16string configFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;  ///< in list order
  std::u16string monitorName;
  std::u16string defaultDataType = u"RAW";
  /// The printer's default DEVMODE (public part and driver data), or empty for none.
  std::vector<uint8_t> devmode;
};

/// Adds (or replaces) a printer; its printer data is kept. In a kept root, a printer this
/// process has no data of gets what an earlier process stored for it there. Its driver
/// counts as installed from then on (AddPrinterW may add another printer of it). No
/// driver event is sent.
void addPrinter(PrinterSetup setup);
void removePrinter(std::u16string_view name);
/// The setup of a printer, dependent files as full paths.
std::optional<PrinterSetup> printer(std::u16string_view name);

/// The registry key of a printer below HKEY_LOCAL_MACHINE; its sub-key
/// "PrinterDriverData" holds the printer data.
std::u16string printerKeyPath(std::u16string_view printerName);

/// Whether the current user administers the printer \p printerName (the default: yes).
/// When not, OpenPrinterW asking for PRINTER_ACCESS_ADMINISTER (PRINTER_ALL_ACCESS
/// included) fails with ERROR_ACCESS_DENIED, and through a handle without that access
/// printer-data writes and deletes and SetPrinterW levels 2 and 8 fail with
/// ERROR_ACCESS_DENIED; level 9 (the user's own DEVMODE) stays allowed. resetAll()
/// makes the user administrator of every printer again.
void setPrinterAdministrator(std::u16string_view printerName, bool administrator);

/// What the caller may do with the forms database: 1 only read, 2 add and delete but not
/// change, 3 add, change and delete (the default).
enum class FormAccess { ReadOnly = 1, AddDelete = 2, Full = 3 };
void setFormAccess(FormAccess access);

struct Form {
  std::u16string name;
  DWORD flags = FORM_USER;
  SIZEL size{};
  RECTL imageableArea{};
};
/// The predefined forms in their order (position n-1 is the paper size DMPAPER n).
const std::vector<Form>& predefinedForms();
/// The whole database as EnumFormsW gives it.
std::vector<Form> forms();

struct Job {
  DWORD id = 0;
  std::u16string printer;
  std::u16string document;
  std::u16string datatype;
  std::vector<uint8_t> bytes;
  DWORD pages = 0;
  DWORD status = 0;
  DWORD priority = 1;
  std::u16string user;     ///< the submitting account, at StartDocPrinterW
  std::u16string machine;  ///< "\\\\" and the submitting machine's name
  SYSTEMTIME submitted{};  ///< UTC, at StartDocPrinterW
  bool ended = false;      ///< EndDocPrinter was called
  bool aborted = false;    ///< AbortPrinter was called
  /// The byte count asked of each WritePrinter call on the job, in order (failed calls
  /// included).
  std::vector<DWORD> writes;
  /// Bytes taken while host::setWritePrinterDiscards was set (not kept in \p bytes).
  uint64_t discardedBytes = 0;
};
/// Every job of the process in the order started (\p printer empty: of all printers).
std::vector<Job> jobs(std::u16string_view printer = {});
/// Writes the bytes of those jobs to \p out one after the other, without a copy of them;
/// false when \p out fails.
bool writeJobBytes(std::u16string_view printer, std::ostream& out);
/// The number of bytes of those jobs.
uint64_t jobByteCount(std::u16string_view printer = {});

/// Makes WritePrinter write at most \p maxBytes a call: a short write answers TRUE with
/// fewer bytes written. nullopt: no limit. resetAll() ends it.
void setWritePrinterLimit(std::optional<DWORD> maxBytes);
/// While set, every WritePrinter fails (FALSE, ERROR_WRITE_FAULT, nothing written).
void setWritePrinterFails(bool fails);
/// While set, WritePrinter takes the bytes without keeping them (a null printer for
/// long streams): they are only counted in Job::discardedBytes. resetAll() ends it.
void setWritePrinterDiscards(bool discards);

}  // namespace host
