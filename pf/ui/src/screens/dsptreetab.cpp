// pf/ui/src/screens/dsptreetab.cpp - tabs shown as the common sheet's tree page
// The items point into their records and into texts the tab allocates, so the item array
// is complete before the page is added and is freed only with the tab. Every choice goes
// through the constraint engine; the items are then refreshed from the settings.
#include "qvui/screens/dsptreetab.h"

#include "screen_helpers.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/textutil.h"
#include "qvui/controls/helplauncher.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "win/error.h"
#include "qvui/screens/uicommand.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/prsht.h"
#include "win/resource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace Qvpf {
namespace {

// Builds an array of OPTITEM entries from a layout tree, hands it to the common sheet as a tree
// view page and answers that page's callbacks. InitTree must run before Create, which passes the
// array by address and count. An item's UserData leads to a CTreeNodeRecord with its feature,
// options and second feature, while the page's UserData leads back to the tab. Handlers store a
// choice in the data manager, then RefreshTree copies settings and constraint states into the
// items, and the returned action tells the page to redraw those flagged OPTIF_CHANGED.
constexpr WORD kTreeVersion = 0x100;
constexpr WORD kCompPropSheetFlags = 0x1 | 0x4;  // CPSUIF_UPDATE_PERMISSION | ABOUT_CALLBACK
constexpr BYTE kPushButtonTypeCallback = 1;
constexpr UINT kButtonSuffixId = 4;
constexpr int kButtonSuffixAttempts = 2;
constexpr int kButtonTextMargin = 5;
// The pad measured beside a button's text: about two average characters.
constexpr char16_t kButtonPad[] = u"00";

// These structures carry sizeof in cbSize and are read by the system's common sheet library, so a
// packing change that altered their 64-bit layout has to stop the build.
static_assert(sizeof(void*) != 8 || sizeof(OPTITEM) == 88);
static_assert(sizeof(void*) != 8 || sizeof(OPTTYPE) == 48);
static_assert(sizeof(void*) != 8 || sizeof(OPTPARAM) == 48);
static_assert(sizeof(void*) != 8 || sizeof(EXTCHKBOX) == 64);
static_assert(sizeof(void*) != 8 || sizeof(EXTPUSH) == 64);
static_assert(sizeof(void*) != 8 || sizeof(DLGPAGE) == 40);
static_assert(sizeof(void*) != 8 || sizeof(COMPROPSHEETUI) == 128);

// The common sheet's answer, 0 when the sheet gave no callback.
LONG_PTR CallTreeSheet(CSystemUIInfo* info, UINT function, LPARAM first, LPARAM second) {
  if (info == nullptr || !info->HasSheetParams() || info->GetSheetCallback() == nullptr) return 0;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(info->GetSheetCallback());
  return callback(info->GetSheetHandle(), function, first, second);
}

HMODULE OwnModule() {
  HMODULE self = nullptr;
  // The module is found by an address inside it, so its file name does not matter. The reference
  // count is left alone, which means no FreeLibrary is owed; a failed lookup leaves null.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&TreeTabCallback), &self);
  return self;
}

bool IsOnValue(const std::string& option) { return option == "On" || option == "True"; }
// Not the opposite of IsOnValue: a value such as "Auto" is neither on nor off. Both comparisons
// are case-sensitive.
bool IsOffValue(const std::string& option) { return option == "Off" || option == "False"; }

// The two extension pointers share one union in OPTITEM, so the flag decides which type the
// pointer is read as.
bool HasExtension(const OPTITEM& item) {
  return (item.Flags & OPTIF_EXT_IS_EXTPUSH) != 0 ? item.pExtPush != nullptr
                                                  : item.pExtChkBox != nullptr;
}

// Sets \p bits on \p flags. \returns true when one was not set.
bool SetFlags(DWORD& flags, DWORD bits) {
  // All bits must be present for false: flags 1 with bits 3 become 3 and give true. Zero bits
  // change nothing and give false, which lets callers pass an empty mask.
  if ((flags & bits) == bits) return false;
  flags |= bits;
  return true;
}

}  // namespace

// --- CButtonSubClass -----------------------------------------------------------------------

LRESULT CButtonSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Once the text is cleared, WM_SETTEXT passes through unchanged for a later button.
    case WM_DESTROY: m_text.clear(); break;
    case WM_SETTEXT:
      // While a text is held it replaces whatever the page tries to set, so the suffix added by
      // OnItemSetFocus survives the page's own updates.
      if (!m_text.empty()) lParam = reinterpret_cast<LPARAM>(m_text.c_str());
      break;
    // This message arrives before the new position takes effect, so changes to WINDOWPOS alter the
    // size the button gets.
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos == nullptr) break;
      HDC dc = GetDC(window);
      // A fresh device context holds the system font; the button's own font must be selected or
      // the measured width would not fit its text. The old font goes back before the context is
      // released.
      HGDIOBJ old =
          SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
      RECT text{};
      DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &text, DT_CALCRECT);
      RECT pad{};
      DrawTextW(dc, kButtonPad, 2, &pad, DT_CALCRECT);
      SelectObject(dc, old);
      ReleaseDC(window, dc);
      // A text 90 wide with a pad of 16 needs 106, and a height of 14 needs 19 with the margin. A
      // 75 by 23 button then becomes 106 by 23, since each dimension may grow but not shrink.
      const int textWidth = (text.right - text.left) + (pad.right - pad.left);
      const int textHeight = (text.bottom - text.top) + kButtonTextMargin;
      RECT r{};
      GetWindowRect(window, &r);
      const int width = r.right - r.left, height = r.bottom - r.top;
      if ((pos->flags & SWP_SHOWWINDOW) != 0 && (width < textWidth || height < textHeight)) {
        pos->x = r.left;
        pos->y = r.top;
        pos->cx = std::max(width, textWidth);
        pos->cy = std::max(height, textHeight);
        // With SWP_NOSIZE still set the new cx and cy would be ignored.
        pos->flags = (pos->flags & ~SWP_NOSIZE) | SWP_FRAMECHANGED;
      }
      break;
    }
  }
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

// --- CTreeViewSubClass ---------------------------------------------------------------------

CTreeViewSubClass::~CTreeViewSubClass() { delete m_menu; }

void CTreeViewSubClass::SetMenu(CContextMenu* menu) {
  // The subclass owns its menu. Without this test, setting the same menu again would delete it and
  // keep the dangling pointer.
  if (menu == m_menu) return;
  delete m_menu;
  m_menu = menu;
}

LRESULT CTreeViewSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CONTEXTMENU:
      if (m_menu != nullptr) {
        // The coordinates are signed words, negative on a monitor left of or above the primary
        // one: a low word of 0xFFF6 is -10, not 65526. A menu called up by keyboard arrives as -1,
        // -1 and is passed on as such.
        const auto packed = static_cast<DWORD>(lParam);
        m_menu->TrackAt(
            POINT{static_cast<int16_t>(LOWORD(packed)), static_cast<int16_t>(HIWORD(packed))});
      }
      return 0;
    case WM_HELP:
    // Returning here keeps the tree control's own right-button handling from running; the menu
    // comes with WM_CONTEXTMENU instead.
    case WM_RBUTTONDOWN: return 0;
    case WM_DESTROY: SetMenu(nullptr); return 0;
  }
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

// --- CDspTreeTab: life ---------------------------------------------------------------------

CDspTreeTab::CDspTreeTab(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                         bool mayChange)
    : CDspBase(info, data, templateName, mayChange),
      m_cst(data != nullptr ? data->GetCstHandler() : nullptr) {}

CDspTreeTab::~CDspTreeTab() {
  // The page subclass goes first, so it is detached before the items it might still show are
  // freed. OPTITEM is a plain structure, so its allocations have to be released by hand.
  SetPageSubclass(nullptr);
  for (OPTITEM& item : m_items) FreeItem(item);
  m_items.clear();
}

// Undoes what the Create functions allocated for one item; a new kind of allocation there needs
// its counterpart here.
void CDspTreeTab::FreeItem(OPTITEM& item) {
  if (POPTTYPE type = item.pOptType) {
    // A push button's pData is the address of TreeTabCallback, not a text, and must not be
    // deleted. Range parameters keep a null pData, for which delete[] does nothing.
    if (type->Type != TVOT_PUSHBUTTON && type->pOptParam != nullptr)
      for (WORD i = 0; i < type->Count; ++i) delete[] type->pOptParam[i].pData;
    delete[] type->pOptParam;
    delete type;
  }
  // The flag must still be the one set when the extension was created, or the pointer would be
  // deleted as the wrong type.
  if ((item.Flags & OPTIF_EXT_IS_EXTPUSH) != 0)
    delete item.pExtPush;
  else
    delete item.pExtChkBox;
  delete RecordOf(item);
  // Clearing the item leaves no freed pointer behind in the array.
  item = OPTITEM{};
}

void CDspTreeTab::SetPageSubclass(CSubClassBase* subclass) {
  // Ownership passes to the tab. The test keeps a repeated call from deleting the subclass that is
  // to stay.
  if (subclass == m_pageSubclass) return;
  delete m_pageSubclass;  // detaches from a page that still lives
  m_pageSubclass = subclass;
}

LONG_PTR CDspTreeTab::Create() {
  // The page and sheet structures live on the stack for the length of the call, while the texts,
  // items and this tab that they point to are needed as long as the page exists.
  DLGPAGE page{};
  page.cbSize = sizeof(DLGPAGE);
  page.pTabName = m_tabName.data();
  page.DlgTemplateID = DP_STD_TREEVIEWPAGE;
  COMPROPSHEETUI ui{};
  ui.cbSize = sizeof(COMPROPSHEETUI);
  // Update permission is asked for whatever the user's rights are; ApplyConstraintState disables
  // the single items when settings may not be changed.
  ui.Flags = kCompPropSheetFlags;
  ui.hInstCaller = OwnModule();
  ui.pCallerName = m_callerName.data();
  // TreeTabCallback turns this value back into the tab, so the tab must outlive the page.
  ui.UserData = reinterpret_cast<ULONG_PTR>(this);
  ui.pfnCallBack = &TreeTabCallback;
  ui.pOptItem = m_items.empty() ? nullptr : m_items.data();
  ui.cOptItem = static_cast<WORD>(m_items.size());
  ui.pDlgPage = &page;
  ui.cDlgPage = 1;
  ui.IconID = kTreeTabPageIcon;
  ui.pOptItemName = m_treeTitle.data();
  ui.CallerVersion = kTreeVersion;
  ui.OptItemVersion = kTreeVersion;
  LONG result = 0;
  const LONG_PTR handle =
      CallTreeSheet(GetUIInfo(), CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&ui),
                    reinterpret_cast<LPARAM>(&result));
  // OnApplyNow reports its result under this handle. It is 0 when the sheet has no callback.
  SetPageHandle(handle);
  return handle;
}

// --- Tree building -------------------------------------------------------------------------

bool CDspTreeTab::InitTree() {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return true;
  // The root comes first because the tree title below is taken from its name. A layout without a
  // tree root gives an empty title and no items.
  FindTreeRoot();
  m_tabName = ScreenNameString(data, GetTemplateName());
  m_callerName.clear();
  m_treeTitle = m_rootName.empty() ? std::u16string() : ScreenNameString(data, m_rootName);
  CSystemUIInfo* info = GetUIInfo();
  // The settings have to be loaded before the items are built, since BuildOptItems ends with a
  // refresh that reads the current values.
  data->LoadSettingsOfKind(info != nullptr ? info->GetPrinterHandle() : nullptr, 0, false, true);
  BuildOptItems();
  return true;
}

// The first child of the tree type becomes the root and later ones are ignored. Without one the
// root name stays as it was.
bool CDspTreeTab::FindTreeRoot() {
  std::list<std::string> children;
  GetDataMgr()->EnumLayout(GetTemplateName(), children, false);
  for (const std::string& child : children)
    if (GetDataMgr()->GetLayoutTypeID(child) == kLayoutTypeTree) {
      SetRootName(child);
      return true;
    }
  return false;
}

void CDspTreeTab::BuildOptItems() {
  if (!m_rootName.empty()) {
    std::list<std::string> children;
    GetDataMgr()->EnumLayout(m_rootName, children, true);
    for (const std::string& child : children) AddOptItem(child, false);
  }
  // One refresh after the last item sets selections and states for the whole array; until then the
  // items hold zeroes.
  RefreshTree();
}

// Appends a node and then its children, depth first, because the sheet derives the tree from array
// order and Level. False means the node was of another type and was skipped with its whole
// subtree; force lifts that type check.
bool CDspTreeTab::AddOptItem(const std::string& node, bool force) {
  IDataMgr* data = GetDataMgr();
  if (!force && data->GetLayoutTypeID(node) != kLayoutTypeNode) return false;
  CTreeNodeRecord* record = nullptr;
  OPTITEM item = NewNodeItem(node, record);
  std::string feature;
  if (data->GetFeature(node, feature)) {
    std::vector<std::string> known;
    data->GetFeatureNames(known);
    // A feature the data manager does not list is dropped together with its children. The item was
    // not appended, so FreeItem will not see its record, which is why the record is deleted here.
    // An empty list of names turns the test off.
    if (!known.empty() && std::find(known.begin(), known.end(), feature) == known.end()) {
      delete record;
      return true;
    }
    item.pOptType = CreateOptType(feature);
    if (!record->secondFeature.empty()) {
      std::vector<std::string> action;
      // A second feature without an action is a plain switch and becomes a check box beside the
      // item; one with an action becomes a button.
      if (FAILED(data->GetFeatureKeywordValue(record->secondFeature, "*Action:", action))) {
        item.pExtChkBox = CreateExtCheckBox(*record);
      } else if (CCustomizeInfo(data->GetDeviceModelMgr()).IsNotChangeable(record->feature)) {
        // No button is attached in this case. Passing force on lets the sub-node that supplied the
        // second feature become an item of its own, which the type check would otherwise refuse.
        force = true;
      } else {
        // OPTIF_EXT_IS_EXTPUSH must go together with pExtPush, as HasExtension and FreeItem choose
        // the pointer type by it.
        item.Flags = OPTIF_CALLBACK | OPTIF_EXT_IS_EXTPUSH;
        item.pExtPush = CreateExtPush(*record);
      }
    }
  } else {
    // For an item without pOptType the sheet reads Sel as an icon id instead of a selection.
    item.Sel = kTreeHeadingIcon;
  }
  // The item is copied into the array. Growth of the array may move it, but its name and type lie
  // on the heap and keep their addresses.
  AppendOptItem(item);
  std::list<std::string> children;
  data->EnumLayout(node, children, true);
  for (const std::string& child : children) AddOptItem(child, force);
  return true;
}

// Returns an item whose name points into the new record, so displayName must not be changed while
// the item is in use. The caller owns the record until the item is appended.
OPTITEM CDspTreeTab::NewNodeItem(const std::string& node, CTreeNodeRecord*& record) {
  OPTITEM item{};
  item.cbSize = sizeof(OPTITEM);
  // Layout levels are shifted so that a node on level 2 becomes a root item: level 2 gives 0 and
  // level 3 gives 1.
  item.Level = static_cast<BYTE>(GetDataMgr()->GetLayoutLevel(node) - 2);
  item.Flags = OPTIF_CALLBACK;
  record = CreateNodeRecord(node);
  item.UserData = reinterpret_cast<ULONG_PTR>(record);
  item.pName = record->displayName.data();
  return item;
}

CTreeNodeRecord* CDspTreeTab::CreateNodeRecord(const std::string& node) {
  IDataMgr* data = GetDataMgr();
  auto* record = new CTreeNodeRecord;
  // A node without a feature is a heading: it keeps a display name but no options and no second
  // feature.
  if (!data->GetFeature(node, record->feature)) {
    record->feature.clear();
    record->displayName = ScreenNameString(data, node);
    return record;
  }
  std::u16string name;
  data->GetFeatureDisplayName(record->feature, name);
  record->displayName = SelectTextVariant(node, RemoveAcceleratorMarks(name));
  std::list<std::string> options;
  // The order matters: Sel indexes this list as well as the parameters made by CreateListOptType,
  // and both take their order from GetOptionNames.
  if (SUCCEEDED(data->GetOptionNames(record->feature, options)))
    record->options.assign(options.begin(), options.end());
  std::list<std::string> children;
  data->EnumLayout(node, children, false);
  std::string second;
  // Just the first child is looked at, and it counts when it is a sub-node with a feature of its
  // own. An empty secondFeature means that the item gets no extension.
  if (!children.empty() && data->GetLayoutTypeID(children.front()) == kLayoutTypeSubNode &&
      data->GetFeature(children.front(), second)) {
    record->secondFeature = second;
    data->GetFeatureDisplayName(second, record->secondDisplayName);
  }
  return record;
}

POPTTYPE CDspTreeTab::CreateOptType(const std::string& feature) {
  // The data manager's input types use the TVOT numbers directly. Any other type gives null, and
  // the item is shown without a control.
  switch (GetDataMgr()->GetInputType(feature)) {
    case TVOT_UDARROW: return CreateRangeOptType(feature);
    case TVOT_COMBOBOX: return CreateListOptType(feature);
    case TVOT_PUSHBUTTON: return CreatePushOptType(feature);
  }
  return nullptr;
}

POPTTYPE CDspTreeTab::CreateListOptType(const std::string& feature) {
  IDataMgr* data = GetDataMgr();
  std::list<std::string> options;
  // No options means no type at all, so a list item has at least one parameter.
  if (FAILED(data->GetOptionNames(feature, options)) || options.empty()) return nullptr;
  auto* type = new OPTTYPE{};
  type->cbSize = sizeof(OPTTYPE);
  type->Type = static_cast<BYTE>(data->GetInputType(feature));
  type->Count = static_cast<WORD>(options.size());
  type->pOptParam = new OPTPARAM[type->Count]{};
  WORD i = 0;
  for (const std::string& option : options) {
    OPTPARAM& p = type->pOptParam[i++];
    p.cbSize = sizeof(OPTPARAM);
    std::u16string shown;
    data->GetOptionDisplayName(feature, option, shown);
    // The display text is a local string, so the parameter needs its own copy, which FreeItem
    // releases with delete[].
    p.pData = ScreenCopyText(shown);
  }
  return type;
}

POPTTYPE CDspTreeTab::CreateRangeOptType(const std::string& feature) {
  IDataMgr* data = GetDataMgr();
  // Without both limits there is no range: a missing value is never read.
  std::vector<std::string> minimum, maximum;
  if (FAILED(data->GetFeatureKeywordValue(feature, "*MinValue:", minimum)) || minimum.empty() ||
      FAILED(data->GetFeatureKeywordValue(feature, "*MaxValue:", maximum)) || maximum.empty())
    return nullptr;
  auto* type = new OPTTYPE{};
  type->cbSize = sizeof(OPTTYPE);
  type->Type = static_cast<BYTE>(data->GetInputType(feature));
  type->Count = 2;
  type->pOptParam = new OPTPARAM[2]{};
  type->pOptParam[0].cbSize = sizeof(OPTPARAM);
  type->pOptParam[1].cbSize = sizeof(OPTPARAM);
  // The up-down control takes its lower limit from IconID of the second parameter and its upper
  // limit from lParam. Going through LONG_PTR keeps the sign of a minimum such as -5 when it is
  // widened. Text without a leading number is read as 0.
  type->pOptParam[1].IconID = static_cast<ULONG_PTR>(
      static_cast<LONG_PTR>(std::strtol(minimum.front().c_str(), nullptr, 10)));
  type->pOptParam[1].lParam = std::strtol(maximum.front().c_str(), nullptr, 10);
  return type;
}

POPTTYPE CDspTreeTab::CreatePushOptType(const std::string& feature) {
  auto* type = new OPTTYPE{};
  type->cbSize = sizeof(OPTTYPE);
  type->Type = static_cast<BYTE>(GetDataMgr()->GetInputType(feature));
  type->Count = 1;
  type->pOptParam = new OPTPARAM[1]{};
  type->pOptParam[0].cbSize = sizeof(OPTPARAM);
  // This style makes the sheet treat pData as a function to call. The press then arrives in
  // OnPushButton, by way of TreeTabCallback and OnCallback.
  type->pOptParam[0].Style = kPushButtonTypeCallback;
  type->pOptParam[0].pData = reinterpret_cast<LPWSTR>(&TreeTabCallback);
  return type;
}

PEXTCHKBOX CDspTreeTab::CreateExtCheckBox(CTreeNodeRecord& record) {
  auto* box = new EXTCHKBOX{};
  box->cbSize = sizeof(EXTCHKBOX);
  // The box borrows its texts from the record, so both must live equally long; FreeItem releases
  // them together.
  box->pTitle = record.secondDisplayName.data();
  box->pCheckedName = record.secondDisplayName.data();
  box->pSeparator = MAKEINTRESOURCEW(kTreeCheckBoxSeparator);
  return box;
}

PEXTPUSH CDspTreeTab::CreateExtPush(CTreeNodeRecord& record) {
  auto* push = new EXTPUSH{};
  push->cbSize = sizeof(EXTPUSH);
  // No callback of its own is set: the press reaches the tab's callback as CPSUICB_REASON_EXTPUSH.
  push->pTitle = record.secondDisplayName.data();
  return push;
}

void CDspTreeTab::CollectLayoutFeatures(const std::string& name, std::list<std::string>& features) {
  IDataMgr* data = GetDataMgr();
  std::list<std::string> children;
  data->EnumLayout(name, children, false);
  for (const std::string& child : children) {
    std::string feature;
    if (data->GetFeature(child, feature)) features.push_back(feature);
    // The descent goes on below a child without a feature, so features under headings are found
    // too. A feature placed twice is listed twice, which does no harm to a membership test.
    CollectLayoutFeatures(child, features);
  }
}

// Leaves the features that belong to this sheet kind but appear on none of its tabs. Without sheet
// information the document kind is assumed.
void CDspTreeTab::CollectUnplacedFeatures(std::list<std::string>& features) {
  IDataMgr* data = GetDataMgr();
  CSystemUIInfo* info = GetUIInfo();
  const int32_t kind = info != nullptr ? info->GetSheetKind() : kSheetKindDocument;
  std::list<std::string> tops, placed;
  data->EnumTopLevels(kind == kSheetKindDocument ? "DOCPROP" : "DEVPROP", tops);
  // Every tab of the sheet is walked before anything is filtered, so a feature on another tab
  // counts as placed.
  for (const std::string& top : tops) CollectLayoutFeatures(top, placed);
  features.clear();
  data->GetFeatureNames(features);
  // Feature types share their numbers with the sheet kinds, which allows the direct comparison.
  features.remove_if([&](const std::string& f) {
    return std::find(placed.begin(), placed.end(), f) != placed.end() ||
           data->GetFeatureType(f.c_str()) != kind;
  });
}

// Adds flat items without a second feature. They have no selection or state until the next
// RefreshTree, and they must be in the array before Create.
void CDspTreeTab::AddFeatureItems(const std::list<std::string>& features) {
  IDataMgr* data = GetDataMgr();
  // One less than the layout level, where NewNodeItem takes off two, puts these items directly
  // under that node: at layout level 3 its own item has level 1 and these get 2.
  const BYTE level = static_cast<BYTE>(data->GetLayoutLevel("ND_T007_Detail") - 1);
  for (const std::string& feature : features) {
    OPTITEM item{};
    item.cbSize = sizeof(OPTITEM);
    item.Level = level;
    item.Flags = OPTIF_CALLBACK;
    item.pOptType = CreateOptType(feature);
    auto* record = new CTreeNodeRecord;
    record->feature = feature;
    data->GetFeatureDisplayName(feature, record->displayName);
    std::list<std::string> options;
    if (SUCCEEDED(data->GetOptionNames(feature, options)))
      record->options.assign(options.begin(), options.end());
    item.UserData = reinterpret_cast<ULONG_PTR>(record);
    item.pName = record->displayName.data();
    AppendOptItem(item);
  }
}

// --- Callbacks -----------------------------------------------------------------------------

LONG CALLBACK TreeTabCallback(PCPSUICBPARAM param) {
  // UserData is the tab pointer set in Create; without it there is no object to forward to.
  if (param == nullptr || param->UserData == 0) return CPSUICB_ACTION_NONE;
  return reinterpret_cast<CDspTreeTab*>(param->UserData)->OnCallback(*param);
}

LONG CDspTreeTab::OnCallback(CPSUICBPARAM& param) {
  switch (param.Reason) {
    case CPSUICB_REASON_SEL_CHANGED: return OnSelChanged(param);
    case CPSUICB_REASON_PUSHBUTTON: return OnPushButton(param);
    case CPSUICB_REASON_ECB_CHANGED: return OnExtCheckBoxChanged(param);
    case CPSUICB_REASON_EXTPUSH: return OnExtPush(param);
    case CPSUICB_REASON_APPLYNOW: return OnApplyNow(param);
    case CPSUICB_REASON_OPTITEM_SETFOCUS: return OnItemSetFocus(param);
    case CPSUICB_REASON_SETACTIVE: {
      // The tree window serves as the window for preparing the settings, which happens before
      // OnSetActive refreshes the items from them.
      HWND tree = FindWindowExW(param.hDlg, nullptr, u"SysTreeView32", nullptr);
      PrepareSettings(true, tree);
      return OnSetActive(param);
    }
  }
  return CPSUICB_ACTION_NONE;
}

// The action's first word must be "OpenDialog" and the second names the dialog. An action without
// a second word still gives true, with an empty target. On false the target is left untouched, and
// callers who need just the answer pass null.
bool CDspTreeTab::ActionOpensDialog(const std::string& feature, std::string* target) {
  std::vector<std::string> action;
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(feature, "*Action:", action)) || action.empty() ||
      action.front() != "OpenDialog")
    return false;
  if (target != nullptr) *target = action.size() > 1 ? action[1] : std::string();
  return true;
}

LONG CDspTreeTab::OnSelChanged(CPSUICBPARAM& param) {
  OPTITEM* item = param.pCurItem;
  CTreeNodeRecord* record = item != nullptr ? RecordOf(*item) : nullptr;
  if (record == nullptr) return CPSUICB_ACTION_NONE;
  IDataMgr* data = GetDataMgr();
  std::string option;
  if (item->pOptType != nullptr && item->pOptType->Type == TVOT_UDARROW) {
    // For an up-down item Sel is the number itself, so 25 becomes the option "25"; for a list Sel
    // 2 means the third name in the record.
    option = std::to_string(item->Sel);
  } else {
    // A selection outside the option list makes no choice.
    if (item->Sel < 0 || static_cast<size_t>(item->Sel) >= record->options.size())
      return CPSUICB_ACTION_NONE;
    option = record->options[static_cast<size_t>(item->Sel)];
  }
  // The constraint engine and the dialog window go along with the choice, which may be turned
  // down.
  const bool chosen = data->SelectOption(record->feature, option, m_cst, param.hDlg);
  if (chosen) {
    std::vector<std::string> action;
    if (SUCCEEDED(data->GetOptionKeywordValue(record->feature, option, "*Action:", action)) &&
        action.size() > 1 && action.front() == "OpenDialog")
      OpenDialog(action[1], param.hDlg);
    // The refresh follows the option's dialog, so settings changed there show up in the tree as
    // well.
    RefreshTree();
  }
  // After a refused choice this puts the stored value back into the item. The redraw is needed in
  // either case: once for the accepted change, once for the selection that was reset.
  const bool synced = SyncSelection(*item);
  return chosen || synced ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnExtCheckBoxChanged(CPSUICBPARAM& param) {
  OPTITEM* item = param.pCurItem;
  CTreeNodeRecord* record = item != nullptr ? RecordOf(*item) : nullptr;
  if (record == nullptr) return CPSUICB_ACTION_NONE;
  IDataMgr* data = GetDataMgr();
  std::list<std::string> options;
  data->GetOptionNames(record->secondFeature, options);
  const bool checked = (item->Flags & OPTIF_ECB_CHECKED) != 0;
  std::string value;
  // With the options "Off" and "On" a ticked box picks "On" and a cleared one "Off". If several
  // match, the last one wins; if none does, nothing is written.
  for (const std::string& option : options)
    if (checked ? IsOnValue(option) : IsOffValue(option)) value = option;
  if (value.empty() || FAILED(data->SetOptionString(record->secondFeature, value)))
    return CPSUICB_ACTION_NONE;
  RefreshTree();
  return CPSUICB_ACTION_OPTIF_CHANGED;
}

LONG CDspTreeTab::OnExtPush(CPSUICBPARAM& param) {
  CTreeNodeRecord* record = param.pCurItem != nullptr ? RecordOf(*param.pCurItem) : nullptr;
  std::string target;
  // The order of the tests counts: the target is filled in before OpenDialog uses it, and the
  // sheet is told of a change after IDOK alone.
  if (record != nullptr && ActionOpensDialog(record->secondFeature, &target) &&
      OpenDialog(target, param.hDlg) == IDOK)
    SendMessageW(GetParent(param.hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(param.hDlg), 0);
  return CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnPushButton(CPSUICBPARAM& param) {
  CTreeNodeRecord* record = param.pCurItem != nullptr ? RecordOf(*param.pCurItem) : nullptr;
  // "Help" and "Defaults" are handled by name; any other button needs an OpenDialog action to have
  // an effect.
  if (record == nullptr) return CPSUICB_ACTION_NONE;
  if (record->feature == "Help") {
    std::u16string file;
    std::string topic;
    CSystemUIInfo* info = GetUIInfo();
    GetDataMgr()->GetLayoutAttrID(topic, "*HelpTopic:", GetTemplateName());
    // Help starts when both file and topic are known, joined as in "guide.chm::topic.htm".
    if (info != nullptr && info->GetHelpFile(file) && !file.empty() && !topic.empty())
      RunHelpLauncher(file + u"::" + Utf8ToWide(topic));
    return CPSUICB_ACTION_NONE;
  }
  if (record->feature == "Defaults")
    return ResetToDefaults() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
  std::string target;
  if (!ActionOpensDialog(record->feature, &target) || OpenDialog(target, param.hDlg) != IDOK)
    return CPSUICB_ACTION_NONE;
  // The sheet is told as soon as the dialog was confirmed, even if the refresh then finds nothing
  // to redraw.
  SendMessageW(GetParent(param.hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(param.hDlg), 0);
  return RefreshTree() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnApplyNow(CPSUICBPARAM&) {
  CSystemUIInfo* info = GetUIInfo();
  // Without the right to change settings nothing is reported as applied.
  if (info == nullptr || !info->MayChangeSettings()) return CPSUICB_ACTION_NONE;
  if (info->HasSheetParams()) {
    // CallTreeSheet answers 0 for a missing callback, which would pass for success here, so that
    // case is turned into the error value first.
    const LONG_PTR told = info->GetSheetCallback() == nullptr
                              ? ERR_CPSUI_GETLASTERROR
                              : CallTreeSheet(info, CPSFUNC_SET_RESULT,
                                              static_cast<LPARAM>(GetPageHandle()), CPSUI_OK);
    // The result did not reach the sheet, so the apply is refused and the sheet stays open.
    if (told == ERR_CPSUI_GETLASTERROR) return CPSUICB_ACTION_NO_APPLY_EXIT;
  }
  RefreshTree();
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

LONG CDspTreeTab::OnSetActive(CPSUICBPARAM& param) {
  // The page is subclassed on the first activation; the tree gets a new menu and help path on each
  // one.
  if (m_pageSubclass == nullptr) SubclassPage(param.hDlg);
  if (HWND tree = FindWindowExW(param.hDlg, nullptr, u"SysTreeView32", nullptr)) {
    SubclassTree(tree);
    HWND parent = GetParent(tree);
    RECT own{}, outer{}, client{};
    GetWindowRect(tree, &own);
    GetWindowRect(parent, &outer);
    GetClientRect(parent, &client);
    // The tree's left and top offsets are reused as right and bottom margins: with an offset of 7
    // and a client width of 300 the tree becomes 286 wide.
    const int x = own.left - outer.left, y = own.top - outer.top;
    MoveWindow(tree, x, y, client.right - 2 * x, client.bottom - 2 * y, TRUE);
  }
  return RefreshTree() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnItemSetFocus(CPSUICBPARAM& param) {
  const OPTITEM* item = param.pCurItem;
  const CTreeNodeRecord* record = item != nullptr ? RecordOf(*item) : nullptr;
  // The suffix is meant for push buttons; the two features named here keep their plain text.
  if (record == nullptr || item->pOptType == nullptr || item->pOptType->Type != TVOT_PUSHBUTTON ||
      record->feature == "OpenVersions" || record->feature == "Defaults")
    return CPSUICB_ACTION_NONE;
  std::u16string suffix;
  bool loaded = false;
  for (int attempt = 0; attempt < kButtonSuffixAttempts && !loaded; ++attempt)
    loaded = GetDataMgr()->LoadString(kButtonSuffixId, suffix);
  if (!loaded || suffix.empty()) return CPSUICB_ACTION_NONE;
  // The suffix goes on once, however often the item gets the focus.
  std::u16string& text = m_button.GetText();
  // The length test comes first, or the subtraction would wrap around for a text shorter than the
  // suffix. With 5 characters and a suffix of 3, the comparison starts at position 2.
  if (text.size() < suffix.size() ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
    text += suffix;
  return CPSUICB_ACTION_NONE;
}

// Returns the dialog's result, or 0 when it could not be created or threw a standard exception.
// Callers compare with IDOK, so 0 counts as not confirmed.
INT_PTR CDspTreeTab::OpenDialog(const std::string& name, HWND parent) {
  CSystemUIInfo* info = GetUIInfo();
  IDataMgr* data = GetDataMgr();
  // The sheet's permission comes first; the tab's own is used when there is no sheet information.
  const bool mayChange = info != nullptr ? info->MayChangeSettings() : MayChangeSettings();
  CDspDlg* dialog = CDspCreator().CreateDialog(info, data, mayChange, name);
  if (dialog == nullptr) return 0;
  dialog->SetParentWindow(parent);
  int64_t result = 0;
  // The exception is stopped here because it must not unwind through the sheet that called the
  // callback, and so that the dialog below is still deleted.
  try {
    if (name == "DLG_D027_EMailJobConfirmation")
      result = CUICmd_OpenDlg_EmailJobConfirmation(dialog, data).Execute();
    else
      result = CUICmd_OpenDlg(dialog, data).Execute();  // "DLG_D075_EnterURL" as well
  } catch (const std::exception&) {
    result = 0;
  }
  delete dialog;
  return static_cast<INT_PTR>(result);
}

void CDspTreeTab::SubclassTree(HWND tree) {
  CSystemUIInfo* info = GetUIInfo();
  std::string topic;
  GetDataMgr()->GetLayoutAttrID(topic, "*HelpTopic:", GetTemplateName());
  auto* menu = new CContextMenu(info, GetDataMgr(), tree, kTreeContextMenuName, 1, topic);
  menu->Build();
  std::u16string path;
  // GetHelpFile writes into path, so a failed call clears it again rather than leaving half a
  // path.
  if (!topic.empty() && info != nullptr && info->GetHelpFile(path))
    path += u"::" + Utf8ToWide(topic);
  else
    path.clear();
  m_tree.SetHelpPath(path);
  // The subclass takes over the menu and deletes the one from the previous activation. Menu and
  // path are in place before Attach, so the first message finds both.
  m_tree.SetMenu(menu);
  m_tree.Attach(tree);
}

// --- Refresh -------------------------------------------------------------------------------

bool CDspTreeTab::RefreshTree() {
  // The engine is brought up to date first, because every state read in the loop comes from it.
  if (m_cst != nullptr) m_cst->UpdateConstrainedFeatures();
  bool changed = false;
  for (OPTITEM& item : m_items) {
    // The |= form runs each step regardless of earlier results; a short-circuiting || would skip
    // items once one had changed.
    changed |= ApplyConstraintState(item);
    CTreeNodeRecord* record = RecordOf(item);
    if (record == nullptr) continue;
    if (item.pOptType != nullptr) changed |= SyncSelection(item);
    if (!HasExtension(item) || record->secondFeature.empty()) continue;
    std::string current;
    GetDataMgr()->GetOptionString(record->secondFeature, current);
    const bool on = IsOnValue(current);
    const bool checked = (item.Flags & OPTIF_ECB_CHECKED) != 0;
    // A value that is neither on nor off counts as unchecked. The flag is touched just when it
    // differs, so an unchanged box is not redrawn for this reason.
    if (on != checked) {
      item.Flags = on ? (item.Flags | OPTIF_ECB_CHECKED) : (item.Flags & ~OPTIF_ECB_CHECKED);
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
    changed |= ApplyExtConstraintState(item);
  }
  return changed;
}

// Copies the stored value into Sel and tells whether it moved. Push buttons have no selection and
// give false.
bool CDspTreeTab::SyncSelection(OPTITEM& item) {
  CTreeNodeRecord* record = RecordOf(item);
  if (record == nullptr || item.pOptType == nullptr) return false;
  IDataMgr* data = GetDataMgr();
  LONG sel = item.Sel;
  if (item.pOptType->Type == TVOT_UDARROW) {
    int32_t value = 0;
    // A failed read keeps the present number instead of showing 0.
    if (SUCCEEDED(data->GetOptionInt(record->feature, value))) sel = value;
  } else if (item.pOptType->Type == TVOT_COMBOBOX) {
    std::string current;
    if (FAILED(data->GetOptionString(record->feature, current))) return false;
    sel = data->HasOption(record->feature, current);
  } else {
    return false;
  }
  // Without OPTIF_CHANGED the sheet would not redraw the item, and with it set needlessly it would
  // redraw for nothing.
  if (sel == item.Sel) return false;
  item.Sel = sel;
  item.Flags |= OPTIF_CHANGED;
  return true;
}

bool CDspTreeTab::ApplyConstraintState(OPTITEM& item) {
  CTreeNodeRecord* record = RecordOf(item);
  if (record == nullptr) return false;
  bool changed = false;
  // Without an engine the state is 0. States other than dimmed, hidden and normal leave the item's
  // flags as they are.
  const int32_t state = m_cst != nullptr ? m_cst->GetFeatureState(record->feature.c_str()) : 0;
  if (state == kCstDimOut) {
    if ((item.Flags & OPTIF_DISABLED) == 0)
      changed = SetFlags(item.Flags, OPTIF_DISABLED | OPTIF_CHANGED);
  } else if (state == kCstHide) {
    if ((item.Flags & OPTIF_HIDE) == 0) changed = SetFlags(item.Flags, OPTIF_HIDE | OPTIF_CHANGED);
  } else if (state == kCstNormal && (item.Flags & (OPTIF_DISABLED | OPTIF_HIDE)) != 0) {
    // Clears both bits together, as an item that went from dimmed to hidden carries both.
    item.Flags = (item.Flags & ~(OPTIF_DISABLED | OPTIF_HIDE)) | OPTIF_CHANGED;
    changed = true;
  }
  if (item.pOptType != nullptr && item.pOptType->Type == TVOT_COMBOBOX && ApplyOptionStates(item)) {
    item.Flags |= OPTIF_CHANGED;
    changed = true;
  }
  CSystemUIInfo* info = GetUIInfo();
  // This has to follow the constraint states, because the normal state above would otherwise clear
  // the disabled bit again.
  if (info != nullptr && !info->MayChangeSettings() && item.pOptType != nullptr)
    changed |= SetFlags(item.Flags, GetReadOnlyFlags(record->feature, state, item.pOptType->Type));
  return changed;
}

DWORD CDspTreeTab::GetReadOnlyFlags(const std::string& feature, int32_t state, BYTE type) {
  // From kCstDimOut upwards the engine's own state already governs the item, so nothing is added.
  if (state >= kCstDimOut) return 0;
  if (feature.empty() || type != TVOT_PUSHBUTTON) return OPTIF_DISABLED;
  // Help and buttons that open a dialog stay usable, so that a user without rights can still look
  // at the settings. Other buttons, such as "Defaults" without a dialog action, are disabled.
  if (feature == "Help" || ActionOpensDialog(feature, nullptr)) return 0;
  return OPTIF_DISABLED;
}

bool CDspTreeTab::ApplyExtConstraintState(OPTITEM& item) {
  CTreeNodeRecord* record = RecordOf(item);
  if (record == nullptr || record->secondFeature.empty() || m_cst == nullptr) return false;
  switch (m_cst->GetFeatureState(record->secondFeature.c_str())) {
    case kCstDimOut: item.Flags |= OPTIF_EXT_DISABLED; break;
    case kCstHide: item.Flags |= OPTIF_EXT_HIDE; break;
    case kCstNormal: item.Flags &= ~(OPTIF_EXT_DISABLED | OPTIF_EXT_HIDE); break;
    default: return false;
  }
  item.Flags |= OPTIF_CHANGED;
  // True for each of the three handled states, whether or not a bit moved.
  return true;
}

bool CDspTreeTab::ApplyOptionStates(OPTITEM& item) {
  CTreeNodeRecord* record = RecordOf(item);
  POPTTYPE type = item.pOptType;
  if (record == nullptr || type == nullptr || type->Count == 0 || type->pOptParam == nullptr)
    return false;
  CCstOptionsInfo constrained;
  if (m_cst != nullptr) m_cst->GetConstrainedOptions(0, 0, record->feature.c_str(), constrained);
  const bool warnings = IsWarningDisplayShown(GetDataMgr()->GetDeviceModelMgr());
  for (WORD i = 0; i < type->Count; ++i) {
    OPTPARAM& param = type->pOptParam[i];
    // Starts from the plain icon on each refresh, so a warning set earlier does not outlive its
    // cause.
    param.IconID = kTreeOptionIcon;
    // Parameter i belongs to option i of the record. Should the record have fewer options, the
    // parameter matches no constraint and is reset below.
    const std::string* option = i < record->options.size() ? &record->options[i] : nullptr;
    bool marked = false;
    for (const CCstOptionsInfo::Entry& entry : constrained.GetList()) {
      if (option == nullptr || entry.option != *option) continue;
      // Each matching entry starts from cleared flags, so with several entries for one option the
      // last one decides whether it is hidden or dimmed.
      param.Flags = 0;
      switch (entry.state) {
        case kCstHide:
          param.Flags = OPTPF_HIDE;
          marked = true;
          break;
        case kCstDimOut:
          param.Flags = OPTPF_DISABLED;
          marked = true;
          break;
        case kCstNotAllow:
          param.IconID = kTreeNotAllowedIcon;
          marked = true;
          break;
        case kCstSelection:
          SetWarningIcon(param);
          marked = true;
          break;
        case kCstChange:
        case kCstSelectionChange:
          // With warnings switched off these states leave no mark, and the option looks like an
          // unconstrained one.
          if (warnings) {
            SetWarningIcon(param);
            marked = true;
          }
          break;
        case kCstMarked:
          // This state is shown in either setting; switching warnings off merely changes the icon.
          if (warnings)
            SetWarningIcon(param);
          else
            param.IconID = kTreeNotAllowedIcon;
          marked = true;
          break;
      }
    }
    // Clears the low four flag bits left by an earlier refresh: 0x13 becomes 0x10.
    if (!marked) param.Flags &= static_cast<BYTE>(~0x0F);
  }
  // True once the options were gone through, so the caller flags the list item for redraw on each
  // refresh.
  return true;
}

void CDspTreeTab::SetWarningIcon(OPTPARAM& param) {
  // The flag makes the sheet read IconID as an icon handle instead of a resource id, so both must
  // be set together.
  param.Flags |= OPTPF_ICONID_AS_HICON;
  IDataMgr* data = GetDataMgr();
  const int id = IsWindowsVistaOrLater() ? kTreeWarningIcon : kTreeWarningIconXP;
  std::u16string libraries;
  HMODULE module = nullptr;
  if (data->GetResourceDllNames(u"Layout", libraries))
    module = data->FindResourceModule(libraries, id, RT_GROUP_ICON);
  // A shared icon belongs to the system: repeated refreshes get the same handle back, and no
  // DestroyIcon is due. Without a module the handle is null.
  param.IconID = reinterpret_cast<ULONG_PTR>(
      module != nullptr ? LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_SHARED)
                        : nullptr);
}

bool CDspTreeTab::ResetToDefaults() {
  IDataMgr* data = GetDataMgr();
  // A feature without a DefaultOption keeps its current value.
  auto reset = [data](const std::string& feature) {
    std::vector<std::string> defaults;
    if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "DefaultOption", defaults)) &&
        !defaults.empty())
      data->SetOptionString(feature, defaults.front());
  };
  for (OPTITEM& item : m_items) {
    CTreeNodeRecord* record = RecordOf(item);
    if (record == nullptr || record->feature.empty()) continue;
    // All defaults are written before the single refresh at the end, so the constraints are worked
    // out on the finished set. Features without an item in this tree are not touched.
    reset(record->feature);
    if (HasExtension(item) && !record->secondFeature.empty()) reset(record->secondFeature);
  }
  return RefreshTree();
}

}  // namespace Qvpf
