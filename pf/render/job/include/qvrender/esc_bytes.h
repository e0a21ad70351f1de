// pf/render/job/include/qvrender/esc_bytes.h - numbers in escape buffers
// An application's escape buffer need not be aligned: values are copied in and out.
#pragma once

#include "win/types.h"

#include <cstring>

namespace Qvpf {

inline DWORD EscReadDword(const void* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline WORD EscReadWord(const void* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void EscWriteDword(void* p, DWORD v) { std::memcpy(p, &v, sizeof v); }

}  // namespace Qvpf
