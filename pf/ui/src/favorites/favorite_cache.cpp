// pf/ui/src/favorites/favorite_cache.cpp - the favourites edit dialog's copy of the list
// Stored entries carry no values, so that a read always sees the registry as other screens
// left it; EXTERNAL features are never stored and answer the current setting.
#include "qvui/favorites/favorite_cache.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>
#include <utility>

namespace Qvpf {

// Holds the favourites as a list in memory, with the names and comments read from the registry and
// one position, m_current, marking the selected entry. The list must be loaded before the
// selection is looked up, and the lookup is made only while the settings still match the
// favourite. Reads of single values meet in GetWideValue, where StoredKey decides between the
// registry and the values an entry carries itself. Adding and swapping touch the list alone, while
// DeleteCurrent also removes the stored favourite.
CFavoriteDataCache::CFavoriteDataCache(IDataMgr* data) : m_data(data), m_store(data) {
  LoadFromRegistry();
  std::string changed;
  std::u16string selected;
  if (SUCCEEDED(m_data->GetOptionString("IsFavoriteChanged", changed)) && changed == "False" &&
      SUCCEEDED(m_data->GetOptionWide("FavoriteCurrentSelName", selected)))
    m_current = IndexOf(selected);
}

void CFavoriteDataCache::LoadFromRegistry() {
  for (const std::u16string& name : m_store.LoadNameList()) {
    auto entry = std::make_unique<FavoriteEntry>();
    // Both names start out equal. When the dialog changes name, loadName still leads to the stored
    // values.
    entry->loadName = name;
    entry->name = name;
    entry->stored = true;
    if (!m_store.GetComment(name, entry->comment)) entry->comment.clear();
    m_entries.push_back(std::move(entry));
  }
}

void CFavoriteDataCache::CollectNames(FavoriteNames& names) const {
  for (const auto& entry : m_entries) names.push_back(entry->name);
}

// Takes ownership of the entry and ignores null. An entry whose name is already in the list
// becomes the current one; with a new name the selection stays.
void CFavoriteDataCache::Add(std::unique_ptr<FavoriteEntry> entry) {
  if (entry == nullptr) return;
  // Tested before the entry is appended, or it would find itself. The old size is the new entry's
  // index: with three entries it becomes 3.
  if (Contains(entry->name)) m_current = int(m_entries.size());
  m_entries.push_back(std::move(entry));
}

// A name that is not found gives 0, the same as the first entry; Contains tells the two apart.
int CFavoriteDataCache::IndexOf(const std::u16string& name) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i]->name == name) return int(i);
  return 0;
}

bool CFavoriteDataCache::Contains(const std::u16string& name) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const auto& entry) { return entry->name == name; });
}

bool CFavoriteDataCache::Swap(size_t first, size_t second) {
  if (first >= m_entries.size() || second >= m_entries.size()) return false;
  // Only the owning pointers change places, so entry pointers handed out earlier stay valid.
  // m_current is a position and is left alone.
  std::swap(m_entries[first], m_entries[second]);
  return true;
}

FavoriteEntry* CFavoriteDataCache::GetEntry(size_t index) const {
  return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

// The result points into the entry itself and must not outlive it. Null means that the entry's own
// values apply.
const std::u16string* CFavoriteDataCache::StoredKey(const FavoriteEntry& entry) {
  // An entry renamed in the dialog still reads its stored values; an imported one of a
  // stored name reads its own.
  return entry.stored && m_store.IsStored(entry.loadName) ? &entry.loadName : nullptr;
}

FavoriteEntry* CFavoriteDataCache::Current() const {
  return m_current >= 0 ? GetEntry(size_t(m_current)) : nullptr;
}

// Adds to the caller's map, replacing equal features and leaving the others. If a read fails
// midway, the settings copied so far remain in it.
bool CFavoriteDataCache::FillSettings(std::map<std::string, std::u16string>& settings) {
  const FavoriteEntry* entry = Current();
  if (entry == nullptr) return false;
  const std::u16string* key = StoredKey(*entry);
  if (key == nullptr) {
    for (const auto& [feature, value] : entry->values) settings[feature] = value;
    return true;
  }
  FeatureList features;
  if (!m_store.ListStoredSettings(*key, features)) return false;
  for (const std::string& feature : features) {
    std::u16string value;
    bool fromDefault = true;
    if (!m_store.ReadValue(*key, feature, value, fromDefault)) return false;
    settings[feature] = value;
  }
  return true;
}

bool CFavoriteDataCache::DeleteCurrent() {
  const FavoriteEntry* entry = Current();
  if (entry == nullptr) return false;
  // A copy, because erasing the entry destroys the string it holds.
  const std::u16string name = entry->name;
  // A listed favourite is not deleted, yet the call reports success.
  if (m_store.IsListed(name)) return true;
  m_entries.erase(m_entries.begin() + IndexOf(name));  // the first of the name

  const std::string option = WideToUtf8(m_store.GetDefaultValue("FavoriteDefaultList"));
  std::u16string defaultName;
  if (option.empty() || !m_data->GetOptionDisplayName("FavoriteDefaultList", option, defaultName))
    defaultName.clear();

  bool result = true;
  if (m_store.IsStored(name)) {
    result = m_store.Delete(name);
    std::u16string selected;
    if (SUCCEEDED(m_data->GetOptionWide("FavoriteCurrentSelName", selected)) && selected == name)
      m_data->SetOptionWide("FavoriteCurrentSelName", defaultName);
  }
  // Erasing has shifted the positions, so the selection is looked up anew. If the default's name
  // is missing, the first entry is selected.
  m_current = IndexOf(defaultName);
  return result;
}

// Tries the stored value first, then the current setting for an external feature, then the entry's
// own value or the default. It fails only when no entry is selected.
bool CFavoriteDataCache::GetWideValue(const std::string& feature, std::u16string& value,
                                      bool& isDefault) {
  const FavoriteEntry* entry = Current();
  if (entry == nullptr) return false;
  const std::u16string* key = StoredKey(*entry);
  const bool stored = key != nullptr;
  bool fromDefault = true;
  if (stored && m_store.ReadValue(*key, feature, value, fromDefault) && !fromDefault) {
    isDefault = false;
    return true;
  }
  if (IsExternal(feature)) {
    if (FAILED(m_data->GetOptionWide(feature, value))) value.clear();
    isDefault = m_store.IsDefaultValue(feature, value);
    return true;
  }
  const auto own = entry->values.find(feature);
  // A stored entry without a value of its own in the registry takes the default, even if its
  // values map holds the feature.
  if (stored || own == entry->values.end()) {
    value = m_store.GetDefaultValue(feature);
    isDefault = true;
    return true;
  }
  value = own->second;
  isDefault = false;
  return true;
}

bool CFavoriteDataCache::GetValue(const std::string& feature, std::string& value, bool& isDefault) {
  std::u16string wide;
  if (!GetWideValue(feature, wide, isDefault)) return false;
  value = WideToUtf8(wide);
  return true;
}

bool CFavoriteDataCache::GetIntValue(const std::string& feature, int32_t& value, bool& isDefault) {
  std::string text;
  if (!GetValue(feature, text, isDefault)) return false;
  value = StringToLong(text);
  return true;
}

bool CFavoriteDataCache::IsExternal(const std::string& feature) {
  std::vector<std::string> values;
  return SUCCEEDED(m_data->GetFeatureKeywordValue(feature, "*OEMDataType:", values)) &&
         !values.empty() && values.front() == "EXTERNAL";
}

// Builds a comma-separated list without the zeros: 3, 0 and 7 give "3,7". Values that cannot be
// read are left out too, and with nothing left the result is empty.
std::u16string CFavoriteDataCache::JoinNonZeroValues(const FeatureList& features) {
  std::u16string joined;
  for (const std::string& feature : features) {
    int32_t value = 0;
    bool isDefault = true;
    if (!GetIntValue(feature, value, isDefault) || value == 0) continue;
    if (!joined.empty()) joined += u",";
    joined += Utf8ToWide(std::to_string(value));
  }
  return joined;
}

}  // namespace Qvpf
