// pf/ui/include/qvui/controls/hotkeyevent.h - the keyboard hook of subclassed edits
// CHotKeyEvent sees each key message of an edit (of an edit box or an edit combo box)
// before the edit does. F1, Alt+D, Alt+H and the Alt mnemonics of the screen's other
// controls become the screen's values "IsHelpHotKeyDown", "IsDefultCancelBtnDown" (spelt
// so) and "HotKeyTable", so that an edit whose input is refused keeps the focus and no
// help or other control is reached past it. CHotKeyEvent_DeleteAction serves screens on
// which Alt+D is the mnemonic of a Delete button.
#pragma once

#include "qvui/controls/ctrlbase.h"
#include "win/types.h"

#include <cstdint>

namespace Qvpf {

class IDataMgr;

/// The screen's request to rebuild "HotKeyTable" from its controls' mnemonics.
inline constexpr UINT kRebuildHotKeyTableMessage = WM_APP + 4;

/// The virtual key of mnemonic \p c: its own code for a digit, the upper-case letter's for
/// a letter other than D and H (either case); 0 for any other character. The first of the
/// 58 entries of the table that has \p c wins.
UINT HotKeyCharToKey(char c);

class CHotKeyEvent {
 public:
  /// One message \p message of \p window (the edit that gets the focus back) of
  /// \p control; \p screen is the dialog that rebuilds the hot-key table.
  CHotKeyEvent(const CMsgInfo& message, IDataMgr* data, CCtrlBase* control, HWND window,
               HWND screen)
      : m_message(message), m_data(data), m_control(control), m_window(window), m_screen(screen) {}
  virtual ~CHotKeyEvent() = default;

  /// \returns 1 when the key was handled (the edit must not see it), else 0.
  virtual LRESULT OnKey();

 protected:
  /// Alt with a digit or letter other than D and H: the table rebuilt and walked; the
  /// first mnemonic of the pressed key brings the focus back while the input is refused.
  void OnMnemonic(UINT key);
  void SetValue(const char* name, const char* value);

  CMsgInfo m_message;
  IDataMgr* m_data;
  CCtrlBase* m_control;
  HWND m_window;
  HWND m_screen;
};

class CHotKeyEvent_DeleteAction : public CHotKeyEvent {
 public:
  using CHotKeyEvent::CHotKeyEvent;
  /// Alt+D while the input is refused only brings the focus back; everything else as the
  /// base.
  LRESULT OnKey() override;
};

}  // namespace Qvpf
