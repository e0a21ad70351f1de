// pf/ui/src/favorites/uicmd_favorite.cpp - the favourites store of one printer
// Every operation opens the keys it needs and closes them again. Values are read back
// only as bounded REG_SZ text: a value of another type, without its terminator or of an
// absurd length counts as absent, so a damaged store never reads past its data.
// The favourite scope is kept per device description and PDL kind: one list for the
// process would give a second printer the first one's features.
#include "qvui/favorites/uicmd_favorite.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"
#include "win/registry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>

namespace Qvpf {

namespace {

// Names the feature whose options are the built-in favourites. An option's display name becomes
// the favourite's name, and its keywords hold the values that ReadValue and GetComment hand out.
constexpr char kDefaultList[] = "FavoriteDefaultList";
constexpr char kPreviousOption[] = "Previous";
constexpr char kStandardOption[] = "Standard";
constexpr char16_t kDriverVersionValue[] = u"DriverVersion";
// UpgradeStore leaves a store alone when its version value is exactly this text. Changing the
// constant therefore sends existing stores through the upgrade, which deletes unlisted favourites
// that have no comment.
constexpr char16_t kDriverVersion[] = u"6.7.5.1";
// A favourite's place in the list, written as decimal text counting from 0. LoadNameListAt
// restores a run without gaps whenever it reads the list.
constexpr char16_t kOrderValue[] = u"Order";
// The presence of this value matters, not only its text: UpgradeStore and CollectNames keep an
// unlisted favourite with an empty comment but drop one without the value.
constexpr char16_t kCommentValue[] = u"Comment";
constexpr char16_t kFavoriteKey[] = u"Favorite";

/// The longest text value read back; a favourite's values are option texts.
constexpr DWORD kMaxTextBytes = 33160;

/// Passwords and passcodes, which no favourite keeps whatever their description says.
constexpr std::string_view kSecretFeatures[] = {"SecurePrintPasscode",
                                                "JobOwnerNamePassword_Admin",
                                                "JobOwnerNamePassword_User",
                                                "BillingIDPassword_Admin",
                                                "BillingIDPassword_User",
                                                "CACPassword",
                                                "CACPasswordUI"};

/// The UI string that stands for an empty header/footer font.
constexpr UINT kFavoriteDefaultHFFontString = 20540;

// Each pair is what to print, then where. CollectHeaderFooterChanges weighs the two together, so
// the order within a pair must stay.
constexpr const char* kHeaderFooterPairs[][2] = {
    {"HFUserNameToPrint", "HFUserNamePosition"}, {"HFUserIDToPrint", "HFUserIDPosition"},
    {"HFDocNameToPrint", "HFDocNamePosition"},   {"HFPageNumberToPrint", "HFPageNumberPosition"},
    {"HFDateToPrint", "HFDatePosition"},         {"HFTimeToPrint", "HFTimePosition"}};
constexpr const char* kHeaderFooterFonts[] = {"HFFont", "HFFontSize", "HFFontBold", "HFFontItalic",
                                              "HFFontColor"};

/// A REG_SZ value of the key \p path: its text up to the terminator, which must lie within
/// the data. \returns nothing for a missing key or value, another type, an odd or absurd
/// size or data without a terminator.
std::optional<std::u16string> ReadText(const std::u16string& path, const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::u16string> text;
  DWORD type = REG_NONE, size = 0;
  // The first query fetches only type and size. The size counts bytes, so the limit of 33160
  // allows 16580 UTF-16 units, terminator included.
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ && size % 2 == 0 && size >= 2 && size <= kMaxTextBytes) {
    std::u16string data(size / 2, u'\0');
    DWORD got = size;
    // The value may change between the two queries, so type and size are checked again; a shorter
    // or longer value counts as absent instead of leaving stale units in the buffer.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &got) == ERROR_SUCCESS &&
        type == REG_SZ && got == size) {
      // Text ends at the first terminator, and whatever follows it is dropped: six bytes holding
      // "A", a null and "B" give "A".
      const size_t end = data.find(u'\0');
      if (end != std::u16string::npos) text = data.substr(0, end);
    }
  }
  RegCloseKey(key);
  return text;
}

std::u16string NumberText(size_t value) { return Utf8ToWide(std::to_string(value)); }

/// An "Order" text: decimal (a sign allowed) or hexadecimal after "0x"; parsing stops at
/// the first unusable character, empty or non-numeric text gives 0. \returns nothing for
/// a number past 32 bits, which no "Order" can be.
std::optional<uint32_t> ParseOrder(const std::u16string& text) {
  // Traced examples: "12ab" gives 12, "0x1F" gives 31, and "-1" gives 4294967295, which
  // LoadNameListAt then rejects as out of range.
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int base = 10;
  // A bare "0x" passes this test and leaves no digits to read, so it gives 0.
  if (at + 1 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X')) {
    base = 16;
    at += 2;
  }
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    if (digit < 0) break;
    value = value * uint64_t(base) + uint64_t(digit);
    // Checking after each digit keeps the value within 32 bits before the next multiplication, so
    // the 64-bit arithmetic cannot overflow however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  // A negative number may reach 2147483648 in size, the lowest signed 32-bit value; anything below
  // that is refused.
  if (negative && value > 0x80000000ull) return std::nullopt;
  return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

/// \p key is the sub-key name of a favourite name: the name read back gives it again.
std::optional<std::u16string> FavoriteNameOf(const std::u16string& key) {
  // Converting back and forth rejects sub-keys that merely resemble hex. Callers build paths from
  // the name through WStringToHex, so a name that did not lead back to its own key would address
  // another one.
  const std::u16string name = HexToWString(key);
  if (name.empty()) return std::nullopt;
  const std::string again = WStringToHex(name);
  if (again.size() != key.size()) return std::nullopt;
  for (size_t i = 0; i < key.size(); ++i) {
    // The range test must come before the narrowing cast: the unit 0x0161 would otherwise shrink
    // to 0x61 and pass for "a". Lowering the key's letter accepts upper-case hex digits against
    // lower-case ones.
    const char16_t c = key[i];
    if (c > 0x7F || std::tolower(static_cast<unsigned char>(c)) != again[i]) return std::nullopt;
  }
  return name;
}

/// The favourite scopes by device description and PDL kind, for the process.
std::map<std::string, FeatureList>& Scopes() {
  // Map nodes do not move when others are inserted, so the references GetFeatureScope returns stay
  // valid while further scopes are added.
  static std::map<std::string, FeatureList> scopes;
  return scopes;
}

}  // namespace

// --- Construction ----------------------------------------------------------------------------

CUICmd_Favorite::CUICmd_Favorite(IDataMgr* data) : CUICmd_DefaultBase(data, 1, 1, nullptr) {
  // An empty path means there is no store: IsStored then answers false for any name, and the
  // operations built on it refuse or return nothing.
  m_keyPath = GetFavoritesKeyPath(m_dataMgr->GetPrinterHandle());
  if (!m_keyPath.empty()) {
    // A present key is upgraded and a missing one is filled with the built-ins. The two routines
    // check the same condition themselves, so calling the wrong one does nothing.
    if (CCurrentUserRegAccess(m_keyPath).KeyExists())
      UpgradeStore(m_keyPath);
    else
      CreateInitialSet(m_keyPath);
  }
  GetFeatureScope();
}

int64_t CUICmd_Favorite::Execute() { return 0; }

bool CUICmd_Favorite::IsPersistentFeature(const std::string& feature) {
  return feature == "Booklet" || CUICmd_DefaultBase::IsPersistentFeature(feature);
}

std::u16string CUICmd_Favorite::GetFavoritesKeyPath(HANDLE printer) {
  std::u16string id;
  // Without a unique id the path would be shared between printers, so no id means no store.
  if (printer == nullptr || !GetPrinterUniqueId(printer, &id) || id.empty()) return {};
  IDeviceModelMgr* manager = m_dataMgr->GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description =
      manager != nullptr ? manager->GetDeviceDescription() : nullptr;
  std::u16string driver;
  // A driver key path that cannot be made ends in an empty path, leaving the object without a
  // store instead of failing its construction.
  try {
    driver =
        description != nullptr ? GetDriverRegKeyPath(*description) : GetDriverRegKeyPath(printer);
  } catch (const std::exception&) {
    return {};
  }
  // The layout is driver key, printer id, then "Favorite", so printers of one driver keep separate
  // lists.
  return driver + u"\\" + id + u"\\" + kFavoriteKey;
}

std::u16string CUICmd_Favorite::SubKeyPath(const std::u16string& name) const {
  // Hex coding lets a name hold any character. A backslash in "A\B" would otherwise split it into
  // two key levels.
  return m_keyPath + u"\\" + Utf8ToWide(WStringToHex(name));
}

// --- Built-in favourites ---------------------------------------------------------------------

FavoriteNames CUICmd_Favorite::GetBuiltInNames() {
  std::vector<std::string> options;
  FavoriteNames names;
  if (FAILED(m_dataMgr->GetOptionNames(kDefaultList, options))) return names;
  IDeviceModelMgr* manager = m_dataMgr->GetDeviceModelMgr();
  const bool customized = manager != nullptr && manager->IsDriverCustomized();
  for (const std::string& option : options) {
    // A customized driver offers just the standard and previous favourites as built-ins; the other
    // options then count as unlisted names.
    if (customized && option != kStandardOption && option != kPreviousOption) continue;
    std::u16string name;
    // A favourite needs a name; two options of one name would share one sub-key.
    if (!m_dataMgr->GetOptionDisplayName(kDefaultList, option, name) || name.empty()) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::u16string CUICmd_Favorite::GetPreviousName() {
  std::u16string name;
  // An empty result is harmless in IsChangeable, because IsStored has already turned away empty
  // names before the comparison.
  if (!m_dataMgr->GetOptionDisplayName(kDefaultList, kPreviousOption, name)) name.clear();
  return name;
}

bool CUICmd_Favorite::IsListed(const std::u16string& name) {
  const FavoriteNames builtIns = GetBuiltInNames();
  return std::find(builtIns.begin(), builtIns.end(), name) != builtIns.end();
}

bool CUICmd_Favorite::GetBuiltInOption(const std::u16string& displayName, std::string& option) {
  std::vector<std::string> options;
  if (FAILED(m_dataMgr->GetOptionNames(kDefaultList, options))) return false;
  // The first option with the display name wins, just as GetBuiltInNames keeps the first of two
  // equal names. The filter for customized drivers is not applied here.
  for (const std::string& candidate : options) {
    std::u16string name;
    if (m_dataMgr->GetOptionDisplayName(kDefaultList, candidate, name) && name == displayName) {
      option = candidate;
      return true;
    }
  }
  return false;
}

bool CUICmd_Favorite::IsChangeable(const std::u16string& name) {
  if (!IsStored(name)) return false;
  // Built-ins take their values from the device description, so writing to them would have no
  // effect on reading. The previous favourite is the exception: it is listed, yet its values live
  // in the registry.
  return !IsListed(name) || name == GetPreviousName();
}

// --- The list ---------------------------------------------------------------------------------

bool CUICmd_Favorite::IsStored(const std::u16string& name) {
  return !m_keyPath.empty() && !name.empty() && CCurrentUserRegAccess(SubKeyPath(name)).KeyExists();
}

DWORD CUICmd_Favorite::CountStored() {
  std::vector<std::u16string> keys;
  if (m_keyPath.empty() || !CCurrentUserRegAccess(m_keyPath).EnumSubKeys(keys)) return 0;
  // Counts sub-keys that are no favourites too. Add relies on this: the count before adding is
  // always below the number of sub-keys afterwards, so the new "Order" passes the range check in
  // LoadNameListAt.
  return DWORD(keys.size());
}

void CUICmd_Favorite::RepairToBuiltIns(const std::u16string& keyPath,
                                       const std::vector<std::u16string>& keys) {
  CCurrentUserRegAccess store(keyPath);
  // The given sub-keys all go, the user's own favourites included; what follows rebuilds only the
  // built-ins, with orders from 0.
  for (const std::u16string& key : keys) store.DeleteSubKey(key);
  const FavoriteNames builtIns = GetBuiltInNames();
  for (size_t i = 0; i < builtIns.size(); ++i) {
    const std::u16string path = keyPath + u"\\" + Utf8ToWide(WStringToHex(builtIns[i]));
    // Stopping at the first failure leaves the written orders without a gap, as 0 to i - 1.
    if (!CCurrentUserRegAccess(path).WriteString(kOrderValue, NumberText(i))) break;
  }
}

FavoriteNames CUICmd_Favorite::LoadNameListAt(const std::u16string& keyPath) {
  std::vector<std::u16string> keys;
  if (keyPath.empty() || !CCurrentUserRegAccess(keyPath).EnumSubKeys(keys)) return {};
  const size_t n = keys.size();
  struct Entry {
    std::u16string name, key;
  };
  // One slot for each sub-key, so a valid "Order" lies below n. Slots can stay empty when orders
  // collide or a sub-key is no favourite.
  std::vector<std::optional<Entry>> slots(n);
  std::vector<Entry> displaced;
  for (const std::u16string& key : keys) {
    const std::u16string path = keyPath + u"\\" + key;
    // A missing or unusable text reads as 0, so such a favourite claims the first place or, if
    // that is taken, counts as displaced. Only a number past 32 bits gives nothing.
    const std::optional<uint32_t> order = ParseOrder(ReadText(path, kOrderValue).value_or(u""));
    // One order out of range resets the entire list. This is tested before the name, so a sub-key
    // that is no favourite can trigger it as well.
    if (!order || *order >= n) {
      RepairToBuiltIns(keyPath, keys);
      return GetBuiltInNames();
    }
    const std::optional<std::u16string> name = FavoriteNameOf(key);
    if (!name) continue;  // not a favourite's sub-key
    // With orders 0, 0 and 2, the first sub-key enumerated keeps slot 0 and the second is
    // displaced; it later lands in slot 1.
    if (slots[*order])
      displaced.push_back({*name, key});
    else
      slots[*order] = Entry{*name, key};
  }
  // A favourite whose place another took goes to the first free one.
  size_t free = 0;
  // Slots and sub-keys are equal in number and each sub-key fills at most one slot, so a free slot
  // exists for each displaced entry and the search needs no bound.
  for (Entry& entry : displaced) {
    while (slots[free]) ++free;
    slots[free] = std::move(entry);
  }
  // Places left by sub-keys that are no favourites close up; the stored "Order" follows
  // each favourite that moved.
  FavoriteNames names;
  for (size_t i = 0; i < n; ++i) {
    if (!slots[i]) continue;
    const std::u16string path = keyPath + u"\\" + slots[i]->key;
    const std::u16string position = NumberText(names.size());
    // Comparing texts, not numbers, also rewrites forms such as "0x1" to "1". A list already in
    // order causes no writes, though loading in general can change the registry.
    if (ReadText(path, kOrderValue).value_or(u"") != position)
      CCurrentUserRegAccess(path).WriteString(kOrderValue, position);
    names.push_back(slots[i]->name);
  }
  return names;
}

FavoriteNames CUICmd_Favorite::LoadNameList() { return LoadNameListAt(m_keyPath); }

bool CUICmd_Favorite::HasComment(const std::u16string& name) {
  // Looks at the registry only, while GetComment takes a built-in's comment from the device
  // description. A built-in with no stored comment is thus left out by CollectNames.
  return IsStored(name) && ReadText(SubKeyPath(name), kCommentValue).has_value();
}

FavoriteNames CUICmd_Favorite::CollectNames() {
  FavoriteNames names = LoadNameList();
  std::erase_if(names, [&](const std::u16string& name) { return !HasComment(name); });
  return names;
}

bool CUICmd_Favorite::Reorder(const FavoriteNames& names) {
  FavoriteNames current = LoadNameList();
  if (names.size() != current.size()) return false;
  // Each listed favourite once: a name twice would leave another without a place.
  FavoriteNames sorted = names;
  // Sorted copies make the comparison independent of order but sensitive to repeats: A, A differs
  // from A, B even though the sizes agree.
  std::sort(sorted.begin(), sorted.end());
  std::sort(current.begin(), current.end());
  if (sorted != current) return false;
  // A failed write leaves the earlier ones in place, so two favourites may share an order. The
  // next load separates them through its displaced entries.
  for (size_t i = 0; i < names.size(); ++i)
    if (!CCurrentUserRegAccess(SubKeyPath(names[i])).WriteString(kOrderValue, NumberText(i)))
      return false;
  return true;
}

bool CUICmd_Favorite::Add(const std::u16string& name) {
  // An empty name would be the favourites key itself.
  if (m_keyPath.empty() || name.empty() || IsStored(name)) return false;
  // Orders start at 0, so the count is the place after the last: with three sub-keys the new one
  // gets 3.
  const DWORD order = CountStored();
  return CCurrentUserRegAccess(SubKeyPath(name)).WriteString(kOrderValue, NumberText(order));
}

bool CUICmd_Favorite::Delete(const std::u16string& name) {
  if (IsListed(name)) return false;
  // Loading first renumbers the stored orders, so positions in this list match the registry and
  // the shift below can work from them.
  const FavoriteNames names = LoadNameList();
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return false;
  if (!CCurrentUserRegAccess(m_keyPath).DeleteSubKey(Utf8ToWide(WStringToHex(name)))) return false;
  for (auto later = it + 1; later != names.end(); ++later) {
    // Each later favourite moves down by one: after deleting B from A, B, C, C at index 2 is
    // written as 1.
    const size_t position = size_t(later - names.begin()) - 1;
    if (!CCurrentUserRegAccess(SubKeyPath(*later)).WriteString(kOrderValue, NumberText(position)))
      return false;
  }
  return true;
}

bool CUICmd_Favorite::Rename(const std::u16string& from, const std::u16string& to) {
  // Built-ins keep their names because the name is what links them to their option. An existing
  // target is refused, so no other favourite is overwritten.
  if (to.empty() || !IsStored(from) || IsListed(from) || IsStored(to)) return false;
  const std::u16string fromPath = SubKeyPath(from);
  // "Order" and "Comment" are copied like the settings, so the renamed favourite keeps its place
  // and its comment.
  std::vector<std::u16string> values;
  if (!CCurrentUserRegAccess(fromPath).EnumValueNames(values)) return false;
  CCurrentUserRegAccess target(SubKeyPath(to));
  CCurrentUserRegAccess store(m_keyPath);
  const std::u16string toKey = Utf8ToWide(WStringToHex(to));
  // The new sub-key is made first, so that a favourite without values moves too.
  HKEY made = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, target.GetPath().c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &made,
                      nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(made);
  bool copied = true;
  for (const std::u16string& value : values) {
    // ReadText accepts only well-formed REG_SZ data, so a single value of another kind stops the
    // rename rather than being lost in it.
    const std::optional<std::u16string> text = ReadText(fromPath, value);
    if (!text || !target.WriteString(value, *text)) {
      copied = false;
      break;
    }
  }
  // The old favourite goes only once the new one is whole; otherwise the new one goes.
  if (copied && store.DeleteSubKey(Utf8ToWide(WStringToHex(from)))) return true;
  // Also reached when the old sub-key could not be deleted; without this, both names would remain
  // with the same "Order".
  store.DeleteSubKey(toKey);
  return false;
}

// --- Values -----------------------------------------------------------------------------------

bool CUICmd_Favorite::RemoveValues(const std::u16string& name) {
  if (!IsChangeable(name)) return false;
  FeatureList features;
  if (!ListStoredSettings(name, features)) return false;
  CCurrentUserRegAccess key(SubKeyPath(name));
  // Only values named after features in the scope are deleted. "Order" and "Comment" survive as
  // long as no feature bears those names.
  for (const std::string& feature : features)
    if (!key.DeleteValue(Utf8ToWide(feature))) return false;
  return true;
}

bool CUICmd_Favorite::StoreValue(const std::u16string& name, const std::string& feature,
                                 const std::u16string& value) {
  if (!IsChangeable(name)) return false;
  CCurrentUserRegAccess key(SubKeyPath(name));
  // A default is expressed by the absence of a value. The favourite thus follows the description
  // if its default changes, and ReadValue reports such a setting through fromDefault.
  if (IsDefaultValue(feature, value)) {
    key.DeleteValue(Utf8ToWide(feature));  // absent already is as good
    return true;
  }
  return key.WriteString(Utf8ToWide(feature), value);
}

bool CUICmd_Favorite::StorePaperValue(const std::u16string& name, const std::string& feature,
                                      const std::u16string& value) {
  if (!IsChangeable(name)) return false;
  CCurrentUserRegAccess key(SubKeyPath(name));
  // Unlike StoreValue, this writes the paper even when it equals the default.
  key.WriteString(Utf8ToWide(feature), value);
  key.WriteString(u"SelectedFormName", value);
  std::u16string formType;
  // An unreadable form type is stored as empty text, so the type from an earlier call does not
  // remain beside the new paper.
  if (FAILED(m_dataMgr->GetOptionWide("SelectedFormType", formType))) formType.clear();
  return key.WriteString(u"SelectedFormType", formType);
}

bool CUICmd_Favorite::ReadValue(const std::u16string& name, const std::string& feature,
                                std::u16string& value, bool& fromDefault) {
  // For an unknown favourite neither output is touched, so callers must not read them after this
  // false. The false at the end is different: there the value holds the default.
  if (!IsStored(name)) return false;
  fromDefault = true;
  std::optional<std::u16string> found;
  // Changeable favourites are read from the registry, the others from their option's keywords: the
  // feature "Booklet" is looked up as "*Booklet:" and the first value counts.
  if (IsChangeable(name)) {
    found = ReadText(SubKeyPath(name), Utf8ToWide(feature));
  } else {
    std::string option;
    std::vector<std::string> values;
    if (GetBuiltInOption(name, option) &&
        SUCCEEDED(
            m_dataMgr->GetOptionKeywordValue(kDefaultList, option, "*" + feature + ":", values)) &&
        !values.empty())
      found = Utf8ToWide(values.front());
  }
  if (found) {
    value = *found;
    fromDefault = false;
    return true;
  }
  value = GetDefaultValue(feature);
  return false;
}

bool CUICmd_Favorite::SetComment(const std::u16string& name, const std::u16string& text) {
  // Stricter than StoreValue: the previous favourite accepts values but, being listed, no comment.
  if (!IsStored(name) || IsListed(name)) return false;
  return CCurrentUserRegAccess(SubKeyPath(name)).WriteString(kCommentValue, text);
}

bool CUICmd_Favorite::GetComment(const std::u16string& name, std::u16string& text) {
  if (!IsStored(name)) return false;
  if (IsListed(name)) {
    std::string option;
    std::vector<std::string> values;
    if (!GetBuiltInOption(name, option) ||
        FAILED(m_dataMgr->GetOptionKeywordValue(kDefaultList, option, "*Comment:", values)) ||
        values.empty())
      return false;
    text = Utf8ToWide(values.front());
    return true;
  }
  const std::optional<std::u16string> comment = ReadText(SubKeyPath(name), kCommentValue);
  if (!comment) return false;
  text = *comment;
  return true;
}

bool CUICmd_Favorite::ListStoredSettings(const std::u16string& name, FeatureList& features) {
  if (!IsStored(name)) return false;
  const FeatureList& scope = GetFeatureScope();
  if (IsChangeable(name)) {
    std::vector<std::u16string> values;
    CCurrentUserRegAccess(SubKeyPath(name)).EnumValueNames(values);
    // The sub-key also holds values that are no settings, such as "Order", and may hold features
    // outside the present scope; the scope test drops both. Names are appended, so the caller
    // supplies an empty list.
    for (const std::u16string& value : values) {
      const std::string feature = WideToUtf8(value);
      if (std::find(scope.begin(), scope.end(), feature) != scope.end())
        features.push_back(feature);
    }
    return true;
  }
  std::string option;
  if (!GetBuiltInOption(name, option)) return true;
  for (const std::string& feature : scope) {
    std::vector<std::string> values;
    if (SUCCEEDED(
            m_dataMgr->GetOptionKeywordValue(kDefaultList, option, "*" + feature + ":", values)))
      features.push_back(feature);
  }
  return true;
}

std::u16string CUICmd_Favorite::GetDefaultValue(const std::string& feature) {
  // Binary defaults are turned into hex text, so that IsDefaultValue can compare them with values
  // held as text.
  if (IsBinaryFeature(feature)) {
    DWORD type = 0, size = 0;
    const BYTE* bytes = nullptr;
    if (FAILED(m_dataMgr->GetFeatureAttribute(feature.c_str(), "DefaultOption", &type, &bytes,
                                              &size)) ||
        bytes == nullptr)
      return {};
    return Utf8ToWide(BytesToHex(bytes, size));
  }
  std::string option;
  // A default that cannot be read counts as empty, so StoreValue treats an empty value for that
  // feature as the default and does not store it.
  if (!ReadKeyword(feature, "DefaultOption", option)) return {};
  return Utf8ToWide(option);
}

bool CUICmd_Favorite::IsDefaultValue(const std::string& feature, const std::u16string& value) {
  return value == GetDefaultValue(feature);
}

bool CUICmd_Favorite::FilterStorableFeatures(FeatureList& features) {
  RemoveHeaderFooterFeatures(features);
  return true;
}

// --- Creation and upgrade ---------------------------------------------------------------------

bool CUICmd_Favorite::CreateInitialSet(const std::u16string& keyPath) {
  CCurrentUserRegAccess store(keyPath);
  if (keyPath.empty() || store.KeyExists()) return false;
  // This first write also creates the key, which is why the existence test has to come before it.
  if (!store.WriteString(kDriverVersionValue, kDriverVersion)) return false;
  const FavoriteNames builtIns = GetBuiltInNames();
  for (size_t i = 0; i < builtIns.size(); ++i) {
    const std::u16string path = keyPath + u"\\" + Utf8ToWide(WStringToHex(builtIns[i]));
    if (!CCurrentUserRegAccess(path).WriteString(kOrderValue, NumberText(i))) return false;
  }
  return true;
}

bool CUICmd_Favorite::UpgradeStore(const std::u16string& keyPath) {
  CCurrentUserRegAccess store(keyPath);
  if (keyPath.empty() || !store.KeyExists()) return false;
  // An absent version compares unequal to the text, so a store without one is upgraded too.
  if (ReadText(keyPath, kDriverVersionValue) == std::u16string(kDriverVersion)) return true;
  FavoriteNames names = LoadNameListAt(keyPath);
  const FavoriteNames builtIns = GetBuiltInNames();
  auto isBuiltIn = [&](const std::u16string& name) {
    return std::find(builtIns.begin(), builtIns.end(), name) != builtIns.end();
  };
  auto keyOf = [&](const std::u16string& name) {
    return keyPath + u"\\" + Utf8ToWide(WStringToHex(name));
  };
  for (auto it = names.begin(); it != names.end();) {
    // Built-ins from an earlier list that are no longer offered typically have no stored comment,
    // and this test clears them out. The user's own favourites survive through theirs.
    if (isBuiltIn(*it) || ReadText(keyOf(*it), kCommentValue)) {
      ++it;
      continue;
    }
    // Leaving before the version is written means the next construction tries the upgrade again.
    if (!store.DeleteSubKey(Utf8ToWide(WStringToHex(*it)))) return false;
    it = names.erase(it);
  }
  // Deletions leave gaps: if A, B and C had 0, 1 and 2 and B went, C is written as 1 here.
  for (size_t i = 0; i < names.size(); ++i)
    CCurrentUserRegAccess(keyOf(names[i])).WriteString(kOrderValue, NumberText(i));
  // Missing built-ins go behind the kept favourites, so the existing order stays: with three kept,
  // the new ones get 3, 4 and so on.
  size_t next = names.size();
  for (const std::u16string& name : builtIns) {
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (!CCurrentUserRegAccess(keyOf(name)).WriteString(kOrderValue, NumberText(next++)))
      return false;
  }
  // Written last, so that the store counts as upgraded only after the built-ins are in place.
  return store.WriteString(kDriverVersionValue, kDriverVersion);
}

// --- The favourite scope ----------------------------------------------------------------------

void CUICmd_Favorite::BuildFeatureScope(FeatureList& features) {
  m_dataMgr->GetFeatureNames(features);
  RemoveInvocationFeatures(features);
  RemoveFeaturesWithoutData(features);
  FilterByPropertyKind(features);
  RemoveExternalFeatures(features);
  RemoveTransientFeatures(features);
  // Added after the filters above, so the feature is in the scope for this PDL kind even when one
  // of them removed it.
  std::string pdl;
  if (SUCCEEDED(m_dataMgr->GetOptionString("PDLKind", pdl)) && pdl == "PLW" &&
      std::find(features.begin(), features.end(), "WarningDisplaying") == features.end())
    features.push_back("WarningDisplaying");
  const auto quillmark = std::find(features.begin(), features.end(), "Quillmark");
  if (quillmark != features.end()) features.erase(quillmark);
  // "Previous" is rewritten at every apply and favourites are exported: a secret kept in
  // one would lie in the clear in the registry and in shared files.
  std::erase_if(features, [&](const std::string& feature) {
    if (std::find(std::begin(kSecretFeatures), std::end(kSecretFeatures), feature) !=
        std::end(kSecretFeatures))
      return true;
    // Beyond the fixed names, a description can mark a feature of its own as secret through this
    // keyword.
    std::string security;
    return ReadKeyword(feature, "*Security:", security) && security == "Encrypt";
  });
}

const FeatureList& CUICmd_Favorite::GetFeatureScope() {
  // The description is known by its folder and its features, so that a description made
  // again at the same address still finds its own scope.
  std::string key;
  // The key is the PDL kind, the folder and the feature names, each on a new line. The separator
  // keeps the names "AB", "C" apart from "A", "BC".
  if (FAILED(m_dataMgr->GetOptionString("PDLKind", key))) key.clear();
  IDeviceModelMgr* manager = m_dataMgr->GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description =
      manager != nullptr ? manager->GetDeviceDescription() : nullptr;
  if (description != nullptr) key += "\n" + WideToUtf8(description->GetFolder());
  FeatureList names;
  m_dataMgr->GetFeatureNames(names);
  for (const std::string& name : names) key += "\n" + name;
  // Inserts an empty list only for a new key and says so through made, so the costly filtering
  // runs once per key; later objects with the same key share the result.
  auto [it, made] = Scopes().try_emplace(key);
  if (made) BuildFeatureScope(it->second);
  return it->second;
}

// --- Applying ---------------------------------------------------------------------------------

void CUICmd_Favorite::CollectHeaderFooterChanges(IFavoriteInterfaceForCstMsg& reader,
                                                 CFinalSolutionsInfo& solutions, FeatureList& names,
                                                 bool& changed) {
  std::string enabled;
  // Header and footer settings are compared only when their change is enabled; otherwise the
  // outputs stay as they came. The changed flag is only ever set to true, so the caller must
  // initialise it.
  if (FAILED(m_dataMgr->GetOptionString("IsEnableChangeHF", enabled)) || enabled != "True") return;
  auto current = [&](const std::string& feature) {
    std::u16string value;
    if (FAILED(m_dataMgr->GetOptionWide(feature, value))) value.clear();
    return value;
  };
  for (const auto& pair : kHeaderFooterPairs) {
    const std::string toPrint = pair[0], position = pair[1];
    std::u16string favoriteToPrint, favoritePosition;
    // A favourite that says nothing about an item leaves it alone, position included.
    if (!reader.GetValue(toPrint, favoriteToPrint)) continue;
    const bool hasPosition = reader.GetValue(position, favoritePosition);
    const std::u16string nowPosition = current(position);
    if (favoriteToPrint != current(toPrint)) {
      changed = true;
      // When the printed item itself differs, the position is cleared in the solutions; the
      // branches below record the present position instead.
      solutions.SetSolution(position, "");
      names.push_back(toPrint);
      if (hasPosition) names.push_back(position);
    } else if (hasPosition && favoritePosition != nowPosition) {
      changed = true;
      solutions.SetSolution(position, WideToUtf8(nowPosition));
      names.push_back(toPrint);
      names.push_back(position);
    } else if (!hasPosition && nowPosition != GetDefaultValue(position)) {
      changed = true;
      solutions.SetSolution(position, WideToUtf8(nowPosition));
      names.push_back(toPrint);
    }
  }
  for (const char* font : kHeaderFooterFonts) {
    std::u16string favorite;
    if (!reader.GetValue(font, favorite)) continue;
    std::u16string now = current(font);
    // An empty current font is both compared and recorded as the loaded string. If the string
    // cannot be loaded, the font stays empty.
    if (now.empty() && std::string(font) == "HFFont" &&
        !m_dataMgr->LoadString(kFavoriteDefaultHFFontString, now))
      now.clear();
    if (now == favorite) continue;
    changed = true;
    solutions.SetSolution(font, WideToUtf8(now));
    names.push_back(font);
  }
}

bool CUICmd_Favorite::FormMatches(const std::string& feature, const std::string& option,
                                  const std::u16string& stored, bool byCrc) {
  DWORD type = 0, size = 0;
  const BYTE* bytes = nullptr;
  if (FAILED(m_dataMgr->GetOptionAttribute(feature.c_str(), option.c_str(), "FormName", &type,
                                           &bytes, &size)) ||
      bytes == nullptr)
    return false;
  // The checksum is taken as a signed 16-bit number, so the stored text must be signed as well:
  // 0xFFFE matches "-2". It covers the attribute's whole data, any terminator included.
  if (byCrc) return int16_t(CalcCrc16(bytes, size)) == StringToLong(WideToUtf8(stored));
  // The attribute comes as raw bytes. Halving the size drops an odd last byte: five bytes give two
  // units.
  std::u16string form(size / 2, u'\0');
  std::copy_n(bytes, form.size() * 2, reinterpret_cast<BYTE*>(form.data()));
  // Without a terminator, find returns the largest size_t and the minimum keeps the full length,
  // so terminated and unterminated names both work.
  form.resize(std::min(form.size(), form.find(u'\0')));
  return !form.empty() && form == stored;
}

// Finds the paper option whose form matches the one stored with the favourite, so a choice
// survives when options are renamed or renumbered. The value passed in is the option tried first.
bool CUICmd_Favorite::MatchPaperForm(const std::u16string& name, const std::string& feature,
                                     std::u16string& value) {
  std::string companion;
  if (feature == "PaperSize") {
    companion = "SelectedFormName";
  } else if (feature == "OutputPaperSize") {
    companion = "SelectedOutputFormCRC";
  } else {
    for (int i = 1; i <= 6 && companion.empty(); ++i) {
      const std::string entry = "MarginsEntry" + std::to_string(i);
      // For example, "MarginsEntry3_PaperSize" is paired with "MarginsEntry3_SelectedFormName". A
      // feature outside these families has no companion, and its value is left untouched.
      if (feature == entry + "_PaperSize") companion = entry + "_SelectedFormName";
    }
    if (companion.empty()) return false;
  }
  std::u16string stored;
  bool fromDefault = true;
  if (!ReadValue(name, companion, stored, fromDefault) || fromDefault || stored.empty())
    return false;
  const bool byCrc = feature == "OutputPaperSize";
  // The given option is tried before the search, so it is kept even if an earlier option has the
  // same form.
  if (!value.empty() && FormMatches(feature, WideToUtf8(value), stored, byCrc)) return true;
  // From here on, a false result comes with an empty value, while the earlier false returns leave
  // the value as it was.
  value.clear();
  std::vector<std::string> options;
  if (FAILED(m_dataMgr->GetOptionNames(feature, options))) return false;
  for (const std::string& option : options) {
    if (option.empty() || option == "NotDefined") continue;
    if (!FormMatches(feature, option, stored, byCrc)) continue;
    value = Utf8ToWide(option);
    // The result is ignored on purpose of use: a built-in favourite refuses the write, yet the
    // caller still gets the matching option.
    StoreValue(name, feature, value);
    return true;
  }
  return false;
}

}  // namespace Qvpf
