// tests/fuzz/bpif_ticket.cpp - the XML job ticket of an outside special-pages summary
// Outside bytes as the "SpecialPagesSummary" value (whole and cut short, each an exact-size
// copy) from which the ticket is built with the sample printer's value tables. A ticket,
// when one comes back, opens with the declaration and closes with the root element.

#include "fuzz_sample.h"

#include "host/printcore.h"

#include "mgr/standin_models.h"
#include "qvjobticket/bpif_ticket.h"
#include "qvpf/vnf_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct Sample {
  IUnknown* helper = nullptr;
  IPrintCoreHelperUni* core = nullptr;
  std::vector<uint8_t> devmode;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> desc;
  std::unique_ptr<mgrtest::TestManager> mgr;
};

Sample& TheSample() {
  static Sample s = [] {
    Sample d;
    const HANDLE printer = qvfuzz::SamplePrinter();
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
    d.mgr = std::make_unique<mgrtest::TestManager>();
    d.mgr->SetPrinterHandle(printer);
    d.mgr->SetDeviceDescription(d.desc.get());
    d.mgr->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(d.devmode.data()));
    d.mgr->SetCoreHelperUni(d.core);
    if (d.mgr->Initialize(true) != S_OK) std::abort();
    return d;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSample();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sample& s = TheSample();
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    if (n == 0) continue;  // the header maker never passes an empty summary
    std::unique_ptr<BYTE[]> value(new BYTE[n]);
    std::memcpy(value.get(), data, n);
    Qvpf::CBPIFTicketHolder holder(s.mgr.get());
    std::string out;
    if (!Qvpf::CBPIFTicket::Build(holder, value.get(), n, out)) continue;
    const std::string tail = "</bpif>";
    if (out.rfind("<?xml", 0) != 0 || out.size() < tail.size() ||
        out.compare(out.size() - tail.size(), tail.size(), tail) != 0) {
      std::abort();
    }
  }
  return 0;
}
