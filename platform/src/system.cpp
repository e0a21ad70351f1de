// platform/src/system.cpp - version, processor, locale and UI languages

#include "win/error.h"
#include "win/system.h"
#include "win/text.h"

#include "host/system.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The values of the locales the host knows.
struct LocaleRow {
  // The key of a row. All other fields, numeric ones too, are text, because GetLocaleInfoW hands
  // out text and parses it only when a number is asked for.
  LCID id;
  const char16_t* name;
  const char16_t* iso639;
  const char16_t* iso3166;
  const char16_t* abbrev;
  const char16_t* country;
  const char16_t* measure;  // 0 metric, 1 U.S.
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* list;
  const char16_t* date;   // 0 month-day-year, 1 day-month-year, 2 year-month-day
  const char16_t* paper;  // 1 letter, 9 A4
  const char16_t* ansiCodePage;
};

// A locale must have a row here to be known at all: localeRow finds nothing for other ids and
// GetLocaleInfoW then fails.
constexpr LocaleRow kLocales[] = {
    {0x0409, u"en-US", u"en", u"US", u"ENU", u"1", u"1", u".", u",", u",", u"0", u"1", u"1252"},
    {0x0809, u"en-GB", u"en", u"GB", u"ENG", u"44", u"0", u".", u",", u",", u"1", u"9", u"1252"},
    {0x0407, u"de-DE", u"de", u"DE", u"DEU", u"49", u"0", u",", u".", u";", u"1", u"9", u"1252"},
    {0x040C, u"fr-FR", u"fr", u"FR", u"FRA", u"33", u"0", u",", u"\u00a0", u";", u"1", u"9",
     u"1252"},
    {0x0411, u"ja-JP", u"ja", u"JP", u"JPN", u"81", u"0", u".", u",", u",", u"2", u"9", u"932"},
    {0x0804, u"zh-CN", u"zh", u"CN", u"CHS", u"86", u"0", u".", u",", u",", u"2", u"9", u"936"},
    {0x0404, u"zh-TW", u"zh", u"TW", u"CHT", u"886", u"0", u".", u",", u",", u"2", u"9", u"950"},
    {0x0412, u"ko-KR", u"ko", u"KR", u"KOR", u"82", u"0", u".", u",", u",", u"2", u"9", u"949"},
    {0x041E, u"th-TH", u"th", u"TH", u"THA", u"66", u"0", u".", u",", u",", u"1", u"9", u"874"},
    {0x042A, u"vi-VN", u"vi", u"VN", u"VIT", u"84", u"0", u",", u".", u",", u"1", u"9", u"1258"},
};

// Date and time texts of the same locales: the short date and time patterns, the AM and
// PM designators, the day names from Monday and their abbreviations.
struct LocaleTimeRow {
  LCID id;
  const char16_t* shortDate;
  const char16_t* timeFormat;
  const char16_t* am;
  const char16_t* pm;
  // Index 0 is Monday, in step with LOCALE_SDAYNAME1; the abbreviations follow the same order.
  const char16_t* days[7];
  const char16_t* abbrevDays[7];
};

// Covers only some of the locales in kLocales. For one without a row, such as ko-KR, localeText
// still serves the values of LocaleRow but reports dates, times and day names as unknown.
constexpr LocaleTimeRow kLocaleTimes[] = {
    {0x0409, u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM",
     {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
     {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"}},
    {0x0809, u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM",
     {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
     {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"}},
    {0x0407, u"dd.MM.yyyy", u"HH:mm:ss", u"", u"",
     {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
     {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"}},
    {0x040C, u"dd/MM/yyyy", u"HH:mm:ss", u"", u"",
     {u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"},
     {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."}},
    {0x0411, u"yyyy/MM/dd", u"H:mm:ss", u"\u5348\u524d", u"\u5348\u5f8c",
     {u"\u6708\u66dc\u65e5", u"\u706b\u66dc\u65e5", u"\u6c34\u66dc\u65e5", u"\u6728\u66dc\u65e5",
      u"\u91d1\u66dc\u65e5", u"\u571f\u66dc\u65e5", u"\u65e5\u66dc\u65e5"},
     {u"\u6708", u"\u706b", u"\u6c34", u"\u6728", u"\u91d1", u"\u571f", u"\u65e5"}},
    {0x0804, u"yyyy/M/d", u"H:mm:ss", u"\u4e0a\u5348", u"\u4e0b\u5348",
     {u"\u661f\u671f\u4e00", u"\u661f\u671f\u4e8c", u"\u661f\u671f\u4e09", u"\u661f\u671f\u56db",
      u"\u661f\u671f\u4e94", u"\u661f\u671f\u516d", u"\u661f\u671f\u65e5"},
     {u"\u5468\u4e00", u"\u5468\u4e8c", u"\u5468\u4e09", u"\u5468\u56db", u"\u5468\u4e94", u"\u5468\u516d",
      u"\u5468\u65e5"}},
};

const LocaleTimeRow* localeTimeRow(LCID id) {
  for (const auto& row : kLocaleTimes)
    if (row.id == id) return &row;
  return nullptr;
}

const LocaleRow* localeRow(LCID id) {
  for (const auto& row : kLocales)
    if (row.id == id) return &row;
  return nullptr;
}

// What the host pretends the machine to be. Every field is read and written under lock; readers
// copy what they need and release it, or hold it for a short fill.
struct SystemState {
  std::mutex lock;
  DWORD major = 10, minor = 0, build = 19045;
  WORD servicePackMajor = 0;
  std::u16string servicePack;
  WORD nativeArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  LCID userLocale = 0x0409;
  std::map<DWORD, std::u16string> overrides;
  std::vector<std::u16string> uiLanguages{u"en-US"};
};

// Built on first use, so it is ready even when another static initializer asks for it.
SystemState& systemState() {
  static SystemState s;
  return s;
}

// Puts back the same values as the initializers in SystemState. The two lists must be changed
// together, or a reset would leave a state that differs from a fresh start.
const bool kSystemResetRegistered = host::registerReset([] {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  s.major = 10;
  s.minor = 0;
  s.build = 19045;
  s.servicePackMajor = 0;
  s.servicePack.clear();
  s.nativeArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  s.userLocale = 0x0409;
  s.overrides.clear();
  s.uiLanguages = {u"en-US"};
});

// The architecture this code was built for, told by pointer size. It stays fixed, while
// SystemState::nativeArchitecture can be set by the host; IsWow64Process compares the two.
constexpr WORD kBuildArchitecture =
    sizeof(void*) == 8 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;

// Shared by GetSystemInfo and GetNativeSystemInfo, which differ only in the architecture they
// pass. The address range follows the pointer size of the build, not that architecture.
void fillSystemInfo(LPSYSTEM_INFO info, WORD architecture) {
  if (info == nullptr) return;
  *info = SYSTEM_INFO{};
  info->u.s.wProcessorArchitecture = architecture;
  info->dwPageSize = 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t{0x10000});
  info->lpMaximumApplicationAddress =
      reinterpret_cast<LPVOID>(sizeof(void*) == 8 ? uintptr_t(0x7FFFFFFEFFFFULL) : 0x7FFEFFFFu);
  // One bit for each processor: 0xF has four bits set and must agree with the count of 4 below.
  info->dwActiveProcessorMask = 0xF;
  info->dwNumberOfProcessors = 4;
  info->dwProcessorType = architecture == PROCESSOR_ARCHITECTURE_INTEL ? 586 : 8664;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 6;
}

// The types whose text GetLocaleInfoW may turn into a DWORD. A type missing here is refused with
// LOCALE_RETURN_NUMBER.
bool isNumeric(LCTYPE type) {
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_ICOUNTRY:
    case LOCALE_IMEASURE:
    case LOCALE_IDATE:
    case LOCALE_IPAPERSIZE:
    case LOCALE_IDEFAULTANSICODEPAGE: return true;
    default: return false;
  }
}

// The text of \p type for \p row; false for a type the host does not know.
bool localeText(const LocaleRow& row, LCTYPE type, std::u16string& out) {
  switch (type) {
    case LOCALE_ILANGUAGE: {
      WCHAR hex[8];
      // Four hexadecimal digits with leading zeros, so 0x0409 becomes "0409". The ids in kLocales
      // have at most four digits, so the text and its terminator fit the buffer.
      wsprintfW(hex, u"%04x", row.id);
      out = hex;
      return true;
    }
    case LOCALE_SNAME: out = row.name; return true;
    case LOCALE_SISO639LANGNAME: out = row.iso639; return true;
    case LOCALE_SISO3166CTRYNAME: out = row.iso3166; return true;
    case LOCALE_SABBREVLANGNAME: out = row.abbrev; return true;
    case LOCALE_ICOUNTRY: out = row.country; return true;
    case LOCALE_IMEASURE: out = row.measure; return true;
    case LOCALE_SDECIMAL: out = row.decimal; return true;
    case LOCALE_STHOUSAND: out = row.thousand; return true;
    case LOCALE_SLIST: out = row.list; return true;
    case LOCALE_IDATE: out = row.date; return true;
    case LOCALE_IPAPERSIZE: out = row.paper; return true;
    case LOCALE_IDEFAULTANSICODEPAGE: out = row.ansiCodePage; return true;
    case LOCALE_FONTSIGNATURE: out.assign(16, u'\0'); return true;  // no right-to-left bits
    default: break;
  }
  // The types handled above need only the locale row; the ones from here on also need a row in
  // kLocaleTimes.
  const LocaleTimeRow* time = localeTimeRow(row.id);
  if (time == nullptr) return false;
  // The seven day types have consecutive values, so the offset from the first is the index:
  // LOCALE_SDAYNAME1 + 2 gives days[2], "Wednesday" for en-US.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) {
    out = time->days[type - LOCALE_SDAYNAME1];
    return true;
  }
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
    out = time->abbrevDays[type - LOCALE_SABBREVDAYNAME1];
    return true;
  }
  switch (type) {
    case LOCALE_SSHORTDATE: out = time->shortDate; return true;
    case LOCALE_STIMEFORMAT: out = time->timeFormat; return true;
    case LOCALE_S1159: out = time->am; return true;
    case LOCALE_S2359: out = time->pm; return true;
    default: return false;
  }
}

// Compares without regard to case, so "EN-us" finds 0x0409. Zero means that the name is not in
// kLocales, and callers must deal with that.
LANGID langIdOfName(const std::u16string& name) {
  for (const auto& row : kLocales)
    if (lstrcmpiW(row.name, name.c_str()) == 0) return LANGIDFROMLCID(row.id);
  return 0;
}

}  // namespace

namespace host {

void setOsVersion(DWORD major, DWORD minor, DWORD build, WORD servicePackMajor,
                  std::u16string servicePack) {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  s.major = major;
  s.minor = minor;
  s.build = build;
  s.servicePackMajor = servicePackMajor;
  s.servicePack = std::move(servicePack);
}

void setNativeProcessorArchitecture(WORD architecture) {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  s.nativeArchitecture = architecture;
}

void setUserLocale(LCID locale) {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  // Stored without a check. With an id that kLocales lacks, GetLocaleInfoW fails for the default
  // locales too.
  s.userLocale = locale;
}

void setLocaleInfo(DWORD type, std::u16string value) {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  // Overrides apply to the user locale only, and the key is the plain type without flag bits, as
  // GetLocaleInfoW looks it up. A numeric type needs its value as text, such as u"0" for metric.
  s.overrides[type] = std::move(value);
}

// The order matters: GetUserDefaultUILanguage takes the first name, and
// GetUserPreferredUILanguages lists them as given here.
void setUiLanguages(std::vector<std::u16string> languages) {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  s.uiLanguages = std::move(languages);
}

}  // namespace host

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  // The caller states by the size which of the two structures it passes; any other size is
  // refused, since the fill below would not know how far it may write.
  if (info == nullptr || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                          info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  info->dwMajorVersion = s.major;
  info->dwMinorVersion = s.minor;
  info->dwBuildNumber = s.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  // At most 127 characters are copied into the zeroed field, which leaves the last one as
  // terminator; copy() writes none itself.
  s.servicePack.copy(info->szCSDVersion, std::min<size_t>(s.servicePack.size(), 127));
  // The larger structure begins with the same fields as the smaller one, so only its additional
  // tail is filled here, and only if the size promises that it is there.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = s.servicePackMajor;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0x0100;  // single user
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

// Each type bit owns three bits of the mask, at three times its bit number. VER_MAJORVERSION is
// bit 1, so VER_GREATER_EQUAL (3) becomes 3 << 3 = 0x18. The old three bits are cleared first, so
// a later call for the same type replaces its condition.
ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  for (int bit = 0; bit < 8; ++bit)
    if ((typeMask & (1u << bit)) != 0) {
      conditionMask &= ~(ULONGLONG{7} << (bit * 3));
      conditionMask |= ULONGLONG(condition & 7) << (bit * 3);
    }
  return conditionMask;
}

namespace {

// The reverse of VerSetConditionMask for a single type: mask 0x18 and VER_MAJORVERSION give back
// 3. A value that is not exactly one of the eight type bits gives 0, which holds() takes as false.
BYTE conditionOf(DWORDLONG mask, DWORD type) {
  for (int bit = 0; bit < 8; ++bit)
    if (type == (1u << bit)) return static_cast<BYTE>((mask >> (bit * 3)) & 7);
  return 0;
}

bool holds(int64_t have, int64_t want, BYTE condition) {
  switch (condition) {
    case VER_EQUAL: return have == want;
    case VER_GREATER: return have > want;
    case VER_GREATER_EQUAL: return have >= want;
    case VER_LESS: return have < want;
    case VER_LESS_EQUAL: return have <= want;
    default: return false;
  }
}

}  // namespace

BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask) {
  if (info == nullptr || typeMask == 0 || conditionMask == 0) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  // The system side comes from GetVersionExW, so both calls answer from the same state. The size
  // must be set first, as it selects the larger structure.
  OSVERSIONINFOEXW have{};
  have.dwOSVersionInfoSize = sizeof have;
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&have));
  bool ok = true;
  // Major, minor and service pack form one hierarchy under the highest one's condition.
  struct Level {
    DWORD type;
    DWORD have, want;
  };
  const Level levels[] = {
      {VER_MAJORVERSION, have.dwMajorVersion, info->dwMajorVersion},
      {VER_MINORVERSION, have.dwMinorVersion, info->dwMinorVersion},
      {VER_SERVICEPACKMAJOR, have.wServicePackMajor, info->wServicePackMajor},
      {VER_SERVICEPACKMINOR, have.wServicePackMinor, info->wServicePackMinor},
  };
  BYTE condition = 0;
  bool decided = false;
  // The levels run from most to least significant, and the first that differs decides. With
  // version 10.0 and 6.1 wanted under VER_GREATER_EQUAL, 10 against 6 settles it as true; minor 0
  // against 1 is never compared, which alone would have failed.
  for (const auto& l : levels) {
    if ((typeMask & l.type) == 0) continue;
    // Only the first requested level sets the condition; those of the lower levels are not read
    // once it is nonzero.
    if (condition == 0) condition = conditionOf(conditionMask, l.type);
    if (l.have != l.want) {
      ok = holds(l.have, l.want, condition);
      decided = true;
      break;
    }
  }
  // With every requested level equal, the condition itself decides: VER_EQUAL, VER_GREATER_EQUAL
  // and VER_LESS_EQUAL hold for two equal values, VER_GREATER and VER_LESS do not.
  if (!decided && condition != 0) ok = holds(0, 0, condition);  // all equal
  // Build, platform and product type stand outside the hierarchy: each is compared under its own
  // condition, and the first failure skips the rest.
  if (ok && (typeMask & VER_BUILDNUMBER) != 0)
    ok =
        holds(have.dwBuildNumber, info->dwBuildNumber, conditionOf(conditionMask, VER_BUILDNUMBER));
  if (ok && (typeMask & VER_PLATFORMID) != 0)
    ok = holds(have.dwPlatformId, info->dwPlatformId, conditionOf(conditionMask, VER_PLATFORMID));
  if (ok && (typeMask & VER_PRODUCT_TYPE) != 0)
    ok = holds(have.wProductType, info->wProductType, conditionOf(conditionMask, VER_PRODUCT_TYPE));
  if (!ok) {
    SetLastError(ERROR_OLD_WIN_VERSION);
    return FALSE;
  }
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) { fillSystemInfo(info, kBuildArchitecture); }

void GetNativeSystemInfo(LPSYSTEM_INFO info) {
  WORD arch;
  {
    auto& s = systemState();
    std::lock_guard<std::mutex> g(s.lock);
    arch = s.nativeArchitecture;
  }
  fillSystemInfo(info, arch);
}

// True only for a 32-bit build on a native architecture other than Intel 32-bit. A 64-bit build
// reports FALSE whatever the host has set. The process handle plays no part.
BOOL IsWow64Process(HANDLE /*process*/, PBOOL wow64) {
  if (wow64 == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  *wow64 = kBuildArchitecture == PROCESSOR_ARCHITECTURE_INTEL &&
                   s.nativeArchitecture != PROCESSOR_ARCHITECTURE_INTEL
               ? TRUE
               : FALSE;
  return TRUE;
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars) {
  // A null buffer is allowed only with a size of 0, which asks for the length needed.
  if (chars < 0 || (data == nullptr && chars != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The flag bits are taken off, so the rest can be compared with plain types and looked up in the
  // overrides; the flags themselves are read from type.
  LCTYPE base = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER | 0x40000000u);
  bool number = (type & LOCALE_RETURN_NUMBER) != 0;
  LCID user;
  // Copied together with the user locale under one lock, so both belong to the same state and the
  // rest runs without holding it.
  std::map<DWORD, std::u16string> overrides;
  {
    auto& s = systemState();
    std::lock_guard<std::mutex> g(s.lock);
    user = s.userLocale;
    overrides = s.overrides;
  }
  LCID id = locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0 ? user
            : locale == LOCALE_INVARIANT                                                    ? 0x0409
                                         : locale;
  const LocaleRow* row = localeRow(id);
  std::u16string text;
  if (row == nullptr || !localeText(*row, base, text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An override replaces a text that the locale has; it does not add an unknown type, since
  // localeText has failed by then. Naming the user's locale by its id gets the overrides too,
  // unless the caller sets LOCALE_NOUSEROVERRIDE.
  if (id == user && (type & LOCALE_NOUSEROVERRIDE) == 0) {
    auto it = overrides.find(base);
    if (it != overrides.end()) text = it->second;
  }
  if (number) {
    if (!isNumeric(base)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // Sizes are counted in characters even for a number: a DWORD of 4 bytes fills two 2-byte
    // characters, and 2 is also the value returned.
    constexpr int kChars = sizeof(DWORD) / sizeof(WCHAR);
    if (chars == 0) return kChars;
    if (chars < kChars) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // The language id is the one numeric type kept in hexadecimal: "0409" must be read as 0x0409,
    // which is 1033, and base 10 would make it 409.
    DWORD value =
        static_cast<DWORD>(wcstoul(text.c_str(), nullptr, base == LOCALE_ILANGUAGE ? 16 : 10));
    // Copied bytewise because the caller's buffer is a character array and need not be aligned for
    // a DWORD.
    std::memcpy(data, &value, sizeof value);
    return kChars;
  }
  if (base == LOCALE_FONTSIGNATURE) {
    // Binary: the signature's 16 characters, no terminator.
    text.resize(16, u'\0');
    if (chars == 0) return 16;
    if (chars < 16) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    text.copy(data, 16);
    return 16;
  }
  // Counts the terminator, so "en-US" needs 6. The same number is returned for a size query and
  // for a successful copy.
  int need = static_cast<int>(text.size() + 1);
  if (chars == 0) return need;
  if (chars < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(data, text.size());
  data[text.size()] = 0;
  return need;
}

LCID GetUserDefaultLCID() {
  auto& s = systemState();
  std::lock_guard<std::mutex> g(s.lock);
  return s.userLocale;
}
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(GetUserDefaultLCID()); }
// The host keeps one locale only, so the system and thread defaults are the user's and follow
// setUserLocale.
LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }
LANGID GetSystemDefaultLangID() { return GetUserDefaultLangID(); }
LCID GetThreadLocale() { return GetUserDefaultLCID(); }

LANGID GetUserDefaultUILanguage() {
  std::vector<std::u16string> languages;
  {
    auto& s = systemState();
    std::lock_guard<std::mutex> g(s.lock);
    languages = s.uiLanguages;
  }
  LANGID id = languages.empty() ? 0 : langIdOfName(languages[0]);
  // An empty list or a first language missing from kLocales falls back to 0x0409, so the result is
  // never 0.
  return id != 0 ? id : LANGID{0x0409};
}

// Builds the whole list first, then either reports its size or copies it. Flags of 0 mean names;
// asking for ids and names together is refused.
BOOL GetUserPreferredUILanguages(DWORD flags, PULONG languageCount, PZZWSTR buffer,
                                 PULONG bufferChars) {
  if (languageCount == nullptr || bufferChars == nullptr ||
      (flags & ~(MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME)) != 0 ||
      flags == (MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::u16string> languages;
  {
    auto& s = systemState();
    std::lock_guard<std::mutex> g(s.lock);
    languages = s.uiLanguages;
  }
  std::u16string list;
  for (const auto& name : languages) {
    if ((flags & MUI_LANGUAGE_ID) != 0) {
      WCHAR hex[8];
      wsprintfW(hex, u"%04X", langIdOfName(name));
      list += hex;
    } else {
      list += name;
    }
    list += u'\0';
  }
  // A second terminator closes the list. "en-US" and "de-DE" take 6 characters each with their own
  // terminators, and this one makes 13, the size reported.
  list += u'\0';
  *languageCount = static_cast<ULONG>(languages.size());
  if (buffer == nullptr) {
    *bufferChars = static_cast<ULONG>(list.size());
    return TRUE;
  }
  // The needed size is stored on this failure too, so the caller can enlarge its buffer and call
  // again.
  if (*bufferChars < list.size()) {
    *bufferChars = static_cast<ULONG>(list.size());
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  list.copy(buffer, list.size());
  *bufferChars = static_cast<ULONG>(list.size());
  return TRUE;
}
