// twain/src/favorite_dialog.cpp - dialog 111 "Save as a Favorite"
// Asks for a favourite's name. The caller writes the file; the dialog refuses the name of
// the defaults, a new name past the most favourites kept, and asks before any existing
// file of that name is written over.

#include "qvtwain/basic_page.h"

#include "qvtwain/data_source.h"
#include "qvtwain/language.h"
#include "qvtwain/message_box.h"
#include "qvtwain/settings_record.h"
#include "win/file.h"
#include "win/htmlhelp.h"
#include "win/resource.h"
#include "win/text.h"

#include <string>

namespace favoritedlg_detail {

using namespace basicpage;

// Runs a modal dialog that asks for a name and hands it back through a buffer owned by
// RunSaveFavoriteDialog. A pointer to the argument struct travels through the creation parameter
// into the window's user data, where the dialog procedure picks it up for each command. Edits to
// the name enable or disable OK, and OK goes through acceptFavorite, which either ends the dialog
// or puts the focus back on the name. The struct and the buffer must outlive the dialog, which
// holds because DialogBoxParamW returns only after it has ended.
struct SaveFavoriteArgs {
  TW_UINT32 length = 0;  ///< characters of name, the terminator included
  WCHAR* name = nullptr;
  CDataSource* ds = nullptr;
};

SaveFavoriteArgs* argsOf(HWND dialog) {
  // Null until WM_INITDIALOG has stored the pointer; SaveFavoriteProc drops commands that arrive
  // before that.
  return reinterpret_cast<SaveFavoriteArgs*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

std::u16string favoriteText(int id) {
  std::u16string t;
  GetStringTo(id, t);
  return t;
}

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Used only to decide whether OK is enabled: the accepted name keeps its outer blanks. A string of
// nothing but blanks ends with a equal to b and gives an empty result.
std::u16string trimmed(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

std::u16string nameField(HWND dialog, TW_UINT32 length) {
  std::u16string text(length + 1, u'\0');
  // The count passed includes the terminator, so at most length - 1 characters come back.
  const int n = GetDlgItemTextW(dialog, kSaveFavoriteName, text.data(), static_cast<int>(length));
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

void focusName(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kSaveFavoriteName);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

BOOL initFavorite(HWND dialog, SaveFavoriteArgs& args) {
  // Stored before the name field is filled, because filling it can already send the change
  // notifications that read this pointer.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&args));
  SetWindowTextW(dialog, favoriteText(52000).c_str());
  SetDlgItemTextW(dialog, kSaveFavoriteText, favoriteText(52001).c_str());
  SetDlgItemTextW(dialog, kSaveFavoriteLabel, favoriteText(52002).c_str());
  SetDlgItemTextW(dialog, IDOK, favoriteText(9000).c_str());
  SetDlgItemTextW(dialog, IDCANCEL, favoriteText(9001).c_str());
  SetDlgItemTextW(dialog, kSaveFavoriteHelp, favoriteText(10021).c_str());
  HWND edit = GetDlgItem(dialog, kSaveFavoriteName);
  // Leaves room for the terminator: a length of 33 lets the user type 32 characters.
  SendMessageW(edit, EM_LIMITTEXT, args.length > 0 ? args.length - 1 : 0, 0);
  SetWindowTextW(edit, favoriteText(52003).c_str());
  CHtmlHelp& help = SessionHtmlHelp(*args.ds);
  if (help.Path().empty() || GetFileAttributesW(help.Path().c_str()) == INVALID_FILE_ATTRIBUTES)
    EnableWindow(GetDlgItem(dialog, kSaveFavoriteHelp), FALSE);
  focusName(dialog);
  // FALSE keeps the focus that focusName has just set; TRUE would let the dialog manager choose
  // the control.
  return FALSE;
}

void acceptFavorite(HWND dialog, SaveFavoriteArgs& args) {
  CDataSource& ds = *args.ds;
  const std::u16string name = nameField(dialog, args.length);
  if (name == favoriteText(40701)) {
    ErrorMessageBox(dialog, 60403, &ds);
    focusName(dialog);
    return;
  }
  const std::u16string path = FavoriteFilePath(ds, name);
  const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  const std::u16string folder = path.substr(0, path.rfind(u'\\'));
  // Writing over a valid record adds no favourite, so the limit below is skipped for it. A file
  // that exists but is no valid record for this session counts as a new favourite.
  const bool valid = exists && IsSettingsRecordFile(folder, EscapeFavoriteName(name), ds);
  if (!valid && ListFavorites(ds).size() >= kMaxFavorites) {
    ErrorMessageBox(dialog, 60106, &ds);
    focusName(dialog);
    return;
  }
  // Any file of that name is written over only when the user says so, a record of
  // another mode or product included.
  if (exists && QuestionMessageBox(dialog, 60402, &ds, MB_YESNO) != IDYES) {
    focusName(dialog);
    return;
  }
  StringCchCopyW(args.name, args.length, name.c_str());
  EndDialog(dialog, IDOK);
}

}  // namespace favoritedlg_detail

INT_PTR CALLBACK SaveFavoriteProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace favoritedlg_detail;
  switch (msg) {
    // This message reaches a dialog before its controls are created, so they are laid out in the
    // mirrored direction from the start.
    case WM_SETFONT: {
      const CDataSource* ds = TheDataSource();
      if (ds != nullptr && ds->rightToLeft)
        SetWindowLongPtrW(dialog, GWL_EXSTYLE,
                          GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
      return FALSE;
    }
    case WM_INITDIALOG: {
      auto* args = reinterpret_cast<SaveFavoriteArgs*>(lp);
      return args != nullptr && args->ds != nullptr ? initFavorite(dialog, *args) : TRUE;
    }
    case WM_COMMAND: {
      SaveFavoriteArgs* args = argsOf(dialog);
      if (args == nullptr) return FALSE;
      const WORD id = LOWORD(static_cast<DWORD>(wp)), code = HIWORD(static_cast<DWORD>(wp));
      switch (id) {
        case kSaveFavoriteName:
          if (code == EN_CHANGE || code == EN_UPDATE)
            EnableWindow(GetDlgItem(dialog, IDOK),
                         trimmed(nameField(dialog, args->length)).empty() ? FALSE : TRUE);
          return TRUE;
        case IDOK: acceptFavorite(dialog, *args); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case kSaveFavoriteHelp:
          if (code == BN_CLICKED && args->ds->htmlHelp != nullptr)
            args->ds->htmlHelp->HtmlHelp(args->ds->hMainDlg, args->ds->htmlHelp->Path().c_str(),
                                         HH_HELP_CONTEXT, kSaveFavoriteHelpContext);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR RunSaveFavoriteDialog(CDataSource& ds, HWND owner, std::u16string& name) {
  using namespace favoritedlg_detail;
  std::u16string buffer(ds.uMaxFavoritesLength + 1, u'\0');
  SaveFavoriteArgs args{ds.uMaxFavoritesLength + 1, buffer.data(), &ds};
  const INT_PTR result = DialogBoxParamW(ds.hModule, MAKEINTRESOURCEW(kSaveFavoriteDialog), owner,
                                         SaveFavoriteProc, reinterpret_cast<LPARAM>(&args));
  // c_str() ends the copy at the terminator, which drops the unused rest of the buffer. After a
  // cancel, name stays as the caller passed it.
  if (result == IDOK) name = buffer.c_str();
  return result;
}
