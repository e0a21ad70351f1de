// pf/ui/src/docevent/docevent.cpp - CDocEvent: dispatch and the per-event handling
// The object runs on the thread that raised the event and has no lock of its own. The
// private escapes it sends on the DC raise DOCUMENTEVENT_ESCAPE again, inside the event
// that sent them; such a nested event keeps the core helper of the outer one, which
// lives until the outer event returns.

#include "qvui/docevent/docevent.h"

#include "docevent_private.h"
#include "qvpf/attrquery.h"
#include "qvpf/vnf_cache.h"
#include "qvui/docevent/docpropfile.h"
#include "qvui/docevent/rendersenddata.h"
#include "win/gdi.h"
#include "win/memory.h"

#include <cstring>
#include <string>

namespace Qvpf {

namespace {

/// Pages per sheet of a "MultipleUp" option; 1 for any other.
uint32_t PagesPerSheet(const std::string& option) {
  // Names must match exactly, so \"4Up\" gives 4 while an unlisted name falls through to 1.
  static const struct {
    const char* option;
    uint32_t pages;
  } kPages[] = {{"2Up", 2}, {"4Up", 4}, {"6Up", 6}, {"8Up", 8}, {"9Up", 9}, {"16Up", 16}, {"32Up", 32}};
  for (const auto& p : kPages)
    if (option == p.option) return p.pages;
  return 1;
}

/// A fax job on the HBPL kind may take at most this many sheets.
constexpr uint32_t kFaxSheetLimit = 250;

}  // namespace

// The printer handle and the holder are only stored; the destructor releases neither, so both must
// outlive the object.
CDocEvent::CDocEvent(HANDLE printer, int pdlKind, CVNFSingleton* holder)
    : m_printer(printer), m_pdlKind(pdlKind), m_holder(holder) {}

CDocEvent::~CDocEvent() {
  // The prompt's credentials hold a password.
  SecureZeroMemory(&m_credentials, sizeof m_credentials);
  delete[] m_devmode;
  // The block is freed only when the flag says it was allocated for this object; otherwise it
  // belongs to someone else.
  if (m_faxInfo.allocated != 0) delete[] m_faxInfo.block;
}

// Entry point for every event. An outer event records the DC and rebinds the model when the core
// helper differs from the last one; a nested event changes neither, so the outer handler continues
// with the state it began with. Event codes without a handler are answered as unsupported.
int CDocEvent::DocumentEvent(int event, HDC dc, ULONG cbIn, PVOID in, ULONG cbOut, PVOID out,
                             IPrintCoreHelper* core) {
  docevent::DepthGuard depth(m_depth);
  // The guard counts the nesting for the length of this call, so it must stand before the first
  // use of m_dc and m_core.
  if (!depth.Nested()) {
    m_dc = dc;
    if (core != m_core) {
      m_core = core;
      BindModel();
    }
  }
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: return OnCreateDCPre(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_CREATEDCPOST: return OnCreateDCPost(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_RESETDCPRE: return OnResetDCPre(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_RESETDCPOST: return OnResetDCPost(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_STARTDOC: return OnStartDoc(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_STARTDOCPOST: return OnStartDocPost(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_STARTPAGE: return OnStartPage(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_ENDPAGE: return OnEndPage(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_ESCAPE: return OnEscape(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_ABORTDOC: return OnAbortDoc(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_ENDDOC: return OnEndDoc(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_ENDDOCPOST: return OnEndDocPost(cbIn, in, cbOut, out);
    case DOCUMENTEVENT_DELETEDC: return OnDeleteDC(cbIn, in, cbOut, out);
    default: return DOCUMENTEVENT_UNSUPPORTED;
  }
}

int CDocEvent::OnCreateDCPre(ULONG cbIn, PVOID in, ULONG, PVOID) {
  // Missing or short input is answered with success and nothing is taken from it.
  if (in == nullptr || cbIn < sizeof(DOCEVENT_CREATEDCPRE)) return DOCUMENTEVENT_SUCCESS;
  const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
  // Without extra driver bytes the DEVMODE carries no private settings of the driver, so it is not
  // taken over.
  if (pre->pdm != nullptr && pre->pdm->dmDriverExtra != 0)
    TakeDevmode(pre->pdm, true, kDocEventMaxDevmode);
  return DOCUMENTEVENT_SUCCESS;
}

int CDocEvent::OnCreateDCPost(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_SUCCESS; }
int CDocEvent::OnResetDCPre(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }

// Brings the settings up to date after a reset of the DC. Once the renderer's mode is known the
// work is only marked as pending for OnEndPage; before that, the renderer is asked right away.
// After the document has started, the job data and the shared-form escape may have to be sent
// again.
int CDocEvent::OnResetDCPost(ULONG, PVOID, ULONG, PVOID) {
  if (m_rendererModeKnown != 0) {
    // The DEVMODE is fetched again at the next page.
    m_resetPending = 1;
  } else {
    if (QueryRendererWord(kQueryActive) == 1) {
      // An answer of 1 settles the mode, so later resets take the pending path above.
      m_rendererModeKnown = 1;
      m_rendererState = kRendererStreamed;
      RequestDevmodeFromRenderer(false);
    } else {
      RequestDevmodeFromRenderer(true);
    }
    BindModel();
  }
  // Before the document starts there is no job to update; OnStartDocPost sends the data then.
  if (m_documentStarted == 0) return DOCUMENTEVENT_SUCCESS;
  int result = DOCUMENTEVENT_SUCCESS;
  if (m_rendererState == kRendererStreamed && !IsSplwow64Host()) {
    int32_t kind = 0;
    // A failed lookup is an error here, whereas GetCreateJobType reads it as 0. The shared-form
    // check below still runs in that case.
    if (m_manager.GetOptionInt("DocEventCreateJobType", kind) != S_OK)
      result = DOCUMENTEVENT_FAILURE;
    else if (kind == 0 && SendJobData() == -1)
      return DOCUMENTEVENT_FAILURE;
  }
  std::string pdl;
  // A missing PDLKind is treated like any kind other than PCL.
  if ((m_manager.GetOptionString("PDLKind", pdl) != S_OK || pdl != "PCL") &&
      IsFormJobOnSharedPrinter()) {
    const DWORD one = 1;
    // SendEscape returns 0 without a DC, so this counts as failure as well as a refused escape.
    if (SendEscape(kEscapeSharedForm, &one, sizeof one) < 1) result = DOCUMENTEVENT_FAILURE;
  }
  return result;
}

// Resets the per-document state, switches the renderer to stream mode and binds the model to the
// DEVMODE it reports. With job type 0 the job is then checked, and the result of the checks
// replaces that of BindModel; any other type returns BindModel's result.
int CDocEvent::OnStartDoc(ULONG, PVOID, ULONG, PVOID) {
  m_documentStarted = 0;
  m_settingPairsApplied = 0;
  m_rendererModeKnown = 1;
  m_resetPending = 0;
  CDocPropFile(m_printer).CleanUpStale();
  const DWORD streamMode[2] = {1, 0};
  SendEscape(kEscapeQPDl, streamMode, sizeof streamMode);
  m_rendererState = kRendererStarted;
  // The DEVMODE is requested before BindModel, and the job information receives the manager only
  // after the binding.
  RequestDevmodeFromRenderer(false);
  int rc = BindModel();
  m_jobInfo.SetDeviceModelMgr(&m_manager);
  m_jobInfo.SetUtf8(IsUtf8SupportedDm(&m_manager));
  if (GetCreateJobType() == 0) {
    SetJobType();
    rc = CheckJobAtStart();
    // The settings are checked only when the first check passed, so the first failure is the one
    // returned.
    if (rc == DOCUMENTEVENT_SUCCESS) rc = CheckJobSettings();
  }
  return rc;
}

// Completes the start once the job exists: it settles the renderer state, fills and sends the job
// information, and runs the optional duplex program and web page. A failure before
// m_documentStarted is set leaves it at 0, and later resets then skip their job data.
int CDocEvent::OnStartDocPost(ULONG cbIn, PVOID in, ULONG, PVOID) {
  m_rendererState =
      QueryRendererWord(kQueryStreamed) == 2 ? kRendererStreamed : kRendererDirect;
  // The job id is the first four bytes of the input; shorter input leaves m_jobId as it was.
  if (cbIn >= 4 && in != nullptr) std::memcpy(&m_jobId, in, sizeof m_jobId);
  if (GetCreateJobType() == 0) {
    if (!CheckFormOnSharedPrinter()) return DOCUMENTEVENT_FAILURE;
    // The record has to be filled with the job id before it goes to job management.
    FillJobInfo(m_jobId);
    SendToJobManagement();
    std::string value;
    if (m_manager.GetOptionString("pfsst_ManualDuplex", value) == S_OK && value == "True")
      RunManualDuplexProgram();
    if (SendJobData() == -1) return DOCUMENTEVENT_FAILURE;
    if (m_manager.GetOptionString("LaunchWebBrowser", value) == S_OK && value == "On")
      OpenAccountingWebPage();
  }
  m_documentStarted = 1;
  std::string guard;
  if (m_manager.GetOptionString("pfsst_KV7731", guard) == S_OK && guard == "On") {
    // These text checks run for every job type, since they stand outside the block above.
    if (!IsTextSettingValid("WRNTName")) return DOCUMENTEVENT_FAILURE;
    if (!IsTextSettingValid("PLDMName")) return DOCUMENTEVENT_FAILURE;
  }
  return DOCUMENTEVENT_SUCCESS;
}

int CDocEvent::OnStartPage(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }

// Counts the pages of a fax job on the HBPL kind and carries out a DEVMODE fetch that
// OnResetDCPost left pending.
int CDocEvent::OnEndPage(ULONG, PVOID, ULONG, PVOID) {
  if (IsFaxJob()) {
    std::string pdl, nup;
    if (m_manager.GetOptionString("PDLKind", pdl) == S_OK && pdl == "HBPL") {
      // m_pageCount holds the pages before this one. With \"4Up\", a count of 999 gives 999 / 4 +
      // 1 = 250 sheets, still allowed; 1000 gives 251 and sets the flag. The event itself still
      // succeeds.
      if (m_manager.GetOptionString("MultipleUp", nup) == S_OK &&
          m_pageCount / PagesPerSheet(nup) + 1 > kFaxSheetLimit)
        m_faxSheetLimitExceeded = 1;
      ++m_pageCount;
    }
  }
  if (m_resetPending != 0) {
    // Same order as in OnStartDoc: first the new DEVMODE, then the model bound to it. The mark is
    // cleared last.
    RequestDevmodeFromRenderer(false);
    BindModel();
    m_resetPending = 0;
  }
  return DOCUMENTEVENT_SUCCESS;
}

int CDocEvent::OnAbortDoc(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }
int CDocEvent::OnEndDoc(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }
int CDocEvent::OnEndDocPost(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }
int CDocEvent::OnDeleteDC(ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }

// A failed lookup counts as 0, the type for which this class checks the job and sends its data.
int32_t CDocEvent::GetCreateJobType() {
  int32_t kind = 0;
  if (m_manager.GetOptionInt("DocEventCreateJobType", kind) != S_OK) return 0;
  return kind;
}

bool CDocEvent::IsSplwow64Host() {
  // 0 means not asked yet, 1 no and 2 yes. The host process cannot change while the object lives,
  // so one query is enough.
  if (m_printHost == 0) m_printHost = IsSplwow64Process() ? 2 : 1;
  return m_printHost == 2;
}

// Fills the job record in two passes around JobInfoRecord data: the accounting block is marked
// before Fill, and the credentials are written into it afterwards. Without accepted credentials
// only the method text, the job id and Fill apply.
void CDocEvent::FillJobInfo(DWORD jobId) {
  if (m_credentialAccepted != 0) {
    BYTE block[kAccountingBlockSize];
    if (JobInfoRecord::GetFieldType(JobInfoField::AccountingBlock) == kJobInfoBinary &&
        m_jobInfo.GetBlock16(block)) {
      uint32_t flags = 0;
      // The flag word is copied out and back because a byte array need not be aligned for a 32-bit
      // access.
      std::memcpy(&flags, block, sizeof flags);
      flags |= 0x80000000u;
      std::memcpy(block, &flags, sizeof flags);
      m_jobInfo.SetData(JobInfoField::AccountingBlock, block, sizeof block);
    }
  }
  SetOutputMethodText();
  if (JobInfoRecord::GetFieldType(JobInfoField::JobId) == kJobInfoInt32)
    m_jobInfo.SetData(JobInfoField::JobId, &jobId, sizeof jobId);
  m_jobInfo.Fill(m_printer);
  if (m_credentialAccepted == 0) return;
  BYTE block[kAccountingBlockSize];
  // The block is read again because Fill ran in between; the slots are then written over its
  // present content.
  if (!m_jobInfo.GetBlock16(block)) return;
  // The offsets follow from two-byte characters: 4 + 33 * 2 = 70, 70 + 66 = 136, 136 + 173 * 2 =
  // 482 and 482 + 66 = 548. Changing one slot's length moves all slots after it.
  docevent::PutSlot(block, 4, 33, docevent::SlotText(m_credentials.userId, 33));
  docevent::PutSlot(block, 70, 33, docevent::SlotText(m_credentials.accountId, 33));
  docevent::PutSlot(block, 136, 173, docevent::SlotText(m_credentials.password, 17));
  docevent::PutSlot(block, 482, 33, u"");
  docevent::PutSlot(block, 548, 17, u"");
  m_jobInfo.SetData(JobInfoField::AccountingBlock, block, sizeof block);
}

// Uses the display name of the chosen option, or that of the OutputMethod_Tobrin feature when the
// option cannot be read. If the name lookup fails, the field keeps its earlier content.
void CDocEvent::SetOutputMethodText() {
  std::string option;
  std::u16string text;
  if (m_manager.GetOptionString("OutputMethod", option) == S_OK) {
    if (!m_manager.GetOptionDisplayName("OutputMethod", option, text)) return;
  } else if (!m_manager.GetFeatureDisplayName("OutputMethod_Tobrin", text)) {
    return;
  }
  m_jobInfo.SetWideText(JobInfoField::OutputMethodName, text.c_str());
}

// Returns 0 without a DC, which callers see as an unanswered escape. The escape can re-enter
// DocumentEvent before it returns.
int CDocEvent::SendEscape(DWORD code, const void* in, uint32_t inSize, void* out,
                          uint32_t outSize) {
  if (m_dc == nullptr) return 0;
  return ExtEscape(m_dc, static_cast<int>(code), static_cast<int>(inSize),
                   static_cast<LPCSTR>(in), static_cast<int>(outSize), static_cast<LPSTR>(out));
}

DWORD CDocEvent::QueryRendererWord(DWORD subFunction) {
  const DWORD request[2] = {subFunction, 0};
  // Starting at zero makes an unanswered query read as 0, which matches neither the 1 nor the 2
  // that callers test for; OnStartDocPost then chooses the direct state.
  DWORD answer[2] = {0, 0};
  SendEscape(kEscapeQPDm, request, sizeof request, answer, sizeof answer);
  return answer[0];
}

// Asks twice: the first call has no output buffer and returns the size, the second fetches the
// data. A size below the caller's minimum or above kDocEventMaxRendererAnswer gives an empty
// vector, as do a failed allocation and a second answer of another length. Callers therefore get
// either the complete answer or nothing.
std::vector<BYTE> CDocEvent::QueryRendererBuffer(DWORD subFunction, uint32_t minimum) {
  const DWORD request[2] = {subFunction, 0};
  const int size = SendEscape(kEscapeQPDm, request, sizeof request);
  if (size < 1 || static_cast<uint32_t>(size) < minimum ||
      static_cast<uint32_t>(size) > kDocEventMaxRendererAnswer)
    return {};
  std::vector<BYTE> buffer;
  try {
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return {};
  }
  // A second answer of another size is not the answer that was announced.
  if (SendEscape(kEscapeQPDm, request, sizeof request, buffer.data(),
                 static_cast<uint32_t>(size)) != size)
    return {};
  return buffer;
}

// Picks the class for the printer's page description kind. An unknown kind gives a null pointer,
// which the caller has to check before raising events.
std::unique_ptr<CDocEvent> MakeDocEvent(HANDLE printer, int pdlKind, CVNFSingleton* holder) {
  if (pdlKind == kDocEventPdlPScript) return std::make_unique<CDocEventPS>(printer, holder);
  if (pdlKind == kDocEventPdlUnidrv) return std::make_unique<CDocEventPCLPLW>(printer, holder);
  return nullptr;
}

}  // namespace Qvpf
