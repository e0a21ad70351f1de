// tools/qv-prefs/main.cpp - opens the sample printer's settings sheet through its UI plug-in
// Installs the sample device and its UI plug-in (the built pdui, or the library given
// with --plugin), opens the document sheet (DocumentPropertiesW with DM_IN_PROMPT, as
// an application does) or the device sheet (PrinterPropertiesW), plays the script on it
// and writes the DEVMODE that came back: dmSize public bytes, then dmDriverExtra private
// bytes. A picture of each page is written to --pictures when it is first shown.
//
//   qv-prefs [--plugin <library>] [--device] [--pictures <folder>] [--out <file>] [<script>]
//
// The script holds the dialog actions (click ID, choose ID INDEX, type ID TEXT, tab N),
// one a line, and ends with ok, cancel or apply; without an end the sheet is confirmed.

#include "host/dialog_picture.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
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
               "usage: qv-prefs [--plugin <library>] [--device] [--pictures <folder>] "
               "[--out <file>] [<script>]\n");
  return 2;
}

/// A script line: a dialog action, or how the sheet ends.
struct Step {
  int line = 0;
  enum class Kind { Action, Ok, Cancel, Apply } kind = Kind::Action;
  host::DialogAction action;
};

bool parseSteps(const std::string& text, std::vector<Step>& steps, std::string& error) {
  std::istringstream in(text);
  int number = 0;
  for (std::string l; std::getline(in, l);) {
    ++number;
    const size_t first = l.find_first_not_of(" \t\r");
    if (first == std::string::npos || l[first] == '#') continue;
    const std::string word = l.substr(first, l.find_first_of(" \t\r", first) - first);
    Step s;
    s.line = number;
    if (word == "ok" || word == "cancel" || word == "apply") {
      s.kind = word == "ok" ? Step::Kind::Ok
                            : (word == "cancel" ? Step::Kind::Cancel : Step::Kind::Apply);
    } else {
      std::string why;
      auto actions = host::parseDialogScript(l, &why);
      if (!actions || actions->size() != 1) {
        error = "line " + std::to_string(number) + ": " + (why.empty() ? "no action" : why);
        return false;
      }
      s.action = actions->front();
    }
    steps.push_back(s);
  }
  return true;
}

struct Run {
  std::vector<Step> steps;
  std::filesystem::path pictures;
  std::set<int> shown;
  int pictureCount = 0;
  std::string error;
  std::string ending = "ok";
};

// A picture of the sheet on the page it shows now, once a page.
void picturePage(Run& r, HWND sheet, int page) {
  if (r.pictures.empty() || !r.shown.insert(page).second) return;
  auto picture = host::renderWindow(sheet);
  const auto file = r.pictures / ("page-" + std::to_string(page + 1) + ".png");
  if (!picture || !host::writePng(*picture, file)) {
    r.error = "cannot write " + file.string();
    return;
  }
  ++r.pictureCount;
}

void playSheet(Run& r, HWND sheet) {
  int page = 0;
  picturePage(r, sheet, page);
  for (const Step& s : r.steps) {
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
      case Step::Kind::Action: break;
    }
    std::string why;
    if (!host::actOnDialog(sheet, true, s.action, &why)) {
      r.error = "line " + std::to_string(s.line) + ": " +
                (why.empty() ? "the control cannot be reached" : why);
      r.ending = "cancel";
      host::clickSheetButton(sheet, IDCANCEL);
      return;
    }
    if (s.action.kind == host::DialogAction::Kind::Tab) page = s.action.number;
    picturePage(r, sheet, page);
  }
  host::clickSheetButton(sheet, IDOK);
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin, out, scriptFile, pictures;
  bool device = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--plugin" || a == "--out" || a == "--pictures") && i + 1 < argc)
      (a == "--plugin" ? plugin : (a == "--out" ? out : pictures)) = argv[++i];
    else if (a == "--device")
      device = true;
    else if (!a.empty() && a[0] == '-')
      return usage();
    else if (scriptFile.empty())
      scriptFile = a;
    else
      return usage();
  }
  Run run;
  if (!scriptFile.empty()) {
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qv-prefs: cannot read %s\n", scriptFile.c_str());
      return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!parseSteps(text, run.steps, run.error)) {
      std::fprintf(stderr, "qv-prefs: %s: %s\n", scriptFile.c_str(), run.error.c_str());
      return 2;
    }
  }
  if (!pictures.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(pictures, ec);
    run.pictures = pictures;
  }

  const std::u16string printer = host::installSampleDevice();
#ifdef QV_PDUI_BUILT
  if (plugin.empty()) plugin = QV_PDUI_BUILT;
#endif
  if (plugin.empty() || host::installUiPlugin(printer, plugin).empty()) {
    std::fprintf(stderr, "qv-prefs: cannot install the UI plug-in %s\n", plugin.c_str());
    return 1;
  }
  host::setFontFamilies(host::systemFontFamilies());
  host::scriptSheet([&run](HWND sheet) { playSheet(run, sheet); });

  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) {
    std::fprintf(stderr, "qv-prefs: cannot open the printer\n");
    return 1;
  }
  std::vector<uint8_t> devmode;
  bool shown = false;
  if (device) {
    shown = PrinterPropertiesW(nullptr, h) != FALSE;
  } else {
    const LONG size = DocumentPropertiesW(nullptr, h, nullptr, nullptr, nullptr, 0);
    if (size > 0) {
      devmode.assign(static_cast<size_t>(size), 0);
      const LONG answer =
          DocumentPropertiesW(nullptr, h, nullptr, reinterpret_cast<PDEVMODEW>(devmode.data()),
                              nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
      shown = answer == IDOK || answer == IDCANCEL;
    }
  }
  ClosePrinter(h);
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
  std::printf("sheet: %s\npictures: %d\ndevmode: %zu\n", run.ending.c_str(), run.pictureCount,
              devmode.size());
  if (!run.error.empty()) {
    std::fprintf(stderr, "qv-prefs: %s\n", run.error.c_str());
    return 1;
  }
  return 0;
}
