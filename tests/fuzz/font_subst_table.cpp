// tests/fuzz/font_subst_table.cpp - stored font substitution tables read back
// Outside bytes as the printer data "FontSubTable" of the sample printer (with a
// "FontSubTableSize" that claims more), loaded by the Unidrv table over the sample's
// description, copied out and saved again: the saved value must load to the same table.

#include "fuzz_sample.h"

#include "qvpf/corekind.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/fontsubstitute.h"
#include "qvpf/vnf_cache.h"
#include "win/printcore.h"
#include "win/registry.h"

#include "host/printcore.h"

#include <memory>

namespace {

struct Sample {
  HANDLE printer = nullptr;
  IPrintCoreHelperUni* helper = nullptr;
  std::vector<uint8_t> devmode;
  Qvpf::CVNFSingleton holder;
  Qvpf::CDeviceModelMgr mgr;
  Qvpf::CDataMgr dm;
};

Sample& TheSample() {
  static Sample* sample = [] {
    auto* s = new Sample;
    s->printer = qvfuzz::SamplePrinter();
    Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    IUnknown* unknown = host::createCoreHelper(host::kSamplePrinterName);
    void* uni = nullptr;
    if (unknown == nullptr || unknown->QueryInterface(IID_IPrintCoreHelperUni, &uni) != S_OK)
      std::abort();
    s->helper = static_cast<IPrintCoreHelperUni*>(uni);
    s->devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    s->mgr.SetPrinterHandle(s->printer);
    s->mgr.SetDeviceDescription(s->holder.Get(s->printer));
    s->mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(s->devmode.data()));
    s->mgr.SetCoreHelperUni(s->helper);
    if (s->mgr.Initialize(true) != S_OK) std::abort();
    s->dm.SetDeviceModelMgr(&s->mgr);
    return s;
  }();
  return *sample;
}

Qvpf::FontSubstTable LoadTable(Sample& s) {
  Qvpf::CFontSubstituteUni table(&s.dm, s.printer);
  table.Load();
  Qvpf::FontSubstTable out;
  table.CopyTableTo(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Sample& s = TheSample();
  SetPrinterDataExW(s.printer, u"PrinterDriverData", u"FontSubTable", REG_BINARY, data,
                    static_cast<DWORD>(size));
  const DWORD claimed = static_cast<DWORD>(size) + 4096;
  SetPrinterDataExW(s.printer, u"PrinterDriverData", u"FontSubTableSize", REG_DWORD,
                    reinterpret_cast<const BYTE*>(&claimed), sizeof claimed);
  const Qvpf::FontSubstTable first = LoadTable(s);
  for (const auto& [face, display] : first)
    if (face.empty()) __builtin_trap();

  Qvpf::CFontSubstituteUni writer(&s.dm, s.printer);
  Qvpf::FontSubstTable copy = first;
  writer.SetTable(copy);
  writer.Save();
  // Names whose display name is unknown are saved without a metric name, so they load
  // back without one: the faces stay.
  const Qvpf::FontSubstTable again = LoadTable(s);
  if (again.size() != first.size()) __builtin_trap();
  for (const auto& [face, display] : first) {
    const auto it = again.find(face);
    if (it == again.end()) __builtin_trap();
    if (!display.empty() && it->second != display) __builtin_trap();
  }
  return 0;
}
