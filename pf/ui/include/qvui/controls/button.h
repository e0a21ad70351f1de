// pf/ui/include/qvui/controls/button.h - push buttons
// CButton is the control of a push button: its feature's "*Action:" says what a click does
// (a menu under the button, a dialog or a sheet at a named page, the screen's or all
// defaults), a button bound to "Help" shows the screen's help, and the label is the
// button's own text. Each button subclasses its window once so that pressing Cancel or
// Defaults does not run an edit box's kill-focus check, while a press abandoned outside
// the button replays it. CButtonSummary shows the summary icon and opens its menu under
// the summary box; CButton_DOT always ends its text in UI string 4.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// Sent to a button by an edit box that skipped its kill-focus check (lParam: the edit's
/// item id); the button answers 1.
inline constexpr UINT kDeferredCheckButtonMessage = WM_APP + 3;

class CButton : public CCtrlBase {
 public:
  CButton(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
          std::string templateName);
  /// Puts the saved procedure back while the window still runs the shared button
  /// procedure (a procedure chained over it keeps its chain) and clears GWLP_USERDATA.
  ~CButton() override;

  /// Runs Update. \returns 0.
  int OnInitDone() override;
  /// Any WM_COMMAND: "Help" shows the screen's help; otherwise the first "*Action:" value
  /// runs ("OpenMenu", "OpenDialog", "Default", "DefaultAll"; any other only focuses),
  /// then one refresh is asked. \returns 0 for "Help", else 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The label on flag 1; the state always; then the window subclassed (once).
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// The button is its own label.
  int32_t GetTitleId() const override { return GetControlId(); }
  /// The feature text, plus UI string 4 for an open action (not for "OpenVersions").
  std::u16string GetDisplayText() override;
  /// Buttons keep their font.
  void ApplyTitleFont() override {}
  /// "OK", "Cancel", "Help" and open actions keep \p state on a read-only sheet.
  int32_t LimitStateWhenReadOnly(int32_t state) override;
  /// The button's own subclass undone.
  void DetachSubclasses() override;

  virtual const std::string& GetTemplateName() const { return m_templateName; }
  /// The factory's menu \p name tracked under the button; the chosen command runs.
  virtual void OpenMenu(const std::string& name);
  /// The factory's dialog \p name with a snapshot: with three "*Action:" values a sheet at
  /// the page the third names, otherwise a plain dialog. Nothing for an unknown name.
  virtual void OpenActionDialog(const std::string& name);
  /// The screen template's features to their defaults. \returns the command's result.
  virtual int64_t ResetToDefault();
  virtual int64_t ResetToDefaultFuncID1646();
  /// Every feature of the sheet to its default. \returns the command's result.
  virtual int64_t ResetAllToDefault();
  /// The screen template's "*HelpTopic:" in the driver's help file; after the help key
  /// only resets "IsHelpHotKeyDown" and focuses the button.
  virtual void ShowHelp();
  virtual HWND GetButtonWindow() const { return GetControlWindow(); }
  /// Puts the shared button procedure on the window, the first time only.
  virtual void SubclassButton();
  /// Mouse down and up of the Cancel-like buttons set "IsDefultCancelBtnDown"; a release
  /// outside the button replays the deferred edit check; WM_APP+3 keeps the edit's id.
  virtual LRESULT ButtonWindowProc(CMsgInfo& message);

  /// Bound to "Defaults", "Cancel" or "DefaultAll".
  bool IsDefaultOrCancelButton() const;
  WNDPROC GetPreviousProc() const { return m_previousProc; }
  int32_t GetPendingCommandId() const { return m_pendingCommandId; }

  static LRESULT CALLBACK SharedButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::string m_templateName;
  WNDPROC m_previousProc = nullptr;
  int32_t m_pendingCommandId = 0;
};

/// The button beside a summary box: icon group 3045 of the "Layout" libraries, and its
/// menu under the summary control.
class CButtonSummary : public CButton {
 public:
  CButtonSummary(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                 std::string templateName, std::string summaryName);

  /// Sets the icon (none when no library holds it), then Update. \returns Update's result.
  int OnInitDone() override;
  /// As CButton's, under the "Resource" item of the summary control, else the button.
  void OpenMenu(const std::string& name) override;

  const std::string& GetSummaryName() const { return m_summaryName; }

 private:
  std::string m_summaryName;
};

/// A button whose text always ends in UI string 4.
class CButton_DOT : public CButton {
 public:
  using CButton::CButton;
  std::u16string GetDisplayText() override;
};

}  // namespace Qvpf
