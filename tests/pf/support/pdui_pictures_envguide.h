// tests/pf/support/pdui_pictures_envguide.h - pictures of the envelope and postcard guide
// The guide's three pages in the sample's layout at 96 dpi, opened on the letter size
// (the sample's envelope size): the object type with its picture, the paper, and the
// loading guidance preset for the size with its picture.
#pragma once

#include "pdui_pictures_accounting.h"

#include "qvui/paper/paperscreens.h"

#include <vector>

namespace pftest {

inline std::vector<PduiPicture> EnvguidePictures() {
  static constexpr const char* kNames[] = {"envowiz_page1", "envowiz_page2", "envowiz_page3"};
  std::vector<PduiPicture> out;
  for (int page = 1; page <= 3; ++page) {
    out.push_back({kNames[page - 1], [page](const ScreenParts& p) {
                     // The bench keeps no DEVMODE: the job's paper is answered.
                     p.data->answers["PaperSize"] = "LETTER";
                     p.data->answers["FitToNewPage"] = "Off";
                     return AccountingDialogPicture<Qvpf::CDlgEnvowiz>(
                         p, "DLG_D091_Envowiz", 96, [page](HWND d) {
                           for (int i = 1; i < page; ++i) {
                             host::click(GetDlgItem(d, 6968));
                             host::pump();
                           }
                         });
                   }});
  }
  return out;
}

}  // namespace pftest
