// tests/fuzz/special_pages_value.cpp - outside "SpecialPagesSummary" values in the list model
// Each input is parsed into a list model with the sample's option codes; a list that can be
// built is built, parsed into a second model and built again, which must give the same
// bytes and elements of the same kinds. (A code without an option reads as ""
// and is written as 0, which reads back as the option of code 0 where there is one, so the
// first list may differ from the second exactly there.)

#include "fuzz_manager.h"

#include "mgr/standin_models.h"
#include "qvpf/datamgr.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include <cstdlib>
#include <vector>

namespace {

qvfuzz::SampleManager<mgrtest::TestManager>& TheSample() {
  static auto sample = qvfuzz::MakeSampleManager<mgrtest::TestManager>();
  return sample;
}

Qvpf::CDataMgr& TheData() {
  static Qvpf::CDataMgr data;
  data.SetDeviceModelMgr(TheSample().mgr.get());
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheData();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * Qvpf::kSPSummarySize) return 0;
  // An exact-size copy, so that a read past the value is seen.
  const std::vector<BYTE> value(data, data + size);
  Qvpf::CSP_ListViewDisplayInfo first;
  if (!first.ParseSummaryValue(&TheData(), value.data(), static_cast<DWORD>(value.size())))
    std::abort();
  DWORD builtSize = 0;
  const BYTE* built = first.BuildSummaryValue(builtSize);
  if (built == nullptr) return 0;
  if (builtSize != Qvpf::kSPSummarySize) std::abort();
  const std::vector<BYTE> bytes(built, built + builtSize);

  Qvpf::CSP_ListViewDisplayInfo second;
  if (!second.ParseSummaryValue(&TheData(), bytes.data(), builtSize)) std::abort();
  if (second.Elements().size() != first.Elements().size()) std::abort();
  DWORD againSize = 0;
  const BYTE* again = second.BuildSummaryValue(againSize);
  if (again == nullptr || std::vector<BYTE>(again, again + againSize) != bytes) std::abort();

  for (size_t i = 0; i < first.Elements().size(); ++i) {
    if (second.Elements()[i]->GetKind() != first.Elements()[i]->GetKind()) std::abort();
  }
  return 0;
}
