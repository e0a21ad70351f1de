// pf/ui/include/qvui/docevent/docpropfile.h - the settings hand-over files of a printer
// An application's confirmed sheet hands its settings over in a temporary file "qv*.tmp"
// of the user's temporary folder. Each file is listed under the user's driver key
// "...\TempFile" (HKEY_CURRENT_USER): value name the file's path, REG_BINARY data of 16
// bytes, the handle of the sheet's top-level window and that window's instance handle.
// Files whose window is gone (or reused by another program) are deleted once older than
// 1000 x 2^32 x 100 ns (about 4 days and 23 hours).
#pragma once

#include "win/types.h"
#include "win/user.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qvpf {

class CDocPropFile {
 public:
  /// The window and instance handles a file was registered with.
  struct Entry {
    uint64_t window = 0;
    uint64_t instance = 0;
  };

  explicit CDocPropFile(HANDLE printer);
  virtual ~CDocPropFile() = default;

  /// Makes an empty hand-over file for the sheet of \p window and lists it. \returns its
  /// full path, empty when none could be made and listed (then no file is left).
  virtual std::u16string Create(HWND window);
  /// Deletes the stale files and their values.
  virtual void CleanUpStale();

  /// Lists \p file for the top-level window of \p window. true when the value was written.
  bool Register(const std::u16string& file, HWND window);
  /// Removes the value of \p file. true when it was deleted.
  bool Unregister(const std::u16string& file);
  /// The listed files that exist, by name; values of vanished files are removed, values
  /// not of 16 bytes skipped. true when at least one entry was found.
  bool ReadEntries(std::map<std::u16string, Entry>* entries);
  /// Whether \p file exists, is a "qv*.tmp" file directly in the user's temporary folder
  /// and is listed with an entry of 16 bytes.
  bool IsListedHandOverFile(const std::u16string& file);

  const std::u16string& GetSubKey() const { return m_subKey; }

 private:
  std::u16string m_subKey;
};

}  // namespace Qvpf
