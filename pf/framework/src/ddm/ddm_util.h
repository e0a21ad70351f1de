// pf/framework/src/ddm/ddm_util.h - helpers shared by the DEVMODE adapters
#pragma once

#include "win/devmode.h"
#include "win/types.h"

#include <cstddef>
#include <string>

namespace Qvpf {

class CDeviceModelMgrDdm;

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

}  // namespace ddm
}  // namespace Qvpf
