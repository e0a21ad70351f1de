// bench/ui/bm_ui_sample.h - the sample printer behind a settings facade, for the UI benches
#pragma once

#include "bm_sample_printer.h"
#include "qvpf/datamgr.h"

#include "host/host.h"

#include <memory>
#include <string>
#include <vector>

namespace bmui {

using namespace Qvpf;

/// The sample printer, its manager and the settings facade over it; \p printQuality, when
/// not 0, is the public DEVMODE's resolution.
class Setup : public bmsample::SamplePrinter {
 public:
  explicit Setup(short printQuality = 0) {
    host::resetAll();
    host::installSampleDevice();
    ok = Open(mgr, u"tq7140.vnf", printQuality);
    data.SetDeviceModelMgr(&mgr);
  }

  mgrtest::TestManager mgr;
  CDataMgr data;
  bool ok = false;
};

}  // namespace bmui
