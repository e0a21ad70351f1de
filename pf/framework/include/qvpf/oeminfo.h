// pf/framework/include/qvpf/oeminfo.h - the plug-ins' answer to the core's GetInfo
// Both printer plug-ins answer IPrintOemCommon::GetInfo with this one routine.
#pragma once

#include "win/types.h"

namespace Qvpf {

/// OEMGI_GETSIGNATURE: "QVPF"; OEMGI_GETVERSION: the packed driver version;
/// OEMGI_GETREQUESTEDHELPERINTERFACES: OEMPUBLISH_IPRINTCOREHELPER. \p needed gets 4; a
/// buffer under 4 bytes fails with ERROR_INSUFFICIENT_BUFFER, OEMGI_GETPUBLISHERINFO with
/// ERROR_NOT_SUPPORTED, any other mode or a null \p needed with ERROR_INVALID_PARAMETER.
/// Failures set the last error and return E_FAIL.
HRESULT OemGetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);

}  // namespace Qvpf
