// pf/framework/include/qvpf/devicemodelmgr.h - the device-model manager's interface
// The one object through which the code above the framework reads and changes the
// settings of one printer. Only the operations in use so far are declared here; the
// others join them in their slot order.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class IDeviceModelMgr {
 public:
  virtual ~IDeviceModelMgr() = default;

  /// The feature's current option converted from UTF-8 to UTF-16. \returns S_OK, or
  /// E_FAIL when the option cannot be had or converted.
  virtual HRESULT GetOptionWide(const std::string& feature, std::u16string& value) = 0;
};

}  // namespace Qvpf
