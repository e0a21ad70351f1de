// tests/pf/support/pdui_pictures_specialpages.h - pictures of the special-pages screens
// The tab in the core UI's sheet in the sample's layout and the special-pages dialog, both
// over a sample list, the custom size dialogs of the job's paper and of the first and
// second special-page paper, and the Add Covers, Add Inserts (adding, and editing three
// inserts at once), Add Exceptions and advanced paper selection dialogs, as a scripted
// user opens them.
#pragma once

#include "pdui_pictures.h"
#include "pdui_pictures_screens.h"
#include "sp_describe.h"
#include "sp_sizedialogs.h"

#include "qvui/specialpages/dlg_specifypapersize.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"
#include "qvui/specialpages/spscreens.h"

#include "host/propsheet.h"
#include "host/system.h"
#include "host/window.h"

#include <memory>
#include <optional>
#include <utility>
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

/// Dialog \p D of \p name opened over the list \p elements of key 0 with \p pending as
/// its operation, drawn once it stands.
template <class D>
std::optional<host::Picture> SPDialogPicture(const ScreenParts& p, const char* name,
                                             Qvpf::CSP_ListViewDisplayInfo::ElementList elements,
                                             int32_t pending) {
  Qvpf::CSP_ListViewDisplayInfo* model = Qvpf::GetSPDisplayInfo(Qvpf::GetSPDisplayInfoMap(), 0);
  model->Clear();
  model->FillOptionCodeMaps(p.data);
  model->Elements() = std::move(elements);
  model->SetOpenDialog(pending);
  std::optional<host::Picture> shot;
  D dialog(p.info, p.data, name, true);
  host::scriptDialog([&](HWND d) {
    host::pump();
    SendMessageW(d, Qvpf::kRefreshRequestMessage, 0, 0);
    host::pump();
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  dialog.Open();
  Qvpf::DestroySPDisplayInfoMap();
  return shot;
}

/// Three selected inserts after pages 2, 5 and 9, the second on A5.
inline Qvpf::CSP_ListViewDisplayInfo::ElementList ThreeSelectedInserts() {
  Qvpf::CSP_ListViewDisplayInfo::ElementList list;
  for (int page : {2, 5, 9}) {
    list.push_back(std::make_unique<Qvpf::CSP_InsertElement>("After", page == 5 ? "A5" : "A4",
                                                             "White", "Plain", "Off", "mm", 1, page,
                                                             2970, 2100, Qvpf::kSPSelected));
  }
  return list;
}

/// The summary list of the tab's and the dialog's pictures: a front cover, an insert after
/// page 3 (its row clicked), an exception of pages 5 to 7 and a back cover.
constexpr char kSampleSpecialPages[] = "F I3 X5-7 B";
/// The summary list on the tab and on the dialog.
constexpr int kTabSummaryList = 1492, kDialogSummaryList = 6400;

inline std::vector<PduiPicture> SpecialPagesPictures() {
  return {
      {"specialpages_tab",
       [](const ScreenParts& p) {
         StoreSpSummary(p.data, kSampleSpecialPages);
         std::optional<host::Picture> shot;
         CoreSheet sheet(
             Qvpf::kSheetKindDocument, p.params,
             [&](Qvpf::CSystemUIInfo* info, std::vector<std::unique_ptr<Qvpf::CDspTab>>& tabs) {
               tabs.push_back(std::make_unique<Qvpf::CTabSepcialPage>(
                   info, p.data, "TAB_T010_SpecialPages", true));
             });
         sheet.Run([&](HWND s) {
           host::pump();
           host::choose(GetDlgItem(host::sheetPage(s, 0), kTabSummaryList), 1);
           host::pump();
           shot = host::renderWindow(s);
           host::clickSheetButton(s, IDCANCEL);
         });
         // The list's display information outlives the tab; the next test starts clean.
         Qvpf::DestroySPDisplayInfoMap();
         return shot;
       }},
      {"specialpages_dialog",
       [](const ScreenParts& p) {
         StoreSpSummary(p.data, kSampleSpecialPages);
         std::optional<host::Picture> shot;
         Qvpf::CDlgSepcialPage dialog(p.info, p.data, "DLG_D045_SpecialPages", true);
         host::scriptDialog([&](HWND d) {
           host::pump();
           host::choose(GetDlgItem(d, kDialogSummaryList), 1);
           host::pump();
           shot = host::renderWindow(d);
           host::click(GetDlgItem(d, IDCANCEL));
         });
         dialog.Open();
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
      {"specialpages_add_covers",
       [](const ScreenParts& p) {
         p.data->SetOptionString("CoverOptions", "BothDifferent");
         return SPDialogPicture<Qvpf::CDlgAddCovers>(p, "DLG_D035_AddCovers", {}, 1);
       }},
      {"specialpages_add_inserts",
       [](const ScreenParts& p) {
         return SPDialogPicture<Qvpf::CDlgAddInserts>(p, "DLG_D036_AddInserts", {}, 2);
       }},
      {"specialpages_edit_inserts",
       [](const ScreenParts& p) {
         return SPDialogPicture<Qvpf::CDlgAddInserts>(p, "DLG_D036_AddInserts",
                                                      ThreeSelectedInserts(), 4);
       }},
      {"specialpages_add_exceptions",
       [](const ScreenParts& p) {
         return SPDialogPicture<Qvpf::CDlgAddExceptions>(p, "DLG_D037_AddExceptions", {}, 3);
       }},
      {"specialpages_advanced_paper",
       [](const ScreenParts& p) {
         return SPDialogPicture<Qvpf::CDspDlg>(p, "DLG_D039_SPAdvancedPaperSelection", {}, 3);
       }},
  };
}

}  // namespace pftest
