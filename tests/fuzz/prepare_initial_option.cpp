// tests/fuzz/prepare_initial_option.cpp - the printer's DEVMODE as the settings preparation
// reads it
// The input is the sample printer's stored DEVMODE exactly as given (its dmSize and
// dmDriverExtra may claim more than there is); the initial option of each reconciled
// setting is then read from it through the sample's device-model manager.

#include "fuzz_manager.h"

#include "host/spooler.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvui/screens/dspprepare.h"

#include <string>

namespace {

class InitialOptionScreen : public Qvpf::CDspBase {
 public:
  explicit InitialOptionScreen(Qvpf::IDataMgr* data) : CDspBase(nullptr, data, "", true) {}
  LONG_PTR Create() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto sample = qvfuzz::MakeSampleManager<Qvpf::CDeviceModelMgr>();
  static Qvpf::CDataMgr dataMgr = [] {
    Qvpf::CDataMgr d;
    d.SetDeviceModelMgr(sample.mgr.get());
    return d;
  }();
  static auto setup = host::printer(host::kSamplePrinterName);
  if (!setup) return 0;
  host::PrinterSetup changed = *setup;
  changed.devmode.assign(data, data + size);
  host::addPrinter(changed);
  InitialOptionScreen screen(&dataMgr);
  for (const char* feature :
       {"PaperSize", "PaperType", "Resolution", "Duplex", "Collate", "Orientation", "ColorMode",
        "InputBin", "AppZoomValue", "TTOption", "ICMMethod", "ICMIntent"}) {
    std::string option;
    Qvpf::GetInitialOption(screen, feature, option);
  }
  return 0;
}
