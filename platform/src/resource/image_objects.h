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
/// Destroys an icon of the maker's; false for a handle that is none of its icons.
using IconDestroyer = bool (*)(HICON icon);
/// Marks an icon of the maker's as shared: it outlives DestroyIcon.
using IconSharer = void (*)(HICON icon);
/// A system icon (an IDI_ id) of that size, or null.
using SystemIconMaker = HICON (*)(WORD id, int cx, int cy);

/// Replaces the makers (null: back to the table here).
void setImageMakers(BitmapMaker bitmap, IconMaker icon, IconDestroyer destroy = nullptr,
                    IconSharer share = nullptr, SystemIconMaker system = nullptr);

HBITMAP makeBitmap(const BYTE* dib, size_t size);
HICON makeIcon(const BYTE* image, size_t size);
bool destroyIcon(HICON icon);
void shareIcon(HICON icon);
/// Null without a maker of system icons.
HICON systemIcon(WORD id, int cx, int cy);

/// The bytes behind a handle made by the table here; null for any other handle.
const std::vector<BYTE>* imageBytes(HANDLE image);

}  // namespace qv
