// bench/render/bench_sample_pdev.h - a PDEV object over the sample printer
// The host is reset with the sample device (Unidrv core); \p prepare may change it before
// the printer is opened. The object's manager serves the sample's default DEVMODE.
#pragma once

#include "qvpf/devicemodelmgrddm.h"
#include "qvrender/oem_pdev.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"
#include "win/printcore.h"
#include "win/spooler.h"

#include <functional>
#include <memory>
#include <vector>

namespace bench_render {

struct BenchSamplePdev {
  explicit BenchSamplePdev(const std::function<void()>& prepare = {}) {
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    if (prepare) prepare();
    OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr);
    helper = host::createCoreHelper(host::kSamplePrinterName);
    void* core = nullptr;
    if (helper != nullptr) helper->QueryInterface(IID_IPrintCoreHelperUni, &core);
    devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    DEVOBJ devobj{};
    devobj.dwSize = sizeof devobj;
    devobj.hPrinter = printer;
    devobj.pPublicDM = reinterpret_cast<DEVMODEW*>(devmode.data());
    object = Qvpf::COemPDEVUni::Build(&devobj, static_cast<IPrintCoreHelperUni*>(core));
    if (core != nullptr) static_cast<IPrintCoreHelperUni*>(core)->Release();
  }
  ~BenchSamplePdev() {
    object.reset();
    if (helper != nullptr) helper->Release();
    if (printer != nullptr) ClosePrinter(printer);
  }
  BenchSamplePdev(const BenchSamplePdev&) = delete;
  BenchSamplePdev& operator=(const BenchSamplePdev&) = delete;

  HANDLE printer = nullptr;
  IUnknown* helper = nullptr;
  std::vector<uint8_t> devmode;
  std::unique_ptr<Qvpf::COemPDEVUni> object;
};

}  // namespace bench_render
