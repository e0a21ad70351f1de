// pf/ui/src/controls/filedialog.cpp - the common open and save dialogs
// Every text goes into its 260-character buffer of the record only when it fits: a filter
// list that does not fit refuses the run, a title is cut, a start folder that does not fit
// gives way to the Documents folder.
#include "qvui/controls/filedialog.h"

#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/module.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace {

// Copies \p text into \p buffer when it fits with its terminator. \returns whether it did.
bool CopyWhenFits(const std::u16string& text, WCHAR* buffer) {
  if (text.size() >= kFileDialogBuffer) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return true;
}

// The pairs one after another, each text NUL-ended; the zeroed rest ends the list.
bool FillFilters(const std::vector<CCommOpenFileDlg::Filter>& filters, WCHAR* buffer) {
  size_t used = 0;
  for (const auto& [description, pattern] : filters)
    used += description.size() + 1 + pattern.size() + 1;
  if (used + 1 > kFileDialogBuffer) return false;
  WCHAR* p = buffer;
  for (const auto& [description, pattern] : filters) {
    p = std::copy(description.begin(), description.end(), p);
    *p++ = 0;
    p = std::copy(pattern.begin(), pattern.end(), p);
    *p++ = 0;
  }
  return true;
}

// The start folder into the record: Documents when the folder does not fit.
void FillFolder(IDataMgr* data, const std::u16string& folder, WCHAR* buffer) {
  if (CopyWhenFits(folder, buffer)) return;
  CopyWhenFits(GetDocumentsFolder(data), buffer);
}

// Where the walk of \p path begins: after "\\server\share\" of a UNC path, else at 0.
size_t WalkStart(const std::u16string& path) {
  if (path.size() < 2 || path[0] != u'\\' || path[1] != u'\\') return 0;
  const size_t server = path.find(u'\\', 2);
  if (server == std::u16string::npos) return path.size();
  const size_t share = path.find(u'\\', server + 1);
  return share == std::u16string::npos ? path.size() : share + 1;
}

// Makes every missing prefix before a backslash, then \p path. \returns false at the
// first that cannot be made.
bool CreateFolderChain(const std::u16string& path) {
  for (size_t at = path.find(u'\\', WalkStart(path)); at != std::u16string::npos;
       at = path.find(u'\\', at + 1)) {
    const std::u16string prefix = path.substr(0, at);
    if (!PathIsDirectoryW(prefix.c_str()) && !CreateDirectoryW(prefix.c_str(), nullptr))
      return false;
  }
  return PathIsDirectoryW(path.c_str()) || CreateDirectoryW(path.c_str(), nullptr);
}

void EnsureFolderFor(IDataMgr* data, std::u16string& path, bool create) {
  if (IsDeviceNamespacePath(path)) {
    path = GetDocumentsFolder(data);
    return;
  }
  if (PathIsDirectoryW(path.c_str())) return;
  if (!create) {
    WCHAR current[kFileDialogBuffer] = {};
    const DWORD n = GetCurrentDirectoryW(kFileDialogBuffer, current);
    path = n > 0 && n < kFileDialogBuffer ? std::u16string(current, n) : std::u16string();
    return;
  }
  if (!CreateFolderChain(path)) path = GetDocumentsFolder(data);
}

// Runs \p name of "comdlg32.dll" over \p ofn inside this module's activation context.
bool RunCommonDialog(const char* name, OPENFILENAMEW& ofn) {
  HMODULE library = IsolationAwareLoadLibraryW(u"comdlg32.dll");
  if (library == nullptr) return false;
  BOOL shown = FALSE;
  if (auto run = reinterpret_cast<GETOPENFILENAMEWPROC>(GetProcAddress(library, name)))
    shown = qv_isolation::isolated<BOOL>(FALSE, [&] { return run(&ofn); });
  FreeLibrary(library);
  return shown != FALSE;
}

// The chosen path's drive and folder (with its last backslash) and the file's name.
void SplitChosenPath(const FileDialogRecord& record, std::u16string& folder,
                     std::u16string& fileName) {
  const std::u16string path(record.file);
  const size_t slash = path.find_last_of(u"\\/");
  folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
  fileName = record.fileTitle;
}

void FillCommon(FileDialogRecord& record, HWND owner, DWORD flags) {
  record.ofn.lStructSize = sizeof(OPENFILENAMEW);
  record.ofn.hwndOwner = owner;
  record.ofn.Flags = flags;
  record.ofn.lpstrFile = record.file;
  record.ofn.nMaxFile = kFileDialogBuffer;
  record.ofn.lpstrFileTitle = record.fileTitle;
  record.ofn.nMaxFileTitle = kFileDialogBuffer;
  record.ofn.lpstrInitialDir = record.folder;
  record.ofn.lpstrFilter = record.filter;
  record.ofn.nFilterIndex = 1;
}

}  // namespace

static_assert(sizeof(void*) != 8 || sizeof(OPENFILENAMEW) == 152, "the documented 64-bit record");

std::u16string GetDocumentsFolder(IDataMgr* data) {
  IDeviceModelMgr* manager = data != nullptr ? data->GetDeviceModelMgr() : nullptr;
  CDefaultFolder folder(manager != nullptr ? manager->GetDeviceDescription() : nullptr, 0);
  return folder.GetUserDocumentsPath();
}

bool IsDeviceNamespacePath(const std::u16string& path) {
  return path.rfind(u"\\\\.\\", 0) == 0 || path.rfind(u"\\\\?\\", 0) == 0;
}

// --- CCommOpenFileDlg ------------------------------------------------------------------------

void CCommOpenFileDlg::EnsureFolder(std::u16string& path) {
  EnsureFolderFor(m_data, path, m_createFolder);
}

bool CCommOpenFileDlg::PrepareDialog(FileDialogRecord& record) {
  FillCommon(record, m_owner, m_flags);
  const size_t title = std::min(m_title.size(), kFileDialogBuffer - 1);
  std::copy_n(m_title.begin(), title, record.title);
  record.ofn.lpstrTitle = record.title;
  std::u16string folder = m_folder;
  if (folder.size() >= kFileDialogBuffer)
    folder = GetDocumentsFolder(m_data);
  else
    EnsureFolder(folder);
  FillFolder(m_data, folder, record.folder);
  return FillFilters(m_filters, record.filter);
}

bool CCommOpenFileDlg::Run(std::u16string& folder, std::u16string& fileName) {
  FileDialogRecord record{};
  if (!PrepareDialog(record)) return false;
  if (!RunCommonDialog("GetOpenFileNameW", record.ofn)) return false;
  SplitChosenPath(record, folder, fileName);
  return true;
}

// --- CCommSaveFileDlg ------------------------------------------------------------------------

void CCommSaveFileDlg::EnsureFolder(std::u16string& path) { EnsureFolderFor(m_data, path, true); }

bool CCommSaveFileDlg::Run(std::u16string& folder, std::u16string& fileName) {
  FileDialogRecord record{};
  FillCommon(record, m_owner, m_flags);
  if (!m_fileName.empty())
    std::copy_n(m_fileName.begin(), std::min(m_fileName.size(), kFileDialogBuffer - 1),
                record.file);
  record.ofn.lpstrTitle = m_title.c_str();
  if (!m_extension.empty()) record.ofn.lpstrDefExt = m_extension.c_str();
  std::u16string start = m_folder;
  if (start.size() >= kFileDialogBuffer)
    start = GetDocumentsFolder(m_data);
  else
    EnsureFolder(start);
  FillFolder(m_data, start, record.folder);
  if (!FillFilters(m_filters, record.filter)) return false;
  if (!RunCommonDialog("GetSaveFileNameW", record.ofn)) return false;
  SplitChosenPath(record, folder, fileName);
  return true;
}

}  // namespace Qvpf
