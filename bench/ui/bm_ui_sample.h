// bench/ui/bm_ui_sample.h - the sample printer behind a settings facade, for the UI benches
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "mgr/standin_models.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"

#include <memory>
#include <string>
#include <vector>

namespace bmui {

using namespace Qvpf;

/// The sample printer, its manager and the settings facade over it; \p printQuality, when
/// not 0, is the public DEVMODE's resolution.
class Setup {
 public:
  explicit Setup(short printQuality = 0) {
    host::resetAll();
    host::installSampleDevice();
    OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr);
    const std::u16string path = std::u16string(host::kDriverFolder) + u"\\tq7140.vnf";
    CVnfTree tree(path);
    desc = std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(tree));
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
    ok = mgr.Initialize(true) == S_OK;
    data.SetDeviceModelMgr(&mgr);
  }
  ~Setup() {
    if (coreHelper != nullptr) coreHelper->Release();
    if (helper != nullptr) helper->Release();
    if (printer != nullptr) ClosePrinter(printer);
  }

  HANDLE printer = nullptr;
  std::unique_ptr<CDeviceDescription_PlugIn_bin> desc;
  IUnknown* helper = nullptr;
  IPrintCoreHelperUni* coreHelper = nullptr;
  std::vector<uint8_t> devmode;
  mgrtest::TestManager mgr;
  CDataMgr data;
  bool ok = false;
};

}  // namespace bmui
