// pf/render/xl/src/font_subst.cpp - device fonts standing in for TrueType fonts

#include "qvrender/font_subst.h"

#include "qvrender/rm_lock.h"
#include "qvrender/rm_spool.h"
#include "win/memory.h"

#include <cstdlib>
#include <cstring>

namespace Qvpf {

namespace font_subst {

// Faces that print alike; a leading "@" marks a vertical-writing face.
const char16_t* const kGroup0[] = {u"QV リョービ 本明朝-L", u"平成明朝", u"ＭＳ 明朝", nullptr};
const char16_t* const kGroup1[] = {u"QV リョービ P本明朝-L", u"ＭＳ Ｐ明朝", nullptr};
const char16_t* const kGroup2[] = {u"@QV リョービ 本明朝-L", u"@平成明朝", u"@ＭＳ 明朝", nullptr};
const char16_t* const kGroup3[] = {u"@QV リョービ P本明朝-L", u"@ＭＳ Ｐ明朝", nullptr};
const char16_t* const kGroup4[] = {u"QV リョービ ゴシック-B", u"平成角ゴシック", u"ＭＳ ゴシック",
                                   nullptr};
const char16_t* const kGroup5[] = {u"QV リョービ Pゴシック-B", u"ＭＳ Ｐゴシック", nullptr};
const char16_t* const kGroup6[] = {u"@QV リョービ ゴシック-B", u"@平成角ゴシック",
                                   u"@ＭＳ ゴシック", nullptr};
const char16_t* const kGroup7[] = {u"@QV リョービ Pゴシック-B", u"@ＭＳ Ｐゴシック", nullptr};
// Entries match by prefix, so "Helv" also covers longer names such as "Helvetica Narrow". Each
// list must end in nullptr, where the searches stop.
const char16_t* const kGroup8[] = {u"Arial", u"CS Triumvirate", u"Helv", u"Helvetica", u"Swiss",
                                   nullptr};
const char16_t* const kGroup9[] = {u"Courier New", u"CS Courier", u"Courier", nullptr};
const char16_t* const kGroup10[] = {u"Times New Roman", u"CS Times Roman", u"Tms Rmn",
                                    u"Times Roman",     u"TimesRoman",     u"Times",
                                    u"TmsRmn",          u"Varitimes",      u"Dutch",
                                    u"TimesNewRomanPS", nullptr};
const char16_t* const kGroup11[] = {u"Bookman Old Style", u"ITC Bookman", u"Bookman", nullptr};
const char16_t* const kGroup12[] = {u"Century", u"Classic", nullptr};
const char16_t* const kGroup13[] = {u"Century Schoolbook", u"NewCenturySchlbk",
                                    u"NewCenturySchoolBook", u"New Century SchoolBook",
                                    u"CenturySchoolBook", nullptr};
const char16_t* const kGroup14[] = {u"Book Antiqua", u"Modern", u"Bookman Antiqua",
                                    u"Zapf Calligraphic", u"ZapfCalligraphic", u"Paratino",
                                    nullptr};
// The position is the group number that FontEquivTableGet takes, and the order decides which group
// FindGroup reports.
const char16_t* const* const kGroups[kFontEquivGroups] = {
    kGroup0, kGroup1, kGroup2,  kGroup3,  kGroup4,  kGroup5,  kGroup6, kGroup7,
    kGroup8, kGroup9, kGroup10, kGroup11, kGroup12, kGroup13, kGroup14};

// Swiss faces that also fit a Roman, and those that fit a Modern device font.
const char16_t* const kSwissAsRoman[] = {u"Century", u"Century Gothic", u"Colonna MT",
                                         u"Footlight MT Light", u"Garamond", nullptr};
const char16_t* const kSwissAsModern[] = {u"Arial", u"Arial Black", u"Arial Narrow",
                                          u"Arial Rounded MT Bold", u"Kino MT", nullptr};

// Only ASCII letters are folded; full-width letters such as "Ｐ" must agree exactly.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

size_t Length(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

bool EqualExact(const char16_t* a, const char16_t* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == 0) return true;
  return false;
}

bool EqualNoCase(const char16_t* a, const char16_t* b) {
  for (; LowerAscii(*a) == LowerAscii(*b); ++a, ++b)
    if (*a == 0) return true;
  return false;
}

// Agreement ignoring ASCII case over the length of the shorter name.
bool FontNamePrefixCompare(const char16_t* a, const char16_t* b) {
  // An empty name agrees with everything, so callers must rule it out first, as FontMatchDevice
  // and FontScoreName do.
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  return true;
}

// The group must be below kFontEquivGroups; it is not checked here.
bool FontGroupContains(DWORD group, const char16_t* name) {
  for (const char16_t* const* entry = kGroups[group]; *entry != nullptr; ++entry)
    if (FontNamePrefixCompare(*entry, name)) return true;
  return false;
}

// Compares whole names, unlike the groups: "Arial Black" needs its own entry beside "Arial".
bool InList(const char16_t* const* list, const char16_t* name) {
  for (; *list != nullptr; ++list)
    if (EqualNoCase(*list, name)) return true;
  return false;
}

// The first group with an entry matching the face; kFontEquivGroups for none.
DWORD FindGroup(const char16_t* face) {
  // A face can fit several groups by prefix, and the lowest number wins: "Century Schoolbook"
  // already agrees with "Century" in group 12, before group 13 is reached.
  for (DWORD g = 0; g < kFontEquivGroups; ++g)
    if (FontGroupContains(g, face)) return g;
  return kFontEquivGroups;
}

bool IsWestern(BYTE charset) {
  // The Windows charsets ANSI, default, symbol and OEM, which the scoring treats as one.
  return charset == 0 || charset == 1 || charset == 2 || charset == 255;
}

// One unsigned byte a device font, on the stack up to 80 fonts.
class ScoreArray {
 public:
  explicit ScoreArray(DWORD count) : m_count(count) {
    if (count <= kFontSubstStackScores) {
      m_scores = m_local;
    } else {
      // Zeroed like the local array, because scoring adds to what is there. If this fails, ok()
      // returns false and the scores must not be touched.
      m_heap = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, count));
      m_scores = m_heap;
    }
  }
  ~ScoreArray() {
    if (m_heap != nullptr) GlobalFree(m_heap);
  }
  // A copy would point at the other object's local array or free its heap block a second time.
  ScoreArray(const ScoreArray&) = delete;
  ScoreArray& operator=(const ScoreArray&) = delete;

  bool ok() const { return m_scores != nullptr; }
  BYTE& operator[](DWORD i) { return m_scores[i]; }
  BYTE max() const {
    BYTE m = 0;
    for (DWORD i = 0; i < m_count; ++i)
      if (m_scores[i] > m) m = m_scores[i];
    return m;
  }
  // The lowest index wins a tie, so the order of the device fonts matters.
  DWORD firstAt(BYTE value) const {
    for (DWORD i = 0; i < m_count; ++i)
      if (m_scores[i] == value) return i;
    return 0;
  }

 private:
  DWORD m_count;
  BYTE m_local[kFontSubstStackScores] = {};
  BYTE* m_heap = nullptr;
  BYTE* m_scores = nullptr;
};

// Adds 16 to the leading fonts whose charset suits. Non-Western charsets must be equal; Western
// ones suit each other. If nothing suits, the maximum stays the same, which FontSubstLookup takes
// as no match.
void FontScoreCharset(ScoreArray& scores, DWORD count, DeviceFontEntry** fonts,
                      const IFIMETRICS* ifi) {
  // Taken before the loop, since the additions below would move the maximum.
  const BYTE top = scores.max();
  const bool western = IsWestern(ifi->jWinCharSet);
  for (DWORD i = 0; i < count; ++i) {
    if (scores[i] != top) continue;
    const BYTE cs = fonts[i]->charset;
    if ((western && IsWestern(cs)) || (!western && !IsWestern(cs) && cs == ifi->jWinCharSet))
      scores[i] = static_cast<BYTE>(scores[i] + 16);
  }
}

// Ranks only the fonts that share the top score, by slant and weight. At most 57 + 30 + 10 = 97 is
// added.
void FontScoreStyle(ScoreArray& scores, DWORD count, DeviceFontEntry** fonts, FONTOBJ* font,
                    const IFIMETRICS* ifi) {
  const BYTE top = scores.max();
  const bool wantItalic = (font->flFontType & FO_SIM_ITALIC) != 0 || (ifi->fsSelection & 1) != 0;
  for (DWORD i = 0; i < count; ++i) {
    if (scores[i] != top) continue;
    const DeviceFontEntry* d = fonts[i];
    const bool italic = d->italic != 0;
    // An upright font for a wanted italic costs 12 points, while an italic one for wanted upright
    // loses all 57.
    const int italicPart = wantItalic == italic ? 57 : (wantItalic ? 45 : 0);
    // A device font no heavier than wanted earns 30. With matching slant, a wanted 700 gives a 400
    // font 57 + 30 - 3 + 10 = 94, but a wanted 400 gives a 700 font only 57 + 0 - 3 + 10 = 64.
    const int weightPart = ifi->usWinWeight >= d->weight ? 30 : 0;
    const int distance = std::abs(static_cast<int>(ifi->usWinWeight) - d->weight) / 100;
    scores[i] = static_cast<BYTE>(scores[i] + italicPart + weightPart - distance + 10);
  }
}

// Adds 2 for a name in the face's group, 4 for an equal name outside it, and 1 for any other of
// the same writing direction. The group is tested first, so for the face "Arial" the device fonts
// "Arial" and "Helvetica" both get 2.
int FontScoreName(ScoreArray& scores, DWORD count, DeviceFontEntry** fonts,
                  const char16_t* face) {
  DWORD group = kFontEquivGroups;
  {
    RmLockScope lock(kRmLockStartDoc);
    group = FindGroup(face);
  }
  const bool vertical = face[0] == u'@';
  for (DWORD i = 0; i < count; ++i) {
    const char16_t* name = fonts[i]->name;
    // The scores are only partly filled at this point, so the caller must drop them.
    if (name[0] == 0) return kFontSubstInvalid;
    // Vertical and horizontal faces do not stand in for each other here; the font keeps its score
    // without a point.
    if ((name[0] == u'@') != vertical) continue;
    bool inGroup = false;
    if (group < kFontEquivGroups) {
      RmLockScope lock(kRmLockStartDoc);
      inGroup = FontGroupContains(group, name);
    }
    if (inGroup)
      scores[i] = static_cast<BYTE>(scores[i] + 2);
    else if (EqualNoCase(name, face))
      scores[i] = static_cast<BYTE>(scores[i] + 4);
    else
      scores[i] = static_cast<BYTE>(scores[i] + 1);
  }
  return 0;
}

BYTE FontScoreFamily(const DeviceFontEntry* d, const IFIMETRICS* ifi, const char16_t* face) {
  const BYTE dp = d->pitchAndFamily;
  const BYTE tp = ifi->jWinPitchAndFamily;
  int score = 0;
  // A set low bit in the device font's byte means variable pitch, which is 2 in the TrueType
  // font's byte; a clear bit goes with fixed pitch, 1. A font with default pitch, 0, earns
  // nothing.
  if (((dp & 1) != 0 && (tp & 3) == 2) || ((dp & 1) == 0 && (tp & 3) == 1)) score += 16;
  if ((dp & 0xF0) == (tp & 0xF0)) score += 8;
  // The family values are 0x10 Roman, 0x20 Swiss and 0x30 Modern. These 4 points need differing
  // families and the 8 above equal ones, so 16 + 8 = 24 is the highest sum.
  if ((tp & 0xF0) == 0x20) {
    if (((dp & 0xF0) == 0x10 && InList(kSwissAsRoman, face)) ||
        ((dp & 0xF0) == 0x30 && InList(kSwissAsModern, face)))
      score += 4;
  }
  return static_cast<BYTE>(score);
}

bool AllPresent(DWORD count, DeviceFontEntry** fonts) {
  for (DWORD i = 0; i < count; ++i)
    if (fonts[i] == nullptr) return false;
  return true;
}

}  // namespace font_subst

// Follows the printer's substitution table: the device font must carry the substitute's exact name
// and also suit in charset. Style then decides between fonts of the same name.
int FontSubstLookup(LPWSTR* tableCache, FONTOBJ* font, LPCWSTR faceName, HANDLE printer,
                    PVOID /*unused*/, DWORD deviceCount, DeviceFontEntry** deviceFonts,
                    DWORD* outIndex) {
  using namespace font_subst;
  if (tableCache == nullptr || font == nullptr || faceName == nullptr || deviceFonts == nullptr ||
      outIndex == nullptr)
    return kFontSubstInvalid;
  if (deviceCount == 0 || faceName[0] == 0) return kFontSubstNone;
  if (!AllPresent(deviceCount, deviceFonts)) return kFontSubstInvalid;
  // Loaded on the first call and left in the caller's cache for later ones.
  if (*tableCache == nullptr) *tableCache = RmGetFontSubstTable(printer);
  if (*tableCache == nullptr) return kFontSubstInvalid;
  const char16_t* substitute = RmScanMultiSzPair(*tableCache, faceName);
  if (substitute == nullptr) return kFontSubstNone;

  ScoreArray scores(deviceCount);
  if (!scores.ok()) return kFontSubstNoMemory;
  for (DWORD i = 0; i < deviceCount; ++i) {
    if (deviceFonts[i]->name[0] == 0) return kFontSubstInvalid;
    if (EqualExact(deviceFonts[i]->name, substitute)) scores[i] = 2;
  }
  const BYTE named = scores.max();
  if (named == 0) return kFontSubstNone;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (ifi == nullptr) return kFontSubstNoMetrics;
  FontScoreCharset(scores, deviceCount, deviceFonts, ifi);
  // Named fonts stand at 2 and rise to 18 with a suitable charset. A maximum still at 2 means that
  // none suits, and the substitution is dropped.
  if (scores.max() == named) return kFontSubstNone;
  FontScoreStyle(scores, deviceCount, deviceFonts, font, ifi);
  *outIndex = scores.firstAt(scores.max());
  return kFontSubstChosen;
}

// Tries the substitution table first, then scores all device fonts by charset, name, family and
// style. The scoring has no threshold: unless an error stops it, some font is chosen, however poor
// the match.
int FontMatchDevice(LPWSTR* tableCache, FONTOBJ* font, LPCWSTR faceName, HANDLE printer,
                    PVOID unused, DWORD deviceCount, DeviceFontEntry** deviceFonts,
                    DWORD* outIndex) {
  using namespace font_subst;
  if (tableCache == nullptr || font == nullptr || faceName == nullptr || deviceFonts == nullptr ||
      outIndex == nullptr || deviceCount == 0 || !AllPresent(deviceCount, deviceFonts))
    return kFontSubstInvalid;
  // Any other result, errors included, falls through to the scoring.
  if (FontSubstLookup(tableCache, font, faceName, printer, unused, deviceCount, deviceFonts,
                      outIndex) == kFontSubstChosen)
    return kFontSubstChosen;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (ifi == nullptr) return kFontSubstNoMetrics;

  ScoreArray scores(deviceCount);
  if (!scores.ok()) return kFontSubstNoMemory;
  // Here the charset must be equal; the Western ones are not grouped as in FontScoreCharset.
  for (DWORD i = 0; i < deviceCount; ++i)
    if (deviceFonts[i]->charset == ifi->jWinCharSet) scores[i] = 16;
  const BYTE before = scores.max();
  if (faceName[0] != 0 &&
      FontScoreName(scores, deviceCount, deviceFonts, faceName) == kFontSubstInvalid)
    return kFontSubstInvalid;
  // A rise of one point or less means that no leading font matched by name, so pitch and family
  // decide. With 16 for the charset, 17 leads here, while a group match makes 18 and skips this.
  // An empty face name always gets here.
  if (scores.max() <= before + 1) {
    const BYTE top = scores.max();
    for (DWORD i = 0; i < deviceCount; ++i)
      if (scores[i] == top)
        scores[i] = static_cast<BYTE>(scores[i] + FontScoreFamily(deviceFonts[i], ifi, faceName));
  }
  FontScoreStyle(scores, deviceCount, deviceFonts, font, ifi);
  *outIndex = scores.firstAt(scores.max());
  return kFontSubstChosen;
}

// Returns 1 for success and 0 for failure. The name is a fresh copy that the caller must release
// with GlobalFree.
int FontEquivTableGet(DWORD request, DWORD* count, DWORD group, DWORD index, LPWSTR* name) {
  using namespace font_subst;
  if (request == kFontEquivCount) {
    if (count == nullptr) return 0;
    *count = kFontEquivGroups;
    return 1;
  }
  if (request != kFontEquivName || group >= kFontEquivGroups || name == nullptr) return 0;
  RmLockScope lock(kRmLockStartDoc);
  *name = nullptr;
  const char16_t* const* entries = kGroups[group];
  DWORD n = 0;
  while (entries[n] != nullptr) ++n;
  // An index past the last entry succeeds with a null name, so a caller can count up until it gets
  // null.
  if (index >= n) return 1;
  const size_t chars = Length(entries[index]) + 1;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, chars * sizeof(WCHAR)));
  if (copy == nullptr) return 0;
  std::memcpy(copy, entries[index], chars * sizeof(WCHAR));
  *name = copy;
  return 1;
}

// Serves two passes: with a null buffer it only counts characters, with a buffer it also stores
// the names one after another. The caller must provide room for the full count and set it back to
// zero before the second pass. Returning 1 keeps the enumeration going.
int FontEnumTrueTypeProc(const LOGFONTW* logFont, const TEXTMETRICW* /*metrics*/, DWORD fontType,
                         LPARAM collector) {
  auto* c = reinterpret_cast<FontNameCollector*>(collector);
  if (c == nullptr || logFont == nullptr || (fontType & TRUETYPE_FONTTYPE) == 0) return 1;
  size_t n = 0;
  while (n < LF_FACESIZE && logFont->lfFaceName[n] != 0) ++n;
  if (c->buffer != nullptr) {
    std::memcpy(c->buffer + c->count, logFont->lfFaceName, n * sizeof(WCHAR));
    c->buffer[c->count + n] = 0;
  }
  // The terminator is counted too: "Arial" adds 6.
  c->count += static_cast<DWORD>(n + 1);
  return 1;
}

}  // namespace Qvpf
