// pf/framework/include/qvpf/adcinfo.h - device configuration run
// One object performs one run that asks the device which options are installed and sets
// the settings through the data manager it is given.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class IDataMgr;

class CADCInfomationControl {
 public:
  /// Run results.
  static constexpr int32_t kRunOk = 0;
  static constexpr int32_t kRunCannotStart = 1;
  static constexpr int32_t kRunReserved = 8;

  CADCInfomationControl(HWND owner, IDataMgr* dm) : m_owner(owner), m_dm(dm) {}
  virtual ~CADCInfomationControl() = default;

  /// A run in \p mode (1 user-started, 2 address only, 3 silent); \p address in/out.
  /// No device channel is bound here: the run cannot start and answers 1.
  virtual int32_t Run(int mode, std::string& address);
  /// Silent run against \p address with \p community (ANSI): both are set as
  /// "NetworkAddress" and "CommunityName" for the run; "CommunityName" always, and
  /// "NetworkAddress" on failure, go back to their earlier values; on success the address
  /// the run returned stays and the four "Caps...Changed" settings become "On".
  int32_t RunWithAddress(const std::string& address, const std::string& community);
  int32_t ConfigureByAddress(const std::string& address, const std::string& community) {
    return RunWithAddress(address, community);
  }

 protected:
  HWND m_owner;
  IDataMgr* m_dm;
  bool m_addressRun = false;
};

}  // namespace Qvpf
