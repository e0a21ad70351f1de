// pf/ui/src/entry/propsheet.cpp - the plug-in's property sheets in the core's sheet
// The sheet origin decides what a confirmed sheet saves: 0 printer properties, 1 the
// printer's printing defaults, 2 the user's printing preferences, 3 an application's
// document properties (the settings go through a hand-over file). A name in
// "DocPropFileName" comes with the application's DEVMODE, so it is kept only when it is
// one of the user's listed hand-over files; anything else gets a new file, so that a
// DEVMODE cannot point the settings stores at another file.

#include "qvui/entry/propsheet.h"

#include "qvpf/bidiexe.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/environment.h"
#include "qvpf/modifydevmode.h"
#include "qvpf/qmbinfo.h"
#include "qvpf/userreg.h"
#include "qvui/docevent/docpropfile.h"
#include "qvui/entry/ui_entry.h"
#include "qvui/screens/dspbase.h"
#include "qvui/screens/dspcreator.h"
#include "win/error.h"

#include <exception>
#include <list>

namespace Qvpf {
namespace {

// Builds the plug-in's tabs for a document or device sheet and stores the settings once the sheet
// is confirmed. Dispatch receives the core's messages and routes them: initialisation creates the
// tabs named by the data manager, destruction drops them, and a set result saves. The tabs and the
// save work on the same data manager, which the sheet does not own; without one there are no tabs
// and nothing is saved. The document sheet also holds a bidi reference between its initialisation
// and its end.
constexpr int kSheetOriginUserPreferences = 2;
constexpr int kSheetOriginApplication = 3;

// The header takes a pointer to writable text and uses it after Dispatch has returned, so this is
// a static, non-const array.
WCHAR g_sheetTitle[] = u"OEM UI Page";

}  // namespace

CPropSheet::CPropSheet(HANDLE sheet, const OEMUIPSPARAM* param, PFNCOMPROPSHEET callback,
                       int32_t kind, IDataMgr* data)
    : m_info(sheet, param, reinterpret_cast<void*>(callback), kind), m_data(data) {}

// The tabs were given a pointer to m_info, so they are destroyed before the members go.
CPropSheet::~CPropSheet() { m_pages.clear(); }

LONG CPropSheet::Dispatch(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info == nullptr || info->Version != PROPSHEETUI_INFO_VERSION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // These two reasons read lParam as a pointer; the others do not use it, so 0 is accepted there.
  const bool needsRecord = info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER ||
                           info->Reason == PROPSHEETUI_REASON_SET_RESULT;
  if (needsRecord && lParam == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG result = 0;
  try {
    switch (info->Reason) {
      case PROPSHEETUI_REASON_INIT: result = Init(); break;
      case PROPSHEETUI_REASON_GET_INFO_HEADER:
        reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam)->pTitle = g_sheetTitle;
        break;
      case PROPSHEETUI_REASON_DESTROY: result = Destroy(); break;
      case PROPSHEETUI_REASON_SET_RESULT:
        result = SetResult(info, reinterpret_cast<const SETRESULT_INFO*>(lParam));
        break;
    }
  } catch (const std::exception&) {
    // A description fault must not leave the COM entry.
    result = E_FAIL;
  }
  // Going through LONG_PTR keeps the sign: on 64-bit, E_FAIL (0x80004005) is stored as
  // 0xFFFFFFFF80004005.
  info->Result = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(result));
  return result;
}

LONG CPropSheet::Init() { return CreatePages(); }

// Returns 0 on every path, so a missing data manager or a failed tab list gives a sheet without
// these tabs and not an error.
LONG CPropSheet::CreatePages() {
  if (m_data == nullptr) return 0;
  const char* group = m_info.GetSheetKind() == kSheetKindDocument ? "DOCPROP" : "DEVPROP";
  std::list<std::string> names;
  try {
    if (!m_data->EnumTabs(group, names)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  for (const std::string& name : names) {
    CDspBase* tab = CDspCreator().CreateTab(&m_info, m_data, m_info.MayChangeSettings(), name);
    // A name for which no tab is made is skipped, and the remaining tabs still appear.
    if (tab == nullptr) continue;
    // The tab is handed to m_pages before Create runs, so it is still cleaned up if Create throws.
    m_pages.emplace_back(tab);
    tab->Create();
  }
  return 0;
}

LONG CPropSheet::Destroy() {
  m_pages.clear();
  return 0;
}

// Only collects the proposal; SetResult decides whether to apply it.
void CPropSheet::ProposeOutputBin(CFinalSolutionsInfo& solutions) {
  CCstHandler_OutputBin rule(m_data->GetCstHandler(), m_data->GetDeviceModelMgr());
  rule.GetFinalSolutions(0, 0, "", "", solutions);
}

bool CPropSheet::IsHandOverFileUsable(HANDLE printer, const std::u16string& file) {
  // The empty name is turned down first, so the list is not consulted for it.
  return !file.empty() && CDocPropFile(printer).IsListedHandOverFile(file);
}

LONG CPropSheet::SetResult(PPROPSHEETUI_INFO info, const SETRESULT_INFO* result) {
  info->Result = static_cast<ULONG_PTR>(result->Result);
  // Only a confirmed sheet is applied: a cancelled one leaves the stores as they were.
  if (m_data == nullptr || result->Result == CPSUI_CANCEL) return 0;
  const OEMUIPSPARAM* param = m_info.GetSheetParams();
  HANDLE printer = param != nullptr ? param->hPrinter : nullptr;
  const int origin = m_info.GetStoredSheetOrigin();

  // The file name has to be settled before the save below, since an application's settings travel
  // through that file. A usable name is kept; otherwise the new one replaces it in the options.
  if (origin == kSheetOriginApplication) {
    std::string name;
    m_data->GetOptionString("DocPropFileName", name);
    if (!IsHandOverFileUsable(printer, Utf8ToWide(name))) {
      const std::u16string made = CDocPropFile(printer).Create(m_info.GetSheetWindow());
      m_data->SetOptionString("DocPropFileName", WideToUtf8(made));
    }
  } else if (origin == kSheetOriginUserPreferences) {
    m_data->SetOptionString("PrinterPreference", "True");
  }

  CFinalSolutionsInfo solutions;
  ProposeOutputBin(solutions);
  const auto& changes = solutions.GetList();
  // At most one change can be applied. Two or more end in E_FAIL before anything is saved, though
  // options set above stay in the data manager.
  if (changes.size() > 1) return E_FAIL;
  if (changes.size() == 1) m_data->SetOptionString(changes.front().feature, changes.front().option);

  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  // Runs before the save so that the features it prepares are stored with the rest.
  CModifyDevmode(manager, nullptr).PrepareSheetDevmodeFeatures();
  // The sheet origin doubles as the settings kind, so its numbers must stay in step with the
  // stores.
  m_data->SaveSettingsOfKind(printer, origin);
  if (manager != nullptr) {
    if (CQmbInfo* qmb = manager->GetQmbInfo()) qmb->Save(printer, origin);
    // Follows the save, so that the refresh comes after the new settings have been stored.
    RefreshCapabilitiesAfterSheet(manager, UiIsPostScriptCore(), printer, origin,
                                  m_info.MayChangeSettings());
  }
  return 0;
}

CDocumentPropSheet::CDocumentPropSheet(HANDLE sheet, const OEMUIPSPARAM* param,
                                       PFNCOMPROPSHEET callback, IDataMgr* data)
    : CPropSheet(sheet, param, callback, kSheetKindDocument, data) {}

// Gives the reference back when the sheet goes without a destroy message.
CDocumentPropSheet::~CDocumentPropSheet() { DropBidiReference(); }

// Clearing m_bidi makes a second call do nothing, so Destroy followed by the destructor lowers the
// counter once. The decrement comes first because it still needs the key.
void CDocumentPropSheet::DropBidiReference() {
  if (!m_bidi) return;
  DecrementBidiReferenceCounter(*m_bidi);
  m_bidi.reset();
}

LONG CDocumentPropSheet::Init() {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return CPropSheet::Init();
  const bool isProtected = IsIEProtectedModeProcess();
  // Set before the base class creates the tabs, so the option is in place when they are built.
  data->SetOptionString("IsIEProtectedProcess", isProtected ? "True" : "False");
  HANDLE printer = data->GetPrinterHandle();
  // The user's stored printer data, watermarks and custom forms are removed before any tab is
  // created.
  if (isProtected) {
    DeleteUserPrinterData(printer);
    DeleteUserWaterMarkKey(printer);
    DeleteUserCustomFormsKey(printer);
  }
  // A repeated initialisation keeps the reference it already has, so the counter rises once per
  // sheet.
  if (!m_bidi) {
    m_bidi = std::make_unique<BidiRegKey>();
    m_bidi->printer = printer;
    IncrementBidiReferenceCounter(*m_bidi);
  }
  return CPropSheet::Init();
}

LONG CDocumentPropSheet::Destroy() {
  DropBidiReference();
  return CPropSheet::Destroy();
}

CDevicePropSheet::CDevicePropSheet(HANDLE sheet, const OEMUIPSPARAM* param,
                                   PFNCOMPROPSHEET callback, IDataMgr* data)
    : CPropSheet(sheet, param, callback, kSheetKindDevice, data) {}

CDevicePropSheet::~CDevicePropSheet() = default;

}  // namespace Qvpf
