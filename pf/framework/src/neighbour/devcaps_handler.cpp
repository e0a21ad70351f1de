// pf/framework/src/neighbour/devcaps_handler.cpp - capability refresh
#include "qvpf/devcaps_handler.h"

namespace Qvpf {

// Accepts a refresh request and answers S_OK without reading its arguments or changing state.
HRESULT CDevCaps_Handler::Refresh(const WORD* indices, DWORD count, int mode, int reserved) {
  (void)indices;
  (void)count;
  (void)mode;
  (void)reserved;
  return S_OK;
}

}  // namespace Qvpf
