// pf/framework/include/qvpf/deviceportal.h - job-accounting values kept beside the driver
// The printer's account mode, the identities an administrator fixed and five display
// switches also live in two printer-data values outside the driver's own storage:
// "OEMJobAccountMode" (REG_DWORD) and "OEMJobAccountInfo" (REG_MULTI_SZ, "Flags=<n>" then
// key=value lines). The printer-data store loads them into a map of feature values, lets
// them win over its per-feature reads and writes the map back when it saves.
// The two password lines hold the values as the store keeps them (scrambled); the portal
// never scrambles, unscrambles or logs them.
#pragma once

#include "win/types.h"

#include <map>
#include <string>

namespace Qvpf {

/// The printer-data names of the two values.
inline constexpr char16_t kJobAccountModeValue[] = u"OEMJobAccountMode";
inline constexpr char16_t kJobAccountInfoValue[] = u"OEMJobAccountInfo";

/// The job-accounting values of one printer-data store.
class CDevicePortal {
 public:
  CDevicePortal() = default;
  CDevicePortal(const CDevicePortal&) = delete;
  CDevicePortal& operator=(const CDevicePortal&) = delete;
  virtual ~CDevicePortal();

  /// The map's value of an account feature. \returns false for other features and for
  /// account features the map does not hold.
  virtual bool Get(const std::u16string& feature, std::u16string* text) const;
  /// Replaces the map's value of an account feature. \returns whether it is one.
  virtual bool Set(const std::u16string& feature, const std::u16string& text);
  /// Writes "OEMJobAccountMode" (1 for "AccountMode" "User", else 0), then
  /// "OEMJobAccountInfo". \returns false when either write fails; a failed mode write
  /// writes nothing more.
  virtual bool Save(HANDLE printer);
  /// Reads the two values into the map; entries they do not mention stay. A "Flags" value
  /// that is not a decimal number counts as no Flags line. Always true.
  virtual bool Load(HANDLE printer);

  /// True for "AccountMode", the five flag features and the five information features.
  static bool IsAccountFeature(const std::u16string& feature);

 private:
  std::map<std::u16string, std::u16string> m_values;
};

}  // namespace Qvpf
