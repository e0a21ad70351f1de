// pf/ui/src/docevent/docevent_ps.cpp - CDocEventPS: the watermark as injected PostScript
// At every page start the watermark's three texts go to the PostScript core's rendering
// side as QPDo records: the page set-up text, the procedure that draws the watermark (on
// the document's first page, which defines it) and the text before show-page.

#include "qvui/docevent/docevent.h"

#include "qvpf/attrquery.h"
#include "win/error.h"
#include "qvui/watermark/watermarkpainter.h"
#include "qvui/watermark/wmjobpage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

/// The four decimal texts of an "ImageableArea" answer: left the fourth, top the second,
/// right the third, bottom the first.
bool ReadImageableArea(CDeviceModelMgr& manager, const std::string& paper, WMArea& area) {
  std::vector<std::string> texts;
  if (FAILED(manager.GetOptionKeywordValue("PaperSize", paper, "ImageableArea", texts)) ||
      texts.size() < 4)
    return false;
  auto number = [](const std::string& t) {
    return static_cast<int32_t>(std::strtol(t.c_str(), nullptr, 10));
  };
  area = {number(texts[3]), number(texts[1]), number(texts[2]), number(texts[0])};
  return true;
}

/// The paper's width and length in tenths of a millimetre: the DEVMODE's when it gives
/// them, else the paper's own size (a standard size's DEVMODE need not carry its size).
void ReadPaperSize(CDeviceModelMgr& manager, const std::string& paper, const DEVMODEW& devmode,
                   int16_t& width, int16_t& length) {
  width = devmode.dmPaperWidth;
  length = devmode.dmPaperLength;
  const DWORD sizes = DM_PAPERWIDTH | DM_PAPERLENGTH;
  if ((devmode.dmFields & sizes) == sizes && width > 0 && length > 0) return;
  std::vector<std::string> texts;
  if (FAILED(manager.GetOptionKeywordValue("PaperSize", paper, "PaperDimension", texts)) ||
      texts.size() < 2)
    return;
  const long w = std::strtol(texts[0].c_str(), nullptr, 10) / 100;
  const long l = std::strtol(texts[1].c_str(), nullptr, 10) / 100;
  if (w <= 0 || l <= 0 || w > INT16_MAX || l > INT16_MAX) return;
  width = static_cast<int16_t>(w);
  length = static_cast<int16_t>(l);
}

}  // namespace

CDocEventPS::~CDocEventPS() = default;

int CDocEventPS::OnStartDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) {
  // Each document defines its own watermark procedure on its first page.
  m_pageIndex = 0;
  return CDocEvent::OnStartDoc(cbIn, in, cbOut, out);
}

int CDocEventPS::OnStartPage(ULONG, PVOID, ULONG, PVOID) {
  if (m_resetPending != 0) {
    RequestDevmodeFromRenderer(false);
    BindModel();
    m_resetPending = 0;
  }
  RefreshSettingsFromRenderer();
  const DEVMODEW* devmode = GetDevmode();
  std::string paper;
  WMArea area;
  if (devmode != nullptr && HasWatermarkName(&m_manager) &&
      m_manager.GetOptionString("PaperSize", paper) == S_OK &&
      ReadImageableArea(m_manager, paper, area)) {
    CWMJobGenerator<CDeviceModelMgr> generator;
    CWMJobPage page;
    page.m_generator = &generator;
    page.m_manager = &m_manager;
    page.m_devmode = reinterpret_cast<DEVMODEW*>(m_devmode);
    page.m_nupCount = page.GetNupCount();
    page.m_resolution = devmode->dmPrintQuality;
    page.m_landscape = devmode->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
    ReadPaperSize(m_manager, paper, *devmode, page.m_paperWidth, page.m_paperLength);
    page.m_imageable = area;
    page.m_printer = m_printer;
    page.m_pageIndex = m_pageIndex;
    std::string text;
    page.MakeBackground(text);
    SendPSInjection(kPsInjectEndPageSetup, text);
    if (m_pageIndex == 0) {
      text.clear();
      page.MakeProcedure(text);
      SendPSInjection(kPsInjectEndSetup, text);
    }
    text.clear();
    page.MakeForeground(text);
    SendPSInjection(kPsInjectShowPage, text);
  }
  ++m_pageIndex;
  return DOCUMENTEVENT_SUCCESS;
}

void CDocEventPS::SendPSInjection(uint16_t point, const std::string& text) {
  if (!m_transfer) m_transfer.reset(new BYTE[kPsInjectionRecordSize]);
  BYTE* record = m_transfer.get();
  const size_t pieces = text.size() / kPsInjectionPieceSize +
                        (text.size() % kPsInjectionPieceSize != 0 || text.empty());
  for (size_t i = 0; i < pieces; ++i) {
    const size_t at = i * kPsInjectionPieceSize;
    const size_t length = std::min<size_t>(kPsInjectionPieceSize, text.size() - at);
    std::memset(record, 0, kPsInjectionRecordSize);
    const uint32_t first = i == 0 ? 0 : 1, version = 0x00010000;
    std::memcpy(record, &first, 4);
    std::memcpy(record + 4, &version, 4);
    std::memcpy(record + 8, &point, 2);
    std::memcpy(record + 10, &m_pageIndex, 2);
    if (length != 0) std::memcpy(record + 12, text.data() + at, length);
    SendEscape(kEscapeQPDo, record, kPsInjectionRecordSize);
  }
}

}  // namespace Qvpf
