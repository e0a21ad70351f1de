// pf/ui/src/docevent/docevent_helpers.cpp - CDocEvent: job-management hand-over, helper
// programs, the accounting web page and the customer text checks
// The helper programs and the browser are outside programs: they are started and never
// waited for, and what is passed to them is built only from the description, the job and
// settings that were checked to be what a command line or an address may hold.

#include "qvui/docevent/docevent.h"

#include "qvpf/attrquery.h"
#include "qvpf/checkstring.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/quenlib.h"
#include "qvpf/reshandler.h"
#include "qvpf/textutil.h"
#include "win/crt.h"
#include "win/handle.h"
#include "win/shell.h"
#include "win/spooler.h"
#include "win/text.h"
#include "win/user.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

namespace {

constexpr UINT kLocaleStringId = 8308;

bool OptionIs(IDeviceModelMgr& manager, const char* feature, const char* value) {
  std::string option;
  return manager.GetOptionString(feature, option) == S_OK && option == value;
}

bool HasQuoteOrControl(std::string_view text) {
  for (const char c : text)
    if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

/// A program name of the description: a bare file name, nothing that leaves the folder.
bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || HasQuoteOrControl(name)) return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

/// Drive and folder of the driver's first dependent file, empty when it cannot be read.
std::string HelperFolder(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverA(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_3A)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverA(printer, nullptr, 3, buffer.data(), needed, &needed)) return {};
  const char* first = reinterpret_cast<const DRIVER_INFO_3A*>(buffer.data())->pDependentFiles;
  if (first == nullptr || *first == 0) return {};
  char drive[3] = {}, dir[256] = {};
  if (_splitpath_s(first, drive, sizeof drive, dir, sizeof dir, nullptr, 0, nullptr, 0) != 0)
    return {};
  return std::string(drive) + dir;
}

/// The path of the helper program the keyword names, empty when there is none.
std::string HelperPath(CDeviceModelMgr& manager, HANDLE printer, const char* keyword) {
  std::string name;
  if (manager.GetKeywordString(keyword, name) != S_OK || !IsBareFileName(name)) return {};
  const std::string folder = HelperFolder(printer);
  if (folder.empty()) return {};
  return folder + name;
}

/// String 8308 of the string libraries in the ANSI code page.
std::string LocaleText(CDeviceDescription_PlugIn* description, CDeviceModelMgr& manager) {
  CResourceHandler resources(description != nullptr ? description->GetFolder() : std::u16string());
  CDataMgr data;
  data.SetDeviceModelMgr(&manager);
  data.SetResourceHandler(&resources);
  std::u16string text;
  if (!data.LoadString(kLocaleStringId, text)) return {};
  return WideToAnsi(text);
}

/// Starts \p path with the command line \p line, both converted with \p codePage.
void StartHelper(const std::string& path, const std::string& line, UINT codePage) {
  const std::u16string widePath = MultiByteToWide(path, codePage);
  std::u16string wideLine = MultiByteToWide(line, codePage);
  if (widePath.empty() || wideLine.empty()) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(widePath.c_str(), wideLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process))
    return;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

/// An absolute http or https address (scheme in any case) with no quote, blank or
/// control character in it.
bool IsWebAddress(std::string_view address) {
  const std::string scheme = ToUpperAscii(address.substr(0, 8));
  size_t rest = 0;
  if (scheme.rfind("HTTP://", 0) == 0) {
    rest = 7;
  } else if (scheme.rfind("HTTPS://", 0) == 0) {
    rest = 8;
  } else {
    return false;
  }
  if (address.size() <= rest || address[rest] == '/') return false;
  for (const char c : address)
    if (c == '"' || c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

/// A UTF-16 slot of the accounting block as text, to its first NUL.
std::u16string BlockSlot(const BYTE* block, AccountingSlot::Slot slot) {
  std::u16string text;
  for (uint32_t i = 0; i + 1 < slot.chars; ++i) {
    char16_t c;
    std::memcpy(&c, block + slot.offset + 2 * i, 2);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

}  // namespace

bool CDocEvent::IsJobManagementJob() {
  return !(m_pdlKind == kDocEventPdlUnidrv &&
           std::string_view(m_jobInfo.GetText(JobInfoField::JobType)) == "Form");
}

void CDocEvent::SendToJobManagement() {
  QuenlibDll* probe = QuenlibLoader_Init(nullptr);
  if (probe == nullptr) return;
  QuenlibLoader_Uninit(probe);
  if (!IsJobManagementJob() || !OptionIs(m_manager, "UseTobrin", "On")) return;
  QuenlibJobInfo job;
  job.Prepare(m_jobInfo, &m_manager);
  if (job.GetBinding() != nullptr) {
    job.Submit();
    if (job.IsSet()) QuenlibLoader_Send(job.GetBinding());
  }
  job.Release();
}

int CDocEvent::RunManualDuplexProgram() {
  const std::string path = HelperPath(m_manager, m_printer, "*MDupPopupEXE:");
  if (path.empty()) return -1;
  std::string line = "\"" + path + "\"";
  line += " /ID:" + std::to_string(m_jobId);
  line += " /LOCALE:" + LocaleText(m_description, m_manager);
  std::string bin;
  m_manager.GetOptionString("InputBin", bin);
  line += bin == "Tray2" ? " /TRAY:3" : bin == "Bypass" ? " /TRAY:4" : " /TRAY:1";
  DWORD needed = 0;
  GetPrinterA(m_printer, 2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2A)) {
    std::vector<BYTE> buffer(needed);
    if (GetPrinterA(m_printer, 2, buffer.data(), needed, &needed)) {
      const char* name = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data())->pPrinterName;
      if (name != nullptr) {
        // The name ends the program's argument at a quote; such a printer gets no helper.
        if (HasQuoteOrControl(name)) return -1;
        line += " /PNAME:" + std::string(name);
      }
    }
  }
  std::string duplex;
  m_manager.GetOptionString("PrivateDuplex", duplex);
  line += duplex == "DuplexLongEdgeManual"    ? " /DUPLEX:2"
          : duplex == "DuplexShortEdgeManual" ? " /DUPLEX:3"
                                              : " /DUPLEX:1";
  line += OptionIs(m_manager, "TrayComposition", "2Tray") ? " /TRAYOPTION:1" : " /TRAYOPTION:0";
  StartHelper(path, line, GetDeviceCodePage(&m_manager));
  return 1;
}

int CDocEvent::RunFaxPopupProgram() {
  const std::string path = HelperPath(m_manager, m_printer, "*DFaxPopupEXE:");
  if (path.empty()) return -1;
  const std::string line = "\"" + path + "\" " + LocaleText(m_description, m_manager);
  StartHelper(path, line, GetDeviceCodePage(&m_manager));
  return 1;
}

bool CDocEvent::OpenAccountingWebPage() {
  if (m_documentStarted != 0) return false;
  std::string accounting, selection, url;
  if (m_manager.GetOptionString("AccountingSystem", accounting) != S_OK || accounting == "None")
    return false;
  if (m_manager.GetOptionString("AccountIDSelection", selection) != S_OK ||
      selection == "BillingID")
    return false;
  if (m_manager.GetOptionString("SpecifyURL", url) != S_OK) return false;
  // The address may come with an application's DEVMODE: only a web page is opened.
  if (!IsWebAddress(url)) return false;

  BYTE block[kAccountingBlockSize] = {};
  m_jobInfo.GetBlock16(block);
  uint32_t flags = 0;
  std::memcpy(&flags, block, sizeof flags);
  std::u16string user;
  if ((flags & kAccountPopup) != 0) {
    user = BlockSlot(block, AccountingSlot::PopupJobOwnerName);
  } else if ((flags & (kAccountFromPrompt | kAccountEnterName)) != 0) {
    user = BlockSlot(block, AccountingSlot::JobOwnerName);
  } else {
    const uint32_t chars = JobInfoRecord::GetFieldCapacity(JobInfoField::UserName) + 1;
    std::vector<WCHAR> text(chars, 0);
    if (m_jobInfo.GetWideText(JobInfoField::UserName, text.data(), chars * 2)) user = text.data();
  }
  if (user.empty() || user == u"UnknownUser") return false;

  const std::string address = url + "?qvid=" + UrlEncode(WideToUtf8(user));
  const std::u16string wide = Utf8ToWide(address);
  if (wide.empty()) return false;
  const HINSTANCE result = ShellExecuteW(nullptr, u"open", wide.c_str(), u"", u"", SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool CDocEvent::IsTextSettingValid(const char* feature) {
  std::u16string text;
  if (m_manager.GetOptionWide(feature, text) != S_OK) return false;
  CCheckStringCode check(&m_manager, feature);
  return check.CheckText(text.c_str(), false);
}

}  // namespace Qvpf
