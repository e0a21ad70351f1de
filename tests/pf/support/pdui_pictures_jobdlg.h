// tests/pf/support/pdui_pictures_jobdlg.h - pictures of the job-type and small job dialogs
// The secure print dialog opened without a user id (the passcode box dimmed), the sample
// print, private and public mailbox dialogs with a typed id (and passcode: shown masked),
// the store-in-mailbox, background form, CAC password and advanced tray dialogs and the
// body finishing page's template, at 96 dpi.
#pragma once

#include "pdui_pictures.h"
#include "pdui_pictures_accounting.h"

#include "qvui/paper/paperscreens.h"

#include <vector>

namespace pftest {

inline std::vector<PduiPicture> JobDialogPictures() {
  const auto none = [](HWND) {};
  std::vector<PduiPicture> out;
  out.push_back({"jobdlg_secure_print_no_id", [](const ScreenParts& p) {
                   p.data->SetOptionWide("SecurePrintUserID", u"ann");
                   return AccountingDialogPicture<Qvpf::CDlgSecurePrint>(
                       p, "DLG_D002_SecurePrint", 96, [](HWND d) {
                         TypeInto(d, 6105, u"Quarterly report");
                         HWND id = GetDlgItem(d, 6101);
                         host::focus(id);
                         SendMessageW(id, EM_SETSEL, 0, -1);
                         host::type(id, u"\b");
                       });
                 }});
  out.push_back({"jobdlg_private_mailbox", [](const ScreenParts& p) {
                   return AccountingDialogPicture<Qvpf::CDlgPrivateMailbox>(
                       p, "DLG_D092_PrivateMailBox", 96, [](HWND d) {
                         TypeInto(d, 6101, u"ann");
                         TypeInto(d, 6103, u"1234");
                       });
                 }});
  out.push_back({"jobdlg_sample_print", [](const ScreenParts& p) {
                   return AccountingDialogPicture<Qvpf::CDlgSamplePrint>(
                       p, "DLG_D003_SamplePrint", 96, [](HWND d) { TypeInto(d, 6111, u"ann"); });
                 }});
  out.push_back({"jobdlg_public_mailbox", [](const ScreenParts& p) {
                   return AccountingDialogPicture<Qvpf::CDlgPublicMailbox>(
                       p, "DLG_D093_PublicMailBox", 96, [](HWND d) {
                         TypeInto(d, 6111, u"ann");
                         TypeInto(d, 6113, u"Minutes");
                       });
                 }});
  const struct {
    const char* picture;
    const char* dialog;
  } plain[] = {{"jobdlg_save_to_mailbox", "DLG_D005_SaveToMailbox"},
               {"jobdlg_background_form", "DLG_D047_CreateBackgroundForm"},
               {"jobdlg_advanced_tray_selection", "DLG_D066_AdvancedTraySelection"}};
  for (const auto& row : plain) {
    const char* dialog = row.dialog;
    out.push_back({row.picture, [dialog, none](const ScreenParts& p) {
                     return AccountingDialogPicture<Qvpf::CDspDlg>(p, dialog, 96, none);
                   }});
  }
  out.push_back({"jobdlg_cac_password", [](const ScreenParts& p) {
                   return AccountingDialogPicture<Qvpf::CDlgCACPassword>(
                       p, "DLG_D094_CACPassword", 96, [](HWND d) { TypeInto(d, 6141, u"secret"); });
                 }});
  // The page's template (1834) run as a dialog: no sheet of the sample holds the page.
  out.push_back({"jobdlg_body_finishing_page", [none](const ScreenParts& p) {
                   return AccountingDialogPicture<Qvpf::CDspDlg>(
                       p, "CTAB_C008_BodyFinishingSettings", 96, none);
                 }});
  return out;
}

}  // namespace pftest
