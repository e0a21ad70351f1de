// platform/include/host/printui.h - the core printer UI that drives a printer's UI plug-in
// The host plays the Unidrv and PScript5 core UIs: for every DocumentPropertiesW,
// PrinterPropertiesW, DeviceCapabilitiesW, printer event, driver upgrade and document event
// it loads the driver's UI plug-in (the plug-in INI's "OEMConfigFile1") through its COM
// entry as the core does: DllGetClassObject (CLSID_OEMUI), IPrintOemUI2, GetInfo, the core
// helper and a core UI (IPrintCoreUI2) published, DevMode for each DEVMODE it hands out;
// after the call the object is released and the library freed when DllCanUnloadNow says
// S_OK. Every call and answer goes to the print call log (host/printhost.h) as
// CallSide::Plugin, named "UI:<method>".
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The UI plug-in of a printer's driver: "OEMConfigFile1" of the plug-in INI (a dependent
/// file ending in ".ini" with an [OEMFiles] section). \returns its full Windows path,
/// empty when the driver names none.
std::u16string uiPluginPath(std::u16string_view printerName);

/// Installs a built UI plug-in into the printer's driver folder as "pdui.dll" (the name
/// the sample's plug-in INIs give), with its resource library when the build left one
/// beside it (\p built + ".qvres"). \returns its Windows path, empty on failure.
std::u16string installUiPlugin(std::u16string_view printerName, const std::filesystem::path& built);

/// Whether the printer's driver has a UI plug-in that loads.
bool hasUiPlugin(std::u16string_view printerName);

/// Where a settings sheet is opened from. The core hands the plug-in the mode's flags
/// (OEMUIPSPARAM dwFlags) and the sheet an owner window, which tell the four apart.
enum class SheetOrigin {
  PrinterProperties,    ///< the printers folder's Properties: PrinterPropertiesW
  PrintingDefaults,     ///< the printer's defaults: its DEVMODE (level 8), DM_USER_DEFAULT
  PrintingPreferences,  ///< the user's preferences: the user's DEVMODE (level 9), DM_USER_DEFAULT
  Application,          ///< an application's Print dialog: DocumentPropertiesW, DM_IN_PROMPT
};

/// Opens the printer's settings sheet as from \p origin, owned by the windows that
/// program shows (the printers folder "Devices and Printers" with a "<printer> Printing
/// Defaults" or "<printer> Printing Preferences" frame, an application's "Print" dialog).
/// A handle that may not administer the printer adds DM_NOPERMISSION (DPS_NOPERMISSION
/// for the device sheet). A confirmed defaults or preferences sheet stores its DEVMODE
/// (SetPrinterW level 8 or 9). \returns IDOK or IDCANCEL for a document sheet, TRUE for
/// the device sheet, -1 (FALSE for the device sheet) when it could not be shown;
/// \p devmode gets the DEVMODE the document sheet gave.
LONG openSettingsSheet(std::u16string_view printerName, SheetOrigin origin,
                       std::vector<uint8_t>* devmode = nullptr);

/// Upgrades the printer's driver as the spooler does after a new driver was copied: the
/// plug-in's UpgradePrinter (level 1, the printer and \p oldDriverFolder). \returns its
/// HRESULT (E_NOTIMPL: the core upgraded alone), E_FAIL without a plug-in.
HRESULT upgradeDriver(std::u16string_view printerName, std::u16string_view oldDriverFolder = {});

/// Sends a printer event (PRINTER_EVENT_INITIALIZE after a printer was added,
/// PRINTER_EVENT_DELETE before one goes, ...) to the printer's UI plug-in as the spooler
/// does. \returns the plug-in's HRESULT, E_FAIL without a plug-in.
HRESULT sendPrinterEvent(std::u16string_view printerName, int event, DWORD flags = 0);

}  // namespace host
