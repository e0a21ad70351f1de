// pf/ui/src/screens/dsptab.cpp - tab pages, modal property sheets and their pages
#include "qvui/screens/dsptab.h"

#include "screen_helpers.h"

#include "qvpf/datamgr.h"
#include "qvpf/qmbhandler.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/screens/dspcreator.h"
#include "win/actctx.h"
#include "win/compstui.h"
#include "win/error.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/module.h"
#include "win/prsht.h"
#include "win/resource.h"

#include <cstring>
#include <list>

namespace Qvpf {
namespace {

// Turns screens into property sheet pages in two ways: CDspTab adds its page to the common sheet
// through the sheet callback, while CDspPropSheet owns CDspPropPage objects and shows them in a
// modal sheet of its own. Both fill the page structure with FillPageFields, whose lParam carries
// the screen to the dialog procedure. Sheet notifications then arrive in OnMessage, which hands
// them to handlers that derived pages replace. Leaving a tab runs Validate before the controls are
// committed, and a refusal travels back through the window's message result.
constexpr DWORD kModulePathLength = 259;

// The common sheet's answer, 0 when the sheet gave no callback.
LONG_PTR CallSheet(CSystemUIInfo* info, UINT function, LPARAM first, LPARAM second) {
  if (info == nullptr || !info->HasSheetParams() || info->GetSheetCallback() == nullptr) return 0;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(info->GetSheetCallback());
  return callback(info->GetSheetHandle(), function, first, second);
}

// The module of \p name's "Resource" dialog, null when no library holds it.
HMODULE TemplateModule(IDataMgr* data, const std::string& name) {
  if (data == nullptr) return nullptr;
  std::u16string libraries;
  uint32_t number = 0;
  data->GetResource(name, "Resource", libraries, number);
  return data->FindResourceModule(libraries, static_cast<int>(number), RT_DIALOG);
}

}  // namespace

// The sizes are checked on 64-bit builds; elsewhere the first operand is true and the check
// passes. The constants go into dwSize, by which the system recognises the structure version.
static_assert(sizeof(void*) != 8 || sizeof(PROPSHEETPAGEW) == kPropSheetPageSize);
static_assert(sizeof(void*) != 8 || sizeof(PROPSHEETHEADERW) == kPropSheetHeaderSize);
static_assert(sizeof(void*) != 8 || sizeof(ACTCTXW) == 56);

// Puts Units back to the first DefaultOption value. A missing default, a failed read or a value
// that already matches causes no write.
void ApplyDefaultUnits(CDspBase& screen) {
  IDataMgr* data = screen.GetDataMgr();
  if (data == nullptr) return;
  std::vector<std::string> defaults;
  if (FAILED(data->GetFeatureKeywordValue("Units", "DefaultOption", defaults)) || defaults.empty())
    return;
  std::string current;
  if (FAILED(data->GetOptionString("Units", current)) || current == defaults.front()) return;
  data->SetOptionString("Units", defaults.front());
}

// --- CDspTab ---------------------------------------------------------------------------

CDspTab::~CDspTab() {
  // CreateActCtx reports failure with INVALID_HANDLE_VALUE rather than null, so that value also
  // stands for "no context" here.
  if (m_actCtx != INVALID_HANDLE_VALUE) ReleaseActCtx(m_actCtx);
}

INT_PTR CALLBACK CDspTab::PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDspBasic* screen = nullptr;
  // At WM_INITDIALOG lParam points to the page structure, and its own lParam field holds the
  // screen set by FillPageFields. For other messages null is passed on, leaving the window as the
  // key to the screen.
  if (message == WM_INITDIALOG && lParam != 0)
    screen = reinterpret_cast<CDspBasic*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
  return RunScreenDialogProc(screen, window, message, wParam, lParam);
}

void CDspTab::FillPageFields(PROPSHEETPAGEW& page) {
  std::memset(&page, 0, sizeof page);
  page.dwSize = kPropSheetPageSize;
  page.dwFlags = PSP_USETITLE;
  page.hInstance = TemplateModule(GetDataMgr(), GetTemplateName());
  // The mask keeps the id within the 16 bits MAKEINTRESOURCEW takes: 0x10065 becomes 0x65.
  page.pszTemplate = MAKEINTRESOURCEW(GetResourceId() & 0xFFFF);
  // The structure borrows the title's characters, so the title must stay unchanged until the sheet
  // has read it.
  page.pszTitle = GetTitle().c_str();
  page.pfnDlgProc = &CDspTab::PageDialogProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
}

LONG_PTR CDspTab::Create() {
  PROPSHEETPAGEW page;
  FillPageFields(page);
  // The context is created once and reused if the page is created again; the destructor releases
  // it.
  if (m_actCtx == INVALID_HANDLE_VALUE)
    m_actCtx = CreateModuleActivationContext(
        reinterpret_cast<const void*>(&CDspTab::PageDialogProc), kModulePathLength);
  if (m_actCtx != INVALID_HANDLE_VALUE) {
    page.dwFlags |= PSP_USEFUSIONCONTEXT;
    page.hActCtx = m_actCtx;
  }
  const LONG_PTR handle =
      CallSheet(GetUIInfo(), CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0);
  // OnApply later needs this handle to report the page's result to the common sheet.
  SetPageHandle(handle);
  return handle;
}

void CDspTab::SetMessageResult(LRESULT result) {
  // A dialog procedure's return value cannot carry a notification's answer, so the answer goes
  // into DWLP_MSGRESULT. Handlers that refuse a notification set it and return non-zero.
  SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, result);
}

LRESULT CDspTab::OnMessage(CMsgInfo& message) {
  switch (message.GetMessage()) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(message.GetLParam());
      if (header == nullptr) break;
      switch (header->code) {
        case PSN_SETACTIVE: return OnSetActive(message);
        case PSN_KILLACTIVE: return OnKillActive(message);
        case PSN_APPLY: return OnApply(message);
        case PSN_RESET: return OnReset(message);
        case PSN_QUERYCANCEL: return OnQueryCancel(message);
      }
      break;
    }
    case WM_INITDIALOG: return OnInitDialog(message);
    case kSettingsChangedMessage: return OnSettingsChanged(message);
    case kRunDeferredMessage: return OnApp2(message);
  }
  return CDspBasic::OnMessage(message);
}

LRESULT CDspTab::OnInitDialog(CMsgInfo&) {
  PrepareSettings(true, GetWindow());
  CreateControls();
  return 1;
}

LRESULT CDspTab::OnSetActive(CMsgInfo& message) {
  // The screen name and the units are written before UpdateConstraintState, so the constraints are
  // worked out with both in place.
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("CurrentDisplay", GetTemplateName());
  ApplyDefaultUnits(*this);
  if (IDataMgr* data = GetDataMgr()) data->UpdateConstraintState();
  return SetInitialFocus(message);
}

LRESULT CDspTab::OnKillActive(CMsgInfo& message) {
  if (Validate(message)) {
    ApplyDefaultUnits(*this);
    CommitControls(message);
    return 0;
  }
  // TRUE answers PSN_KILLACTIVE with a refusal, which keeps this page active.
  SetMessageResult(TRUE);
  return 1;
}

LRESULT CDspTab::OnApply(CMsgInfo& message) {
  CSystemUIInfo* info = GetUIInfo();
  // A device sheet skips the marking check; other kinds must pass it before validation starts.
  if (info != nullptr && info->GetSheetKind() != kSheetKindDevice) {
    IDataMgr* data = GetDataMgr();
    CQmbHandler marking(info->GetPrinterHandle(),
                        data != nullptr ? data->GetDeviceModelMgr() : nullptr);
    if (marking.IsInteractionEnabled() && marking.CheckMarkingData(GetWindow()) == 0) {
      // This answer refuses the apply but leaves the user on the current page, whereas
      // PSNRET_INVALID brings this page to the front.
      SetMessageResult(PSNRET_INVALID_NOCHANGEPAGE);
      return 1;
    }
  }
  SetMessageResult(PSNRET_INVALID);
  if (!Validate(message)) {
    // Again: a job dialog the validation opened ran messages through this page.
    SetMessageResult(PSNRET_INVALID);
    return 2;
  }
  // Reached after both checks have passed, so CPSUI_OK is not reported for a refused apply.
  CallSheet(info, CPSFUNC_SET_RESULT, static_cast<LPARAM>(GetPageHandle()), CPSUI_OK);
  return 0;
}

LRESULT CDspTab::OnQueryCancel(CMsgInfo& message) {
  CommitControls(message);
  return 0;
}

LRESULT CDspTab::OnSettingsChanged(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("CurrentDisplay", GetTemplateName());
  // PSM_CHANGED makes the sheet enable its Apply button. CDspPropPage leaves this out, since its
  // sheet is opened without one.
  SendMessageW(GetParent(GetWindow()), PSM_CHANGED, reinterpret_cast<WPARAM>(GetWindow()), 0);
  return CDspBasic::OnMessage(message);
}

LRESULT CDspTab::OnApp2(CMsgInfo& message) {
  for (IDspOwnedObject* object : GetOwnedObjects()) object->Run(GetWindow());
  // Deferred objects are deleted once all have run, and before the job type check, which may
  // request an update.
  DeleteOwnedObjects();
  if (!CheckJobTypeSettings(GetDataMgr(), GetUIInfo(), GetWindow())) message.RequestUpdate();
  return 1;
}

// --- CDspPropPage ----------------------------------------------------------------------

LRESULT CDspPropPage::OnSettingsChanged(CMsgInfo& message) { return CDspBasic::OnMessage(message); }

LRESULT CDspPropPage::OnApply(CMsgInfo& message) {
  if (Validate(message)) return 0;
  // No result goes to the common sheet from here: a modal page's outcome is the return value of
  // CDspPropSheet::Open.
  SetMessageResult(PSNRET_INVALID);
  return 1;
}

bool CDspPropPage::FillPropSheetPage(PROPSHEETPAGEW& page) {
  FillPageFields(page);
  return true;
}

// --- CDspPropSheet ---------------------------------------------------------------------

CDspPropSheet::~CDspPropSheet() {
  for (CDspPropPage* page : m_pages) delete page;
  m_pages.clear();
}

void CDspPropSheet::CreatePages() {
  // CreatePages resets the start page, so SetStartPage has to come after it. Pages are appended to
  // m_pages, which owns them.
  m_startPage = 0;
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return;
  std::list<std::string> children;
  data->EnumLayoutSorted(GetTemplateName(), children, 0);
  CSystemUIInfo* info = GetUIInfo();
  const bool mayChange = info != nullptr && info->MayChangeSettings();
  for (const std::string& child : children)
    if (CDspPropPage* page = CDspCreator().CreatePropPage(info, data, mayChange, child))
      m_pages.push_back(page);
}

void CDspPropSheet::SetStartPage(const std::string& name) {
  std::list<std::string> children;
  if (GetDataMgr() != nullptr) GetDataMgr()->EnumLayoutSorted(GetTemplateName(), children, 0);
  int32_t index = 0;
  for (const std::string& child : children) {
    // The index follows the same sorted order CreatePages uses: with children A, B and C, the name
    // C gives 2.
    if (child == name) break;
    ++index;
  }
  m_startPage = index;
}

INT_PTR CDspPropSheet::Open() {
  // The array gets its full size first, so the pointer given to the header stays valid while the
  // modal sheet runs.
  std::vector<PROPSHEETPAGEW> entries(m_pages.size());
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->FillPropSheetPage(entries[i]);
  PROPSHEETHEADERW header;
  std::memset(&header, 0, sizeof header);
  header.dwSize = kPropSheetHeaderSize;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = GetParentWindow();
  header.hInstance = TemplateModule(GetDataMgr(), GetTemplateName());
  header.pszCaption = GetTitle().c_str();
  header.nPages = static_cast<UINT>(entries.size());
  header.nStartPage = static_cast<UINT>(m_startPage);
  header.ppsp = entries.data();
  const INT_PTR shown = IsolationAwarePropertySheetW(&header);
  // A sheet that could not be shown changed nothing: -1, not IDOK.
  if (shown < 0) return -1;
  // PropertySheetW returns 0 when nothing was saved and a positive value when changes were.
  return shown == 0 ? IDCANCEL : IDOK;
}

// --- CTabFax ---------------------------------------------------------------------------

LRESULT CTabFax::OnSetActive(CMsgInfo& message) {
  // Set before the base handler, so the constraint update there already sees the fax tab as open.
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("IsOpenFaxTab", "True");
  return CDspTab::OnSetActive(message);
}

LRESULT CTabFax::OnKillActive(CMsgInfo& message) {
  const LRESULT answer = CDspTab::OnKillActive(message);
  // A refused leave keeps the page open, so IsOpenFaxTab must stay "True" in that case.
  if (answer != 0) return answer;
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("IsOpenFaxTab", "False");
  return 0;
}

}  // namespace Qvpf
