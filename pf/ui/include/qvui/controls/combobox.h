// pf/ui/include/qvui/controls/combobox.h - option combo boxes
// CComboBox drives a drop-down list of the feature's options not hidden by the rules, in
// option order; an owner-drawn fixed list draws each item itself with a small status icon
// for options the rules mark (information for states 2, 3 and 5, warning for 4 and 6). A
// choice is taken at CBN_SELENDOK and goes through the constraint engine; the box never
// writes the option itself, the refresh that follows shows the feature's current option.
// "pfsst_UseComboBoxExtension" "On" widens the dropped list to the widest item and shows
// the full current item in a tool tip while the box is too narrow for it;
// "pfsst_UseToolTip" "On" shows the label text in the tool tip. CIconicComboBox adds the
// picture of each option's "*Icon:" (an icon of the "Layout" libraries) to its items.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

class CComboBox : public CCtrlBase {
 public:
  CComboBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name)
      : CCtrlBase(owner, data, dialog, name, 3) {}
  /// Destroys the status icons the control made itself; shared system icons stay.
  ~CComboBox() override;

  /// Binds as the base does, then registers the control window with \p tip itself.
  /// \returns true at once when already bound.
  bool Init(CToolTip* tip) override;
  /// The control window, or the dropped list window of the control.
  bool IsControlWindow(HWND window) const override;
  /// Item heights, the fewest visible items, then an update.
  int OnInitDone() override;
  /// CBN_DROPDOWN applies the dropped width, CBN_CLOSEUP updates, CBN_SELENDOK chooses;
  /// 0 for anything else.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// Draw-entire and select actions of an item; 0 for others and for a negative item.
  LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) override;
  /// False unless "pfsst_UseComboBoxExtension" or "pfsst_UseToolTip" is "On".
  bool IsToolTipEnabled() override;
  /// Bits 1 and 4 refill the list (measuring the widest text); the selection always
  /// follows the current option; then the label and show state, and the tool-tip text.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;

  /// The chosen item through the constraint engine; its option's "*Action:" runs when the
  /// choice changed the setting or picked the current option again. \returns 1.
  virtual LRESULT OnSelChange(CMsgInfo& message);
  /// The selection step of OnSelChange: \returns true, with \p chosen the option's index,
  /// when the choice was taken and its "*Action:" ran.
  bool TakeSelectedOption(uint32_t& chosen);
  virtual void SetItemTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous);
  virtual void FillItemBackground(const DRAWITEMSTRUCT& item, COLORREF& previous);
  virtual void DrawItemImage(DRAWITEMSTRUCT& item);
  /// The status icon of the item's option, at its offset on a copy of \p item.
  virtual void DrawItemIcon(DRAWITEMSTRUCT& item);
  virtual void DrawOptionIcon(DRAWITEMSTRUCT&) {}
  /// The option text from the left edge SetTextLeft gives, vertically centred.
  virtual void DrawItemText(DRAWITEMSTRUCT& item);
  /// With CBS_OWNERDRAWFIXED, GetItemHeight for the field and the items; from Windows XP
  /// on at least 10 visible items.
  virtual void SetItemHeights();
  virtual void OffsetStatusIcon(DRAWITEMSTRUCT&) {}
  virtual void OffsetOptionIcon(DRAWITEMSTRUCT& item) { item.rcItem.left += 1; }
  /// The text's left edge: SM_CXSMICON + 4.
  virtual void SetTextLeft(DRAWITEMSTRUCT& item);
  virtual int GetItemHeight(HDC dc) { return GetTextItemHeight(dc); }
  /// MulDiv(tmHeight - 2, LOGPIXELSY, 96) of \p dc's font; 0 without a context.
  virtual int GetTextItemHeight(HDC dc);
  /// Registers the control window with \p tip (text asked by callback) and keeps it.
  virtual void AttachToolTip(CToolTip* tip);
  virtual CToolTip* GetToolTip() const { return m_tip; }
  /// The full current item while the list is wider than the box, else the label text,
  /// each under its switch; an empty text otherwise.
  virtual void UpdateToolTipText();
  /// The display name of the feature's current option.
  virtual void GetToolTipItemText(std::u16string& out);
  /// System icon \p id at \p width by \p height: LoadIconWithScaleDown of comctl32 from
  /// Windows Vista on (\p owned set: the caller destroys it), else a shared LoadImageW.
  virtual HICON LoadItemIcon(LPCWSTR id, int width, int height, bool& owned);
  /// Limits both to the text item height (one less from Windows Vista on), unless 0.
  virtual void LimitIconSize(int& width, int& height);
  virtual bool ApplyDroppedWidth();
  /// With the extension on, the dropped width for the widest item text \p widest.
  virtual void CalcDroppedWidth(int widest);
  /// \p text's width in the dialog's font.
  virtual int MeasureText(std::u16string text);

  int GetDroppedWidth() const { return m_droppedWidth; }
  bool IsListWiderThanBox() const { return m_listWider; }

 protected:
  /// For lists that measure their items themselves: the dropped width and the
  /// list-wider-than-box flag.
  void SetDroppedWidth(int32_t width, bool listWider) {
    m_droppedWidth = width;
    m_listWider = listWider;
  }
  /// Empties the list and adds the shown text of every option of \p info that is not
  /// hidden (nor empty, with \p skipEmpty). \returns the widest text's width when
  /// \p measure, else 0.
  int FillOptionTexts(CDspInfo* info, bool measure, bool skipEmpty = false);

 private:
  bool IsSwitchOn(const char* name);

  int32_t m_droppedWidth = 0;
  bool m_listWider = false;
  HICON m_warningIcon = nullptr;
  HICON m_informationIcon = nullptr;
  bool m_warningOwned = false;  // made by LoadIconWithScaleDown: ours to destroy
  bool m_informationOwned = false;
  CToolTip* m_tip = nullptr;
};

/// A combo box whose items also show their option's "*Icon:" picture, 26 pixels high at
/// 96 dpi: status icon at (left + 1, top + 6), picture at (left + 16, top + 1), text
/// from 47.
class CIconicComboBox : public CComboBox {
 public:
  using CComboBox::CComboBox;

  /// As the combo box, then repaints the whole control.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// The status icon on a copy of \p item, then the option's picture on \p item itself.
  void DrawItemImage(DRAWITEMSTRUCT& item) override;
  void DrawOptionIcon(DRAWITEMSTRUCT& item) override;
  void OffsetStatusIcon(DRAWITEMSTRUCT& item) override;
  void OffsetOptionIcon(DRAWITEMSTRUCT& item) override;
  void SetTextLeft(DRAWITEMSTRUCT& item) override;
  int GetItemHeight(HDC dc) override;
};

}  // namespace Qvpf
