// pf/framework/src/devmode/store_access.h - printer access and model checks shared by the stores
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

namespace Qvpf {

/// The printer opened again with PRINTER_ALL_ACCESS (its name from PRINTER_INFO_4), as
/// deletions of printer data need it; null when that is refused. The caller closes it.
HANDLE OpenPrinterFullAccess(HANDLE printer);

/// The description's model group is one of kOlderNamingModelGroups.
bool IsOlderNamingModelGroup(CDeviceDescription_PlugIn* owner);

}  // namespace Qvpf
