// platform/src/sample/sample_device.cpp - installing the sample device of tests/fixtures

#include "host/sample_device.h"

#include "host/spooler.h"
#include "win/devmode.h"
#include "win/spooler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

std::filesystem::path fixturesDir() {
  // An empty variable counts as unset, so the built-in default applies.
  if (const char* env = std::getenv("QV_FIXTURES_DIR"); env != nullptr && *env != '\0') return env;
  return QV_FIXTURES_DEFAULT;
}

namespace {

// Copies the regular file \p from over \p to with its permissions: a call for each step,
// none to look at either file again.
bool copyOneFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  bool ok = ::fstat(in, &st) == 0;
  // The file is opened for its owner alone while it is being filled; the source's permissions come
  // last. If fstat failed, out stays -1 and the copy is reported as failed.
  const int out = ok ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
  ok = out >= 0;
  for (off_t left = st.st_size; ok && left > 0;) {
    // With a null offset the call advances the position of the source itself, so after a partial
    // transfer the next round goes on where it stopped.
    const ssize_t n = ::sendfile(out, in, nullptr, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 with bytes still left means that the source has become shorter. It counts as a
    // failure and ends the loop, which would otherwise never finish.
    ok = n > 0;
    left -= n > 0 ? n : 0;
  }
  // fchmod sets the exact bits, whereas a mode given to open is reduced by the umask.
  ok = ok && ::fchmod(out, st.st_mode & 07777) == 0;
  // A write error may show only at close, so its result counts. It stands first in the condition
  // so that the file is closed after a failure too.
  if (out >= 0) ok = ::close(out) == 0 && ok;
  ::close(in);
  return ok;
}

// The folder \p from with everything below it, but for the subfolders named in \p skip,
// into \p to (made when missing).
bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to,
              std::initializer_list<std::string_view> skip = {}) {
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  if (ec) return false;
  // One failed entry does not stop the copy: the rest is still tried and the failure is kept for
  // the result.
  bool ok = true;
  for (const auto& e : std::filesystem::directory_iterator(from, ec)) {
    // The type is taken without following links, so a link to a folder goes to the general copy
    // below and not into the recursion.
    const auto type = e.symlink_status(ec).type();
    const auto target = to / e.path().filename();
    if (type == std::filesystem::file_type::directory) {
      const std::string name = e.path().filename().string();
      // The names to skip apply to the top folder only, since the recursive call passes none on.
      if (std::find(skip.begin(), skip.end(), name) == skip.end())
        ok = copyTree(e.path(), target) && ok;
    } else if (type == std::filesystem::file_type::regular)
      ok = copyOneFile(e.path(), target) && ok;
    else
      ok = (std::filesystem::copy(e.path(), target,
                                  std::filesystem::copy_options::overwrite_existing, ec),
            !ec) &&
           ok;
  }
  // When the source folder cannot be opened the loop has no rounds and ec still holds the error.
  return ok && !ec;
}

}  // namespace

bool copyIntoRoot(const std::filesystem::path& from, std::u16string_view windowsFolder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(from, ec)) return false;
  auto to = hostPath(windowsFolder);
  if (to.empty()) return false;
  return copyTree(from, to);
}

}  // namespace host

namespace host {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// Builds the public DEVMODEW followed directly by the private part of the chosen core driver, in
// one buffer. The private part is zero apart from its four-letter tag and its size.
std::vector<uint8_t> defaultDevmode(std::u16string_view printerName, CoreDriver core) {
  DEVMODEW dm;
  std::memset(&dm, 0, sizeof dm);
  // Cut to leave one unit for the terminator, which the cleared structure already supplies.
  auto name = printerName.substr(0, CCHDEVICENAME - 1);
  std::copy(name.begin(), name.end(), dm.dmDeviceName);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x0600;
  dm.dmSize = sizeof(DEVMODEW);
  bool ps = core == CoreDriver::PScript5;
  WORD coreSize = ps ? kPScriptCorePrivateSize : kUnidrvCorePrivateSize;
  // Must equal the number of bytes appended after the structure, as readers use it to find the end
  // of the private part.
  dm.dmDriverExtra = coreSize;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE |
                DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE |
                DM_FORMNAME;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = DMBIN_FORMSOURCE;
  dm.dmPrintQuality = 600;
  dm.dmColor = DMCOLOR_COLOR;
  dm.dmDuplex = DMDUP_SIMPLEX;
  dm.dmYResolution = 600;
  dm.dmTTOption = DMTT_SUBDEV;
  dm.dmCollate = DMCOLLATE_TRUE;
  dm.dmFormName[0] = u'A';
  dm.dmFormName[1] = u'4';
  std::vector<uint8_t> out(sizeof dm + coreSize, 0);
  std::memcpy(out.data(), &dm, sizeof dm);
  std::memcpy(out.data() + sizeof dm, ps ? "PSCR" : "UNID", 4);
  // The private part repeats its own size, at an offset that depends on the core driver.
  put16(out, sizeof dm + (ps ? kPScriptPrivateSizeOffset : kUnidrvPrivateSizeOffset), coreSize);
  return out;
}

bool installSampleFiles(std::u16string_view windowsFolder) {
  const auto from = fixturesDir() / "ravelline_tq7140";
  const auto to = hostPath(windowsFolder);
  std::error_code ec;
  if (to.empty() || !std::filesystem::is_directory(from, ec)) return false;
  // The scanner's fixtures (scan, twain, wia) are no files of the printer driver; the
  // pictures, about a thousand read-only files, are linked rather than copied.
  if (!copyTree(from, to, {"scan", "twain", "wia", "uipictures"})) return false;
  const auto pictures = to / "uipictures";
  // The link cannot be made while something has its name, so what an earlier installation left is
  // removed first. If that is a link, only the link goes, not the pictures it points to.
  std::filesystem::remove_all(pictures, ec);
  std::filesystem::create_directory_symlink(from / "uipictures", pictures, ec);
  // Where a link cannot be made, the pictures are copied instead, so success means that they are
  // there either way.
  return !ec || copyTree(from / "uipictures", pictures);
}

std::u16string installSampleDevice(CoreDriver core) {
  // The result is not looked at: the printer is added even when the fixtures are missing.
  installSampleFiles(kDriverFolder);
  return addSamplePrinter(core);
}

void removeSampleHelpFile() {
  auto setup = printer(kSamplePrinterName);
  if (!setup) return;
  auto& files = setup->dependentFiles;
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const std::u16string& f) {
                               // The last 10 characters are compared, the length of the file name,
                               // so an entry with a folder in front matches too. The comparison is
                               // case-sensitive.
                               return f.size() >= 10 && f.substr(f.size() - 10) == u"tq7140.chm";
                             }),
              files.end());
  addPrinter(*setup);
}

// Only registers the printer and names its files; copying them is the work of installSampleFiles.
std::u16string addSamplePrinter(CoreDriver core) {
  bool ps = core == CoreDriver::PScript5;
  PrinterSetup s;
  s.name = kSamplePrinterName;
  s.driverName = ps ? kSamplePsDriverName : kSampleDriverName;
  s.driverFolder = kDriverFolder;
  s.driverPath = ps ? u"pscript5.dll" : u"unidrv.dll";
  s.configFile = ps ? u"ps5ui.dll" : u"unidrvui.dll";
  s.dataFile = ps ? u"tq7140.ppd" : u"tq7140.gpd";
  s.helpFile = ps ? u"pscript.hlp" : u"unidrv.hlp";
  s.dependentFiles = {u"tq7140.vnf",      u"tq7140_finish.vnfi", u"tq7140.cfg", u"tq7140res.dll",
                      u"tq7140_logo.bmp", u"tq7140.ico",         u"pdui.dll",   u"tq7140.vnfm"};
  if (!ps) s.dependentFiles.push_back(u"pdrender.dll");
  // The device-data pair of the rendering plug-in, named after the model.
  s.dependentFiles.push_back(u"tq7140.ddd");
  s.dependentFiles.push_back(u"tq7140.cdd");
  // The plug-in INI: Unidrv's names both plug-ins, PScript5's the UI plug-in only.
  s.dependentFiles.push_back(ps ? u"tq7140ps.ini" : u"tq7140.ini");
  // The help file of the UI plug-in's screens.
  s.dependentFiles.push_back(u"tq7140.chm");
  // Built with the same core as the driver files above, because the private part differs between
  // the two.
  s.devmode = defaultDevmode(s.name, core);
  addPrinter(s);
  // The driver's own printer form (string 20110 of the resource library).
  HANDLE h = nullptr;
  // The printer is opened by name, so this has to follow addPrinter. If it cannot be opened, the
  // printer is kept without the form.
  if (OpenPrinterW(const_cast<LPWSTR>(kSamplePrinterName), &h, nullptr)) {
    // Form sizes are in thousandths of a millimetre: 100 x 148 mm, with the whole sheet as the
    // printable area.
    FORM_INFO_1W f{
        FORM_PRINTER, const_cast<LPWSTR>(u"TQ Postcard"), {100000, 148000}, {0, 0, 100000, 148000}};
    AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f));
    ClosePrinter(h);
  }
  return s.name;
}

}  // namespace host
