// pf/ui/src/entry/registerform.cpp - CUICmd_RegisterForm, CQvFormFile and CFormPrinter
// The form file is the user's: its body is found by bounded scans (lines of at most 1024
// bytes from the start, at most 1024 bytes back from the end) and copied as it stands.

#include "qvui/entry/registerform.h"

#include "qvjobticket/jclmaker.h"
#include "qvpf/attrquery.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/driverinfo.h"
#include "qvpf/feature_special.h"
#include "qvpf/quenlib.h"
#include "qvui/docevent/credentialprompt.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/spooler.h"
#include "win/user.h"

#include <cstring>
#include <memory>
#include <string_view>

namespace Qvpf {

namespace {

// Sends the user's form file to the printer as one spooler job: a generated header, the body cut
// out of the file, and a generated trailer where the file brings none of its own. Execute opens
// the file and hands it to SendForm, which opens the printer, settles accounting, fills the job
// info and then writes the parts in order. FindPdlBody, run from WriteBody, records where the body
// starts and ends and what kind it is, so the kind may be asked only after the body was written.
// An early return leaves the abort and the closing of the handle to CFormPrinter.
constexpr size_t kLineLimit = 1024;
constexpr DWORD kTailLimit = 1024;
constexpr DWORD kPieceSize = 512;
// Offsets and sizes are kept as DWORD; a larger file is refused before its size is narrowed.
constexpr LONGLONG kLargestFormFile = 0x7FFFFFFF;

// The bytes carry no terminating zero, so the size is compared first: a line shorter than the
// prefix is no match and memcmp stays inside the data.
bool StartsWith(const BYTE* bytes, size_t size, std::string_view prefix) {
  return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

/// \p text into the UTF-16 slot of the accounting block, cut to fit, the rest zero.
void PutSlot(BYTE* block, AccountingSlot::Slot slot, const WCHAR* text, size_t textChars) {
  // The count stops at textChars as well as at a zero, so an array filled to its last character is
  // not read past its end.
  size_t n = 0;
  while (n < textChars && text[n] != 0) ++n;
  // One character stays free for the terminating zero: a slot of 17 takes at most 16.
  if (n > slot.chars - 1) n = slot.chars - 1;
  // The whole slot is cleared first, or the end of a longer earlier value would remain behind a
  // shorter new one.
  std::memset(block + slot.offset, 0, slot.chars * sizeof(WCHAR));
  std::memcpy(block + slot.offset, text, n * sizeof(WCHAR));
}

// A write that takes fewer bytes than asked counts as a failure; the rest is not tried again.
bool WriteAll(HANDLE printer, const void* data, DWORD size) {
  DWORD written = 0;
  return WritePrinter(printer, const_cast<void*>(data), size, &written) && written == size;
}

}  // namespace

// --- The form file ----------------------------------------------------------------------

bool CQvFormFile::Open(LPCWSTR path, int mode, const std::u16string& extension) {
  m_path = path != nullptr ? path : u"";
  if (!CQvFile::Open(path, mode)) return false;
  m_extension = extension;
  return true;
}

// Takes what follows the last backslash, or the whole path without one: "C:\forms\letter.prn" with
// the extension ".prn" gives "letter".
std::u16string CQvFormFile::GetDocumentName() const {
  const size_t slash = m_path.rfind(u'\\');
  std::u16string name = slash == std::u16string::npos ? m_path : m_path.substr(slash + 1);
  // Only a four-character extension (".prn") is cut, where the name ends with it.
  if (m_extension.size() != 4 || name.size() < 4) return name;
  // The last match must also be the end of the name, so "a.prn.prn" becomes "a.prn". The
  // comparison is case-sensitive: "A.PRN" stays whole.
  const size_t at = name.rfind(m_extension);
  if (at != std::u16string::npos && at == name.size() - 4) name.resize(at);
  return name;
}

bool CQvFormFile::Seek(DWORD offset) {
  if (m_handle == nullptr) return false;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  return SetFilePointerEx(m_handle, distance, nullptr, FILE_BEGIN) != FALSE;
}

// Finds the body with one scan forward for the language line and one backward for the last
// universal exit. The members are set together at the end, so a failed search leaves them as they
// were.
bool CQvFormFile::FindPdlBody() {
  if (m_handle == nullptr) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_handle, &size) || size.QuadPart > kLargestFormFile) return false;
  const auto fileSize = static_cast<DWORD>(size.QuadPart);
  if (!Seek(0)) return false;

  // The language line.
  BYTE line[kLineLimit + 1];
  // Counts the bytes consumed, which makes it the file position of the next unread byte.
  DWORD offset = 0;
  int32_t kind = 0;
  // Zero means that no language line was seen yet, so the body kinds must be nonzero. Reaching the
  // end of the file first is a failure.
  while (kind == 0) {
    size_t n = 0;
    for (;;) {
      const int c = ReadByte();
      if (c < 0) return false;
      ++offset;
      if (c == '\n') break;
      if (n == kLineLimit) {
        // A full line may only end here, with LF or CR LF.
        if (c != '\r' || ReadByte() != '\n') return false;
        // The CR was counted when it was read; the LF taken inside the condition is counted here,
        // or the body would start one byte early.
        ++offset;
        break;
      }
      line[n++] = static_cast<BYTE>(c);
    }
    if (StartsWith(line, n, "@PL>")) {
      kind = kFormBodyPlLine;
    } else if (StartsWith(line, n, "@PJL ENTER LANGUAGE=")) {
      kind = kFormBodyEnterLine;
    }
  }
  // The body starts right after the LF of the language line. With a first line "@PJL" CR LF (6
  // bytes) and then "@PJL ENTER LANGUAGE=PCL" CR LF (25 bytes), it starts at 31.
  const DWORD bodyStart = offset;

  // The last universal exit, read back from the end.
  BYTE tail[kTailLimit];
  DWORD exitOffset = 0;
  bool found = false;
  // Here count is the distance from the end. In a file of 5000 bytes that ends with the 9-byte
  // exit, the match comes at count 9, so the exit offset is 4991.
  for (DWORD count = 1; count <= kTailLimit && count <= fileSize && !found; ++count) {
    const DWORD at = fileSize - count;
    if (!Seek(at)) return false;
    const int c = ReadByte();
    if (c <= 0) return false;  // a read failure or a zero byte
    // The buffer fills from its right end, so the bytes already read lie behind this one in file
    // order and can be compared as plain text.
    tail[kTailLimit - count] = static_cast<BYTE>(c);
    const BYTE* after = tail + kTailLimit - count + 1;
    const size_t afterSize = count - 1;
    // This replaces the kind taken from the language line, but the scan goes on because the exit
    // is still needed. A marker in front of the last exit is not seen, since the scan stops there.
    if (c == '\n' && StartsWith(after, afterSize, "@PJL COMMENT QVJOBINFO END")) {
      kind = kFormBodyJobInfoTail;
    } else if (c == 0x1B && StartsWith(after, afterSize, "%-12345X")) {
      exitOffset = at;
      found = true;
    }
  }
  if (!found) return false;
  m_kind = kind;
  m_bodyStart = bodyStart;
  m_exitOffset = exitOffset;
  m_fileSize = fileSize;
  return true;
}

// --- The spooler handle -----------------------------------------------------------------

CFormPrinter::~CFormPrinter() {
  if (m_printer == nullptr) return;
  // The abort needs the open handle and so comes before the close. After a successful send
  // SendForm has cleared both members and nothing is done here.
  if (m_started != 0) AbortPrinter(m_printer);
  ClosePrinter(m_printer);
}

// --- The command ------------------------------------------------------------------------

CUICmd_RegisterForm::~CUICmd_RegisterForm() {
  // The prompt's credentials hold a password.
  SecureZeroMemory(&m_credentials, sizeof m_credentials);
}

int64_t CUICmd_RegisterForm::Execute() {
  if (m_data == nullptr) return 0;
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  if (manager == nullptr) return 0;
  std::u16string filter, extension;
  // Dropping the first character turns a filter such as "*.prn" into ".prn". The test for an empty
  // filter matters, as substr(1) would throw on one.
  if (manager->GetFeatureDisplayName("FormBrowseFilter", filter) && !filter.empty())
    extension = filter.substr(1);
  CQvFormFile file;
  file.Open(m_path.c_str(), CQvFile::kModeRead, extension);
  return SendForm(manager, file) == 0 ? 1 : 0;
}

int CUICmd_RegisterForm::SendForm(IDeviceModelMgr* manager, CQvFormFile& file) {
  CFormPrinter printer;
  std::unique_ptr<QuenlibJobInfo> job;
  std::unique_ptr<CBJCLMaker> maker;
  auto fail = [&] {
    maker.reset();
    if (job != nullptr) job->Release();
    job.reset();
    return -1;  // the printer's destructor aborts the job and closes the handle
  };

  CPrinterInfoBuf info(manager->GetPrinterHandle(), 2);
  if (!info.Refresh() || info.Get<PRINTER_INFO_2W>()->pPrinterName == nullptr) return fail();
  if (!OpenPrinterW(info.Get<PRINTER_INFO_2W>()->pPrinterName, &printer.m_printer, nullptr)) {
    printer.m_printer = nullptr;
    return fail();
  }
  printer.m_started = 1;
  // Asked before the document is started, so a cancelled prompt leaves nothing half printed, and
  // before FillJobInfo, which uses the answer.
  if (!CheckAccounting()) return fail();

  std::u16string documentName = file.GetDocumentName();
  DOC_INFO_1W document{documentName.data(), nullptr, nullptr};
  FillJobInfo(manager, documentName);
  if (StartDocPrinterW(printer.m_printer, 1, reinterpret_cast<LPBYTE>(&document)) == 0 ||
      !StartPagePrinter(printer.m_printer))
    return fail();

  if (IsJobManagementAvailable(manager)) {
    job = std::make_unique<QuenlibJobInfo>();
    job->Reset();
    job->Prepare(m_jobInfo, manager);
    if (job->GetBinding() != nullptr) job->Submit();
  }
  maker = std::make_unique<CBJCLMaker>(manager, &m_jobInfo, nullptr);
  if (!WriteHeader(printer.m_printer, *maker) || !WriteBody(printer.m_printer, file)) return fail();
  // A body with the job info tail was copied to the end of the file and so already carries its
  // closing part; a second trailer would follow it otherwise.
  if (file.GetBodyKind() != kFormBodyJobInfoTail && !WriteTrailer(printer.m_printer, *maker))
    return fail();

  if (EndPagePrinter(printer.m_printer)) EndDocPrinter(printer.m_printer);
  if (ClosePrinter(printer.m_printer)) {
    printer.m_printer = nullptr;
    printer.m_started = 0;
  }
  if (job != nullptr) {
    if (job->IsSet()) QuenlibLoader_Send(job->GetBinding());
    job->Release();
    job.reset();
  }
  maker.reset();
  return 0;
}

// True means that printing may go on, which includes a missing or unknown accounting option; false
// ends the command.
bool CUICmd_RegisterForm::CheckAccounting() {
  std::string accounting;
  if (m_data->GetOptionString("AccountingSystem", accounting) != S_OK) return true;
  if (accounting == "UseTool") {
    if (!IsAccountingComponentAvailable()) return true;
    CredentialRequest request;
    request.scramble = 1;
    request.result = &m_credentials;
    bool cancelled = false;
    const bool taken = RunCredentialPrompt(request, m_owner, cancelled);
    // FillJobInfo reads this flag to decide whether m_credentials go into the accounting block.
    m_promptUsed = taken ? 1 : 0;
    return taken;
  }
  if (accounting == "Standard") {
    if (!NeedsAccountPopupFor(m_data->GetDeviceModelMgr(), "Form")) return true;
    return ShowEnterUserDetailsDialog(m_data, m_owner) != IDCANCEL;
  }
  return true;
}

bool CUICmd_RegisterForm::FillJobInfo(IDeviceModelMgr* manager,
                                      const std::u16string& documentName) {
  m_jobInfo.SetDeviceModelMgr(manager);
  m_jobInfo.SetUtf8(IsUtf8SupportedDm(manager));
  BYTE block[kAccountingBlockSize];
  if (m_jobInfo.GetBlock16(block)) {
    if (m_promptUsed != 0) {
      uint32_t flags = 0;
      // The flags are the first four bytes of a plain byte array, so they are copied out and back
      // rather than read through a cast pointer; the other bits are kept.
      std::memcpy(&flags, block, sizeof flags);
      flags |= kAccountFromPrompt;
      std::memcpy(block, &flags, sizeof flags);
    }
    m_jobInfo.SetData(JobInfoField::AccountingBlock, block, sizeof block);
  }
  CPrinterInfoBuf info(m_data->GetPrinterHandle(), 5);
  if (!info.Refresh()) return false;
  const auto* p5 = info.Get<PRINTER_INFO_5W>();
  if (p5->pPortName != nullptr) m_jobInfo.SetWideText(JobInfoField::PortName, p5->pPortName);
  if (p5->pPrinterName != nullptr)
    m_jobInfo.SetWideText(JobInfoField::PrinterName, p5->pPrinterName);
  m_jobInfo.SetWideText(JobInfoField::OutputMethodName, documentName.c_str());
  m_jobInfo.SetWideText(JobInfoField::DocumentName, documentName.c_str());
  m_jobInfo.FillAccountValues();
  m_jobInfo.FillJobOwnerStrings();
  m_jobInfo.SetText(JobInfoField::JobType, "Form");
  const uint16_t nup = 1;
  m_jobInfo.SetData(JobInfoField::NupCount, &nup, sizeof nup);
  // The block is fetched again after the account and owner calls, and the prompt's values are put
  // in last so that they win.
  if (m_promptUsed != 0 && m_jobInfo.GetBlock16(block)) {
    PutSlot(block, AccountingSlot::JobOwnerName, m_credentials.userId, 33);
    PutSlot(block, AccountingSlot::AccountId, m_credentials.accountId, 33);
    PutSlot(block, AccountingSlot::JobOwnerPassword, m_credentials.password, 17);
    // An empty text leaves the slot all zero, so no earlier billing value goes out with the
    // prompt's account.
    PutSlot(block, AccountingSlot::BillingId, u"", 1);
    PutSlot(block, AccountingSlot::BillingPassword, u"", 1);
    m_jobInfo.SetData(JobInfoField::AccountingBlock, block, sizeof block);
    SecureZeroMemory(block, sizeof block);
  }
  return true;
}

bool CUICmd_RegisterForm::IsJobManagementAvailable(IDeviceModelMgr* manager) {
  std::string option;
  if (manager->GetOptionString("UseTobrin", option) != S_OK || option == "Off") return false;
  QuenlibDll* probe = QuenlibLoader_Init(nullptr);
  if (probe == nullptr) return false;
  QuenlibLoader_Uninit(probe);
  return true;
}

bool CUICmd_RegisterForm::WriteHeader(HANDLE printer, CBJCLMaker& maker) {
  std::string text;
  if (!maker.MakeHeader(text) || text.empty()) return false;
  return WriteAll(printer, text.data(), static_cast<DWORD>(text.size()));
}

bool CUICmd_RegisterForm::WriteBody(HANDLE printer, CQvFormFile& file) {
  // The search leaves the file position near the end, so it must be set back to the body start
  // before copying.
  if (!file.FindPdlBody() || !file.Seek(file.GetBodyStart())) return false;
  const DWORD end =
      file.GetBodyKind() == kFormBodyJobInfoTail ? file.GetFileSize() : file.GetExitOffset();
  // An exit before the body start leaves no body.
  if (end <= file.GetBodyStart()) return false;
  // With a body from 31 to an exit at 4991, 4960 bytes are left: nine pieces of 512 and one of 352
  // when each read is full.
  DWORD left = end - file.GetBodyStart();
  BYTE piece[kPieceSize];
  while (left > 0) {
    const int want = static_cast<int>(left < kPieceSize ? left : kPieceSize);
    const int got = file.Read(piece, want);
    if (got <= 0) return false;
    if (!WriteAll(printer, piece, static_cast<DWORD>(got))) return false;
    // Subtracts what was read, not what was wanted, so a short read is simply followed by another.
    left -= static_cast<DWORD>(got);
  }
  return true;
}

bool CUICmd_RegisterForm::WriteTrailer(HANDLE printer, CBJCLMaker& maker) {
  std::string text;
  if (!maker.MakeTrailer(text) || text.empty()) return false;
  return WriteAll(printer, text.data(), static_cast<DWORD>(text.size()));
}

}  // namespace Qvpf
