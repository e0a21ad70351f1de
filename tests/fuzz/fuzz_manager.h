// tests/fuzz/fuzz_manager.h - a device-model manager over the sample printer
// The sample description compiled, the Unidrv core helper and the printer's default
// DEVMODE, made once a process and kept for a manager of class M (a CDeviceModelMgr of the
// framework tests), which is initialised over them.
#pragma once

#include "fuzz_sample.h"

#include "host/printcore.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "win/error.h"
#include "win/printcore.h"

#include <memory>
#include <string>
#include <vector>

namespace qvfuzz {

template <class M>
struct SampleManager {
  IUnknown* helper = nullptr;
  IPrintCoreHelperUni* core = nullptr;
  std::vector<uint8_t> devmode;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> desc;
  std::unique_ptr<M> mgr;
};

/// The manager over the sample printer, initialised in UI mode; aborts when it cannot be.
template <class M>
SampleManager<M> MakeSampleManager() {
  SampleManager<M> d;
  const HANDLE printer = SamplePrinter();
  d.helper = host::createCoreHelper(host::kSamplePrinterName);
  void* core = nullptr;
  if (d.helper == nullptr || d.helper->QueryInterface(IID_IPrintCoreHelperUni, &core) != S_OK)
    std::abort();
  d.core = static_cast<IPrintCoreHelperUni*>(core);
  d.devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
  const std::u16string path = SampleFolder() + u"tq7140.vnf";
  Qvpf::CVnfTree tree(path);
  d.desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
  d.desc->SetFolder(path);
  d.mgr = std::make_unique<M>();
  d.mgr->SetPrinterHandle(printer);
  d.mgr->SetDeviceDescription(d.desc.get());
  d.mgr->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(d.devmode.data()));
  d.mgr->SetCoreHelperUni(d.core);
  if (d.mgr->Initialize(true) != S_OK) std::abort();
  return d;
}

}  // namespace qvfuzz
