// tests/fuzz/hf_draw_page.cpp - page information and header/footer blocks through DrawPage
// The first 44 bytes are the page information, the next 768 the block the rendering
// plug-in answers (none when the input is shorter: the generator falls back on its own),
// the byte after them the answer of the other escapes (bit 0: they fail). The generator
// draws on a printer DC of the sample printer with the sample's settings, every switch on.

#include "fuzz_manager.h"

#include "qvpf/devicemodelmgr.h"
#include "qvui/watermark/headerfooter.h"

#include "host/gdi.h"
#include "host/printhost.h"
#include "win/gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Answers {
  std::vector<uint8_t> block;
  bool fail = false;
};
Answers g_answers;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < Qvpf::kPageInfoBytes || size > 4096) return 0;
  static auto sample = [] {
    auto s = qvfuzz::MakeSampleManager<Qvpf::CDeviceModelMgr>();
    for (const char* f : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint",
                          "HFPageNumberToPrint", "HFDateToPrint", "HFTimeToPrint"})
      s.mgr->SetOptionString(f, "On");
    s.mgr->SetOptionString("PageLayout", "Booklet");
    s.mgr->SetOptionString("MultipleUp", "2Up");
    host::setFontFamilies(host::systemFontFamilies());
    host::setEscapeResponder([](const host::EscapeRequest& r) {
      if (r.escape == Qvpf::kEscGetHeaderFooterCode) {
        if (g_answers.block.size() != r.output.size()) return -1;
        std::copy(g_answers.block.begin(), g_answers.block.end(), r.output.begin());
        return 1;
      }
      if (g_answers.fail) return -1;
      std::fill(r.output.begin(), r.output.end(), uint8_t{0x11});
      return 1;
    });
    return s;
  }();
  static HDC dc = [] {
    auto* dm = reinterpret_cast<DEVMODEW*>(sample.devmode.data());
    dm->dmPrintQuality = 300;
    return CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, dm);
  }();
  if (dc == nullptr) return 0;
  uint8_t info[Qvpf::kPageInfoBytes];
  std::memcpy(info, data, sizeof info);
  const size_t rest = size - sizeof info;
  g_answers.block.clear();
  if (rest >= Qvpf::kHeaderFooterBlockBytes)
    g_answers.block.assign(data + sizeof info, data + sizeof info + Qvpf::kHeaderFooterBlockBytes);
  g_answers.fail = rest > Qvpf::kHeaderFooterBlockBytes &&
                   (data[sizeof info + Qvpf::kHeaderFooterBlockBytes] & 1) != 0;
  Qvpf::HeaderFooterGenerator generator(sample.mgr.get(), sample.desc.get(),
                                        reinterpret_cast<DEVMODEW*>(sample.devmode.data()),
                                        qvfuzz::SamplePrinter());
  generator.SetDocumentName(u"Fuzzed");
  if (rest < 8) generator.BuildBlock();
  const int result = generator.DrawPage(dc, info, 0);
  if (result < -1 || result > 1) std::abort();
  return 0;
}
