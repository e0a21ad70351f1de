// platform/src/user/dialog_picture.cpp - dialogs and sheets shown, acted on and rendered

#include "host/dialog_picture.h"

#include "host/gdi.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/commctrl.h"
#include "win/module.h"
#include "win/prsht.h"
#include "win/resource.h"
#include "win/user.h"

#include <charconv>
#include <string>

namespace dialog_picture_impl {

// Counted without the line end. The error text in parseDialogScript spells the number out, so the
// two must change together.
constexpr size_t kScriptLineLimit = 1000;
// Must lie in the folder shootDialog passes to installSampleFiles.
constexpr char16_t kSampleLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Accepts a word only if all of it is a decimal number that fits an int: "12x" and "+5" are
// refused, "-3" is accepted, so callers test for negative values themselves.
bool parseNumber(std::string_view word, int& out) {
  if (word.empty()) return false;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), out);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// The next word of \p line (spaces and tabs between words).
std::string_view nextWord(std::string_view& line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const size_t end = line.find_first_of(" \t");
  std::string_view word = line.substr(0, end);
  // The separator stays at the front of what is left; the next call skips it, and the "type"
  // action strips it itself.
  line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  return word;
}

// The list boxes and combo boxes below \p w get items to choose from.
void fillLists(HWND w) {
  for (HWND c : host::childWindows(w)) {
    WCHAR cls[32]{};
    GetClassNameW(c, cls, 32);
    const std::u16string name(cls);
    const bool combo = name == u"ComboBox", list = name == u"ListBox";
    for (int i = 1; i <= 3 && (combo || list); ++i) {
      const std::u16string item = u"Item " + host::fromUtf8(std::to_string(i));
      SendMessageW(c, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(item.c_str()));
    }
    // Recurses so that lists inside nested windows are filled too.
    fillLists(c);
  }
}

// OK and Cancel end the dialog, as a dialog's own procedure would.
INT_PTR CALLBACK ShotDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    fillLists(dlg);
    // TRUE lets the dialog manager focus the first tab stop, which is where a script's Tab presses
    // then start from.
    return TRUE;
  }
  const WORD id = LOWORD(static_cast<DWORD>(wp));
  if (msg == WM_COMMAND && (id == IDOK || id == IDCANCEL)) {
    // The single dialog is modeless, so EndDialog only hides it; actAndRender notices that and
    // reports that the action closed it.
    EndDialog(dlg, id);
    return TRUE;
  }
  return FALSE;
}

// The first visible control of id \p id below \p w, depth first.
HWND findVisibleControl(HWND w, int id) {
  for (HWND c : host::childWindows(w)) {
    // A hidden window is skipped with everything below it, so a control inside a hidden parent is
    // not matched even if its id fits.
    if (IsWindowVisible(c) == FALSE) continue;
    if (GetDlgCtrlID(c) == id) return c;
    if (HWND inner = findVisibleControl(c, id)) return inner;
  }
  return nullptr;
}

// Carries out one action. On a sheet, Tab selects the page by number; on a dialog it presses the
// Tab key that many times, and 0 presses nothing. The other kinds look up a visible control by id
// first.
bool act(HWND root, bool sheet, const host::DialogAction& a, std::string* error) {
  using Kind = host::DialogAction::Kind;
  if (a.kind == Kind::Tab) {
    if (sheet) return host::clickSheetTab(root, a.number);
    for (int i = 0; i < a.number; ++i) {
      HWND at = GetFocus();
      // If the focus is nowhere or outside this dialog, the key goes to the dialog itself, so the
      // walk still begins inside it.
      if (at == nullptr || (at != root && IsChild(root, at) == FALSE)) at = root;
      if (!host::key(at, VK_TAB)) return false;
    }
    return true;
  }
  HWND control = findVisibleControl(root, a.id);
  if (control == nullptr) {
    setError(error, "no control " + std::to_string(a.id));
    return false;
  }
  switch (a.kind) {
    case Kind::Click: return host::click(control);
    case Kind::Choose: return host::choose(control, a.number);
    case Kind::Type: return host::type(control, a.text);
    case Kind::Tab: break;
  }
  return false;
}

// Runs the actions on \p root, then renders it.
std::optional<host::Picture> actAndRender(HWND root, bool sheet,
                                          const std::vector<host::DialogAction>& actions,
                                          std::string* error) {
  for (size_t i = 0; i < actions.size(); ++i) {
    // Collects the reason from act so that the action's number, counted from 1, can be put in
    // front; an empty reason gets a general text.
    std::string why;
    if (!act(root, sheet, actions[i], &why)) {
      setError(error, "action " + std::to_string(i + 1) + ": " +
                          (why.empty() ? "the control cannot be reached" : why));
      return std::nullopt;
    }
    // Lets messages posted by the action run before the next action or the picture, which would
    // otherwise see a half-updated window.
    host::pump();
    if (!IsWindow(root) || !IsWindowVisible(root)) {
      setError(error, "action " + std::to_string(i + 1) + " closed the dialog");
      return std::nullopt;
    }
  }
  auto picture = host::renderWindow(root);
  if (!picture) setError(error, "the window cannot be rendered");
  return picture;
}

// Puts the screen's resolution back when the shot is done.
struct DpiScope {
  int old;
  explicit DpiScope(int dpi) : old(host::screenDpi()) { host::setScreenDpi(dpi); }
  ~DpiScope() { host::setScreenDpi(old); }
  DpiScope(const DpiScope&) = delete;
  DpiScope& operator=(const DpiScope&) = delete;
};

}  // namespace dialog_picture_impl

namespace host {

// Reads one action a line: "choose 1004 2" gives id 1004 and number 2. The first bad line fails
// the whole script and is named in the error; an empty script gives an empty list.
std::optional<std::vector<DialogAction>> parseDialogScript(std::string_view script,
                                                           std::string* error) {
  using namespace dialog_picture_impl;
  std::vector<DialogAction> out;
  int lineNo = 0;
  while (!script.empty()) {
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // text.
    ++lineNo;
    const size_t nl = script.find('\n');
    std::string_view line = script.substr(0, nl);
    script = nl == std::string_view::npos ? std::string_view{} : script.substr(nl + 1);
    // Accepts scripts with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& why) {
      setError(error, "line " + std::to_string(lineNo) + ": " + why);
      return std::nullopt;
    };
    if (line.size() > kScriptLineLimit) return fail("longer than 1000 characters");
    std::string_view rest = line;
    const std::string_view verb = nextWord(rest);
    if (verb.empty() || verb[0] == '#') continue;
    DialogAction a;
    if (verb == "tab") {
      a.kind = DialogAction::Kind::Tab;
      if (!parseNumber(nextWord(rest), a.number) || a.number < 0) return fail("tab N");
    } else if (verb == "click" || verb == "choose" || verb == "type") {
      if (!parseNumber(nextWord(rest), a.id))
        return fail(std::string(verb) + " needs a control id");
      if (verb == "click") {
        a.kind = DialogAction::Kind::Click;
      } else if (verb == "choose") {
        a.kind = DialogAction::Kind::Choose;
        if (!parseNumber(nextWord(rest), a.number) || a.number < 0) return fail("choose ID INDEX");
      } else {
        a.kind = DialogAction::Kind::Type;
        const size_t start = rest.find_first_not_of(" \t");
        a.text =
            fromUtf8(start == std::string_view::npos ? std::string_view{} : rest.substr(start));
        // The text takes the rest of the line, inner and trailing spaces included; clearing rest
        // keeps the check for surplus words below from refusing it.
        rest = {};
      }
    } else {
      return fail("unknown action \"" + std::string(verb) + "\" (click, choose, type, tab)");
    }
    if (!nextWord(rest).empty()) return fail("more than the action takes");
    out.push_back(std::move(a));
  }
  return out;
}

// One dialog id is shown as a modeless dialog, several as the pages of a property sheet. Either
// way the actions run on the live window, the picture is taken before it goes, and an empty result
// comes with a reason in error.
std::optional<Picture> shootDialog(const DialogShot& shot, std::string* error) {
  using namespace dialog_picture_impl;
  if (shot.dialogs.empty()) {
    setError(error, "no dialog id");
    return std::nullopt;
  }
  std::u16string library = shot.library;
  if (library.empty()) {
    if (!installSampleFiles(u"C:\\Drivers\\TQ")) {
      setError(error, "the sample device's fixtures are missing");
      return std::nullopt;
    }
    library = kSampleLibrary;
  }
  // Loaded as data: only the resources are needed, and the library's own code is not run.
  HMODULE lib = LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (lib == nullptr) {
    setError(error, "cannot load " + toUtf8(library));
    return std::nullopt;
  }
  DpiScope dpi(shot.dpi);
  std::optional<Picture> picture;
  if (shot.dialogs.size() == 1) {
    HWND dlg =
        CreateDialogParamW(lib, MAKEINTRESOURCEW(shot.dialogs[0]), nullptr, ShotDialogProc, 0);
    if (dlg == nullptr) {
      setError(error, "no dialog " + std::to_string(shot.dialogs[0]) + " in " + toUtf8(library));
    } else {
      // The template may lack WS_VISIBLE, and both the search for controls and the check after
      // each action need a visible window.
      ShowWindow(dlg, SW_SHOW);
      pump();
      picture = actAndRender(dlg, false, shot.actions, error);
      if (IsWindow(dlg)) DestroyWindow(dlg);
    }
  } else {
    // The header points into this vector and the pages refer to templates in lib, so both must
    // outlive the PropertySheetW call.
    std::vector<PROPSHEETPAGEW> pages(shot.dialogs.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      pages[i] = PROPSHEETPAGEW{};
      pages[i].dwSize = sizeof(PROPSHEETPAGEW);
      pages[i].hInstance = lib;
      pages[i].pszTemplate = MAKEINTRESOURCEW(shot.dialogs[i]);
      pages[i].pfnDlgProc = ShotDialogProc;
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = shot.sheetCaption.c_str();
    h.nPages = static_cast<UINT>(pages.size());
    h.ppsp = pages.data();
    // Tells a sheet that never appeared from one whose actions failed, for which actAndRender has
    // already set the error.
    bool ran = false;
    // Registered before PropertySheetW, which does not return until the sheet is closed; the
    // captured locals are still alive when the script runs inside that call.
    scriptSheet([&](HWND sheet) {
      ran = true;
      picture = actAndRender(sheet, true, shot.actions, error);
    });
    PropertySheetW(&h);
    if (!ran) setError(error, "the sheet could not be shown");
  }
  // Freed only after the dialog or sheet is done with, since their templates come from this
  // module.
  FreeLibrary(lib);
  return picture;
}

bool actOnDialog(HWND root, bool sheet, const DialogAction& action, std::string* error) {
  return dialog_picture_impl::act(root, sheet, action, error);
}

}  // namespace host
