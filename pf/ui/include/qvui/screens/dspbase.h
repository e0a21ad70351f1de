// pf/ui/include/qvui/screens/dspbase.h - the screen base and its message dispatch
// CDspBase is what every screen has: its sheet, the data manager, its layout template,
// the may-change flag, the parent window, its page handle and the deferred objects queued
// on it. CDspBasic adds the dialog window of the template's "Resource", the controls made
// by name from the template's children, the screen's tool tip and the translation of
// window messages into per-message operations that hand each one to its control.
#pragma once

#include "qvui/controls/ctrlbase.h"
#include "qvui/controls/tooltip.h"
#include "win/types.h"
#include "win/user.h"

#include <cstdint>
#include <list>
#include <string>

namespace Qvpf {

class CSystemUIInfo;
class IDataMgr;

/// The private messages between screens and controls.
inline constexpr UINT kSettingsChangedMessage = WM_APP + 1;  ///< refresh every control
inline constexpr UINT kRunDeferredMessage = WM_APP + 2;      ///< run the deferred objects
inline constexpr UINT kRebuildHotKeysMessage = WM_APP + 4;   ///< rebuild "HotKeyTable"

/// A deferred object a screen owns and runs once (on WM_APP+2 of a tab page).
class IDspOwnedObject {
 public:
  virtual ~IDspOwnedObject() = default;
  virtual void Run(HWND window) = 0;
};

class CDspBase {
 public:
  CDspBase(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange);
  CDspBase(const CDspBase&) = delete;
  CDspBase& operator=(const CDspBase&) = delete;
  /// Deletes the owned objects.
  virtual ~CDspBase();

  /// Shows the screen as a page. \returns the page handle, 0 when none was added.
  virtual LONG_PTR Create() = 0;
  virtual void SetParentWindow(HWND window) { m_parent = window; }
  virtual const std::string& GetTemplateName() const { return m_templateName; }
  virtual CSystemUIInfo* GetUIInfo() const { return m_info; }
  virtual IDataMgr* GetDataMgr() const { return m_data; }
  virtual HWND GetParentWindow() const { return m_parent; }
  virtual bool MayChangeSettings() const { return m_mayChange; }
  virtual LONG_PTR GetPageHandle() const { return m_page; }
  virtual void SetPageHandle(LONG_PTR page) { m_page = page; }
  /// Makes the settings of the data manager consistent before the sheet shows (once per
  /// data manager while \p check is set); \p window becomes the sheet's owner window
  /// (qvui/screens/dspprepare.h).
  virtual void PrepareSettings(bool check, HWND window);
  /// False only when "pfsst_UseToolTip" reads exactly "Off".
  virtual bool IsToolTipEnabled();
  /// Deletes every owned object in list order and empties the list.
  virtual void DeleteOwnedObjects();

  /// Queues \p object; the screen owns it from now on.
  void AddOwnedObject(IDspOwnedObject* object) { m_owned.push_back(object); }
  const std::list<IDspOwnedObject*>& GetOwnedObjects() const { return m_owned; }

 private:
  CSystemUIInfo* m_info;
  IDataMgr* m_data;
  std::string m_templateName;
  bool m_mayChange;
  HWND m_parent = nullptr;
  LONG_PTR m_page = 0;
  std::list<IDspOwnedObject*> m_owned;
};

class CDspBasic : public CDspBase {
 public:
  /// Reads the template's "Resource" (the dialog id; 0 without one), "*HelpTopic:" and the
  /// UI string its "Name" gives as the title.
  CDspBasic(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange);
  /// Deletes the controls, then the base deletes the owned objects.
  ~CDspBasic() override;

  virtual void SetInitialFocusControl(const std::string& name) { m_focusName = name; }
  virtual HWND GetWindow() const { return m_window; }
  virtual int32_t GetResourceId() const { return m_resourceId; }
  virtual const std::u16string& GetTitle() const { return m_title; }
  virtual void* GetExtraObject() const { return m_extra; }
  virtual void SetExtraObject(void* extra) { m_extra = extra; }
  /// Inits \p control (with the screen's tip when it wants tips) and keeps it; one whose
  /// Init fails is deleted at once.
  virtual void AddControl(CCtrlBase* control);
  /// Binds the screen to \p window through DWLP_USER and makes its tool tip (width 256).
  virtual void AttachWindow(HWND window);
  virtual LRESULT OnMessage(CMsgInfo& message);
  /// The constraint state refreshed, every control updated. \returns the ORed answers.
  virtual LRESULT OnUpdateRequest(CMsgInfo& message);
  /// Writes the controls' hot-key entries, joined, as "HotKeyTable". \returns 1.
  virtual LRESULT RebuildHotKeyTable(CMsgInfo& message);
  virtual LRESULT OnInitDialog(CMsgInfo&) { return 0; }
  virtual LRESULT OnNotify(CMsgInfo& message);
  virtual LRESULT OnDrawItem(CMsgInfo& message);
  virtual LRESULT OnCommand(CMsgInfo& message);
  virtual LRESULT OnHScroll(CMsgInfo& message);
  virtual LRESULT OnDateTimeChange(CMsgInfo& message);
  virtual LRESULT OnDeltaPos(CMsgInfo& message);
  virtual LRESULT OnClick(CMsgInfo& message);
  virtual LRESULT OnDblClk(CMsgInfo& message);
  virtual LRESULT OnItemChanged(CMsgInfo& message);
  virtual LRESULT OnListKeyDown(CMsgInfo& message);
  virtual LRESULT OnGetToolTipText(CMsgInfo& message);
  virtual LRESULT OnCtlColorStatic(CMsgInfo& message);
  /// Every control's OnInitDone, then the focus to the named control.
  /// \returns 0 when the named control got the focus, else 1.
  virtual LRESULT SetInitialFocus(CMsgInfo& message);
  virtual LRESULT OnDestroy(CMsgInfo&) { return 0; }
  /// The control of the message (or of the label clicked) shows its context menu.
  /// \returns 0.
  virtual LRESULT OnContextMenu(CMsgInfo& message);
  /// The control's help. \returns its answer, 0 without a control.
  virtual LRESULT OnHelp(CMsgInfo& message);
  /// True when every control is valid (also for none).
  virtual bool AreControlsValid();
  virtual bool Validate(CMsgInfo&) { return AreControlsValid(); }
  /// Every control's Commit in list order. \returns true.
  virtual bool CommitControls(CMsgInfo& message);
  /// The first control whose window is the message's target or whose id is its item id.
  virtual CCtrlBase* FindControlByMessage(CMsgInfo& message);
  virtual CCtrlBase* FindControlByTitleWindow(CMsgInfo& message);
  /// The controls of the template's children, made by the control factory.
  virtual void CreateControls();

  const std::list<CCtrlBase*>& GetControls() const { return m_controls; }
  CToolTip& GetToolTip() { return m_tip; }
  const std::string& GetHelpTopic() const { return m_helpTopic; }

  /// The screen a dialog window was bound to, or null.
  static CDspBasic* FromWindow(HWND window);

 private:
  int32_t m_resourceId = 0;
  HWND m_window = nullptr;
  std::string m_helpTopic;
  std::u16string m_title;
  CToolTip m_tip;
  std::list<CCtrlBase*> m_controls;
  void* m_extra = nullptr;
  std::string m_focusName;
};

/// Runs a dialog procedure's common steps: on WM_INITDIALOG binds \p screen (null: FALSE),
/// later messages go to the screen of DWLP_USER.
INT_PTR RunScreenDialogProc(CDspBasic* initScreen, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);

}  // namespace Qvpf
