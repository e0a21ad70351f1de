// pf/framework/src/devmode/devmodehandler_util.h - what the DEVMODE handler's files share
#pragma once

#include "win/types.h"

#include <cstring>

namespace Qvpf::dmhandler {

inline DWORD ReadPartDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

/// The printer opened again with PRINTER_ALL_ACCESS; null without that access.
HANDLE OpenWithFullAccess(HANDLE printer);

}  // namespace Qvpf::dmhandler
