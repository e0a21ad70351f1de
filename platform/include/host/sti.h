// platform/include/host/sti.h - the still-image service's devices and the WIA device
// manager
// A device has a record (internal name, type, local name, ...) and values kept in its own
// registry key, as the service keeps them. addStiDevice makes the WIA device manager
// (CLSID_WiaDevMgr) creatable too: its CreateDevice gives the device's root item, whose
// type the device says. Every call of IStillImage is recorded; faults make chosen calls fail.
#pragma once

#include "host/host.h"
#include "host/registry.h"
#include "win/sti.h"
#include "win/wia.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct StiDevice {
  std::u16string internalName;  ///< the device id, "{6BDD1FC6-...}\0000"
  DWORD type = StiDeviceTypeScanner << 16;
  std::u16string localName;  ///< the friendly name; may be empty
  std::u16string vendor, description, portName, propProvider, uiDll, server = u"local";
  /// The type of the root item the WIA device manager makes for it.
  LONG rootItemType = WiaItemTypeRoot | WiaItemTypeFolder | WiaItemTypeDevice;
};

/// The registry key (below HKEY_LOCAL_MACHINE) holding a device's values:
/// "SYSTEM\CurrentControlSet\Control\Class\{6BDD1FC6-...}\<instance>\DeviceData".
std::u16string stiDeviceValuesKey(std::u16string_view internalName);

/// Adds (or replaces) a device; its values key is made.
void addStiDevice(StiDevice device);
void removeStiDevice(std::u16string_view internalName);
/// The device as it is now (its local name after SetupDeviceParameters), or nothing.
std::optional<StiDevice> stiDevice(std::u16string_view internalName);
/// Every device, in the order added.
std::vector<StiDevice> stiDevices();

void setStiDeviceValue(std::u16string_view internalName, std::u16string_view valueName, DWORD type,
                       std::vector<uint8_t> data);
void removeStiDeviceValue(std::u16string_view internalName, std::u16string_view valueName);
std::optional<RegValue> stiDeviceValue(std::u16string_view internalName,
                                       std::u16string_view valueName);

/// Calls that fail with the given result instead of doing their work.
struct StiFaults {
  HRESULT create = S_OK;                                 ///< StiCreateInstanceW
  HRESULT deviceList = S_OK;                             ///< GetDeviceList
  HRESULT deviceInfo = S_OK;                             ///< GetDeviceInfo
  HRESULT setup = S_OK;                                  ///< SetupDeviceParameters
  HRESULT createWiaDevice = S_OK;                        ///< IWiaDevMgr::CreateDevice
  std::map<std::u16string, HRESULT> getValue, setValue;  ///< by value name
};
void setStiFaults(StiFaults faults);

/// The calls made, one text each: "GetDeviceValue <value>", "SetDeviceValue <value> <type>
/// <bytes>", "GetDeviceList", "GetDeviceInfo <device>", "SetupDeviceParameters <local name>",
/// "CreateDevice <device id>" (the WIA device manager's).
std::vector<std::string> stiCalls();
void clearStiCalls();
/// Still-image objects and WIA root items alive now, for leak checks.
int stiObjectsAlive();

/// The sample scanner (tests/fixtures/ravelline_tq7140/wia/scanner.stidevice): its
/// record and values, added.
StiDevice addSampleScanner();

}  // namespace host
