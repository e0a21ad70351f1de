// pf/ui/include/qvui/controls/editcombobox.h - combo boxes with a typed edit part
// CEditComboBox is a combo box whose edit child is subclassed once, so that CHotKeyEvent
// sees its keys and the subclasses can check what is typed when the box loses the focus.
// The edit shows the feature's text, which need not be one of the listed options.
// CEditComboBox_Favorite adds the rules of names typed into it (favourite names): a
// checker of the feature's characters, limits its subclasses give, blank names refused.
#pragma once

#include "qvpf/checkstring.h"
#include "qvui/controls/combobox.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qvpf {

/// Flags of an edit combo box.
inline constexpr uint8_t kEditComboShowingError = 1;
inline constexpr uint8_t kEditComboCommitted = 2;

class CEditComboBox : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// Puts the edit's procedure back while it is still ours.
  ~CEditComboBox() override;
  /// The edit's subclass undone.
  void DetachSubclasses() override;

  /// Sets the committed flag. \returns false (0).
  bool Commit() override;
  /// Clears both flags, then as the combo box.
  int OnInitDone() override;
  /// The base update, then the edit subclassed (once). \returns the base's result.
  bool Update() override;
  /// CBN_KILLFOCUS to OnEditKillFocus, CBN_EDITUPDATE to OnEditUpdate, the rest as the
  /// combo box.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The feature's text into the edit, then the show state.
  void UpdateState() override;
  /// Bits 1 and 4 refill the list with the options not hidden; with any change the
  /// current option is selected when it is one; then label, state and tool-tip text.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;

  /// The edit's text; empty when it has none.
  virtual void GetEditText(std::u16string& out);
  virtual LRESULT OnEditUpdate(CMsgInfo&) { return 1; }
  virtual LRESULT OnEditKillFocus(CMsgInfo&) { return 1; }
  /// Whether the text is to be checked for this message: false without one, for a loss
  /// of focus to item 2, 3110 or 3033, or while a flag is set; true otherwise.
  virtual bool ShouldCheckOnKillFocus(CMsgInfo* message);
  /// Subclasses the last child window of the combo box once.
  virtual void SubclassEdit();
  /// CHotKeyEvent first; what it leaves goes to the edit's own procedure.
  virtual LRESULT EditWindowProc(CMsgInfo& message);

  /// The text, the caret after its last character and nothing selected.
  void SetEditText(const std::u16string& text);
  /// The label, CB_LIMITTEXT with GetMaxLength and a new checker for \p feature.
  void LimitInput(const std::string& feature);
  /// Cuts \p text to GetMaxLength: UTF-16 units without a split character on a UTF-8
  /// device, else bytes of the device's code page. \returns true when it was cut.
  bool FitInput(std::u16string& text);
  /// The limits of the typed text; 0 here, the favourite boxes give theirs.
  virtual int32_t GetMaxLength() { return 0; }
  virtual int32_t GetMinLength() { return 0; }

  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  HWND GetEditWindow() const { return m_edit; }
  CCheckStringCode* GetChecker() const { return m_checker.get(); }

 private:
  uint8_t m_flags = 0;
  WNDPROC m_previousProc = nullptr;
  HWND m_edit = nullptr;
  std::unique_ptr<CCheckStringCode> m_checker;  // made by LimitInput
};

/// A combo box for names (favourites): only its subclasses are made.
class CEditComboBox_Favorite : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;

  /// CBN_EDITUPDATE, CBN_CLOSEUP, CBN_SELENDOK (the selection, then the selection flag
  /// set), CBN_SELENDCANCEL; the flag is cleared after the others; the rest as the edit
  /// combo box.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// An item chosen: an update; else the text counts as typed.
  virtual LRESULT OnCloseUp(CMsgInfo& message);
  /// False for a blank-only text when \p refuseBlank; else CheckTextCode and the length in
  /// UTF-16 units within the limits.
  virtual bool IsTextValid(const std::u16string& text, bool refuseBlank);
  /// The checker accepts it and it is at most GetMaxLength long, in UTF-16 units on a
  /// UTF-8 device, else in bytes of the device's code page. Before the checker exists
  /// only the length counts.
  virtual bool CheckTextCode(const std::u16string& text);
  int32_t GetMaxLength() override = 0;
  int32_t GetMinLength() override = 0;

  bool IsItemChosen() const { return m_chosen; }

 private:
  bool m_chosen = false;
};

}  // namespace Qvpf
