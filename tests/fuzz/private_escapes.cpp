// tests/fuzz/private_escapes.cpp - the private escape handlers over outside inputs
// The first bytes pick the handler, the gate, a query and the output size; the rest is the
// escape's input, given in a buffer of exactly its size, whole and cut short. The answers
// stay within the handlers' codes; the JPEG scan and the direct image writer read the
// same bytes.

#include "qvrender/esc_private.h"
#include "qvrender/rm_output.h"

#include "fuzz_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int FuzzPrepare(Qvpf::RenderPDev*) { return 0; }
int FuzzPageSize(Qvpf::RenderPDev*, LONG* width, LONG* height) {
  *width = 4960;
  *height = 7014;
  return 0;
}

const EscHandler kFuzzHandlers[] = {
    &EscPrivateGate,    &EscDirectBlt,         &EscSetPageColorMode, &EscLayout,
    &EscQmbInteraction, &EscJobOwner,          &EscAccountId,        &EscJobOwnerPassword,
    &EscBillingId,      &EscBillingIdPassword, &EscLoginName,        &EscDocName,
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EscSetJobServices({&FuzzPrepare, &FuzzPageSize});
  qvfuzz::Reader r(data, size);
  const uint8_t pick = r.Take<uint8_t>();
  const uint8_t flags = r.Take<uint8_t>();
  const uint16_t outSize = r.Take<uint16_t>();
  const size_t inSize = r.size();

  auto pdev = std::make_unique<Qvpf::RenderPDev>();
  auto stream = std::make_unique<Qvpf::OutputStream>();
  stream->sinkMode = Qvpf::kOutSinkPrinter;  // no printer: only the buffer takes bytes
  pdev->output = stream.get();
  pdev->esc.escapeVersion = (flags & 0x10) != 0 ? 0x2000000 : 0x2010000;
  pdev->esc.layoutCapability = 1;
  pdev->esc.pageColourSwitch = 1;
  pdev->esc.gateOpen = (flags & 1) != 0 ? 1 : 0;
  pdev->pageState = (flags & 0x20) != 0 ? 0x7 : 0;
  const int query = (flags & 2) != 0 ? 1 : 0;

  for (size_t n : {inSize, inSize / 2, inSize > 0 ? inSize - 1 : 0}) {
    std::vector<uint8_t> in(r.data(), r.data() + n);
    std::vector<uint8_t> out(outSize);
    const EscHandler h = kFuzzHandlers[pick % std::size(kFuzzHandlers)];
    const int answer = h(pdev.get(), static_cast<DWORD>(n), in.empty() ? nullptr : in.data(),
                         outSize, out.empty() ? nullptr : out.data(), query);
    Check(answer >= -6);
    Check(query == 0 || (answer >= -1 && answer <= 1));
    // A second chunk of the same transfer, as an application would send it.
    if (h == &EscDirectBlt && answer > 0 && n >= 28) {
      in[24] = static_cast<uint8_t>(answer);
      in[25] = static_cast<uint8_t>(answer >> 8);
      h(pdev.get(), static_cast<DWORD>(n), in.data(), 0, nullptr, 0);
    }
    BYTE components = 0;
    const int scan = JpegScanComponents(in.data(), &components, static_cast<DWORD>(n));
    Check(scan >= -1 && scan <= 3);
    if (n >= 4) {
      JpegIsColour(in.data(), in.data() + 4, static_cast<DWORD>(n));
      const int drawn =
          ImgWriteDirectImage(pdev.get(), in.data(), in.data() + 4, static_cast<DWORD>(n));
      Check(drawn == 0 || drawn == -1 || drawn == -5);
    }
    BYTE field[kJoiLongField] = {};
    EscCopyJobValue(static_cast<DWORD>(n), reinterpret_cast<const char*>(in.data()),
                    1 + flags % kJoiLongField, field);
    EscFinishDirectImage(pdev.get());
  }
  EscFreeQmbData(pdev.get());
  return 0;
}
