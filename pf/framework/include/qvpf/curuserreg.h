// pf/framework/include/qvpf/curuserreg.h - one key below HKEY_CURRENT_USER
// The key is given by its path; the object owns no open handle: every operation opens
// the key, works and closes it. Failures are false; nothing throws.
#pragma once

#include "win/types.h"

#include <map>
#include <string>
#include <vector>

namespace Qvpf {

/// One key below HKEY_CURRENT_USER, given by its path. Reads open it with KEY_READ,
/// deletions with KEY_ALL_ACCESS; writes create it when it is missing.
class CCurrentUserRegAccess {
 public:
  explicit CCurrentUserRegAccess(std::u16string path) : m_path(std::move(path)) {}
  virtual ~CCurrentUserRegAccess() = default;

  /// REG_MULTI_SZ: each string with its terminator, then one more (an empty list: 2 bytes).
  virtual bool WriteMultiString(const std::u16string& name,
                                const std::vector<std::u16string>& list);
  virtual bool WriteDword(const std::u16string& name, DWORD value);
  virtual bool WriteBinary(const std::u16string& name, const BYTE* data, DWORD size);
  /// REG_SZ with its terminator.
  virtual bool WriteString(const std::u16string& name, const std::u16string& text);
  /// \p list is cleared, then holds the strings up to the first empty one (never past the
  /// value's size). False unless the value is REG_MULTI_SZ holding at least one string.
  virtual bool ReadMultiString(const std::u16string& name, std::vector<std::u16string>& list);
  /// At most 4 bytes of any type; false when the value is missing or larger.
  virtual bool ReadDword(const std::u16string& name, DWORD& value);
  /// A REG_BINARY value. \p size is set to the value's size. With a \p buffer, whose
  /// capacity \p size gives on entry, the data is read when the size is not 0; a value
  /// larger than the capacity gives false with the size needed.
  virtual bool ReadBinary(const std::u16string& name, BYTE* buffer, DWORD& size);
  /// A REG_SZ value up to its first terminator within the data; empty data gives "".
  virtual bool ReadString(const std::u16string& name, std::u16string& text);
  /// Deletes a direct sub-key that has no sub-keys of its own.
  virtual bool DeleteSubKey(const std::u16string& name);
  virtual bool DeleteValue(const std::u16string& name);
  /// Sub-key names in registry order (up to 254 characters; the listing stops at the
  /// first longer one). True also for none.
  virtual bool EnumSubKeys(std::vector<std::u16string>& list);
  /// Every value with a non-empty name mapped to its data read as UTF-16 up to the first
  /// terminator (empty data: ""). Names up to 259 characters and data up to 33160 bytes;
  /// the listing stops at the first value that does not fit.
  virtual bool EnumValues(std::map<std::u16string, std::u16string>& values);
  /// Every value name (up to 259 characters; the listing stops at the first longer one).
  virtual bool EnumValueNames(std::vector<std::u16string>& list);
  /// The key opens for reading.
  virtual bool KeyExists();

  const std::u16string& GetPath() const { return m_path; }

 private:
  std::u16string m_path;
};

/// CCurrentUserRegAccess::WriteDword and ReadDword on the key \p path.
bool WriteCurrentUserDword(const std::u16string& path, const std::u16string& name, DWORD value);
bool ReadCurrentUserDword(const std::u16string& path, const std::u16string& name, DWORD& value);

}  // namespace Qvpf
