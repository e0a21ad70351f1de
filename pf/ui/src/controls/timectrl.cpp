// pf/ui/src/controls/timectrl.cpp - time-of-day pickers
#include "qvui/controls/timectrl.h"

#include "qvui/controls/dspinfo.h"
#include "win/commctrl.h"

namespace Qvpf {
namespace {

// Ties a time picker to an option value that holds the hour in bits 8 to 15 and the minute in the
// low byte. UpdateState unpacks the value into the picker, and OnDateTimeChange packs the user's
// choice and writes it back. Because KeepLastChild overwrites its result at each call, the last
// child enumerated remains, and IsControlWindow accepts it as part of the control.
BOOL CALLBACK KeepLastChild(HWND child, LPARAM last) {
  *reinterpret_cast<HWND*>(last) = child;
  return TRUE;
}

}  // namespace

bool CTimeCtrl::IsControlWindow(HWND window) const {
  return window != nullptr && (window == GetControlWindow() || window == m_child);
}

int CTimeCtrl::OnInitDone() {
  Update();
  return 0;
}

void CTimeCtrl::UpdateLabel(uint8_t, bool) {
  SetLabelText();
  SendMessageW(GetControlWindow(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(kTimeCtrlFormat));
}

void CTimeCtrl::UpdateState() {
  HWND picker = GetControlWindow();
  if (const CDspInfo* info = GetDspInfo(); info != nullptr && picker != nullptr) {
    SYSTEMTIME time{};
    // The current time is read first so that the date and seconds sent back are valid; only hour
    // and minute are replaced.
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    const auto value = static_cast<uint32_t>(info->GetValue());
    time.wHour = static_cast<WORD>((value >> 8) & 0xFF);
    time.wMinute = static_cast<WORD>(value & 0xFF);
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    HWND last = nullptr;
    EnumChildWindows(picker, KeepLastChild, reinterpret_cast<LPARAM>(&last));
    m_child = last;
  }
  RefreshShowState();
}

LRESULT CTimeCtrl::OnDateTimeChange(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  SYSTEMTIME time{};
  SendMessageW(GetControlWindow(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  // For 13:45 this stores 13 * 256 + 45 = 3373, which UpdateState splits into 13 and 45 again.
  info->SetValue((time.wHour & 0xFF) * 256 + (time.wMinute & 0xFF));
  info->WriteValue();
  return 1;
}

}  // namespace Qvpf
