// platform/include/host/shell.h - the shell: the user's rights, a device's property sheet and
// the programs the system asks to start
// openDeviceProperties plays the shell opening the property window of a device whose
// class key (HKEY_CLASSES_ROOT\CLSID\{class}) names its property-sheet handlers: each
// handler under shellex\PropertySheetHandlers is loaded from its InprocServer32 library
// through DllGetClassObject, initialised with a data object holding the selection
// ("WIAItemNames") and asked to add its pages; all pages go into one PropertySheetW owned
// by a window of the shell, and each library is freed once its DllCanUnloadNow says S_OK.
#pragma once

#include "host/host.h"
#include "win/shlobj.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

/// One ShellExecuteW call; a null text argument is nullopt.
struct ShellExecuteRecord {
  HWND owner = nullptr;
  std::optional<std::u16string> verb, file, parameters, directory;
  INT show = 0;
};
/// One CreateProcessW call; a null text argument is nullopt.
struct ProcessStartRecord {
  std::optional<std::u16string> applicationName, commandLine, currentDirectory;
  bool inheritHandles = false;
  DWORD creationFlags = 0;
  bool environment = false;  ///< an environment block was passed
  DWORD startupFlags = 0;    ///< STARTUPINFOW dwFlags
  WORD showWindow = 0;
};
/// The calls so far, in order (cleared by resetAll()).
std::vector<ShellExecuteRecord> shellExecutions();
std::vector<ProcessStartRecord> processStarts();
/// Forgets the calls so far (the scripts stay).
void clearShellRecords();
/// What ShellExecuteW answers (42 after a reset; 32 or less is a failure).
void setShellExecuteResult(INT_PTR result);
/// Whether CreateProcessW succeeds (true after a reset) and the last error when not.
void setCreateProcessResult(bool succeed, DWORD error = 2);
/// How many process and thread handles CreateProcessW gave out that are still open.
int openProcessHandles();

/// IsUserAnAdmin's answer (TRUE after a reset).
void setUserIsAdmin(bool admin);

/// A data object serving one HGLOBAL format: GetData copies \p bytes into a new block
/// (the caller frees it with ReleaseStgMedium) when asked for \p format, aspect content,
/// index -1 and TYMED_HGLOBAL; other requests get DV_E_FORMATETC. \p getData not S_OK makes
/// every GetData fail with it. One reference for the caller.
IDataObject* makeDataObject(std::u16string_view format, std::vector<uint8_t> bytes,
                            HRESULT getData = S_OK);
/// The bytes of a "WIAItemNames" list: each name with its terminating zero, then an empty
/// string.
std::vector<uint8_t> itemNamesList(const std::vector<std::u16string>& names);

struct ShellSheetRequest {
  CLSID deviceClass{};                    ///< the device's UI class id
  std::vector<std::u16string> itemNames;  ///< the selection handed to each handler
  std::u16string caption = u"Properties";
};

struct ShellHandlerResult {
  CLSID clsid{};
  std::u16string library;  ///< its InprocServer32 path
  HRESULT load = S_OK;     ///< loading and getting the class factory and the object
  HRESULT initialize = S_OK;
  HRESULT addPages = S_OK;
  int pagesAdded = 0;
  bool unloaded = false;  ///< freed after the sheet: DllCanUnloadNow answered S_OK
};

struct ShellSheetResult {
  std::vector<ShellHandlerResult> handlers;
  int pages = 0;
  INT_PTR sheet = 0;  ///< PropertySheetW's answer (not run when no page was added)
  bool sheetShown = false;
  HWND owner = nullptr;             ///< the shell's window that owns the sheet (destroyed after)
  std::vector<UINT> ownerMessages;  ///< messages posted to the owner while the sheet ran
};

/// Opens the device's property sheet as the shell does; the next sheet script
/// (host::scriptSheet) runs in it.
ShellSheetResult openDeviceProperties(const ShellSheetRequest& request);

}  // namespace host
