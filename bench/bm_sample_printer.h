// bench/bm_sample_printer.h - the sample printer under a manager, for the printer benches
// The printer opened, a description of its driver folder compiled, the core helper and the
// default public DEVMODE handed to the manager, and the manager initialised, as a plug-in
// sets it up for a job.
#pragma once

#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "mgr/standin_models.h"
#include "win/spooler.h"

#include "host/printcore.h"
#include "host/sample_device.h"

#include <memory>
#include <string>
#include <vector>

namespace bmsample {

class SamplePrinter {
 public:
  SamplePrinter() = default;
  SamplePrinter(const SamplePrinter&) = delete;
  SamplePrinter& operator=(const SamplePrinter&) = delete;
  ~SamplePrinter() {
    if (coreHelper != nullptr) coreHelper->Release();
    if (helper != nullptr) helper->Release();
    if (printer != nullptr) ClosePrinter(printer);
  }

  /// Sets \p mgr up over the driver folder's description \p file; \p printQuality, when not
  /// 0, is the public DEVMODE's resolution. \returns whether the manager initialised.
  bool Open(mgrtest::TestManager& mgr, const std::u16string& file, short printQuality = 0) {
    OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr);
    const std::u16string path = std::u16string(host::kDriverFolder) + u"\\" + file;
    Qvpf::CVnfTree tree(path);
    desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
    desc->SetFolder(path);
    helper = host::createCoreHelper(host::kSamplePrinterName);
    devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    if (printQuality != 0)
      reinterpret_cast<DEVMODEW*>(devmode.data())->dmPrintQuality = printQuality;
    mgr.SetPrinterHandle(printer);
    mgr.SetDeviceDescription(desc.get());
    mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode.data()));
    void* core = nullptr;
    if (helper != nullptr && helper->QueryInterface(IID_IPrintCoreHelperUni, &core) == S_OK) {
      coreHelper = static_cast<IPrintCoreHelperUni*>(core);
      mgr.SetCoreHelperUni(coreHelper);
    }
    return mgr.Initialize(true) == S_OK;
  }

  HANDLE printer = nullptr;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> desc;
  IUnknown* helper = nullptr;
  IPrintCoreHelperUni* coreHelper = nullptr;
  std::vector<uint8_t> devmode;
};

}  // namespace bmsample
