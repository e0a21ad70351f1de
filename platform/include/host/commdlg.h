// platform/include/host/commdlg.h - the scripted common file dialogs ("comdlg32.dll")
// GetOpenFileNameW and GetSaveFileNameW show nothing: each call takes the next answer a
// test queued (a path, a cancel or a failure code) and records what the caller filled in.
// A call with no answer queued is cancelled and recorded as unscripted. resetAll() empties
// the queue and the records.
#pragma once

#include "host/host.h"
#include "win/gdi.h"
#include "win/types.h"

#include <array>

#include <string>
#include <vector>

namespace host {

/// One file dialog that was shown, as its caller filled the OPENFILENAMEW.
struct FileDialogRecord {
  bool save = false;  ///< GetSaveFileNameW
  HWND owner = nullptr;
  DWORD structSize = 0;
  DWORD flags = 0;
  /// The filter list split at its NULs: description, pattern, description, ...
  std::vector<std::u16string> filters;
  DWORD filterIndex = 0;
  std::u16string initialFolder;  ///< lpstrInitialDir, empty when null
  std::u16string title;          ///< lpstrTitle, empty when null
  bool hasTitle = false;
  std::u16string defaultExtension;  ///< lpstrDefExt, empty when null
  bool hasDefaultExtension = false;
  std::u16string initialFile;  ///< what lpstrFile held on the way in
  DWORD maxFile = 0;
  DWORD maxFileTitle = 0;
  bool hasFileTitleBuffer = false;
  size_t activationDepth = 0;  ///< activations on the calling thread during the call
  bool scripted = false;
  DWORD error = 0;        ///< CommDlgExtendedError after the call
  bool answered = false;  ///< returned TRUE
  /// With OFN_ENABLEHOOK: the hook had WM_INITDIALOG and CDN_INITDONE, and the Open
  /// button (IDOK of the hooked dialog's parent) then read \p openText.
  bool hooked = false;
  std::u16string openText;
};

/// The user picks \p path (a full Windows path) in the next file dialog.
void queueFileDialogPath(std::u16string path);
/// The user cancels the next file dialog.
void queueFileDialogCancel();
/// The next file dialog fails with CommDlgExtendedError \p code.
void queueFileDialogFailure(DWORD code);
/// Answers still queued.
size_t pendingFileDialogAnswers();
/// The file dialogs shown so far, oldest first.
std::vector<FileDialogRecord> fileDialogs();

/// One colour dialog as its caller filled the CHOOSECOLORW.
struct ColorDialogRecord {
  HWND owner = nullptr;
  DWORD structSize = 0;
  DWORD flags = 0;
  COLORREF initial = 0;
  std::array<COLORREF, 16> custom{};  ///< zero when no table was given
  bool hasCustom = false;
  bool scripted = false;
};
/// The user picks \p colour in the next colour dialog.
void queueColorDialogAnswer(COLORREF colour);
/// The user cancels the next colour dialog (as an unscripted one does).
void queueColorDialogCancel();
std::vector<ColorDialogRecord> colorDialogs();

/// One font dialog as its caller filled the CHOOSEFONTW.
struct FontDialogRecord {
  HWND owner = nullptr;
  DWORD structSize = 0;
  DWORD flags = 0;
  LOGFONTW font{};  ///< what lpLogFont held on the way in
  COLORREF colour = 0;
  INT sizeMin = 0, sizeMax = 0;
  bool scripted = false;
};
/// The user picks \p font in the next font dialog.
void queueFontDialogAnswer(const LOGFONTW& font);
void queueFontDialogCancel();
std::vector<FontDialogRecord> fontDialogs();

}  // namespace host
