// pf/ui/src/controls/combobox.cpp - option combo boxes
// Items are the options not in state 9; item n draws the n-th of them. The status icons
// are loaded on first draw and kept; the option pictures are loaded for each draw.
#include "qvui/controls/combobox.h"

#include "owner_draw.h"
#include "qvpf/attrquery.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/tooltip.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/isolation.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/system.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Qvpf {
namespace {

bool IsOwnerDrawnFixed(HWND window) {
  // The style bit decides whether item heights are set and whether room for a status icon is
  // reckoned in.
  return window != nullptr && (GetWindowLongPtrW(window, GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
}

// LOGPIXELSY / 96.0 x length, truncated.
int ScaleY(HDC dc, int length) {
  // The cut drops fractions: 26 at 120 dpi is 32.5 and gives 32.
  return static_cast<int>(GetDeviceCaps(dc, LOGPIXELSY) / 96.0 * length);
}

// LoadIconWithScaleDown of the common controls, bound and called inside this module's
// activation context; null when the library or the entry is missing.
HICON LoadScaledDownIcon(LPCWSTR id, int width, int height) {
  HMODULE comctl = IsolationAwareLoadLibraryW(u"comctl32.dll");
  if (comctl == nullptr) return nullptr;
  using LoadFn = HRESULT (*)(HINSTANCE, PCWSTR, int, int, HICON*);
  HICON icon = nullptr;
  if (auto load = reinterpret_cast<LoadFn>(GetProcAddress(comctl, "LoadIconWithScaleDown"))) {
    // E_FAIL is the result when the activation context cannot be entered, so that case ends like a
    // failed load, with a null icon.
    const HRESULT hr = qv_isolation::isolated<HRESULT>(
        E_FAIL, [&] { return load(nullptr, id, width, height, &icon); });
    if (FAILED(hr)) icon = nullptr;
  }
  // Releases only the reference taken above; the icon does not depend on the library and stays
  // valid.
  FreeLibrary(comctl);
  return icon;
}

}  // namespace

// Only icons made for this box are destroyed. Those loaded with LR_SHARED belong to the system,
// which the owned flags keep apart.
CComboBox::~CComboBox() {
  if (m_warningIcon != nullptr && m_warningOwned) DestroyIcon(m_warningIcon);
  if (m_informationIcon != nullptr && m_informationOwned) DestroyIcon(m_informationIcon);
}

bool CComboBox::Init(CToolTip* tip) {
  // A second call ends here, so the box is not added to the tooltip twice.
  if (HasDspInfo()) return true;
  if (!CCtrlBase::Init(nullptr)) return false;
  AttachToolTip(tip);
  return true;
}

void CComboBox::AttachToolTip(CToolTip* tip) {
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  m_tip = tip;
}

bool CComboBox::IsControlWindow(HWND window) const {
  if (CCtrlBase::IsControlWindow(window)) return true;
  if (window == nullptr || GetControlWindow() == nullptr) return false;
  // The open list is a window of its own, outside the box's children, so it has to be asked for to
  // be recognised as part of this control.
  COMBOBOXINFO info{};
  info.cbSize = sizeof(COMBOBOXINFO);
  return GetComboBoxInfo(GetControlWindow(), &info) && info.hwndList == window;
}

int CComboBox::OnInitDone() {
  SetItemHeights();
  Update();
  return 0;
}

void CComboBox::SetItemHeights() {
  HWND box = GetControlWindow();
  if (IsOwnerDrawnFixed(box)) {
    HDC dc = GetDC(box);
    // Index -1 sets the height of the selection field and index 0 that of the list items. Both are
    // needed, as an owner-drawn box does not derive one from the other.
    SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), GetItemHeight(dc));
    SendMessageW(box, CB_SETITEMHEIGHT, 0, GetItemHeight(dc));
    ReleaseDC(box, dc);
  }
  static const bool atLeastXp = IsOSVersionAtLeast(5, 1);  // asked once per process
  if (atLeastXp) SendMessageW(box, CB_SETMINVISIBLE, 10, 0);
}

LRESULT CComboBox::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() != WM_COMMAND) return 0;
  switch (HIWORD(message.GetWParam())) {
    case CBN_DROPDOWN: return ApplyDroppedWidth() ? 1 : 0;
    // Closing the list without a choice leads through Update, which selects the stored option
    // again in place of one merely browsed.
    case CBN_CLOSEUP: return Update() ? 1 : 0;
    // CBN_SELENDOK comes only when the user confirms an item, so moving through the open list
    // stores nothing.
    case CBN_SELENDOK: return OnSelChange(message);
  }
  return 0;
}

bool CComboBox::IsSwitchOn(const char* name) {
  std::string value;
  if (FAILED(GetDataMgr()->GetOptionString(name, value))) value.clear();
  return value == "On";
}

bool CComboBox::IsToolTipEnabled() {
  return IsSwitchOn("pfsst_UseComboBoxExtension") || IsSwitchOn("pfsst_UseToolTip");
}

void CComboBox::ApplyChanges(uint8_t flags, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND box = GetControlWindow();
  // The list is refilled only when the feature or the option states changed. This must come before
  // CB_SETCURSEL, since emptying the list drops the selection, and before the tooltip update,
  // which depends on the width found here.
  if (info != nullptr && (flags & (kChangeFeature | kChangeOptionStates)) != 0)
    CalcDroppedWidth(FillOptionTexts(info, true));
  if (info != nullptr)
    SendMessageW(box, CB_SETCURSEL, info->CountVisibleOptions(info->GetCurrentIndex()), 0);
  CCtrlBase::ApplyChanges(flags, valueChanged);
  UpdateToolTipText();
}

// Adds the texts in option order, so the list position equals the position among the visible
// options. The widest text is returned for CalcDroppedWidth; it is 0 when nothing is measured or
// added.
int CComboBox::FillOptionTexts(CDspInfo* info, bool measure, bool skipEmpty) {
  HWND box = GetControlWindow();
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  int widest = 0;
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    if (info->GetOptionState(i) == kDspHidden || (skipEmpty && info->GetOptionText(i).empty()))
      continue;
    std::u16string text;
    SelectTextForControl(text, info->GetOptionText(i));
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (measure) widest = std::max(widest, MeasureText(text));
  }
  return widest;
}

bool CComboBox::TakeSelectedOption(uint32_t& chosen) {
  CDspInfo* info = GetDspInfo();
  const LRESULT position = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
  // No item selected is no choice (it would stand for the first option).
  if (info == nullptr || position < 0) return false;
  const auto visible = static_cast<uint32_t>(position);
  chosen = info->GetIndexOfVisible(visible);
  const uint32_t previous = info->GetCurrentIndex();
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  // A failed selection counts as a refusal only if another option was chosen. Picking the current
  // option again changes nothing but still runs its action, for instance to reopen a dialog.
  if (!info->SelectVisibleOption(&creator, visible) && chosen != previous) return false;
  RunOptionAction(chosen);
  return true;
}

LRESULT CComboBox::OnSelChange(CMsgInfo& message) {
  uint32_t chosen = 0;
  TakeSelectedOption(chosen);
  // Requested after a refusal too, so that the box goes back to the option that is really stored.
  message.RequestUpdate();
  UpdateToolTipText();
  return 1;
}

LRESULT CComboBox::OnDrawItem(const DRAWITEMSTRUCT& drawn) {
  // A change of focus alone needs no drawing, since no focus rectangle is painted here.
  if ((drawn.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
  // An empty box asks for item -1, which stands for no option.
  if (static_cast<int32_t>(drawn.itemID) < 0 || GetDspInfo() == nullptr) return 0;
  // The drawing steps shift the item's rectangle and set state bits, so they work on a copy.
  DRAWITEMSTRUCT item = drawn;
  const uint32_t option = GetDspInfo()->GetIndexOfVisible(item.itemID);
  // Must precede the text colour, which is chosen from the item's state.
  if (GetDspInfo()->GetOptionState(option) == kDspDisabled) item.itemState |= ODS_DISABLED;
  COLORREF text = 0, background = 0;
  SetItemTextColor(item, text);
  FillItemBackground(item, background);
  DrawItemImage(item);
  DrawItemText(item);
  // The DC belongs to Windows and goes back with the colours it came with.
  SetTextColor(item.hDC, text);
  SetBkColor(item.hDC, background);
  return 1;
}

void CComboBox::SetItemTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  SetOwnerDrawTextColor(item, previous);
}

void CComboBox::FillItemBackground(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  FillOwnerDrawBackground(item, previous);
}

void CComboBox::DrawItemImage(DRAWITEMSTRUCT& item) { DrawItemIcon(item); }

void CComboBox::DrawItemIcon(DRAWITEMSTRUCT& item) {
  const int32_t state = GetDspInfo()->GetOptionState(GetDspInfo()->GetIndexOfVisible(item.itemID));
  HICON* icon = nullptr;
  bool* owned = nullptr;
  LPCWSTR id = nullptr;
  if (state == 2 || state == 3 || state == 5) {
    icon = &m_informationIcon;
    owned = &m_informationOwned;
    id = IDI_INFORMATION;
  } else if (state == 4 || state == 6) {
    icon = &m_warningIcon;
    owned = &m_warningOwned;
    id = IDI_WARNING;
  } else {
    return;
  }
  int width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
  LimitIconSize(width, height);
  // Loaded at the first item that needs it and kept, so all later items draw the same icon. After
  // a failed load the next item tries again.
  if (*icon == nullptr) *icon = LoadItemIcon(id, width, height, *owned);
  if (*icon == nullptr) return;
  // Only the copy is moved; the item's own rectangle is still needed for the text.
  DRAWITEMSTRUCT moved = item;
  OffsetStatusIcon(moved);
  DrawIconEx(item.hDC, moved.rcItem.left + 1, moved.rcItem.top, *icon, width, height, 0, nullptr,
             DI_NORMAL);
}

void CComboBox::DrawItemText(DRAWITEMSTRUCT& item) {
  std::u16string text;
  SelectTextForControl(text,
                       GetDspInfo()->GetOptionText(GetDspInfo()->GetIndexOfVisible(item.itemID)));
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextLeft(item);
  DrawTextW(item.hDC, text.c_str(), -1, &item.rcItem, DT_SINGLELINE | DT_VCENTER);
}

void CComboBox::SetTextLeft(DRAWITEMSTRUCT& item) {
  // Leaves room for a small icon in every item, with or without a status, so that the texts line
  // up: 16 + 4 = 20 pixels.
  item.rcItem.left = GetSystemMetrics(SM_CXSMICON) + 4;
}

int CComboBox::GetTextItemHeight(HDC dc) {
  if (dc == nullptr) return 0;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Two pixels come off before the scaling: a text height of 18 at 120 dpi gives 16 x 120 / 96 =
  // 20.
  return MulDiv(metrics.tmHeight - 2, GetDeviceCaps(dc, LOGPIXELSY), 96);
}

HICON CComboBox::LoadItemIcon(LPCWSTR id, int width, int height, bool& owned) {
  if (IsWindowsVistaOrLater()) {
    HICON icon = LoadScaledDownIcon(id, width, height);
    owned = icon != nullptr;
    return icon;
  }
  owned = false;  // shared: it lives as long as the system's images
  return static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, width, height, LR_SHARED));
}

// Keeps the icon within the text height: a font 18 high at 96 dpi gives a limit of 16, less 1 on
// Vista and later, so an icon of 16 x 16 becomes 15 x 15.
void CComboBox::LimitIconSize(int& width, int& height) {
  HWND box = GetControlWindow();
  HDC dc = GetDC(box);
  int limit = GetTextItemHeight(dc);
  if (dc != nullptr) ReleaseDC(box, dc);
  if (IsWindowsVistaOrLater()) limit -= 1;
  if (limit == 0) return;
  if (width > limit) width = limit;
  if (height > limit) height = limit;
}

bool CComboBox::ApplyDroppedWidth() {
  SendMessageW(GetControlWindow(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(m_droppedWidth), 0);
  return true;
}

void CComboBox::CalcDroppedWidth(int widest) {
  // Without the extension the width and the flag for a wider list stay as they were.
  if (!IsSwitchOn("pfsst_UseComboBoxExtension")) return;
  COMBOBOXINFO info{};
  info.cbSize = sizeof(COMBOBOXINFO);
  GetComboBoxInfo(GetControlWindow(), &info);
  const int box = info.rcItem.right - info.rcItem.left;
  const int icon = IsOwnerDrawnFixed(GetControlWindow()) ? GetSystemMetrics(SM_CXSMICON) + 4 : 0;
  // With a box of 100, a text of 90 and an icon of 16, 90 + 20 exceeds 100, and a scroll bar of 17
  // brings the list to 90 + 17 + 20 + 4 = 131. A text that fits leaves the list at the box's
  // width.
  if (box < widest + icon) {
    m_listWider = true;
    m_droppedWidth = widest + GetSystemMetrics(SM_CXVSCROLL) + icon + 4;
  } else {
    m_listWider = false;
    m_droppedWidth = box;
  }
}

void CComboBox::UpdateToolTipText() {
  if (m_tip == nullptr) return;
  std::u16string text;
  // When texts may be cut off, the tip shows the selected option in full and depends on the
  // extension switch; otherwise it shows the control's display text and depends on the tooltip
  // switch.
  if (m_listWider) {
    if (IsSwitchOn("pfsst_UseComboBoxExtension")) GetToolTipItemText(text);
  } else if (IsSwitchOn("pfsst_UseToolTip")) {
    text = GetDisplayText();
  }
  if (!text.empty()) {
    std::u16string selected;
    text = RemoveAcceleratorMarks(SelectTextForControl(selected, text));
  }
  // Also called with an empty text, which removes the tip of an earlier selection.
  m_tip->SetToolText(GetControlWindow(), text);
}

void CComboBox::GetToolTipItemText(std::u16string& out) {
  std::string option;
  GetDataMgr()->GetOptionString(GetFeatureName(), option);
  GetDataMgr()->GetOptionDisplayName(GetFeatureName(), option, out);
}

int CComboBox::MeasureText(std::u16string text) { return MeasureInDialogFont(text); }

// --- CIconicComboBox -------------------------------------------------------------------------

void CIconicComboBox::ApplyChanges(uint8_t flags, bool valueChanged) {
  CComboBox::ApplyChanges(flags, valueChanged);
  HWND box = GetControlWindow();
  RECT client{};
  GetClientRect(box, &client);
  // The whole client area is drawn again, frame and children included, so that no old picture
  // remains beside the new one.
  RedrawWindow(box, &client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CIconicComboBox::DrawItemImage(DRAWITEMSTRUCT& item) {
  DRAWITEMSTRUCT copy = item;
  // The status icon gets a copy, while DrawOptionIcon moves the item itself. The shift at the top
  // therefore lasts into DrawItemText; the left edge is set anew by SetTextLeft.
  DrawItemIcon(copy);
  DrawOptionIcon(item);
}

void CIconicComboBox::DrawOptionIcon(DRAWITEMSTRUCT& item) {
  CDspInfo* info = GetDspInfo();
  if (info->GetOptionCount() == 0) return;
  const std::string option = info->GetOptionName(info->GetIndexOfVisible(item.itemID));
  std::vector<std::string> values;
  // "*Icon:" needs two values, the second being the icon's id; an option without them shows its
  // text only.
  if (FAILED(GetDataMgr()->GetOptionKeywordValue(GetFeatureName(), option, "*Icon:", values)) ||
      values.size() < 2)
    return;
  const int id = static_cast<int>(std::strtol(values[1].c_str(), nullptr, 10));
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"Layout", libraries);
  HMODULE module = GetDataMgr()->FindResourceModule(libraries, id, RT_GROUP_ICON);
  if (module == nullptr) return;
  // With no size and no LR_SHARED the icon comes in its resource size as a private copy, which has
  // to be destroyed after drawing.
  auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0));
  if (icon == nullptr) return;
  OffsetOptionIcon(item);
  DrawIcon(item.hDC, item.rcItem.left, item.rcItem.top, icon);
  DestroyIcon(icon);
}

void CIconicComboBox::OffsetStatusIcon(DRAWITEMSTRUCT& item) {
  item.rcItem.top += ScaleY(item.hDC, 6);
}

void CIconicComboBox::OffsetOptionIcon(DRAWITEMSTRUCT& item) {
  item.rcItem.left += ScaleForDpi(item.hDC, 16, LOGPIXELSX);
  item.rcItem.top += ScaleY(item.hDC, 1);
}

void CIconicComboBox::SetTextLeft(DRAWITEMSTRUCT& item) {
  // The left edge is set outright, not added to the option icon's shift: at 96 dpi the text starts
  // at 20 + 27 = 47.
  item.rcItem.left = ScaleForDpi(item.hDC, 20, LOGPIXELSX) + ScaleForDpi(item.hDC, 27, LOGPIXELSX);
}

// Tall enough for the option picture, which the text height alone would not allow: 26 pixels at 96
// dpi, 39 at 144.
int CIconicComboBox::GetItemHeight(HDC dc) { return ScaleY(dc, 26); }

}  // namespace Qvpf
