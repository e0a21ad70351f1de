// pf/framework/include/qvpf/adcinfo.h - device configuration run
// One object performs one run that asks the device, over the network or a local port,
// which options are installed and what its trays hold, and sets the settings through the
// data manager it is given. The channel is qvpf/adcif.h, the answers' mapping
// qvpf/adcmap.h.
#pragma once

#include "qvpf/adcmap.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qvpf {

class CADCInterface;
class IDataMgr;

class CADCInfomationControl {
 public:
  /// Run results: 0 success, 8 found and selected with reservations (installed options
  /// not read), 1 cannot start or open or refused; any other value is the channel's code.
  static constexpr int32_t kRunOk = 0;
  static constexpr int32_t kRunCannotStart = 1;
  static constexpr int32_t kRunReserved = 8;

  /// Modes of a run.
  static constexpr uint16_t kModeUser = 1;
  static constexpr uint16_t kModeAddressOnly = 2;
  static constexpr uint16_t kModeSilent = 3;

  CADCInfomationControl(HWND owner, IDataMgr* dm);
  virtual ~CADCInfomationControl();
  CADCInfomationControl(const CADCInfomationControl&) = delete;
  CADCInfomationControl& operator=(const CADCInfomationControl&) = delete;

  /// A run in \p mode; \p address takes the device's address (unless a silent run without
  /// an address of its own skips the query).
  virtual int32_t Run(int mode, std::string& address);
  /// A user-started run that reports: the bidirectional feature "On" or "Off" and
  /// "ADCResult" from string 30107 (success) or 30108; on success the four
  /// "Caps...Changed" settings become "On".
  virtual int32_t RunAndReport(std::string& address);
  /// Silent run against \p address with \p community (ANSI): both are set as
  /// "NetworkAddress" and "CommunityName" for the run; "CommunityName" always, and
  /// "NetworkAddress" on failure, go back to their earlier values; on success the address
  /// the run returned stays and the four "Caps...Changed" settings become "On".
  int32_t RunWithAddress(const std::string& address, const std::string& community);
  int32_t ConfigureByAddress(const std::string& address, const std::string& community) {
    return RunWithAddress(address, community);
  }
  /// Whether the printer is on a local port the local channel serves (LPT1:-LPT3:, USB...)
  /// on a device that supports local configuration.
  bool IsLocalPort();
  /// Starts the local web monitor that the device's utility registered for this driver.
  /// \returns false when it is not registered or cannot be started.
  bool StartLocalWebMonitor();

  /// The answers of the last run (feature -> option).
  const AnswerMap& Answers() const { return m_answers; }

 protected:
  virtual bool ReadNetworkAddress(int32_t result);
  virtual bool ReadInstalledOptions();

  IDataMgr* m_dm;

 private:
  bool PrepareDeviceData();
  int32_t OpenAndSelectDevice();
  void CloseDevice();
  bool IsLocalAdcSupported();

  void* m_device = nullptr;
  HWND m_owner;
  uint16_t m_langId = 0;
  uint16_t m_mode = 0;
  std::string m_deviceDll;
  std::string m_sysObjectId;
  std::string m_libraryPath;
  std::string m_addResoDll;
  std::string m_driverName;
  std::string m_portName;
  std::string m_address;
  std::string m_community;
  std::u16string m_stringLibraries;
  AnswerMap m_answers;
  std::unique_ptr<CADCInterface> m_channel;
  bool m_local = false;
  bool m_addressRun = false;
};

/// Whether \p name is a bare file name (no folder, drive or "..").
bool IsBareFileName(const std::string& name);

}  // namespace Qvpf
