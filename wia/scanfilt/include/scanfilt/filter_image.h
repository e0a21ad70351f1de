// wia/scanfilt/include/scanfilt/filter_image.h - the image core of the WIA filter
// ProcessFilterImage takes the BMP page the driver delivered, crops or deskews it, turns
// 24-bit colour to the destination profile, runs scanip's ImageProcessing with the item's
// settings and appends the result to the destination as a top-down BMP file image.
#pragma once

#include "scanext/imageprocessingparam.h"
#include "win/objidl.h"

namespace scanfilt {

/// The scan settings of one page, as the WIA item gives them.
struct FilterImageSettings {
  LONG brightness = 0;  ///< -1000 .. 1000; level = value / 200
  LONG contrast = 0;
  LONG rotation = 0;  ///< WIA rotation: 1 turns by 270, 2 by 180, 3 by 90 degrees
  LONG deskewX = 0;
  LONG deskewY = 0;   ///< both non-zero: crop with deskew
  LONG depth = 0;     ///< output bits per pixel: the page's own or 1
  LONG dataType = 0;  ///< WIA_DATA_DITHER: error diffusion
  LONG xResolution = 0;
  LONG appColorMapping = 0;                   ///< non-zero enables the colour conversion
  const WCHAR* deviceProfile = nullptr;       ///< source colour space file, colour folder
  const WCHAR* destinationProfile = nullptr;  ///< destination profile
  LONG colorConversionOff = 0;
  LONG eraseTopBottom = 0;  ///< edge-erase margins in millimetres
  LONG eraseLeftRight = 0;
  LONG eraseCentre = 0;
  LONG edgeErase = 0;  ///< non-zero: erase the margins
};

/// The part of the page to keep; a width or height of 0 keeps the whole page.
struct FilterCrop {
  LONG x = 0, y = 0, width = 0, height = 0;
};

/// The scanip entry points the core calls.
struct ScanipEntries {
  ImageProcessingProc imageProcessing;
  ClipDeskewImageProc clipDeskewImage;
  ImageClipProc imageClip;
};
/// The exports of the scanip the module is linked with.
const ScanipEntries& LinkedScanipEntries();

/// Processes the page of \p source (read from its start) and appends it to \p destination.
/// \p written gets the bytes appended (0 on any failure). Results: the reader's (see
/// ReadDibFromStream); E_POINTER without destination; HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)
/// for pages of 16 or 32 bits; E_INVALIDARG for a depth other than the page's or 1 and for
/// a crop of negative size or outside the page; E_ABORT when the crop fails; E_FAIL when
/// the colour conversion or ImageProcessing fails; WIA_ERROR_GENERAL_ERROR when the block
/// for a quarter turn cannot be had or the disk is full; the destination's write failure.
HRESULT ProcessFilterImage(const FilterImageSettings& settings, IStream* source,
                           IStream* destination, ULONG64* written, const FilterCrop& crop,
                           const ScanipEntries& scanip = LinkedScanipEntries());

}  // namespace scanfilt
