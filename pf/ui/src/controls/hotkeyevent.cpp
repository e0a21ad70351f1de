// pf/ui/src/controls/hotkeyevent.cpp - the keyboard hook of subclassed edits
#include "qvui/controls/hotkeyevent.h"

#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/user.h"

#include <array>
#include <string>

namespace Qvpf {
namespace {

// Answers keyboard messages that reach an edit by updating options, asking for help or moving the
// focus. OnKey reads the message kept in m_message and returns 1 for a key it has dealt with and 0
// for one it leaves alone. Digits and letters pressed with Alt, apart from D and H, go on to
// OnMnemonic, which looks them up in a table text through HotKeyCharToKey. The delete-action class
// takes one case for itself and hands the rest to the base.
struct HotKeyCharEntry {
  char character;
  uint8_t key;
};

// Digits, then the letters other than D and H in lower and upper case: 58 entries.
constexpr std::array<HotKeyCharEntry, 58> MakeHotKeyCharTable() {
  std::array<HotKeyCharEntry, 58> table{};
  size_t n = 0;
  for (char c = '0'; c <= '9'; ++c) table[n++] = {c, static_cast<uint8_t>(c)};
  for (char c = 'a'; c <= 'z'; ++c) {
    // Ten digits plus two cases of 24 letters fill exactly 58 entries, so a change to this skip
    // needs a new array size too.
    if (c == 'd' || c == 'h') continue;
    // Virtual-key codes of letters equal their upper-case ASCII codes, so 'c' and 'C' both map to
    // 0x43.
    table[n++] = {c, static_cast<uint8_t>(c - 'a' + 'A')};
    table[n++] = {static_cast<char>(c - 'a' + 'A'), static_cast<uint8_t>(c - 'a' + 'A')};
  }
  return table;
}
constexpr auto kHotKeyCharTable = MakeHotKeyCharTable();

constexpr UINT kKeyD = 0x44;
constexpr UINT kKeyH = 0x48;

bool IsDigitOrLetterKey(UINT key) {
  return (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A);
}

}  // namespace

UINT HotKeyCharToKey(char c) {
  for (const auto& entry : kHotKeyCharTable)
    if (entry.character == c) return entry.key;
  // 0 can't match in OnMnemonic, because OnKey passes it digit and letter keys only.
  return 0;
}

void CHotKeyEvent::SetValue(const char* name, const char* value) {
  if (m_data != nullptr) m_data->SetOptionString(name, value);
}

LRESULT CHotKeyEvent::OnKey() {
  const auto key = static_cast<UINT>(m_message.GetWParam());
  switch (m_message.GetMessage()) {
    case WM_KEYDOWN:
      if (key != VK_F1) return 0;
      SetValue("IsHelpHotKeyDown", "True");
      if (m_control != nullptr && m_control->CheckValid()) m_control->OnHelp(m_message);
      return 1;
    case WM_SYSKEYDOWN:
      if (!IsDigitOrLetterKey(key)) return 0;
      if (key == kKeyD) {
        SetValue("IsDefultCancelBtnDown", "True");
        return 1;
      }
      if (key == kKeyH) {
        if (m_control != nullptr && !m_control->CheckValid()) SetValue("IsHelpHotKeyDown", "True");
        return 1;
      }
      OnMnemonic(key);
      return 1;
    case WM_SYSKEYUP:
      if (key != kKeyD) return 0;
      SetValue("IsDefultCancelBtnDown", "False");
      return 1;
  }
  return 0;
}

void CHotKeyEvent::OnMnemonic(UINT key) {
  // SendMessageW returns after the window has processed the message, so the table is read only
  // then.
  if (m_screen != nullptr) SendMessageW(m_screen, kRebuildHotKeyTableMessage, 0, 0);
  std::string table;
  if (m_data == nullptr || FAILED(m_data->GetOptionString("HotKeyTable", table))) return;
  for (char c : table) {
    // The first matching character ends the search, so a repeated one has no further effect.
    if (HotKeyCharToKey(c) != key) continue;
    if (m_control != nullptr && !m_control->CheckValid()) SetFocus(m_window);
    return;
  }
}

LRESULT CHotKeyEvent_DeleteAction::OnKey() {
  if (m_message.GetMessage() == WM_SYSKEYDOWN && m_message.GetWParam() == kKeyD &&
      m_control != nullptr && !m_control->CheckValid()) {
    SetFocus(m_window);
    return 1;
  }
  return CHotKeyEvent::OnKey();
}

}  // namespace Qvpf
