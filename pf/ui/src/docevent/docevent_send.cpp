// pf/ui/src/docevent/docevent_send.cpp - the escape container and how it reaches the
// rendering plug-in
// On the application's DC it goes as QPDj. In the print host for 32-bit applications,
// while the rendering plug-in of the DC has the job in stream mode, the renderer that
// writes the job runs elsewhere: the container travels in the job-information file, or
// where that cannot be read (a shared network printer whose server despools itself),
// through a side job on the same printer.

#include "qvui/docevent/docevent.h"

#include "docevent_private.h"
#include "qvpf/attrquery.h"
#include "qvpf/jobinfo_filename.h"
#include "qvpf/printerdata.h"
#include "qvui/docevent/jobinfofile.h"
#include "qvui/docevent/rendersenddata.h"
#include "qvui/docevent/sidejob.h"
#include "qvui/faxcover/faxcoverjob.h"
#include "win/file.h"
#include "win/spooler.h"
#include "win/system.h"

#include <new>
#include <string>
#include <vector>

namespace Qvpf {

int CDocEvent::SendJobData() {
  CRenderSendData container;
  AddJobInfoItem(container);
  AddSettingPairsItem(container);
  AddCoverSheetItem(container);
  SendRenderData(container);
  return 1;
}

// Adds the job information as one block, sized beforehand from the slots present. Returns -1 and
// leaves the container alone when memory runs out or nothing was written.
int CDocEvent::AddJobInfoItem(CRenderSendData& container) {
  uint32_t size = kJobInfoBlockHeaderSize;
  for (uint32_t i = 0; i < kJobInfoSlotCount; ++i)
    if (m_jobInfo.IsPresent(i)) size += m_jobInfo.GetFieldSize(i) + kJobInfoEntryHeaderSize;
  std::vector<BYTE> block;
  try {
    block.resize(size);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const uint32_t written = m_jobInfo.WriteBlock(block.data(), size);
  if (written == 0) return -1;
  // The item's length is what WriteBlock() reports, not the size computed for the buffer.
  container.AddItem(kSendItemJobInfo, written, block.data());
  return 1;
}

int CDocEvent::AddSettingPairsItem(CRenderSendData& container) {
  std::vector<BYTE> pairs;
  if (!CollectSettingPairs(pairs)) return -1;
  container.AddItem(kSendItemSettingPairs, static_cast<uint32_t>(pairs.size()), pairs.data());
  return 1;
}

// Appends the settings as name, zero, option, zero, with one more zero after the last pair. A lone
// pair PDLKind and PLW would take 7 + 1 + 3 + 1 bytes, 13 with the closing zero. Returns false
// when no pair was added.
bool CDocEvent::CollectSettingPairs(std::vector<BYTE>& pairs) {
  std::vector<std::string> names;
  if (FAILED(m_manager.GetFeatureNames(names))) return false;
  const size_t start = pairs.size();
  for (const std::string& name : names) {
    std::vector<std::string> kind;
    if (m_manager.GetFeatureKeywordValue(name, "*OEMDataType:", kind) != S_OK || kind.empty())
      continue;
    // Features of kind OEMDM are taken as they are, those of kind EXTERNAL_PRINTERDATA only when
    // their property is DEVICE_OPTIONS. Other kinds are skipped, as are features without a data
    // type.
    if (kind[0] == "EXTERNAL_PRINTERDATA") {
      std::vector<std::string> property;
      if (m_manager.GetFeatureKeywordValue(name, "*FeatureProperty:", property) != S_OK ||
          property.empty() || property[0] != "DEVICE_OPTIONS")
        continue;
    } else if (kind[0] != "OEMDM") {
      continue;
    }
    std::string option;
    if (m_manager.GetOptionString(name, option) != S_OK) continue;
    pairs.insert(pairs.end(), name.begin(), name.end());
    pairs.push_back(0);
    pairs.insert(pairs.end(), option.begin(), option.end());
    pairs.push_back(0);
  }
  // Compared with the starting size, not with zero, since the caller's vector may already hold
  // bytes. A list without pairs gets no closing zero.
  if (pairs.size() == start) return false;
  pairs.push_back(0);
  return true;
}

// Adds the fax cover sheet only if fax data is present, can be read and asks for one; otherwise
// returns -1 with the container unchanged.
int CDocEvent::AddCoverSheetItem(CRenderSendData& container) {
  CoverSheetInfo info;
  if (m_faxInfo.block == nullptr || !ReadCoverSheetInfo({m_faxInfo.block, m_faxInfo.size}, info) ||
      info.wanted == 0)
    return -1;
  docevent::JobCheckDataMgr dm(m_description, m_manager);
  CFaxCoverSheetJobGenerator<CDeviceModelMgr> generator;
  CoverPageBlock page;
  generator.Generate(page, dm.Data(), m_printer, info, GetDevmode());
  const std::vector<BYTE> item = page.ItemBytes();
  container.AddItem(kSendItemCoverSheet, static_cast<uint32_t>(item.size()), item.data());
  return 1;
}

// Picks the way to the renderer. Only the streamed case in the 32-bit print host leaves the escape
// route: there the file is tried first, and the side job follows if the file is unsuitable or
// cannot be written. Returns 1 on every path, so callers learn nothing of a failed delivery.
int CDocEvent::SendRenderData(CRenderSendData& container) {
  uint32_t size = 0;
  const BYTE* data = nullptr;
  if (container.GetBuffer(&size, &data) == 0) return 1;
  if (IsSplwow64Host() && m_rendererState == kRendererStreamed) {
    if (UseJobInfoFile() && WriteJobInfoFile(size, data)) return 1;
    SendThroughSideJobOf(size, data);
    return 1;
  }
  SendEscape(kEscapeQPDj, data, size);
  return 1;
}

HRESULT CDocEvent::SendThroughSideJobOf(uint32_t size, const BYTE* data) {
  SideJobRequest request{m_printer, m_pdlKind, m_jobId, GetDevmode()};
  return RunSideJob(request, size, data);
}

// Tells whether the renderer can be expected to read a file written here. True at once outside
// stream mode, and for a printer that is not both shared and a network printer. For the remaining
// printers the later checks decide, and doubt means false, which leads to the side job.
bool CDocEvent::UseJobInfoFile() {
  if (m_rendererState != kRendererStreamed) return true;
  DWORD needed = 0;
  // The first call only asks for the buffer size. If that or the second call fails, the printer is
  // treated like a shared network one and the checks below go on.
  GetPrinterW(m_printer, 5, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_5W)) {
    std::vector<BYTE> buffer(needed);
    if (GetPrinterW(m_printer, 5, buffer.data(), needed, &needed)) {
      const DWORD attributes = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data())->Attributes;
      if ((attributes & PRINTER_ATTRIBUTE_SHARED) == 0 ||
          (attributes & PRINTER_ATTRIBUTE_NETWORK) == 0)
        return true;
    }
  }
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // Major version 6 starts with Windows Vista and Server 2008; older systems, or an unreadable
  // version, take the side job.
  if (!GetVersionExW(&version) || version.dwMajorVersion < 6) return false;
  DWORD despooling = 0;
  // Only a value that is present and not zero settles the matter; a missing or zero one leads on
  // to the query.
  if (GetPrinterDataDword(m_printer, u"PrinterDriverData", u"EMFDespoolingSetting", despooling) &&
      despooling != 0)
    return false;
  bool found = false;
  // This can block until the query answers or its wait runs out. Only S_OK makes found meaningful:
  // a feature found means no file, none found means the file is used.
  const HRESULT hr = RunServerFeatureQuery(&found);
  if (hr == S_OK) return !found;
  OutputDebugStringA("WMI interface called failed.");
  return false;
}

// A false result, from the path or the write, makes SendRenderData() fall back to the side job.
bool CDocEvent::WriteJobInfoFile(uint32_t size, const BYTE* data) {
  std::u16string path;
  if (!GetJobInfoFilePath(m_printer, m_jobId, &path)) return false;
  return WriteOwnerOnlyFile(path, size, data);
}

}  // namespace Qvpf
