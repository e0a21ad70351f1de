// pf/ui/include/qvui/controls/ctrlbase.h - the control base, window messages and subclassing
// CCtrlBase ties one layout entry to its two dialog items (the control, layout attribute
// "Resource", and its label, "Title") and, through a display-information object, to the
// feature the layout binds to the name: the refresh cycle by change flags, showing and
// greying by display state, the label text with its suffix, the one bold title font of
// the process, tool-tip texts, help, hot-key letters and "*Action:" handling. CMsgInfo is
// one window message on its way to a control; CSubClassBase replaces the procedure of a
// window that its owner does not own.
#pragma once

#include "win/types.h"
#include "win/user.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CDspInfo;
class CSystemUIInfo;
class CToolTip;
class IDataMgr;

/// Change flags of a refresh.
inline constexpr uint8_t kChangeFeature = 1;
inline constexpr uint8_t kChangeState = 2;
inline constexpr uint8_t kChangeOptionStates = 4;

/// The refresh request a handler posts to its screen once per message.
inline constexpr UINT kRefreshRequestMessage = WM_APP + 1;

/// One window message as the procedures of screens and controls hand it on.
class CMsgInfo {
 public:
  CMsgInfo(UINT message, WPARAM wParam, LPARAM lParam, HWND window)
      : m_message(message), m_wParam(wParam), m_lParam(lParam), m_window(window) {}
  virtual ~CMsgInfo() = default;

  /// The window the message concerns: the tool of TTN_GETDISPINFOW, the item of WM_HELP,
  /// WM_CONTEXTMENU's window (its child under the point when it is the receiver itself),
  /// lParam of WM_COMMAND, WM_HSCROLL, WM_VSCROLL and WM_CTLCOLORSTATIC; else null.
  HWND GetTargetWindow() const;
  /// Posts WM_APP+1 to the receiving window, at most once per message.
  void RequestUpdate();

  UINT GetMessage() const { return m_message; }
  WPARAM GetWParam() const { return m_wParam; }
  LPARAM GetLParam() const { return m_lParam; }
  HWND GetWindow() const { return m_window; }
  bool IsUpdatePosted() const { return m_updatePosted; }

 private:
  UINT m_message;
  WPARAM m_wParam;
  LPARAM m_lParam;
  HWND m_window;
  bool m_updatePosted = false;
};

/// Subclassing through the window property "QvpfSubClassInfo". The owner destroys the
/// object; one destroyed while its window lives detaches first.
class CSubClassBase {
 public:
  CSubClassBase() = default;
  CSubClassBase(const CSubClassBase&) = delete;
  CSubClassBase& operator=(const CSubClassBase&) = delete;
  /// Detaches from a window that still lives: the property goes, and the previous
  /// procedure comes back while the window's procedure is still the shared one.
  virtual ~CSubClassBase();

  /// Keeps \p window, sets its property to this object and, unless it already runs the
  /// shared procedure, puts that in place keeping the previous one. False for null.
  bool Attach(HWND window);
  /// Undoes Attach now (the destructor's step); nothing when not attached.
  void Detach();
  /// The previous procedure, else DefWindowProcW.
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  /// The one procedure of all subclassed windows; restores the previous procedure and
  /// removes the property after the object has seen WM_DESTROY.
  static LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND GetWindow() const { return m_window; }
  WNDPROC GetPreviousProc() const { return m_previous; }

 private:
  HWND m_window = nullptr;
  WNDPROC m_previous = nullptr;
};

/// The current text of \p feature "_CustomName"; false when unreadable or empty.
bool GetFeatureCustomName(IDataMgr* data, const std::string& feature, std::u16string& name);

class CCtrlBase {
 public:
  /// Reads the "Resource" and "Title" items of \p name and counts the control as live.
  CCtrlBase(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
            int32_t suffixId);
  CCtrlBase(const CCtrlBase&) = delete;
  CCtrlBase& operator=(const CCtrlBase&) = delete;
  /// The last control of the process deletes the shared title font.
  virtual ~CCtrlBase();

  /// Binds the display information (a second call does nothing) and registers the control
  /// window with \p tip. \returns false, the control hidden, when it is not available.
  virtual bool Init(CToolTip* tip);
  virtual void SetShowState(int32_t state, HWND window);
  virtual void RefreshShowState();
  virtual void ApplyShowState(HWND window);
  virtual bool IsControlId(int32_t id) const;
  virtual bool IsControlWindow(HWND window) const;
  virtual bool IsTitleWindow(HWND window) const;
  virtual bool IsValid() { return true; }
  virtual bool CheckValid() { return IsValid(); }
  virtual bool Commit() { return false; }
  virtual int OnInitDone() { return 0; }
  /// The change flags and the value read, then ApplyChanges. \returns false.
  virtual bool Update();
  virtual LRESULT OnCommand(CMsgInfo&) { return 0; }
  virtual LRESULT OnHScroll(CMsgInfo&) { return 0; }
  /// The tip text by layout type and feature, without accelerator marks, kept as the
  /// shown text whose characters the NMTTDISPINFOW points to.
  virtual LRESULT OnGetToolTipText(CMsgInfo& message);
  virtual LRESULT OnDateTimeChange(CMsgInfo&) { return 0; }
  virtual LRESULT OnDeltaPos(CMsgInfo&) { return 0; }
  virtual LRESULT OnDrawItem(const DRAWITEMSTRUCT&) { return 0; }
  virtual LRESULT OnCtlColorStatic(CMsgInfo&) { return 0; }
  virtual LRESULT OnClick(CMsgInfo&) { return 0; }
  virtual LRESULT OnDblClk(CMsgInfo&) { return 0; }
  virtual LRESULT OnItemChanged(CMsgInfo&) { return 0; }
  virtual LRESULT OnListKeyDown(CMsgInfo&) { return 0; }
  /// With a "*HelpTopic:", the "MN_ContextMenu" tracked at the click point.
  /// \returns 1 when a command of it ran, else 0.
  virtual LRESULT OnContextMenu(CMsgInfo& message);
  /// WM_HELP: after the help key only resets "IsHelpHotKeyDown" and focuses the control;
  /// otherwise shows "<help file>::<topic>" when the entry has a "*HelpTopic:".
  virtual LRESULT OnHelp(CMsgInfo& message);
  virtual bool IsToolTipEnabled();
  /// The hot-key letters of the label, or else of the options, as UTF-8.
  virtual std::string& GetHotKeyEntry(std::string& out);
  virtual uint8_t GetChangeFlags();
  virtual void UpdateLabel(uint8_t flags, bool valueChanged);
  virtual void UpdateState();
  virtual void ApplyChanges(uint8_t flags, bool valueChanged);
  virtual bool RebindFeature();
  /// Whether the window's text (measured without the window's font) fits its client width.
  virtual bool IsTextFitting(HWND window);
  /// The width in pixels of \p text in the dialog's font on the control's window; 0 without
  /// a device context.
  int32_t MeasureInDialogFont(const std::u16string& text);
  virtual bool HasDspInfo() const { return m_dspInfo != nullptr; }
  virtual void SetLabelText();
  virtual bool GetActionArgument(std::string& out);
  virtual bool HasOpenAction();
  virtual CSystemUIInfo* GetUIInfo() const { return m_owner; }
  virtual IDataMgr* GetDataMgr() const { return m_data; }
  virtual const std::string& GetControlName() const { return m_name; }
  virtual CDspInfo* GetDspInfo() const { return m_dspInfo; }
  virtual void SetDspInfo(CDspInfo* info);
  virtual HWND GetDialogWindow() const { return m_dialog; }
  virtual HWND GetControlWindow() const { return m_control; }
  virtual HWND GetTitleWindow() const { return m_title; }
  virtual int32_t GetControlId() const { return m_controlId; }
  virtual int32_t GetTitleId() const { return m_titleId; }
  virtual std::string GetFeatureName() const;
  virtual int32_t GetDisplayState() const;
  virtual std::u16string GetFeatureText() const;
  virtual void SetLabelSuffixId(int32_t id) { m_suffixId = id; }
  virtual int32_t GetLabelSuffixId() const { return m_suffixId; }
  virtual void SetShownText(const std::u16string& text) { m_shown = text; }
  virtual const std::u16string& GetShownText() const { return m_shown; }
  /// The label text: the feature text's variant for this control plus the suffix; the
  /// bare feature text, the shown text kept, when the suffix string is missing.
  virtual std::u16string GetDisplayText();
  virtual bool IsAvailable();
  virtual std::u16string& SelectTextForControl(std::u16string& out, const std::u16string& text);
  /// Moves \p window by \p offset layout units; the x unit comes from the font's tmWeight.
  virtual bool MoveByLayoutOffset(POINT offset, HWND window);
  virtual std::string& GetHelpTopic(std::string& out);
  /// "*Action:" "OpenDialog" <name> of option \p index opens that dialog.
  virtual LRESULT RunOptionAction(uint32_t index);
  /// Runs the screen factory's dialog \p name over the dialog window with a settings
  /// snapshot, through the job-type or custom-size command for their dialogs.
  /// \returns the dialog's answer; 0 when the factory makes no dialog of the name.
  virtual LRESULT OpenDialog(const std::string& name);
  virtual void ApplyTitleFont();
  virtual bool UseBoldTitleFont();
  virtual int32_t LimitStateWhenReadOnly(int32_t state);
  virtual int32_t GetShowState(HWND window);
  /// Undoes every window subclass the control put in place (each only while the window
  /// still runs its procedure), so that no later message reaches it. A control whose own
  /// members go before its family's destructor runs calls it first.
  virtual void DetachSubclasses() {}

  /// The controls alive in the process, and the shared title font (null until made).
  static LONG LiveControlCount();
  static HFONT SharedTitleFont();

 private:
  CSystemUIInfo* m_owner;
  IDataMgr* m_data;
  HWND m_dialog;
  HWND m_title = nullptr;
  int32_t m_titleId = 0;
  HWND m_control = nullptr;
  int32_t m_controlId = 0;
  std::string m_name;
  CDspInfo* m_dspInfo = nullptr;
  std::u16string m_shown;
  int32_t m_suffixId;
};

}  // namespace Qvpf
