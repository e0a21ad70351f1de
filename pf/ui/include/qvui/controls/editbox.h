// pf/ui/include/qvui/controls/editbox.h - text edit boxes and summary boxes
// CEditBox drives one edit window bound to a text setting. What is typed goes only into
// the display information (EN_UPDATE); the setting is written when the edit loses the focus
// with a text its checks accept, or never: a plain box undoes the last edit step silently,
// CEditBoxSBCS and CEditBoxMBCS show a numbered message, put the last accepted text back
// and keep the focus. A loss of focus to a cancelling button (item 2, 3110 or 3033 while
// "IsDefultCancelBtnDown" is "True", which then gets WM_APP+3 with the edit's id), to the
// sheet's Cancel or to the entry's "*RelatedCtrlID:" control is not tested. The edit is
// subclassed so that CHotKeyEvent sees its keys first. CEditBox_Summary is a read-only box
// that shows several settings as text and opens a menu when it is entered.
#pragma once

#include "qvpf/checkstring.h"
#include "qvui/controls/ctrlbase.h"

#include <memory>
#include <string>

namespace Qvpf {

/// Posted to a cancelling button with the item id of the edit box whose loss-of-focus
/// check it put off (lParam; wParam 0).
inline constexpr UINT kDeferredCheckMessage = WM_APP + 3;

/// True when \p text is not empty and every character is white space (iswspace).
bool IsWhiteSpaceOnly(std::u16string text);
/// \p text with every "\n" as "\r\n", for multi-line edits.
std::u16string ExpandLineBreaks(const std::u16string& text);

class CEditBox : public CCtrlBase {
 public:
  CEditBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name)
      : CCtrlBase(owner, data, dialog, name, 3) {}
  /// Puts the edit's procedure back while it is still ours.
  ~CEditBox() override;
  /// The edit's subclass undone (RestoreEditProc).
  void DetachSubclasses() override { RestoreEditProc(); }

  /// Losses of focus are not tested any more. \returns true.
  bool Commit() override;
  /// Clears the committed flag, then the first update. \returns 0.
  int OnInitDone() override;
  /// As the base, then subclasses the edit (once). \returns the base's result.
  bool Update() override;
  /// EN_KILLFOCUS to OnKillFocus, EN_UPDATE to ApplyTextToFeature; 0 for the others.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The label, EM_LIMITTEXT with the maximum length and a new checker for the feature.
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// The display information's text into the edit, then the show state.
  void UpdateState() override;

  /// The window text into the display information when it differs. \returns 1.
  virtual LRESULT ApplyTextToFeature(CMsgInfo& message);
  /// Checks and writes (see the file comment). \returns 1.
  virtual LRESULT OnKillFocus(CMsgInfo& message);
  /// The length in UTF-16 units within the limits (both included) and CheckTextCode.
  virtual bool IsValueInRange(const std::u16string& text);
  virtual bool CheckTextCode(const std::u16string&) { return true; }
  /// "Units": 1 "Inches", 2 "Point", else 0 (millimetres).
  virtual int32_t GetUnitCode();
  /// The edit's text, at most 1023 characters.
  virtual std::u16string GetText();
  /// The text, the caret after its last character and nothing selected.
  virtual void SetEditText(const std::u16string& text);
  virtual bool IsInvalidValueText(const std::u16string&) { return false; }
  virtual void ShowInputError() {}
  /// Whether a loss of focus is to be tested now: false without a message, true for a
  /// notification other than EN_KILLFOCUS; for EN_KILLFOCUS only while neither busy nor
  /// committed and the focus went neither to a cancelling button nor to the related control.
  virtual bool ShouldTestFocusLoss(CMsgInfo* message);
  /// The subclassed edit's messages: CHotKeyEvent first; what it leaves goes on to the
  /// previous procedure.
  virtual LRESULT EditWindowProc(CMsgInfo& message);
  /// Subclasses the edit once; nothing without an edit.
  virtual void SubclassEdit();
  /// Whether the focus went to a cancelling button; one of items 2, 3110 or 3033 with
  /// "IsDefultCancelBtnDown" "True" gets WM_APP+3 with this edit's id.
  virtual bool IsCancelButtonFocused();
  /// Whether the focus went to the entry's "*RelatedCtrlID:" control (then the screen's
  /// update is requested).
  bool IsRelatedControlFocused(CMsgInfo* message);

  bool IsBusy() const { return m_busy; }
  bool IsCommitted() const { return m_committed; }
  CCheckStringCode* GetChecker() const { return m_checker.get(); }
  WNDPROC GetPreviousEditProc() const { return m_previousProc; }

 protected:
  void SetBusy(bool busy) { m_busy = busy; }
  void SetCommitted(bool committed) { m_committed = committed; }
  /// Undoes SubclassEdit now (the destructor's step), for a subclass whose own window
  /// subclass must go after it.
  void RestoreEditProc();
  /// The steps the SBCS and MBCS boxes share, over their last accepted text.
  bool IsValidChecked(std::u16string& lastAccepted);
  int OnInitDoneChecked(std::u16string& lastAccepted);
  LRESULT OnKillFocusChecked(CMsgInfo& message, std::u16string& lastAccepted);

 private:
  std::unique_ptr<CCheckStringCode> m_checker;
  bool m_busy = false;
  bool m_committed = false;
  WNDPROC m_previousProc = nullptr;
};

/// A box of single-byte text: a refused text shows message 54.
class CEditBoxSBCS : public CEditBox {
 public:
  using CEditBox::CEditBox;
  ~CEditBoxSBCS() override = default;

  /// Valid unless shown normally with a refused text: then message, focus and the last
  /// accepted text back. \returns the verdict.
  bool IsValid() override { return IsValidChecked(m_lastAccepted); }
  /// As the plain box, then the setting's text as the last accepted text.
  int OnInitDone() override { return OnInitDoneChecked(m_lastAccepted); }
  /// Accepted: written (the screen updated); refused: message, last accepted text, focus.
  LRESULT OnKillFocus(CMsgInfo& message) override {
    return OnKillFocusChecked(message, m_lastAccepted);
  }
  /// No double-byte character of the device's code page (with "*MinMaxSb:" ranges).
  bool CheckTextCode(const std::u16string& text) override;
  void ShowInputError() override;

  const std::u16string& GetLastAcceptedText() const { return m_lastAccepted; }

 protected:
  std::u16string m_lastAccepted;
};

/// A box of text in the device's code page or UTF-8; refusals as CEditBoxSBCS.
class CEditBoxMBCS : public CEditBox {
 public:
  using CEditBox::CEditBox;
  ~CEditBoxMBCS() override = default;

  bool IsValid() override { return IsValidChecked(m_lastAccepted); }
  int OnInitDone() override { return OnInitDoneChecked(m_lastAccepted); }
  LRESULT OnKillFocus(CMsgInfo& message) override {
    return OnKillFocusChecked(message, m_lastAccepted);
  }
  /// Double-byte characters within the feature's ranges; UTF-8 rules on a UTF-8 device.
  bool CheckTextCode(const std::u16string& text) override;
  /// Message 24 without UTF-8; with it 54 when the feature has "*MinMaxUnicode:", else 119.
  void ShowInputError() override;
  /// Cuts \p text to the maximum length: UTF-16 units on a UTF-8 device (no character
  /// split), else bytes of the device's code page. \returns true when it was cut.
  virtual bool FitToMaxLength(std::u16string& text);

  const std::u16string& GetLastAcceptedText() const { return m_lastAccepted; }

 protected:
  std::u16string m_lastAccepted;
};

/// A user identity: message 54 unless "pfsst_DeviceType" is "MF", then as the device's
/// text support says (119 with UTF-8, else 24).
class CEditBoxMBCS_UserID : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  void ShowInputError() override;
};

/// The window subclass of a summary box: no context menu, right clicks swallowed.
class CSubClass_Summary : public CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// A read-only box showing several settings; the concrete class builds the text (Update)
/// and names the menu that opens when the box is entered.
class CEditBox_Summary : public CEditBox {
 public:
  using CEditBox::CEditBox;
  ~CEditBox_Summary() override;
  /// The edit's subclass, then the summary subclass undone.
  void DetachSubclasses() override;

  /// Attaches the subclass, clears the committed flag, then the update. \returns 0.
  int OnInitDone() override;
  /// The concrete class's text builder: CEditBox::Update (binding and subclassing), then
  /// the summary text into the edit.
  bool Update() override = 0;
  /// EN_SETFOCUS moves the focus on and opens the menu (the screen updated when it ran);
  /// other notifications as the plain box.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// Window colours for the read-only edit. \returns the COLOR_WINDOW brush.
  LRESULT OnCtlColorStatic(CMsgInfo& message) override;

  /// Builds menu \p name through the factory and tracks it under the edit. \returns false
  /// for an empty name, else true.
  virtual bool OpenMenu(const std::string& name);
  virtual std::string GetMenuName() = 0;

  CSubClass_Summary& GetSubClass() { return m_subclass; }

 private:
  CSubClass_Summary m_subclass;
};

}  // namespace Qvpf
