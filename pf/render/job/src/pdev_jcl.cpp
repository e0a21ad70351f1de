// pf/render/job/src/pdev_jcl.cpp - the job-control text of a job, the output-bin mapping
// and the job-type text of the job information

#include "qvrender/pdev_jcl.h"

#include "qvjobticket/jclmaker.h"
#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_services.h"
#include "win/memory.h"

#include <cstring>
#include <string>

namespace Qvpf {

namespace pdev_jcl {

// Builds the job-control bytes sent before and after a job, and hands out the job-type text.
// PdevGetJclData drives the work: it binds the job information to the device model, fills it once
// per document, lets PdevApplyJobOutputBin move the job to another mailbox bin, and then has the
// makers append their text to one string. The bin step must come before the makers, which are
// given the same device model. Options that cannot be read count as empty strings.
std::string Option(IDeviceModelMgr* manager, const char* feature) {
  std::string value;
  if (manager == nullptr || manager->GetOptionString(feature, value) != S_OK) value.clear();
  return value;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace pdev_jcl

using pdev_jcl::Has;
using pdev_jcl::Option;

bool ApplyJobOutputBin(IDeviceModelMgr* manager, const char* text) {
  if (manager == nullptr || text == nullptr) return false;
  const std::string wanted = text;
  const std::string method = Option(manager, "OutputMethod");
  // The job's bin is taken only when the mailbox choice is left to "System", it differs from the
  // current method and it names a mailbox.
  if (Option(manager, "SpecifyMailboxBin") != "System" || wanted == method ||
      !Has(wanted, "MailBin"))
    return false;
  const std::string bin = Option(manager, "OutputBin");
  if (!Has(method, "MailBin") && bin != "TopTray" && bin != "CenterTray") return false;
  std::string outputBin = wanted;
  // The option value differs from the method name in its fourth letter: "MailBin2" becomes
  // "MainBin2".
  if (outputBin.size() >= 4) outputBin[3] = 'n';
  const bool a = manager->SetOptionString("OutputMethod", wanted) == S_OK;
  // Runs even when the first write failed, so one of the two options may change while the answer
  // is false.
  const bool b = manager->SetOptionString("OutputBin", outputBin) == S_OK;
  return a && b;
}

bool PdevApplyJobOutputBin(IDeviceModelMgr* manager, JobInfoRecord* record) {
  if (manager == nullptr || record == nullptr) return false;
  if (Option(manager, "PDLKind") == "PS") return false;
  const bool changed = ApplyJobOutputBin(manager, record->GetText(JobInfoField::Reserved25));
  if (changed) {
    if (auto* full = dynamic_cast<CDeviceModelMgr*>(manager); full != nullptr)
      full->PrepareJobSettings();
  }
  // Reads the method again, so offset stacking is also switched off for a mailbox that was chosen
  // before this call.
  if (Has(Option(manager, "OutputMethod"), "MailBin"))
    manager->SetOptionString("OffsetStacking", "None");
  return changed;
}

bool PdevGetJclData(COemPDEVUni* pdev, BYTE** out, DWORD* size, bool header,
                    JclPageCounts* counts) {
  if (out != nullptr) *out = nullptr;
  if (size != nullptr) *size = 0;
  if (pdev == nullptr || out == nullptr || size == nullptr) return false;
  DocumentInfoUni* info = pdev->GetDocumentInfo();
  if (info == nullptr) return false;
  CDeviceModelMgr* manager = pdev->GetDeviceModelMgr();
  JobInfoRecord& record = info->jobInfo;
  record.SetDeviceModelMgr(manager);
  record.SetUtf8(IsUtf8SupportedDm(manager));
  // Filled on the first call only; the trailer call then reuses the header's record.
  if (info->jobInfoPresent == 0) {
    record.Fill(pdev->m_printer);
    info->jobInfoPresent = 1;
  }
  PdevApplyJobOutputBin(manager, &record);
  std::string text;
  bool made = false;
  CBPIFMaker ticket(manager, &record);
  if (ticket.IsSpecialPagesEnabled()) made = ticket.MakeHeader(text);
  CBJCLMaker maker(manager, &record, counts);
  // The maker stands left of the || so that it runs even when the ticket has already produced
  // text.
  made = (header ? maker.MakeHeader(text) : maker.MakeTrailer(text)) || made;
  if (!made || text.empty()) return false;
  // The caller owns this block, which holds raw bytes with no terminating zero.
  auto* copy = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, text.size()));
  if (copy == nullptr) return false;
  std::memcpy(copy, text.data(), text.size());
  *out = copy;
  *size = static_cast<DWORD>(text.size());
  return true;
}

int PdevGetJobTypeText(RenderPDev* pdev, char* out) {
  if (out == nullptr) return 0;
  out[0] = 0;
  COemPDEVUni* object = pdev != nullptr ? pdev->pdevObject : nullptr;
  DocumentInfoUni* info = object != nullptr ? object->GetDocumentInfo() : nullptr;
  if (info == nullptr || !info->jobInfo.IsPresent(JobInfoField::JobType)) return 0;
  // The caller's buffer must hold 256 bytes; strncpy writes no terminator for 255 characters or
  // more.
  std::strncpy(out, info->jobInfo.GetText(JobInfoField::JobType), 255);
  out[255] = 0;
  return out[0] != 0 ? 1 : 0;
}

}  // namespace Qvpf
