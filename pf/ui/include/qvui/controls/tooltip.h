// pf/ui/include/qvui/controls/tooltip.h - the one tool-tip window of a screen
// Controls register their windows (their text asked for with TTN_GETDISPINFOW) or a
// rectangle of the owner window with a fixed text. Every message that carries a tool
// gets a zero-filled TOOLINFOW of the record size the running Windows expects.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// The TOOLINFOW size of Windows 2000, and of every later Windows.
inline constexpr uint32_t kToolRecordSizeWindows2000 = 64;
inline constexpr uint32_t kToolRecordSize = 72;

class CToolTip {
 public:
  CToolTip() = default;
  CToolTip(const CToolTip&) = delete;
  CToolTip& operator=(const CToolTip&) = delete;
  /// The window goes with its owner.
  virtual ~CToolTip() = default;

  /// Makes the topmost "tooltips_class32" popup of \p owner; \p maxWidth (when not 0)
  /// makes longer tips wrap. \returns false when the window cannot be made.
  virtual bool Create(HWND owner, int maxWidth);
  virtual bool AddRectTool(UINT_PTR id, const RECT& rect, const std::u16string& text);
  virtual bool AddWindowToolText(HWND window, const std::u16string& text);
  /// A tool whose text the window's parent gives on demand (LPSTR_TEXTCALLBACKW).
  virtual bool AddWindowTool(HWND window);
  virtual void SetToolText(HWND window, const std::u16string& text);
  virtual LRESULT SetRectToolText(UINT_PTR id, const std::u16string& text);
  virtual LRESULT SetRectToolRect(UINT_PTR id, const RECT& rect);
  virtual LRESULT Update();

  HWND GetWindow() const { return m_window; }
  uint32_t GetToolRecordSize() const { return m_recordSize; }

 private:
  LRESULT SendTool(UINT message, UINT flags, UINT_PTR id, const RECT* rect, LPWSTR text,
                   HINSTANCE instance);

  HWND m_owner = nullptr;
  HWND m_window = nullptr;
  uint32_t m_recordSize = kToolRecordSize;
};

}  // namespace Qvpf
