// twain/src/colour_mode.cpp - the colour mode from and into the capability records

#include "qvtwain/colour_mode.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "win/user.h"

namespace colourmode_detail {

// Translates between a single mode number and the separate records for pixel type, reduction and
// bit depth. Modes 0 to 3 are black and white and index this array, so its order fixes their
// meaning; 4 is 8-bit grey, 5 and 6 are 24-bit and 48-bit colour. SelectedColourMode prefers the
// dialog's choice and falls back to the records.
constexpr TW_UINT16 kReductions[4] = {TWBR_THRESHOLD, TWBR_DIFFUSION, kTwbrHighQualityThreshold,
                                      kTwbrHighQualityDiffusion};

// A missing record reads as 0.
double currentValueOf(CDataSource& ds, TW_UINT16 cap) {
  return CurrentNumber(FindCapability(ds, cap));
}

}  // namespace colourmode_detail

using namespace colourmode_detail;

int ColourMode(CDataSource& ds) {
  auto pixel = static_cast<TW_UINT16>(currentValueOf(ds, ICAP_PIXELTYPE));
  switch (pixel) {
    case TWPT_BW: {
      auto reduction = static_cast<TW_UINT16>(currentValueOf(ds, ICAP_BITDEPTHREDUCTION));
      for (int mode = 0; mode < 4; ++mode)
        if (kReductions[mode] == reduction) return mode;
      // A combination outside the seven modes is reported as -1, not rounded to a near one.
      return -1;
    }
    case TWPT_GRAY: return currentValueOf(ds, kCapGrayBitDepth) == 8 ? 4 : -1;
    case TWPT_RGB:
    case TWPT_SRGB: {
      double depth = currentValueOf(ds, kCapColourBitDepth);
      if (depth == 24) return 5;
      if (depth == 48) return 6;
      return -1;
    }
  }
  return -1;
}

bool SetColourMode(CDataSource& ds, int mode) {
  // False also means the mode was already set; nothing is written then, so an sRGB pixel type with
  // 24 bits stays sRGB when mode 5 is asked for.
  if (mode < 0 || mode > 6 || ColourMode(ds) == mode) return false;
  DsCapabilityItem* pixel = FindCapability(ds, ICAP_PIXELTYPE);
  if (mode < 4) {
    SetCurrentNumber(FindCapability(ds, ICAP_BITDEPTHREDUCTION), kReductions[mode]);
    SetCurrentNumber(pixel, TWPT_BW);
  } else if (mode == 4) {
    SetCurrentNumber(pixel, TWPT_GRAY);
  } else {
    SetCurrentNumber(FindCapability(ds, kCapColourBitDepth), mode == 5 ? 24 : 48);
    SetCurrentNumber(pixel, TWPT_RGB);
  }
  // The bit depth the application reads (and IMAGEINFO answers) follows the mode.
  constexpr int kDepths[7] = {1, 1, 1, 1, 8, 24, 48};
  SetCurrentNumber(FindCapability(ds, ICAP_BITDEPTH), kDepths[mode]);
  return true;
}

int SelectedColourMode(CDataSource& ds) {
  constexpr int kColourModeList = 1015;  // on the Basic Scanning page
  HWND list = GetDlgItem(ds.hPages[kBasicPage], kColourModeList);
  const auto index = list != nullptr ? SendMessageW(list, CB_GETCURSEL, 0, 0) : -1;
  // Covers both a missing list and one without a selection, as CB_GETCURSEL then gives -1.
  if (index < 0) return ColourMode(ds);
  return static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
