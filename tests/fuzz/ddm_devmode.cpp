// tests/fuzz/ddm_devmode.cpp - the DEVMODE adapters' reads of an outside DEVMODE
// Outside bytes as the DEVMODE (of exactly the input's size) that the numbered items of
// the DEVMODE-mapped manager over the sample printer are read from; each item is then
// written back with the value or text read.

#include "fuzz_manager.h"

#include "ddm/sample_ddm.h"

#include <memory>
#include <vector>

namespace {

struct Ddm {
  qvfuzz::SampleManager<ddmtest::DdmManager> sample;
  std::vector<uint16_t> items;
};

Ddm& TheDdm() {
  static Ddm ddm = [] {
    Ddm d;
    qvfuzz::SamplePrinter();
    Qvpf::CForm::ResetProcessState();
    d.sample = qvfuzz::MakeSampleManager<ddmtest::DdmManager>();
    d.sample.mgr->BuildAdapters();
    d.sample.mgr->GetItemIds(d.items);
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
  ddmtest::DdmManager* mgr = d.sample.mgr.get();
  // The DEVMODE is the input alone: a read past its end is seen.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  std::memcpy(bytes.get(), data, size);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.get());
  const DWORD dmSize = static_cast<DWORD>(size);
  for (uint16_t item : d.items) {
    int32_t value = 0;
    if (SUCCEEDED(mgr->GetItemValue(dm, dmSize, item, &value)))
      mgr->SetItemValue(dm, dmSize, item, value);
    const WCHAR* wide = nullptr;
    mgr->GetItemTextPointer(dm, dmSize, item, &wide);
    char text[256] = {};
    DWORD length = sizeof text;
    if (SUCCEEDED(mgr->GetItemText(dm, dmSize, item, text, &length)))
      mgr->SetItemText(dm, dmSize, item, text, length < sizeof text ? length : 0);
  }
  return 0;
}
