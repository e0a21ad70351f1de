// pf/render/xl/include/qvrender/color_detect.h - automatic colour detection of pages
// Result codes of a test: 1 colour found, 2 every pixel exactly grey, 3 every pixel nearly
// grey, 4 not tested. Format 4 is 24-bit direct colour; format 11 is 1/4/8-bit indexed
// colour with 3-byte palette entries, rows packed back to back, most significant bits first.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

inline constexpr BYTE kColorFormatRgb24 = 4;
inline constexpr BYTE kColorFormatIndexed = 11;

/// 1 when the three bytes are equal or within the tolerance of their mean.
int ColorIsNearGrey(BYTE a, BYTE b, BYTE c);

/// \p rule 1 exact grey, 2 nearly grey. \returns the result code.
int ColorCheckRgb24(const BYTE* pixels, DWORD width, DWORD height, int rule);
/// An index beyond the palette counts as grey. \returns the result code.
int ColorCheckIndexed(const BYTE* pixels, DWORD width, DWORD height, const BYTE* palette,
                      DWORD paletteEntries, DWORD bitsPerPixel, int rule);

/// Tests the pixels while a page is being output and its colour is undecided, and feeds the
/// active collector. \returns 0 or -1.
int ColorDetectPixels(LONG* result, Qvpf::ColorCollector* collector, Qvpf::RenderPDev* pdev,
                      const BYTE* pixels, DWORD width, DWORD height, const BYTE* palette,
                      DWORD paletteEntries, BYTE format, DWORD bitsPerPixel);

/// Tests \p width x \p height pixels (or the palette) of \p format for colour.
/// \returns 1 (colour), 2 (grey), 3 (nearly grey), or -1.
int ColorDetectImage(Qvpf::RenderPDev* pdev, const BYTE* pixels, DWORD width, DWORD height,
                     const BYTE* palette, DWORD paletteEntries, BYTE format, DWORD bitsPerPixel);

/// Adds one colour value. \returns 0 or -1.
int ColorCollectorAdd(Qvpf::ColorCollector* collector, DWORD colour);
/// Feeds rows of 1, 4, 8 or 24 bits until \p height rows or the collector is full.
/// \returns 0 or -1.
int ColorCollectorScan(Qvpf::ColorCollector* collector, const BYTE* pixels, DWORD width,
                       DWORD height, DWORD bitsPerPixel, const BYTE* palette);
int ColorCollectorScan1Bit(Qvpf::ColorCollector* collector, DWORD width, const BYTE* row,
                           const BYTE* palette);
int ColorCollectorScan4Bit(Qvpf::ColorCollector* collector, DWORD width, const BYTE* row,
                           const BYTE* palette);
/// Empties the collector: every colour free, nothing counted.
void ColorCollectorReset(Qvpf::ColorCollector* collector, int active, WORD maximum, int ignoreRule);
