// pf/framework/include/qvpf/userreg.h - per-user registry store
// Settings of one Windows user live below HKEY_CURRENT_USER in the driver key (named by the
// description's "*RegSubKey:") with one sub-key per printer, named by its "PRNID". This
// holds the path helpers, typed helpers on a sub-key of a printer's key, the creation of
// that key with the purge of stale printers' keys, the clean-up of a deleted printer, and
// the stored favourites. Nothing is cached: every call opens and
// closes the keys it needs. Failures are false (or empty); nothing throws.
#pragma once

#include "qvpf/curuserreg.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

// --- Paths ----------------------------------------------------------------------------

/// Driver key + "\" + the printer's unique id (created on first use). False, with
/// \p path untouched, when no id can be had or the description cannot be loaded.
bool GetUserPrinterRegPath(HANDLE printer, std::u16string& path);
/// "Favorite\<name as four hexadecimal digits per UTF-16 unit>", below the printer key.
std::u16string GetFavoriteRegSubKey(const std::u16string& favoriteName);
/// The printer key's "Favorite" key; empty when no printer id can be had.
std::u16string GetFavoritesRegPath(HANDLE printer);

// --- Typed helpers on a sub-key of the printer key (empty: the printer key) -----------
// Each is false when the printer key's path cannot be had; the writers first create the
// printer key (CreateUserPrinterRegKey) and fail when that fails.

bool ReadUserRegString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       std::u16string& text);
bool ReadUserRegDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                      DWORD& value);
/// Inserts the bytes at the start of \p bytes; false when missing, empty or not REG_BINARY.
bool ReadUserRegBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       std::vector<BYTE>& bytes);
/// The REG_BINARY value in a new buffer of its \p size (an empty value: a buffer of size
/// 0); null when missing, not REG_BINARY or unreadable.
std::unique_ptr<BYTE[]> ReadUserRegBinaryAlloc(HANDLE printer, const std::u16string& subKey,
                                               const std::u16string& name, DWORD& size);
bool ReadUserRegMultiString(HANDLE printer, const std::u16string& subKey,
                            const std::u16string& name, std::vector<std::u16string>& list);
bool WriteUserRegString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                        const std::u16string& text);
bool WriteUserRegDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       DWORD value);
/// REG_BINARY of the vector's size (0 for an empty vector).
bool WriteUserRegBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                        const std::vector<BYTE>& bytes);
bool WriteUserRegBytes(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                       const BYTE* data, DWORD size);
bool WriteUserRegMultiString(HANDLE printer, const std::u16string& subKey,
                             const std::u16string& name, const std::vector<std::u16string>& list);
bool DeleteUserRegValue(HANDLE printer, const std::u16string& subKey, const std::u16string& name);

// --- Key management -------------------------------------------------------------------

/// The printer's attributes word as the default value of its key marks the key as the
/// local printer's; only such keys are ever deleted by the purge and the clean-up.
inline constexpr BYTE kUserKeyDeletableBit = 0x40;  // PRINTER_ATTRIBUTE_LOCAL

/// Makes sure the printer key \p path exists. A missing key is created after the purge of
/// stale printers' keys, with the printer's PRINTER_INFO_5 Attributes as its 4-byte
/// REG_BINARY default value. False when it cannot be created or the attributes cannot be
/// read (the key then stays without a default value).
bool CreateUserPrinterRegKey(HANDLE printer, const std::u16string& path);
/// The sub-key names of the driver key (up to 259 characters; the listing stops at the
/// first longer one); empty when the key cannot be opened.
void ListUserPrinterKeys(HANDLE printer, std::vector<std::u16string>& ids);
/// Deletes each printer key of \p ids whose default value marks it deletable. False when
/// a key with a readable default value is kept (keys without one are skipped silently)
/// or the description cannot be loaded; true when there is no driver key.
bool DeleteUserPrinterKeys(HANDLE printer, const std::vector<std::u16string>& ids);
/// Deletes the keys of printers no longer on the machine. Nothing is deleted unless every
/// local printer could be listed, opened and has its "PRNID".
void PurgeStaleUserPrinterKeys(HANDLE printer);
/// The clean-up when the printer is deleted: its key and its warning-suppression values.
/// False when the printer has no "PRNID".
bool DeleteUserPrinterData(HANDLE printer);
/// Deletes the driver key's "WaterMark" or "CustomForms" with all below it.
bool DeleteUserWaterMarkKey(HANDLE printer);
bool DeleteUserCustomFormsKey(HANDLE printer);

/// The favourite names below \p favoritesPath, decoded, in registry order; empty when the
/// key cannot be opened.
void ListFavoriteNames(const std::u16string& favoritesPath, std::vector<std::u16string>& names);

/// The favourites stored for one printer.
class CFavoriteRegInfo {
 public:
  explicit CFavoriteRegInfo(HANDLE printer);
  virtual ~CFavoriteRegInfo() = default;

  /// The name at \p index; empty beyond the end.
  virtual std::u16string GetName(size_t index) const;
  /// The 0-based position of exactly \p name; false when absent.
  virtual bool IndexOf(const std::u16string& name, size_t& index) const;
  virtual size_t GetCount() const;
  /// Deletes the favourite's key (false when the "Favorite" key does not open), then
  /// reads the names again.
  virtual bool DeleteFavorite(const std::u16string& name);

 private:
  std::vector<std::u16string> m_names;
  std::u16string m_path;
};

}  // namespace Qvpf
