// pf/ui/src/controls/tooltip.cpp - the screen's tool-tip window
#include "qvui/controls/tooltip.h"

#include "qvpf/environment.h"
#include "qvui/entry/ui_entry.h"
#include "win/commctrl.h"
#include "win/user.h"

#include <cstring>

namespace Qvpf {

// Wraps one tool-tip window and the tools registered with it. Create must succeed first, since
// SendTool and Update do nothing and return 0 without a window. The add, text and rectangle
// methods all go through SendTool, which builds the record; a tool is identified by the owner
// window together with its id, or with its window handle as the id.
bool CToolTip::Create(HWND owner, int maxWidth) {
  m_owner = owner;
  // The common controls check the record's size, so it is chosen by Windows version before the
  // first tool is sent.
  m_recordSize = GetWindowsVersionKind() == 1 ? kToolRecordSizeWindows2000 : kToolRecordSize;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  m_window = CreateWindowExW(WS_EX_TOPMOST, u"tooltips_class32", nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, UiModule(), nullptr);
  if (m_window == nullptr) return false;
  // Setting a maximum width also lets long tips wrap onto several lines; 0 leaves the default of a
  // single line.
  if (maxWidth != 0) SendMessageW(m_window, TTM_SETMAXTIPWIDTH, 0, maxWidth);
  return true;
}

LRESULT CToolTip::SendTool(UINT message, UINT flags, UINT_PTR id, const RECT* rect, LPWSTR text,
                           HINSTANCE instance) {
  if (m_window == nullptr) return 0;
  // The record is as long as the running Windows expects, and zero-filled.
  alignas(TOOLINFOW) unsigned char record[sizeof(TOOLINFOW)] = {};
  TOOLINFOW info{};
  info.cbSize = m_recordSize;
  info.uFlags = flags;
  info.hwnd = m_owner;
  info.uId = id;
  if (rect != nullptr) info.rect = *rect;
  info.hinst = instance;
  info.lpszText = text;
  // The smaller of both sizes bounds the copy, so a larger m_recordSize cannot read past info.
  std::memcpy(record, &info, m_recordSize < sizeof(info) ? m_recordSize : sizeof(info));
  return SendMessageW(m_window, message, 0, reinterpret_cast<LPARAM>(record));
}

bool CToolTip::AddRectTool(UINT_PTR id, const RECT& rect, const std::u16string& text) {
  // TTF_SUBCLASS lets the tool-tip window watch the owner's mouse messages itself, so no messages
  // need relaying.
  return SendTool(TTM_ADDTOOLW, TTF_SUBCLASS, id, &rect, const_cast<LPWSTR>(text.c_str()),
                  nullptr) != 0;
}

bool CToolTip::AddWindowToolText(HWND window, const std::u16string& text) {
  // With TTF_IDISHWND the id is a window handle and the tool covers that whole window, which is
  // why no rectangle is passed.
  return SendTool(TTM_ADDTOOLW, TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(window),
                  nullptr, const_cast<LPWSTR>(text.c_str()), nullptr) != 0;
}

bool CToolTip::AddWindowTool(HWND window) {
  // The callback value stores no text: the control requests it by notification to the owner when
  // the tip is about to show.
  return SendTool(TTM_ADDTOOLW, TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(window),
                  nullptr, LPSTR_TEXTCALLBACKW, UiModule()) != 0;
}

void CToolTip::SetToolText(HWND window, const std::u16string& text) {
  SendTool(TTM_UPDATETIPTEXTW, TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(window),
           nullptr, const_cast<LPWSTR>(text.c_str()), UiModule());
  Update();
}

LRESULT CToolTip::SetRectToolText(UINT_PTR id, const std::u16string& text) {
  return SendTool(TTM_UPDATETIPTEXTW, TTF_SUBCLASS, id, nullptr, const_cast<LPWSTR>(text.c_str()),
                  nullptr);
}

LRESULT CToolTip::SetRectToolRect(UINT_PTR id, const RECT& rect) {
  // The id must be the one given to AddRectTool, otherwise no tool matches.
  return SendTool(TTM_NEWTOOLRECTW, TTF_SUBCLASS, id, &rect, nullptr, nullptr);
}

LRESULT CToolTip::Update() {
  return m_window != nullptr ? SendMessageW(m_window, TTM_UPDATE, 0, 0) : 0;
}

}  // namespace Qvpf
