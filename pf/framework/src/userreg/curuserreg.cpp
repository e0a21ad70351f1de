// pf/framework/src/userreg/curuserreg.cpp - one key below HKEY_CURRENT_USER
// Every operation opens the key, works and closes it; the object holds only the path.

#include "qvpf/curuserreg.h"

#include "regnames.h"

#include "win/error.h"
#include "win/registry.h"

#include <cstring>

namespace Qvpf {

namespace {

// Reads, writes, lists and deletes the values and sub-keys of one key of the current user. Writes
// go through setValue, which creates the key when it is missing; reads, listings and deletions
// open an existing key and return false when it does not open. As no handle outlives a call,
// another process may change the key between two calls on the same object. ListRegNames does the
// name listings, while EnumValues runs its own loop because it needs the data too.
constexpr DWORD kMaxSubKeyChars = 254;
constexpr DWORD kMaxValueNameChars = 259;
constexpr DWORD kMaxValueDataBytes = 33160;

/// An open key, closed when it goes.
class Key {
 public:
  Key() = default;
  // A copy would close the same handle a second time.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  // Call open or create once per object: m_key is overwritten without closing an earlier handle.
  bool open(const std::u16string& path, REGSAM access) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_key) == ERROR_SUCCESS;
  }
  // Opens the key when it is already there, and otherwise makes it together with missing parent
  // keys, so a write works at any depth.
  bool create(const std::u16string& path) {
    return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &m_key, nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

bool setValue(const std::u16string& path, const std::u16string& name, DWORD type, const void* data,
              DWORD size) {
  Key k;
  if (!k.create(path)) return false;
  return RegSetValueExW(k.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

/// The value's type and bytes, read whole; false when it is missing.
bool readValue(const std::u16string& path, const std::u16string& name, DWORD& type,
               std::vector<BYTE>& data) {
  Key k;
  if (!k.open(path, KEY_READ)) return false;
  DWORD size = 0;
  // With no buffer the call reports only the type and the size in bytes.
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  data.assign(size, 0);
  // A value without data is a success with no bytes, so callers test for emptiness themselves.
  if (size == 0) return true;
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return false;
  // The value may have shrunk since the size was asked, so keep only what was copied. If it grew,
  // the second query has failed above.
  data.resize(size);
  return true;
}

/// UTF-16 text from \p bytes up to the first terminator or the end of the data.
std::u16string textOf(const BYTE* bytes, size_t size) {
  // An odd last byte is dropped: 7 bytes give 3 characters. The copy also avoids reading a byte
  // buffer through a wider type.
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes, text.size() * 2);
  // Stored text may lack its terminator, in which case all of it counts.
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

}  // namespace

bool ListRegNames(const std::u16string& path, bool subKeys, DWORD maxChars,
                  std::vector<std::u16string>& names) {
  Key k;
  if (!k.open(path, KEY_READ)) return false;
  std::u16string name(size_t(maxChars) + 1, u'\0');
  for (DWORD i = 0;; ++i) {
    // In: the buffer size with the terminator. Out: the name's length without it. It must
    // therefore be set anew for each name.
    DWORD chars = maxChars + 1;
    const LSTATUS rc =
        subKeys
            ? RegEnumKeyExW(k.get(), i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr)
            : RegEnumValueW(k.get(), i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    // The end of the list and a real error both stop here; the names found so far stay and the
    // result is still true.
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name.data(), chars);
  }
  return true;
}

bool CCurrentUserRegAccess::WriteMultiString(const std::u16string& name,
                                             const std::vector<std::u16string>& list) {
  // Each string gets its terminator and one more ends the list: "ab", "c" become 6 characters, 12
  // bytes. An empty string inside the list would end it early for ReadMultiString, and an empty
  // list reads back as false.
  std::u16string block;
  for (const std::u16string& s : list) block.append(s).push_back(u'\0');
  block.push_back(u'\0');
  return setValue(m_path, name, REG_MULTI_SZ, block.data(), DWORD(block.size() * 2));
}

bool CCurrentUserRegAccess::WriteDword(const std::u16string& name, DWORD value) {
  return setValue(m_path, name, REG_DWORD, &value, sizeof value);
}

bool CCurrentUserRegAccess::WriteBinary(const std::u16string& name, const BYTE* data, DWORD size) {
  // Null is accepted with size 0 because an empty vector may hand over a null pointer.
  if (data == nullptr && size != 0) return false;
  return setValue(m_path, name, REG_BINARY, data, size);
}

bool CCurrentUserRegAccess::WriteString(const std::u16string& name, const std::u16string& text) {
  // The size is in bytes and includes the terminator.
  return setValue(m_path, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * 2));
}

bool CCurrentUserRegAccess::ReadMultiString(const std::u16string& name,
                                            std::vector<std::u16string>& list) {
  list.clear();
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (!readValue(m_path, name, type, data) || type != REG_MULTI_SZ || data.empty()) return false;
  std::u16string all(data.size() / 2, u'\0');
  if (!all.empty()) std::memcpy(all.data(), data.data(), all.size() * 2);
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find(u'\0', at);
    // Without a last terminator the rest of the data is the last string.
    if (end == std::u16string::npos) end = all.size();
    if (end == at) break;  // the empty string that ends the list
    list.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return !list.empty();
}

bool CCurrentUserRegAccess::ReadDword(const std::u16string& name, DWORD& value) {
  Key k;
  if (!k.open(m_path, KEY_READ)) return false;
  // Starting from zero, a value shorter than four bytes leaves the upper bytes clear; a longer one
  // makes the query fail. The caller's variable changes only on success.
  DWORD v = 0, size = sizeof v;
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v),
                       &size) != ERROR_SUCCESS)
    return false;
  value = v;
  return true;
}

// On entry size is the buffer's capacity, on return the stored length. A null buffer asks for the
// length alone. With capacity 8 and a value of 20 bytes the result is false and size is 20, so the
// caller can retry with enough room.
bool CCurrentUserRegAccess::ReadBinary(const std::u16string& name, BYTE* buffer, DWORD& size) {
  Key k;
  if (!k.open(m_path, KEY_READ)) return false;
  DWORD type = REG_NONE, needed = 0;
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, nullptr, &needed) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return false;
  const DWORD capacity = size;
  size = needed;
  if (buffer == nullptr || needed == 0) return true;
  if (capacity < needed) return false;
  DWORD got = capacity;
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, buffer, &got) != ERROR_SUCCESS) {
    // The value grew between the two queries; report the new length.
    if (got > capacity) size = got;
    return false;
  }
  size = got;
  return type == REG_BINARY;
}

bool CCurrentUserRegAccess::ReadString(const std::u16string& name, std::u16string& text) {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (!readValue(m_path, name, type, data) || type != REG_SZ) return false;
  text = textOf(data.data(), data.size());
  return true;
}

// RegDeleteKeyW refuses a key that still has sub-keys, so this removes only a leaf.
bool CCurrentUserRegAccess::DeleteSubKey(const std::u16string& name) {
  Key k;
  return k.open(m_path, KEY_ALL_ACCESS) && RegDeleteKeyW(k.get(), name.c_str()) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::DeleteValue(const std::u16string& name) {
  Key k;
  return k.open(m_path, KEY_ALL_ACCESS) && RegDeleteValueW(k.get(), name.c_str()) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::EnumSubKeys(std::vector<std::u16string>& list) {
  list.clear();
  return ListRegNames(m_path, true, kMaxSubKeyChars, list);
}

bool CCurrentUserRegAccess::EnumValues(std::map<std::u16string, std::u16string>& values) {
  values.clear();
  Key k;
  if (!k.open(m_path, KEY_READ)) return false;
  WCHAR name[kMaxValueNameChars + 1];
  std::vector<BYTE> data(kMaxValueDataBytes);
  for (DWORD i = 0;; ++i) {
    // All three are overwritten by each call and must be reset. A name or data larger than the
    // buffers ends the listing, with the result still true.
    DWORD chars = kMaxValueNameChars + 1, size = kMaxValueDataBytes, type = REG_NONE;
    if (RegEnumValueW(k.get(), i, name, &chars, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
      break;
    if (chars == 0) continue;  // the default value
    // Data of whatever type is taken as UTF-16 text, and the map orders the entries by name, not
    // by registry order.
    values[std::u16string(name, chars)] = textOf(data.data(), size);
  }
  return true;
}

bool CCurrentUserRegAccess::EnumValueNames(std::vector<std::u16string>& list) {
  list.clear();
  return ListRegNames(m_path, false, kMaxValueNameChars, list);
}

// Also false when the key exists but may not be read.
bool CCurrentUserRegAccess::KeyExists() {
  Key k;
  return k.open(m_path, KEY_READ);
}

bool WriteCurrentUserDword(const std::u16string& path, const std::u16string& name, DWORD value) {
  return CCurrentUserRegAccess(path).WriteDword(name, value);
}

bool ReadCurrentUserDword(const std::u16string& path, const std::u16string& name, DWORD& value) {
  return CCurrentUserRegAccess(path).ReadDword(name, value);
}

}  // namespace Qvpf
