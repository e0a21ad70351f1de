// pf/ui/include/qvui/controls/listbox.h - option list boxes
// A single-selection list of the options not hidden by the rules, in option order. A list
// with LBS_OWNERDRAWFIXED draws each row itself: the option's state icon (warning for
// states 4 and 6, information for 5) and its text beside the small-icon column.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

class CListBox : public CCtrlBase {
 public:
  CListBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
           int32_t suffixId = 3)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}

  int OnInitDone() override;
  /// LBN_SELCHANGE selects; anything else answers 0.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// Draw-entire and select actions of a row; 0 for others and for a negative item.
  LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) override;
  void UpdateState() override;
  /// Bit 1 rewrites the label; bits 1 and 4 refill the list.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;

  virtual LRESULT OnSelChange(CMsgInfo& message);
  virtual void SetItemTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous);
  virtual void FillItemBackground(const DRAWITEMSTRUCT& item, COLORREF& previous);
  virtual void DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option);
  virtual void DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option);
  /// MulDiv(tmHeight - 3, LOGPIXELSY, 96) for index -1 and for index 0.
  virtual void SetItemHeight(HDC dc);

 private:
  HICON m_warningIcon = nullptr;  // shared system images: never destroyed here
  HICON m_informationIcon = nullptr;
};

}  // namespace Qvpf
