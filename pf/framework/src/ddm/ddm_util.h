// pf/framework/src/ddm/ddm_util.h - helpers shared by the DEVMODE adapters
#pragma once

#include "win/devmode.h"
#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceModelMgrDdm;
struct FormEntry;

namespace ddm {

/// \p text as ANSI, shortened by whole characters until it takes at most \p maxBytes.
std::string AnsiWithin(const std::u16string& text, size_t maxBytes);

/// The DEVMODE whose public fields an adapter works on: \p devmode, else the manager's
/// public DEVMODE (null when there is neither).
DEVMODEW* PublicDevmode(CDeviceModelMgrDdm* manager, DEVMODEW* devmode);

/// Whether the field at \p offset of \p bytes lies within dmSize and, for a DEVMODE handed
/// in with a size, within \p size (the public-DEVMODE model's rule).
bool FieldFits(const DEVMODEW* dm, bool handedIn, DWORD size, size_t offset, size_t bytes);

/// The option of \p feature in the DEVMODE as text; E_FAIL also when no text is given.
HRESULT ReadOption(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* feature,
                   std::string* option);
/// Writes \p option into \p feature of the DEVMODE; the manager's result.
HRESULT WriteOption(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* feature,
                    const std::string& option);

/// The option names of \p feature in option order; false when they cannot be read.
bool OptionNames(CDeviceModelMgrDdm* manager, const std::string& feature,
                 std::vector<std::string>* names);
/// The option's "*DdmMap:" number; false when it has none.
bool OptionDdmMap(CDeviceModelMgrDdm* manager, const std::string& feature,
                  const std::string& option, int32_t* value);
/// The settings-interface number of a "PaperSize" option (GetPaperSizeDdmValue).
int32_t PaperNumber(CDeviceModelMgrDdm* manager, const std::string& option);
/// The spooler forms list: the common forms, then the per-user forms.
std::vector<FormEntry> SpoolerForms(CDeviceModelMgrDdm* manager);
/// The model group: item 5137 (the "*ModelID:" number) AND 0xFFF0; 0 when it cannot be
/// read.
uint16_t ModelGroupOfItem(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size);
/// The model group of the "*ModelID:" keyword; 0 when it is missing.
uint16_t ModelGroupOfKeyword(CDeviceModelMgrDdm* manager);

}  // namespace ddm
}  // namespace Qvpf
