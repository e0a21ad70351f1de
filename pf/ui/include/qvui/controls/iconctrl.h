// pf/ui/include/qvui/controls/iconctrl.h - icon controls
// CIconCtrl draws a 32 x 32 icon over a 40 x 40 background icon, both of the first
// "Layout" library that holds the icon, scaled by the resolution of the DC it paints on;
// it always has a tool tip: the label followed by the current option's text.
// CClickIconCtrl is a button of that: backgrounds 28300 normal, 28302 under the pointer,
// 28301 pressed (the icon one pixel right and down), the icon the current option's
// "*Icon:", and a release after a press selects the next selectable option.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// The background icons of an icon button.
inline constexpr uint32_t kIconBackgroundNormal = 28300;
inline constexpr uint32_t kIconBackgroundPressed = 28301;
inline constexpr uint32_t kIconBackgroundHover = 28302;

class CIconCtrl : public CCtrlBase {
 public:
  /// Label suffix 3.
  CIconCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name);
  /// Puts the window's procedure back while it is still this control's.
  ~CIconCtrl() override;
  /// The window's own procedure back (see the destructor).
  void DetachSubclasses() override;

  /// Keeps \p tip for the tip text, then the base Init.
  bool Init(CToolTip* tip) override;
  /// SubclassWindow, then Update. \returns 0.
  int OnInitDone() override;
  /// The change flags and value, UpdateIcon, the tip text, the label and state, then
  /// always Redraw, whose answer it returns.
  bool Update() override;
  /// Points the notification at the tip text. \returns 0.
  LRESULT OnGetToolTipText(CMsgInfo& message) override;
  /// Always true: icons have a tool tip.
  bool IsToolTipEnabled() override { return m_toolTipEnabled; }

  virtual void SetIconId(uint32_t id) { m_iconId = id; }
  virtual void SetBackgroundIconId(uint32_t id) { m_backgroundId = id; }
  /// WM_PAINT to OnPaint, everything else to the previous procedure.
  virtual LRESULT OnWindowMessage(CMsgInfo& message);
  /// Invalidates and erases the dialog over the control, children and frames too.
  virtual bool Redraw();
  virtual void SetToolTip(CToolTip* tip) { m_toolTip = tip; }
  virtual CToolTip* GetToolTip() const { return m_toolTip; }
  /// With a tool tip: the label without accelerator marks and the current option's text.
  virtual void UpdateToolTipText();
  virtual POINT GetIconPosition() { return POINT{0, 0}; }
  virtual POINT GetBackgroundPosition() { return POINT{0, 0}; }
  virtual POINT GetBackgroundSize() { return POINT{40, 40}; }
  virtual POINT GetIconSize() { return POINT{32, 32}; }
  /// Icon \p id of \p module at \p position with \p size, both at 96 dpi.
  virtual void DrawIcon(HMODULE module, HDC dc, uint32_t id, POINT position, POINT size);
  /// \p point of 96 dpi at the resolution of \p dc.
  virtual POINT ScaleToDpi(HDC dc, POINT point);
  /// The background, then the icon, from the "Layout" library holding the icon. \returns 1.
  virtual LRESULT OnPaint(CMsgInfo& message);
  virtual RECT GetRectInDialog();
  virtual bool NeedsRedraw() { return true; }
  /// The saved procedure; DefWindowProcW while none is saved.
  virtual LRESULT CallPreviousProc(CMsgInfo& message);
  /// Installs the control's procedure once (the object kept in GWLP_USERDATA).
  virtual void SubclassWindow();
  /// Nothing here: the ids are the ones set.
  virtual void UpdateIcon() {}

  uint32_t GetIconId() const { return m_iconId; }
  uint32_t GetBackgroundIconId() const { return m_backgroundId; }
  const std::u16string& GetToolTipText() const { return m_toolTipText; }

 private:
  static LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC m_previous = nullptr;
  uint32_t m_iconId = 0;
  uint32_t m_backgroundId = 0;
  CToolTip* m_toolTip = nullptr;
  std::u16string m_toolTipText;
  bool m_toolTipEnabled = true;
};

/// Mouse states of an icon button.
inline constexpr int32_t kIconNormal = 0;
inline constexpr int32_t kIconHover = 1;
inline constexpr int32_t kIconPressed = 2;
inline constexpr int32_t kIconClicked = 3;

class CClickIconCtrl : public CIconCtrl {
 public:
  /// The icon at (\p iconX, \p iconY) on its background.
  CClickIconCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                 int32_t iconX, int32_t iconY)
      : CIconCtrl(owner, data, dialog, name), m_iconX(iconX), m_iconY(iconY) {}

  /// The icon control's OnInitDone, then the normal background. \returns 0.
  int OnInitDone() override;
  /// The pointer, the button and the paint messages to their handlers; a double click
  /// counts as a second press.
  LRESULT OnWindowMessage(CMsgInfo& message) override;
  /// (icon x, icon y), one pixel right and down while pressed.
  POINT GetIconPosition() override;
  /// The icon of the current option's "*Icon:".
  void UpdateIcon() override;

  /// The hand cursor while the window is enabled and visible. \returns 1.
  virtual LRESULT OnSetCursor(CMsgInfo& message);
  virtual void OnLButtonDown(CMsgInfo& message);
  /// After a press: the click, then one refresh.
  virtual void OnLButtonUp(CMsgInfo& message);
  virtual void OnMouseMove(CMsgInfo& message);
  virtual void OnMouseLeave(CMsgInfo& message);
  /// Selects the next selectable option. \returns 1.
  LRESULT OnClick(CMsgInfo& message) override;
  virtual void TrackMouseLeave();
  /// The second of exactly two "*Icon:" values of the current option; 0 otherwise.
  virtual uint32_t GetIconIdFromFeature();
  /// The background of the mouse state; a clicked button keeps the one it has.
  virtual void UpdateBackground();
  virtual POINT ShiftWhenPressed(POINT position);

  int32_t GetMouseState() const { return m_mouseState; }

 private:
  int32_t m_mouseState = kIconNormal;
  int32_t m_iconX;
  int32_t m_iconY;
};

}  // namespace Qvpf
