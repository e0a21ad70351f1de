// tests/fuzz/bpif_ticket.cpp - the XML job ticket of an outside special-pages summary
// Outside bytes as the "SpecialPagesSummary" value (whole and cut short, each an exact-size
// copy) from which the ticket is built with the sample printer's value tables. A ticket,
// when one comes back, opens with the declaration and closes with the root element.

#include "fuzz_manager.h"

#include "mgr/standin_models.h"
#include "qvjobticket/bpif_ticket.h"

#include <memory>
#include <string>

namespace {

qvfuzz::SampleManager<mgrtest::TestManager>& TheSample() {
  static auto sample = qvfuzz::MakeSampleManager<mgrtest::TestManager>();
  return sample;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSample();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mgrtest::TestManager* mgr = TheSample().mgr.get();
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    if (n == 0) continue;  // the header maker never passes an empty summary
    std::unique_ptr<BYTE[]> value(new BYTE[n]);
    std::memcpy(value.get(), data, n);
    Qvpf::CBPIFTicketHolder holder(mgr);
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
