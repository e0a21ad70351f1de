// pf/framework/src/adc/adcinfo.cpp - device configuration run
// The sequence of a run: the channel, the device data, the library bound and the device
// opened and selected, its address read, its installed options read and applied, the
// device closed once.

#include "qvpf/adcinfo.h"

#include "adc_printer.h"
#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/crt.h"

namespace Qvpf {
namespace {

// RunAndReport and RunWithAddress set each of these to "On", and only when the run returned
// kRunOk.
constexpr const char* kCapsChanged[] = {"CapsOtherChanged", "CapsPapersChanged",
                                        "CapsInputBinsChanged", "CapsExtentChanged"};
constexpr size_t kAddressBytes = 256;
constexpr size_t kCommunityBytes = 32;
constexpr UINT kLanguageString = 8308;
constexpr UINT kReportOk = 30107;
constexpr UINT kReportOther = 30108;

// A failed lookup and an empty value look the same to the caller. PrepareDeviceData counts on
// that, because an empty library name is then refused by IsBareFileName.
std::string Keyword(IDataMgr* dm, const char* keyword) {
  std::string value;
  if (dm->GetKeywordString(keyword, value) != S_OK) value.clear();
  return value;
}

// Gives 0 for text that is empty, longer than five characters, not all digits, or above 65535, and
// OpenAndSelectDevice takes 0 as no language to send. "1033" gives 1033, while "70000" passes the
// length test and still gives 0. The length limit also keeps the sum at 99999 or less, so it
// cannot overflow.
uint16_t DecimalOf(const std::u16string& text) {
  if (text.empty() || text.size() > 5) return 0;
  uint32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  return value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
}

/// The drive and folder of the first dependent file of the printer's driver (ANSI).
std::string DriverFolder(HANDLE printer) {
  const std::vector<BYTE> info = SpoolerAnswer([printer](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterDriverA(printer, nullptr, 3, b, n, needed);
  });
  if (info.empty()) return {};
  // The strings of DRIVER_INFO_3 lie in the same buffer, so the path has to be copied out before
  // info goes out of scope.
  const auto* driver = reinterpret_cast<const DRIVER_INFO_3A*>(info.data());
  if (driver->pDependentFiles == nullptr) return {};
  char drive[MAX_PATH] = {};
  char dir[MAX_PATH] = {};
  // The dependent files form a run of terminated strings, so the split sees just the first. The
  // dir part keeps its trailing backslash, which lets the caller append a file name directly.
  if (_splitpath_s(driver->pDependentFiles, drive, sizeof drive, dir, sizeof dir, nullptr, 0,
                   nullptr, 0) != 0)
    return {};
  return std::string(drive) + dir;
}

}  // namespace

// "adc.dll" passes; an empty name, "sub\adc.dll", "C:adc.dll" and "a..dll" do not.
bool IsBareFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos &&
         name.find("..") == std::string::npos;
}

CADCInfomationControl::CADCInfomationControl(HWND owner, IDataMgr* dm)
    : m_dm(dm), m_owner(owner) {}

CADCInfomationControl::~CADCInfomationControl() = default;

// PrepareDeviceData fills the members that OpenAndSelectDevice then sends to the device. The
// address parameter is written only once the address step has passed or been skipped, so an early
// return leaves the caller's text as it was.
int32_t CADCInfomationControl::Run(int mode, std::string& address) {
  if (m_dm == nullptr) return kRunCannotStart;
  // This must come before m_channel is assigned, because IsLocalPort answers from m_local once a
  // channel exists. It also sets m_local, from which PrepareDeviceData picks the library keyword.
  if (IsLocalPort()) {
    m_channel = std::make_unique<CADCIFLocal>(m_dm, m_dm->GetPrinterHandle());
  } else {
    m_channel = std::make_unique<CADCIFNet>();
  }
  m_mode = static_cast<uint16_t>(mode);
  int32_t result = PrepareDeviceData() ? OpenAndSelectDevice() : kRunCannotStart;
  // A silent run skips the address step unless RunWithAddress started it.
  if ((m_mode != kModeSilent || m_addressRun) && !ReadNetworkAddress(result)) {
    CloseDevice();
    return result;
  }
  address = m_address;
  // Installed options are read only from a device that was selected with kRunOk. A refusal inside
  // turns that success into kRunCannotStart.
  if (result == kRunOk && m_mode != kModeAddressOnly && !ReadInstalledOptions())
    result = kRunCannotStart;
  CloseDevice();
  return result;
}

// Three things stop the run here: no string libraries, no printer information, or no usable
// library path. The other lookups are optional, and their results are not checked.
bool CADCInfomationControl::PrepareDeviceData() {
  if (!m_dm->GetResourceDllNames(u"String", m_stringLibraries)) return false;
  m_dm->GetOptionString("NetworkAddress", m_address);
  std::u16string language;
  m_langId = m_dm->LoadString(m_stringLibraries, kLanguageString, language) ? DecimalOf(language)
                                                                             : 0;
  HANDLE printer = m_dm->GetPrinterHandle();
  const std::vector<BYTE> info = SpoolerAnswer([printer](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterA(printer, 2, b, n, needed);
  });
  if (info.empty()) return false;
  // The driver and port names point into info, so they are copied into members while the buffer
  // lives.
  const auto* p = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
  m_driverName = p->pDriverName != nullptr ? p->pDriverName : "";
  m_portName = p->pPortName != nullptr ? p->pPortName : "";
  // The library must lie in the driver folder: a name with a folder, drive or ".." is
  // refused.
  const std::string library =
      Keyword(m_dm, m_local ? "*DriverLocalADCDLL:" : "*DriverADCDLL:");
  const std::string folder = DriverFolder(printer);
  if (!IsBareFileName(library) || folder.empty()) return false;
  m_libraryPath = folder + library;
  m_addResoDll = Keyword(m_dm, "*AddResoDLL:");
  m_deviceDll = Keyword(m_dm, "*DeviceDLL:");
  m_sysObjectId = Keyword(m_dm, "*SysObjectID:");
  m_dm->GetOptionString("CommunityName", m_community);
  return true;
}

// Each attribute has to be set before SelectDevice, which ends the chain. When a step is not
// answered the device is closed again, and m_device is null on return.
int32_t CADCInfomationControl::OpenAndSelectDevice() {
  m_device = nullptr;
  if (!m_channel->SetLibrary(m_libraryPath.c_str())) return kRunCannotStart;
  m_device = m_channel->OpenDevice(m_addResoDll.c_str(), m_deviceDll.c_str(), 0);
  if (m_device == nullptr) return kRunCannotStart;
  int32_t result = kRunOk;
  // Keeps the latest answer in result. As the chain below stops at the first step that is not
  // answered, the returned code is that of the last call made.
  auto step = [&](int32_t answer) {
    result = answer;
    return AdcAnswered(answer);
  };
  // The language is left out when it is 0. The address to try is sent only in address-only and
  // silent modes, and only when one is stored.
  const bool selected =
      (m_langId == 0 || step(m_channel->SetAttribute(m_device, "_QVZADC_LangId", &m_langId))) &&
      step(m_channel->SetAttribute(m_device, "_QVZADC_Mode", &m_mode)) &&
      ((m_mode != kModeAddressOnly && m_mode != kModeSilent) || m_address.empty() ||
       step(m_channel->SetAttribute(m_device, "_QVZADC_EWSTryAddress", m_address.c_str()))) &&
      step(m_channel->SetAttribute(m_device, "_QVZADC_CommunityName", m_community.c_str())) &&
      step(m_channel->SelectDevice(m_device, m_owner, m_portName.c_str(), m_driverName.c_str(),
                                   m_sysObjectId.c_str()));
  if (!selected) CloseDevice();
  return result;
}

// Clearing the handle makes a repeated call do nothing, so the helpers can close on failure and
// Run can still close at its end.
void CADCInfomationControl::CloseDevice() {
  if (m_device == nullptr || m_channel == nullptr) return;
  m_channel->CloseDevice(m_device);
  m_device = nullptr;
}

bool CADCInfomationControl::ReadNetworkAddress(int32_t result) {
  std::string text;
  const bool answered = AdcAnswered(result);
  // An address-only run has no use for anything short of kRunOk, even if the device answered.
  if (m_mode == kModeAddressOnly && result != kRunOk) return false;
  if (answered) {
    char address[kAddressBytes] = {};
    if (!AdcAnswered(m_channel->GetValueString(m_device, "_QVZADC_NetworkAddress", 0, address,
                                               sizeof address))) {
      CloseDevice();
      return false;
    }
    text = address;
    // These two modes keep the address in the member alone; storing it as an option is left to the
    // caller.
    if (m_mode == kModeAddressOnly || m_mode == kModeSilent) {
      m_address = text;
      return true;
    }
    if (m_mode == kModeUser) {
      char community[kCommunityBytes] = {};
      if (!AdcAnswered(m_channel->GetValueString(m_device, "_QVZADC_CommunityName", 0, community,
                                                 sizeof community))) {
        CloseDevice();
        return false;
      }
      if (m_community != community) {
        m_community = community;
        m_dm->SetOptionString("CommunityName", m_community);
      }
    }
  }
  // When the selection was not answered, text is still empty, so a user run then stores an empty
  // address.
  if (m_mode == kModeUser) m_dm->SetOptionString("NetworkAddress", text);
  m_address = text;
  return true;
}

// Answers are collected first, checked as a whole, and only then written, so a refusal leaves no
// installed option half applied.
bool CADCInfomationControl::ReadInstalledOptions() {
  std::vector<std::string> names;
  m_dm->GetOptionNames("InstallableOptionList", names, 0);
  m_answers.clear();
  const AdcDevice device{m_dm, m_channel.get(), m_device};
  MapInstallableOptions(device, names, &m_answers);
  MapDualColorPrint(device, &m_answers);
  MapDiffusionValues(device, &m_answers);

  CCustomizeInfo customize(m_dm->GetDeviceModelMgr());
  for (const auto& [feature, option] : m_answers) {
    // A conflict is a feature that may not change and is not locked to the very option the device
    // reports. One conflict drops all answers; the message appears only if the string libraries
    // are found.
    if (!customize.IsNotChangeable(feature) || customize.IsLockedToOption(feature, option))
      continue;
    std::u16string libraries;
    if (m_dm->GetResourceDllNames(u"String", libraries))
      CCstMessage_116(m_dm, libraries, m_owner).Show();
    m_answers.clear();
    return false;
  }
  // MinDigitPasscode stays in m_answers but is not written as an option.
  for (const auto& [feature, option] : m_answers)
    if (feature != "MinDigitPasscode") m_dm->SetOptionString(feature, option);

  AnswerMap trays;
  // A tray failure does not fail the run; the tray options are then left unwritten.
  if (MapTrayInformation(device, m_answers, &trays) == kAdcOk)
    for (const auto& [feature, option] : trays) m_dm->SetOptionString(feature, option);

  // The constraint pass comes after the writes so that it works on the new values, and its own
  // changes are stored on top.
  if (m_mode == kModeUser) {
    CFinalSolutionsInfo solutions;
    m_dm->RunConstraintPass(0, 0, "AllProp", "OPEN", solutions);
    for (const auto& change : solutions.GetList())
      m_dm->SetOptionString(change.feature, change.option);
  }
  return true;
}

int32_t CADCInfomationControl::RunAndReport(std::string& address) {
  const int32_t result = Run(kModeUser, address);
  const char* state = result == kRunOk || result == kRunReserved ? "On" : "Off";
  if (result == kRunOk)
    for (const char* changed : kCapsChanged) m_dm->SetOptionString(changed, "On");
  std::string bidi;
  if (GetBidiFeatureName(m_dm, &bidi) == S_OK) m_dm->SetOptionString(bidi, state);
  std::u16string text;
  if (m_dm->LoadString(result == kRunOk ? kReportOk : kReportOther, text))
    m_dm->SetOptionWide("ADCResult", text);
  return result;
}

// PrepareDeviceData takes address and community from the options, so both are swapped in for the
// run. The old community is put back in either case, the old address only if the run did not
// return kRunOk.
int32_t CADCInfomationControl::RunWithAddress(const std::string& address,
                                              const std::string& community) {
  if (m_dm == nullptr) return kRunCannotStart;
  m_addressRun = true;
  std::string oldAddress;
  std::string oldCommunity;
  m_dm->GetOptionString("NetworkAddress", oldAddress);
  m_dm->GetOptionString("CommunityName", oldCommunity);
  m_dm->SetOptionString("NetworkAddress", address);
  m_dm->SetOptionString("CommunityName", AnsiToUtf8(community));
  // Starting from the requested address means it is the one stored if Run returns kRunOk without
  // writing its own.
  std::string found = address;
  const int32_t result = Run(kModeSilent, found);
  if (result == kRunOk) {
    m_dm->SetOptionString("NetworkAddress", found);
    for (const char* changed : kCapsChanged) m_dm->SetOptionString(changed, "On");
  } else {
    m_dm->SetOptionString("NetworkAddress", oldAddress);
  }
  m_dm->SetOptionString("CommunityName", oldCommunity);
  m_addressRun = false;
  return result;
}

// Needs the family or the OEM to match, and the keyword to be exactly "True".
bool CADCInfomationControl::IsLocalAdcSupported() {
  std::string family, oem;
  const bool device = (m_dm->GetOptionString("pfsst_DevicePF", family) == S_OK &&
                       family == "Tolvar") ||
                      (m_dm->GetOptionString("pfsst_OEM", oem) == S_OK && oem == "Selvo");
  return device && Keyword(m_dm, "*CapSupport_LOCAL_ADC:") == "True";
}

bool CADCInfomationControl::IsLocalPort() {
  if (m_channel != nullptr) return m_local;
  if (m_dm == nullptr || !IsLocalAdcSupported()) return false;
  std::vector<BYTE> buffer;
  const PRINTER_INFO_2W* info = PrinterInfo2(m_dm->GetPrinterHandle(), &buffer);
  if (info == nullptr) return false;
  const std::u16string port = TextOf(info->pPortName);
  // The LPT names must match in full, while a USB port needs only the prefix: "USB001" is local,
  // "LPT4:" is not.
  if (port == u"LPT1:" || port == u"LPT2:" || port == u"LPT3:" || port.rfind(u"USB", 0) == 0) {
    m_local = true;
    return true;
  }
  return false;
}

}  // namespace Qvpf
