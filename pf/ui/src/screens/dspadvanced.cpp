// pf/ui/src/screens/dspadvanced.cpp - the advanced tabs of the printer's sheet
// The advanced tab's buttons are windows the tab adds to the common sheet's page, so they
// are placed from the page's own dialog units and take item ids above every child the
// sheet made. Font substitutes chosen on the configuration tab stay in their items until
// the sheet applies: only then is the font table written, once.
#include "qvui/screens/dspadvanced.h"

#include "screen_helpers.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/dme.h"
#include "qvpf/driverinfo.h"
#include "qvpf/fontsubstitute.h"
#include "qvpf/textutil.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/textformat.h"
#include "qvui/featurecontrols/advanced_controls.h"
#include "qvui/paper/printerstatus.h"
#include "win/actctx.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/prsht.h"
#include "win/resource.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace Qvpf {
namespace {

constexpr char kAdvancedTemplate[] = "TAB_T007_Advanced";
constexpr char kDocumentOptionNode[] = "ND_T007_DocumentOption";
constexpr char kDetailNode[] = "ND_T007_Detail";
constexpr char kFontTableNode[] = "ND_T008_TrueTypeFontTable";
constexpr char kVersionsButton[] = "BTN_T007_Versions";
constexpr char kWebPageButton[] = "BTN_T007_InvokeEWS";
constexpr char kDefaultsButton[] = "BTN_T007_Defaults";
constexpr char kHelpButton[] = "BTN_T007_Help";
// Button sizes are in dialog units, so they grow with the page's font. With base units of 8 by 16
// pixels, 68 by 14 units become 136 by 28 pixels.
constexpr int kAdvButtonUnitsWide = 68;
constexpr int kAdvButtonUnitsHigh = 14;
constexpr size_t kAdvTreeTitleLimit = 256;
constexpr int kAdvModulePathLength = 260;

// The push features whose sheet button says the display name of "ActSetup".
constexpr std::array<const char*, 8> kAdvSetupPushes = {
    "OpenMargins",       "OpenMarginShift",         "OpenQuillmarkSettings",
    "OpenTabStockSetup", "OpenTabStockSetupMargin", "OpenSpecifyFont",
    "OpenOutputOption",  "OpenSeparatorsCovers"};

// The configuration tab's unit texts.
struct AdvUnitRow {
  const char* feature;
  // String table id of the unit text. Features may share one, as the two timeouts do with 35231.
  UINT stringId;
};
constexpr AdvUnitRow kAdvUnitRows[] = {{"UsedPSMemory", 35230},
                                       {"JobTimeOut", 35231},
                                       {"WaitTimeOut", 35231},
                                       {"MinFontSizeAsOutline", 35232},
                                       {"MaxFontSizeAsBitmap", 35232}};

// Left alone by the configuration tab's defaults.
constexpr std::array<const char*, 5> kAdvKeptByDefaults = {"CACMode", "CACVisible", "CACPassword",
                                                           "CACPasswordUI", "CACPasswordInfo"};

// A failed read gives an empty string, so a test for equality simply fails, while a test such as
// "is not PS" succeeds.
std::string AdvCurrent(IDataMgr* data, const char* feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

// "Tolvar" with "Selvo": the device family that offers its web page on the tab.
bool AdvIsWebPageDevice(IDataMgr* data) {
  return AdvCurrent(data, "pfsst_DevicePF") == "Tolvar" && AdvCurrent(data, "pfsst_OEM") == "Selvo";
}

// The first parameter's text of an up-down type: what the sheet shows after the number.
void AdvSetUnitText(POPTTYPE type, const std::u16string& unit) {
  if (type == nullptr || type->Count == 0 || type->pOptParam == nullptr) return;
  // The type owns its parameter texts as new[] arrays, so the old one is freed before a fresh copy
  // takes its place.
  delete[] type->pOptParam[0].pData;
  type->pOptParam[0].pData = ScreenCopyText(unit);
}

struct AdvChildWindows {
  std::vector<HWND> windows;
};

// Returning TRUE keeps the enumeration going; FALSE would end it at the first child.
BOOL CALLBACK AdvCollectChild(HWND window, LPARAM lParam) {
  reinterpret_cast<AdvChildWindows*>(lParam)->windows.push_back(window);
  return TRUE;
}

// EnumChildWindows also walks the children of children, so the result holds descendants at every
// depth, not just the page's direct controls.
std::vector<HWND> AdvChildrenOf(HWND parent) {
  AdvChildWindows children;
  EnumChildWindows(parent, &AdvCollectChild, reinterpret_cast<LPARAM>(&children));
  // A member of a local is not moved implicitly on return, hence the explicit move.
  return std::move(children.windows);
}

bool AdvIsButtonClass(HWND window) {
  WCHAR name[16] = {};
  // A class name too long for the buffer is cut to 15 characters, which cannot equal "button". A
  // failed call gives an empty name and the answer false.
  const int n = GetClassNameW(window, name, 16);
  std::u16string cls(name, n > 0 ? static_cast<size_t>(n) : 0);
  std::transform(cls.begin(), cls.end(), cls.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; });
  return cls == u"button";
}

// The sheet's push button says \p text; the button subclass goes on every "Button" child
// of the page that is not one of the tab's own.
void AdvLabelSheetButton(CDspTreeTab& tab, HWND page, std::u16string text) {
  tab.GetButtonSubclass().SetText(std::move(text));
  // The cast gives null while no page subclass is set; then every "Button" child counts as the
  // sheet's.
  auto* own = dynamic_cast<CTreeTabSubClass*>(tab.GetPageSubclass());
  for (HWND child : AdvChildrenOf(page))
    if (AdvIsButtonClass(child) && (own == nullptr || !own->IsOwnButton(child)))
      tab.GetButtonSubclass().Attach(child);
}

// \p units dialog units of \p page in pixels.
RECT AdvUnitsToPixels(HWND page, int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  MapDialogRect(page, &r);
  return r;
}

}  // namespace

// --- CTreeTabSubClass ----------------------------------------------------------------------------

bool CTreeTabSubClass::IsOwnButton(HWND) const { return false; }

void CTreeTabSubClass::TrackContextMenu(LPARAM lParam) {
  std::string topic;
  // The help topic comes from the layout attributes of the tab's template, so each tab opens its
  // own topic from the shared menu.
  m_data->GetLayoutAttrID(topic, "*HelpTopic:", m_templateName);
  auto menu =
      std::make_unique<CContextMenu>(m_info, m_data, m_page, kTreeContextMenuName, 1, topic);
  menu->Build();
  // The two halves hold signed screen coordinates. Going through int16_t keeps the sign for a
  // monitor left of or above the primary one: 0xFFF6 becomes -10, not 65526.
  const auto packed = static_cast<DWORD>(lParam);
  menu->TrackAt(POINT{static_cast<int16_t>(LOWORD(packed)), static_cast<int16_t>(HIWORD(packed))});
}

// --- CAdvancedTabSubClass ------------------------------------------------------------------------

CAdvancedTabSubClass::~CAdvancedTabSubClass() {
  // Each control object is deleted while its window handle is still valid; the window is destroyed
  // after it.
  for (auto& [window, button] : m_buttons) {
    delete button;
    DestroyWindow(window);
  }
  m_buttons.clear();
}

bool CAdvancedTabSubClass::IsOwnButton(HWND window) const {
  return window != nullptr && m_buttons.count(window) != 0;
}

// Creates the tab's row of buttons near the bottom edge of the page. Positions are worked out in
// dialog units and turned into pixels one by one, while the font of the page sets the least width
// a text needs. SubclassPage calls this before it attaches the subclass.
void CAdvancedTabSubClass::LayoutButtons() {
  HWND page = GetPage();
  IDataMgr* data = GetDataMgr();
  const RECT size = AdvUnitsToPixels(page, 0, 0, kAdvButtonUnitsWide, kAdvButtonUnitsHigh);
  // Mapping 1000 units gives the scale for turning the client size back into dialog units with
  // little rounding loss. If 1000 units are 2000 pixels, a client width of 500 pixels gives cw =
  // 250. A zero scale gives 0 instead of a division by zero.
  const RECT thousand = AdvUnitsToPixels(page, 0, 0, 1000, 1000);
  RECT client{};
  GetClientRect(page, &client);
  const int cw = thousand.right > 0 ? client.right * 1000 / thousand.right : 0;
  const int ch = thousand.bottom > 0 ? client.bottom * 1000 / thousand.bottom : 0;

  std::vector<int32_t> ids;
  for (HWND child : AdvChildrenOf(page)) ids.push_back(GetDlgCtrlID(child));
  std::sort(ids.begin(), ids.end());
  // The new ids start just above the highest existing one: children with ids -1, 100 and 1013 give
  // 1014. With no children, or only negative ids, they start at 1.
  int32_t next = (ids.empty() ? 0 : std::max(ids.back(), 0)) + 1;

  HDC dc = GetDC(page);
  // Text is measured with the page's font, the same one CreateButton gives to the buttons; the
  // default font of the device context would give other widths.
  HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(page, WM_GETFONT, 0, 0)));
  auto textWidth = [&](const char* name) {
    std::string feature;
    std::u16string text;
    // When the control has no feature the text stays empty unless SelectTextVariant supplies one.
    if (data->GetFeature(name, feature)) data->GetFeatureDisplayName(feature, text);
    text = SelectTextVariant(name, text);
    RECT r{}, pad{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    // About two average characters beside the text, so that the frame does not clip it.
    DrawTextW(dc, u"00", 2, &pad, DT_CALCRECT | DT_SINGLELINE);
    return static_cast<int>((r.right - r.left) + (pad.right - pad.left));
  };
  const int width = size.right, height = size.bottom;
  // OnSetActive shortens the tree by the same kAdvancedButtonRowUnits, so the two must agree or
  // the tree would cover the buttons.
  const int top = AdvUnitsToPixels(page, 0, ch - kAdvancedButtonRowUnits, 0, 0).top;
  // A translated text may need more than the standard width. With a standard of 136 pixels, a text
  // needing 104 keeps 136 and one needing 170 gets 170.
  const int versionsWidth = std::max(width, textWidth(kVersionsButton));
  CreateButton(kVersionsButton, AdvUnitsToPixels(page, 7, 0, 0, 0).left, top, versionsWidth, height,
               next++);

  bool listed = false;
  std::list<std::string> children;
  data->EnumLayout(kAdvancedTemplate, children, true);
  for (const std::string& child : children) listed |= child == kWebPageButton;
  // The web page button needs both conditions: the template's layout lists it and the device
  // belongs to the right family.
  if (listed && AdvIsWebPageDevice(data)) {
    const int webWidth = std::max(width, textWidth(kWebPageButton));
    // The right edge is fixed and a wider text grows to the left. With cw = 250 it lies at unit
    // 99, Defaults covers 103 to 171 and Help 175 to 243, which leaves gaps of 4 units and a
    // margin of 7.
    const int right = AdvUnitsToPixels(page, cw - 151, 0, 0, 0).left;
    CreateButton(kWebPageButton, right - webWidth, top, webWidth, height, next++);
  }
  // The original font goes back before the device context is released, so the page's font is not
  // left selected in it.
  SelectObject(dc, oldFont);
  ReleaseDC(page, dc);

  CButton_Advanced* defaults = CreateButton(
      kDefaultsButton, AdvUnitsToPixels(page, cw - 147, 0, 0, 0).left, top, width, height, next++);
  CSystemUIInfo* info = GetUIInfo();
  // Without a UI info object the button stays enabled.
  if (defaults != nullptr && info != nullptr && !info->MayChangeSettings())
    EnableWindow(defaults->GetControlWindow(), FALSE);
  CreateButton(kHelpButton, AdvUnitsToPixels(page, cw - 75, 0, 0, 0).left, top, width, height,
               next++);

  // Initialised only after the whole row exists; a button whose Init fails is not updated, but
  // stays in the map and is still cleaned up.
  for (auto& [window, button] : m_buttons)
    if (button->Init(nullptr)) button->Update();
}

// Makes one button window and the control object that serves it, and records both in m_buttons.
// Returns null when the window cannot be created, in which case nothing is recorded.
CButton_Advanced* CAdvancedTabSubClass::CreateButton(const std::string& name, int x, int y,
                                                     int width, int height, int32_t id) {
  HWND page = GetPage();
  HMODULE module = nullptr;
  // The function's address serves to identify this module. Creating the window under the module's
  // activation context lets the "Button" class resolve to the control library its manifest names.
  HANDLE context = CreateModuleActivationContext(reinterpret_cast<const void*>(&AdvCollectChild),
                                                 kAdvModulePathLength, &module);
  ULONG_PTR cookie = 0;
  const bool active = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &cookie) != FALSE;
  HWND window =
      CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"Button", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x,
                      y, width, height, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      reinterpret_cast<HINSTANCE>(module), nullptr);
  // The context is active just for the creation, and is deactivated before it is released. Leaving
  // it active would affect later window creation on this thread.
  if (active) DeactivateActCtx(0, cookie);
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
  if (window == nullptr) return nullptr;
  // A new control starts with the system font, so it takes over the page's font, which the layout
  // measured with.
  SendMessageW(window, WM_SETFONT, static_cast<WPARAM>(SendMessageW(page, WM_GETFONT, 0, 0)),
               FALSE);
  auto* button =
      new CButton_Advanced(GetUIInfo(), GetDataMgr(), page, name, GetTemplateName(), id, window);
  // The window handle is the key by which WindowProc and IsOwnButton recognise the button; the
  // destructor deletes what is stored here.
  m_buttons[window] = button;
  return button;
}

LRESULT CAdvancedTabSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CMsgInfo info(message, wParam, lParam, GetPage());
  switch (message) {
    case WM_CONTEXTMENU:
      // A right click on one of the tab's own buttons shows no tab menu, yet counts as handled
      // like the others.
      if (!IsOwnButton(info.GetTargetWindow())) TrackContextMenu(lParam);
      return 1;
    case WM_COMMAND: {
      // Commands from the sheet's own controls are not in the map and go on to the base class.
      auto it = m_buttons.find(info.GetTargetWindow());
      if (it != m_buttons.end()) return OnOwnButtonCommand(*it->second, info);
      break;
    }
  }
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

LRESULT CAdvancedTabSubClass::OnOwnButtonCommand(CButton_Advanced& button, CMsgInfo& message) {
  if (button.GetControlName() == kWebPageButton && AdvIsWebPageDevice(GetDataMgr())) {
    // The web page button is served by a status object that lives for this one command, not by the
    // CButton_Advanced behind the window. If its Init fails, the answer is 0 and nothing is
    // opened.
    std::unique_ptr<CButton_PrinterStatus> status(CButton_PrinterStatus::Create(
        GetUIInfo(), GetDataMgr(), GetPage(), kWebPageButton, GetTemplateName()));
    LRESULT answer = 0;
    if (status->Init(nullptr)) {
      answer = status->OnCommand(message);
      // Focus goes back to the button once the status object has handled the command.
      SetFocus(button.GetControlWindow());
    }
    return answer;
  }
  const LRESULT answer = button.OnCommand(message);
  if (button.GetFeatureName() == "Defaults" && GetPreviousProc() != nullptr) {
    // The sheet re-reads the page as when it becomes active.
    NMHDR header{};
    header.hwndFrom = GetPage();
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(GetPage()));
    header.code = PSN_SETACTIVE;
    // The notification goes straight to the previous window procedure, past this subclass, and
    // only after the button's command has run, so the sheet reads the values it left behind.
    CallWindowProcW(GetPreviousProc(), GetPage(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  }
  return answer;
}

// --- CAdvancedConfigurationTabSubClass -----------------------------------------------------------

LRESULT CAdvancedConfigurationTabSubClass::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                      LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    TrackContextMenu(lParam);
    return 1;
  }
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

// --- CDspAdvanced --------------------------------------------------------------------------------

CDspAdvanced::CDspAdvanced(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                           bool mayChange)
    : CDspTreeTab(info, data, templateName, mayChange) {
  // A virtual call made in a base constructor does not reach this class, so the tree is built from
  // here, once the members exist.
  InitTree();
}

CDspAdvanced::~CDspAdvanced() {
  // The page subclass goes first: its buttons may still ask the handler.
  SetPageSubclass(nullptr);
  // The tab lets go of the handler before it is deleted, so that the base destructor, which runs
  // later, does not meet a dead pointer.
  SetCstHandler(nullptr);
  delete m_tobrin;
}

bool CDspAdvanced::InitTree() {
  IDataMgr* data = GetDataMgr();
  // Without a data manager there is nothing to build, and that is not treated as an error.
  if (data == nullptr) return true;
  delete m_tobrin;
  // The tab's handler is built over the data manager's own handler and belongs to this object, so
  // a second InitTree first deletes the earlier one.
  m_tobrin = new CCstHandler_Tobrin(data->GetCstHandler());
  SetCstHandler(m_tobrin);
  m_copiesUnit.clear();
  // Loaded before the base class builds the tree, because CreateRangeOptType puts this text after
  // the number of copies.
  data->LoadString(kCopiesUnitStringId, m_copiesUnit);
  CDspTreeTab::InitTree();
  SetTreeTitle(ScreenNameString(data, GetRootName()));
  return true;
}

POPTTYPE CDspAdvanced::CreateRangeOptType(const std::string& feature) {
  POPTTYPE type = CDspTreeTab::CreateRangeOptType(feature);
  if (feature == "Copies") AdvSetUnitText(type, m_copiesUnit);
  return type;
}

// Two nodes get special treatment: the document option node is built by hand with its own icon,
// and the detail node also takes in features that have no place in the layout. Others follow the
// base class.
bool CDspAdvanced::AddOptItem(const std::string& node, bool force) {
  IDataMgr* data = GetDataMgr();
  if (node == kDocumentOptionNode) {
    CTreeNodeRecord* record = nullptr;
    OPTITEM item = NewNodeItem(node, record);
    item.Sel = kDocumentOptionIcon;
    AppendOptItem(item);
    std::list<std::string> children;
    data->EnumLayout(node, children, true);
    // The children come back through this same override, so a special node nested below is still
    // recognised. Their results do not change the answer for the parent.
    for (const std::string& child : children) AddOptItem(child, false);
    return true;
  }
  if (node == kDetailNode) {
    const bool added = CDspTreeTab::AddOptItem(node, force);
    std::list<std::string> unplaced;
    // Collected after the node's own items have been added; done earlier, features about to be
    // placed would count as unplaced and appear twice.
    CollectUnplacedFeatures(unplaced);
    AddFeatureItems(unplaced);
    return added;
  }
  return CDspTreeTab::AddOptItem(node, force);
}

LONG CDspAdvanced::OnSelChanged(CPSUICBPARAM& param) {
  // The base class goes first so that the options read below reflect the new selection.
  CDspTreeTab::OnSelChanged(param);
  const CTreeNodeRecord* record = param.pCurItem != nullptr ? RecordOf(*param.pCurItem) : nullptr;
  if (record == nullptr) return CPSUICB_ACTION_REINIT_ITEMS;
  IDataMgr* data = GetDataMgr();
  if (record->feature == "OffsetStacking") {
    const std::string option = AdvCurrent(data, "OffsetStacking");
    const char* dialog = option == "OffsetPerPage"      ? "DLG_D043_SpecifyPage"
                         : option == "OffsetPerCollate" ? "DLG_D044_SpecifyCollate"
                                                        : nullptr;
    // Cancelling the dialog takes the choice back. OldSel is used as an index into the option
    // names, so 1 restores the second one; an index outside the list leaves the option as it is.
    if (dialog != nullptr && OpenDialog(dialog, param.hDlg) == IDCANCEL) {
      std::vector<std::string> options;
      if (SUCCEEDED(data->GetOptionNames("OffsetStacking", options)) && param.OldSel >= 0 &&
          static_cast<size_t>(param.OldSel) < options.size())
        data->SetOptionString("OffsetStacking", options[static_cast<size_t>(param.OldSel)]);
      RefreshTree();
    }
  } else if (record->feature == "PaperTraySelectionMethod" && AdvCurrent(data, "PDLKind") != "PS") {
    CSystemUIInfo* info = GetUIInfo();
    if (info != nullptr) {
      info->SetSheetWindow(param.hDlg);
      // The input bin is switched to "Auto" only when all three conditions hold, and the tree is
      // then refreshed to show it.
      if (info->GetSheetOrigin(param.hDlg, nullptr) == 3 &&
          AdvCurrent(data, "DefaultSource") == "FormSource" &&
          AdvCurrent(data, "PaperTraySelectionMethod") == "Application") {
        data->SetOptionString("InputBin", "Auto");
        RefreshTree();
      }
    }
  }
  return CPSUICB_ACTION_REINIT_ITEMS;
}

LONG CDspAdvanced::OnExtPush(CPSUICBPARAM& param) {
  const CTreeNodeRecord* record = param.pCurItem != nullptr ? RecordOf(*param.pCurItem) : nullptr;
  if (record != nullptr && record->feature == "OffsetStacking") {
    const std::string option = AdvCurrent(GetDataMgr(), "OffsetStacking");
    const char* dialog = option == "OffsetPerPage"      ? "DLG_D043_SpecifyPage"
                         : option == "OffsetPerCollate" ? "DLG_D044_SpecifyCollate"
                                                        : nullptr;
    // An accepted dialog tells the property sheet that the page has changed, which enables Apply.
    // Cancelling, or an option without a dialog, falls through to the base class.
    if (dialog != nullptr && OpenDialog(dialog, param.hDlg) == IDOK) {
      SendMessageW(GetParent(param.hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(param.hDlg), 0);
      return CPSUICB_ACTION_NONE;
    }
  }
  return CDspTreeTab::OnExtPush(param);
}

LONG CDspAdvanced::OnItemSetFocus(CPSUICBPARAM& param) {
  const OPTITEM* item = param.pCurItem;
  const CTreeNodeRecord* record = item != nullptr ? RecordOf(*item) : nullptr;
  if (record != nullptr && item->pOptType != nullptr && item->pOptType->Type == TVOT_PUSHBUTTON) {
    std::u16string text = record->displayName;
    // These features share the general setup text on the sheet's button; other push features show
    // their own display name.
    if (std::find(kAdvSetupPushes.begin(), kAdvSetupPushes.end(), record->feature) !=
        kAdvSetupPushes.end())
      GetDataMgr()->GetFeatureDisplayName("ActSetup", text);
    AdvLabelSheetButton(*this, param.hDlg, std::move(text));
    // Help returns early, after the button has been labelled but before the base class handles the
    // focus.
    if (record->feature == "Help") return CPSUICB_ACTION_NONE;
  }
  return CDspTreeTab::OnItemSetFocus(param);
}

// Runs each time the page becomes active. It makes room for the button row, subclasses the page
// the first time, and refreshes the items.
LONG CDspAdvanced::OnSetActive(CPSUICBPARAM& param) {
  HWND page = param.hDlg;
  if (HWND tree = FindWindowExW(page, nullptr, u"SysTreeView32", nullptr)) {
    SubclassTree(tree);
    HWND parent = GetParent(tree);
    RECT own{}, outer{}, client{};
    GetWindowRect(tree, &own);
    GetWindowRect(parent, &outer);
    GetClientRect(parent, &client);
    const int x = own.left - outer.left, y = own.top - outer.top;
    const int row = AdvUnitsToPixels(page, 0, 0, 0, kAdvancedButtonRowUnits).bottom;
    // The size is derived from the parent's client area, not from the tree's present size, so
    // repeated activation does not shrink it further. A client of 400 by 500 with x = y = 10 and a
    // row of 40 gives 380 by 440.
    MoveWindow(tree, x, y, client.right - 2 * x, client.bottom - 2 * y - row, TRUE);
  }
  // Only the first activation adds the buttons; a second subclass would add the row again.
  if (GetPageSubclass() == nullptr) SubclassPage(page);
  if (!RefreshTree()) return CPSUICB_ACTION_NONE;
  if (AdvCurrent(GetDataMgr(), "pfsst_DevicePF") == "Tolvar") {
    if (HWND tree = FindWindowExW(page, nullptr, u"SysTreeView32", nullptr)) {
      const LRESULT selected = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
      if (selected != 0) {
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
        // The selection is cleared at once but restored through a posted message, so the tree
        // handles it after this callback has returned. Without the clearing, selecting the same
        // item would be no change.
        PostMessageW(tree, TVM_SELECTITEM, TVGN_CARET, selected);
      }
    }
  }
  return CPSUICB_ACTION_OPTIF_CHANGED;
}

void CDspAdvanced::SubclassPage(HWND page) {
  auto* subclass = new CAdvancedTabSubClass(GetUIInfo(), GetDataMgr(), GetTemplateName(), page);
  // The buttons are made before the subclass is attached, so messages caused by their creation do
  // not pass through its WindowProc.
  subclass->LayoutButtons();
  subclass->Attach(page);
  SetPageSubclass(subclass);
}

// --- CDspAdvancedConfiguration -------------------------------------------------------------------

CDspAdvancedConfiguration::CDspAdvancedConfiguration(CSystemUIInfo* info, IDataMgr* data,
                                                     const std::string& templateName,
                                                     bool mayChange)
    : CDspTreeTab(info, data, templateName, mayChange) {
  InitTree();
}

CDspAdvancedConfiguration::~CDspAdvancedConfiguration() = default;

bool CDspAdvancedConfiguration::InitTree() {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return true;
  // The cached texts, choices and font names are emptied so that they are read afresh; the font
  // lists are filled again when first needed.
  m_units.clear();
  m_choices.clear();
  m_fontNames.clear();

  const std::u16string cfg = FindDependentFile(data->GetPrinterHandle(), u".cfg");
  DmeTable* table = cfg.empty() ? nullptr : DmeLoad(cfg.c_str(), 1);
  // A missing file, a failed load and a section value other than 1 all give "False". The option is
  // set before the tree is built and before the table is freed, since the test reads it.
  data->SetOptionString("DevmodeEmulationDisplaySwitch",
                        table != nullptr && table->sectionPresent == 1 ? "True" : "False");
  DmeFree(&table);

  for (const AdvUnitRow& row : kAdvUnitRows) {
    std::u16string text;
    data->LoadString(row.stringId, text);
    m_units[row.feature] = text;
  }
  CSystemUIInfo* info = GetUIInfo();
  // Creation may give nothing, hence the tests of m_fonts throughout this class. The table is
  // loaded before the tree is built because the font items ask for their current substitutes.
  m_fonts = CFontSubstitute::Create(data, info != nullptr ? info->GetPrinterHandle() : nullptr);
  if (m_fonts) m_fonts->Load();

  CDspTreeTab::InitTree();
  // The root's name is outside text with the printer's name in it: only "%s" is filled.
  const std::u16string format = ScreenNameString(data, GetRootName());
  const std::u16string printer = info != nullptr ? info->GetPrinterName() : std::u16string();
  SetTreeTitle(FormatPlaceholders(format, {FormatInsert::Text(printer)}, kAdvTreeTitleLimit));
  return true;
}

POPTTYPE CDspAdvancedConfiguration::CreateRangeOptType(const std::string& feature) {
  POPTTYPE type = CDspTreeTab::CreateRangeOptType(feature);
  // Features without an entry in kAdvUnitRows keep the type exactly as the base class made it.
  auto it = m_units.find(feature);
  if (it != m_units.end()) AdvSetUnitText(type, it->second);
  return type;
}

bool CDspAdvancedConfiguration::AddOptItem(const std::string& node, bool force) {
  const bool added = CDspTreeTab::AddOptItem(node, force);
  if (node == kFontTableNode && added && !GetOptItems().empty()) {
    // The node just added is still the last item here. The flag has to be set before AddFontItems
    // appends the fonts, or it would land on the last font.
    GetOptItems().back().Flags |= OPTIF_COLLAPSE;
    AddFontItems();
  }
  return added;
}

void CDspAdvancedConfiguration::AddFontItems() {
  // The names are fetched once and kept, because the items point into this list.
  if (m_fontNames.empty() && m_fonts) m_fonts->GetTrueTypeFonts(m_fontNames);
  const BYTE level = static_cast<BYTE>(GetDataMgr()->GetLayoutLevel(kFontTableNode) - 1);
  // A sheet that may not change settings offers no substitute to choose.
  CSystemUIInfo* info = GetUIInfo();
  const DWORD readOnly = info != nullptr && !info->MayChangeSettings() ? OPTIF_DISABLED : 0;
  for (std::u16string& font : m_fontNames) {
    OPTITEM item{};
    item.cbSize = sizeof(OPTITEM);
    item.Level = level;
    // OPTIF_CALLBACK has the sheet report changes to the item; OnSelChanged then leaves them
    // pending.
    item.Flags = OPTIF_CALLBACK | readOnly;
    // All font items carry the same id, so a font is identified by its pName, not by the id.
    item.UserItemID = kFontItemId;
    CreateFontOptType(item);
    // The item borrows the string's buffer, which is why the loop takes the name by reference.
    // Changing m_fontNames while items exist would leave their names dangling.
    item.pName = font.data();
    item.Sel = FindSubstituteIndex(font);
    AppendOptItem(item);
  }
}

// Gives each font item its own combo box type with its own text copies, so that freeing one item's
// type does not touch another's. The order follows m_choices, which lets FindSubstituteIndex
// return an index usable as Sel.
POPTTYPE CDspAdvancedConfiguration::CreateFontOptType(OPTITEM& item) {
  if (m_choices.empty() && m_fonts) m_fonts->GetSubstituteChoices(m_choices);
  auto* type = new OPTTYPE{};
  type->cbSize = sizeof(OPTTYPE);
  type->Type = TVOT_COMBOBOX;
  type->Count = static_cast<WORD>(m_choices.size());
  type->pOptParam = new OPTPARAM[type->Count]{};
  for (WORD i = 0; i < type->Count; ++i) {
    type->pOptParam[i].cbSize = sizeof(OPTPARAM);
    type->pOptParam[i].pData = ScreenCopyText(m_choices[i]);
  }
  item.pOptType = type;
  return type;
}

// Index 0 is the fallback for each failure: no font object, no substitute, or one that is not
// among the choices. With choices A, B and C, the substitute C gives 2.
LONG CDspAdvancedConfiguration::FindSubstituteIndex(const std::u16string& font) {
  if (!m_fonts) return 0;
  if (m_choices.empty()) m_fonts->GetSubstituteChoices(m_choices);
  std::u16string substitute;
  if (FAILED(m_fonts->GetSubstitute(font, substitute)) || substitute.empty()) return 0;
  auto it = std::find(m_choices.begin(), m_choices.end(), substitute);
  return it != m_choices.end() ? static_cast<LONG>(it - m_choices.begin()) : 0;
}

LONG CDspAdvancedConfiguration::OnSelChanged(CPSUICBPARAM& param) {
  OPTITEM* item = param.pCurItem;
  const CTreeNodeRecord* record = item != nullptr ? RecordOf(*item) : nullptr;
  if (record == nullptr) return CPSUICB_ACTION_NONE;  // a font item waits for Apply
  // For this up-down item Sel is the number itself rather than an index, so 4096 is stored as
  // "4096".
  if (record->feature == "UsedPSMemory")
    GetDataMgr()->SetOptionString("UsedPSMemory", std::to_string(item->Sel));
  return CDspTreeTab::OnSelChanged(param);
}

LONG CDspAdvancedConfiguration::OnApplyNow(CPSUICBPARAM& param) {
  // Nothing is written from a sheet that may not change settings.
  CSystemUIInfo* info = GetUIInfo();
  if (m_fonts && info != nullptr && info->MayChangeSettings()) {
    for (const OPTITEM& item : GetOptItems()) {
      // Only font items the user has changed are written, and Sel must be a valid index: with
      // three choices just 0 to 2 pass. Fonts left alone keep their stored substitute.
      if (!IsFontItem(item) || (item.Flags & OPTIF_CHANGEONCE) == 0 || item.pOptType == nullptr ||
          item.Sel < 0 || item.Sel >= static_cast<LONG>(item.pOptType->Count))
        continue;
      m_fonts->SetSubstitute(item.pName, item.pOptType->pOptParam[item.Sel].pData);
    }
    // One save follows after all changed fonts have been set.
    m_fonts->Save();
  }
  return CDspTreeTab::OnApplyNow(param);
}

// Puts the font table and the printer features back to their defaults, then refreshes the tree.
// Features in kAdvKeptByDefaults and items without a record are passed over.
bool CDspAdvancedConfiguration::ResetToDefaults() {
  IDataMgr* data = GetDataMgr();
  if (m_fonts) {
    m_fonts->ResetToDefaults();
    // The table is loaded again before the items are visited, since FindSubstituteIndex reads the
    // substitutes from it.
    m_fonts->Load();
  }
  auto reset = [data](const std::string& feature) {
    std::vector<std::string> defaults;
    // A feature whose DefaultOption is missing or empty keeps its present value.
    if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "DefaultOption", defaults)) &&
        !defaults.empty())
      data->SetOptionString(feature, defaults.front());
  };
  for (OPTITEM& item : GetOptItems()) {
    if (IsFontItem(item)) {
      item.Sel = FindSubstituteIndex(item.pName);
      // The flag tells the sheet that the item's selection was changed by code and has to be
      // redrawn.
      item.Flags |= OPTIF_CHANGED;
      continue;
    }
    CTreeNodeRecord* record = RecordOf(item);
    if (record == nullptr || record->feature.empty() ||
        std::find(kAdvKeptByDefaults.begin(), kAdvKeptByDefaults.end(), record->feature) !=
            kAdvKeptByDefaults.end())
      continue;
    reset(record->feature);
    // The extra check box and the extra push button share one pointer field, so the flag has to
    // rule out a button before the second feature is reset.
    if (item.pExtChkBox != nullptr && (item.Flags & OPTIF_EXT_IS_EXTPUSH) == 0 &&
        !record->secondFeature.empty())
      reset(record->secondFeature);
  }
  return RefreshTree();
}

DWORD CDspAdvancedConfiguration::GetReadOnlyFlags(const std::string& feature, int32_t state,
                                                  BYTE type) {
  CSystemUIInfo* info = GetUIInfo();
  // On a sheet that may not change settings, features of the data type "EXTERNAL" stay usable if
  // their state is below 8. A failed lookup, or another type, leaves the decision to the base
  // class.
  if (info != nullptr && !info->MayChangeSettings() && state < 8) {
    std::vector<std::string> kind;
    if (SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue(feature, "*OEMDataType:", kind)) &&
        !kind.empty() && kind.front() == "EXTERNAL")
      return 0;
  }
  return CDspTreeTab::GetReadOnlyFlags(feature, state, type);
}

LONG CDspAdvancedConfiguration::OnItemSetFocus(CPSUICBPARAM& param) {
  const OPTITEM* item = param.pCurItem;
  const CTreeNodeRecord* record = item != nullptr ? RecordOf(*item) : nullptr;
  if (record != nullptr && item->pOptType != nullptr && item->pOptType->Type == TVOT_PUSHBUTTON) {
    std::u16string text = record->displayName;
    // On this tab only the custom paper size button takes the general setup text.
    if (record->feature == "OpenCustomPaperSize")
      GetDataMgr()->GetFeatureDisplayName("ActSetup", text);
    AdvLabelSheetButton(*this, param.hDlg, std::move(text));
  }
  return CDspTreeTab::OnItemSetFocus(param);
}

void CDspAdvancedConfiguration::SubclassPage(HWND page) {
  auto* subclass =
      new CAdvancedConfigurationTabSubClass(GetUIInfo(), GetDataMgr(), GetTemplateName(), page);
  // This subclass adds no buttons, so there is no layout step; IsOwnButton is false for it, and
  // every "Button" child can receive the sheet's label.
  subclass->Attach(page);
  SetPageSubclass(subclass);
}

}  // namespace Qvpf
