// pf/ui/src/controls/listbox.cpp - option list boxes
// Rows are the options not in state 9; the n-th row draws the n-th of them, so the icons
// and texts stay with their options when one before them is hidden.
#include "qvui/controls/listbox.h"

#include "owner_draw.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"

namespace Qvpf {

// Fills a list box with the visible options of a feature, keeps its selection in step with the
// current option and paints its rows. ApplyChanges refills the rows when the feature or the option
// states changed, then UpdateState sets the selection. A choice by the user travels the other way,
// from OnCommand through OnSelChange into the feature. Because hidden options have no row, row
// numbers and option indexes are converted wherever the two meet.
int CListBox::OnInitDone() {
  Update();
  return 0;
}

void CListBox::ApplyChanges(uint8_t flags, bool valueChanged) {
  if ((flags & kChangeFeature) != 0) UpdateLabel(flags, valueChanged);
  CDspInfo* info = GetDspInfo();
  HWND list = GetControlWindow();
  if ((flags & (kChangeFeature | kChangeOptionStates)) != 0 && info != nullptr) {
    // The rows are rebuilt from scratch, since a changed state can add or remove a row anywhere in
    // the list.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionState(i) == kDspHidden) continue;
      std::u16string text;
      SelectTextForControl(text, info->GetOptionText(i));
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (list != nullptr && (GetWindowLongPtrW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED) != 0) {
      HDC dc = GetDC(list);
      if (dc != nullptr) {
        SetItemHeight(dc);
        ReleaseDC(list, dc);
      }
    }
  }
  // This must follow the refill, because LB_RESETCONTENT also drops the selection.
  if (flags != 0 || valueChanged) UpdateState();
}

void CListBox::UpdateState() {
  // The list wants a row, not an option index: with option 1 hidden and option 3 current, row 2 is
  // selected.
  if (const CDspInfo* info = GetDspInfo())
    SendMessageW(GetControlWindow(), LB_SETCURSEL,
                 info->CountVisibleOptions(info->GetCurrentIndex()), 0);
  RefreshShowState();
}

LRESULT CListBox::OnCommand(CMsgInfo& message) {
  // The high word of WM_COMMAND's wParam holds the notification code.
  if (HIWORD(message.GetWParam()) != LBN_SELCHANGE) return 0;
  return OnSelChange(message);
}

LRESULT CListBox::OnSelChange(CMsgInfo& message) {
  const auto position = SendMessageW(GetControlWindow(), LB_GETCURSEL, 0, 0);
  // Without a selection LB_GETCURSEL gives LB_ERR, which is -1, and the feature stays as it is.
  if (CDspInfo* info = GetDspInfo(); info != nullptr && position >= 0) {
    std::u16string libraries;
    GetDataMgr()->GetResourceDllNames(u"String", libraries);
    CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
    info->SelectVisibleOption(&creator, static_cast<uint32_t>(position));
  }
  message.RequestUpdate();
  return 1;
}

LRESULT CListBox::OnDrawItem(const DRAWITEMSTRUCT& item) {
  // A request that only concerns the focus draws nothing.
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
  // An empty list sends item id -1, which has no option behind it.
  if (static_cast<int32_t>(item.itemID) < 0 || GetDspInfo() == nullptr) return 0;
  const uint32_t option = GetDspInfo()->GetIndexOfVisible(item.itemID);
  COLORREF text = 0, background = 0;
  SetItemTextColor(item, text);
  FillItemBackground(item, background);
  DrawItemIcon(item, option);
  DrawItemText(item, option);
  // The helpers hand back the colours they replaced; the device context gets them again once the
  // row is drawn.
  SetTextColor(item.hDC, text);
  SetBkColor(item.hDC, background);
  return 1;
}

void CListBox::SetItemTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  SetOwnerDrawTextColor(item, previous);
}

void CListBox::FillItemBackground(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  FillOwnerDrawBackground(item, previous);
}

void CListBox::DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) {
  const int32_t state = GetDspInfo()->GetOptionState(option);
  HICON* icon = nullptr;
  LPCWSTR name = nullptr;
  // States 4 and 6 get the warning icon and state 5 the information icon; other states draw none.
  if (state == 4 || state == 6) {
    icon = &m_warningIcon;
    name = IDI_WARNING;
  } else if (state == 5) {
    icon = &m_informationIcon;
    name = IDI_INFORMATION;
  }
  if (icon == nullptr) return;
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  // The icon is loaded at first use and kept for later rows. It is shared, so it must not be
  // destroyed.
  if (*icon == nullptr)
    *icon = static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, cx, cy, LR_SHARED));
  if (*icon == nullptr) return;
  DrawIconEx(item.hDC, item.rcItem.left + 1, item.rcItem.top, *icon, cx, cy, 0, nullptr, DI_NORMAL);
}

void CListBox::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) {
  SetBkMode(item.hDC, TRANSPARENT);
  std::u16string text;
  SelectTextForControl(text, GetDspInfo()->GetOptionText(option));
  RECT rect = item.rcItem;
  // The icon column stays free even in rows without an icon, so the texts line up: with 16-pixel
  // icons they start at 17.
  rect.left = GetSystemMetrics(SM_CXSMICON) + 1;
  DrawTextW(item.hDC, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
}

void CListBox::SetItemHeight(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // A font height of 16 at 96 dpi gives rows of 13 pixels; at 120 dpi a height of 20 gives 17 *
  // 120 / 96, rounded to 21.
  const int height = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
  SendMessageW(GetControlWindow(), LB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
               static_cast<LPARAM>(height));
  // In a fixed-height owner-drawn list, index 0 sets the height of all rows.
  SendMessageW(GetControlWindow(), LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(height));
}

}  // namespace Qvpf
