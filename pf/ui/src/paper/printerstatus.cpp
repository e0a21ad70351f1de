// pf/ui/src/paper/printerstatus.cpp - the printer status button and device-link icon
#include "qvui/paper/printerstatus.h"

#include "qvpf/adcinfo.h"
#include "qvpf/bidiexe.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/userreg.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/paper/finisherpictures.h"
#include "win/shell.h"
#include "win/user.h"

#include <algorithm>
#include <cctype>

namespace Qvpf {
namespace {

// Opens the device's web page or runs a helper program from a button, and shows a link icon while
// a polled value is 1. The text checks at the top feed IsDeviceHostAddress, which a reported
// address must pass before it goes into a URL. For the icon, Init starts a timer, the timer
// message reads the link value into m_value and posts a refresh request to the dialog, and
// RefreshShowState turns m_value into visibility. Button and icon share RunBidiProgramWithUpdate.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool IsPort(std::string_view text) {
  // At most five digits keep n at or below 99999, so the sum can't overflow before the range test.
  // "0" and "65536" are refused, while "00080" passes as 80.
  if (text.empty() || text.size() > 5) return false;
  uint32_t n = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  return n >= 1 && n <= 65535;
}

bool IsIPv4(std::string_view text) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Two dots in a row, or a dot at either end, give an empty part. The three-digit limit and the
    // digit test also keep std::stoi below from throwing.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit))
      return false;
    if (std::stoi(std::string(part)) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

// Labels of letters, digits and hyphens (no hyphen at either end), at most 63 each and
// 253 in all; a name whose last label is all digits must be an IPv4 address.
bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  size_t start = 0;
  std::string_view last;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view label =
        text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (char c : label)
      if (!IsAlnum(c) && c != '-') return false;
    last = label;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // "10.0.0" ends in a digits-only label, so it goes to IsIPv4 and fails there with three parts.
  if (std::all_of(last.begin(), last.end(), IsDigit)) return IsIPv4(text);
  return true;
}

bool IsIPv6Literal(std::string_view text) {
  // Length and character set are tested here, not the grouping; 45 characters fit the longest form
  // with a dotted IPv4 tail.
  if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; });
}

}  // namespace

bool IsPrinterStatusButtonName(const std::string& name) {
  return name == "BTN_T003_InvokeEWS" || name == "BTN_T007_InvokeEWS" ||
         name == "BTN_T013_InvokeEWS" || name == "BTN_T016_InvokeEWS";
}

bool IsDeviceHostAddress(std::string_view address) {
  if (address.empty()) return false;
  if (address.front() == '[') {
    // "[::1]:8080" gives "::1" for the literal check and ":8080" as the rest; nothing but a port
    // may follow the bracket.
    const size_t close = address.find(']');
    if (close == std::string_view::npos || !IsIPv6Literal(address.substr(1, close - 1)))
      return false;
    const std::string_view rest = address.substr(close + 1);
    return rest.empty() || (rest.front() == ':' && IsPort(rest.substr(1)));
  }
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return IsHostName(address);
  // The first colon splits host from port. Without brackets "fe80::1" becomes host "fe80" and port
  // ":1", which IsPort refuses, so an IPv6 address needs its brackets.
  return IsHostName(address.substr(0, colon)) && IsPort(address.substr(colon + 1));
}

void OpenDeviceWebPage(CCtrlBase& control) {
  CADCInfomationControl run(control.GetDialogWindow(), control.GetDataMgr());
  if (run.IsLocalPort()) {
    run.StartLocalWebMonitor();
    return;
  }
  std::string address;
  // A failed run and a refused address both end here without a message. Slashes, spaces and "@"
  // fail the check, so the URL below gets just a host and an optional port.
  if (run.Run(CADCInfomationControl::kModeAddressOnly, address) != CADCInfomationControl::kRunOk ||
      !IsDeviceHostAddress(address))
    return;
  const std::u16string url = u"http://" + AnsiToWide(address) + u"/";
  ShellExecuteW(control.GetDialogWindow(), u"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void RunBidiProgramWithUpdate(CCtrlBase& control) {
  CBidiExe program;
  if (program.Init(control.GetDataMgr())) program.Run(true);
}

// --- CButton_PrinterStatus -----------------------------------------------------------------

CButton_PrinterStatus* CButton_PrinterStatus::Create(CSystemUIInfo* info, IDataMgr* data,
                                                     HWND dialog, const std::string& name,
                                                     const std::string& ownerText) {
  auto* button = new CButton_PrinterStatus(info, data, dialog, name, ownerText);
  button->SetLabelSuffixId(0);
  return button;
}

LRESULT CButton_PrinterStatus::OnCommand(CMsgInfo& message) {
  if (GetFeatureName() == "InvokeBidi")
    RunBidiProgramWithUpdate(*this);
  else
    OpenDeviceWebPage(*this);
  if (GetButtonWindow() != nullptr) SetFocus(GetButtonWindow());
  return CButton::OnCommand(message);
}

// --- CActionBitmap_BidiLink ----------------------------------------------------------------

CActionBitmap_BidiLink::~CActionBitmap_BidiLink() {
  // Mirrors Init, which starts the timer only together with a poller and for an existing window.
  if (m_poller != nullptr && GetControlWindow() != nullptr)
    KillTimer(GetControlWindow(), kBidiLinkTimer);
  m_poller.reset();
}

bool CActionBitmap_BidiLink::Init(CToolTip* tip) {
  // A poller that already exists keeps a repeated Init from starting the timer again. With no
  // callback given, the ticks arrive as WM_TIMER in OnWindowMessage.
  if (m_poller == nullptr && FeatureValueEquals(GetDataMgr(), "BiDirectionalCommunication", "On")) {
    m_poller = std::make_unique<BidiLinkPoller>();
    m_poller->printer = GetDataMgr()->GetPrinterHandle();
    if (GetControlWindow() != nullptr)
      SetTimer(GetControlWindow(), kBidiLinkTimer, kBidiLinkPeriod, nullptr);
  }
  return CActionBitmap::Init(tip);
}

void CActionBitmap_BidiLink::RefreshShowState() {
  // The base class goes first, so that the link value has the last word on visibility.
  CActionBitmap::RefreshShowState();
  HWND window = GetControlWindow();
  if (window == nullptr) return;
  const bool linked = m_value == 1;
  ShowWindow(window, linked ? SW_SHOW : SW_HIDE);
  EnableWindow(window, linked ? TRUE : FALSE);
}

bool CActionBitmap_BidiLink::Update() {
  CActionBitmap::Update();  // the show state, and with it the link state, applied
  return true;
}

LRESULT CActionBitmap_BidiLink::OnWindowMessage(CMsgInfo& message) {
  if (message.GetMessage() == WM_TIMER && m_poller != nullptr) {
    DWORD link = 0;
    // An unreadable value counts as 0, which hides the icon at the next refresh.
    if (!ReadUserRegDword(m_poller->printer, m_poller->subKey, u"BidiLink", link)) link = 0;
    m_value = static_cast<int32_t>(link);
    PostMessageW(GetDialogWindow(), kRefreshRequestMessage, static_cast<WPARAM>(GetControlId()), 0);
  }
  return CActionBitmap::OnWindowMessage(message);
}

LRESULT CActionBitmap_BidiLink::OnClick(CMsgInfo&) {
  RunBidiProgramWithUpdate(*this);
  return 1;
}

}  // namespace Qvpf
