// pf/framework/src/userreg/userreg.cpp - the printers' keys of the per-user store
// A printer's key is made by the first write that concerns it; at that moment the keys of
// printers that are gone are purged. Only keys whose default value carries the local
// printer's attribute bit are ever deleted, so a printer connection's data stays.

#include "qvpf/userreg.h"

#include "regnames.h"

#include "qvpf/driverinfo.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <algorithm>
#include <stdexcept>

namespace Qvpf {

namespace {

// Finds a printer's per-user settings and reads, writes or deletes them through
// CCurrentUserRegAccess. The path is the driver key, then the printer's id, then an optional
// sub-key. Reads and value deletions build it with subKeyPath and create nothing, while writes use
// writablePath, which first has CreateUserPrinterRegKey make the printer key. The default value
// stored at that moment is what DeleteUserPrinterKeys later checks before it removes a key.
// Favorites are sub-keys named by the hex form of their names, and CFavoriteRegInfo keeps a list
// of them in memory.
constexpr char16_t kFavoriteKey[] = u"Favorite";
constexpr char16_t kDontShowKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
constexpr DWORD kMaxPrinterKeyChars = 259;

// Copies character by character, so it holds for ASCII only; the callers pass hex digits.
std::u16string widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

/// The driver key of the printer's description; false when the description cannot be
/// loaded.
bool driverKeyPath(HANDLE printer, std::u16string& path) {
  // GetDriverRegKeyPath reports failure by an exception; the functions here answer with a bool
  // instead.
  try {
    path = GetDriverRegKeyPath(printer);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string join(const std::u16string& path, const std::u16string& subKey) {
  // An empty sub-key means the printer key itself, without a trailing backslash.
  return subKey.empty() ? path : path + u"\\" + subKey;
}

/// The path of \p subKey of the printer key; false when no printer id can be had.
bool subKeyPath(HANDLE printer, const std::u16string& subKey, std::u16string& path) {
  std::u16string printerPath;
  if (!GetUserPrinterRegPath(printer, printerPath)) return false;
  path = join(printerPath, subKey);
  return true;
}

/// As subKeyPath, after making sure the printer key exists.
bool writablePath(HANDLE printer, const std::u16string& subKey, std::u16string& path) {
  // Only the printer key is made here; the sub-key comes into being when the value is written, as
  // setValue creates the path it is given.
  std::u16string printerPath;
  if (!GetUserPrinterRegPath(printer, printerPath) ||
      !CreateUserPrinterRegKey(printer, printerPath))
    return false;
  path = join(printerPath, subKey);
  return true;
}

/// The "PRNID" of every local printer; false when one cannot be listed, opened or read.
bool installedPrinterIds(std::vector<std::u16string>& ids) {
  DWORD needed = 0, count = 0;
  // Success without a buffer means there is nothing to list. Otherwise the call is expected to
  // fail and give the size needed.
  if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count))
    return true;  // no local printers at all
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(PRINTER_INFO_4W)) return false;
  // The names that pPrinterName points to lie in this same buffer, so it must live until the loop
  // is done.
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count))
    return false;
  auto* printers = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(printers[i].pPrinterName, &h, nullptr)) return false;
    std::u16string id;
    const bool found = GetPrinterDataString(h, u"", kPrinterIdValue, id);
    // Close before looking at the result, so that the early return leaks no handle.
    ClosePrinter(h);
    if (!found) return false;
    ids.push_back(std::move(id));
  }
  return true;
}

}  // namespace

// The path is set only on success.
bool GetUserPrinterRegPath(HANDLE printer, std::u16string& path) {
  std::u16string driverKey, id;
  if (!driverKeyPath(printer, driverKey) || !GetPrinterUniqueId(printer, &id)) return false;
  path = driverKey + u"\\" + id;
  return true;
}

std::u16string GetFavoriteRegSubKey(const std::u16string& favoriteName) {
  // The hex form keeps a backslash in a favorite's name from being taken as a key separator. The
  // result is relative to the printer key and fits the subKey argument of the functions below.
  return std::u16string(kFavoriteKey) + u"\\" + widen(WStringToHex(favoriteName));
}

std::u16string GetFavoritesRegPath(HANDLE printer) {
  std::u16string path;
  // Empty stands for a path that could not be had; DeleteFavorite tests for it.
  if (!GetUserPrinterRegPath(printer, path)) return {};
  return path + u"\\" + kFavoriteKey;
}

bool ReadUserRegString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       std::u16string& text) {
  std::u16string path;
  return subKeyPath(printer, subKey, path) && CCurrentUserRegAccess(path).ReadString(name, text);
}

bool ReadUserRegDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                      DWORD& value) {
  std::u16string path;
  return subKeyPath(printer, subKey, path) && CCurrentUserRegAccess(path).ReadDword(name, value);
}

bool ReadUserRegBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       std::vector<BYTE>& bytes) {
  DWORD size = 0;
  std::unique_ptr<BYTE[]> data = ReadUserRegBinaryAlloc(printer, subKey, name, size);
  // A value without data counts as a failure here, although ReadUserRegBinaryAlloc returns a
  // non-null pointer for it.
  if (data == nullptr || size == 0) return false;
  // The data goes in front of what the vector already holds, which is kept.
  bytes.insert(bytes.begin(), data.get(), data.get() + size);
  return true;
}

std::unique_ptr<BYTE[]> ReadUserRegBinaryAlloc(HANDLE printer, const std::u16string& subKey,
                                               const std::u16string& name, DWORD& size) {
  std::u16string path;
  if (!subKeyPath(printer, subKey, path)) return nullptr;
  CCurrentUserRegAccess key(path);
  DWORD needed = 0;
  // The null buffer asks for the length only. If the value grows before the second read, that read
  // fails and the result is null.
  if (!key.ReadBinary(name, nullptr, needed)) return nullptr;
  auto data = std::make_unique<BYTE[]>(needed);
  DWORD got = needed;
  if (!key.ReadBinary(name, data.get(), got)) return nullptr;
  // The caller's size is set only on success.
  size = got;
  return data;
}

bool ReadUserRegMultiString(HANDLE printer, const std::u16string& subKey,
                            const std::u16string& name, std::vector<std::u16string>& list) {
  std::u16string path;
  return subKeyPath(printer, subKey, path) &&
         CCurrentUserRegAccess(path).ReadMultiString(name, list);
}

bool WriteUserRegString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                        const std::u16string& text) {
  std::u16string path;
  return writablePath(printer, subKey, path) && CCurrentUserRegAccess(path).WriteString(name, text);
}

bool WriteUserRegDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       DWORD value) {
  std::u16string path;
  return writablePath(printer, subKey, path) && CCurrentUserRegAccess(path).WriteDword(name, value);
}

bool WriteUserRegBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                        const std::vector<BYTE>& bytes) {
  return WriteUserRegBytes(printer, subKey, name, bytes.data(), DWORD(bytes.size()));
}

bool WriteUserRegBytes(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       const BYTE* data, DWORD size) {
  std::u16string path;
  return writablePath(printer, subKey, path) &&
         CCurrentUserRegAccess(path).WriteBinary(name, data, size);
}

bool WriteUserRegMultiString(HANDLE printer, const std::u16string& subKey,
                             const std::u16string& name, const std::vector<std::u16string>& list) {
  std::u16string path;
  return writablePath(printer, subKey, path) &&
         CCurrentUserRegAccess(path).WriteMultiString(name, list);
}

bool DeleteUserRegValue(HANDLE printer, const std::u16string& subKey, const std::u16string& name) {
  std::u16string path;
  return subKeyPath(printer, subKey, path) && CCurrentUserRegAccess(path).DeleteValue(name);
}

bool CreateUserPrinterRegKey(HANDLE printer, const std::u16string& path) {
  HKEY key = nullptr;
  // The usual case: the key is there, and neither the purge nor the attribute write is repeated.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    return true;
  }
  // The purge opens each local printer, so it runs only when a key is about to be made and not on
  // each write.
  PurgeStaleUserPrinterKeys(printer);
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool written = false;
  CPrinterInfoBuf info(printer, 5);
  if (info.Refresh()) {
    // Stored as four raw bytes in the unnamed default value, low byte first: 0x0840 becomes 40 08
    // 00 00. DeleteUserPrinterKeys tests its bit in the first of these bytes, so the layout must
    // stay the same.
    const DWORD attributes = info.Get<PRINTER_INFO_5W>()->Attributes;
    written =
        RegSetValueExW(key, nullptr, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&attributes),
                       sizeof attributes) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return written;
}

// The list is empty when the driver key cannot be found.
void ListUserPrinterKeys(HANDLE printer, std::vector<std::u16string>& ids) {
  ids.clear();
  std::u16string driverKey;
  if (driverKeyPath(printer, driverKey)) ListRegNames(driverKey, true, kMaxPrinterKeyChars, ids);
}

// False means that the driver key's path is unknown or that at least one key was kept because its
// bit is clear. Keys that do not open or have no readable default value are passed over without
// changing the result.
bool DeleteUserPrinterKeys(HANDLE printer, const std::vector<std::u16string>& ids) {
  std::u16string driverPath;
  if (!driverKeyPath(printer, driverPath)) return false;
  HKEY driverKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, driverPath.c_str(), 0, KEY_ALL_ACCESS, &driverKey) !=
      ERROR_SUCCESS)
    return true;  // no per-user data at all
  bool result = true;
  for (const std::u16string& id : ids) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(driverKey, id.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
    BYTE attributes[4] = {};
    // A default value longer than four bytes makes the query fail, and its key is kept.
    DWORD size = sizeof attributes;
    const bool read =
        RegQueryValueExW(key, nullptr, nullptr, nullptr, attributes, &size) == ERROR_SUCCESS;
    // Close first: a deleted key does not go away until its last handle is closed.
    RegCloseKey(key);
    if (!read) continue;  // no default value: never ours to delete
    // SHDeleteKeyW takes the whole tree, needed because a printer key can hold sub-keys such as
    // the favorites.
    if ((attributes[0] & kUserKeyDeletableBit) != 0)
      SHDeleteKeyW(driverKey, id.c_str());
    else
      result = false;
  }
  RegCloseKey(driverKey);
  return result;
}

void PurgeStaleUserPrinterKeys(HANDLE printer) {
  // When any printer cannot be asked for its id, its key would look stale: purge nothing.
  std::vector<std::u16string> installed;
  if (!installedPrinterIds(installed)) return;
  std::vector<std::u16string> stale;
  // This lists all sub-keys of the driver key, so WaterMark and CustomForms can be among them.
  // They are no printer ids, so keeping them depends on the default-value test in
  // DeleteUserPrinterKeys.
  ListUserPrinterKeys(printer, stale);
  // What remains are keys without a printer: with keys A, B, C and printers A, C, D only B is
  // left.
  std::erase_if(stale, [&](const std::u16string& id) {
    return std::find(installed.begin(), installed.end(), id) != installed.end();
  });
  if (!stale.empty()) DeleteUserPrinterKeys(printer, stale);
}

// True once the printer's id could be read, whether or not the deletions below took effect.
bool DeleteUserPrinterData(HANDLE printer) {
  std::u16string id;
  if (!GetPrinterDataString(printer, u"", kPrinterIdValue, id)) return false;
  std::u16string uniqueId;
  // The dialog settings are touched only when no key was refused for deletion.
  if (DeleteUserPrinterKeys(printer, {id}) && GetPrinterUniqueId(printer, &uniqueId)) {
    CCurrentUserRegAccess dontShow(kDontShowKey);
    // For the id X these are the values "X" and "XIsInitialized".
    for (const std::u16string& name : {uniqueId, uniqueId + u"IsInitialized"}) {
      std::u16string text;
      // ReadString accepts only REG_SZ, so a value of another type under this name stays.
      if (dontShow.ReadString(name, text)) dontShow.DeleteValue(name);
    }
  }
  return true;
}

// The key lies directly below the driver key, without a printer id, so all printers sharing that
// driver key lose its data for this user. The same holds for DeleteUserCustomFormsKey.
bool DeleteUserWaterMarkKey(HANDLE printer) {
  std::u16string driverKey;
  return driverKeyPath(printer, driverKey) &&
         SHDeleteKeyW(HKEY_CURRENT_USER, (driverKey + u"\\WaterMark").c_str()) == ERROR_SUCCESS;
}

bool DeleteUserCustomFormsKey(HANDLE printer) {
  std::u16string driverKey;
  return driverKeyPath(printer, driverKey) &&
         SHDeleteKeyW(HKEY_CURRENT_USER, (driverKey + u"\\CustomForms").c_str()) == ERROR_SUCCESS;
}

void ListFavoriteNames(const std::u16string& favoritesPath, std::vector<std::u16string>& names) {
  names.clear();
  std::vector<std::u16string> keys;
  // The result is not needed: when the key does not open, the list stays empty.
  CCurrentUserRegAccess(favoritesPath).EnumSubKeys(keys);
  for (const std::u16string& k : keys) names.push_back(HexToWString(k));
}

// The names are a snapshot; favorites added later show up only after DeleteFavorite has listed
// them again.
CFavoriteRegInfo::CFavoriteRegInfo(HANDLE printer) : m_path(GetFavoritesRegPath(printer)) {
  ListFavoriteNames(m_path, m_names);
}

// An index past the end gives an empty string.
std::u16string CFavoriteRegInfo::GetName(size_t index) const {
  return index < m_names.size() ? m_names[index] : std::u16string();
}

// On a miss index keeps its old value.
bool CFavoriteRegInfo::IndexOf(const std::u16string& name, size_t& index) const {
  auto it = std::find(m_names.begin(), m_names.end(), name);
  if (it == m_names.end()) return false;
  index = static_cast<size_t>(it - m_names.begin());
  return true;
}

size_t CFavoriteRegInfo::GetCount() const { return m_names.size(); }

bool CFavoriteRegInfo::DeleteFavorite(const std::u16string& name) {
  HKEY key = nullptr;
  if (m_path.empty() ||
      RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return false;
  // The result is not checked, so deleting an unknown favorite also ends in true.
  RegDeleteKeyW(key, widen(WStringToHex(name)).c_str());
  RegCloseKey(key);
  // Indexes obtained earlier may now be off: after deleting entry 0 of three, the old entry 1 is
  // entry 0.
  ListFavoriteNames(m_path, m_names);
  return true;
}

}  // namespace Qvpf
