// tests/fuzz/escapes.cpp - every escape of the rendering plug-in with outside bytes
// The built plug-in is opened once through the print host on the sample printer; each
// input is a list of calls: a code (one of the plug-in's, or any 32-bit value), input and
// output sizes (small ones, 0 and 1 among them, most likely) and the input bytes. The host
// hands the plug-in buffers of exactly those sizes, so a read or write past either shows.
// The first byte can start a document and a page before the calls and end it after.

#include "fuzz_reader.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/system.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kCodes[] = {
    8,      17,     19,     20,     0x1071, 0x1072, 0x1073, 0x1074, 0x1078,
    0x1080, 0x1081, 0x1082, 0x1083, 0x1084, 0x1085, 0x1086, 0x5001, 0x5003,
    0x5004, 0x5006, 0x5007, 0x5008, 0x500D, 0x5028, 0x5029, 0x502B, 0x502E,
    0x5033, 0x5034, 0x5043, 0x5044, 0x51565056, 0x5150446A, 0x5150446C,
    0x5150446D, 0x5150446E, 0x5150446F,
};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

host::PrintHost* g_host = nullptr;

/// A size: mostly below 16 or near a record size, sometimes up to 4 KiB.
uint32_t PickSize(qvfuzz::Reader& in) {
  const uint16_t v = in.Take<uint16_t>();
  switch (v >> 14) {
    case 0: return v % 16;
    case 1: return 768 + (v % 5) - 2;
    case 2: return 850 + (v % 5) - 2;
    default: return v % 4096;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::resetAll();
  host::installSampleDevice();
  host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
  if (host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty()) std::abort();
  host::PrintHostOptions o;
  o.printer = host::kSamplePrinterName;
  // Kept open for the process: closing it at exit would run after the host state is gone.
  g_host = new host::PrintHost(o);
  if (!g_host->open()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  const uint8_t mode = in.Take<uint8_t>();
  if ((mode & 1) != 0 && !g_host->documentOpen()) g_host->startDoc(u"Fuzz");
  if ((mode & 2) != 0 && g_host->documentOpen()) g_host->startPage();
  while (in.size() >= 5) {
    const uint8_t pick = in.Take<uint8_t>();
    const uint32_t code = pick < kCodeCount ? kCodes[pick] : in.Take<uint32_t>();
    const uint32_t inSize = PickSize(in);
    const uint32_t outSize = PickSize(in);
    std::vector<uint8_t> input(inSize, 0);
    const size_t n = inSize < in.size() ? inSize : in.size();
    for (size_t i = 0; i < n; ++i) input[i] = in.Take<uint8_t>();
    g_host->escape(code, input, outSize);
  }
  if ((mode & 4) != 0 && g_host->documentOpen()) g_host->endDoc((mode & 8) != 0);
  return 0;
}
