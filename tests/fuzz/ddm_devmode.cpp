// tests/fuzz/ddm_devmode.cpp - the DEVMODE adapters' reads of an outside DEVMODE
// Outside bytes as the DEVMODE (of exactly the input's size) that the numbered items of
// the DEVMODE-mapped manager over the sample printer are read from; each item is then
// written back with the value or text read.

#include "fuzz_sample.h"

#include "ddm/sample_ddm.h"

#include <memory>
#include <vector>

namespace {

struct Ddm {
  IUnknown* helper = nullptr;
  IPrintCoreHelperUni* core = nullptr;
  std::vector<uint8_t> devmode;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> desc;
  std::unique_ptr<ddmtest::DdmManager> mgr;
  std::vector<uint16_t> items;
};

Ddm& TheDdm() {
  static Ddm ddm = [] {
    Ddm d;
    const HANDLE printer = qvfuzz::SamplePrinter();
    Qvpf::CForm::ResetProcessState();
    d.helper = host::createCoreHelper(host::kSamplePrinterName);
    void* core = nullptr;
    if (d.helper == nullptr || d.helper->QueryInterface(IID_IPrintCoreHelperUni, &core) != S_OK)
      std::abort();
    d.core = static_cast<IPrintCoreHelperUni*>(core);
    d.devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    const std::u16string path = qvfuzz::SampleFolder() + u"tq7140.vnf";
    Qvpf::CVnfTree tree(path);
    d.desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
    d.desc->SetFolder(path);
    d.mgr = std::make_unique<ddmtest::DdmManager>();
    d.mgr->SetPrinterHandle(printer);
    d.mgr->SetDeviceDescription(d.desc.get());
    d.mgr->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(d.devmode.data()));
    d.mgr->SetCoreHelperUni(d.core);
    if (d.mgr->Initialize(true) != S_OK) std::abort();
    d.mgr->BuildAdapters();
    d.mgr->GetItemIds(d.items);
    return d;
  }();
  return ddm;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheDdm();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A size of 0 tells the manager that the caller knows none: it then trusts dmSize.
  if (size == 0) return 0;
  Ddm& d = TheDdm();
  // The DEVMODE is the input alone: a read past its end is seen.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  std::memcpy(bytes.get(), data, size);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.get());
  const DWORD dmSize = static_cast<DWORD>(size);
  for (uint16_t item : d.items) {
    int32_t value = 0;
    if (SUCCEEDED(d.mgr->GetItemValue(dm, dmSize, item, &value)))
      d.mgr->SetItemValue(dm, dmSize, item, value);
    const WCHAR* wide = nullptr;
    d.mgr->GetItemTextPointer(dm, dmSize, item, &wide);
    char text[256] = {};
    DWORD length = sizeof text;
    if (SUCCEEDED(d.mgr->GetItemText(dm, dmSize, item, text, &length)))
      d.mgr->SetItemText(dm, dmSize, item, text, length < sizeof text ? length : 0);
  }
  return 0;
}
