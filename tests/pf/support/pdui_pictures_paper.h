// tests/pf/support/pdui_pictures_paper.h - pictures of the paper screens' dialogs
// The custom paper-size dialog opened on a saved personal form (full access to the forms
// database) and the margins dialog in landscape, each at 96 and at 144 dpi, drawn as
// they open for a user of metric units; the custom size also for a U.S. user (inches).
#pragma once

#include "pdui_pictures.h"

#include "qvpf/forms.h"
#include "qvui/paper/paperscreens.h"
#include "qvui/screens/dspdlg.h"

#include "host/gdi.h"
#include "host/spooler.h"
#include "host/system.h"
#include "host/window.h"

#include <vector>

namespace pftest {

/// Dialog \p D over \p name drawn at \p dpi once it has opened.
template <class D>
std::optional<host::Picture> PaperDialogPicture(const ScreenParts& p, const char* name, int dpi) {
  host::setScreenDpi(dpi);
  std::optional<host::Picture> shot;
  {
    D dialog(p.info, p.data, name, true);
    host::scriptDialog([&](HWND d) {
      host::pump();
      shot = host::renderWindow(d);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    dialog.Open();
  }
  host::setScreenDpi(96);
  return shot;
}

/// The custom size with two shared forms and the chosen personal form "Visiting Card" of
/// 85 x 148 mm, for a user of \p locale: its measurement system chooses the unit the
/// dialog opens in and that of the forms' size texts.
inline std::optional<host::Picture> CustomFormPicture(const ScreenParts& p, int dpi,
                                                      LCID locale = 0x0407) {
  host::setUserLocale(locale);
  Qvpf::CForm::ResetProcessState();
  host::setFormAccess(host::FormAccess::Full);
  Qvpf::CForm* forms = Qvpf::CForm::GetInstance(p.data->GetDeviceModelMgr());
  auto add = [&](const char16_t* name, DWORD width, DWORD length, DWORD list) {
    Qvpf::FormEntry form;
    form.width = width;
    form.length = length;
    form.areaRight = static_cast<LONG>(width);
    form.areaBottom = static_cast<LONG>(length);
    form.listKind = list;
    form.formName = name;
    forms->AddForm(form);
    forms->FindByName(form.formName, list, form);
    return form;
  };
  // Two shared forms and one personal one, the personal one chosen.
  const Qvpf::FormEntry wide = add(u"Banner", 300000, 420000, Qvpf::kCommonFormList);
  const Qvpf::FormEntry label = add(u"Label Sheet", 120000, 200000, Qvpf::kCommonFormList);
  const Qvpf::FormEntry card = add(u"Visiting Card", 85000, 148000, Qvpf::kLocalFormList);
  p.data->answers["PaperSize"] = card.optionName;
  auto shot = PaperDialogPicture<Qvpf::CDlgCustomForm>(p, "DLG_D052_CustomForm", dpi);
  p.data->answers.erase("PaperSize");
  for (const Qvpf::FormEntry& form : {card, label, wide}) forms->DeleteForm(form);
  Qvpf::CForm::ResetProcessState();
  host::setUserLocale(0x0407);
  return shot;
}

/// The margins of an A4 entry in landscape: the left box shows the bottom margin.
inline std::optional<host::Picture> MarginsPicture(const ScreenParts& p, int dpi) {
  p.data->SetOptionString("Orientation", "Landscape");
  p.data->SetOptionString("SpecifyMargins", "On");
  p.data->SetOptionString("MarginsEntryList", "MarginsEntry1_PaperSize");
  p.data->SetOptionString("MarginsEntry1_PaperSize", "A4");
  p.data->SetOptionInt("MarginsEntry1_Left", 100);
  p.data->SetOptionInt("MarginsEntry1_Right", 120);
  p.data->SetOptionInt("MarginsEntry1_Top", 150);
  p.data->SetOptionInt("MarginsEntry1_Bottom", 200);
  host::setUserLocale(0x0407);
  return PaperDialogPicture<Qvpf::CDspDlg>(p, "DLG_D071_Margins", dpi);
}

inline std::vector<PduiPicture> PaperPictures() {
  return {
      {"paper_custom_form_96", [](const ScreenParts& p) { return CustomFormPicture(p, 96); }},
      {"paper_custom_form_144", [](const ScreenParts& p) { return CustomFormPicture(p, 144); }},
      {"paper_custom_form_inches_96",
       [](const ScreenParts& p) { return CustomFormPicture(p, 96, 0x0409); }},
      {"paper_margins_landscape_96", [](const ScreenParts& p) { return MarginsPicture(p, 96); }},
      {"paper_margins_landscape_144", [](const ScreenParts& p) { return MarginsPicture(p, 144); }},
  };
}

}  // namespace pftest
