// tests/pf/support/pdui_pictures_screens.h - pictures of the screen base
// The plain tab and the fax tab in the core UI's sheet, the plain dialog and the
// plug-in's modal sheet on its second page, each made by a scripted user.
#pragma once

#include "pdui_pictures.h"

#include "qvui/screens/dspdlg.h"
#include "qvui/screens/dsptab.h"

#include "host/dialog_picture.h"
#include "host/propsheet.h"
#include "host/window.h"

#include <memory>
#include <vector>

namespace pftest {

/// The core UI's sheet of one tab \p T of \p name, drawn on its first page.
template <class T>
std::optional<host::Picture> CoreSheetPicture(const ScreenParts& parts, const char* name) {
  std::optional<host::Picture> shot;
  CoreSheet sheet(
      Qvpf::kSheetKindDocument, parts.params,
      [&](Qvpf::CSystemUIInfo* info, std::vector<std::unique_ptr<Qvpf::CDspTab>>& tabs) {
        tabs.push_back(std::make_unique<T>(info, parts.data, name, true));
      });
  sheet.Run([&](HWND s) {
    host::pump();
    shot = host::renderWindow(s);
    host::clickSheetButton(s, IDCANCEL);
  });
  return shot;
}

inline std::vector<PduiPicture> ScreenPictures() {
  return {
      {"screen_tab_plain",
       [](const ScreenParts& p) { return CoreSheetPicture<Qvpf::CDspTab>(p, "TAB_T900_Plain"); }},
      {"screen_tab_fax",
       [](const ScreenParts& p) { return CoreSheetPicture<Qvpf::CTabFax>(p, "TAB_T012_Fax"); }},
      {"screen_dialog",
       [](const ScreenParts& p) {
         std::optional<host::Picture> shot;
         Qvpf::CDspDlg dialog(p.info, p.data, "DLG_D901_Screen", true);
         host::scriptDialog([&](HWND d) {
           host::pump();
           shot = host::renderWindow(d);
           host::click(GetDlgItem(d, IDCANCEL));
         });
         dialog.Open();
         return shot;
       }},
      {"screen_sheet_second_page",
       [](const ScreenParts& p) {
         std::optional<host::Picture> shot;
         Qvpf::CDspPropSheet sheet(p.info, p.data, "PS_D902_Sheet", true);
         sheet.CreatePages();
         sheet.SetStartPage("PP_D902_Second");
         host::scriptSheet([&](HWND s) {
           host::pump();
           shot = host::renderWindow(s);
           host::clickSheetButton(s, IDCANCEL);
         });
         sheet.Open();
         return shot;
       }},
  };
}

}  // namespace pftest
