// tests/fuzz/form_reader.cpp - form files read as overlays
// Outside bytes as a form file on the stand-in drive: a pass without output learns its
// size; a form that plays must have been read whole, and the passes with output (as
// stored, and turned at another resolution) write exactly as many bytes as the file holds,
// the first of them the file itself. A form that does not play writes nothing.

#include "qvrender/form_overlay.h"
#include "qvrender/rm_output.h"

#include "host/host.h"
#include "win/memory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const char16_t kForm[] = u"C:\\Forms\\fuzz.frm";
const char16_t kOut[] = u"C:\\Forms\\out.bin";

std::vector<uint8_t> ReadBack(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto paths = [] {
    host::resetAll();
    const auto form = host::hostPath(kForm);
    std::filesystem::create_directories(form.parent_path());
    return std::make_pair(form, host::hostPath(kOut));
  }();
  {
    std::ofstream f(paths.first, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  DWORD learnt = 0, colour = 0;
  const int played = FormPlayFile(nullptr, kForm, FALSE, 0, 0, &learnt, &colour);
  if (played == 0 && learnt != size) __builtin_trap();

  auto* stream = static_cast<Qvpf::OutputStream*>(GlobalAlloc(GPTR, sizeof(Qvpf::OutputStream)));
  OutInit(stream);
  Qvpf::RenderPDev pdev;
  pdev.output = stream;
  pdev.layout.physical.width = 2100;
  pdev.layout.physical.length = 2970;
  for (BOOL turned : {FALSE, TRUE}) {
    if (OutOpenFileSink(stream, kOut) != 0) __builtin_trap();
    DWORD copied = 0;
    const int rc =
        FormPlayFile(&pdev, kForm, turned, turned ? 1200 : 0, turned ? 1200 : 0, &copied, nullptr);
    OutCloseFileSink(stream);
    const std::vector<uint8_t> out = ReadBack(paths.second);
    if (rc != played) __builtin_trap();
    if (rc == 0 && (copied != size || out.size() != size)) __builtin_trap();
    // Without a resolution to adapt to and not turned, the copy is the file itself.
    if (rc == 0 && !turned && !std::equal(out.begin(), out.end(), data)) __builtin_trap();
  }
  SpoolFileDelete(&stream->spool);
  OutInit(stream);
  GlobalFree(stream);
  return 0;
}
