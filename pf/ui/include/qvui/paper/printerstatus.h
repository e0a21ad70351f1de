// pf/ui/include/qvui/paper/printerstatus.h - the printer status button and device-link icon
// The status button opens the device's own web page (a local monitor program for a
// printer on a local port) or, bound to "InvokeBidi", starts the device status program
// with its update flag. The device-link icon (CActionBitmap_BidiLink, declared with the
// feature pictures and built in printerstatus.cpp) polls the status program's "BidiLink"
// value every 5 seconds while bidirectional communication is on.
#pragma once

#include "qvui/controls/button.h"

#include <memory>
#include <string>
#include <string_view>

namespace Qvpf {

class IDataMgr;

/// The icon's timer and its period.
inline constexpr UINT_PTR kBidiLinkTimer = 1;
inline constexpr UINT kBidiLinkPeriod = 5000;

/// One of "BTN_T003_InvokeEWS", "BTN_T007_InvokeEWS", "BTN_T013_InvokeEWS",
/// "BTN_T016_InvokeEWS".
bool IsPrinterStatusButtonName(const std::string& name);

/// Whether \p address may go into the device's URL: a host name, an IPv4 address or a
/// bracketed IPv6 literal, each with an optional port.
bool IsDeviceHostAddress(std::string_view address);

/// Opens the device's page: the local web monitor for a printer on a local port, else
/// "http://<address>/" of an address-only device query. Nothing when the query fails or
/// its address is not a host address.
void OpenDeviceWebPage(CCtrlBase& control);
/// Starts the device status program with the quoted printer name and " -u".
void RunBidiProgramWithUpdate(CCtrlBase& control);

class CButton_PrinterStatus : public CButton {
 public:
  /// The button of \p name: label suffix 0, \p ownerText as its template name.
  static CButton_PrinterStatus* Create(CSystemUIInfo* info, IDataMgr* data, HWND dialog,
                                       const std::string& name, const std::string& ownerText);
  ~CButton_PrinterStatus() override = default;

  /// "InvokeBidi": the status program with its update flag; else the device's page. Then
  /// the focus to the button and the generic command. \returns its answer.
  LRESULT OnCommand(CMsgInfo& message) override;

 private:
  using CButton::CButton;
};

/// Where the device-link icon reads the link state: the printer and the sub-key of its
/// user key.
struct BidiLinkPoller {
  HANDLE printer = nullptr;
  std::u16string subKey = u"Printer Bidi";
};

}  // namespace Qvpf
