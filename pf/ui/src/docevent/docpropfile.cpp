// pf/ui/src/docevent/docpropfile.cpp - CDocPropFile, the settings hand-over files
// Every failure is silent. The list is shared by the user's processes without a lock: a
// value deleted by one while another enumerates only shortens the other's walk. The
// registry names a file to delete, so a value is acted on only when it names a "qv*.tmp"
// file directly in the user's temporary folder.

#include "qvui/docevent/docpropfile.h"

#include "qvpf/vnf_cache.h"
#include "win/error.h"
#include "win/file.h"
#include "win/registry.h"
#include "win/system.h"

#include <cstring>
#include <exception>
#include <vector>

namespace Qvpf {

namespace {

constexpr DWORD kMaxPath = 260;
// Two 64-bit numbers: the window handle in bytes 0 to 7, its instance handle in bytes 8 to 15.
// Register() writes them in this order and ReadEntries() reads them back.
constexpr DWORD kEntrySize = 16;
/// The age limit in the high 32 bits of a FILETIME.
constexpr DWORD kStaleHighParts = 1000;

// GetTempPathW returns the length without the terminator, or the size it needs when the buffer is
// too small; hence n >= kMaxPath counts as failure. The path ends in a backslash, which lets
// IsHandOverFile() take what follows it as the bare name.
std::u16string TempFolder() {
  WCHAR folder[kMaxPath] = {};
  const DWORD n = GetTempPathW(kMaxPath, folder);
  if (n == 0 || n >= kMaxPath) return {};
  return std::u16string(folder, n);
}

// Folds only the letters A to Z; other characters have to match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

/// Whether \p file is "qv*.tmp" directly in \p folder (case ignored).
bool IsHandOverFile(const std::u16string& file, const std::u16string& folder) {
  // The 6 is the length of "qv" plus ".tmp". It keeps name.size() - 4 below from wrapping and the
  // two matches from overlapping: "qv.tmp" is the shortest name accepted.
  if (folder.empty() || file.size() < folder.size() + 6) return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (Lower(file[i]) != Lower(folder[i])) return false;
  const std::u16string name = file.substr(folder.size());
  // A separator would place the file in a subfolder, and a colon would name a drive or a stream,
  // so neither counts as directly in the folder.
  if (name.find_first_of(u"\\/:") != std::u16string::npos) return false;
  // Only the name is lowered, so the text passed in has to be lower case.
  auto is = [&](size_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (Lower(name[at + i]) != text[i]) return false;
    return true;
  };
  return is(0, u"qv") && is(name.size() - 4, u".tmp");
}

bool FindFile(const std::u16string& file, WIN32_FIND_DATAW* data) {
  HANDLE find = FindFirstFileW(file.c_str(), data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace

// Does not throw for a standard exception from building the path. The key stays empty instead, and
// the other methods take an empty key as failure.
CDocPropFile::CDocPropFile(HANDLE printer) {
  try {
    m_subKey = GetDriverRegKeyPath(printer) + u"\\TempFile";
  } catch (const std::exception&) {
    m_subKey.clear();
  }
}

// Returns the path of a new, listed file, or an empty string. The caller's window is what
// CleanUpStale() later uses to tell whether the file still has an owner.
std::u16string CDocPropFile::Create(HWND window) {
  const std::u16string folder = TempFolder();
  if (folder.empty() || m_subKey.empty()) return {};
  WCHAR path[kMaxPath] = {};
  // With 0 as the unique number Windows also creates the file, so it has to be deleted again if it
  // cannot be listed.
  if (GetTempFileNameW(folder.c_str(), u"qv", 0, path) == 0) return {};
  const std::u16string file(path);
  if (Register(file, window)) return file;
  DeleteFileW(file.c_str());
  return {};
}

// Lists the file under its full path as value name, with the topmost window above the given one as
// owner; a dialog's own handle would vanish sooner. Without a window both numbers are zero, and
// CleanUpStale() then goes by age alone.
bool CDocPropFile::Register(const std::u16string& file, HWND window) {
  if (m_subKey.empty()) return false;
  HWND top = window;
  for (HWND parent = top != nullptr ? GetParent(top) : nullptr; parent != nullptr;
       parent = GetParent(parent))
    top = parent;
  const uint64_t handles[2] = {
      reinterpret_cast<uint64_t>(top),
      top != nullptr ? static_cast<uint64_t>(GetWindowLongPtrW(top, GWLP_HINSTANCE)) : 0};
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, m_subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS set = RegSetValueExW(key, file.c_str(), 0, REG_BINARY,
                                     reinterpret_cast<const BYTE*>(handles), sizeof handles);
  RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

// Removes only the registry value; the file itself is left to the caller.
bool CDocPropFile::Unregister(const std::u16string& file) {
  HKEY key = nullptr;
  if (m_subKey.empty() ||
      RegOpenKeyExW(HKEY_CURRENT_USER, m_subKey.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
    return false;
  const LSTATUS deleted = RegDeleteValueW(key, file.c_str());
  RegCloseKey(key);
  return deleted == ERROR_SUCCESS;
}

// Fills the map with the listed files that still exist and drops the values of those that are
// gone. Returns false for an empty list as well as for a failure.
bool CDocPropFile::ReadEntries(std::map<std::u16string, Entry>* entries) {
  if (entries == nullptr) return false;
  entries->clear();
  HKEY key = nullptr;
  if (m_subKey.empty() ||
      RegOpenKeyExW(HKEY_CURRENT_USER, m_subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  // Names are gathered first and handled afterwards, because deleting a value during the
  // enumeration would shift the indexes and skip entries.
  std::vector<std::u16string> names;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kMaxPath + 1] = {};
    // Reset on each round, since the call overwrites it with the length of the name found.
    DWORD chars = kMaxPath + 1;
    if (RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    names.emplace_back(name, chars);
  }
  for (const std::u16string& name : names) {
    WIN32_FIND_DATAW found{};
    if (!FindFile(name, &found)) {
      Unregister(name);
      continue;
    }
    BYTE data[kEntrySize] = {};
    DWORD type = 0, size = sizeof data;
    // A value that is not exactly 16 bytes is passed over but stays in the registry.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS ||
        size != kEntrySize)
      continue;
    Entry entry;
    std::memcpy(&entry.window, data, 8);
    std::memcpy(&entry.instance, data + 8, 8);
    (*entries)[name] = entry;
  }
  RegCloseKey(key);
  return !entries->empty();
}

// True only if the path has the hand-over form, the file exists and the registry holds a 16-byte
// value for it; the cheap test of the name comes first.
bool CDocPropFile::IsListedHandOverFile(const std::u16string& file) {
  if (m_subKey.empty() || !IsHandOverFile(file, TempFolder())) return false;
  WIN32_FIND_DATAW found{};
  if (!FindFile(file, &found)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, m_subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  BYTE data[kEntrySize] = {};
  DWORD type = 0, size = sizeof data;
  const bool listed =
      RegQueryValueExW(key, file.c_str(), nullptr, &type, data, &size) == ERROR_SUCCESS &&
      size == kEntrySize;
  RegCloseKey(key);
  return listed;
}

void CDocPropFile::CleanUpStale() {
  std::map<std::u16string, Entry> entries;
  if (!ReadEntries(&entries)) return;
  const std::u16string folder = TempFolder();
  for (const auto& [file, entry] : entries) {
    auto* window = reinterpret_cast<HWND>(entry.window);
    // A window handle can be reused after its window is gone, so a live window counts as the owner
    // only if its instance handle also matches the stored one.
    const bool orphaned =
        !IsWindow(window) ||
        static_cast<uint64_t>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) != entry.instance;
    if (!orphaned) continue;
    WIN32_FIND_DATAW found{};
    if (!FindFile(file, &found)) continue;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const DWORD written = found.ftLastWriteTime.dwHighDateTime;
    // One unit of the high part is 2^32 steps of 100 ns, about 7.2 minutes, so the limit is
    // roughly five days: a difference of 1000 is kept, 1001 is removed. The first test keeps a
    // file dated in the future from wrapping the unsigned subtraction.
    if (now.dwHighDateTime < written || now.dwHighDateTime - written <= kStaleHighParts) continue;
    // A value naming another file is dropped without touching that file.
    if (IsHandOverFile(file, folder)) DeleteFileW(file.c_str());
    Unregister(file);
  }
}

}  // namespace Qvpf
