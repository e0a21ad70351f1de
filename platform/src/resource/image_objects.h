// platform/src/resource/image_objects.h - handles of bitmaps and icons loaded from resources
// Until GDI takes them over, a loaded bitmap or icon is kept here as its bytes: a DIB
// (BITMAPINFOHEADER, colours, bits) for a bitmap, the icon image for an icon. GDI installs
// its own makers so that the handles become its objects.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <vector>

namespace qv {

using BitmapMaker = HBITMAP (*)(const BYTE* dib, size_t size);
using IconMaker = HICON (*)(const BYTE* image, size_t size);

/// Replaces the makers (null: back to the table here).
void setImageMakers(BitmapMaker bitmap, IconMaker icon);

HBITMAP makeBitmap(const BYTE* dib, size_t size);
HICON makeIcon(const BYTE* image, size_t size);
bool destroyIcon(HICON icon);

/// The bytes behind a handle made by the table here; null for any other handle.
const std::vector<BYTE>* imageBytes(HANDLE image);

}  // namespace qv
