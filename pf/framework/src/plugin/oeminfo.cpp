// pf/framework/src/plugin/oeminfo.cpp - GetInfo of both printer plug-ins

#include "qvpf/oeminfo.h"

#include "qvpf/privatedevmode.h"
#include "win/error.h"
#include "win/printoem.h"

#include <cstring>

namespace Qvpf {

// Answers one DWORD per query mode, chosen before the output arguments are checked. An unsupported
// mode therefore fails with its own error code even when both pointers are null.
HRESULT OemGetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  DWORD value = 0;
  switch (mode) {
    case OEMGI_GETSIGNATURE:
      value = kQvpfSignature;
      break;
    case OEMGI_GETVERSION:
      value = kQvpfVersion;
      break;
    case OEMGI_GETREQUESTEDHELPERINTERFACES:
      value = OEMPUBLISH_IPRINTCOREHELPER;
      break;
    case OEMGI_GETPUBLISHERINFO:
      SetLastError(ERROR_NOT_SUPPORTED);
      return E_FAIL;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return E_FAIL;
  }
  if (needed == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  *needed = sizeof value;
  // The size is already stored in needed, so a first call with a null buffer learns to allocate 4
  // bytes.
  if (buffer == nullptr || size < sizeof value) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return E_FAIL;
  }
  std::memcpy(buffer, &value, sizeof value);
  return S_OK;
}

}  // namespace Qvpf
