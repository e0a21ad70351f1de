// tests/pf/support/pdui_pictures_profile.h - pictures of the colour profile page
// The page's template run as a dialog, with ICC profile files switched on and a monitor
// profile written with icc_writer.h chosen through the browse button, at 96 dpi.
#pragma once

#include "icc_writer.h"
#include "pdui_pictures_accounting.h"

#include "host/commdlg.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace pftest {

inline std::vector<PduiPicture> ProfilePictures() {
  std::vector<PduiPicture> out;
  out.push_back(
      {"profile_page_file", [](const ScreenParts& p) {
         const std::u16string path =
             u"C:\\Windows\\System32\\Spool\\Drivers\\Color\\office-monitor.icc";
         const auto file = host::hostPath(path);
         std::filesystem::create_directories(file.parent_path());
         const IccBytes bytes = iccDisplayProfile();
         std::ofstream(file, std::ios::binary)
             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
         p.data->SetOptionString("ProFileSettings", "ICCFile");
         host::queueFileDialogPath(path);
         return AccountingDialogPicture<Qvpf::CDspDlg>(
             p, "CTAB_C002_ProFileSettings", 96, [](HWND d) { host::click(GetDlgItem(d, 6605)); });
       }});
  return out;
}

}  // namespace pftest
