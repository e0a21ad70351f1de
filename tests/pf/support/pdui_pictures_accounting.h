// tests/pf/support/pdui_pictures_accounting.h - pictures of the accounting screens
// The accounting dialog with a typed job owner name, the Enter User Details pop-up in
// administrator mode with "HideJobOwnerName_Admin" "True" (the name and the billing id
// masked) and the configuration tab in the core UI's sheet, each at 96 and 144 dpi.
#pragma once

#include "pdui_pictures.h"
#include "pdui_pictures_screens.h"

#include "qvui/paper/paperscreens.h"

#include "host/gdi.h"
#include "host/window.h"

#include <string>
#include <vector>

namespace pftest {

/// Dialog \p D of \p name at \p dpi after \p script, drawn.
template <class D>
std::optional<host::Picture> AccountingDialogPicture(const ScreenParts& p, const char* name,
                                                     int dpi,
                                                     const std::function<void(HWND)>& script) {
  host::setScreenDpi(dpi);
  std::optional<host::Picture> shot;
  D dialog(p.info, p.data, name, true);
  host::scriptDialog([&](HWND d) {
    host::pump();
    script(d);
    host::pump();
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  dialog.Open();
  host::setScreenDpi(96);
  return shot;
}

/// Types \p text into edit \p id a key at a time, as a user does.
inline void TypeInto(HWND dialog, int id, std::u16string_view text) {
  HWND edit = GetDlgItem(dialog, id);
  host::focus(edit);
  for (size_t i = 0; i < text.size(); ++i) host::type(edit, text.substr(i, 1));
}

struct AccountingPictureNames {
  int dpi;
  const char* dialog;
  const char* popup;
  const char* tab;
};
inline constexpr AccountingPictureNames kAccountingPictureNames[] = {
    {96, "accounting_dialog_96dpi", "accounting_user_details_hidden_96dpi",
     "accounting_configuration_tab_96dpi"},
    {144, "accounting_dialog_144dpi", "accounting_user_details_hidden_144dpi",
     "accounting_configuration_tab_144dpi"},
};

inline std::vector<PduiPicture> AccountingPictures() {
  std::vector<PduiPicture> out;
  for (const AccountingPictureNames& names : kAccountingPictureNames) {
    const int dpi = names.dpi;
    out.push_back({names.dialog, [dpi](const ScreenParts& p) {
                     p.data->SetOptionString("SpecifyJobOwnerName_Admin", "EnterName");
                     return AccountingDialogPicture<Qvpf::CDlgAccounting>(
                         p, "DLG_D001_Accounting", dpi, [](HWND d) {
                           TypeInto(d, 5205, u"Ann Example");
                           TypeInto(d, 5207, u"s3cret");
                           TypeInto(d, 5211, u"4711");
                         });
                   }});
    out.push_back({names.popup, [dpi](const ScreenParts& p) {
                     p.data->SetOptionString("AccountMode", "Administrator");
                     p.data->SetOptionString("HideJobOwnerName_Admin", "True");
                     return AccountingDialogPicture<Qvpf::CDlgEnterUserDetails>(
                         p, "DLG_D030_EnterUserDetails", dpi, [](HWND d) {
                           TypeInto(d, 5221, u"Ann Example");
                           TypeInto(d, 5223, u"s3cret");
                           TypeInto(d, 5225, u"1234");
                           TypeInto(d, 5227, u"4711");
                         });
                   }});
    out.push_back({names.tab, [dpi](const ScreenParts& p) {
                     host::setScreenDpi(dpi);
                     auto shot =
                         CoreSheetPicture<Qvpf::CTabConfiguration>(p, "TAB_T001_Configuration");
                     host::setScreenDpi(96);
                     return shot;
                   }});
  }
  return out;
}

}  // namespace pftest
