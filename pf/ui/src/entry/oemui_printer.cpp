// pf/ui/src/entry/oemui_printer.cpp - the OEM UI object's printer-side calls
// Printer events, the driver upgrade, the job attributes with the copies decision, the
// silent device configuration and the capability-cache refresh.

#include "qvui/entry/oemui.h"

#include "qvpf/adcinfo.h"
#include "qvpf/attrquery.h"
#include "qvpf/cst_handler.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/fontsubstitute.h"
#include "qvpf/layouthandler.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/reshandler.h"
#include "qvpf/userreg.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/vnf_desc.h"
#include "qvui/entry/docevent_entry.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// Does the printer-side work of the UI object: setting up a new printer, carrying settings through
// a driver upgrade, and deciding whether the driver or the host produces the copies of a job.
// These paths share m_manager, the bound description and the devmode handler, so each binds or
// loads what it needs before reading options. Set-up and upgrade open their own handle with full
// access, load and save through m_manager and finish by refreshing the capability cache. The job
// attribute query works on the caller's handle and DEVMODE instead, and reads its options through
// m_dataMgr.
constexpr char16_t kPrinterDriverData[] = u"PrinterDriverData";

// The capabilities a device-configuration run may change, in refresh order.
constexpr WORD kRefreshedCapabilities[] = {DC_PAPERS, DC_BINS,   DC_MAXEXTENT,       DC_COLLATE,
                                           DC_DUPLEX, DC_STAPLE, DC_ENUMRESOLUTIONS, DC_COLORDEVICE};

// A null name and a failed open both give null, so callers test one value. Access 0 passes no
// defaults, which asks the spooler for its default access. The caller owns the handle and must
// close it.
HANDLE OpenPrinterWith(PWSTR name, ACCESS_MASK access) {
  if (name == nullptr) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, access == 0 ? nullptr : &defaults)) return nullptr;
  return printer;
}

// The spooler wants the size in bytes with the terminator included: "USB" is stored as (3 + 1) * 2
// = 8 bytes.
bool SetDriverDataString(HANDLE printer, const char16_t* name, const std::u16string& text) {
  return SetPrinterDataExW(printer, kPrinterDriverData, name, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) ==
         ERROR_SUCCESS;
}

std::u16string PortName(HANDLE printer) {
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; it serves to fill in the size.
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  // A failure for another reason can leave needed at 0. The test also ensures that the fixed part
  // fits before the buffer is cast.
  if (needed < sizeof(PRINTER_INFO_5W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 5, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data());
  // The port name points into the buffer, so it is copied before the buffer goes.
  return info->pPortName != nullptr ? std::u16string(info->pPortName) : std::u16string();
}

}  // namespace

// "a.dll, b.dll " is cut after the comma to " b.dll "; the first non-blank is at 1 and the last at
// 5, so 5 characters give "b.dll". A list without a comma is taken whole, and one ending in a
// comma gives an empty string.
std::u16string LastListEntry(const std::u16string& list) {
  const size_t comma = list.rfind(u',');
  std::u16string entry = comma == std::u16string::npos ? list : list.substr(comma + 1);
  // Blanks around a name are no part of it, as the resource look-up reads the list.
  const size_t first = entry.find_first_not_of(u' ');
  // An empty or all-blank entry has to leave here, because substr would throw on npos.
  if (first == std::u16string::npos) return {};
  return entry.substr(first, entry.find_last_not_of(u' ') - first + 1);
}

// --- Printer events -------------------------------------------------------------------

HRESULT IOemUI::PrinterEvent(PWSTR printerName, INT event, DWORD, LPARAM) {
  // Deletion answers S_OK even when the printer can no longer be opened.
  if (event == PRINTER_EVENT_DELETE_CONNECTION || event == PRINTER_EVENT_DELETE) {
    if (HANDLE printer = OpenPrinterWith(printerName, 0)) {
      Qvpf::DeleteUserPrinterData(printer);
      ClosePrinter(printer);
    }
    return S_OK;
  }
  if (event != PRINTER_EVENT_INITIALIZE) return E_NOTIMPL;
  // Full access is needed because the set-up writes printer data.
  if (HANDLE printer = OpenPrinterWith(printerName, PRINTER_ALL_ACCESS)) {
    try {
      InitializePrinter(printer);
    } catch (const std::exception&) {
      // A description that cannot be read leaves the rest undone; the event succeeds.
    }
    // Placed after the catch so that the handle is closed on a handled failure too.
    ClosePrinter(printer);
  }
  return S_OK;
}

// The order matters: the description supplies the registry path and the resource list, the stored
// default feeds the device model, and the options tested near the end need that model in place.
void IOemUI::InitializePrinter(HANDLE printer) {
  BindDescription(printer);
  std::u16string id;
  if (m_description != nullptr && Qvpf::GetPrinterUniqueId(printer, &id))
    SetDriverDataString(printer, u"UserEntrySubPath",
                        Qvpf::GetDriverRegKeyPath(*m_description) + u"\\" + id);

  // The handler is made once and kept. It is tested again below because none may have come out.
  if (!m_devmode) MakeDevmodeHandler(printer);
  const BYTE* stored = nullptr;
  if (m_devmode) {
    m_devmode->IsStoredDefaultUsable();
    stored = m_devmode->LoadStoredDefault();
  }
  m_manager.SetPrinterHandle(printer);
  // The stored default stays with the handler, which lives as long as this object.
  InitDeviceModel(const_cast<BYTE*>(stored));
  m_manager.LoadSettingsOfKind(printer, 7, false, false);
  m_manager.SaveSettingsOfKind(printer, 7);

  // The data manager is wired first because the font table is created on top of it.
  if (!m_postScript) {
    WireDataManager();
    if (auto fonts = Qvpf::CFontSubstitute::Create(&m_dataMgr, printer)) fonts->ResetToDefaults();
  }

  Qvpf::CDriverCustomizeInfo customize(&m_manager, nullptr, printer);
  customize.Save();
  if (m_postScript && m_devmode && customize.IsCustomized())
    m_devmode->ApplyCustomizedDefaults(&m_manager);

  std::u16string strings;
  if (m_description != nullptr &&
      Qvpf::GetDefaultResourceDll(m_description, u"String", &strings) && !strings.empty())
    SetDriverDataString(printer, u"ResourseStringdll", LastListEntry(strings));

  // Both options must be readable, and the run is limited to one device family with one OEM
  // excluded.
  std::string family, oem;
  if (m_manager.GetOptionString("pfsst_DevicePF", family) == S_OK &&
      m_manager.GetOptionString("pfsst_OEM", oem) == S_OK && family == "Tolvar" &&
      oem != "Selvo")
    SetUpDeviceConfiguration(printer);

  // Comes last so that the cache is built after a possible device configuration.
  RefreshCapabilityCache(printer);
}

// The control's result is passed through; the caller saves the settings only when it is 0.
int32_t IOemUI::RunDeviceConfiguration(Qvpf::IDataMgr* dm) {
  Qvpf::CADCInfomationControl control(nullptr, dm);
  return control.RunWithAddress("", "");
}

// The prefix test is case-sensitive: "USB001" goes on, while "LPT1:" or the empty name of a failed
// query returns at once.
void IOemUI::SetUpDeviceConfiguration(HANDLE printer) {
  // Only a device on a local USB port is configured without an address.
  if (PortName(printer).compare(0, 3, u"USB") != 0) return;
  // A separate data manager keeps this run's handlers out of m_dataMgr, while the device model
  // stays shared. The handlers are passed as plain pointers, so they must stay in scope through
  // the run and the save.
  Qvpf::CDataMgr temporary;
  temporary.SetDeviceModelMgr(&m_manager);
  m_manager.SetPrinterHandle(printer);
  Qvpf::CResourceHandler resources(m_description != nullptr ? m_description->GetFolder()
                                                            : std::u16string());
  Qvpf::CLayoutHandler layout;
  if (m_description != nullptr) layout.Init(m_description, &m_manager);
  std::unique_ptr<Qvpf::ICstHandler> cst(Qvpf::CCstHandler::Create(m_description, &m_manager));
  temporary.SetResourceHandler(&resources);
  temporary.SetLayoutHandler(&layout);
  temporary.SetCstHandler(cst.get());
  if (RunDeviceConfiguration(&temporary) == 0) temporary.SaveSettingsOfKind(printer, 9);
}

void IOemUI::RefreshCapabilityCache(HANDLE printer) {
  if (!m_caps) m_caps = std::make_unique<Qvpf::CDevCaps_HandlerForDevice>(&m_manager, m_postScript, printer);
  m_manager.LoadSettingsOfKind(printer, 0, false, false);
  // The 8 is the number of entries in kRefreshedCapabilities and must change together with that
  // array.
  m_caps->Refresh(kRefreshedCapabilities, 8, 1, 0);
}

// --- Upgrade --------------------------------------------------------------------------

HRESULT IOemUI::UpgradePrinter(DWORD, PBYTE info) {
  // The core upgrades as well: the answer is always E_NOTIMPL. An object that has loaded
  // no settings since it was made does nothing.
  if (m_manager.GetCurrentStoreKind() == Qvpf::kNoStoreKind || info == nullptr) return E_NOTIMPL;
  const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  HANDLE printer = OpenPrinterWith(upgrade->pPrinterName, PRINTER_ALL_ACCESS);
  if (printer == nullptr) return E_NOTIMPL;
  try {
    m_manager.LoadSettingsOfKind(printer, 8, false, false);
    m_manager.SaveSettingsOfKind(printer, 8);
    // The result is ignored, so a value that does not exist does not stop the upgrade.
    DeletePrinterDataExW(printer, kPrinterDriverData, u"DeviceFontTable");
    RefreshCapabilityCache(printer);
  } catch (const std::exception&) {
  }
  ClosePrinter(printer);
  return E_NOTIMPL;
}

// --- Job attributes -------------------------------------------------------------------

HRESULT IOemUI::QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) {
  auto* attributes = reinterpret_cast<ATTRIBUTE_INFO_4*>(info);
  // dwDuplexFlags exists only in the level 4 structure, so it is written only under this test.
  // Without PostScript, level 4 ends here; the PostScript core goes on to the copies decision.
  if (level == 4) {
    if (attributes == nullptr) {
      if (!m_postScript) return E_NOTIMPL;
    } else {
      attributes->dwDuplexFlags |= DONT_SEND_EXTRA_PAGES_FOR_DUPLEX;
      if (!m_postScript) return S_OK;
    }
  }
  try {
    BindDescription(printer);
    if (!m_devmode || devmode == nullptr) return S_FALSE;
    const int32_t coreKind = m_postScript ? 1 : 0;
    const BYTE* part = Qvpf::FindPrivateDevmode(devmode, coreKind);
    if (part == nullptr) return S_FALSE;
    // The header is copied out because the private part need not be aligned for direct access.
    Qvpf::QvpfPrivateDevmode header{};
    std::memcpy(&header, part, sizeof header);
    // The minimum size keeps the subtraction below from wrapping round. The second look-up then
    // asks for the bytes that follow the header, so a truncated DEVMODE is turned down before the
    // model is set up.
    if (header.signature != Qvpf::kQvpfSignature || header.version != Qvpf::kQvpfVersion ||
        header.size != m_devmode->GetPrivateDevmodeSize() || header.size < Qvpf::kQvpfHeaderSize)
      return S_FALSE;
    // The whole part must lie inside the driver data, not only its header.
    if (Qvpf::FindPrivateDevmode(devmode, coreKind, header.size - Qvpf::kQvpfHeaderSize) ==
        nullptr)
      return S_FALSE;
    m_manager.SetPrinterHandle(printer);
    m_manager.SetPublicDevmode(devmode);
    InitDeviceModel(nullptr);
    WireDataManager();
    // Settings already changed in the manager are kept; loading kind 4 over them would discard
    // them.
    if (!m_manager.IsSettingsChanged()) m_dataMgr.LoadSettingsOfKind(printer, 4, true, false);
    return DecideDriverCopies(attributes);
  } catch (const std::exception&) {
    return S_FALSE;
  }
}

// A driver count of 1 makes the host repeat the job; leaving the field alone keeps the count
// already there. Either way the answer is S_OK, and only an unreadable Collate gives E_NOTIMPL.
HRESULT IOemUI::DecideDriverCopies(ATTRIBUTE_INFO_4* info) {
  // With no structure to fill, the decision still runs and returns the same status.
  auto hostMakesCopies = [info] {
    if (info != nullptr) info->dwDrvNumberOfCopies = 1;
  };
  std::string family, collate, hardDisk, ramDisk;
  if (m_dataMgr.GetOptionString("pfsst_DevicePF", family) != S_OK) return S_OK;
  if (m_dataMgr.GetOptionString("Collate", collate) != S_OK) return E_NOTIMPL;
  if (collate == "Off") return S_OK;
  if (m_dataMgr.GetOptionString("HardDisk", hardDisk) != S_OK ||
      m_dataMgr.GetOptionString("RamDisk", ramDisk) != S_OK)
    return S_OK;
  // For other families a single disk is enough to leave the count alone: HardDisk "False" with
  // RamDisk "True" changes nothing.
  if (family != "Tolvar") {
    if (hardDisk == "False" && ramDisk == "False") hostMakesCopies();
    return S_OK;
  }
  std::string memory, deviceCollate, electronicSort;
  if (m_dataMgr.GetOptionString("InstalledMemory", memory) != S_OK ||
      m_dataMgr.GetOptionString("DeviceCollate", deviceCollate) != S_OK ||
      m_dataMgr.GetOptionString("ElectronicSort", electronicSort) != S_OK)
    return S_OK;
  if (Qvpf::IsDescriptionFlagTrue(&m_manager, "*CapSupport_PSNEW_DRIVERCOLLATE:")) {
    std::vector<std::string> defaults;
    // With only a RAM disk, the host takes over when the memory is still the default option and
    // the job is a normal print.
    if (hardDisk == "False" && ramDisk == "True") {
      m_manager.GetFeatureKeywordValue("InstalledMemory", "DefaultOption", defaults);
      if (defaults.empty()) return S_OK;
      std::string jobType;
      if (memory == defaults.front() && m_manager.GetOptionString("JobType", jobType) == S_OK &&
          jobType == "NormalPrint")
        hostMakesCopies();
    }
    // With no disk at all, default memory is enough and the job type is not asked for. A present
    // hard disk matches neither test.
    if (hardDisk == "False" && ramDisk == "False") {
      defaults.clear();
      m_manager.GetFeatureKeywordValue("InstalledMemory", "DefaultOption", defaults);
      if (!defaults.empty() && memory == defaults.front()) hostMakesCopies();
    }
    return S_OK;
  }
  // Without the description flag the disks play no part: "True" with "On" leaves the count, and
  // either "False" or "Off" hands the copies to the host.
  if (deviceCollate == "False" || electronicSort == "Off") hostMakesCopies();
  return S_OK;
}
