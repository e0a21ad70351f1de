// pf/framework/src/dme/dme.cpp - DEVMODE emulation table
// The six entries start from built-in values; section "DME,1" changes their attributes
// and value pairs with "group.item=number" lines. Every block is GlobalAlloc(GPTR) so
// that the one DmeFree releases all of it.

#include "qvpf/dme.h"

#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/text.h"

#include <cstring>
#include <iterator>

namespace Qvpf {

namespace {

// Attributes a group reads from the section.
constexpr unsigned kAttrMerge = 1, kAttrMode = 2, kAttrDefault = 4, kAttrWindows = 8;

// Links an item name of the section to the driver's value for it; for the fields group that value
// is a dmFields bit.
struct DmeName {
  const char16_t* name;
  int32_t value;
};

// Each value is a single bit, because DmeAdjustFields uses it directly as a mask to set or clear.
constexpr DmeName kFieldNames[] = {
    {u"ORIENTATION", 1},      {u"PAPERSIZE", 2},        {u"PAPERLENGTH", 4},
    {u"PAPERWIDTH", 8},       {u"SCALE", 16},           {u"COPIES", 256},
    {u"DEFAULTSOURCE", 512},  {u"PRINTQUALITY", 1024},  {u"COLOR", 2048},
    {u"DUPLEX", 4096},        {u"YRESOLUTION", 8192},   {u"TTOPTION", 16384},
    {u"COLLATE", 32768},      {u"FORMNAME", 65536},     {u"ICMMETHOD", 8388608},
    {u"ICMINTENT", 16777216}, {u"MEDIATYPE", 33554432}, {u"DITHERTYPE", 67108864},
};
constexpr DmeName kCollateNames[] = {{u"COLLATE_TRUE", 1}, {u"COLLATE_FALSE", 0}};
// The order matters when section lines conflict: names are processed from top to bottom, and a
// later name takes over an application value that an earlier one had claimed.
constexpr DmeName kBinNames[] = {
    {u"AUTO", 7},
    {u"TRAY1", 1},
    {u"TRAY2", 3},
    {u"TRAY3", 2},
    {u"TRAY4", 257},
    {u"PRINTER", 259},
    {u"MANUAL", 4},
    {u"MANUAL_CONFIRM", 260},
    {u"LARGECAPACITY", 11},
    {u"LARGECAPACITY2", 268},
    {u"TRAY3_LARGE", 261},
    {u"TRAY4_LARGE", 262},
    {u"INTERPORSER", 264},
    {u"TRAY2-1", 265},
    {u"TRAY2-2", 266},
    {u"TRAY2-3", 267},
    {u"TRAY1_LCASSETTE", 269},
    {u"TRAY2_LCASSETTE", 270},
    {u"TRAY1_LARGE", 272},
    {u"TRAY2_LARGE", 271},
};
constexpr DmeName kMediaNames[] = {
    {u"PAPER_NORMAL", 513},  {u"PAPER_THICK", 514},   {u"PAPER_SUPERTHICK", 515},
    {u"PAPER_OHP", 516},     {u"PAPER_DEFINE1", 526}, {u"PAPER_DEFINE2", 527},
    {u"PAPER_DEFINE3", 528}, {u"PAPER_DEFINE4", 529}, {u"PAPER_DEFINE5", 530},
};

// Standard Windows numbers as (driver value, application value).
constexpr DmeBinPair kWindowsBins[] = {
    {7, 7},     {1, 14},    {1, 8},     {1, 9},     {3, 3},     {2, 2},     {257, 257},
    {259, 259}, {4, 4},     {4, 5},     {4, 6},     {4, 11},    {4, 10},    {260, 260},
    {11, 11},   {268, 268}, {261, 261}, {262, 262}, {264, 264}, {265, 265}, {266, 266},
    {267, 267}, {269, 269}, {270, 270}, {272, 272}, {271, 271},
};
// Application value 2 appears twice. Lookups return the first match, so it translates to 515 and
// not to 516.
constexpr DmeBinPair kWindowsMedia[] = {
    {513, 1}, {514, 3}, {515, 2}, {516, 2}, {526, 13}, {527, 14}, {528, 15}, {529, 16}, {530, 17},
};

// Besides the starting pairs, this decides how section lines are read: Identity groups take every
// line of an item, the others only the last one.
enum class InitialPairs { None, FieldBits, Collate, Identity };

// The constant template from which a DmeEntry is filled. The attributes mask says which items the
// section may change; in the table below, an attribute that the mask leaves out starts at -1.
struct DmeGroup {
  uint16_t id;
  const char16_t* name;
  unsigned attributes;
  int16_t merge, defaultValue, mode, windowsValue;
  const DmeName* names;
  size_t nameCount;
  InitialPairs initial;
  const DmeBinPair* windowsList;
  size_t windowsCount;
};

// In entry order; keep in step with the kDme* indexes of the header.
constexpr DmeGroup kDmeGroups[kDmeEntryCount] = {
    {6, u"fields", 0, -1, -1, -1, -1, kFieldNames, std::size(kFieldNames), InitialPairs::FieldBits,
     nullptr, 0},
    {18, u"collate", kAttrMerge | kAttrDefault, 1, 0, -1, -1, kCollateNames,
     std::size(kCollateNames), InitialPairs::Collate, nullptr, 0},
    {14, u"resolution", kAttrMerge | kAttrMode | kAttrDefault, 1, 0, 0, -1, nullptr, 0,
     InitialPairs::None, nullptr, 0},
    {13, u"bin", kAttrMerge | kAttrDefault | kAttrWindows, 1, 0, -1, 0, kBinNames,
     std::size(kBinNames), InitialPairs::Identity, kWindowsBins, std::size(kWindowsBins)},
    {24, u"media", kAttrMerge | kAttrDefault | kAttrWindows, 0, 0, -1, 0, kMediaNames,
     std::size(kMediaNames), InitialPairs::Identity, kWindowsMedia, std::size(kWindowsMedia)},
    {15, u"color", kAttrMode, -1, -1, 0, -1, nullptr, 0, InitialPairs::None, nullptr, 0},
};

constexpr char16_t kFormDbGroup[] = u"formdb";

// The zero fill is relied on throughout: it terminates copied texts and leaves the pointers of
// half-built entries null. No constructor runs, so T must be a plain type.
template <class T>
T* allocZeroed(size_t count) {
  return static_cast<T*>(GlobalAlloc(GPTR, count * sizeof(T)));
}

void freeBlock(void* p) {
  if (p != nullptr) GlobalFree(p);
}

/// "group.item=" as a new global-heap text; null when out of memory.
LPWSTR DmeMakeKey(const char16_t* group, const char16_t* item) {
  // The three extra characters are the dot, the equals sign and the terminator: "bin" and "TRAY1"
  // need 3 + 5 + 3 = 11.
  const size_t chars = wcslen(group) + wcslen(item) + 3;
  LPWSTR key = allocZeroed<WCHAR>(chars);
  if (key != nullptr) wsprintfW(key, u"%s.%s=", group, item);
  return key;
}

/// The number of the first (or last) line of \p key, or nothing.
bool readNumber(LPCWSTR section, const char16_t* group, const char16_t* item, int32_t* number) {
  LPWSTR key = DmeMakeKey(group, item);
  if (key == nullptr) return false;
  // Must start as null, because DmeFindKeyValue refuses a pointer that is already set.
  LPWSTR value = nullptr;
  const bool found = DmeFindKeyValue(1, TRUE, section, key, &value) != 0 &&
                     DmeParseNumber(value, number) == kDmeOk;
  freeBlock(value);
  freeBlock(key);
  return found;
}

bool DmeHasSection(LPCWSTR file, LPCWSTR name) {
  const DWORD size = GetFileSizeByName(file);
  if (size == 0) return false;
  // The file's size in bytes is used as an upper bound for the characters of its section names,
  // with one more for the terminator.
  LPWSTR names = allocZeroed<WCHAR>(size_t(size) + 1);
  if (names == nullptr) return false;
  GetPrivateProfileSectionNamesW(names, size + 1, file);
  bool found = false;
  // The names lie one after another, each with its own terminator, and an empty name ends the
  // list. The comparison ignores case.
  for (LPCWSTR n = names; *n != 0 && !found; n += wcslen(n) + 1) found = lstrcmpiW(n, name) == 0;
  freeBlock(names);
  return found;
}

// Field bits start as (bit, 0), where 0 leaves the bit alone in DmeAdjustFields. Identity groups
// start as (v, v), so each known value translates to itself. With None the pairs stay null, which
// DmeTranslateValue reports as an error.
bool fillInitialPairs(DmeEntry& e, const DmeGroup& g) {
  size_t count = 0;
  switch (g.initial) {
    case InitialPairs::None: return true;
    case InitialPairs::Collate: count = 2; break;
    case InitialPairs::FieldBits:
    case InitialPairs::Identity: count = g.nameCount; break;
  }
  e.pairs = allocZeroed<DmeValuePair>(count);
  if (e.pairs == nullptr) return false;
  e.pairCount = static_cast<uint16_t>(count);
  for (size_t i = 0; i < count; ++i) {
    if (g.initial == InitialPairs::Collate) {
      e.pairs[i] = {int32_t(i), int32_t(i), 0};  // (0, 0) and (1, 1)
    } else {
      const int32_t v = g.names[i].value;
      e.pairs[i] = {v, g.initial == InitialPairs::FieldBits ? 0 : v, 0};
    }
  }
  return true;
}

// The pair arrays go first, because their pointers are stored in the block that is freed last.
// Entries that were never filled hold null and are skipped.
void freeEntries(DmeEntry* entries, uint16_t count) {
  if (entries == nullptr) return;
  for (uint16_t i = 0; i < count; ++i) freeBlock(entries[i].pairs);
  freeBlock(entries);
}

/// The six initial entries; null when out of memory.
DmeEntry* DmeCreateDefaults() {
  DmeEntry* entries = allocZeroed<DmeEntry>(kDmeEntryCount);
  if (entries == nullptr) return nullptr;
  for (uint16_t i = 0; i < kDmeEntryCount; ++i) {
    const DmeGroup& g = kDmeGroups[i];
    DmeEntry& e = entries[i];
    e.groupId = g.id;
    e.merge = g.merge;
    e.defaultValue = g.defaultValue;
    e.mode = g.mode;
    e.windowsValue = g.windowsValue;
    if (!fillInitialPairs(e, g)) {
      // The full count is correct even when an early entry fails, since the later ones still have
      // null pairs from the zero fill.
      freeEntries(entries, kDmeEntryCount);
      return nullptr;
    }
  }
  return entries;
}

/// Replaces the pairs with the group's built-in Windows list; out of memory keeps them.
void DmeWindowsPairs(DmeEntry& e, const DmeGroup& g) {
  DmeValuePair* pairs = allocZeroed<DmeValuePair>(g.windowsCount);
  if (pairs == nullptr) return;
  for (size_t i = 0; i < g.windowsCount; ++i) {
    const DmeBinPair& w = g.windowsList[i];
    // The flag marks a real remapping: (1, 14) gets 1 and (7, 7) gets 0.
    pairs[i] = {w.driverValue, w.appValue, uint8_t(w.driverValue != w.appValue)};
  }
  // The old array is released only once the new one is complete.
  freeBlock(e.pairs);
  e.pairs = pairs;
  e.pairCount = static_cast<uint16_t>(g.windowsCount);
}

// Returns the first match in array order. The pointer leads into the entry's array and is invalid
// once DmeSetPair or DmeWindowsPairs replaces that array.
DmeValuePair* DmeFindPair(const DmeEntry& e, int32_t appValue, bool differingOnly) {
  for (uint16_t i = 0; i < e.pairCount; ++i)
    if (e.pairs[i].appValue == appValue && (!differingOnly || e.pairs[i].differs == 1))
      return &e.pairs[i];
  return nullptr;
}

/// Maps \p a to \p d: an existing pair of application value \p a is rewritten, else a
/// pair is appended. Out of memory leaves the array unchanged.
void DmeSetPair(int32_t d, int32_t a, DmeEntry& e) {
  // Pairs are keyed by application value. Starting from the identity pairs, "bin.TRAY1=3" rewrites
  // (3, 3) to (1, 3), while "bin.TRAY1=15" finds no pair and appends (1, 15).
  if (DmeValuePair* p = DmeFindPair(e, a, false)) {
    p->driverValue = d;
    p->differs = uint8_t(d != a);
    return;
  }
  DmeValuePair* pairs = allocZeroed<DmeValuePair>(size_t(e.pairCount) + 1);
  if (pairs == nullptr) return;
  if (e.pairCount != 0) std::memcpy(pairs, e.pairs, e.pairCount * sizeof(DmeValuePair));
  pairs[e.pairCount] = {d, a, uint8_t(d != a)};
  freeBlock(e.pairs);
  e.pairs = pairs;
  ++e.pairCount;
}

// Reads only the items in the group's mask and returns true when at least one number was stored.
// Missing or malformed items keep their built-in values.
bool DmeReadAttributes(LPCWSTR section, DmeEntry& e, const DmeGroup& g) {
  struct Attr {
    unsigned bit;
    const char16_t* item;
    // A pointer to member lets one loop store into four different fields.
    int16_t DmeEntry::*field;
  };
  static constexpr Attr kAttrs[] = {{kAttrMerge, u"merge", &DmeEntry::merge},
                                    {kAttrMode, u"mode", &DmeEntry::mode},
                                    {kAttrDefault, u"default", &DmeEntry::defaultValue},
                                    {kAttrWindows, u"WindowsValue", &DmeEntry::windowsValue}};
  bool stored = false;
  for (const Attr& a : kAttrs) {
    int32_t n = 0;
    if ((g.attributes & a.bit) == 0 || !readNumber(section, g.name, a.item, &n)) continue;
    e.*a.field = static_cast<int16_t>(n);
    stored = true;
  }
  return stored;
}

bool DmeReadValueNames(LPCWSTR section, DmeEntry& e, const DmeGroup& g) {
  bool stored = false;
  // These groups may map several application values to one driver value, so each matching line
  // adds or rewrites a pair. For the other groups the last line simply replaces the application
  // value of the existing pair.
  const bool everyLine = g.initial == InitialPairs::Identity;  // bin and media
  for (size_t i = 0; i < g.nameCount; ++i) {
    const DmeName& name = g.names[i];
    if (!everyLine) {
      int32_t n = 0;
      if (!readNumber(section, g.name, name.name, &n)) continue;
      // The pair is found by driver value here: "fields.COPIES=1" turns (256, 0) into (256, 1),
      // which makes DmeAdjustFields clear bit 256.
      for (uint16_t k = 0; k < e.pairCount; ++k) {
        if (e.pairs[k].driverValue != name.value) continue;
        e.pairs[k].appValue = n;
        stored = true;
        break;
      }
      continue;
    }
    LPWSTR key = DmeMakeKey(g.name, name.name);
    if (key == nullptr) continue;
    for (uint16_t line = 1; line != 0;) {
      LPWSTR value = nullptr;
      const uint16_t found = DmeFindKeyValue(line, FALSE, section, key, &value);
      int32_t n = 0;
      // A line whose number cannot be parsed is skipped, and the search goes on behind it.
      if (found != 0 && DmeParseNumber(value, &n) == kDmeOk) {
        DmeSetPair(name.value, n, e);
        stored = true;
      }
      freeBlock(value);
      line = found == 0 ? 0 : static_cast<uint16_t>(found + 1);
    }
    freeBlock(key);
  }
  return stored;
}

// Looks for a remapped pair first, then for any pair, then falls back to a non-zero default and
// finally to the value itself. In the Windows bin list, 11 occurs in (4, 11) and (11, 11), and the
// remapping wins, giving 4.
int DmeTranslateValue(const DmeEntry& e, int32_t v, int32_t* out) {
  if (e.pairs == nullptr) return kDmeNullArgument;
  const DmeValuePair* p = DmeFindPair(e, v, true);
  if (p == nullptr) p = DmeFindPair(e, v, false);
  *out = p != nullptr ? p->driverValue : e.defaultValue != 0 ? e.defaultValue : v;
  return kDmeOk;
}

bool isHexDigit(WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

// Returns 0 for an empty file as well as for one that is missing or cannot be opened, so callers
// cannot tell these apart.
DWORD GetFileSizeByName(LPCWSTR path) {
  if (path == nullptr) return 0;
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return 0;
  const DWORD size = GetFileSize(h, nullptr);
  CloseHandle(h);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

// Accepts only unsigned decimal or 0x-prefixed hexadecimal digits: a sign, a space or trailing
// text makes it fail. On failure *value is left untouched.
int DmeParseNumber(LPCWSTR text, int32_t* value) {
  if (value == nullptr || text == nullptr || *text == 0) return 0;
  uint32_t n = 0;
  if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    // The bare prefix "0x" has no digits and is refused.
    if (text[2] == 0) return 0;
    for (LPCWSTR p = text + 2; *p != 0; ++p) {
      if (!isHexDigit(*p)) return 0;
      const WCHAR c = *p;
      // Setting bit 0x20 turns capitals into small letters, so 'F' and 'f' both give 15.
      const uint32_t d = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
      n = n * 16 + d;
    }
  } else {
    for (LPCWSTR p = text; *p != 0; ++p) {
      if (*p < u'0' || *p > u'9') return 0;
      // The sum is unsigned and wraps at 32 bits. Large inputs come out negative after the cast:
      // 4294967295 becomes -1.
      n = n * 10 + uint32_t(*p - u'0');
    }
  }
  *value = static_cast<int32_t>(n);
  return kDmeOk;
}

// Walks a block of null-terminated lines that ends with an empty line. It returns the 1-based
// number of the matching line, or 0, and hands the text behind the key to the caller, who must
// free it. The key has to include its "=", since it is compared as a plain prefix, ignoring case.
uint16_t DmeFindKeyValue(uint16_t firstLine, BOOL lastMatch, LPCWSTR section, LPCWSTR key,
                         LPWSTR* value) {
  if (firstLine == 0 || section == nullptr || key == nullptr || value == nullptr ||
      *value != nullptr)
    return 0;
  const size_t keyLength = wcslen(key);
  uint16_t match = 0;
  LPCWSTR matchLine = nullptr;
  LPCWSTR line = section;
  // Line numbers are 16-bit: a longer section is read up to line 65535.
  for (uint32_t number = 1; *line != 0 && number <= 0xFFFF; ++number) {
    const size_t length = wcslen(line);
    // The line must be longer than the key, so an item with nothing after its "=" counts as
    // absent.
    if (number >= firstLine && length > keyLength && _wcsnicmp(line, key, keyLength) == 0) {
      match = static_cast<uint16_t>(number);
      matchLine = line;
      if (!lastMatch) break;
    }
    line += length + 1;
  }
  if (match == 0) return 0;
  const size_t rest = wcslen(matchLine) - keyLength;
  LPWSTR copy = allocZeroed<WCHAR>(rest + 1);
  // Running out of memory looks the same to the caller as finding no match.
  if (copy == nullptr) return 0;
  // The terminator is not copied; the zeroed extra character provides it.
  std::memcpy(copy, matchLine + keyLength, rest * sizeof(WCHAR));
  *value = copy;
  return match;
}

// Returns null only when the path is null or not found, or when the basic table cannot be
// allocated. If the section is missing, empty or cannot be loaded, the caller still gets a usable
// table with the built-in values. The result is released with DmeFree.
DmeTable* DmeLoad(LPCWSTR iniPath, int /*unused*/) {
  if (iniPath == nullptr) return nullptr;
  WIN32_FIND_DATAW found;
  // The search serves only to test that the file exists.
  HANDLE search = FindFirstFileW(iniPath, &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  FindClose(search);

  DmeTable* table = allocZeroed<DmeTable>(1);
  if (table == nullptr) return nullptr;
  table->entries = DmeCreateDefaults();
  if (table->entries == nullptr) {
    freeBlock(table);
    return nullptr;
  }
  table->entryCount = kDmeEntryCount;

  WCHAR sectionName[16];
  wsprintfW(sectionName, u"%s,%d", u"DME", 1);
  table->sectionPresent = DmeHasSection(iniPath, sectionName) ? 1 : 0;
  if (table->sectionPresent == 0) return table;

  const DWORD size = GetFileSizeByName(iniPath);
  LPWSTR section = allocZeroed<WCHAR>(size_t(size) + 1);
  if (section == nullptr) return table;
  if (GetPrivateProfileSectionW(sectionName, section, size + 1, iniPath) == 0) {
    freeBlock(section);
    return table;
  }
  for (uint16_t i = 0; i < kDmeEntryCount; ++i) {
    DmeEntry& e = table->entries[i];
    const DmeGroup& g = kDmeGroups[i];
    bool stored = DmeReadAttributes(section, e, g);
    // This must run after the attributes, which supply windowsValue, and before the value names,
    // because it replaces the whole pair array and would discard pairs set from the section.
    if (e.windowsValue == 1 && g.windowsList != nullptr) DmeWindowsPairs(e, g);
    // The call stands on the left of the || so that it runs even when an attribute was already
    // stored.
    stored = DmeReadValueNames(section, e, g) || stored;
    if (stored) e.changed = 1;
  }
  // This setting belongs to no entry, so it is read apart from the loop and kept in the table as
  // its low eight bits.
  int32_t mode = 0;
  if (readNumber(section, kFormDbGroup, u"mode", &mode)) table->formDbMode = uint8_t(mode & 0xFF);
  freeBlock(section);
  return table;
}

// Frees the pair arrays, then the entry array, then the table that points to them. A null table is
// accepted.
void DmeFree(DmeTable** table) {
  if (table == nullptr || *table == nullptr) return;
  freeEntries((*table)->entries, (*table)->entryCount);
  freeBlock(*table);
}

int DmeGetMerge(const DmeTable* table, uint16_t index, int16_t* merge) {
  if (table == nullptr || merge == nullptr || table->entries == nullptr) return kDmeNullArgument;
  // Only the entries from collate to media have a merge attribute; fields and color carry -1 and
  // are refused.
  if (index < kDmeCollate || index > kDmeMedia || index >= table->entryCount) return kDmeBadIndex;
  *merge = table->entries[index].merge;
  return kDmeOk;
}

// Works out a new dmFields mask in steps, where later steps override earlier ones. *out is written
// only at the end, so an error leaves it unchanged.
int DmeAdjustFields(DmeTable** table, DWORD fields, int16_t collate, DWORD* out) {
  if (table == nullptr || *table == nullptr || out == nullptr) return kDmeNullArgument;
  const DmeTable* t = *table;
  if (t->entries == nullptr || t->entryCount < kDmeEntryCount) return kDmeNullArgument;
  DWORD m = fields;
  const DmeEntry& f = t->entries[kDmeFields];
  for (uint16_t i = 0; i < f.pairCount; ++i) {
    const DWORD bit = static_cast<DWORD>(f.pairs[i].driverValue);
    // Application value 1 clears the bit and 2 sets it; anything else, including the initial 0,
    // keeps the caller's bit.
    if (f.pairs[i].appValue == 1) m &= ~bit;
    if (f.pairs[i].appValue == 2) m |= bit;
  }

  int16_t merge = 0;
  int rc = DmeGetMerge(t, kDmeCollate, &merge);
  if (rc != kDmeOk) return rc;
  int32_t translated = 0;
  rc = DmeTranslateValue(t->entries[kDmeCollate], collate, &translated);
  if (rc != kDmeOk) return rc;
  // Merge 1 forces the bit on and 0 forces it off. With 2 the translated collate value decides: 0
  // sets the bit and any other value clears it. Further values leave the bit as it stands.
  if (merge == 2) m = translated == 0 ? (m | DM_COLLATE) : (m & ~DM_COLLATE);
  if (merge == 1) m |= DM_COLLATE;
  if (merge == 0) m &= ~DM_COLLATE;

  struct Bits {
    uint16_t index;
    DWORD bits;
  };
  static constexpr Bits kBits[] = {{kDmeResolution, DM_PRINTQUALITY | DM_YRESOLUTION},
                                   {kDmeBin, DM_DEFAULTSOURCE},
                                   {kDmeMedia, DM_MEDIATYPE}};
  for (const Bits& b : kBits) {
    rc = DmeGetMerge(t, b.index, &merge);
    if (rc != kDmeOk) return rc;
    // These groups overrule the field pairs for their bits: merge 1 sets them and everything else
    // clears them. With the built-in values the resolution and bin bits are set and the media bit
    // is cleared.
    m = merge == 1 ? (m | b.bits) : (m & ~b.bits);
  }
  *out = m;
  return kDmeOk;
}

// Rewrites the collate, bin and media values in place from application to driver numbers, whatever
// dmFields says. With the Windows bin list, a dmDefaultSource of 14 becomes 1. The steps run in
// order, so an error leaves the fields before it already converted.
int DmeConvertDevmode(DmeTable** table, DEVMODEW* devmode) {
  if (table == nullptr || *table == nullptr || devmode == nullptr) return kDmeNullArgument;
  const DmeTable* t = *table;
  if (t->entries == nullptr || t->entryCount < kDmeEntryCount) return kDmeNullArgument;
  int32_t v = 0;
  int rc = DmeTranslateValue(t->entries[kDmeCollate], devmode->dmCollate, &v);
  if (rc != kDmeOk) return rc;
  devmode->dmCollate = static_cast<short>(v);
  rc = DmeTranslateValue(t->entries[kDmeBin], devmode->dmDefaultSource, &v);
  if (rc != kDmeOk) return rc;
  devmode->dmDefaultSource = static_cast<short>(v);
  rc = DmeTranslateValue(t->entries[kDmeMedia], static_cast<int32_t>(devmode->dmMediaType), &v);
  if (rc != kDmeOk) return rc;
  devmode->dmMediaType = static_cast<DWORD>(v);
  return kDmeOk;
}

// Lists only the remapped bins, as one block that the caller owns. The unmodified Windows list
// yields 7 pairs and the initial identity pairs yield none, which is a success with a null list.
int DmeGetBinList(DmeTable** table, int /*unused*/, uint16_t* count, DmeBinPair** pairs) {
  if (table == nullptr || *table == nullptr || count == nullptr || pairs == nullptr)
    return kDmeNullArgument;
  const DmeTable* t = *table;
  if (t->entries == nullptr || t->entryCount <= kDmeBin) return kDmeNullArgument;
  const DmeEntry& bin = t->entries[kDmeBin];
  uint16_t n = 0;
  // Counts first so that the list can be allocated in one piece; the loop below must use the same
  // condition or it would overrun the block.
  for (uint16_t i = 0; i < bin.pairCount; ++i) n += bin.pairs[i].differs == 1;
  *count = 0;
  *pairs = nullptr;
  if (n == 0) return kDmeOk;
  DmeBinPair* list = allocZeroed<DmeBinPair>(n);
  // The outputs were already set to 0 and null, so the caller sees an empty list on this error.
  if (list == nullptr) return kDmeOutOfMemory;
  for (uint16_t i = 0, k = 0; i < bin.pairCount; ++i)
    if (bin.pairs[i].differs == 1) list[k++] = {bin.pairs[i].driverValue, bin.pairs[i].appValue};
  *count = n;
  *pairs = list;
  return kDmeOk;
}

}  // namespace Qvpf
