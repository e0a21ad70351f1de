// tests/pf/support/pdui_pictures_poster.h - pictures of the trimmer and poster/booklet dialogs
// The trimmer and square-fold dialog with trimming on over an A4 standard paper and a 10 mm
// trim value; the four poster/booklet dialogs at 96 dpi as a user of metric units opens
// them: poster 2 x 2 in the plain one, a booklet of custom subsets of 12 sheets, folded and
// stapled, in the others (with the trimmer's 12.5 mm, with creep for thick paper).
#pragma once

#include "pdui_pictures.h"
#include "pdui_pictures_layout.h"

#include "qvui/paper/paperscreens.h"

#include <vector>

namespace pftest {

/// The long edge of an A3 sheet kept, trimming off, \p trim tenths of a millimetre.
inline void SeedTrim(const ScreenParts& p, int32_t trim) {
  p.data->keptOptions["PaperSize"] = "A4";
  p.data->SetOptionString("BookletTrim", "Off");
  p.data->SetOptionInt("TrimWidthLongEdgeSize", 4200);
  p.data->SetOptionInt("TrimWidth", trim);
}

inline std::vector<PduiPicture> PosterPictures() {
  using Qvpf::CDlgPosterBooklet, Qvpf::CDlgTrimmerSquareFold;
  return {
      {"paper_trimmer_square_fold",
       [](const ScreenParts& p) {
         SeedTrim(p, 100);
         p.data->SetOptionString("BookletTrim", "On");
         return LayoutDialogPicture<CDlgTrimmerSquareFold>(p, "DLG_D059_TrimmerSquareFold");
       }},
      {"paper_poster_booklet",
       [](const ScreenParts& p) {
         p.data->SetOptionString("PageLayout", "Poster");
         p.data->SetOptionString("PosterMode", "2x2");
         return LayoutDialogPicture<CDlgPosterBooklet>(p, "DLG_D061_PosterBooklet");
       }},
      {"paper_poster_booklet_trimmer",
       [](const ScreenParts& p) {
         SeedBooklet(p);
         SeedTrim(p, 125);
         return LayoutDialogPicture<CDlgPosterBooklet>(p, "DLG_D061_PosterBookletWithTrimmer");
       }},
      {"paper_poster_booklet_creep",
       [](const ScreenParts& p) {
         SeedBooklet(p);
         p.data->SetOptionString("CreepPaperType", "Thick");
         return LayoutDialogPicture<CDlgPosterBooklet>(p, "DLG_D061_PosterBooklet_Creep");
       }},
      {"paper_poster_booklet_trimmer_creep",
       [](const ScreenParts& p) {
         SeedBooklet(p);
         SeedTrim(p, 125);
         return LayoutDialogPicture<CDlgPosterBooklet>(p,
                                                       "DLG_D061_PosterBookletWithTrimmer_Creep");
       }},
  };
}

}  // namespace pftest
