// tests/pf/support/pdui_pictures_specialpages.h - pictures of the special-pages screens
// The tab in the core UI's sheet in the sample's layout, and the custom size dialogs of
// the job's paper and of the first and second special-page paper, as a scripted user
// opens them.
#pragma once

#include "pdui_pictures.h"
#include "pdui_pictures_screens.h"
#include "sp_sizedialogs.h"

#include "qvui/specialpages/dlg_specifypapersize.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spscreens.h"

#include "host/system.h"

#include <vector>

namespace pftest {

/// Dialog \p D over \p name with its width and length, drawn as it opens for a user of
/// metric units (German locale; the sheet seeds no decimal comma here).
template <class D>
std::optional<host::Picture> SizeDialogPicture(const ScreenParts& p, const char* name,
                                               const char* width, int32_t w, const char* length,
                                               int32_t l) {
  host::setUserLocale(0x0407);
  p.data->SetOptionInt(width, w);
  p.data->SetOptionInt(length, l);
  std::optional<host::Picture> shot;
  SizeDialog<D> dialog(p.info, p.data, name, true);
  host::scriptDialog([&](HWND d) {
    host::pump();
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  dialog.Open();
  return shot;
}

inline std::vector<PduiPicture> SpecialPagesPictures() {
  return {
      {"specialpages_tab",
       [](const ScreenParts& p) {
         auto shot = CoreSheetPicture<Qvpf::CTabSepcialPage>(p, "TAB_T010_SpecialPages");
         // The list's display information outlives the tab; the next test starts clean.
         Qvpf::DestroySPDisplayInfoMap();
         return shot;
       }},
      {"specialpages_custom_size_job",
       [](const ScreenParts& p) {
         return SizeDialogPicture<Qvpf::CDlgSpecifyPaperSize>(
             p, kJobSizeTemplate, "CustomPageWidth", 2159, "CustomPageLength", 2794);
       }},
      {"specialpages_custom_size_first",
       [](const ScreenParts& p) {
         return SizeDialogPicture<Qvpf::CDlgSPSpecifyPaperSize>(
             p, kFirstSizeTemplate, "SPCustomPageWidth", 2100, "SPCustomPageLength", 2970);
       }},
      {"specialpages_custom_size_second",
       [](const ScreenParts& p) {
         return SizeDialogPicture<Qvpf::CDlgSPSpecifyPaperSize2nd>(
             p, kSecondSizeTemplate, "SPCustomPageWidth2nd", 1480, "SPCustomPageLength2nd", 2100);
       }},
  };
}

}  // namespace pftest
