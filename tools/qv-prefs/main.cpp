// tools/qv-prefs/main.cpp - opens the sample printer's settings sheet through its UI plug-in
// Installs the sample device and its UI plug-in (the built pdui, or the library given
// with --plugin), opens a sheet as from its origin (--origin: "application", the default,
// an application's document properties; "defaults" and "preferences", the printers
// folder's printing defaults and printing preferences, stored for the printer or the user
// when confirmed; "device" or --device, the printer's properties), plays the script on it
// and writes the DEVMODE that came back: dmSize public bytes, then dmDriverExtra private
// bytes. A picture of each page is written to --pictures when it is first shown, and of
// each box; the boxes shown are listed. --installed adds the printer over the driver files
// an earlier run installed in the root (QV_HOST_ROOT), as they are there now.
//
//   qv-prefs [--plugin <library>] [--device | --origin <origin>] [--pictures <folder>]
//            [--out <file>] [--installed] [<script>]
//   qv-prefs [--plugin <library>] --samples <folder>
//
// The script (prefs_script.h) holds the dialog actions, the tree page's items, the
// answers of the boxes and the actions in the modal dialogs the sheet opens, one a line, and ends
// with ok, cancel or apply; without an end the sheet is confirmed. --samples plays the sample
// script on the document sheet (of the test UI plug-in when it is built) and writes its reviewed
// pictures (the prefs_*.png goldens of tests/fixtures/pictures) into a folder, listing the files.

#include "prefs_script.h"

#include "host/compstui.h"
#include "host/dialog_picture.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/error.h"
#include "win/prsht.h"
#include "win/spooler.h"
#include "win/user.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: qv-prefs [--plugin <library>] [--device | --origin <origin>] "
               "[--pictures <folder>] [--out <file>] [--installed] [<script>]\n"
               "       origins: application, defaults, preferences, device\n"
               "       qv-prefs [--plugin <library>] --samples <folder>\n");
  return 2;
}

using prefs::Step;

// The document sheet's flow of the reviewed pictures: three copies and long-edge
// two-sided printing on the tree page, then transparencies, whose conflict box is
// answered Cancel, which takes the choice back.
constexpr char kSampleScript[] =
    "tab 1\n"
    "item choose 1 3\n"
    "item choose 2 1\n"
    "answer cancel\n"
    "item choose 3 1\n"
    "ok\n";

struct Run {
  std::vector<Step> steps;
  std::filesystem::path pictures;
  std::string prefix;  ///< of the pictures' file names
  bool listFiles = false;
  std::set<int> shown;
  int pictureCount = 0;
  int boxCount = 0;
  std::string error;
  std::string ending = "ok";
};

void writePicture(Run& r, HWND window, const std::string& name) {
  if (r.pictures.empty()) return;
  auto picture = host::renderWindow(window);
  const auto file = r.pictures / (r.prefix + name + ".png");
  if (!picture || !host::writePng(*picture, file)) {
    if (r.error.empty()) r.error = "cannot write " + file.string();
    return;
  }
  ++r.pictureCount;
  if (r.listFiles) std::printf("%s %dx%d\n", file.c_str(), picture->width, picture->height);
}

// A picture of the sheet on the page it shows now, once a page.
void picturePage(Run& r, HWND sheet, int page) {
  if (!r.shown.insert(page).second) return;
  writePicture(r, sheet, "page-" + std::to_string(page + 1));
}

const char* buttonName(int id) {
  switch (id) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
  }
  return "other";
}

// A tree item's step on the page shown now.
bool actOnTree(HWND sheet, int page, const Step& s) {
  HWND p = host::sheetPage(sheet, page);
  if (p == nullptr || host::treePageItem(p, s.item) == nullptr) return false;
  switch (s.kind) {
    case Step::Kind::Choose: return host::chooseTreeValue(p, s.item, s.value);
    case Step::Kind::Check: return host::toggleTreeCheck(p, s.item);
    case Step::Kind::Push: return host::pushTreeButton(p, s.item);
    default: return false;
  }
}

// The actions of \p s played in the next modal dialog, pictured as it opens.
void scriptNextDialog(Run& r, const Step& s) {
  host::scriptDialog([&r, &s](HWND dialog) {
    host::pump();
    writePicture(r, dialog, "dialog-" + std::to_string(s.line));
    for (const host::DialogAction& a : s.inDialog) {
      std::string why;
      if (!host::actOnDialog(dialog, false, a, &why)) {
        if (r.error.empty())
          r.error = "line " + std::to_string(s.line) +
                    ": in the dialog: " + (why.empty() ? "the control cannot be reached" : why);
        return;
      }
      host::pump();
    }
  });
}

void playSheet(Run& r, HWND sheet) {
  int page = 0;
  picturePage(r, sheet, page);
  for (const Step& s : r.steps) {
    // The reviewed pictures also hold the sheet as the script leaves it.
    if (r.listFiles && (s.kind == Step::Kind::Ok || s.kind == Step::Kind::Cancel))
      writePicture(r, sheet, "end");
    switch (s.kind) {
      case Step::Kind::Ok:
        r.ending = "ok";
        host::clickSheetButton(sheet, IDOK);
        return;
      case Step::Kind::Cancel:
        r.ending = "cancel";
        host::clickSheetButton(sheet, IDCANCEL);
        return;
      case Step::Kind::Apply: host::clickSheetButton(sheet, IDC_PSAPPLYNOW); continue;
      case Step::Kind::Answer: host::queueMessageBoxAnswer(s.value); continue;
      case Step::Kind::Dialog: scriptNextDialog(r, s); continue;
      case Step::Kind::Choose:
      case Step::Kind::Check:
      case Step::Kind::Push:
      case Step::Kind::Action: break;
    }
    std::string why;
    const bool done = s.kind == Step::Kind::Action ? host::actOnDialog(sheet, true, s.action, &why)
                                                   : actOnTree(sheet, page, s);
    if (!done) {
      r.error = "line " + std::to_string(s.line) + ": " +
                (why.empty() ? (s.kind == Step::Kind::Action ? "the control cannot be reached"
                                                             : "the item cannot be reached")
                             : why);
      r.ending = "cancel";
      host::clickSheetButton(sheet, IDCANCEL);
      return;
    }
    if (s.kind == Step::Kind::Action && s.action.kind == host::DialogAction::Kind::Tab)
      page = s.action.number;
    picturePage(r, sheet, page);
  }
  host::clickSheetButton(sheet, IDOK);
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin, out, scriptFile, pictures, samples;
  bool device = false, installed = false;
  host::SheetOrigin origin = host::SheetOrigin::Application;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--origin" && i + 1 < argc) {
      const std::string o = argv[++i];
      if (o == "application")
        origin = host::SheetOrigin::Application;
      else if (o == "defaults")
        origin = host::SheetOrigin::PrintingDefaults;
      else if (o == "preferences")
        origin = host::SheetOrigin::PrintingPreferences;
      else if (o == "device")
        device = true;
      else
        return usage();
      continue;
    }
    if ((a == "--plugin" || a == "--out" || a == "--pictures" || a == "--samples") && i + 1 < argc)
      (a == "--plugin" ? plugin : (a == "--out" ? out : (a == "--pictures" ? pictures : samples))) =
          argv[++i];
    else if (a == "--device")
      device = true;
    else if (a == "--installed")
      installed = true;
    else if (!a.empty() && a[0] == '-')
      return usage();
    else if (scriptFile.empty())
      scriptFile = a;
    else
      return usage();
  }
  Run run;
  if (!samples.empty()) {
    if (device || !scriptFile.empty() || !out.empty() || !pictures.empty()) return usage();
    std::string error;
    prefs::parseSteps(kSampleScript, run.steps, error);
    pictures = samples;
    run.prefix = "prefs_";
    run.listFiles = true;
  } else if (!scriptFile.empty()) {
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qv-prefs: cannot read %s\n", scriptFile.c_str());
      return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!prefs::parseSteps(text, run.steps, run.error)) {
      std::fprintf(stderr, "qv-prefs: %s: %s\n", scriptFile.c_str(), run.error.c_str());
      return 2;
    }
  }
  if (!pictures.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(pictures, ec);
    run.pictures = pictures;
  }

  const std::u16string printer = installed ? host::addSamplePrinter() : host::installSampleDevice();
#ifdef QV_TEST_UI_PLUGIN_BUILT
  if (plugin.empty() && !samples.empty()) plugin = QV_TEST_UI_PLUGIN_BUILT;
#endif
#ifdef QV_PDUI_BUILT
  if (plugin.empty()) plugin = QV_PDUI_BUILT;
#endif
  if (plugin.empty() || host::installUiPlugin(printer, plugin).empty()) {
    std::fprintf(stderr, "qv-prefs: cannot install the UI plug-in %s\n", plugin.c_str());
    return 1;
  }
  host::setFontFamilies(host::systemFontFamilies());
  host::scriptSheet([&run](HWND sheet) { playSheet(run, sheet); });
  host::watchMessageBoxes(
      [&run](HWND box) { writePicture(run, box, "box-" + std::to_string(++run.boxCount)); });

  if (device) origin = host::SheetOrigin::PrinterProperties;
  std::vector<uint8_t> devmode;
  const LONG answer = host::openSettingsSheet(printer, origin, &devmode);
  const bool shown = device ? answer != FALSE : answer == IDOK || answer == IDCANCEL;
  if (!shown) {
    std::fprintf(stderr, "qv-prefs: the sheet could not be shown (error %u)\n",
                 static_cast<unsigned>(GetLastError()));
    return 1;
  }
  if (!out.empty() && !devmode.empty()) {
    std::ofstream o(out, std::ios::binary);
    o.write(reinterpret_cast<const char*>(devmode.data()),
            static_cast<std::streamsize>(devmode.size()));
    if (!o) {
      std::fprintf(stderr, "qv-prefs: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  host::watchMessageBoxes(nullptr);
  if (run.listFiles && run.error.empty()) return 0;
  if (!run.listFiles) {
    std::printf("sheet: %s\npictures: %d\ndevmode: %zu\n", run.ending.c_str(), run.pictureCount,
                devmode.size());
    // The boxes shown: caption, text and the button that closed each.
    for (const auto& b : host::messageBoxes())
      std::printf("box: %s: %s: %s\n", host::toUtf8(b.caption).c_str(),
                  host::toUtf8(b.text).c_str(), b.scripted ? buttonName(b.answer) : "unanswered");
  }
  if (!run.error.empty()) {
    std::fprintf(stderr, "qv-prefs: %s\n", run.error.c_str());
    return 1;
  }
  return 0;
}
