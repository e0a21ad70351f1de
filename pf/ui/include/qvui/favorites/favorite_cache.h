// pf/ui/include/qvui/favorites/favorite_cache.h - the favourites edit dialog's copy of the list
// FavoriteEntry is one favourite as the dialog shows it; CFavoriteDataCache holds them in
// display order with the entry the screen works on, and answers that entry's settings:
// a stored favourite's from the registry on each read, an imported one's from the entry.
#pragma once

#include "qvui/favorites/uicmd_favorite.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

/// One favourite of the edit dialog.
struct FavoriteEntry {
  std::u16string loadName;  ///< the name it was stored or read under
  std::u16string name;      ///< the name as shown and edited
  std::u16string comment;
  /// An entry not stored yet: its settings by feature name. Empty for stored favourites.
  std::map<std::string, std::u16string> values;
  /// Loaded from the store (not read from a file).
  bool stored = false;
};

class CFavoriteDataCache {
 public:
  /// The store built, the entries loaded; the current entry the selected favourite while
  /// "IsFavoriteChanged" is "False", else the first.
  explicit CFavoriteDataCache(IDataMgr* data);
  virtual ~CFavoriteDataCache() = default;

  /// One entry per name of the store's list, in order, with its comment and no values.
  void LoadFromRegistry();
  /// Appends each entry's name as edited.
  void CollectNames(FavoriteNames& names) const;
  /// Appends \p entry; when its name is there already, the new entry becomes current.
  void Add(std::unique_ptr<FavoriteEntry> entry);
  /// The first entry of \p name; 0 when there is none.
  int IndexOf(const std::u16string& name) const;
  bool Contains(const std::u16string& name) const;
  /// Exchanges the entries at \p first and \p second. \returns false past the end.
  bool Swap(size_t first, size_t second);
  /// The current entry's settings: a stored favourite's from the registry under the name
  /// it was loaded by (false at the first that cannot be read), else the entry's own.
  bool FillSettings(std::map<std::string, std::u16string>& settings);
  /// Removes the current user favourite, from the registry too; a built-in stays. The
  /// default built-in becomes current (and the selection, when the deleted one was).
  bool DeleteCurrent();
  /// The current entry's value of \p feature; false without a current entry.
  bool GetWideValue(const std::string& feature, std::u16string& value, bool& isDefault);
  bool GetValue(const std::string& feature, std::string& value, bool& isDefault);
  /// GetValue as a number: hexadecimal after "0x", else decimal.
  bool GetIntValue(const std::string& feature, int32_t& value, bool& isDefault);
  /// The feature's "*OEMDataType:" is "EXTERNAL".
  bool IsExternal(const std::string& feature);
  /// The non-zero GetIntValue of \p features in order, joined with ",".
  std::u16string JoinNonZeroValues(const FeatureList& features);

  int GetCurrentIndex() const { return m_current; }
  void SetCurrentIndex(int index) { m_current = index; }
  size_t GetCount() const { return m_entries.size(); }
  /// The entry at \p index; null past the end.
  FavoriteEntry* GetEntry(size_t index) const;
  CUICmd_Favorite& GetStore() { return m_store; }

 private:
  FavoriteEntry* Current() const;
  /// The name the entry's values are stored under: its load name for an entry of the
  /// store; null for an imported entry or one no longer stored.
  const std::u16string* StoredKey(const FavoriteEntry& entry);

  IDataMgr* m_data;
  std::vector<std::unique_ptr<FavoriteEntry>> m_entries;
  int m_current = 0;
  CUICmd_Favorite m_store;
};

}  // namespace Qvpf
