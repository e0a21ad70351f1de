// pf/framework/include/qvpf/settingskind.h - settings scenarios and settings-store kinds
// Two numberings that travel side by side and must not be mixed up: the scenario a load
// or save of the settings serves, and the index of one of the nine settings stores.
#pragma once

#include <cstdint>

namespace Qvpf {

/// The transfer that SaveSettingsOfKind / LoadSettingsOfKind make between the model and
/// the stored settings. Values outside 0-9 make every store stand still.
enum class SettingsKind : int32_t {
  Defaults = 0,              ///< defaults and capability queries
  PrintingDefaults = 1,      ///< the printing-defaults sheet
  UserPreferences = 2,       ///< the user-preferences sheet
  ApplicationSheet = 3,      ///< an application's sheet (hand-over file)
  Job = 4,                   ///< job attributes and the pop-up settings of a job
  Favorite = 5,              ///< the favourite named by "SettingName"
  DocumentPropertyFile = 6,  ///< the document-property settings file
  PrinterInitialize = 7,     ///< printer initialisation (description defaults)
  DriverUpgrade = 8,         ///< driver upgrade
  DeviceConfiguration = 9,   ///< after a device-configuration run
};

/// The nine settings stores, numbered by the "*OEMDataType:" of their features.
enum class StoreKind : int32_t {
  OemdmMust = 0,                ///< "OEMDM_MUST": the private DEVMODE
  PrinterData = 1,              ///< "PRINTERDATA"
  ExternalDocProperty = 2,      ///< "EXTERNAL" + "DOC_PROPERTY"
  ExternalPrinterProperty = 3,  ///< "EXTERNAL" + "PRINTER_PROPERTY"
  ExternalPopup = 4,            ///< "EXTERNAL" + "POPUP"
  Oemdm = 5,                    ///< "OEMDM"
  Temporary = 6,                ///< "TEMPORARY"
  DeviceOptions = 7,            ///< "EXTERNAL_PRINTERDATA" + "DEVICE_OPTIONS"
  DeviceCommunication = 8,      ///< "EXTERNAL_PRINTERDATA" + "DEVICE_COMMUNICATION"
};

/// The number of settings stores.
inline constexpr int32_t kStoreKindCount = 9;

}  // namespace Qvpf
