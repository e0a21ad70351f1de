// tests/fuzz/pdui_jobattributes.cpp - a job's DEVMODE through the built pdui's
// QueryJobAttributes under PScript5
// The input is the DEVMODE's bytes, its dmSize and dmDriverExtra cut down to what the input
// holds; the private part inside the driver data (its header, its size) comes as it is.
// Under PScript5 the plug-in looks for its part there and, when it is whole, reads the
// job's settings from the DEVMODE.

#include "host/host.h"
#include "host/printcore.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "win/devmode.h"
#include "win/error.h"
#include "win/module.h"
#include "win/printoemui.h"
#include "win/spooler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

HMODULE g_pdui = nullptr;
HANDLE g_printer = nullptr;
IUnknown* g_helper = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::resetAll();
  host::installSampleDevice(host::CoreDriver::PScript5);
  const std::u16string path = host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT);
  if (path.empty()) std::abort();
  // Kept loaded for the process, so its coverage counters stay.
  g_pdui = LoadLibraryW(path.c_str());
  if (g_pdui == nullptr) std::abort();
  if (!OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &g_printer, nullptr))
    std::abort();
  g_helper = host::createCoreHelper(host::kSamplePrinterName);
  if (g_helper == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kSizeAt = offsetof(DEVMODEW, dmSize);
  if (size < sizeof(DEVMODEW)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  WORD dmSize = 0, extra = 0;
  std::memcpy(&dmSize, bytes.data() + kSizeAt, 2);
  std::memcpy(&extra, bytes.data() + kSizeAt + 2, 2);
  if (dmSize > size) dmSize = static_cast<WORD>(size);
  if (dmSize < sizeof(DEVMODEW)) dmSize = sizeof(DEVMODEW);
  if (size_t{dmSize} + extra > size) extra = static_cast<WORD>(size - dmSize);
  std::memcpy(bytes.data() + kSizeAt, &dmSize, 2);
  std::memcpy(bytes.data() + kSizeAt + 2, &extra, 2);
  // Exactly the bytes it says it holds, so that a read past them is caught.
  bytes.resize(size_t{dmSize} + extra);

  using GetClass = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto getClass = reinterpret_cast<GetClass>(GetProcAddress(g_pdui, "DllGetClassObject"));
  IClassFactory* factory = nullptr;
  if (getClass == nullptr ||
      getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
    std::abort();
  IPrintOemUI2* ui = nullptr;
  if (factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&ui)) != S_OK)
    std::abort();
  factory->Release();
  ui->PublishDriverInterface(g_helper);
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = g_printer;
  ui->DevMode(OEMDM_SIZE, &param);
  ATTRIBUTE_INFO_4 info{};
  info.dwDrvNumberOfCopies = 2;
  ui->QueryJobAttributes(g_printer, reinterpret_cast<PDEVMODEW>(bytes.data()), 4,
                         reinterpret_cast<LPBYTE>(&info));
  ui->Release();
  return 0;
}
