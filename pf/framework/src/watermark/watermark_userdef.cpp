// pf/framework/src/watermark/watermark_userdef.cpp - CWaterMarkUserDef, the user's watermarks
// One sub-key of the per-user "WaterMark" key per watermark, named by four hexadecimal
// digits per UTF-16 unit, with its place "Order" and the wm* values. Nothing is cached.
#include "qvpf/watermark.h"

#include "qvpf/codepage.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "win/registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qvpf {

namespace wm_userdef {

// Selects both the registry type and the accessor of the setting. Text and Wide are both registry
// strings, but Text is converted to and from the setting's UTF-8 while Wide stays UTF-16.
enum class Kind { Text, Wide, Dword, Logfont };

struct StoredValue {
  const char16_t* name;  ///< value and setting name
  Kind kind;
  size_t maxUnits;  ///< wide texts: the record field's room
};

/// The entry's values in writing, loading and comparing order; "Order" comes before them.
constexpr StoredValue kValues[] = {
    {u"wmType", Kind::Text, 0},
    {u"wmText", Kind::Wide, 64},
    {u"wmBitmap", Kind::Wide, 260},
    {u"wmTimeFormat", Kind::Text, 0},
    {u"wmLogfont", Kind::Logfont, 0},
    {u"wmColor", Kind::Dword, 0},
    {u"wmAngle", Kind::Dword, 0},
    {u"wmDensity", Kind::Dword, 0},
    {u"wmScale", Kind::Dword, 0},
    {u"wmPosition", Kind::Text, 0},
    {u"wmHorizontal", Kind::Dword, 0},
    {u"wmVertical", Kind::Dword, 0},
    {u"wmRepeatOnWholePage", Kind::Text, 0},
    {u"wmBorder", Kind::Text, 0},
};

// The size of LOGFONTW: five 4-byte numbers, eight single bytes and 32 UTF-16 units, 20 + 8 + 64.
constexpr DWORD kLogfontSize = 92;
// A name of 63 units becomes a key name of 252 digits. One more unit would need 256 and pass the
// registry's limit of 255 characters for a key name.
constexpr size_t kMaxNameUnits = 63;

std::string Narrow(const char16_t* name) { return WideToUtf8(name); }

/// A REG_DWORD of four bytes; false for a missing value or another type.
bool ReadDwordValue(const std::u16string& path, const char16_t* name, DWORD& value) {
  // The key is opened and closed for this single value. The caller's variable is written on
  // success alone, so it keeps its earlier value otherwise.
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = REG_NONE, data = 0, size = sizeof data;
  const LSTATUS status =
      RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return false;
  value = data;
  return true;
}

/// The stored logical font; false unless it is a REG_BINARY of 92 bytes.
bool ReadLogfontValue(CCurrentUserRegAccess& entry, BYTE (&font)[kLogfontSize],
                      bool* missing = nullptr) {
  // The first call passes no buffer and asks for the size, so a value of another length is refused
  // before it is read into the fixed array. A failure that leaves the size at 0 is reported as
  // missing, which IsModified treats differently from an unusable value.
  DWORD size = 0;
  const bool present = entry.ReadBinary(u"wmLogfont", nullptr, size);
  if (missing != nullptr) *missing = !present && size == 0;
  if (!present || size != kLogfontSize) return false;
  size = kLogfontSize;
  return entry.ReadBinary(u"wmLogfont", font, size) && size == kLogfontSize;
}

}  // namespace wm_userdef

using namespace wm_userdef;

// Without a manager or a printer handle the path stays empty. The store then counts as empty:
// GetCount gives 0, GetNames an empty list, and Store fails.
CWaterMarkUserDef::CWaterMarkUserDef(IDataMgr* dm) {
  HANDLE printer = dm != nullptr ? dm->GetPrinterHandle() : nullptr;
  if (printer != nullptr) m_path = GetDriverRegKeyPath(printer) + u"\\WaterMark";
}

// The path is set by the first call's manager and kept for all later calls.
CWaterMarkUserDef* CWaterMarkUserDef::GetInstance(IDataMgr* dm) {
  static std::unique_ptr<CWaterMarkUserDef> instance;
  if (instance == nullptr) instance = std::make_unique<CWaterMarkUserDef>(dm);
  return instance.get();
}

// The name is spelled in hexadecimal because it may hold characters that a key name cannot, such
// as the backslash that separates keys. "AB" becomes "00410042".
std::u16string CWaterMarkUserDef::EntryPath(const std::u16string& name) const {
  return m_path + u"\\" + Utf8ToWide(WStringToHex(name));
}

// Counts all sub-keys, including those GetNames passes over because they name no watermark. A key
// that cannot be opened counts as 0.
DWORD CWaterMarkUserDef::GetCount() {
  HKEY key = nullptr;
  if (m_path.empty() ||
      RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return 0;
  DWORD count = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    count = 0;
  RegCloseKey(key);
  return count;
}

DWORD CWaterMarkUserDef::GetLimit(IDataMgr* dm) {
  std::vector<std::string> options;
  if (dm == nullptr || FAILED(dm->GetOptionNames("Watermark", options)) || options.empty())
    return 0xFFFFFFFFu;
  // One less than the number of "Watermark" options: 11 options allow 10 entries. Without a list
  // the limit is the largest DWORD.
  return static_cast<DWORD>(options.size() - 1);
}

namespace {

// Registry key names ignore case, so a key written with "005C" and one with "005c" must count as
// the same.
bool SameHexKey(const std::u16string& a, const std::u16string& b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'F' ? static_cast<char16_t>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

}  // namespace

HRESULT CWaterMarkUserDef::GetNames(std::vector<std::u16string>& names) {
  names.clear();
  HKEY key = nullptr;
  // A store that does not exist yet is an empty list and no error; E_FAIL is kept for a key that
  // opens but cannot be queried.
  if (m_path.empty() ||
      RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return S_OK;
  DWORD count = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return E_FAIL;
  }
  // Each entry at its "Order"; an entry whose place is taken or outside the list, or that
  // has no readable "Order", follows the well-ordered ones.
  std::vector<std::u16string> placed(count);
  // Marks the places in use, so that a second entry with the same "Order" is noticed and gaps can
  // be told from filled places.
  std::vector<bool> taken(count, false);
  std::vector<std::u16string> misplaced;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR subKey[255] = {};
    // The room counts the terminator, which suffices for the 252 digits of the longest name Store
    // accepts. The call replaces it with the length read, so it is set anew for each key.
    DWORD units = 255;
    if (RegEnumKeyExW(key, i, subKey, &units, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      continue;
    const std::u16string hex(subKey, units);
    const std::u16string name = HexToWString(hex);
    // Only a key that is its name's hexadecimal form names a watermark: one that decodes
    // otherwise (a NUL unit, a stray digit) would list a name stored nowhere.
    if (name.empty() || !SameHexKey(Utf8ToWide(WStringToHex(name)), hex)) continue;
    DWORD order = 0;
    ReadDwordValue(m_path + u"\\" + hex, u"Order", order);
    // With three entries of orders 0, 2 and 2, the first two found take places 0 and 2 and the
    // last goes to the misplaced ones.
    if (order < count && !taken[order]) {
      taken[order] = true;
      placed[order] = name;
    } else {
      misplaced.push_back(name);
    }
  }
  RegCloseKey(key);
  // Gaps are closed here, so an entry's position in the list can be lower than its stored "Order".
  for (DWORD i = 0; i < count; ++i)
    if (taken[i]) names.push_back(placed[i]);
  names.insert(names.end(), misplaced.begin(), misplaced.end());
  return S_OK;
}

bool CWaterMarkUserDef::Contains(const std::u16string& name) {
  std::vector<std::u16string> names;
  GetNames(names);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Writes the current settings into the entry. An existing entry keeps its "Order"; a new one takes
// the count as its place and so comes last, 3 after entries 0 to 2. A full store or a failed
// "Order" write ends the call before any wm* value is written.
HRESULT CWaterMarkUserDef::Store(IDataMgr* dm, const std::u16string& name) {
  if (dm == nullptr || m_path.empty() || name.empty() || name.size() > kMaxNameUnits) return E_FAIL;
  CCurrentUserRegAccess entry(EntryPath(name));
  if (!Contains(name)) {
    const DWORD count = GetCount();
    if (count >= GetLimit(dm) || !entry.WriteDword(u"Order", count)) return E_FAIL;
  }
  // A setting that cannot be read is passed over, and an existing entry keeps its old value for
  // it.
  for (const StoredValue& v : kValues) {
    const std::string feature = Narrow(v.name);
    switch (v.kind) {
      case Kind::Text: {
        std::string text;
        if (SUCCEEDED(dm->GetOptionString(feature, text)))
          entry.WriteString(v.name, Utf8ToWide(text));
        break;
      }
      case Kind::Wide: {
        std::u16string text;
        if (SUCCEEDED(dm->GetOptionWide(feature, text))) entry.WriteString(v.name, text);
        break;
      }
      case Kind::Dword: {
        int32_t value = 0;
        // The registry has no signed type, so the bits are kept: -45 is stored as 4294967251, and
        // Load casts it back.
        if (SUCCEEDED(dm->GetOptionInt(feature, value)))
          entry.WriteDword(v.name, static_cast<DWORD>(value));
        break;
      }
      case Kind::Logfont: {
        BYTE font[kLogfontSize] = {};
        DWORD size = kLogfontSize;
        // The full 92 bytes are written whatever size the call reports, with zeros where it filled
        // nothing; ReadLogfontValue accepts no other length.
        if (SUCCEEDED(dm->GetBinaryValue(feature, font, &size)))
          entry.WriteBinary(v.name, font, kLogfontSize);
        break;
      }
    }
  }
  return S_OK;
}

HRESULT CWaterMarkUserDef::Load(IDataMgr* dm, const std::u16string& name) {
  if (dm == nullptr || !Contains(name)) return E_FAIL;
  const std::u16string path = EntryPath(name);
  CCurrentUserRegAccess entry(path);
  // Taken before the loop replaces "wmType"; the check at the end needs to know whether the type
  // changed.
  std::string typeBefore;
  dm->GetOptionString("wmType", typeBefore);
  // "wmName" is not among the stored values, since the key itself carries the name. Setting it
  // lets IsModified and Update find this entry later.
  dm->SetOptionWide("wmName", name);
  for (const StoredValue& v : kValues) {
    const std::string feature = Narrow(v.name);
    switch (v.kind) {
      case Kind::Text:
      case Kind::Wide: {
        std::u16string text;
        // A value missing from the entry leaves the current setting as it is.
        if (!entry.ReadString(v.name, text)) break;
        if (v.kind == Kind::Text) {
          dm->SetOptionString(feature, WideToUtf8(text));
        } else {
          // The registry text can be longer than the record's field, so it is cut: a "wmText" of
          // 70 units loses its last 6.
          if (text.size() > v.maxUnits) text.resize(v.maxUnits);
          dm->SetOptionWide(feature, text);
        }
        break;
      }
      case Kind::Dword: {
        DWORD value = 0;
        if (ReadDwordValue(path, v.name, value))
          dm->SetOptionInt(feature, static_cast<int32_t>(value));
        break;
      }
      case Kind::Logfont: {
        BYTE font[kLogfontSize] = {};
        if (ReadLogfontValue(entry, font)) dm->SetBinaryValue(feature, font, kLogfontSize);
        break;
      }
    }
  }
  // When loading has turned another type into "Bitmap" while the PDL is PS and "Transparency" is
  // chosen, the option moves to "Background". If the type was "Bitmap" before, the choice stays.
  std::string pdl, options, typeAfter;
  if (SUCCEEDED(dm->GetOptionString("PDLKind", pdl)) && pdl == "PS" &&
      SUCCEEDED(dm->GetOptionString("WatermarkOptions", options)) && options == "Transparency" &&
      SUCCEEDED(dm->GetOptionString("wmType", typeAfter)) && typeAfter != typeBefore &&
      typeAfter == "Bitmap")
    dm->SetOptionString("WatermarkOptions", "Background");
  return S_OK;
}

// Compares the settings with the entry named by "wmName" and stops at the first difference. What a
// missing value means depends on its kind: a string compares as empty, a number counts as
// modified, a font as unchanged.
bool CWaterMarkUserDef::IsModified(IDataMgr* dm) {
  if (dm == nullptr) return false;
  std::u16string name;
  if (FAILED(dm->GetOptionWide("wmName", name))) return false;
  const std::u16string path = EntryPath(name);
  CCurrentUserRegAccess entry(path);
  for (const StoredValue& v : kValues) {
    const std::string feature = Narrow(v.name);
    switch (v.kind) {
      case Kind::Text:
      case Kind::Wide: {
        std::u16string stored;
        if (!entry.ReadString(v.name, stored)) stored.clear();
        std::u16string current;
        if (v.kind == Kind::Text) {
          std::string text;
          dm->GetOptionString(feature, text);
          current = Utf8ToWide(text);
        } else {
          dm->GetOptionWide(feature, current);
        }
        if (stored != current) return true;
        break;
      }
      case Kind::Dword: {
        DWORD stored = 0;
        int32_t current = 0;
        if (!ReadDwordValue(path, v.name, stored) || FAILED(dm->GetOptionInt(feature, current)) ||
            static_cast<DWORD>(current) != stored)
          return true;
        break;
      }
      case Kind::Logfont: {
        BYTE stored[kLogfontSize] = {};
        bool missing = false;
        if (!ReadLogfontValue(entry, stored, &missing)) {
          // Leaves the switch and goes on with the next value. A font of another type or length
          // does count as modified.
          if (missing) break;
          return true;
        }
        BYTE current[kLogfontSize] = {};
        DWORD size = kLogfontSize;
        // Compares all 92 bytes, so different units behind the face name's terminator count as a
        // change as well.
        if (FAILED(dm->GetBinaryValue(feature, current, &size)) ||
            std::memcmp(stored, current, kLogfontSize) != 0)
          return true;
        break;
      }
    }
  }
  return false;
}

// With revert the entry overwrites the settings, otherwise the settings overwrite the entry. A
// name not stored yet makes Load fail, while Store creates an entry for it.
HRESULT CWaterMarkUserDef::Update(IDataMgr* dm, bool revert) {
  std::u16string name;
  if (dm == nullptr || FAILED(dm->GetOptionWide("wmName", name))) return E_FAIL;
  return revert ? Load(dm, name) : Store(dm, name);
}

// Renumbers by the position in the list, not by the stored "Order". Deleting B from A, B, C, D
// gives C place 1 and D place 2; A is not rewritten.
HRESULT CWaterMarkUserDef::Delete(const std::u16string& name) {
  std::vector<std::u16string> names;
  if (FAILED(GetNames(names))) return E_FAIL;
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return E_FAIL;
  // The later entries move up one place: their places in the list, less one.
  for (auto later = it + 1; later != names.end(); ++later)
    CCurrentUserRegAccess(EntryPath(*later))
        .WriteDword(u"Order", static_cast<DWORD>(later - names.begin() - 1));
  return DeleteKey(name);
}

// Removes the key alone and leaves the places of the other entries unchanged; Delete does the
// renumbering first.
HRESULT CWaterMarkUserDef::DeleteKey(const std::u16string& name) {
  if (m_path.empty() || name.empty()) return E_FAIL;
  return CCurrentUserRegAccess(m_path).DeleteSubKey(Utf8ToWide(WStringToHex(name))) ? S_OK : E_FAIL;
}

// Removes all sub-keys, also those GetNames does not list, and then the store's own key through
// its parent. Whether that key still exists decides the result, not the single deletions.
HRESULT CWaterMarkUserDef::DeleteAll() {
  if (GetCount() == 0) return S_OK;
  CCurrentUserRegAccess store(m_path);
  std::vector<std::u16string> keys;
  // The names are collected before the first deletion, because removing keys during an enumeration
  // by index would shift the ones that follow.
  store.EnumSubKeys(keys);
  for (const std::u16string& key : keys) store.DeleteSubKey(key);
  const size_t slash = m_path.rfind(u'\\');
  if (slash == std::u16string::npos) return E_FAIL;
  CCurrentUserRegAccess(m_path.substr(0, slash)).DeleteSubKey(m_path.substr(slash + 1));
  return store.KeyExists() ? E_FAIL : S_OK;
}

}  // namespace Qvpf
