// pf/ui/src/entry/oemui.cpp - the OEM UI object: COM, wiring, DEVMODE, sheets and
// capabilities
// Each method checks first and forwards; the printer-side methods (events, upgrade, job
// attributes) are in oemui_printer.cpp.

#include "qvui/entry/oemui.h"

#include "qvpf/corekind.h"
#include "qvpf/cst_handler.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/devmodehandler.h"
#include "qvui/docevent/docevent.h"
#include "qvpf/environment.h"
#include "qvpf/layouthandler.h"
#include "qvpf/log.h"
#include "qvpf/oeminfo.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/vnf_desc.h"
#include "qvui/entry/docevent_entry.h"
#include "qvui/entry/propsheet.h"
#include "qvui/entry/ui_entry.h"
#include "qvui/entry/ui_statics.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/sync.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace {

// Implements the COM object through which the printer driver core calls the plug-in. A call binds
// the printer's description, points the model manager at the DEVMODE in hand, initialises it and
// then forwards to a handler: for DEVMODE, property sheets or capabilities. The handlers are made
// on first use and kept, and they share the manager and the data manager, which are members of the
// object. Which core is in use, PostScript or Unidrv, is learned in PublishDriverInterface and
// steers capabilities and events later. Standard exceptions are turned into result codes in
// several of the entry points.
bool volatile g_oemTraceOn = false;
// Counts the DEVMODE handlers of the whole process; the first one made reads the trace switch.
LONG volatile g_oemHandlersMade = 0;

// Entry records of the call trace; nothing is written while it is off.
void OemTraceIn(const std::string& text) {
  if (!g_oemTraceOn) return;
  Qvpf::CLog t(Qvpf::kTraceLogName, 0, 1);
  t << text << '\n';
}

// The exit line of a call, then its calling time and an empty line.
void OemTraceResult(const char* name, const std::string& result) {
  if (!g_oemTraceOn) return;
  Qvpf::CLog t(Qvpf::kTraceLogName, 1, 1);
  t << name << result << '\n';
  const double micro = static_cast<double>(Qvpf::GetTraceElapsedSeconds()) * 1e6;
  Qvpf::CLog time(Qvpf::kTraceLogName, 1, 1);
  time << name << " -> Calling Time is " << micro << " microseconds." << '\n' << '\n';
}

// There are only two texts: a failure code such as E_FAIL is logged as S_FALSE too.
std::string OkOrFalse(HRESULT hr) { return hr == S_OK ? " = S_OK" : " = S_FALSE"; }

// DeviceCapabilities indices 1 to 35 in the order of their DC_ values.
constexpr const char* kDcNames[] = {
    "DC_FIELDS",       "DC_PAPERS",          "DC_PAPERSIZE",        "DC_MINEXTENT",
    "DC_MAXEXTENT",    "DC_BINS",            "DC_DUPLEX",           "DC_SIZE",
    "DC_EXTRA",        "DC_VERSION",         "DC_DRIVER",           "DC_BINNAMES",
    "DC_ENUMRESOLUTIONS", "DC_FILEDEPENDENCIES", "DC_TRUETYPE",     "DC_PAPERNAMES",
    "DC_ORIENTATION",  "DC_COPIES",          "DC_BINADJUST",        "DC_EMF_COMPLIANT",
    "DC_DATATYPE_PRODUCED", "DC_COLLATE",    "DC_MANUFACTURER",     "DC_MODEL",
    "DC_PERSONALITY",  "DC_PRINTRATE",       "DC_PRINTRATEUNIT",    "DC_PRINTERMEM",
    "DC_MEDIAREADY",   "DC_STAPLE",          "DC_PRINTRATEPPM",     "DC_COLORDEVICE",
    "DC_NUP",          "DC_MEDIATYPENAMES",  "DC_MEDIATYPES"};
// Guards the bound of 35 that DeviceCapabilities uses when it indexes the table.
static_assert(sizeof kDcNames / sizeof kDcNames[0] == 35);

// The public DEVMODE dumps of the debug log by bits 0 and 1 of its switch word.
void LogDevmodePair(Qvpf::CLog& log, const DEVMODEW* devmode) {
  const int32_t word = Qvpf::GetLogSwitch();
  if ((word & Qvpf::kLogPublicDevmode) != 0) {
    if (devmode != nullptr)
      Qvpf::DumpPublicDevmode(log, *devmode);
    else
      log << "lpDevmode = NULL" << '\n';
  }
  if ((word & Qvpf::kLogDmFields) != 0) {
    if (devmode != nullptr)
      Qvpf::DumpDmFields(log, *devmode);
    else
      log << "lpDevmode = NULL" << '\n';
  }
  log.flush();
}

}  // namespace

bool IsOemUITraceOn() { return g_oemTraceOn; }

// With the count back at 0, the next handler made reads the trace switch again.
void ResetOemUIProcessState() {
  g_oemTraceOn = false;
  InterlockedExchange(&g_oemHandlersMade, 0);
}

IOemUI::IOemUI(Qvpf::CVNFSingleton* holder) : m_holder(holder) {}

IOemUI::~IOemUI() {
  // The PS and Unidrv pointers name the same reference as m_coreHelper, so it is released once,
  // through this one.
  if (m_coreHelper != nullptr) m_coreHelper->Release();
  if (m_coreUI != nullptr) m_coreUI->Release();
  // The sheet goes first, as it was given the data manager, which holds plain pointers to the
  // layout, resource and other handlers reset below. The manager and the data manager are members
  // and so outlive this body.
  m_sheet.reset();
  m_devmode.reset();
  m_layout.reset();
  m_cst.reset();
  m_resources.reset();
  m_caps.reset();
  UiObjectDeleted();
}

HRESULT IOemUI::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // All three interfaces are answered with the same pointer, so a client that compares IUnknown
  // pointers sees one object.
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IPrintOemUI) ||
      IsEqualGUID(iid, IID_IPrintOemUI2)) {
    *out = static_cast<IPrintOemUI2*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG IOemUI::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG IOemUI::Release() {
  const LONG n = InterlockedDecrement(&m_refs);
  if (n == 0) delete this;
  // n is a local copy, since the object may be gone by now.
  return static_cast<ULONG>(n);
}

HRESULT IOemUI::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  const HRESULT hr = Qvpf::OemGetInfo(mode, buffer, size, needed);
  // Publisher information is not offered: nothing is needed for it.
  if (mode == OEMGI_GETPUBLISHERINFO && needed != nullptr) *needed = 0;
  return hr;
}

// --- Wiring ---------------------------------------------------------------------------

void IOemUI::BindDescription(HANDLE printer) {
  // The first description found stays for the life of the object, whatever printer a later call
  // names.
  if (m_description != nullptr) return;
  try {
    Qvpf::CVNFSingleton* holder =
        m_holder != nullptr ? m_holder : Qvpf::CVNFSingleton::GetInstance();
    m_description = holder->Get(printer);
  } catch (const std::exception&) {
    m_description = nullptr;  // the next call tries again
  }
}

// Needs BindDescription first and fails without a description. The DEVMODE part and the
// description are set before Initialize, which works from them. Null is accepted for the part, as
// the default DEVMODE path passes it.
HRESULT IOemUI::InitDeviceModel(BYTE* privateDevmode) {
  if (m_description == nullptr) return E_FAIL;
  m_manager.SetPrivateDevmode(privateDevmode);
  m_manager.SetDeviceDescription(m_description);
  try {
    return m_manager.Initialize(true);
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

// Handlers that exist are kept; only missing ones are made. The data manager gets plain pointers,
// so ownership stays with this object. Called once the model is initialised, since the layout and
// cst handlers are given the manager.
void IOemUI::WireDataManager() {
  if (!m_layout) {
    m_layout = std::make_unique<Qvpf::CLayoutHandler>();
    if (m_description != nullptr) m_layout->Init(m_description, &m_manager);
  }
  if (!m_cst) m_cst.reset(Qvpf::CCstHandler::Create(m_description, &m_manager));
  if (!m_resources)
    m_resources = std::make_unique<Qvpf::CResourceHandler>(
        m_description != nullptr ? m_description->GetFolder() : std::u16string());
  m_dataMgr.SetDeviceModelMgr(&m_manager);
  m_dataMgr.SetLayoutHandler(m_layout.get());
  m_dataMgr.SetCstHandler(m_cst.get());
  m_dataMgr.SetResourceHandler(m_resources.get());
}

// --- DEVMODE --------------------------------------------------------------------------

void IOemUI::MakeDevmodeHandler(HANDLE printer) {
  // The nothrow form leaves a null pointer when memory is short, so callers test m_devmode
  // afterwards.
  m_devmode.reset(new (std::nothrow)
                     Qvpf::CDevmodeHandler(printer, Qvpf::kDevmodeOwnerUi, m_holder));
}

HRESULT IOemUI::DevMode(DWORD mode, POEMDMPARAM param) {
  if (param == nullptr) return E_INVALIDARG;
  // One lock covers all DEVMODE work, the making of the handler included. Exceptions stop here and
  // do not cross the COM boundary.
  Qvpf::CCritSecLock lock(DevModeLock());
  try {
    return DevModeLocked(mode, param);
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT IOemUI::DevModeLocked(DWORD mode, POEMDMPARAM param) {
  if (!m_devmode) {
    MakeDevmodeHandler(param->hPrinter);
    // The count goes up only if a handler was really made, and just the first in the process gets
    // 1 and sets the trace switch.
    if (m_devmode && InterlockedIncrement(&g_oemHandlersMade) == 1) {
      Qvpf::CLog probe(1);  // loads the log word of the process
      g_oemTraceOn = (Qvpf::GetLogSwitch() & Qvpf::kLogCallTrace) != 0;
    }
  }
  OemTraceIn("IOemUI::DevMode");
  if (!m_devmode) return S_OK;
  const int32_t word = Qvpf::GetLogSwitch();
  HRESULT hr = S_OK;
  switch (mode) {
    case OEMDM_SIZE:
      OemTraceIn("Mode = OEMDM_SIZE");
      param->cbBufSize = m_devmode->GetPrivateDevmodeSize(param);
      break;
    case OEMDM_DEFAULT:
      OemTraceIn("Mode = OEMDM_DEFAULT");
      hr = m_devmode->GetDefaultDevmode(param, true);
      // The handler's own default is preferred. Only when it has none is the model set up without
      // a DEVMODE, loaded with the printer's settings and used to build one.
      if (hr == S_OK) break;
      BindDescription(param->hPrinter);
      m_manager.SetPrinterHandle(param->hPrinter);
      InitDeviceModel(nullptr);
      m_manager.LoadSettingsOfKind(param->hPrinter, 0, false, false);
      hr = m_devmode->BuildDefaultDevmode(param, &m_manager);
      break;
    case OEMDM_CONVERT:
      OemTraceIn("Mode = OEMDM_CONVERT");
      // The model is built here just for the dump; the conversion itself does not use it.
      if ((word & Qvpf::kLogBeforeConvert) != 0) {
        BindDescription(param->hPrinter);
        Qvpf::CDeviceModel_PlugIn model(m_description, static_cast<BYTE*>(param->pOEMDMIn),
                                        param->hPrinter);
        Qvpf::CLog log(1);
        log << "<IOemUI::DevMode OEMDM_CONVERT> in" << '\n';
        LogDevmodePair(log, param->pPublicDMIn);
        if ((word & Qvpf::kLogPrivateSettings) != 0) Qvpf::DumpPrivateDevmode(log, model);
      }
      hr = m_devmode->ConvertDevmode(param);
      break;
    case OEMDM_MERGE:
      OemTraceIn("Mode = OEMDM_MERGE");
      hr = m_devmode->MergeDevmode(param);
      // After a good merge the public part is brought in line with the private one, with the help
      // of whichever core helper was published.
      if (hr == S_OK)
        m_devmode->SyncPublicDevmode(param->pPublicDMOut, static_cast<BYTE*>(param->pOEMDMOut),
                                     static_cast<IPrintCoreHelper*>(m_coreHelperPS != nullptr
                                         ? static_cast<IPrintCoreHelper*>(m_coreHelperPS)
                                         : static_cast<IPrintCoreHelper*>(m_coreHelperUni)));
      // Runs whether or not the merge succeeded. The paper size goes along with its dmFields bit,
      // so the manager can tell a size that was set from a leftover value.
      if (param->pPublicDMOut != nullptr)
        m_manager.SetMergedPaperSize(static_cast<uint16_t>(param->pPublicDMOut->dmPaperSize),
                                     param->pPublicDMOut->dmFields & DM_PAPERSIZE);
      if ((word & Qvpf::kLogAfterMerge) != 0) {
        BindDescription(param->hPrinter);
        Qvpf::CDeviceModel_PlugIn model(m_description, static_cast<BYTE*>(param->pOEMDMOut),
                                        param->hPrinter);
        Qvpf::CLog log(1);
        log << "<IOemUI::DevMode OEMDM_MERGE> out" << '\n';
        LogDevmodePair(log, param->pPublicDMOut);
        if ((word & Qvpf::kLogPrivateSettings) != 0) Qvpf::DumpPrivateDevmode(log, model);
      }
      break;
    default:
      OemTraceIn("Mode = UNKNOWN, default branch.");
      break;
  }
  OemTraceResult("IOemUI::DevMode", std::string(" RetValue") + OkOrFalse(hr));
  return hr;
}

// --- Core interfaces and the common UI ------------------------------------------------

HRESULT IOemUI::PublishDriverInterface(IUnknown* unknown) {
  if (unknown == nullptr) return E_FAIL;
  if (m_coreHelper == nullptr) {
    void* p = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperPS, &p)) && p != nullptr) {
      m_coreHelperPS = static_cast<IPrintCoreHelperPS*>(p);
      m_coreHelper = m_coreHelperPS;
      m_postScript = true;
      UiSetPostScriptCore(true);
      // The settings stores lay the private part out by the core kind: it is known from
      // now on, before the first DEVMODE call sizes the part.
      Qvpf::SetCoreKind(Qvpf::kCoreKindPostScript);
      m_manager.SetCoreHelperPS(m_coreHelperPS);
      return S_OK;
    }
    // Cleared so that the test below sees only what the second query gives.
    p = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &p)) && p != nullptr) {
      m_coreHelperUni = static_cast<IPrintCoreHelperUni*>(p);
      m_coreHelper = m_coreHelperUni;
      m_postScript = false;
      UiSetPostScriptCore(false);
      Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
      m_manager.SetCoreHelperUni(m_coreHelperUni);
      return S_OK;
    }
  }
  // A core UI already held is not replaced, which would lose its reference.
  if (m_coreUI != nullptr) return E_FAIL;
  void* p = nullptr;
  if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreUI2, &p)) && p != nullptr) {
    m_coreUI = static_cast<IPrintCoreUI2*>(p);
    return S_OK;
  }
  return E_FAIL;
}

HRESULT IOemUI::CommonUIProp(DWORD mode, POEMCUIPPARAM param) {
  // Only the document and the printer property modes are known; others set the last error as well
  // as failing.
  if (mode != OEMCUIP_DOCPROP && mode != OEMCUIP_PRNPROP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  // The plug-in adds no items to the core's tree: it answers the count question only.
  if (param != nullptr && param->pOEMOptItems == nullptr) param->cOEMOptItems = 0;
  return S_OK;
}

HRESULT IOemUI::HideStandardUI(DWORD) { return S_OK; }

HRESULT IOemUI::DevQueryPrintEx(POEMUIOBJ, PDEVQUERYPRINT_INFO, PDEVMODEW, PVOID) {
  return E_NOTIMPL;
}
HRESULT IOemUI::DriverEvent(DWORD, DWORD, LPBYTE, LPARAM) { return E_NOTIMPL; }
HRESULT IOemUI::QueryColorProfile(HANDLE, POEMUIOBJ, PDEVMODEW, PVOID, ULONG, PVOID, ULONG*,
                                  FLONG*) {
  return E_NOTIMPL;
}
HRESULT IOemUI::FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) { return E_NOTIMPL; }
HRESULT IOemUI::UpdateExternalFonts(HANDLE, HANDLE, PWSTR) { return E_NOTIMPL; }

// --- Sheets ---------------------------------------------------------------------------

std::unique_ptr<Qvpf::CPropSheet> IOemUI::CreateDocumentSheet(PPROPSHEETUI_INFO info,
                                                              OEMUIPSPARAM* param) {
  // The sheet gets the address of m_dataMgr, so WireDataManager should have run and the sheet must
  // not outlive this object.
  return std::make_unique<Qvpf::CDocumentPropSheet>(info->hComPropSheet, param,
                                                    info->pfnComPropSheet, &m_dataMgr);
}

std::unique_ptr<Qvpf::CPropSheet> IOemUI::CreateDeviceSheet(PPROPSHEETUI_INFO info,
                                                            OEMUIPSPARAM* param) {
  return std::make_unique<Qvpf::CDevicePropSheet>(info->hComPropSheet, param,
                                                  info->pfnComPropSheet, &m_dataMgr);
}

HRESULT IOemUI::DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  OemTraceIn("IOemUI::DocumentPropertySheets");
  HRESULT hr = 0;
  // This method is called again and again for one sheet. Only the first call with init data builds
  // it; the later ones go straight to Dispatch.
  if (!m_sheet && info != nullptr && info->lParamInit != 0) {
    auto* param = reinterpret_cast<OEMUIPSPARAM*>(info->lParamInit);
    BindDescription(param->hPrinter);
    m_manager.SetPublicDevmode(param->pPublicDM);
    m_manager.SetPrinterHandle(param->hPrinter);
    // If the model cannot be initialised no sheet is made, the result stays 0 and the next call
    // with init data tries again.
    if (SUCCEEDED(InitDeviceModel(static_cast<BYTE*>(param->pOEMDM)))) {
      WireDataManager();
      m_sheet = CreateDocumentSheet(info, param);
    }
  }
  if (m_sheet) {
    // Read once, so that the dump before and the dump after Dispatch come as a pair.
    const bool aroundLog = (Qvpf::GetLogSwitch() & Qvpf::kLogAroundDocumentProperties) != 0;
    if (aroundLog) {
      Qvpf::CLog log(1);
      log << "<IOemUI::DocumentPropertySheets> in" << '\n';
      LogDevmodePair(log, m_manager.GetPublicDevmode());
      Qvpf::DumpPrivateDevmodeDm(log, m_manager);
    }
    hr = m_sheet->Dispatch(info, lParam);
    if (aroundLog) {
      Qvpf::CLog log(1);
      log << "<IOemUI::DocumentPropertySheets> out" << '\n';
      LogDevmodePair(log, m_manager.GetPublicDevmode());
      Qvpf::DumpPrivateDevmodeDm(log, m_manager);
    }
  }
  OemTraceResult("IOemUI::DocumentPropertySheets", OkOrFalse(hr));
  return hr;
}

HRESULT IOemUI::DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (!m_sheet && info != nullptr && info->lParamInit != 0) {
    auto* param = reinterpret_cast<OEMUIPSPARAM*>(info->lParamInit);
    BindDescription(param->hPrinter);
    // The core UI is optional. It is handed on together with the object handle of this call,
    // before the sheet is built.
    if (m_coreUI != nullptr) m_dataMgr.SetCoreUI(m_coreUI, param->poemuiobj);
    m_manager.SetPrinterHandle(param->hPrinter);
    if (SUCCEEDED(InitDeviceModel(static_cast<BYTE*>(param->pOEMDM)))) {
      WireDataManager();
      m_sheet = CreateDeviceSheet(info, param);
    }
  }
  return m_sheet ? m_sheet->Dispatch(info, lParam) : 0;
}

// --- Capabilities ---------------------------------------------------------------------

std::unique_ptr<Qvpf::CDevCaps_Handler> IOemUI::CreateCapabilityHandler(HANDLE printer) {
  // The core kind is passed when the handler is made, and the handler is then kept, so the core
  // helper has to be published before the first capability query.
  return std::make_unique<Qvpf::CDevCaps_Handler>(&m_manager, m_postScript, printer, 1);
}

HRESULT IOemUI::DeviceCapabilities(POEMUIOBJ, HANDLE printer, PWSTR, WORD index, PVOID output,
                                   PDEVMODEW publicDm, PVOID privateDm, DWORD old,
                                   DWORD* result) {
  OemTraceIn("IOemUI::DeviceCapabilities");
  // Index 1 is the first name, hence the minus 1; anything outside 1 to 35 is logged as UNKNOWN.
  OemTraceIn(std::string("Capability = ") +
             (index >= 1 && index <= 35 ? kDcNames[index - 1] : "UNKNOWN"));
  // E_NOTIMPL stands for every capability that is not the plug-in's own for this core kind, and
  // for an exception while answering.
  HRESULT hr = E_NOTIMPL;
  if (Qvpf::IsPluginDeviceCapability(index, m_postScript)) {
    try {
      hr = AnswerDeviceCapability(printer, index, output, publicDm, privateDm, old, result);
    } catch (const std::exception&) {
      hr = E_NOTIMPL;
    }
  }
  if (g_oemTraceOn) {
    char text[64];
    std::snprintf(text, sizeof text, " RetValue = 0X%X", static_cast<unsigned>(hr));
    OemTraceResult("IOemUI::DeviceCapabilities", text);
  }
  return hr;
}

// Answers in two tries. The first asks for a stored value and needs no model; only if there is
// none is the model bound to the given DEVMODE and the value computed. *result changes only on
// success.
HRESULT IOemUI::AnswerDeviceCapability(HANDLE printer, WORD index, PVOID output,
                                       PDEVMODEW publicDm, PVOID privateDm, DWORD old,
                                       DWORD* result) {
  if (result == nullptr) return E_NOTIMPL;
  if (!m_caps) m_caps = CreateCapabilityHandler(printer);
  if (!m_caps) return E_NOTIMPL;
  Qvpf::CDevCaps* caps = m_caps->FindOrCreate(index);
  if (caps == nullptr) return E_NOTIMPL;
  // The code belongs to the capability and is returned for a stored and for a computed answer
  // alike.
  const HRESULT code = caps->GetResultCode();
  // The handler works on a local copy, so a try that fails cannot leave a half-made value with the
  // caller.
  DWORD value = *result;
  if (m_caps->Answer(false, index, output, old, &value)) {
    *result = value;
    return code;
  }
  // Not stored: bind the model to this DEVMODE and compute. A plug-in part shorter than
  // the model's layout is read through a converted copy, never past its end.
  BindDescription(printer);
  m_manager.SetPrinterHandle(printer);
  m_manager.SetPublicDevmode(publicDm);
  BYTE* part = static_cast<BYTE*>(privateDm);
  // A call without a private part is allowed; the model is then initialised with null.
  if (part != nullptr) {
    if (!m_devmode) MakeDevmodeHandler(printer);
    // m_capsPart is a member, so a converted copy kept in it is still there after this call, while
    // the manager holds a pointer to the part.
    part = m_devmode ? m_devmode->PartForModel(publicDm, part, &m_manager, m_capsPart) : nullptr;
    if (part == nullptr) return E_NOTIMPL;
  }
  if (FAILED(InitDeviceModel(part))) return E_NOTIMPL;
  m_manager.LoadSettingsOfKind(printer, 0, false, false);
  // Starts again from the caller's value, as the first try may have changed the copy.
  value = *result;
  if (!m_caps->Answer(true, index, output, old, &value)) return E_NOTIMPL;
  *result = value;
  return code;
}

// --- Document events ------------------------------------------------------------------

HRESULT IOemUI::DocumentEvent(HANDLE printer, HDC dc, INT event, ULONG cbIn, PVOID in,
                              ULONG cbOut, PVOID out, PINT result) {
  // With no place for the answer the event is not handled at all, although the call itself
  // succeeds.
  if (result == nullptr) return S_OK;
  // Null when no core helper has been published.
  auto* core = m_coreHelperPS != nullptr ? static_cast<IPrintCoreHelper*>(m_coreHelperPS)
                                         : static_cast<IPrintCoreHelper*>(m_coreHelperUni);
  *result = DocEventEntry(printer, dc, event, cbIn, in, cbOut, out, core,
                          m_postScript ? Qvpf::kDocEventPdlPScript : Qvpf::kDocEventPdlUnidrv);
  // The HRESULT says only that the call was taken; how the event went is in *result.
  return S_OK;
}
