// pf/framework/src/devmodel/devicemodel_public.cpp - eighteen public-DEVMODE fields as features
// Each row names a DEVMODEW field by its offset in the structure. A field is touched only
// when it lies wholly within the DEVMODE's dmSize (and the caller's byte count, when one
// is given): a DEVMODE of an older, shorter layout simply lacks the later fields.

#include "qvpf/devicemodel.h"

#include "devmodel_favorite.h"
#include "qvpf/codepage.h"
#include "win/error.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

namespace Qvpf {

namespace {

// Exposes DEVMODEW fields as named features whose options are plain strings. A call looks up the
// feature's table row, picks the caller's DEVMODE or else the model's own m_devmode, checks that
// the field fits, then converts between stored bytes and option text as the row's type directs.
// Enumerated fields answer with names from constant tables, while number and text answers are kept
// in m_texts so that the returned pointer outlives the call. Saving and loading favourites passes
// the table's feature names to shared routines that come back through GetOption and SetOption.
enum FieldType : int { kShort = 0, kLong = 1, kWideText = 2, kEnum = 3 };

// Searched in both directions: reading looks for the value and returns the name, writing looks for
// the name and stores the value. Both must therefore be unique within one array.
struct OptionValue {
  const char* name;
  int32_t value;
};

// The type decides how the bytes at the offset are converted, and size must agree with it, because
// reads and writes copy that many bytes without looking at the real type of the member.
struct Row {
  const char* feature;
  size_t offset;
  FieldType type;
  size_t size;  ///< bytes; UTF-16 characters for kWideText
  // Only reported by QueryFeatureByName; no code here writes it into a DEVMODE.
  const char* defaultOption;
  // Filled for kEnum rows only. An empty list makes the option lookups of the other types fail
  // without a special case.
  std::span<const OptionValue> options;
};

constexpr OptionValue kColor[] = {{"Mono", 1}, {"Color", 2}};
// The order here is the order in which GetOptionNameArray lists the names. It need not follow the
// values: SubDev (3) stands before Download (2).
constexpr OptionValue kTTOption[] = {
    {"Bitmap", 1}, {"SubDev", 3}, {"Download", 2}, {"DownloadOutline", 4}};
constexpr OptionValue kIcmMethod[] = {{"None", 1}, {"System", 2}, {"Driver", 3}, {"Device", 4}};
constexpr OptionValue kIcmIntent[] = {
    {"Saturate", 1}, {"Contrast", 2}, {"ColorIMetric", 3}, {"AbsColorIMetric", 4}};
constexpr OptionValue kOrientation[] = {{"Portrait", 1}, {"Landscape", 2}};
constexpr OptionValue kDuplex[] = {{"None", 1}, {"DuplexLongEdge", 2}, {"DuplexShortEdge", 3}};
// The only list with a value of 0, so a zeroed dmCollate reads as "Off", whereas a zeroed dmColor
// matches no option.
constexpr OptionValue kCollate[] = {{"On", 1}, {"Off", 0}};

// The feature table; its names, in order, are also what the core model leaves out of
// its settable list.
const Row kRows[] = {
    {"DMFields", offsetof(DEVMODEW, dmFields), kLong, 4, "0", {}},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), kShort, 2, "A4", {}},
    {"PaperLength", offsetof(DEVMODEW, dmPaperLength), kShort, 2, "210", {}},
    {"PaperWidth", offsetof(DEVMODEW, dmPaperWidth), kShort, 2, "297", {}},
    {"dmFormName", offsetof(DEVMODEW, dmFormName), kWideText, 32, "A4", {}},
    {"InputBin", offsetof(DEVMODEW, dmDefaultSource), kShort, 2, "Auto", {}},
    {"AppZoomValue", offsetof(DEVMODEW, dmScale), kShort, 2, "100", {}},
    {"Copies", offsetof(DEVMODEW, dmCopies), kShort, 2, "1", {}},
    {"ColorMode", offsetof(DEVMODEW, dmColor), kEnum, 2, "Color", kColor},
    {"TTOption", offsetof(DEVMODEW, dmTTOption), kEnum, 2, "SubDev", kTTOption},
    {"ICMMethod", offsetof(DEVMODEW, dmICMMethod), kEnum, 4, "None", kIcmMethod},
    {"ICMIntent", offsetof(DEVMODEW, dmICMIntent), kEnum, 4, "Contrast", kIcmIntent},
    {"Orientation", offsetof(DEVMODEW, dmOrientation), kEnum, 2, "Portrait", kOrientation},
    {"Duplex", offsetof(DEVMODEW, dmDuplex), kEnum, 2, "None", kDuplex},
    {"Collate", offsetof(DEVMODEW, dmCollate), kEnum, 2, "On", kCollate},
    {"PaperType", offsetof(DEVMODEW, dmMediaType), kShort, 2, "None", {}},
    {"PrintQuality", offsetof(DEVMODEW, dmPrintQuality), kShort, 2, "600", {}},
    {"YResolution", offsetof(DEVMODEW, dmYResolution), kShort, 2, "600", {}},
};
constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
// GetFeatureNameArray spells out the indexes 0 to 17 by hand. This check stops the build when a
// row is added or removed, as a reminder to change that list as well.
static_assert(kRowCount == 18);

// Compares names exactly, including case. A null name gives null, so callers test one result for
// both cases. The pointer leads into kRows, which lets GetOptionNameArray turn it back into an
// index.
const Row* FindRow(const char* feature) {
  if (feature == nullptr) return nullptr;
  for (const Row& row : kRows)
    if (std::strcmp(row.feature, feature) == 0) return &row;
  return nullptr;
}

// Turns the row's size into bytes: dmFormName has 32 UTF-16 characters and so takes 64 bytes.
size_t FieldBytes(const Row& row) { return row.type == kWideText ? row.size * 2 : row.size; }

/// True when the row's field lies within the DEVMODE (dmSize, and \p size when not 0).
bool FieldFits(const DEVMODEW* dm, DWORD size, const Row& row) {
  // The end is exclusive, so a field that stops exactly at dmSize still fits. In the standard
  // layout dmFormName starts at 102 and ends at 166, so a dmSize of 166 admits it and 165 does
  // not.
  const size_t end = row.offset + FieldBytes(row);
  // dmSize itself must be readable before it can be trusted.
  if (size != 0 && size < offsetof(DEVMODEW, dmSize) + sizeof(WORD)) return false;
  if (end > dm->dmSize) return false;
  // A size of 0 means that the caller gave no byte count, which leaves dmSize as the only limit.
  return size == 0 || end <= size;
}

// Sign-extends two-byte fields, so stored bytes FF FF read as -1. Any size other than 2 reads four
// bytes, so number rows must use 2 or 4. Copying with memcpy avoids relying on the field's
// alignment.
int32_t ReadNumber(const BYTE* field, size_t bytes) {
  if (bytes == 2) {
    int16_t v;
    std::memcpy(&v, field, 2);
    return v;
  }
  int32_t v;
  std::memcpy(&v, field, 4);
  return v;
}

// A two-byte field keeps only the low 16 bits of the value: 65537 is stored as 1.
void WriteNumber(BYTE* field, size_t bytes, int32_t value) {
  if (bytes == 2) {
    const auto v = static_cast<int16_t>(value);
    std::memcpy(field, &v, 2);
  } else {
    std::memcpy(field, &value, 4);
  }
}

}  // namespace

const std::vector<std::string>& PublicDevmodeFeatureNames() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference. The order is that of kRows.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Row& row : kRows) v.emplace_back(row.feature);
    return v;
  }();
  return names;
}

// The array is static and not the caller's to free. It ends with a null entry that the count of 18
// leaves out, and either output may be null if the caller does not want it.
HRESULT CDeviceModel_public::GetFeatureNameArray(const char* const** names, DWORD* count) {
  static const char* const kNames[] = {kRows[0].feature,
                                       kRows[1].feature,
                                       kRows[2].feature,
                                       kRows[3].feature,
                                       kRows[4].feature,
                                       kRows[5].feature,
                                       kRows[6].feature,
                                       kRows[7].feature,
                                       kRows[8].feature,
                                       kRows[9].feature,
                                       kRows[10].feature,
                                       kRows[11].feature,
                                       kRows[12].feature,
                                       kRows[13].feature,
                                       kRows[14].feature,
                                       kRows[15].feature,
                                       kRows[16].feature,
                                       kRows[17].feature,
                                       nullptr};
  if (names != nullptr) *names = kNames;
  if (count != nullptr) *count = static_cast<DWORD>(kRowCount);
  return S_OK;
}

HRESULT CDeviceModel_public::GetOptionNameArray(const char* feature, const char* const** names,
                                                DWORD* count) {
  // One null-terminated name array per enumerated row, made once.
  static const auto kOptionNames = [] {
    std::array<std::vector<const char*>, kRowCount> lists;
    for (size_t i = 0; i < kRowCount; ++i) {
      for (const OptionValue& o : kRows[i].options) lists[i].push_back(o.name);
      // Rows without options get the terminator too, so each list holds at least one entry.
      lists[i].push_back(nullptr);
    }
    return lists;
  }();
  const Row* row = FindRow(feature);
  // The outputs are cleared before the checks, so a failing call leaves a null array and a count
  // of 0 rather than old values.
  if (names != nullptr) *names = nullptr;
  if (count != nullptr) *count = 0;
  if (row == nullptr || row->type != kEnum) return E_FAIL;
  // The distance from the start of kRows is the row's index, which is also the index of its list.
  const auto& list = kOptionNames[static_cast<size_t>(row - kRows)];
  if (names != nullptr) *names = list.data();
  // Leaves out the terminator: the TTOption list holds five entries and reports 4.
  if (count != nullptr) *count = static_cast<DWORD>(list.size() - 1);
  return S_OK;
}

HRESULT CDeviceModel_public::GetOption(const char* feature, const char** option) {
  return GetOptionInDevmode(nullptr, 0, feature, option);
}

// S_OK does not promise an option: when the field is empty text or matches no enumerated value,
// *option is left as it was, so callers should set it to null first, as SaveModelFavorite does.
// Number and text results point into m_texts and change with the next read of the same feature.
HRESULT CDeviceModel_public::GetOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                const char* feature, const char** option) {
  const DEVMODEW* dm = devmode != nullptr ? devmode : m_devmode;
  if (dm == nullptr) return E_INVALIDARG;
  const Row* row = FindRow(feature);
  if (row == nullptr || option == nullptr) return E_FAIL;
  // The byte count describes the caller's buffer and says nothing about m_devmode, so it is
  // dropped when the model's own DEVMODE is used.
  if (devmode == nullptr) size = 0;
  if (!FieldFits(dm, size, *row)) return E_FAIL;
  const BYTE* field = reinterpret_cast<const BYTE*>(dm) + row->offset;

  std::string text;
  switch (row->type) {
    case kShort:
    case kLong: text = std::to_string(ReadNumber(field, row->size)); break;
    case kWideText: {
      std::u16string wide(row->size, u'\0');
      std::memcpy(wide.data(), field, row->size * 2);
      // Cuts at the first null character. A field filled with 32 characters and no terminator also
      // ends properly, because the string supplies its own terminator after them.
      wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
      text = WideToUtf8(wide);
      if (text.size() > 32) text.resize(32);  // at most 33 bytes with the terminator
      break;
    }
    case kEnum: {
      for (const OptionValue& o : row->options) {
        BYTE bytes[4];
        // Each option value is stored in the field's width and compared as bytes, so matching
        // follows the same conversion as writing. A dmDuplex of 2 gives "DuplexLongEdge".
        WriteNumber(bytes, row->size, o.value);
        if (std::memcmp(bytes, field, row->size) == 0) {
          *option = o.name;
          return S_OK;
        }
      }
      // A value that matches no option gives no text.
      return S_OK;
    }
  }
  if (!text.empty()) {
    // The local text dies with this call, so the caller gets a pointer to the copy kept under the
    // feature's name.
    std::string& cached = m_texts[row->feature];
    cached = text;
    *option = cached.c_str();
  }
  return S_OK;
}

HRESULT CDeviceModel_public::SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  return SetOptionInDevmode(nullptr, 0, pair, result);
}

// Every check comes before the first write, so a refused option leaves the DEVMODE unchanged. Only
// the named field is written; the bits in dmFields stay as they are unless the feature is DMFields
// itself.
HRESULT CDeviceModel_public::SetOptionInDevmode(DEVMODEW* devmode, DWORD size,
                                                const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  DEVMODEW* dm = devmode != nullptr ? devmode : m_devmode;
  if (dm == nullptr) return E_INVALIDARG;
  const Row* row = pair != nullptr ? FindRow(pair->pszFeature) : nullptr;
  if (row == nullptr || pair->pszOption == nullptr) return E_FAIL;
  if (devmode == nullptr) size = 0;
  if (!FieldFits(dm, size, *row)) return E_FAIL;
  BYTE* field = reinterpret_cast<BYTE*>(dm) + row->offset;

  switch (row->type) {
    case kShort:
    case kLong:
      // Parsing stops at the first character that is not a decimal digit: "600" stores 600, and a
      // text that starts with no number stores 0.
      WriteNumber(field, row->size,
                  static_cast<int32_t>(std::strtol(pair->pszOption, nullptr, 10)));
      break;
    case kWideText: {
      const std::u16string wide = Utf8ToWide(pair->pszOption);
      // An empty result from a non-empty option is taken as a failed conversion. An option that is
      // itself empty is accepted and clears the field.
      if (wide.empty() && pair->pszOption[0] != '\0') return E_FAIL;
      // Cut to the field, terminator included; nothing beyond it is written.
      const size_t n = std::min(wide.size(), row->size - 1);
      // Clearing the whole field first removes the tail of a longer old name and supplies the
      // terminator, since at most 31 of the 32 characters are copied.
      std::memset(field, 0, row->size * 2);
      std::memcpy(field, wide.data(), n * 2);
      break;
    }
    case kEnum: {
      const auto match = std::find_if(
          row->options.begin(), row->options.end(),
          [&](const OptionValue& o) { return std::strcmp(o.name, pair->pszOption) == 0; });
      // An option the field does not know is refused, not reported as set.
      if (match == row->options.end()) return E_FAIL;
      WriteNumber(field, row->size, match->value);
      break;
    }
  }
  if (result != nullptr) *result = 0;
  return S_OK;
}

// Applies the first pair only and reports 1 in *written, however many pairs were passed. With
// resolveConflicts the count must be exactly 1. On failure neither output is touched.
HRESULT CDeviceModel_public::SetOptionsInDevmode(DEVMODEW* devmode, DWORD size,
                                                 BOOL resolveConflicts,
                                                 const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                                 DWORD* written, DWORD* result) {
  if (resolveConflicts && count != 1) return E_FAIL;
  if (pairs == nullptr || count == 0) return E_FAIL;
  DWORD localResult = 0;
  const HRESULT hr = SetOptionInDevmode(devmode, size, pairs, &localResult);
  if (FAILED(hr)) return hr;
  if (result != nullptr) *result = 0;
  if (written != nullptr) *written = 1;
  return hr;
}

// A bad argument or an unknown feature gives E_INVALIDARG, while a keyword that is not answered
// here gives E_FAIL.
HRESULT CDeviceModel_public::QueryFeatureByName(const char* feature, const char* keyword,
                                                DWORD* type, const BYTE** value, DWORD* size) {
  const Row* row = FindRow(feature);
  if (row == nullptr || keyword == nullptr || type == nullptr || value == nullptr ||
      size == nullptr)
    return E_INVALIDARG;
  const std::string_view key(keyword);
  if (key == "DisplayName") {
    *value = reinterpret_cast<const BYTE*>(m_wideTexts.Keep(row->feature, size));
    *type = kAnswerWideText;
    return S_OK;
  }
  // The size counts the terminator, so the default "A4" reports 3 bytes.
  if (key == "DefaultOption") {
    *value = reinterpret_cast<const BYTE*>(row->defaultOption);
    *size = static_cast<DWORD>(std::strlen(row->defaultOption) + 1);
    *type = kAnswerText;
    return S_OK;
  }
  if (key == "OpenGroupType") {
    static const char kEmpty[2] = {};
    *value = reinterpret_cast<const BYTE*>(kEmpty);
    *size = 2;
    *type = kAnswerText;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CDeviceModel_public::GetKeywordValue(const char*, DWORD*, const BYTE**, DWORD*) {
  return E_FAIL;
}

// An unknown keyword is E_INVALIDARG here, unlike in QueryFeatureByName. Features without an
// option list end with the same code, because the loop finds nothing to compare.
HRESULT CDeviceModel_public::GetOptionAttribute(const char* feature, const char* option,
                                                const char* keyword, DWORD* type,
                                                const BYTE** value, DWORD* size) {
  const Row* row = FindRow(feature);
  if (row == nullptr || option == nullptr || keyword == nullptr || type == nullptr ||
      value == nullptr || size == nullptr || std::strcmp(keyword, "DisplayName") != 0)
    return E_INVALIDARG;
  for (const OptionValue& o : row->options) {
    if (std::strcmp(o.name, option) == 0) {
      *value = reinterpret_cast<const BYTE*>(m_wideTexts.Keep(o.name, size));
      *type = kAnswerWideText;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// The name is cleared on every path, even when nothing was saved, so the caller must copy it
// beforehand if it is still needed.
void CDeviceModel_public::SaveFavoriteSettings(HANDLE target, std::u16string& name) {
  if (target != nullptr && !name.empty())
    SaveModelFavorite(*this, target, name, PublicDevmodeFeatureNames());
  name.clear();
}

// Options are restored through SetOption and so land in m_devmode. The name is used up here as
// well.
void CDeviceModel_public::LoadFavoriteSettings(HANDLE target, std::u16string& name) {
  if (target != nullptr && !name.empty())
    LoadModelFavorite(*this, target, name, PublicDevmodeFeatureNames());
  name.clear();
}

}  // namespace Qvpf
