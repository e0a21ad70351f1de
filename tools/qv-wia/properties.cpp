// tools/qv-wia/properties.cpp - the sample scanner's property sheet through scanuiext
// "qv-wia properties" installs and registers the built scanuiext, opens the sample
// scanner's sheet as the shell does, plays a script of dialog actions on it, writes the
// pictures and prints the device values and the service calls that came of it.
//
//   qv-wia properties [--library <scanuiext>] [--script <file>] [--pictures <dir>]
//   qv-wia properties --samples <dir>
//
// A script has one action a line: "tab N", "click ID", "type ID TEXT", "retype ID TEXT"
// (the text replaced), "apply", "ok", "cancel"; "#" starts a comment line. --samples
// writes the reviewed pictures (tests/fixtures/pictures/scanuiext_*.png).

#include "properties.h"

#include "host/dialog_picture.h"
#include "host/printhost.h"
#include "host/messagebox.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/propsheet.h"
#include "host/registry.h"
#include "host/shell.h"
#include "host/sti.h"
#include "host/system.h"
#include "host/window.h"
#include "host/winsvc.h"
#include "win/module.h"
#include "win/user.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char16_t kLibraryPath[] = u"C:\\Windows\\System32\\scanuiext.dll";
// Registering the library has to cover this class id, because playSheet() asks for the property
// sheet by this id and not by the library's path.
constexpr CLSID kDeviceUiClass = {
    0x07C30FDF, 0x9E74, 0x4E50, {0x86, 0xFF, 0xA2, 0xED, 0x9C, 0x52, 0x7C, 0x3E}};
constexpr char16_t kScanner[] = u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000";

// One parsed script line. The number is a tab index for "tab" and a control id for "click", "type"
// and "retype"; it stays 0 for the verbs that take none. Only "type" and "retype" fill the text.
struct Action {
  std::string verb;
  int number = 0;
  std::u16string text;
};

// Reads the script line by line and stops at the first bad one, with the reason in the error.
// Actions parsed before that line stay in the output, so a caller must not play them after a false
// return. An empty script is valid and gives no actions.
bool parseScript(const std::string& script, std::vector<Action>& out, std::string& error) {
  std::istringstream in(script);
  std::string line;
  // Blank and comment lines count too, so the number in an error message matches the line in the
  // script file.
  for (int n = 1; std::getline(in, line); ++n) {
    // The script is read in binary mode, so a file with CRLF line ends leaves a carriage return
    // here, which would otherwise end up in typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    Action a;
    f >> a.verb;
    const bool numbered =
        a.verb == "tab" || a.verb == "click" || a.verb == "type" || a.verb == "retype";
    if (!numbered && a.verb != "apply" && a.verb != "ok" && a.verb != "cancel") {
      error = "line " + std::to_string(n) + ": unknown action '" + a.verb + "'";
      return false;
    }
    if (numbered && !(f >> a.number)) {
      error = "line " + std::to_string(n) + ": '" + a.verb + "' needs a number";
      return false;
    }
    if (a.verb == "type" || a.verb == "retype") {
      std::string rest;
      // Takes the rest of the line, so the text may hold spaces: "type 1014 a b" types "a b".
      // Blanks before the text are dropped, and with no text the string stays empty.
      std::getline(f >> std::ws, rest);
      a.text = host::fromUtf8(rest);
    }
    out.push_back(std::move(a));
  }
  return true;
}

// Plays one action on the open sheet and reports whether it reached its control.
bool act(HWND sheet, const Action& a, std::string& error) {
  // Control ids are looked up on the page of the selected tab, which is asked for anew for each
  // action. A script therefore has to go to a page with "tab" before it uses that page's controls.
  HWND page = host::sheetPage(
      sheet,
      static_cast<int>(SendMessageW(GetDlgItem(sheet, IDC_PSTABCONTROL), TCM_GETCURSEL, 0, 0)));
  bool ok = false;
  if (a.verb == "tab")
    ok = host::clickSheetTab(sheet, a.number);
  else if (a.verb == "apply")
    ok = host::clickSheetButton(sheet, IDC_PSAPPLYNOW);
  else if (a.verb == "ok")
    ok = host::clickSheetButton(sheet, IDOK);
  else if (a.verb == "cancel")
    ok = host::clickSheetButton(sheet, IDCANCEL);
  else if (a.verb == "click")
    ok = host::click(GetDlgItem(page, a.number));
  else {
    HWND edit = GetDlgItem(page, a.number);
    // Selecting from 0 to -1 marks the whole text of the edit control, so the typed text replaces
    // it. A plain "type" leaves the selection as it is.
    if (a.verb == "retype" && edit != nullptr) SendMessageW(edit, EM_SETSEL, 0, -1);
    ok = host::type(edit, a.text);
  }
  if (!ok) error = "'" + a.verb + " " + std::to_string(a.number) + "' did not reach its control";
  host::pump();
  return ok;
}

// What one playing of the sheet needs and what it leaves behind. The window callbacks in
// playSheet() can't return a failure, so they put it in the error, and an empty error means
// success.
struct Run {
  std::vector<Action> actions;
  bool withoutAddress = false;
  std::filesystem::path pictures;
  std::vector<std::string> written;  ///< pictures, in order
  std::string error;
};

bool savePicture(Run& run, HWND window, const std::string& name) {
  // Without a picture directory this is a successful no-op, so callers need not check for one.
  if (run.pictures.empty()) return true;
  auto picture = host::renderWindow(window);
  const auto file = run.pictures / (name + ".png");
  if (!picture || !host::writePng(*picture, file)) {
    run.error = "cannot write " + file.string();
    return false;
  }
  run.written.push_back(file.string());
  return true;
}

// Sets up the host and the registered library; the caller resets first.
bool prepare(const std::filesystem::path& library, bool withoutAddress, std::string& error) {
  // The reset must come before the rest of the setup, which it would otherwise undo; samples()
  // runs this function once for each sample.
  host::resetAll();
  host::setFontFamilies(host::systemFontFamilies());
  if (!host::installLibrary(library, kLibraryPath, QV_SCANUIEXT_RESOURCES)) {
    error = "cannot install " + library.string();
    return false;
  }
  host::addSampleScanner();
  if (withoutAddress) host::removeStiDeviceValue(kScanner, u"IP Address");
  host::ServiceScript wia;
  wia.name = u"stisvc";
  wia.states = {SERVICE_RUNNING};
  wia.afterStop = {SERVICE_STOP_PENDING, SERVICE_STOPPED};
  host::addService(wia);
  // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month. A
  // fixed clock keeps the time the same from run to run.
  host::setClock(SYSTEMTIME{2026, 12, 3, 16, 9, 0, 0, 0});
  host::setSleepAdvancesClock(true);
  HMODULE module = LoadLibraryW(kLibraryPath);
  auto registerServer =
      module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"))
             : nullptr;
  // Only S_OK counts as registered; another success code such as S_FALSE is a failure here.
  const bool ok = registerServer != nullptr && registerServer() == S_OK;
  if (module != nullptr) FreeLibrary(module);
  if (!ok) error = "cannot register " + library.string() + ": " + host::moduleLoadError();
  return ok;
}

// Opens the sheet and plays the run's actions on it through callbacks that are set before the
// sheet opens. Returns false if anything left an error in the run.
bool playSheet(Run& run, const std::string& prefix) {
  int boxes = 0;
  host::watchMessageBoxes(
      [&](HWND box) { savePicture(run, box, prefix + "box-" + std::to_string(++boxes)); });
  host::setUnscriptedMessageBoxAnswer(IDOK);
  host::scriptSheet([&](HWND sheet) {
    int step = 0;
    savePicture(run, sheet, prefix + "page-" + std::to_string(step));
    for (const auto& a : run.actions) {
      // An action such as "ok" may close the sheet; the actions left are then skipped without an
      // error. A failed action also ends the script.
      if (!IsWindow(sheet) || !act(sheet, a, run.error)) return;
      // Only these four verbs lead to a new page picture. "tab 1", "retype ..." and "ok" give
      // page-0 for the opening state, then page-1 and page-2.
      if (IsWindow(sheet) &&
          (a.verb == "tab" || a.verb == "click" || a.verb == "type" || a.verb == "retype"))
        savePicture(run, sheet, prefix + "page-" + std::to_string(++step));
    }
  });
  host::ShellSheetRequest request;
  request.deviceClass = kDeviceUiClass;
  request.itemNames = {kScanner};
  request.caption = u"TV M318t for RV TQ7140 Properties";
  const auto result = host::openDeviceProperties(request);
  // The watcher refers to the local box counter and to the caller's run, so it must be removed
  // before this function returns.
  host::watchMessageBoxes({});
  // An earlier error is kept, since it tells more about the cause.
  if (result.pages == 0 && run.error.empty()) run.error = "no page was added";
  return run.error.empty();
}

void printDevice() {
  for (const char16_t* name : {u"sRGB Conversion", u"Edge erase", u"IP Address", u"Password",
                               u"Use GlobalIdentity", u"GlobalIdentity"}) {
    auto v = host::stiDeviceValue(kScanner, name);
    std::printf("value %s: ", host::toUtf8(name).c_str());
    if (!v) {
      std::printf("none\n");
    } else if (v->type == REG_SZ) {
      // The data is raw bytes of UTF-16, two for each character. Stored terminators are cut off
      // below so that they don't get printed.
      std::u16string s(v->data.size() / 2, u'\0');
      std::memcpy(s.data(), v->data.data(), s.size() * 2);
      while (!s.empty() && s.back() == 0) s.pop_back();
      std::printf("\"%s\"\n", host::toUtf8(s).c_str());
    } else {
      for (uint8_t b : v->data) std::printf("%02x", b);
      std::printf(" (%zu bytes)\n", v->data.size());
    }
  }
  std::printf("name: %s\n", host::toUtf8(host::stiDevice(kScanner)->localName).c_str());
  for (const auto& c : host::serviceCalls()) std::printf("service: %s\n", c.c_str());
}

// Plays each built-in script on a freshly prepared host and stops at the first failure.
int samples(const std::filesystem::path& library, const std::filesystem::path& dir) {
  struct Sample {
    const char* name;
    bool withoutAddress;
    const char* script;
  } const kSamples[] = {
      {"scanuiext_preference_", false, ""},
      {"scanuiext_connection_", false, "tab 1\n"},
      {"scanuiext_connection_local_", true, "tab 1\n"},
      {"scanuiext_invalid_", false, "tab 1\nretype 1014 192.168.0.300\nok\n"},
  };
  std::filesystem::create_directories(dir);
  for (const auto& s : kSamples) {
    Run run;
    run.pictures = dir;
    std::string error;
    if (!parseScript(s.script, run.actions, error) || !prepare(library, s.withoutAddress, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    run.withoutAddress = s.withoutAddress;
    if (!playSheet(run, s.name)) {
      std::fprintf(stderr, "%s\n", run.error.c_str());
      return 1;
    }
    // Only the last picture of each sample is kept: what the user sees at its end.
    for (size_t i = 0; i < run.written.size(); ++i) {
      // Message box pictures are kept wherever they fall. With page-0, page-1, page-2 and then
      // box-1 only box-1 stays; if a page picture came last, both would.
      const bool keep =
          i + 1 == run.written.size() || run.written[i].find("box-") != std::string::npos;
      if (!keep) std::filesystem::remove(run.written[i]);
    }
    for (const auto& f : run.written)
      if (std::filesystem::exists(f)) std::printf("%s\n", f.c_str());
  }
  return 0;
}

}  // namespace

// Returns 2 for a bad command line or script and 1 when the setup or the sheet fails.
int runProperties(int argc, char** argv) {
  std::filesystem::path library = QV_SCANUIEXT_BUILT, script, pictures, samplesDir;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes a value, so this check comes before the option's name is looked at.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return 2;
    }
    if (arg == "--library")
      library = argv[++i];
    else if (arg == "--script")
      script = argv[++i];
    else if (arg == "--pictures")
      pictures = argv[++i];
    else if (arg == "--samples")
      samplesDir = argv[++i];
    else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  // With a samples directory the built-in scripts are used, and a given script or picture
  // directory is ignored.
  if (!samplesDir.empty()) return samples(library, samplesDir);
  Run run;
  std::string error;
  if (!script.empty()) {
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || !parseScript(text.str(), run.actions, error)) {
      std::fprintf(stderr, "%s\n", in ? error.c_str() : ("cannot read " + script.string()).c_str());
      return 2;
    }
  }
  if (!pictures.empty()) std::filesystem::create_directories(pictures);
  run.pictures = pictures;
  if (!prepare(library, false, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The result is held back so that the pictures written and the device values are printed even
  // after a failed run.
  const bool ok = playSheet(run, "properties_");
  for (const auto& f : run.written) std::printf("picture: %s\n", f.c_str());
  printDevice();
  if (!ok) std::fprintf(stderr, "%s\n", run.error.c_str());
  return ok ? 0 : 1;
}
