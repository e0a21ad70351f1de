// tests/pf/support/pdui_pictures_specialpages.h - pictures of the special-pages tab
// The tab in the core UI's sheet in the sample's layout, as a scripted user opens it.
#pragma once

#include "pdui_pictures.h"
#include "pdui_pictures_screens.h"

#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spscreens.h"

#include <vector>

namespace pftest {

inline std::vector<PduiPicture> SpecialPagesPictures() {
  return {
      {"specialpages_tab",
       [](const ScreenParts& p) {
         auto shot = CoreSheetPicture<Qvpf::CTabSepcialPage>(p, "TAB_T010_SpecialPages");
         // The list's display information outlives the tab; the next test starts clean.
         Qvpf::DestroySPDisplayInfoMap();
         return shot;
       }},
  };
}

}  // namespace pftest
