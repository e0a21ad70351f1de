// platform/src/sample/sample_device.cpp - installing the sample device of tests/fixtures

#include "host/sample_device.h"

#include "host/spooler.h"
#include "win/devmode.h"
#include "win/spooler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace host {

std::filesystem::path fixturesDir() {
  if (const char* env = std::getenv("QV_FIXTURES_DIR"); env != nullptr && *env != '\0')
    return env;
  return QV_FIXTURES_DEFAULT;
}

bool copyIntoRoot(const std::filesystem::path& from, std::u16string_view windowsFolder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(from, ec)) return false;
  auto to = hostPath(windowsFolder);
  if (to.empty()) return false;
  std::filesystem::create_directories(to, ec);
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        ec);
  return !ec;
}

}  // namespace host

namespace host {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::vector<uint8_t> defaultDevmode(std::u16string_view printerName, CoreDriver core) {
  DEVMODEW dm;
  std::memset(&dm, 0, sizeof dm);
  auto name = printerName.substr(0, CCHDEVICENAME - 1);
  std::copy(name.begin(), name.end(), dm.dmDeviceName);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x0600;
  dm.dmSize = sizeof(DEVMODEW);
  bool ps = core == CoreDriver::PScript5;
  WORD coreSize = ps ? kPScriptCorePrivateSize : kUnidrvCorePrivateSize;
  dm.dmDriverExtra = coreSize;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE |
                DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION |
                DM_COLLATE | DM_FORMNAME;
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
  put16(out, sizeof dm + (ps ? kPScriptPrivateSizeOffset : kUnidrvPrivateSizeOffset), coreSize);
  return out;
}

std::u16string installSampleDevice(CoreDriver core) {
  copyIntoRoot(fixturesDir() / "ravelline_tq7140", kDriverFolder);
  return addSamplePrinter(core);
}

void removeSampleHelpFile() {
  auto setup = printer(kSamplePrinterName);
  if (!setup) return;
  auto& files = setup->dependentFiles;
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const std::u16string& f) {
                               return f.size() >= 10 && f.substr(f.size() - 10) == u"tq7140.chm";
                             }),
              files.end());
  addPrinter(*setup);
}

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
  s.dependentFiles = {u"tq7140.vnf", u"tq7140_finish.vnfi", u"tq7140.cfg", u"tq7140res.dll",
                      u"tq7140_logo.bmp", u"tq7140.ico", u"pdui.dll", u"tq7140.vnfm"};
  if (!ps) s.dependentFiles.push_back(u"pdrender.dll");
  // The device-data pair of the rendering plug-in, named after the model.
  s.dependentFiles.push_back(u"tq7140.ddd");
  s.dependentFiles.push_back(u"tq7140.cdd");
  // The plug-in INI: Unidrv's names both plug-ins, PScript5's the UI plug-in only.
  s.dependentFiles.push_back(ps ? u"tq7140ps.ini" : u"tq7140.ini");
  // The help file of the UI plug-in's screens.
  s.dependentFiles.push_back(u"tq7140.chm");
  s.devmode = defaultDevmode(s.name, core);
  addPrinter(s);
  // The driver's own printer form (string 20110 of the resource library).
  HANDLE h = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(kSamplePrinterName), &h, nullptr)) {
    FORM_INFO_1W f{FORM_PRINTER, const_cast<LPWSTR>(u"TQ Postcard"), {100000, 148000},
                   {0, 0, 100000, 148000}};
    AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f));
    ClosePrinter(h);
  }
  return s.name;
}

}  // namespace host
