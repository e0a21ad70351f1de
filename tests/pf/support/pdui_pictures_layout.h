// tests/pf/support/pdui_pictures_layout.h - pictures of the layout screens' dialogs
// The booklet creation dialog (custom subsets of 12 sheets, folded and stapled, a 13 mm
// centre margin), the booklet finishing dialog, the separators dialog with typed pages,
// both transparency separators dialogs and both folding dialogs (bi-fold and staple
// chosen), each at 96 dpi as a user of metric units opens it. Both forms of the mixed-size
// settings at 96 dpi, mixed size on, A4 with landscape pages of the other size and the image
// rotation "Portrait": for the PostScript driver and for the PLW driver, whose preview is
// layered; the second form, whose preview is the same for every driver, with fit to
// orientation on.
#pragma once

#include "pdui_pictures.h"

#include "qvui/layout/layoutscreens.h"
#include "qvui/layout/mixsize.h"

#include "host/gdi.h"
#include "host/system.h"
#include "host/window.h"

#include <functional>
#include <vector>

namespace pftest {

/// Dialog \p D over \p name after \p script, drawn at 96 dpi.
template <class D>
std::optional<host::Picture> LayoutDialogPicture(const ScreenParts& p, const char* name,
                                                 const std::function<void(HWND)>& script = {}) {
  host::setUserLocale(0x0407);
  host::setScreenDpi(96);
  std::optional<host::Picture> shot;
  D dialog(p.info, p.data, name, true);
  host::scriptDialog([&](HWND d) {
    host::pump();
    if (script) script(d);
    host::pump();
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  dialog.Open();
  return shot;
}

/// A booklet of custom subsets of 12 sheets, folded and stapled, with a 13 mm margin.
inline void SeedBooklet(const ScreenParts& p) {
  p.data->SetOptionString("PageLayout", "Booklet");
  p.data->SetOptionString("Divide", "CustomSubsets");
  p.data->SetOptionString("BookletFinishing", "FoldAndStaple");
  p.data->SetOptionInt("SheetsPerSubsets", 12);
  p.data->SetOptionString("CenterMargin", "On");
  p.data->SetOptionInt("CenterMarginWidth", 130);
}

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
  using Qvpf::CDlgBookletCreation, Qvpf::CDlgSeparatorsCovers, Qvpf::CDlgTransparencySeparators,
      Qvpf::CDlgFolding;
  return {
      {"layout_booklet_creation",
       [](const ScreenParts& p) {
         SeedBooklet(p);
         return LayoutDialogPicture<CDlgBookletCreation>(p, "DLG_D016_BookletCreation");
       }},
      {"layout_booklet_finishing",
       [](const ScreenParts& p) {
         SeedBooklet(p);
         p.data->SetOptionString("Divide", "AutoSubsets");
         p.data->SetOptionString("BookletFinishing", "Fold");
         return LayoutDialogPicture<CDlgBookletCreation>(p, "DLG_D025_BookletFinishing");
       }},
      {"layout_separators_covers",
       [](const ScreenParts& p) {
         p.data->SetOptionString("InsertSeparators", "On");
         p.data->SetOptionInt("SeparatorLocation01", 3);
         p.data->SetOptionInt("SeparatorLocation02", 7);
         p.data->SetOptionInt("SeparatorLocation03", 12);
         return LayoutDialogPicture<CDlgSeparatorsCovers>(p, "DLG_D008_SeparatorsCovers");
       }},
      {"layout_transparency_separators",
       [](const ScreenParts& p) {
         p.data->SetOptionString("OHPInsertEnabled", "On");
         return LayoutDialogPicture<CDlgTransparencySeparators>(p,
                                                                "DLG_D009_TransparencySeparators");
       }},
      {"layout_transparency_separators_preview",
       [](const ScreenParts& p) {
         p.data->SetOptionString("OHPInsertEnabled", "On");
         p.data->SetOptionString("OHPInsertPrint", "Printed");
         return LayoutDialogPicture<CDlgTransparencySeparators>(p,
                                                                "DLG_D060_TransparencySeparators");
       }},
      {"layout_folding",
       [](const ScreenParts& p) {
         p.data->SetOptionString("FoldingType", "BiFoldAndStapleMultiple");
         return LayoutDialogPicture<CDlgFolding>(p, "DLG_D014_Folding");
       }},
      {"layout_folding_with_trimmer",
       [](const ScreenParts& p) {
         p.data->SetOptionString("FoldingType", "ZTriFoldSingleOutside");
         return LayoutDialogPicture<CDlgFolding>(p, "DLG_D014_FoldingWithTrimmer");
       }},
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
