// tools/qv-demo/main.cpp - installs the sample device and prints what the platform gives
// for it: driver information, dependent files, printer data and forms; then what the
// printer framework makes of it (framework.cpp).

#include "framework.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/spooler.h"

#include <cstdio>
#include <vector>

namespace {

// Sets up the sample device, opens it as a printer and prints what the spooler calls report, then
// hands the same handle to ShowFramework, whose result becomes the exit code. The driver, printer
// data and form queries each call twice, first without a buffer to learn the size and then with
// one of that size. The structures returned point into that buffer, so it has to live as long as
// they are read.
std::string u8(const WCHAR* s) { return s == nullptr ? "(none)" : host::toUtf8(s); }

}  // namespace

int main() {
  // Not const, because OpenPrinterW takes a pointer to writable characters.
  auto name = host::installSampleDevice();
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, nullptr)) {
    std::fprintf(stderr, "cannot open the sample printer\n");
    return 1;
  }
  std::printf("printer: %s (root %s)\n", host::toUtf8(name).c_str(),
              host::rootDir().string().c_str());

  DWORD needed = 0;
  GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (GetPrinterDriverW(h, nullptr, 3, buf.data(), needed, &needed)) {
    auto* di = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
    std::printf("driver: %s\n  driver path: %s\n  data file: %s\n  config file: %s\n",
                u8(di->pName).c_str(), u8(di->pDriverPath).c_str(), u8(di->pDataFile).c_str(),
                u8(di->pConfigFile).c_str());
    std::printf("dependent files:\n");
    // The list is a run of NUL-terminated names closed by an empty one. For "a.dll", "b.dll" the
    // step is 5 + 1 characters, which lands on the "b".
    for (const WCHAR* p = di->pDependentFiles; p != nullptr && *p != 0;
         p += std::u16string_view(p).size() + 1)
      std::printf("  %s\n", u8(p).c_str());
  }

  std::printf("printer data (PrinterDriverData):\n");
  DWORD count = 0;
  EnumPrinterDataExW(h, u"PrinterDriverData", nullptr, 0, &needed, &count);
  // The extra byte keeps the buffer from being empty when the printer has no values yet.
  std::vector<BYTE> data(needed + 1);
  // This call returns an error code, not a BOOL, so success is compared with ERROR_SUCCESS, which
  // is zero.
  if (EnumPrinterDataExW(h, u"PrinterDriverData", data.data(), needed, &needed, &count) ==
      ERROR_SUCCESS) {
    auto* v = reinterpret_cast<PRINTER_ENUM_VALUESW*>(data.data());
    for (DWORD i = 0; i < count; ++i)
      std::printf("  %s type %u, %u bytes\n", u8(v[i].pValueName).c_str(), v[i].dwType,
                  v[i].cbData);
  }
  if (count == 0) std::printf("  (none yet)\n");

  EnumFormsW(h, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> forms(needed);
  if (EnumFormsW(h, 1, forms.data(), needed, &needed, &count)) {
    auto* f = reinterpret_cast<FORM_INFO_1W*>(forms.data());
    std::printf("forms: %u\n", count);
    for (DWORD i : {0u, 8u, count - 1})
      std::printf("  %3u %-12s %6d x %6d um, flags %u\n", i + 1, u8(f[i].pName).c_str(),
                  f[i].Size.cx, f[i].Size.cy, f[i].Flags);
  }
  // The result is kept so that the handle, which the framework part still uses, is closed before
  // returning.
  const int rc = demo::ShowFramework(h);
  ClosePrinter(h);
  return rc;
}
