// pf/ui/src/docevent/docevent_pclplw.cpp - CDocEventPCLPLW: page extras and the renderer's
// items of the Unidrv kinds
// The rendering plug-in answers page information at every page end; the object draws the
// watermark (between the stamp-mode escapes) and the header/footer on the application's
// DC, at the document's end on an extra page. At the start of a document it keeps the
// renderer's status block and marking data, which travel back in the escape container.

#include "qvui/docevent/docevent.h"

#include "docevent_private.h"
#include "qvpf/attrquery.h"
#include "win/error.h"
#include "qvpf/cst_messages.h"
#include "qvpf/qmbhandler.h"
#include "qvui/docevent/rendersenddata.h"
#include "qvui/watermark/headerfooter.h"
#include "qvui/watermark/wmpagedraw.h"
#include "win/gdi.h"
#include "win/user.h"

#include <cstring>
#include <new>
#include <string>

namespace Qvpf {

namespace {

/// The longest document name the header/footer keeps.
constexpr size_t kDocumentNameChars = 260;

}  // namespace

CDocEventPCLPLW::CDocEventPCLPLW(HANDLE printer, CVNFSingleton* holder)
    : CDocEvent(printer, kDocEventPdlUnidrv, holder) {}

CDocEventPCLPLW::~CDocEventPCLPLW() = default;

// The generator is built on first use and kept until RefreshHeaderFooter() replaces it.
// OnStartDoc() and DrawPageExtras() use m_headerFooter directly, so they need this call (or a
// refresh) before they do.
HeaderFooterGenerator& CDocEventPCLPLW::HeaderFooter() {
  if (!m_headerFooter) {
    m_headerFooter = std::make_unique<HeaderFooterGenerator>(
        &m_manager, m_description, reinterpret_cast<DEVMODEW*>(m_devmode), m_printer);
    m_headerFooter->SetDocumentName(m_documentName);
  }
  return *m_headerFooter;
}

// Builds a new generator from the current manager, description and DEVMODE, so settings changed
// since the last one take effect. Only the block and the document name carry over.
void CDocEventPCLPLW::RefreshHeaderFooter() {
  // This has to be a copy: the assignment below destroys the old generator together with its
  // block.
  const HeaderFooterBlock kept = HeaderFooter().Block();
  m_headerFooter = std::make_unique<HeaderFooterGenerator>(
      &m_manager, m_description, reinterpret_cast<DEVMODEW*>(m_devmode), m_printer);
  m_headerFooter->SetDocumentName(m_documentName);
  m_headerFooter->Block() = kept;
}

int CDocEventPCLPLW::OnResetDCPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) {
  const int result = CDocEvent::OnResetDCPost(cbIn, in, cbOut, out);
  // Before the document starts, or while no generator exists, there is no block to renew and the
  // base result stands.
  if (m_documentStarted == 0 || !m_headerFooter) return result;
  BYTE block[kHeaderFooterBlockBytes];
  WriteHeaderFooterBlock(m_headerFooter->Block(), block);
  if (SendEscape(kPlwEscSetHeaderFooter, block, sizeof block) <= 0) return DOCUMENTEVENT_FAILURE;
  return result;
}

int CDocEventPCLPLW::OnStartDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) {
  const int result = CDocEvent::OnStartDoc(cbIn, in, cbOut, out);
  // Creates the generator even for a document without a name; the code below relies on
  // m_headerFooter being set.
  HeaderFooter();
  if (in != nullptr && cbIn >= sizeof(DOCINFOW*)) {
    // The event's input holds the application's DOCINFOW pointer.
    const DOCINFOW* info = *static_cast<DOCINFOW* const*>(in);
    if (info != nullptr && info->lpszDocName != nullptr) {
      // The name is kept in the member as well, because each generator built later takes it from
      // there.
      m_documentName = docevent::SlotText(info->lpszDocName, kDocumentNameChars);
      m_headerFooter->SetDocumentName(m_documentName);
    }
  }
  // Cleared first, so an escape that fails leaves zeros and not the previous document's status;
  // SendJobData() sends this block either way.
  std::memset(m_status, 0, sizeof m_status);
  SendEscape(kPlwEscGetPescStatus, nullptr, 0, m_status, sizeof m_status);
  return result;
}

// Asks the renderer twice with the same code: selector 0 returns the size, selector 1 the bytes.
// For a size of 40, a 40-byte buffer is filled and appended to data. On any failure data stays as
// it was.
void CDocEventPCLPLW::CollectMarkingData(int code, std::vector<BYTE>& data) {
  const uint16_t askSize = 0, askData = 1;
  uint32_t size = 0;
  if (SendEscape(code, &askSize, sizeof askSize, &size, sizeof size) <= 0 || size == 0) return;
  // Outside bytes: a size beyond what the renderer may hand over is not taken.
  if (size > kDocEventMaxRendererAnswer) return;
  // A separate buffer keeps a failed second escape from leaving half-filled bytes in data.
  std::vector<BYTE> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (SendEscape(code, &askData, sizeof askData, bytes.data(), size) <= 0) return;
  data.insert(data.end(), bytes.begin(), bytes.end());
}

int CDocEventPCLPLW::OnStartDocPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) {
  // A document carries only its own marking data.
  m_markingA.clear();
  m_markingB.clear();
  CollectMarkingData(kPlwEscGetQmbData, m_markingA);
  CollectMarkingData(kPlwEscGetJobOwnerInfo, m_markingB);
  const int result = CDocEvent::OnStartDocPost(cbIn, in, cbOut, out);
  if (result == DOCUMENTEVENT_FAILURE) return result;
  // The checks below concern only the print host for 32-bit applications while the renderer is not
  // in stream mode; elsewhere the base result is final.
  if (!IsSplwow64Host() || m_rendererState == kRendererStreamed) return result;
  bool refused = false;
  // An active header/footer item or a watermark refuses the document: the user sees the message
  // and the event fails.
  if (IsAnyHeaderFooterItemOn(&m_manager) || HasWatermarkName(&m_manager)) {
    refused = true;
  } else {
    std::string pdl, mark;
    if (m_manager.GetOptionString("PDLKind", pdl) == S_OK && pdl == "PLW" &&
        m_manager.GetOptionString("Quillmark", mark) == S_OK && mark == "On") {
      CQmbHandler handler(m_printer, &m_manager);
      // Here the document is not refused. The option is switched off when the handler reports no
      // interaction, and printing goes on.
      if (!handler.IsInteractionEnabled()) m_manager.SetOptionString("Quillmark", "Off");
    }
  }
  if (!refused) return result;
  // The message works on pointers into dm, so dm is declared first and outlives it.
  docevent::JobCheckDataMgr dm(m_description, m_manager);
  CCstMessage_111 message(dm.Data(), dm.Libraries(), GetActiveWindow());
  message.Show();
  return DOCUMENTEVENT_FAILURE;
}

int CDocEventPCLPLW::OnEndPage(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) {
  CDocEvent::OnEndPage(cbIn, in, cbOut, out);
  // EndPage() on the extra page raises this event again. Without this return the extra page would
  // get extras of its own.
  if (m_extraPageOpen) return DOCUMENTEVENT_SUCCESS;
  RefreshSettingsFromRenderer();
  return DrawPageExtras(0);
}

// Phase 1 drawing happens only once the renderer's mode is known. The fax program runs whatever
// the drawing returned, and the drawing's result is what the event answers.
int CDocEventPCLPLW::OnEndDoc(ULONG, PVOID, ULONG, PVOID) {
  int result = DOCUMENTEVENT_SUCCESS;
  if (m_rendererModeKnown != 0) result = DrawPageExtras(1);
  if (m_faxSheetLimitExceeded != 0) RunFaxPopupProgram();
  return result;
}

bool CDocEventPCLPLW::OpenExtraPage() {
  StartPage(m_dc);
  const uint32_t on = 1;
  // Set before the escape, so that on a refusal the EndPage() below still counts as the end of an
  // extra page and OnEndPage() skips its drawing.
  m_extraPageOpen = true;
  if (SendEscape(kPlwEscCallStartPage, &on, sizeof on) > 0) return true;
  EndPage(m_dc);
  m_extraPageOpen = false;
  return false;
}

void CDocEventPCLPLW::CloseExtraPage() {
  // The flag is cleared only after EndPage(), whose nested OnEndPage() has to see it set.
  EndPage(m_dc);
  m_extraPageOpen = false;
  const uint32_t off = 0;
  SendEscape(kPlwEscCallStartPage, &off, sizeof off);
}

// Brackets the drawing with stamp mode on and off. The off escape is sent on every path, even when
// switching on failed, so the renderer is not left in stamp mode by an early return. Success needs
// both the drawing and the closing escape.
int CDocEventPCLPLW::DrawWatermark(const BYTE* pageInfo) {
  const uint32_t on = 1, off = 0;
  uint32_t answer = 0;
  if (SendEscape(kPlwEscStampMode, &on, sizeof on, &answer, sizeof answer) <= 0) {
    SendEscape(kPlwEscStampMode, &off, sizeof off, &answer, sizeof answer);
    return DOCUMENTEVENT_FAILURE;
  }
  const PageInfo info = ReadPageInfo({pageInfo, kPageInfoBytes});
  const bool drawn =
      DrawWatermarkOnPage({&m_manager, reinterpret_cast<DEVMODEW*>(m_devmode), m_dc}, info);
  const bool closed = SendEscape(kPlwEscStampMode, &off, sizeof off, &answer, sizeof answer) > 0;
  return drawn && closed ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_FAILURE;
}

// Phase 0 is the end of a page, phase 1 the end of the document. The renderer's page information
// decides what is drawn; if it does not answer, there is nothing to draw and the event succeeds.
int CDocEventPCLPLW::DrawPageExtras(uint32_t phase) {
  if (m_dc == nullptr) return DOCUMENTEVENT_FAILURE;
  uint8_t info[kPageInfoBytes] = {};
  if (SendEscape(kPlwEscGetPageInfo, &phase, sizeof phase, info, sizeof info) <= 0)
    return DOCUMENTEVENT_SUCCESS;
  const PageInfo flags = ReadPageInfo({info, kPageInfoBytes});
  int result = DOCUMENTEVENT_SUCCESS;
  bool extraPage = false;
  if (HasWatermarkName(&m_manager)) {
    if (flags.stampLogical != 0) result = DrawWatermark(info);
    if (flags.stampSide != 0) {
      // At the document's end no page is open any more, so one is started to draw on; in phase 0
      // the current page is used.
      if (phase == 1) {
        extraPage = OpenExtraPage();
        if (!extraPage) return result;
      }
      result = DrawWatermark(info);
    }
  }
  if (flags.headerFooter != 0) {
    HeaderFooter();
    // The watermark's extra page is reused. With stampSide and headerFooter both set in phase 1,
    // one page is opened, receives both drawings and is closed once at the end.
    if (phase == 1 && !extraPage) {
      extraPage = OpenExtraPage();
      if (!extraPage) return result;
    }
    RefreshHeaderFooter();
    result = m_headerFooter->DrawPage(m_dc, info, static_cast<int>(phase));
  }
  if (extraPage) CloseExtraPage();
  return result;
}

// Sends the base class's three items plus this renderer's own. The results of the Add calls are
// not checked: an item that cannot be built is left out and the rest still goes.
int CDocEventPCLPLW::SendJobData() {
  CRenderSendData container;
  AddJobInfoItem(container);
  AddSettingPairsItem(container);
  AddCoverSheetItem(container);
  HeaderFooterGenerator& generator = HeaderFooter();
  // The block has to be built from the settings before it is serialized below.
  generator.BuildBlock();
  BYTE block[kHeaderFooterBlockBytes];
  WriteHeaderFooterBlock(generator.Block(), block);
  container.AddItem(kSendItemHeaderFooter, sizeof block, block);
  container.AddItem(kSendItemRendererStatus, sizeof m_status, m_status);
  if (!m_markingB.empty())
    container.AddItem(kSendItemMarkingData, static_cast<uint32_t>(m_markingB.size()),
                      m_markingB.data());
  SendRenderData(container);
  return 1;
}

}  // namespace Qvpf
