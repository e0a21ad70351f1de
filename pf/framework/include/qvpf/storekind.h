// pf/framework/include/qvpf/storekind.h - numbers of the settings stores and settings kinds
// Two different numbers travel with settings: the index of one of the nine stores (by
// the feature's "*OEMDataType:") and the settings kind (0 to 9) that tells every store at
// once where to load from and save to. They are distinct types so they cannot be mixed.
#pragma once

#include <cstdint>

namespace Qvpf {

/// The nine settings stores, in routing order.
enum class StoreIndex : uint32_t {
  Devmode = 0,                  ///< "OEMDM_MUST": the private DEVMODE
  PrinterData = 1,              ///< "PRINTERDATA"
  UserInfoDocProp = 2,          ///< "EXTERNAL" with "*Featuretype:" "DOC_PROPERTY"
  UserInfoPrnProp = 3,          ///< "EXTERNAL" with "*Featuretype:" "PRINTER_PROPERTY"
  UserInfoPopUp = 4,            ///< "EXTERNAL" with "*Featuretype:" "POPUP"
  NonDev = 5,                   ///< "OEMDM"
  Temp = 6,                     ///< "TEMPORARY"
  UserDeviceOptions = 7,        ///< "EXTERNAL_PRINTERDATA" with "DEVICE_OPTIONS"
  UserDeviceCommunication = 8,  ///< "EXTERNAL_PRINTERDATA" with "DEVICE_COMMUNICATION"
};
inline constexpr uint32_t kStoreCount = 9;

constexpr uint32_t ToNumber(StoreIndex index) { return static_cast<uint32_t>(index); }

/// Which locations the stores use for one save or load: 0 to 9. The device-model manager
/// starts with 10, which names none (SettingsKind{10}).
enum class SettingsKind : uint32_t {
  Favorite = 5,             ///< the favourite named by "SettingName"
  DescriptionDefaults = 7,  ///< load: the description defaults
  Forget = 8,               ///< load: every store forgets what it has read
};
inline constexpr SettingsKind kSettingsKindNone{10};

constexpr uint32_t ToNumber(SettingsKind kind) { return static_cast<uint32_t>(kind); }

/// Where a store loads from or saves to.
enum class StoreLocation : uint32_t {
  PrinterData = 0,         ///< printer data under "PrinterDriverData"
  UserRegistry = 1,        ///< the user's printer key
  FavoriteSubKey = 2,      ///< the sub-key of the current settings name
  DocPropIni = 4,          ///< the document-property INI file
  UserDriverSettings = 6,  ///< the user-driver-settings copy (stores 7 and 8)
  Nothing = 7,
  Defaults = 8,   ///< the description defaults
  Unchanged = 9,  ///< nothing, and the current location stays
};

constexpr uint32_t ToNumber(StoreLocation location) { return static_cast<uint32_t>(location); }

}  // namespace Qvpf
