// platform/src/spooler/spooler.cpp - printers, driver information, printer data, forms, jobs
// Printer data is the registry below each printer's key; printers, forms and jobs are
// host state. Info buffers are packed as on the platform: the structures first, then the
// DEVMODEs and strings they point at.

#include "win/spooler.h"

#include "common/text.h"
#include "host/printui.h"
#include "host/registry.h"
#include "host/spooler.h"
#include "process_state.h"
#include "registry/registry_rights.h"
#include "spooler/spooler_state.h"
#include "win/error.h"
#include "win/printoemui.h"
#include "win/registry.h"
#include "win/system.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace {

// Ends in a backslash so that a printer name can be added directly. keepPrinterData has to cut it
// off to name the key itself.
constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\";

// In a kept root the printers' keys are also on disk, as the spooler keeps them: written
// after every change of printer data, read when a printer is added by a later process.
std::filesystem::path printerDataStore() {
  return host::hostPath(u"C:\\Windows\\System32\\spool\\printerdata.qvreg");
}

// Saves the whole Printers key, not one printer, so the file replaces what was there. Without a
// kept root it does nothing. A failure to create the folder is not reported.
void keepPrinterData() {
  if (!host::rootKept()) return;
  const auto file = printerDataStore();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::u16string_view printers(kPrintersKey);
  host::saveRegistryKey(HKEY_LOCAL_MACHINE, printers.substr(0, printers.size() - 1), file);
}

// Reads one printer's key back from the file. A key already in the registry wins, since it may
// hold changes made in this process.
void restorePrinterData(std::u16string_view name) {
  const std::u16string key = host::printerKeyPath(name);
  if (!host::rootKept() || host::regKeyExists(HKEY_LOCAL_MACHINE, key)) return;
  std::error_code ec;
  const auto file = printerDataStore();
  if (std::filesystem::exists(file, ec)) host::mergeRegistryKey(file, HKEY_LOCAL_MACHINE, key);
}

// A printer and its per-user settings. userDevmode is what level 9 reads and writes; level 8 works
// on setup.devmode, the default for the printer.
struct Printer {
  host::PrinterSetup setup;
  std::vector<BYTE> userDevmode;  // level 9
};

// What a printer handle refers to. It keeps the name and not a pointer, so a handle outlives its
// printer without dangling: calls on it then fail with ERROR_INVALID_PRINTER_NAME.
struct OpenHandle {
  std::u16string printer;  // folded name
  ACCESS_MASK access = PRINTER_ACCESS_USE;
  DWORD job = 0;  // job started on this handle, 0 when none
  // True between StartPagePrinter and EndPagePrinter. Ending or aborting the job clears it, so the
  // next job on the handle starts without an open page.
  bool pageOpen = false;
};

// A job as the spooler keeps it: its bytes in pieces that never move, so that a long
// stream of WritePrinter calls copies each byte once.
struct SpoolJob : host::Job {
  // Smallest capacity of a new piece, 1 MiB, so that many small writes share one allocation.
  static constexpr size_t kPiece = size_t{1} << 20;
  // Growing the outer vector moves the inner vectors, not the bytes they own.
  std::vector<std::vector<uint8_t>> pieces;
  // Total over all pieces, kept so that size queries need not walk them.
  size_t size = 0;

  // Fills the last piece up to its capacity and puts the rest in a new one. Two writes of 600 KiB
  // show it: the first opens a piece of 1 MiB, the second puts 424 KiB there and 176 KiB in a new
  // piece.
  void append(const BYTE* b, size_t n) {
    size += n;
    while (n > 0) {
      if (pieces.empty() || pieces.back().size() == pieces.back().capacity()) {
        pieces.emplace_back();
        // A write larger than a piece gets one that holds all that is left of it, so the loop ends
        // after this round.
        pieces.back().reserve(std::max(kPiece, n));
      }
      std::vector<uint8_t>& last = pieces.back();
      // Taking no more than the free capacity keeps insert from reallocating, which would copy the
      // earlier bytes again.
      const size_t take = std::min(n, last.capacity() - last.size());
      last.insert(last.end(), b, b + take);
      b += take;
      n -= take;
    }
  }
  /// The job with its bytes in one piece.
  host::Job whole() const {
    // Copies only the host::Job part; the bytes are then joined from the pieces.
    host::Job j = *this;
    j.bytes.reserve(size);
    for (const auto& p : pieces) j.bytes.insert(j.bytes.end(), p.begin(), p.end());
    return j;
  }
};

// The state behind all spooler calls. Names are folded before they serve as keys, so lookups
// ignore case.
struct Spooler {
  // Recursive because spooler functions call each other while they hold it: ClosePrinter, for one,
  // calls EndDocPrinter.
  std::recursive_mutex lock;
  std::map<std::u16string, Printer> printers;  // by folded name
  // The installed drivers by folded name: the driver part of a printer's setup.
  std::map<std::u16string, host::PrinterSetup> drivers;
  std::map<ULONG_PTR, OpenHandle> handles;
  ULONG_PTR nextHandle = 0x2000;
  std::vector<host::Form> userForms;
  host::FormAccess formAccess = host::FormAccess::Full;
  // Finished jobs stay in the list, so their bytes and status can be read until a reset. Adding a
  // job can move the others, so a pointer from jobOf must not be kept across StartDocPrinterW.
  std::vector<SpoolJob> jobs;
  DWORD nextJob = 1;
  // Holds the exceptions: a printer not named here may be administered by the user.
  std::set<std::u16string> notAdministered;  // folded names of printers the user cannot administer

  // nextHandle is left alone, so a handle kept from before the reset is not taken for one opened
  // later. Job numbers do start again at 1.
  void clear() {
    printers.clear();
    drivers.clear();
    handles.clear();
    userForms.clear();
    formAccess = host::FormAccess::Full;
    notAdministered.clear();
    jobs.clear();
    nextJob = 1;
  }
};

Spooler& spooler() {
  static Spooler s;
  return s;
}

const bool kSpoolerResetRegistered = host::registerReset([] {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  spooler().clear();
});

// Sets the last error itself, so callers can simply return on null. The pointer holds until the
// handle is closed, since map entries do not move.
OpenHandle* handleOf(HANDLE h) {
  auto it = spooler().handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == spooler().handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}

// Two lookups with two errors: an unknown handle gives ERROR_INVALID_HANDLE, a known handle whose
// printer is gone gives ERROR_INVALID_PRINTER_NAME.
Printer* printerOf(HANDLE h) {
  OpenHandle* oh = handleOf(h);
  if (oh == nullptr) return nullptr;
  auto it = spooler().printers.find(oh->printer);
  if (it == spooler().printers.end()) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  return &it->second;
}

// Gives null without setting the last error, so each caller picks the error that fits its own
// call.
SpoolJob* jobOf(DWORD id) {
  for (auto& j : spooler().jobs)
    if (j.id == id) return &j;
  return nullptr;
}

// Keeps the driver of a printer as installed.
void installDriverOf(const host::PrinterSetup& s) {
  // A printer without a driver name installs nothing.
  if (s.driverName.empty()) return;
  // Only the driver's fields are copied. AddPrinterW starts a new printer from this record, so the
  // first printer's name, port, comment and settings must not be in it.
  host::PrinterSetup d;
  d.driverName = s.driverName;
  d.environment = s.environment;
  d.driverVersion = s.driverVersion;
  d.driverFolder = s.driverFolder;
  d.driverPath = s.driverPath;
  d.dataFile = s.dataFile;
  d.configFile = s.configFile;
  d.helpFile = s.helpFile;
  d.dependentFiles = s.dependentFiles;
  d.monitorName = s.monitorName;
  d.defaultDataType = s.defaultDataType;
  spooler().drivers[qv::folded(s.driverName)] = std::move(d);
}

// Puts the driver folder before a bare file name. A name with a backslash or colon already says
// where it is and stays as given, as does an empty one. With folder "C:\drv", "a.dll" becomes
// "C:\drv\a.dll".
std::u16string fullPath(const host::PrinterSetup& s, const std::u16string& file) {
  if (file.empty() || file.find_first_of(u"\\:") != std::u16string::npos || s.driverFolder.empty())
    return file;
  return s.driverFolder + u"\\" + file;
}

// Lays out one info buffer. With no buffer (or one too small) it only counts.
class Packer {
 public:
  // Counting starts behind the structures, so the strings and DEVMODEs follow them in the buffer.
  Packer(LPBYTE buf, DWORD size, size_t structBytes)
      : m_buf(buf), m_size(size), m_used(structBytes) {}
  bool writing() const { return m_buf != nullptr && m_fits; }
  void setFits(bool fits) { m_fits = fits; }
  // Strings start at even offsets. The length is counted in either pass, but a pointer comes back
  // only when writing. With nullWhenEmpty an empty text takes no room and gives null; otherwise it
  // takes one closing null.
  LPWSTR str(std::u16string_view s, bool nullWhenEmpty = false) {
    if (nullWhenEmpty && s.empty()) return nullptr;
    m_used = (m_used + 1) & ~size_t{1};
    size_t at = m_used;
    m_used += (s.size() + 1) * 2;
    if (!writing()) return nullptr;
    auto* p = reinterpret_cast<LPWSTR>(m_buf + at);
    qv::copyZ(p, s);
    return p;
  }
  // A multi-sz: each text with its null, one more null at the end.
  LPWSTR multi(const std::vector<std::u16string>& list) {
    std::u16string block;
    for (const auto& s : list) {
      block += s;
      block += u'\0';
    }
    // str adds the last null, which closes the list: "a" and "b" take five characters in all.
    return str(block);
  }
  LPBYTE bytes(const std::vector<BYTE>& data, bool nullWhenEmpty = true) {
    if (nullWhenEmpty && data.empty()) return nullptr;
    // DEVMODEs and value data start at multiples of eight. When a string ended at offset 26, the
    // data goes to 32, and the gap counts towards the size needed.
    m_used = (m_used + 7) & ~size_t{7};
    size_t at = m_used;
    m_used += data.size();
    if (!writing()) return nullptr;
    if (!data.empty()) std::memcpy(m_buf + at, data.data(), data.size());
    return m_buf + at;
  }
  DWORD needed() const { return static_cast<DWORD>(m_used); }
  DWORD size() const { return m_size; }
  LPBYTE buffer() const { return m_buf; }

 private:
  LPBYTE m_buf;
  DWORD m_size;
  size_t m_used;
  bool m_fits = false;
};

// Runs \p fill once to count, then, when the buffer is big enough, again to write.
template <typename Fill>
BOOL pack(LPBYTE buf, DWORD cb, LPDWORD needed, size_t structBytes, Fill fill) {
  // The counting pass has no buffer, so fill must make the same calls in both passes and must not
  // use the pointers it gets here. If the passes differed, the second could write past the size
  // that was checked.
  Packer count(nullptr, 0, structBytes);
  fill(count);
  // Set before the size check, so the caller learns the size on failure as well as on success.
  if (needed != nullptr) *needed = count.needed();
  if (buf == nullptr || cb < count.needed()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(buf, 0, structBytes);
  Packer write(buf, cb, structBytes);
  // Set only after the size check above; until then writing() is false and nothing is copied.
  write.setFits(true);
  fill(write);
  return TRUE;
}

LPDEVMODEW devmodeIn(Packer& p, const std::vector<BYTE>& dm) {
  return reinterpret_cast<LPDEVMODEW>(p.bytes(dm));
}

// Fills a local structure and copies it to at only in the writing pass, since at is null while
// counting. The strings are placed in the order of the p.str calls, which does not affect the
// caller.
void fillPrinter(Packer& p, BYTE* at, DWORD level, const Printer& pr) {
  const auto& s = pr.setup;
  switch (level) {
    case 1: {
      // As the spooler describes a printer: "name,driver,location", the icon flag.
      constexpr DWORD kPrinterIconFlag = 0x00800000;  // PRINTER_ENUM_ICON8
      PRINTER_INFO_1W i{};
      i.Flags = kPrinterIconFlag;
      i.pDescription = p.str(s.name + u"," + s.driverName + u"," + s.location);
      i.pName = p.str(s.name);
      i.pComment = p.str(s.comment);
      if (p.writing()) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 2: {
      PRINTER_INFO_2W i{};
      // A local printer has no server, and callers expect null there rather than an empty text.
      i.pServerName = p.str(s.server, true);
      i.pPrinterName = p.str(s.name);
      i.pShareName = p.str(u"");
      i.pPortName = p.str(s.portName);
      i.pDriverName = p.str(s.driverName);
      i.pComment = p.str(s.comment);
      i.pLocation = p.str(s.location);
      i.pDevMode = devmodeIn(p, s.devmode);
      i.pSepFile = p.str(u"");
      i.pPrintProcessor = p.str(u"winprint");
      i.pDatatype = p.str(s.defaultDataType);
      i.pParameters = p.str(u"");
      i.Attributes = s.attributes;
      i.Priority = 1;
      i.DefaultPriority = 1;
      // Counts the printer's unfinished jobs. Finished ones are still in the list and must be left
      // out.
      DWORD jobs = 0;
      for (const auto& j : spooler().jobs)
        if (qv::equalsNoCase(j.printer, s.name) && !j.ended) ++jobs;
      i.cJobs = jobs;
      if (p.writing()) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 4: {
      PRINTER_INFO_4W i{};
      i.pPrinterName = p.str(s.name);
      i.pServerName = p.str(s.server, true);
      i.Attributes = s.attributes;
      if (p.writing()) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 5: {
      PRINTER_INFO_5W i{};
      i.pPrinterName = p.str(s.name);
      i.pPortName = p.str(s.portName);
      i.Attributes = s.attributes;
      i.DeviceNotSelectedTimeout = 15000;
      i.TransmissionRetryTimeout = 45000;
      if (p.writing()) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 8:
    case 9: {
      PRINTER_INFO_8W i{};
      // Levels 8 and 9 share one layout, a single DEVMODE pointer, so one structure serves both.
      // It is null when no DEVMODE is set.
      i.pDevMode = devmodeIn(p, level == 8 ? s.devmode : pr.userDevmode);
      if (p.writing()) std::memcpy(at, &i, sizeof i);
      break;
    }
  }
}

// 0 stands for a level that is not supported, which callers turn into ERROR_INVALID_LEVEL.
size_t printerInfoSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
    default: return 0;
  }
}

// A DEVMODE is its public part followed by the driver's private bytes, so both sizes count: 220
// and 100 give 320 bytes. Null gives an empty vector, which later reads back as a null pointer.
std::vector<BYTE> copyDevmode(const DEVMODEW* dm) {
  if (dm == nullptr) return {};
  const auto* b = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(b, b + dm->dmSize + dm->dmDriverExtra);
}

// Uses the name as the printer was set up, not the folded one. The key name may itself hold
// backslashes and so name a deeper key.
std::u16string printerDataKey(const Printer& p, LPCWSTR keyName) {
  return std::u16string(kPrintersKey) + p.setup.name + u"\\" + std::u16string(qv::view(keyName));
}

// ---- forms -----------------------------------------------------------------------------

std::vector<host::Form> allForms() {
  auto out = qv::predefinedFormTable();
  out.insert(out.end(), spooler().userForms.begin(), spooler().userForms.end());
  return out;
}

void fillForm(Packer& p, BYTE* at, const host::Form& f) {
  FORM_INFO_1W i{};
  i.Flags = f.flags;
  i.pName = p.str(f.name);
  i.Size = f.size;
  i.ImageableArea = f.imageableArea;
  if (p.writing()) std::memcpy(at, &i, sizeof i);
}

// A form needs a name and a size above zero both ways. The imageable area is not checked.
bool validForm(const FORM_INFO_1W* f) {
  return f != nullptr && f->pName != nullptr && f->pName[0] != 0 && f->Size.cx > 0 &&
         f->Size.cy > 0;
}

// Points into userForms, so the result must not be used after a form is added or deleted.
host::Form* findUserForm(std::u16string_view name) {
  for (auto& f : spooler().userForms)
    if (qv::equalsNoCase(f.name, name)) return &f;
  return nullptr;
}

bool isPredefined(std::u16string_view name) {
  for (const auto& f : qv::predefinedFormTable())
    if (qv::equalsNoCase(f.name, name)) return true;
  return false;
}

// Lets BOOL functions set the error and return in one statement.
BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Changing printer data and the printer's settings needs administer access on the handle;
// a user who administers the printer may change them through any handle.
bool mayAdminister(const OpenHandle& h) {
  // One of the two is enough. A handle opened for use alone still passes when the user administers
  // the printer, and a handle opened with administer access keeps it when the right is taken away
  // later.
  return (h.access & PRINTER_ACCESS_ADMINISTER) != 0 ||
         spooler().notAdministered.count(h.printer) == 0;
}

}  // namespace

// ---- printers --------------------------------------------------------------------------

BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  // The output handle is cleared before the checks that follow, so a failed open leaves null in
  // it.
  if (phPrinter == nullptr) return fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  auto key = qv::folded(qv::view(pPrinterName));
  if (spooler().printers.find(key) == spooler().printers.end())
    return fail(ERROR_INVALID_PRINTER_NAME);
  OpenHandle h;
  h.printer = key;
  // A DesiredAccess of 0 counts as not given, and the handle keeps PRINTER_ACCESS_USE.
  if (pDefault != nullptr && pDefault->DesiredAccess != 0) h.access = pDefault->DesiredAccess;
  // Refused at opening, before a handle is issued, so a handle with administer access exists only
  // if the user had the right at that time.
  if ((h.access & PRINTER_ACCESS_ADMINISTER) != 0 && spooler().notAdministered.count(key) != 0)
    return fail(ERROR_ACCESS_DENIED);
  // The handle is a number looked up in the table and not a pointer, so a stale or invented one is
  // refused by handleOf.
  auto id = spooler().nextHandle;
  spooler().nextHandle += 4;
  spooler().handles[id] = h;
  *phPrinter = reinterpret_cast<HANDLE>(id);
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  OpenHandle* h = handleOf(hPrinter);
  if (h == nullptr) return FALSE;
  // An unfinished job is ended, not dropped. This must come before the erase, because
  // EndDocPrinter finds the job through the handle.
  if (h->job != 0) EndDocPrinter(hPrinter);
  spooler().handles.erase(reinterpret_cast<ULONG_PTR>(hPrinter));
  return TRUE;
}

// Adds a printer for a driver that is already installed, from a level 2 structure, and returns an
// open handle with full access. Name, port, driver and print processor must be given and not
// empty, though the print processor is not kept.
HANDLE AddPrinterW(LPWSTR, DWORD Level, LPBYTE pPrinter) {
  if (Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return nullptr;
  }
  const auto* i = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
  auto given = [](LPCWSTR s) { return s != nullptr && s[0] != 0; };
  if (i == nullptr || !given(i->pPrinterName) || !given(i->pPortName) || !given(i->pDriverName) ||
      !given(i->pPrintProcessor)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  host::PrinterSetup setup;
  {
    std::lock_guard<std::recursive_mutex> g(spooler().lock);
    const std::u16string key = qv::folded(qv::view(i->pPrinterName));
    // The name is checked in the same locked block that stores the printer, so two threads cannot
    // both add it.
    if (spooler().printers.count(key) != 0) {
      SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
      return nullptr;
    }
    auto driver = spooler().drivers.find(qv::folded(qv::view(i->pDriverName)));
    if (driver == spooler().drivers.end()) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return nullptr;
    }
    // Starts from the driver's record, which brings the files, version and default data type. The
    // fields of the structure then go over it.
    setup = driver->second;
    setup.name = i->pPrinterName;
    setup.portName = i->pPortName;
    // A printer added here is local whatever the caller passes: the network bit is removed and the
    // local bit set. EnumPrintersW sorts by these bits.
    setup.attributes = (i->Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
    if (i->pComment != nullptr) setup.comment = i->pComment;
    if (i->pLocation != nullptr) setup.location = i->pLocation;
    if (given(i->pDatatype)) setup.defaultDataType = i->pDatatype;
    if (i->pDevMode != nullptr) setup.devmode = copyDevmode(i->pDevMode);
    spooler().printers[key] = Printer{setup, {}};
  }
  // The spooler tells the driver once the printer is there, outside its lock.
  if (host::hasUiPlugin(setup.name)) host::sendPrinterEvent(setup.name, PRINTER_EVENT_INITIALIZE);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  OpenPrinterW(setup.name.data(), &h, &all);
  return h;
}

// Works in two locked parts with the driver's event between them. The name is copied in the first
// part, because the pointer to the printer may no longer hold after the lock is released.
BOOL DeletePrinter(HANDLE hPrinter) {
  std::u16string name;
  {
    std::lock_guard<std::recursive_mutex> g(spooler().lock);
    Printer* p = printerOf(hPrinter);
    if (p == nullptr) return FALSE;
    // Needs the DELETE right on this handle. PRINTER_ALL_ACCESS includes it; a handle opened
    // without a desired access does not have it.
    if ((handleOf(hPrinter)->access & DELETE) == 0) return fail(ERROR_ACCESS_DENIED);
    name = p->setup.name;
  }
  // Sent while the printer still exists, so the driver can open it and read its data during the
  // event.
  if (host::hasUiPlugin(name)) host::sendPrinterEvent(name, PRINTER_EVENT_DELETE);
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  spooler().printers.erase(qv::folded(name));
  // The name is cleared here too, or a later printer of the same name would begin without
  // administration rights.
  spooler().notAdministered.erase(qv::folded(name));
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, host::printerKeyPath(name).c_str());
  // Saving now takes the deleted key out of the file, so a later process does not restore it.
  keepPrinterData();
  return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  Printer* p = printerOf(hPrinter);
  if (p == nullptr) return FALSE;
  size_t structBytes = printerInfoSize(Level);
  if (structBytes == 0) return fail(ERROR_INVALID_LEVEL);
  // The lock is held through both passes of pack, so the printer cannot change between counting
  // and writing.
  return pack(pPrinter, cbBuf, pcbNeeded, structBytes,
              [&](Packer& pk) { fillPrinter(pk, pk.buffer(), Level, *p); });
}

BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  Printer* p = printerOf(hPrinter);
  if (p == nullptr) return FALSE;
  // Level 9 holds the user's own settings and needs no administer right; levels 2 and 8 change the
  // printer for everyone.
  if ((Level == 2 || Level == 8) && !mayAdminister(*handleOf(hPrinter)))
    return fail(ERROR_ACCESS_DENIED);
  switch (Level) {
    // Level 0 carries a command instead of a structure. The command is ignored and the call
    // succeeds.
    case 0:
      return TRUE;
    case 2: {
      if (pPrinter == nullptr) return fail(ERROR_INVALID_PARAMETER);
      auto* i = reinterpret_cast<PRINTER_INFO_2W*>(pPrinter);
      // In level 2 a null pointer means "leave as it is", so DEVMODE, comment and location change
      // only when given. The attributes have no such mark and are taken over each time, which is
      // why callers normally read the structure first.
      if (i->pDevMode != nullptr) p->setup.devmode = copyDevmode(i->pDevMode);
      if (i->pComment != nullptr) p->setup.comment = i->pComment;
      if (i->pLocation != nullptr) p->setup.location = i->pLocation;
      if (i->pDatatype != nullptr && i->pDatatype[0] != 0) p->setup.defaultDataType = i->pDatatype;
      p->setup.attributes = i->Attributes;
      return TRUE;
    }
    case 8:
    case 9: {
      if (pPrinter == nullptr) return fail(ERROR_INVALID_PARAMETER);
      // Both levels have the same layout. Unlike level 2, a null DEVMODE here clears the stored
      // one.
      auto* i = reinterpret_cast<PRINTER_INFO_8W*>(pPrinter);
      (Level == 8 ? p->setup.devmode : p->userDevmode) = copyDevmode(i->pDevMode);
      return TRUE;
    }
    default:
      return fail(ERROR_INVALID_LEVEL);
  }
}

// Lists local printers, network connections or both, as Flags asks. The count is 0 unless the
// buffer was filled, so after a failure only the needed size is of use.
BOOL EnumPrintersW(DWORD Flags, LPWSTR, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                   LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (pcReturned != nullptr) *pcReturned = 0;
  // Only levels 2, 4 and 5 can be listed, though GetPrinterW knows more.
  size_t one = Level == 2 || Level == 4 || Level == 5 ? printerInfoSize(Level) : 0;
  if (one == 0) return fail(ERROR_INVALID_LEVEL);
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  std::vector<const Printer*> list;
  for (const auto& [k, p] : spooler().printers) {
    bool local = (p.setup.attributes & PRINTER_ATTRIBUTE_NETWORK) == 0;
    if ((local && (Flags & PRINTER_ENUM_LOCAL)) || (!local && (Flags & PRINTER_ENUM_CONNECTIONS)))
      list.push_back(&p);
  }
  // The structures stand in a row at the start, one * list.size() bytes, and the texts of all
  // printers follow them.
  BOOL ok = pack(pPrinterEnum, cbBuf, pcbNeeded, one * list.size(), [&](Packer& pk) {
    for (size_t i = 0; i < list.size(); ++i)
      fillPrinter(pk, pk.buffer() == nullptr ? nullptr : pk.buffer() + i * one, Level, *list[i]);
  });
  if (ok && pcReturned != nullptr) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  Printer* p = printerOf(hPrinter);
  if (p == nullptr) return FALSE;
  const auto& s = p->setup;
  if (s.driverName.empty()) return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  size_t structBytes = Level == 1   ? sizeof(DRIVER_INFO_1W)
                       : Level == 2 ? sizeof(DRIVER_INFO_2W)
                       : Level == 3 ? sizeof(DRIVER_INFO_3W)
                                    : 0;
  if (structBytes == 0) return fail(ERROR_INVALID_LEVEL);
  return pack(pDriverInfo, cbBuf, pcbNeeded, structBytes, [&](Packer& pk) {
    // Level 2 is the first part of level 3 with the same fields in the same order, so one
    // structure serves both and structBytes decides how much is copied.
    DRIVER_INFO_3W i{};
    if (Level == 1) {
      DRIVER_INFO_1W one{pk.str(s.driverName)};
      if (pk.writing()) std::memcpy(pk.buffer(), &one, sizeof one);
      return;
    }
    i.cVersion = s.driverVersion;
    i.pName = pk.str(s.driverName);
    i.pEnvironment = pk.str(s.environment);
    i.pDriverPath = pk.str(fullPath(s, s.driverPath));
    i.pDataFile = pk.str(fullPath(s, s.dataFile));
    i.pConfigFile = pk.str(fullPath(s, s.configFile));
    // These strings exist at level 3 only. Packing them for level 2 would ask for room that no
    // field there points at.
    if (Level == 3) {
      i.pHelpFile = pk.str(fullPath(s, s.helpFile), true);
      std::vector<std::u16string> deps;
      for (const auto& d : s.dependentFiles) deps.push_back(fullPath(s, d));
      i.pDependentFiles = deps.empty() ? nullptr : pk.multi(deps);
      i.pMonitorName = pk.str(s.monitorName, true);
      i.pDefaultDataType = pk.str(s.defaultDataType, true);
    }
    if (pk.writing()) std::memcpy(pk.buffer(), &i, structBytes);
  });
}

// ---- printer data ----------------------------------------------------------------------

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                        LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  // The spooler's lock covers only the building of the key path. The registry is read after it is
  // released.
  std::u16string key;
  {
    std::lock_guard<std::recursive_mutex> g(spooler().lock);
    Printer* p = printerOf(hPrinter);
    if (p == nullptr) return ERROR_INVALID_HANDLE;
    if (qv::view(pKeyName).empty()) return ERROR_INVALID_PARAMETER;
    key = printerDataKey(*p, pKeyName);
  }
  HKEY h = nullptr;
  LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h);
  if (rc != ERROR_SUCCESS) return rc;
  DWORD type = 0, size = 0;
  rc = RegQueryValueExW(h, pValueName, nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    // Size and type are reported before the room is checked, so a first call with nSize 0 gets
    // ERROR_MORE_DATA together with the size to allocate. An empty value succeeds without a
    // buffer.
    if (pcbNeeded != nullptr) *pcbNeeded = size;
    if (pType != nullptr) *pType = type;
    if (size > nSize) {
      rc = ERROR_MORE_DATA;
    } else if (size > 0) {
      if (pData == nullptr) {
        rc = ERROR_INVALID_PARAMETER;
      } else {
        DWORD cb = nSize;
        rc = RegQueryValueExW(h, pValueName, nullptr, nullptr, pData, &cb);
      }
    }
  }
  RegCloseKey(h);
  return rc;
}

// Creates the key when it is missing, so the first value written for a printer also makes its key.
// Like the other printer data calls it returns the error code.
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                        const BYTE* pData, DWORD cbData) {
  std::u16string key;
  {
    std::lock_guard<std::recursive_mutex> g(spooler().lock);
    Printer* p = printerOf(hPrinter);
    if (p == nullptr) return ERROR_INVALID_HANDLE;
    if (qv::view(pKeyName).empty()) return ERROR_INVALID_PARAMETER;
    // Checked here because the value is stored in the registry by this function, which does not
    // know the rights of a printer handle.
    if (!mayAdminister(*handleOf(hPrinter))) return ERROR_ACCESS_DENIED;
    key = printerDataKey(*p, pKeyName);
  }
  qv::RegistryServiceScope service;
  HKEY h = nullptr;
  LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExW(h, pValueName, 0, Type, pData, cbData);
  RegCloseKey(h);
  // Only a successful change is written to disk; a failed one left nothing new to save.
  if (rc == ERROR_SUCCESS) keepPrinterData();
  return rc;
}

// Deletes one value and leaves its key in place, even when the key is then empty. A missing key or
// value is reported with the registry's error.
DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  std::u16string key;
  {
    std::lock_guard<std::recursive_mutex> g(spooler().lock);
    Printer* p = printerOf(hPrinter);
    if (p == nullptr) return ERROR_INVALID_HANDLE;
    if (!mayAdminister(*handleOf(hPrinter))) return ERROR_ACCESS_DENIED;
    key = printerDataKey(*p, pKeyName);
  }
  qv::RegistryServiceScope service;
  HKEY h = nullptr;
  LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &h);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegDeleteValueW(h, pValueName);
  RegCloseKey(h);
  if (rc == ERROR_SUCCESS) keepPrinterData();
  return rc;
}

// Reads all values of the key into memory first and packs them afterwards. Both passes of pack so
// see the same values, even if another thread changes the registry meanwhile.
DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues,
                         DWORD cbEnumValues, LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (pnEnumValues != nullptr) *pnEnumValues = 0;
  std::u16string key;
  {
    std::lock_guard<std::recursive_mutex> g(spooler().lock);
    Printer* p = printerOf(hPrinter);
    if (p == nullptr) return ERROR_INVALID_HANDLE;
    key = printerDataKey(*p, pKeyName);
  }
  HKEY h = nullptr;
  LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h);
  if (rc != ERROR_SUCCESS) return rc;
  struct Item {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::vector<Item> items;
  for (DWORD i = 0;; ++i) {
    WCHAR name[16384];
    DWORD cch = 16384, type = 0, cb = 0;
    // With no data buffer this call gives the name, type and data size. Any failure, the end of
    // the list included, stops the loop.
    if (RegEnumValueW(h, i, name, &cch, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) break;
    Item it{name, type, std::vector<BYTE>(cb)};
    // The first call replaced cch with the length of the name, so the full size of the buffer must
    // be set again before the second.
    cch = 16384;
    RegEnumValueW(h, i, name, &cch, nullptr, nullptr, it.data.data(), &cb);
    items.push_back(std::move(it));
  }
  RegCloseKey(h);
  size_t one = sizeof(PRINTER_ENUM_VALUESW);
  BOOL ok = pack(pEnumValues, cbEnumValues, pcbEnumValues, one * items.size(), [&](Packer& pk) {
    for (size_t i = 0; i < items.size(); ++i) {
      PRINTER_ENUM_VALUESW v{};
      v.pValueName = pk.str(items[i].name);
      // Counted in bytes with the closing null: a name of four letters gives (4 + 1) * 2 = 10.
      v.cbValueName = static_cast<DWORD>((items[i].name.size() + 1) * 2);
      v.dwType = items[i].type;
      v.pData = pk.bytes(items[i].data);
      v.cbData = static_cast<DWORD>(items[i].data.size());
      if (pk.writing()) std::memcpy(pk.buffer() + i * one, &v, one);
    }
  });
  // pack reports a short buffer through the last error, while this function returns its code, and
  // ERROR_MORE_DATA is the one for enumerations.
  if (!ok) return ERROR_MORE_DATA;
  if (pnEnumValues != nullptr) *pnEnumValues = static_cast<DWORD>(items.size());
  return ERROR_SUCCESS;
}

DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                      DWORD nSize, LPDWORD pcbNeeded) {
  // The calls without a key name work on the key "PrinterDriverData", so both kinds of call see
  // the same values there.
  return GetPrinterDataExW(hPrinter, u"PrinterDriverData", pValueName, pType, pData, nSize,
                           pcbNeeded);
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                      DWORD cbData) {
  return SetPrinterDataExW(hPrinter, u"PrinterDriverData", pValueName, Type, pData, cbData);
}

// ---- forms -----------------------------------------------------------------------------

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                LPDWORD pcReturned) {
  if (pcReturned != nullptr) *pcReturned = 0;
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  // Any open handle will do, since the forms belong to the spooler and not to one printer.
  if (handleOf(hPrinter) == nullptr) return FALSE;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  // A copy taken once, so the counting and writing passes see the same forms.
  auto list = allForms();
  size_t one = sizeof(FORM_INFO_1W);
  BOOL ok = pack(pForm, cbBuf, pcbNeeded, one * list.size(), [&](Packer& pk) {
    for (size_t i = 0; i < list.size(); ++i)
      fillForm(pk, pk.buffer() == nullptr ? nullptr : pk.buffer() + i * one, list[i]);
  });
  if (ok && pcReturned != nullptr) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
              LPDWORD pcbNeeded) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (handleOf(hPrinter) == nullptr) return FALSE;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  // The list from allForms lives until the loop ends, so f is still valid while pack runs inside
  // it. Predefined forms come first in the search.
  for (const auto& f : allForms())
    if (qv::equalsNoCase(f.name, qv::view(pFormName)))
      return pack(pForm, cbBuf, pcbNeeded, sizeof(FORM_INFO_1W),
                  [&](Packer& pk) { fillForm(pk, pk.buffer(), f); });
  return fail(ERROR_INVALID_FORM_NAME);
}

namespace {

/// The forms database lives under this key: each change of a form changes the key.
void touchFormsKey(std::u16string_view name) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", 0,
                      nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // The name is copied because RegSetValueExW needs a closing null, which a view need not have.
  const std::u16string value(name);
  // DeleteFormW writes the value as well, so its presence does not mean that the form exists. If
  // the key cannot be opened, the form change stands and no error is given.
  const DWORD stamp = 1;
  RegSetValueExW(key, value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stamp), 4);
  RegCloseKey(key);
}

}  // namespace

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (handleOf(hPrinter) == nullptr) return FALSE;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  auto* f = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  // Adding is refused only for ReadOnly, while SetFormW needs Full; an access between the two can
  // add and delete but not change.
  if (spooler().formAccess == host::FormAccess::ReadOnly) return fail(ERROR_ACCESS_DENIED);
  if (!validForm(f)) return fail(ERROR_INVALID_PARAMETER);
  // Names are unique over predefined and user forms together, ignoring case, so GetFormW has one
  // answer for each name.
  if (isPredefined(f->pName) || findUserForm(f->pName) != nullptr) return fail(ERROR_FILE_EXISTS);
  // Anything but exactly FORM_PRINTER becomes a user form, so a caller cannot add one flagged as
  // built in.
  DWORD flags = f->Flags == FORM_PRINTER ? FORM_PRINTER : FORM_USER;
  spooler().userForms.push_back({f->pName, flags, f->Size, f->ImageableArea});
  touchFormsKey(qv::view(f->pName));
  return TRUE;
}

BOOL SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (handleOf(hPrinter) == nullptr) return FALSE;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  auto* f = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  if (spooler().formAccess != host::FormAccess::Full) return fail(ERROR_ACCESS_DENIED);
  if (!validForm(f)) return fail(ERROR_INVALID_PARAMETER);
  if (isPredefined(qv::view(pFormName))) return fail(ERROR_INVALID_PARAMETER);
  host::Form* form = findUserForm(qv::view(pFormName));
  if (form == nullptr) return fail(ERROR_INVALID_FORM_NAME);
  // Only the size and the imageable area change. The structure must carry a name to pass
  // validForm, but the form is found by pFormName and keeps its own name and flags.
  form->size = f->Size;
  form->imageableArea = f->ImageableArea;
  touchFormsKey(qv::view(pFormName));
  return TRUE;
}

BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (handleOf(hPrinter) == nullptr) return FALSE;
  if (spooler().formAccess == host::FormAccess::ReadOnly) return fail(ERROR_ACCESS_DENIED);
  // A predefined form gives ERROR_INVALID_PARAMETER, an unknown name ERROR_INVALID_FORM_NAME, so a
  // caller can tell the two apart.
  if (isPredefined(qv::view(pFormName))) return fail(ERROR_INVALID_PARAMETER);
  auto& forms = spooler().userForms;
  auto it = std::find_if(forms.begin(), forms.end(), [&](const host::Form& f) {
    return qv::equalsNoCase(f.name, qv::view(pFormName));
  });
  if (it == forms.end()) return fail(ERROR_INVALID_FORM_NAME);
  forms.erase(it);
  touchFormsKey(qv::view(pFormName));
  return TRUE;
}

// ---- jobs ------------------------------------------------------------------------------

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  Printer* p = printerOf(hPrinter);
  if (p == nullptr) return 0;
  if (Level != 1 || pDocInfo == nullptr) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  OpenHandle* h = handleOf(hPrinter);
  // One job at a time on a handle. To spool two at once a caller opens the printer twice.
  if (h->job != 0) {
    SetLastError(ERROR_INVALID_PRINTER_COMMAND);
    return 0;
  }
  auto* doc = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  SpoolJob job;
  job.id = spooler().nextJob++;
  job.printer = p->setup.name;
  job.document = std::u16string(qv::view(doc->pDocName));
  // A null data type takes the printer's default. An empty text is kept as given.
  job.datatype = doc->pDatatype != nullptr ? doc->pDatatype : p->setup.defaultDataType;
  job.status = JOB_STATUS_SPOOLING;
  job.user = qv::accountName();
  job.machine = u"\\\\" + qv::machineName();
  GetSystemTime(&job.submitted);
  h->job = job.id;
  spooler().jobs.push_back(std::move(job));
  // The number is a plain integer, which the move above leaves unchanged.
  return job.id;
}

// Ties an existing job to another handle, so that writing can go on there. The handle must have no
// job of its own and must belong to the job's printer. The handle holds the folded name and the
// job the written one, hence the comparison without case.
bool qv::resumeSpooledJob(HANDLE printer, DWORD jobId) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  OpenHandle* h = handleOf(printer);
  SpoolJob* j = jobOf(jobId);
  if (h == nullptr || j == nullptr || h->job != 0 || !qv::equalsNoCase(j->printer, h->printer))
    return false;
  h->job = jobId;
  h->pageOpen = false;
  return true;
}

namespace {

// Shared start of the page and write calls: finds the handle, then the job running on it. No
// running job gives ERROR_INVALID_PRINTER_COMMAND. out is set even then, as long as the handle is
// known.
SpoolJob* currentJob(HANDLE hPrinter, OpenHandle** out = nullptr) {
  OpenHandle* h = handleOf(hPrinter);
  if (h == nullptr) return nullptr;
  if (out != nullptr) *out = h;
  SpoolJob* j = h->job == 0 ? nullptr : jobOf(h->job);
  if (j == nullptr) SetLastError(ERROR_INVALID_PRINTER_COMMAND);
  return j;
}

}  // namespace

BOOL StartPagePrinter(HANDLE hPrinter) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  OpenHandle* h = nullptr;
  if (currentJob(hPrinter, &h) == nullptr) return FALSE;
  // The page is counted when it ends, not here, so a second StartPagePrinter without an end adds
  // no page.
  h->pageOpen = true;
  return TRUE;
}

namespace {

// Scripted behaviour of WritePrinter for all printers. The three settings are independent, and
// fails is looked at first.
struct WriteFault {
  std::optional<DWORD> limit;
  bool fails = false;
  bool discards = false;
};

WriteFault& writeFault() {
  static WriteFault f;
  return f;
}

// Assigning a fresh WriteFault clears all three settings together, so a field added later is reset
// without a change here.
const bool kWriteFaultResetRegistered = host::registerReset([] { writeFault() = WriteFault{}; });

}  // namespace

// Adds bytes to the job on this handle. No page has to be open, as raw data may come without
// pages.
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (pcWritten != nullptr) *pcWritten = 0;
  SpoolJob* j = currentJob(hPrinter);
  if (j == nullptr) return FALSE;
  if (cbBuf != 0 && pBuf == nullptr) return fail(ERROR_INVALID_PARAMETER);
  // Records the size asked for, before any fault applies, so the list also shows writes that
  // failed or were cut short.
  j->writes.push_back(cbBuf);
  if (writeFault().fails) return fail(ERROR_WRITE_FAULT);
  // A limit makes a short write that still succeeds: with a limit of 100, a call with 250 bytes
  // returns TRUE and reports 100, and the caller has to send the other 150 again.
  DWORD n = writeFault().limit ? std::min(cbBuf, *writeFault().limit) : cbBuf;
  const auto* b = static_cast<const BYTE*>(pBuf);
  // Discarded bytes are reported as written but only counted, so a very long job takes no memory.
  // They are not part of the job's size.
  if (writeFault().discards)
    j->discardedBytes += n;
  else
    j->append(b, n);
  if (pcWritten != nullptr) *pcWritten = n;
  return TRUE;
}

namespace host {

// An empty value removes the limit. It applies to each call, not to the job as a whole.
void setWritePrinterLimit(std::optional<DWORD> maxBytes) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  writeFault().limit = maxBytes;
}

void setWritePrinterFails(bool fails) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  writeFault().fails = fails;
}

void setWritePrinterDiscards(bool discards) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  writeFault().discards = discards;
}

}  // namespace host

BOOL EndPagePrinter(HANDLE hPrinter) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  OpenHandle* h = nullptr;
  host::Job* j = currentJob(hPrinter, &h);
  if (j == nullptr) return FALSE;
  // An end without a start is refused, which keeps the page count equal to the pages really
  // opened.
  if (!h->pageOpen) return fail(ERROR_INVALID_PRINTER_COMMAND);
  h->pageOpen = false;
  ++j->pages;
  return TRUE;
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  OpenHandle* h = nullptr;
  host::Job* j = currentJob(hPrinter, &h);
  if (j == nullptr) return FALSE;
  // A page left open is closed and counted here, so a job that lacks its last EndPagePrinter still
  // has the right number of pages.
  if (h->pageOpen) {
    h->pageOpen = false;
    ++j->pages;
  }
  j->ended = true;
  // Replaces the whole status, so flags such as SPOOLING or PAUSED do not stay on a finished job.
  j->status = j->aborted ? JOB_STATUS_DELETED : JOB_STATUS_PRINTED;
  // Frees the handle for the next StartDocPrinterW. The job itself stays in the list.
  h->job = 0;
  return TRUE;
}

// Ends the job as deleted but keeps the bytes written so far. An open page is dropped without
// being counted. The handle has no job afterwards, so EndDocPrinter then fails with
// ERROR_INVALID_PRINTER_COMMAND.
BOOL AbortPrinter(HANDLE hPrinter) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  OpenHandle* h = nullptr;
  host::Job* j = currentJob(hPrinter, &h);
  if (j == nullptr) return FALSE;
  j->aborted = true;
  j->ended = true;
  j->status = JOB_STATUS_DELETED;
  h->job = 0;
  h->pageOpen = false;
  return TRUE;
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
             LPDWORD pcbNeeded) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  Printer* p = printerOf(hPrinter);
  if (p == nullptr) return FALSE;
  // The job must belong to the printer of this handle; a number from another printer is treated
  // like an unknown one.
  SpoolJob* j = jobOf(JobId);
  if (j == nullptr || !qv::equalsNoCase(j->printer, p->setup.name))
    return fail(ERROR_INVALID_PARAMETER);
  if (Level != 1 && Level != 2) return fail(ERROR_INVALID_LEVEL);
  // The place in the printer's queue, counted over unfinished jobs up to and including this one.
  // If job 1 has ended and 2 and 3 are active, job 3 has position 2.
  DWORD position = 0;
  for (const auto& other : spooler().jobs)
    if (qv::equalsNoCase(other.printer, j->printer) && !other.ended && other.id <= j->id) ++position;
  size_t structBytes = Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
  return pack(pJob, cbBuf, pcbNeeded, structBytes, [&](Packer& pk) {
    if (Level == 1) {
      JOB_INFO_1W i{};
      i.JobId = j->id;
      i.pPrinterName = pk.str(j->printer);
      i.pMachineName = pk.str(j->machine);
      i.pUserName = pk.str(j->user);
      i.pDocument = pk.str(j->document);
      i.pDatatype = pk.str(j->datatype);
      i.Status = j->status;
      i.Priority = j->priority;
      i.Position = position;
      i.TotalPages = j->pages;
      i.Submitted = j->submitted;
      if (pk.writing()) std::memcpy(pk.buffer(), &i, sizeof i);
      return;
    }
    JOB_INFO_2W i{};
    i.JobId = j->id;
    i.pPrinterName = pk.str(j->printer);
    i.pMachineName = pk.str(j->machine);
    i.pUserName = pk.str(j->user);
    i.pDocument = pk.str(j->document);
    i.pNotifyName = pk.str(j->user);
    i.pDatatype = pk.str(j->datatype);
    i.pPrintProcessor = pk.str(u"winprint");
    i.pParameters = pk.str(u"");
    i.pDriverName = pk.str(p->setup.driverName);
    i.pDevMode = devmodeIn(pk, p->setup.devmode);
    i.Status = j->status;
    i.Priority = j->priority;
    i.Position = position;
    i.TotalPages = j->pages;
    // Size is present at level 2 only. It counts the stored bytes and leaves out discarded ones.
    i.Size = static_cast<DWORD>(j->size);
    i.Submitted = j->submitted;
    if (pk.writing()) std::memcpy(pk.buffer(), &i, sizeof i);
  });
}

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (printerOf(hPrinter) == nullptr) return FALSE;
  host::Job* j = jobOf(JobId);
  if (j == nullptr) return fail(ERROR_INVALID_PARAMETER);
  // Levels 1 and 2 change the document name and the priority; the other fields are ignored. A null
  // name or a priority of 0 keeps the old value. Level 0 carries a command alone.
  if (Level == 1 || Level == 2) {
    if (pJob == nullptr) return fail(ERROR_INVALID_PARAMETER);
    // JOB_INFO_1W and JOB_INFO_2W both carry the document name as their fifth field.
    LPWSTR doc = Level == 1 ? reinterpret_cast<JOB_INFO_1W*>(pJob)->pDocument
                            : reinterpret_cast<JOB_INFO_2W*>(pJob)->pDocument;
    DWORD priority = Level == 1 ? reinterpret_cast<JOB_INFO_1W*>(pJob)->Priority
                                : reinterpret_cast<JOB_INFO_2W*>(pJob)->Priority;
    if (doc != nullptr) j->document = doc;
    if (priority != 0) j->priority = priority;
  } else if (Level != 0) {
    return fail(ERROR_INVALID_LEVEL);
  }
  switch (Command) {
    case 0: break;
    // Pause and resume touch only the PAUSED bit, so a job that is still spooling keeps its other
    // flags.
    case JOB_CONTROL_PAUSE: j->status |= JOB_STATUS_PAUSED; break;
    case JOB_CONTROL_RESUME: j->status &= ~JOB_STATUS_PAUSED; break;
    case JOB_CONTROL_CANCEL:
    // Only marks the job. It is neither ended nor removed, and the program that writes it can go
    // on until it ends or aborts the job.
    case JOB_CONTROL_DELETE: j->status |= JOB_STATUS_DELETING; break;
    case JOB_CONTROL_RESTART: break;
    default: return fail(ERROR_INVALID_PARAMETER);
  }
  return TRUE;
}

// ---- host side -------------------------------------------------------------------------

namespace host {

// Sets up a printer from the host's side, without rights checks or driver events. A printer of the
// same name is replaced and loses its user settings. The driver becomes installed too, so
// AddPrinterW can use it for further printers.
void addPrinter(PrinterSetup setup) {
  installDriverOf(setup);
  restorePrinterData(setup.name);
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  // The key is made before setup is moved from; afterwards its name could not be relied on.
  auto key = qv::folded(setup.name);
  spooler().printers[key] = Printer{std::move(setup), {}};
}

// Takes away the printer alone. Its registry data, its jobs and the installed driver stay, and no
// event goes to the driver, unlike DeletePrinter.
void removePrinter(std::u16string_view name) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  spooler().printers.erase(qv::folded(name));
}

std::optional<PrinterSetup> printer(std::u16string_view name) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  auto it = spooler().printers.find(qv::folded(name));
  if (it == spooler().printers.end()) return std::nullopt;
  PrinterSetup s = it->second.setup;
  // Only the dependent files are given full paths in the copy; the other driver files keep the
  // form they were set up with.
  for (auto& d : s.dependentFiles) d = fullPath(s, d);
  return s;
}

std::u16string printerKeyPath(std::u16string_view printerName) {
  return std::u16string(kPrintersKey) + std::u16string(printerName);
}

// Takes effect at once for handles opened without administer access, because mayAdminister looks
// at this set on each call. The printer need not exist yet.
void setPrinterAdministrator(std::u16string_view printerName, bool administrator) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  if (administrator) {
    spooler().notAdministered.erase(qv::folded(printerName));
  } else {
    spooler().notAdministered.insert(qv::folded(printerName));
  }
}

void setFormAccess(FormAccess access) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  spooler().formAccess = access;
}

const std::vector<Form>& predefinedForms() { return qv::predefinedFormTable(); }

// Gives a copy, predefined forms first, then the user's in the order they were added.
std::vector<Form> forms() {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  return allForms();
}

// An empty name means all printers. Each job is copied with its bytes joined, so for large jobs
// writeJobBytes and jobByteCount are the cheaper way.
std::vector<Job> jobs(std::u16string_view printer) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  std::vector<Job> out;
  for (const auto& j : spooler().jobs)
    if (printer.empty() || qv::equalsNoCase(j.printer, printer)) out.push_back(j.whole());
  return out;
}

// Writes the pieces one after another without joining them, so no second copy of the job is
// needed. Several matching jobs follow each other with nothing between them. The lock is held
// throughout, so a slow stream holds up other spooler calls.
bool writeJobBytes(std::u16string_view printer, std::ostream& out) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  for (const auto& j : spooler().jobs)
    if (printer.empty() || qv::equalsNoCase(j.printer, printer))
      for (const auto& p : j.pieces)
        out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
  // Tells whether the stream is still good at the end. With no matching job nothing is written,
  // and the answer is the state the stream came in with.
  return static_cast<bool>(out);
}

// Adds up the sizes that append keeps, so no bytes are touched. The sum is 64 bits wide and can
// pass 4 GiB, unlike the Size field of GetJobW.
uint64_t jobByteCount(std::u16string_view printer) {
  std::lock_guard<std::recursive_mutex> g(spooler().lock);
  uint64_t n = 0;
  for (const auto& j : spooler().jobs)
    if (printer.empty() || qv::equalsNoCase(j.printer, printer)) n += j.size;
  return n;
}

}  // namespace host
