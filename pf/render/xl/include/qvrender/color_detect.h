// pf/render/xl/include/qvrender/color_detect.h - automatic colour detection of images
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

/// Tests \p width x \p height pixels (or the palette) of \p format for colour.
/// \returns 1 (colour), 2 (grey), 3, or -1.
int ColorDetectImage(Qvpf::RenderPDev* pdev, const BYTE* pixels, DWORD width, DWORD height,
                     const BYTE* palette, DWORD paletteEntries, BYTE format, DWORD bitsPerPixel);

struct ColorCollector;

/// Tests \p width x \p height pixels (or the palette) for colour while a page is being
/// output, and feeds \p collector. \p result receives 1-4. 0, or -1.
int ColorDetectPixels(DWORD* result, ColorCollector* collector, Qvpf::RenderPDev* pdev,
                      const BYTE* pixels, DWORD width, DWORD height, const BYTE* palette,
                      DWORD paletteEntries, BYTE format, DWORD bitsPerPixel);
