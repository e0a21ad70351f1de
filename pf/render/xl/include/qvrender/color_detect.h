// pf/render/xl/include/qvrender/color_detect.h - automatic colour detection of images
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

/// Tests \p width x \p height pixels (or the palette) of \p format for colour.
/// \returns 1 (colour), 2 (grey), 3, or -1.
int ColorDetectImage(Qvpf::RenderPDev* pdev, const BYTE* pixels, DWORD width, DWORD height,
                     const BYTE* palette, DWORD paletteEntries, BYTE format, DWORD bitsPerPixel);
