// pf/ui/include/qvui/controls/filedialog.h - the common open and save dialogs
// Small wrappers that their users make on the stack (form browsing, colour profiles,
// favourites import and export). The dialog starts in a folder that exists: a missing one
// is created (always for the save dialog, with the create flag for the open dialog), else
// the current directory or the user's Documents folder is taken. "comdlg32.dll" is bound
// by name when a dialog runs and called inside this module's activation context.
#pragma once

#include "win/commdlg.h"
#include "win/types.h"

#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// Characters of each buffer of a dialog record, the terminator included.
inline constexpr size_t kFileDialogBuffer = 260;

/// What one run of a dialog hands the common dialog, zero-filled.
struct FileDialogRecord {
  WCHAR file[kFileDialogBuffer];
  WCHAR fileTitle[kFileDialogBuffer];
  WCHAR title[kFileDialogBuffer];
  WCHAR filter[kFileDialogBuffer];
  WCHAR folder[kFileDialogBuffer];
  OPENFILENAMEW ofn;
};

/// The user's Documents folder of \p data's device description; empty when unknown.
std::u16string GetDocumentsFolder(IDataMgr* data);
/// Whether \p path names the device namespace ("\\.\" or "\\?\").
bool IsDeviceNamespacePath(const std::u16string& path);

class CCommOpenFileDlg {
 public:
  using Filter = std::pair<std::u16string, std::u16string>;  ///< description, pattern

  /// Flags OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY (0x1804); a missing
  /// start folder is created when \p createFolder.
  CCommOpenFileDlg(HWND owner, IDataMgr* data, bool createFolder)
      : m_owner(owner), m_data(data), m_createFolder(createFolder) {}
  virtual ~CCommOpenFileDlg() = default;

  virtual void SetTitle(const std::u16string& title) { m_title = title; }
  virtual void SetInitialFolder(const std::u16string& folder) { m_folder = folder; }
  virtual void SetFlags(DWORD flags) { m_flags = flags; }
  virtual void AddFilter(const std::u16string& description, const std::u16string& pattern) {
    m_filters.emplace_back(description, pattern);
  }
  /// Run.
  virtual bool Show(std::u16string& folder, std::u16string& fileName) {
    return Run(folder, fileName);
  }
  /// Makes \p path an existing folder (see the file comment). A device-namespace path
  /// starts in Documents; the walk creates every missing prefix before a backslash and
  /// the whole path, and the first that cannot be made gives Documents.
  virtual void EnsureFolder(std::u16string& path);
  /// Shows the open dialog. \returns false when the user cancels, the dialog fails or the
  /// record cannot hold the filters (out texts untouched); else true with \p folder the
  /// chosen file's drive and folder (ending in "\") and \p fileName its name.
  virtual bool Run(std::u16string& folder, std::u16string& fileName);
  /// Fills \p record (size 152, owner, flags, empty file and title buffers, the title
  /// cut to its buffer, the start folder, the filter pairs with their NULs, index 1).
  /// \returns false when the filters do not fit the filter buffer.
  virtual bool PrepareDialog(FileDialogRecord& record);

  const std::u16string& GetTitle() const { return m_title; }
  DWORD GetFlags() const { return m_flags; }

 protected:
  HWND m_owner;
  IDataMgr* m_data;
  std::u16string m_title;
  std::u16string m_folder;
  std::vector<Filter> m_filters;
  DWORD m_flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  bool m_createFolder;
};

class CCommSaveFileDlg {
 public:
  using Filter = CCommOpenFileDlg::Filter;

  /// Flags OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT (0x802).
  CCommSaveFileDlg(HWND owner, IDataMgr* data) : m_owner(owner), m_data(data) {}
  virtual ~CCommSaveFileDlg() = default;

  virtual void SetTitle(const std::u16string& title) { m_title = title; }
  virtual void SetFileName(const std::u16string& name) { m_fileName = name; }
  virtual void SetInitialFolder(const std::u16string& folder) { m_folder = folder; }
  virtual void SetFlags(DWORD flags) { m_flags = flags; }
  virtual void AddFilter(const std::u16string& description, const std::u16string& pattern) {
    m_filters.emplace_back(description, pattern);
  }
  virtual void SetDefaultExtension(const std::u16string& extension) { m_extension = extension; }
  virtual bool Show(std::u16string& folder, std::u16string& fileName) {
    return Run(folder, fileName);
  }
  /// As the open dialog's with the create flag: a missing folder is always created.
  virtual void EnsureFolder(std::u16string& path);
  /// Shows the save dialog: the file buffer starts with the file name, the title is the
  /// stored one, the default extension only when set. Results as the open dialog's.
  virtual bool Run(std::u16string& folder, std::u16string& fileName);

  DWORD GetFlags() const { return m_flags; }

 protected:
  HWND m_owner;
  IDataMgr* m_data;
  std::u16string m_title;
  std::u16string m_fileName;
  std::u16string m_folder;
  std::u16string m_extension;
  std::vector<Filter> m_filters;
  DWORD m_flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
};

}  // namespace Qvpf
