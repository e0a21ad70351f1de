// tests/pf/support/pdui_pictures_layout.h - pictures of the layout screens' dialogs
// Both forms of the mixed-size settings at 96 dpi, mixed size on, A4 with landscape pages of
// the other size and the image rotation "Portrait": for the PostScript driver and for the
// PLW driver, whose preview is layered; the second form, whose preview is the same for
// every driver, with fit to orientation on.
#pragma once

#include "pdui_pictures.h"

#include "qvui/layout/mixsize.h"

#include "host/gdi.h"
#include "host/window.h"

#include <vector>

namespace pftest {

/// The mixed-size dialog \p name for PDL kind \p pdl, drawn once it has opened.
inline std::optional<host::Picture> MixSizePicture(const ScreenParts& p, const char* name,
                                                   const char* pdl, bool second) {
  host::setScreenDpi(96);
  p.data->answers["PDLKind"] = pdl;
  p.data->answers["PaperSize"] = "A4";  // the bench cannot read the core driver's paper
  p.data->answers["pfsst_MixSizeSettingPattern"] = second ? "Second" : "First";
  p.data->SetOptionString("EnableMixSizePrint", "True");
  p.data->SetOptionString("MixPageOrientation", "Landscape");
  p.data->SetOptionString("ImageRotation", "Portrait");
  p.data->SetOptionString("FitToOrientation", second ? "On" : "Off");
  p.data->optionNames[{"PaperSize", "A3"}] = u"A3";
  std::optional<host::Picture> shot;
  {
    Qvpf::CDlgMixedSizeSettings dialog(p.info, p.data, name, true);
    host::scriptDialog([&](HWND d) {
      host::pump();
      shot = host::renderWindow(d);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    dialog.Open();
  }
  return shot;
}

inline std::vector<PduiPicture> LayoutPictures() {
  return {
      {"mixsize_ps_96",
       [](const ScreenParts& p) {
         return MixSizePicture(p, "DLG_D010_MixedSizeSettings", "PS", false);
       }},
      {"mixsize_plw_96",
       [](const ScreenParts& p) {
         return MixSizePicture(p, "DLG_D010_MixedSizeSettings", "PLW", false);
       }},
      {"mixsize_second_96",
       [](const ScreenParts& p) {
         return MixSizePicture(p, "DLG_D010_MixedSizeSettings_Second", "PS", true);
       }},
  };
}

}  // namespace pftest
