// platform/include/host/gdi.h - host settings of the drawing layer
// The screen's resolution that GetDeviceCaps answers and the largest surface a bitmap
// may have. resetAll() returns both to their defaults.
#pragma once

#include "host/host.h"

#include <cstdint>

namespace host {

/// LOGPIXELSX and LOGPIXELSY of every DC that draws for the screen (96 until set;
/// 120 and 144 are the other usual values).
void setScreenDpi(int dpi);
int screenDpi();

/// Bitmaps whose pixel bytes would exceed \p bytes are refused (ERROR_NOT_ENOUGH_MEMORY);
/// 256 MiB until set.
void setSurfaceLimit(uint64_t bytes);

/// GDI objects and DCs alive now (stock objects not counted), to find leaks in tests.
size_t gdiObjectCount();

}  // namespace host
