// pf/ui/src/favorites/favorite_file.cpp - reading and writing single favourites as files
// The edit dialog's import and export buttons: the file dialogs over the shared favourites
// folder, the check of an imported favourite against this printer, its customisation and
// its rules, and the file name an export proposes. An imported favourite lives in the
// dialog's cache until OK.
#include "qvui/favorites/favorite_edit.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/paperinfo.h"
#include "qvui/controls/filedialog.h"
#include "qvui/favorites/favorite_apply.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_inifile.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "win/error.h"
#include "win/user.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

namespace {

/// The favourites folder below Common Documents (string 26106 under string 20836).
constexpr UINT kFavoriteFolderString = 26106;
constexpr DWORD kOpenFlags = 0x1804;  // OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST
constexpr DWORD kSaveFlags = 0x802;   // OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT
constexpr UINT kForeignFileStyle = 0x30;  // MB_OK | MB_ICONEXCLAMATION
constexpr char kFileSubject[] = "Favorites";

std::u16string FileDisplayName(IDataMgr* data, const char* feature) {
  std::u16string name;
  if (!data->GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

std::u16string FileLibraries(IDataMgr* data) {
  std::u16string libraries;
  if (!data->GetResourceDllNames(u"String", libraries)) libraries.clear();
  return libraries;
}

/// The one filter pair: "FavoriteFileType" with its first "%s" as the pattern, and
/// "FavoriteFileFilter".
std::pair<std::u16string, std::u16string> FileFilter(IDataMgr* data) {
  const std::u16string pattern = FileDisplayName(data, "FavoriteFileFilter");
  std::u16string description = FileDisplayName(data, "FavoriteFileType");
  // Only the first mark is replaced, and a text without one stays as it is. "Favourites (%s)" with
  // the pattern "*.mvt" becomes "Favourites (*.mvt)".
  if (const size_t mark = description.find(u"%s"); mark != std::u16string::npos)
    description.replace(mark, 2, pattern);
  return {description, pattern};
}

std::u16string FileFolder(IDataMgr* data) {
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  // Without a device model manager the folder is built from a null description and the string ID
  // alone.
  CDefaultFolder folder(manager != nullptr ? manager->GetDeviceDescription() : nullptr,
                        kFavoriteFolderString);
  return folder.GetSharedFolderPath();
}

/// Folder and file name as one path; empty when either is.
std::u16string ChosenPath(const std::u16string& folder, const std::u16string& file) {
  // No separator is put between the two, so the folder has to end with one already.
  return folder.empty() || file.empty() ? std::u16string() : folder + file;
}

void FocusLayoutItem(IDataMgr* data, HWND dialog, const char* name) {
  std::u16string libraries;
  uint32_t id = 0;
  if (data->GetResource(name, "Resource", libraries, id))
    SetFocus(GetDlgItem(dialog, static_cast<int>(id)));
}

/// Settings changed for a check, set back when it ends, whichever way it ends.
class SettingsRestorer {
 public:
  explicit SettingsRestorer(IDataMgr* data) : m_data(data) {}
  // Copying is ruled out because each copy would put the settings back again when it ends.
  SettingsRestorer(const SettingsRestorer&) = delete;
  SettingsRestorer& operator=(const SettingsRestorer&) = delete;
  ~SettingsRestorer() { Restore(); }

  /// Keeps \p option as the feature's option to restore (the first one kept wins).
  void Keep(const std::string& feature, const std::string& option) {
    // emplace leaves an existing key alone. After keeping X and then Y for one feature, X comes
    // back, which is the value from before the check.
    m_kept.emplace(feature, option);
  }
  /// Every kept feature back to its option, in feature order.
  void Restore() {
    for (const auto& [feature, option] : m_kept) m_data->SetOptionString(feature, option);
    // Emptied so that the destructor has nothing left to do after an explicit Restore and cannot
    // overwrite settings changed since.
    m_kept.clear();
  }

 private:
  IDataMgr* m_data;
  std::map<std::string, std::string> m_kept;
};

}  // namespace

std::u16string MakeFavoriteFileName(const std::u16string& name, const std::u16string& forbidden) {
  std::string text = WideToUtf8(name);
  const std::string remove = WideToUtf8(forbidden);
  // A name of spaces only is not trimmed, since both searches below need a character that is not a
  // space.
  if (text.find_first_not_of(' ') != std::string::npos) {
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
  }
  // Works byte by byte on UTF-8, so the forbidden characters must be ASCII; the bytes of a longer
  // one would be torn out of other characters. It follows the trimming, so a space laid bare here
  // stays: "/ A" without "/" gives " A".
  for (char character : remove) std::erase(text, character);
  return Utf8ToWide(text);
}

// --- The favourite of a file ---------------------------------------------------------------

bool CFavoriteFromFile::GetValue(const std::string& feature, std::u16string& value) {
  const auto found = m_entry.values.find(feature);
  if (found == m_entry.values.end()) {
    // Cleared so that a caller who ignores the result does not go on with an older value.
    value.clear();
    return false;
  }
  value = found->second;
  return true;
}

bool CFavoriteFromFile::DeleteValue(const std::string& feature) {
  // Erasing a feature that has no value does nothing and still counts as success.
  m_entry.values.erase(feature);
  return true;
}

// --- Import --------------------------------------------------------------------------------

LRESULT CButton_FavoriteFileRead::OnCommand(CMsgInfo& message) {
  // False means only that the imported name was already taken, and the focus then goes to the name
  // box for a new one. Cancelling and an unreadable file count as true.
  if (ImportFavorite()) {
    message.RequestUpdate();
    FocusLayoutItem(GetDataMgr(), GetDialogWindow(), "BTN_D048_FavoriteFileRead");
  } else {
    FocusLayoutItem(GetDataMgr(), GetDialogWindow(), "EDT_D048_FavoriteNameEdit");
  }
  return 1;
}

bool CButton_FavoriteFileRead::ImportFavorite() {
  if (m_favorites == nullptr) return true;
  IDataMgr* data = GetDataMgr();
  CCommOpenFileDlg dialog(GetControlWindow(), data, true);
  dialog.SetFlags(kOpenFlags);
  dialog.SetTitle(FileDisplayName(data, "FavoriteFileReadTitle"));
  const auto [description, pattern] = FileFilter(data);
  dialog.AddFilter(description, pattern);
  dialog.SetInitialFolder(FileFolder(data));
  // Only a file for another printer leads to another round, so that the user can pick again; every
  // other outcome returns.
  for (;;) {
    std::u16string folder, file;
    if (!dialog.Show(folder, file)) return true;
    const std::u16string path = ChosenPath(folder, file);
    CFavoriteINIFileInfo info(path, data);
    if (!info.IsForThisPrinter()) {
      CCstMessage_10(data, FileLibraries(data), GetDialogWindow(), file, kForeignFileStyle)
          .ShowMessage(4093, 4094);
      continue;
    }
    auto entry = std::make_unique<FavoriteEntry>();
    // A file that cannot be read gives no favourite (and no name to add it under).
    if (!info.Read(*entry)) return true;
    if (!m_favorites->Contains(entry->name)) {
      // Has to run before the move, which hands the entry over to the cache and leaves the local
      // pointer empty.
      ConformToDevice(*entry);
      m_favorites->Add(std::move(entry));
      return true;
    }
    // Copied because the message below still needs the name after the entry has been moved away.
    const std::u16string name = entry->name;
    m_favorites->Add(std::move(entry));
    // Posted before the message is shown, so the refresh waits in the queue and can be handled
    // while the message is open, with the new entry already in the list.
    PostMessageW(GetDialogWindow(), kRefreshRequestMessage, 0, 0);
    CCstMessage_57(data, FileLibraries(data), GetDialogWindow(), kFileSubject, name).Show();
    return false;
  }
}

// Tries the favourite out on the live settings: it sets its values, lets the constraint pass say
// what it would change, puts the settings back and only then edits the entry. ImportFavorite adds
// the entry in any case, whether or not the changes are accepted.
void CButton_FavoriteFileRead::ConformToDevice(FavoriteEntry& entry) {
  IDataMgr* data = GetDataMgr();
  CUICmd_Favorite& store = m_favorites->GetStore();
  FeatureList features = store.GetFeatureScope();
  std::string option;
  if (SUCCEEDED(data->GetOptionString("IsEnableChangeHF", option)) && option == "True")
    store.FilterStorableFeatures(features);

  SettingsRestorer live(data);
  bool locked = false;
  for (const std::string& feature : features) {
    const auto own = entry.values.find(feature);
    // A feature missing from the favourite stands for its default, so that is what the check has
    // to set.
    const std::u16string value =
        own != entry.values.end() ? own->second : store.GetDefaultValue(feature);
    const std::string text = WideToUtf8(value);
    // A feature fixed by the customisation keeps its live value. The loop goes on, so the others
    // are still tried, and the message comes at the end.
    if (!CanChangeOptionUnderCustomization(data, feature, text)) {
      locked = true;
      continue;
    }
    std::string current;
    if (FAILED(data->GetOptionString(feature, current))) current.clear();
    // Equal values are skipped, so only features that really change are kept for restoring. Keep
    // has to come before the new value is set.
    if (text == current) continue;
    live.Keep(feature, current);
    data->SetOptionWide(feature, value);
  }

  CFinalSolutionsInfo solutions;
  data->RunConstraintPass(0, 0, "DocProp", "OPEN", solutions);
  // A copy from before CollectHeaderFooterChanges, which is given the solutions themselves. The
  // entry is edited from this copy, while the user's list is built from the solutions after that
  // call.
  const std::vector<CFinalSolutionsInfo::Change> changes = solutions.GetList();
  CFavoriteFromFile reader(entry);
  FeatureList headerFooter;
  bool changed = false;
  store.CollectHeaderFooterChanges(reader, solutions, headerFooter, changed);
  // Restored here and not left to the destructor, so that the live settings are back before any
  // message opens.
  live.Restore();

  const bool tolvar =
      SUCCEEDED(data->GetOptionString("pfsst_DevicePF", option)) && option == "Tolvar";
  CCstMessage::Settings relevant;
  for (const CFinalSolutionsInfo::Change& change : solutions.GetList()) {
    // Limits only what the user is shown and asked about; once accepted, the entry takes over the
    // whole copied list.
    if (!IsFavoriteRelevantChange(change.feature, tolvar)) continue;
    relevant.push_back({change.feature, change.option, 0});
    changed = true;
  }

  const std::u16string libraries = FileLibraries(data);
  if (locked) {
    CCstMessage_112(data, libraries, GetDialogWindow()).Show();
    return;
  }
  // Nothing to change, or a refusal, leaves the entry with the values from its file.
  if (!changed || !CCstMessage_61(data, libraries, GetDialogWindow(), kFileSubject, entry.name)
                       .ConfirmChanges(relevant))
    return;
  for (const std::string& feature : headerFooter) reader.DeleteValue(feature);
  for (const CFinalSolutionsInfo::Change& change : changes) {
    const std::u16string value = Utf8ToWide(change.option);
    // A value equal to the default is left out, as a missing one already means the default. So a
    // feature held as X ends without a value if the rules move it to its default, and with Y if
    // they move it to another Y. A feature the entry lacked is added without that test, except
    // "DocProp".
    if (entry.values.erase(change.feature) != 0) {
      if (!store.IsDefaultValue(change.feature, value)) entry.values[change.feature] = value;
    } else if (change.feature != "DocProp") {
      entry.values[change.feature] = value;
    }
  }
}

// --- Export --------------------------------------------------------------------------------

LRESULT CButton_OpenFavoriteFileSave::OnCommand(CMsgInfo& message) {
  ExportFavorite();
  message.RequestUpdate();
  SetFocus(GetControlWindow());
  return 1;
}

void CButton_OpenFavoriteFileSave::ExportFavorite() {
  if (m_favorites == nullptr) return;
  IDataMgr* data = GetDataMgr();
  std::u16string name;
  // Reads the option that the name box's RefreshText sets for the current favourite. On failure
  // the export goes on with an empty name.
  if (FAILED(data->GetOptionWide("FavoriteNameEdit", name))) name.clear();
  CCommSaveFileDlg dialog(GetControlWindow(), data);
  dialog.SetFlags(kSaveFlags);
  const auto [description, pattern] = FileFilter(data);
  dialog.AddFilter(description, pattern);
  dialog.SetInitialFolder(FileFolder(data));
  dialog.SetTitle(FileDisplayName(data, "FavoriteFileSaveTitle"));
  dialog.SetDefaultExtension(u"mvt");
  // Only the proposed file name is trimmed and stripped of forbidden characters; the favourite
  // inside the file keeps its name unchanged.
  dialog.SetFileName(MakeFavoriteFileName(name, kFavoriteFileForbidden));
  std::u16string folder, file;
  if (!dialog.Show(folder, file)) return;
  const std::u16string path = ChosenPath(folder, file);

  FavoriteEntry entry;
  m_favorites->FillSettings(entry.values);  // what was gathered is written on a failure too
  // The sign is tested before the cast. Without a current favourite the file is still written,
  // with the gathered settings and no comment.
  if (m_favorites->GetCurrentIndex() >= 0)
    if (const FavoriteEntry* current =
            m_favorites->GetEntry(static_cast<size_t>(m_favorites->GetCurrentIndex())))
      entry.comment = current->comment;
  entry.name = name;
  entry.loadName = name;
  CFavoriteINIFileInfo(path, data).Write(entry);
}

}  // namespace Qvpf
