// tests/fuzz/docevent_renderer.cpp - the rendering plug-in's QPDm answers through the
// document-event object
// The input scripts a renderer: byte 0 chooses which answer it is (0 the job's DEVMODE,
// 1 the setting pairs, 2 both the same bytes), byte 1 the size the second call reports
// (0: the announced one, else that byte), the rest the answer's bytes. The object then
// runs a document's start, a page's settings refresh and a reset.

#include "fuzz_sample.h"

#include "host/gdi.h"
#include "host/printcore.h"
#include "qvui/docevent/docevent.h"
#include "win/docevent.h"
#include "win/gdi.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> g_answer;
uint8_t g_kind = 0;
uint8_t g_second = 0;

int Answer(const host::EscapeRequest& r) {
  if (static_cast<uint32_t>(r.escape) != 0x5150446Du) return 1;
  if (r.input.size() != 8) return -1;
  DWORD sub = 0;
  std::memcpy(&sub, r.input.data(), 4);
  const bool devmode = sub == 3 || sub == 4;
  const bool wanted = (devmode && g_kind != 1) || (sub == 5 && g_kind != 0);
  if (!wanted) {
    if (r.output.size() >= 8) std::memset(r.output.data(), 0, 8);
    return r.output.size() >= 8 ? 8 : 0;
  }
  if (r.output.empty()) return static_cast<int>(g_answer.size());
  const size_t n = std::min(r.output.size(), g_answer.size());
  std::memcpy(r.output.data(), g_answer.data(), n);
  return g_second != 0 ? g_second : static_cast<int>(g_answer.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HANDLE printer = qvfuzz::SamplePrinter();
  static IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
  static HDC dc = [] {
    host::setEscapeResponder(Answer);
    return CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  }();
  if (size < 2 || dc == nullptr || helper == nullptr) return 0;
  g_kind = data[0] % 3;
  g_second = data[1];
  g_answer.assign(data + 2, data + size);
  void* core = nullptr;
  if (helper->QueryInterface(IID_IPrintCoreHelperUni, &core) != S_OK) return 0;
  {
    auto doc = Qvpf::MakeDocEvent(printer, Qvpf::kDocEventPdlUnidrv);
    auto* helperUni = static_cast<IPrintCoreHelper*>(core);
    DWORD job = 1;
    doc->DocumentEvent(DOCUMENTEVENT_STARTDOC, dc, 0, nullptr, 0, nullptr, helperUni);
    doc->DocumentEvent(DOCUMENTEVENT_STARTDOCPOST, dc, sizeof job, &job, 0, nullptr, helperUni);
    doc->RefreshSettingsFromRenderer();
    doc->DocumentEvent(DOCUMENTEVENT_RESETDCPOST, dc, 0, nullptr, 0, nullptr, helperUni);
    doc->DocumentEvent(DOCUMENTEVENT_ENDPAGE, dc, 0, nullptr, 0, nullptr, helperUni);
  }
  static_cast<IUnknown*>(core)->Release();
  return 0;
}
