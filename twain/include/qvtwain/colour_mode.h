// twain/include/qvtwain/colour_mode.h - the colour mode of the scan dialog
// A number 0-6 made of the current pixel type and one second value: the bit-depth
// reduction for black and white, the private grey and colour bit-depth records else.
#pragma once

#include "win/twain.h"

class CDataSource;

/// Private records of the device library read by the colour mode.
inline constexpr TW_UINT16 kCapGrayBitDepth = 0x9001;    ///< 8
inline constexpr TW_UINT16 kCapColourBitDepth = 0x9002;  ///< 24 or 48

/// Bit-depth reductions of the two high-quality binary modes.
inline constexpr TW_UINT16 kTwbrHighQualityThreshold = 0x8000;
inline constexpr TW_UINT16 kTwbrHighQualityDiffusion = 0x8003;

/// 0-3 black and white (line art, diffusion, their high-quality forms), 4 8-bit grey,
/// 5 24-bit colour, 6 48-bit colour; -1 for any other combination.
int ColourMode(CDataSource& ds);
/// Writes the values of \p mode (0-6) into the records, ICAP_BITDEPTH (1, 8, 24 or 48)
/// with them. \returns false when \p mode is already the current one or is not a mode
/// (nothing changes then).
bool SetColourMode(CDataSource& ds, int mode);
/// The colour mode chosen on the Basic Scanning page: the item data of the current
/// selection of its colour-mode list; ColourMode while the page or a selection is missing.
int SelectedColourMode(CDataSource& ds);
