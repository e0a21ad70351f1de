// platform/src/comdlg/comdlg32.cpp - "comdlg32.dll" in the module table: the open and save
// dialogs, answered from the host's script
// Every buffer the caller hands over is read only within the sizes it gives; the answer is
// written only when it fits, as the real dialog refuses a too small file buffer.

#include "win/commdlg.h"
#include "win/user.h"

#include "host/actctx.h"
#include "host/commdlg.h"
#include "module/builtin_modules.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace comdlg_impl {

// Plays the common file, colour and font dialogs without a user. Host code queues answers in one
// shared DialogHost, and each dialog call that passes its structure checks takes the oldest answer
// of its kind, writes it into the caller's structure and appends a record of what the caller asked
// for. With nothing queued the dialog behaves as cancelled. The queues and records are shared by
// all threads under one mutex, while the extended error is kept per thread, so it must be read on
// the thread that ran the dialog.
struct Answer {
  enum Kind { Path, Cancel, Failure } kind = Cancel;
  std::u16string path;
  DWORD code = 0;
};

// The single lock guards every queue and record list here. Answers leave from the front in the
// order they were queued, separately for files, colours and fonts.
struct DialogHost {
  std::mutex lock;
  std::deque<Answer> answers;
  std::vector<host::FileDialogRecord> records;
  std::deque<std::optional<COLORREF>> colours;  ///< empty: cancel
  std::vector<host::ColorDialogRecord> colourRecords;
  std::deque<std::optional<LOGFONTW>> fonts;
  std::vector<host::FontDialogRecord> fontRecords;
};

DialogHost& dialogHost() {
  static DialogHost* h = new DialogHost;  // lives to the end of the process
  return *h;
}

// Each dialog call sets this anew. After a FALSE result, 0 means the user cancelled and any other
// value is the reason for the failure.
thread_local DWORD t_lastError = 0;

// The constant exists only so that its initialiser registers the reset at start-up. The reset
// drops unused answers as well as records, but leaves each thread's last error alone.
[[maybe_unused]] const bool kComdlgResetRegistered = host::registerReset([] {
  auto& h = dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.answers.clear();
  h.records.clear();
  h.colours.clear();
  h.colourRecords.clear();
  h.fonts.clear();
  h.fontRecords.clear();
});

std::u16string textOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : u""; }

// The NUL-separated list up to its empty entry.
std::vector<std::u16string> filtersOf(LPCWSTR list) {
  std::vector<std::u16string> out;
  if (list == nullptr) return out;
  // The list must end with two NULs. For "Text\0*.txt\0\0" the pointer advances by 5, then by 6,
  // and stops on the second NUL with two entries collected.
  for (const char16_t* p = list; *p != 0;) {
    std::u16string entry(p);
    p += entry.size() + 1;
    out.push_back(std::move(entry));
  }
  return out;
}

// The text in \p buffer of \p size characters, up to its NUL or its end.
std::u16string bufferText(LPCWSTR buffer, DWORD size) {
  std::u16string out;
  if (buffer == nullptr) return out;
  // The index is tested before the character is read, so a buffer with no NUL is never read past
  // its end.
  for (DWORD i = 0; i < size && buffer[i] != 0; ++i) out += buffer[i];
  return out;
}

// The Explorer-style dialog with its Open button (IDOK) and the hooked child dialog: the
// hook has WM_INITDIALOG (the record as its parameter) and CDN_INITDONE; the button's text
// is kept in the record.
void runHook(LPOPENFILENAMEW ofn, host::FileDialogRecord& record) {
  // The frame is created without WS_VISIBLE; it is there so that the hook finds a real parent
  // window and button to work on.
  HWND frame = CreateWindowExW(0, u"#32770", u"Open", WS_POPUP, 0, 0, 560, 400, ofn->hwndOwner,
                               nullptr, nullptr, nullptr);
  if (frame == nullptr) return;
  HWND open =
      CreateWindowExW(0, u"BUTTON", u"&Open", WS_CHILD | WS_VISIBLE, 380, 360, 80, 24, frame,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
  HWND hooked = CreateWindowExW(0, u"#32770", u"", WS_CHILD | WS_VISIBLE, 0, 0, 560, 40, frame,
                                nullptr, nullptr, nullptr);
  if (hooked != nullptr) {
    // The hook is called directly, first for initialisation and then for the notification, and its
    // return values are ignored.
    ofn->lpfnHook(hooked, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
    OFNOTIFYW notify{};
    notify.hdr.hwndFrom = frame;
    notify.hdr.code = CDN_INITDONE;
    notify.lpOFN = ofn;
    ofn->lpfnHook(hooked, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    record.hooked = true;
  }
  if (open != nullptr) {
    // Read only after both hook calls, so a label the hook has changed is what gets recorded, cut
    // to 127 characters.
    WCHAR text[128] = {};
    GetWindowTextW(open, text, 128);
    record.openText = text;
  }
  // Destroying the frame takes its child windows, the button and the hooked dialog, with it.
  DestroyWindow(frame);
}

BOOL runDialog(LPOPENFILENAMEW ofn, bool save) {
  t_lastError = 0;
  // A call refused here leaves no record and uses up no queued answer.
  if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  host::FileDialogRecord record;
  record.save = save;
  record.owner = ofn->hwndOwner;
  record.structSize = ofn->lStructSize;
  record.flags = ofn->Flags;
  record.filters = filtersOf(ofn->lpstrFilter);
  record.filterIndex = ofn->nFilterIndex;
  record.initialFolder = textOf(ofn->lpstrInitialDir);
  record.hasTitle = ofn->lpstrTitle != nullptr;
  record.title = textOf(ofn->lpstrTitle);
  record.hasDefaultExtension = ofn->lpstrDefExt != nullptr;
  record.defaultExtension = textOf(ofn->lpstrDefExt);
  // Copied before the hook runs and before the answer is written, since the same buffer carries
  // the initial name in and the chosen path out.
  record.initialFile = bufferText(ofn->lpstrFile, ofn->nMaxFile);
  record.maxFile = ofn->nMaxFile;
  record.maxFileTitle = ofn->nMaxFileTitle;
  record.hasFileTitleBuffer = ofn->lpstrFileTitle != nullptr;
  record.activationDepth = host::activationDepth();

  // The hook runs before the lock is taken, because the mutex is not recursive and a hook that
  // called back into the queue functions would otherwise deadlock.
  if ((ofn->Flags & OFN_ENABLEHOOK) != 0 && ofn->lpfnHook != nullptr) runHook(ofn, record);

  // Starts as Cancel, so an empty queue ends like a queued cancel; only record.scripted tells the
  // two apart.
  Answer answer;
  auto& h = dialogHost();
  {
    std::lock_guard<std::mutex> g(h.lock);
    if (!h.answers.empty()) {
      answer = h.answers.front();
      h.answers.pop_front();
      record.scripted = true;
    }
  }
  BOOL result = FALSE;
  // This test comes before the answer's kind, so a missing file buffer overrides even a queued
  // cancel or failure. The answer has already been taken from the queue by then.
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    t_lastError = FNERR_INVALIDFILENAME;
  } else if (answer.kind == Answer::Failure) {
    t_lastError = answer.code;
  } else if (answer.kind == Answer::Path) {
    const std::u16string& path = answer.path;
    const size_t slash = path.find_last_of(u"\\/");
    // For "C:\docs\a.txt" the last separator is at 7, so the name starts at 8. The dot is at 1
    // within the name, which puts the extension at 8 + 1 + 1 = 10.
    const size_t nameAt = slash == std::u16string::npos ? 0 : slash + 1;
    const std::u16string name = path.substr(nameAt);
    // The extra one is for the NUL: a path of 13 characters needs nMaxFile of at least 14. Both
    // buffers are checked before either is written, so a refusal leaves them as they were.
    if (path.size() + 1 > ofn->nMaxFile) {
      t_lastError = FNERR_BUFFERTOOSMALL;
    } else if (ofn->lpstrFileTitle != nullptr && name.size() + 1 > ofn->nMaxFileTitle) {
      t_lastError = FNERR_BUFFERTOOSMALL;
    } else {
      path.copy(ofn->lpstrFile, path.size());
      // The copy above adds no terminator, so it is set by hand.
      ofn->lpstrFile[path.size()] = 0;
      if (ofn->lpstrFileTitle != nullptr) {
        name.copy(ofn->lpstrFileTitle, name.size());
        ofn->lpstrFileTitle[name.size()] = 0;
      }
      // Searched in the name alone, so a dot in a folder name is not taken for an extension. A
      // name without a dot gives 0.
      const size_t dot = name.find_last_of(u'.');
      ofn->nFileOffset = static_cast<WORD>(nameAt);
      ofn->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? 0 : nameAt + dot + 1);
      result = TRUE;
    }
  }
  record.error = t_lastError;
  record.answered = result != FALSE;
  // The lock is taken a second time here, so records stand in the order dialogs finish, which
  // across threads may differ from the order answers were taken.
  std::lock_guard<std::mutex> g(h.lock);
  h.records.push_back(std::move(record));
  return result;
}

BOOL runColorDialog(LPCHOOSECOLORW cc) {
  if (cc == nullptr || cc->lStructSize != sizeof(CHOOSECOLORW)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  t_lastError = 0;
  host::ColorDialogRecord record;
  record.owner = cc->hwndOwner;
  record.structSize = cc->lStructSize;
  record.flags = cc->Flags;
  // Saved first, because rgbResult is overwritten when the dialog is answered.
  record.initial = cc->rgbResult;
  if (cc->lpCustColors != nullptr) {
    record.hasCustom = true;
    // The caller's array must hold at least as many colours as record.custom.
    for (size_t i = 0; i < record.custom.size(); ++i) record.custom[i] = cc->lpCustColors[i];
  }
  std::optional<COLORREF> answer;
  auto& h = dialogHost();
  // Held to the end of the function, which is possible because no caller's hook is run here.
  std::lock_guard<std::mutex> g(h.lock);
  if (!h.colours.empty()) {
    answer = h.colours.front();
    h.colours.pop_front();
    record.scripted = true;
  }
  // Recorded before the answer is examined, so cancelled dialogs are listed too.
  h.colourRecords.push_back(record);
  if (!answer) return FALSE;
  cc->rgbResult = *answer;
  return TRUE;
}

BOOL runFontDialog(LPCHOOSEFONTW cf) {
  // lpLogFont must be present because the initial font is read from it and the chosen font is
  // written back to it.
  if (cf == nullptr || cf->lStructSize != sizeof(CHOOSEFONTW) || cf->lpLogFont == nullptr) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  t_lastError = 0;
  host::FontDialogRecord record;
  record.owner = cf->hwndOwner;
  record.structSize = cf->lStructSize;
  record.flags = cf->Flags;
  record.font = *cf->lpLogFont;
  record.colour = cf->rgbColors;
  // The size limits are only recorded; the queued font is not checked against them.
  record.sizeMin = cf->nSizeMin;
  record.sizeMax = cf->nSizeMax;
  std::optional<LOGFONTW> answer;
  auto& h = dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  if (!h.fonts.empty()) {
    answer = h.fonts.front();
    h.fonts.pop_front();
    record.scripted = true;
  }
  h.fontRecords.push_back(record);
  if (!answer) return FALSE;
  *cf->lpLogFont = *answer;
  return TRUE;
}

}  // namespace comdlg_impl

BOOL ChooseColorW(LPCHOOSECOLORW cc) { return comdlg_impl::runColorDialog(cc); }
BOOL ChooseFontW(LPCHOOSEFONTW cf) { return comdlg_impl::runFontDialog(cf); }

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return comdlg_impl::runDialog(ofn, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return comdlg_impl::runDialog(ofn, true); }
// Reading the error does not clear it; it stays until this thread's next dialog call.
DWORD CommDlgExtendedError() { return comdlg_impl::t_lastError; }

namespace host {

namespace {
void queueFileDialogAnswer(comdlg_impl::Answer answer) {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.answers.push_back(std::move(answer));
}
}  // namespace

void queueFileDialogPath(std::u16string path) {
  queueFileDialogAnswer({comdlg_impl::Answer::Path, std::move(path), 0});
}
void queueFileDialogCancel() { queueFileDialogAnswer({comdlg_impl::Answer::Cancel, u"", 0}); }
// The code is what CommDlgExtendedError reports after the dialog that takes this answer, provided
// the caller supplied a file buffer.
void queueFileDialogFailure(DWORD code) {
  queueFileDialogAnswer({comdlg_impl::Answer::Failure, u"", code});
}

// Lets the host check whether every queued answer was used.
size_t pendingFileDialogAnswers() {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.answers.size();
}

// Returns a copy made under the lock, so the caller can go through it while other dialogs run.
std::vector<FileDialogRecord> fileDialogs() {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.records;
}

void queueColorDialogAnswer(COLORREF colour) {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.colours.emplace_back(colour);
}
void queueColorDialogCancel() {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  // An empty entry takes a place in the queue, so a cancel can be scripted between two chosen
  // colours.
  h.colours.emplace_back(std::nullopt);
}
std::vector<ColorDialogRecord> colorDialogs() {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.colourRecords;
}
void queueFontDialogAnswer(const LOGFONTW& font) {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.fonts.emplace_back(font);
}
void queueFontDialogCancel() {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.fonts.emplace_back(std::nullopt);
}
std::vector<FontDialogRecord> fontDialogs() {
  auto& h = comdlg_impl::dialogHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.fontRecords;
}

}  // namespace host

namespace qv {

host::ModuleSpec comdlg32Module() {
  return {
      u"comdlg32.dll",
      u"",
      {host::entry("GetOpenFileNameW", &::GetOpenFileNameW),
       host::entry("GetSaveFileNameW", &::GetSaveFileNameW),
       host::entry("CommDlgExtendedError", &::CommDlgExtendedError),
       host::entry("ChooseColorW", &::ChooseColorW), host::entry("ChooseFontW", &::ChooseFontW)},
      u""};
}

}  // namespace qv
