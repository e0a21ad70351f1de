// platform/src/gdi/blit.h - the block transfer behind BitBlt, StretchBlt and StretchDIBits
#pragma once

#include "gdi/raster.h"

namespace qv::gdi {

/// Transfers [xSrc, xSrc + wSrc) x [ySrc, ySrc + hSrc) of \p src (top-down coordinates; a
/// negative extent mirrors) onto the canvas with \p rop, stretching under the DC's stretch
/// mode. \p srcDc gives the colour rules of a monochrome source (null for a caller's DIB).
/// False (ERROR_INVALID_PARAMETER) for a raster operation that needs a missing source.
bool blit(const Canvas& c, int xDest, int yDest, int wDest, int hDest, const Surface* src,
          const DcObj* srcDc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);

}  // namespace qv::gdi
