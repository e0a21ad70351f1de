// platform/src/crt/crt_time.cpp - the C runtime's _time64, _localtime64_s and wide strftime
// Dates and times are formatted from the platform's locale values (GetLocaleInfoW), the
// short date and time patterns ("M/d/yyyy", "HH:mm:ss") read token by token as Windows
// writes them; the C locale has the runtime's fixed forms.

#include "win/crt.h"

#include "win/error.h"
#include "win/system.h"

#include "clock_state.h"

#include <cerrno>
#include <clocale>
#include <string>

// The locale that _wcreate_locale allocates, _wcsftime_l reads and _free_locale deletes. A null
// pointer to it formats the same way as lcid 0.
struct _locale_struct {
  LCID lcid;  // 0: the C locale
};

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr const char16_t* kCDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};

// Gives an empty string when the query fails, so a missing value adds nothing to the formatted
// text.
std::u16string localeValue(LCID lcid, LCTYPE type) {
  WCHAR buffer[80] = {};
  if (GetLocaleInfoW(lcid, type, buffer, 80) == 0) return {};
  return buffer;
}

// Days since 1970-01-01 to a civil date.
void civilFromDays(int64_t days, int* year, int* month, int* day) {
  // Counts from 0000-03-01 instead, which puts the leap day at the end of the counted year. Day 0
  // becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, which comes out as 1 January 1970.
  days += 719468;
  // Division truncates toward zero, so negative days are moved down first; doe then stays within 0
  // to 146096.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so 10 and 11 are January and February and belong to the next
  // calendar year.
  const unsigned mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (*month <= 2 ? 1 : 0));
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Pads with zeros to at least width digits and never cuts a longer number. The minus sign goes on
// after the padding and is not counted: -7 with width 2 gives "-07".
std::u16string number(int value, int width) {
  std::u16string digits;
  // Negating as unsigned also holds for the smallest int, whose positive value does not fit in an
  // int.
  unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v != 0);
  while (digits.size() < static_cast<size_t>(width)) digits.insert(digits.begin(), u'0');
  if (value < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

// The day name of tm_wday (0 Sunday) in the locale; LOCALE_SDAYNAME1 is Monday.
std::u16string dayName(LCID lcid, int wday, bool abbreviated) {
  // Brings any value into 0 to 6, negative ones too (-1 becomes 6), so the table index below stays
  // in range.
  wday = ((wday % 7) + 7) % 7;
  if (lcid == 0) {
    std::u16string name = kCDays[wday];
    return abbreviated ? name.substr(0, 3) : name;
  }
  const LCTYPE first = abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
  // The locale constants run from Monday, so Sunday (0) maps to offset 6 and Monday (1) to offset
  // 0.
  return localeValue(lcid, first + static_cast<LCTYPE>((wday + 6) % 7));
}

std::u16string designator(LCID lcid, int hour) {
  if (lcid == 0) return hour < 12 ? u"AM" : u"PM";
  return localeValue(lcid, hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
}

// A Windows date or time pattern: runs of d, M, y, h, H, m, s, t; text in single quotes
// ('' a quote); other characters as they stand.
std::u16string applyPattern(const std::u16string& pattern, const std::tm& t, LCID lcid) {
  std::u16string out;
  for (size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    if (c == u'\'') {
      // Copies quoted text without reading its letters as tokens. If the closing quote is missing,
      // the rest of the pattern is literal, and i ends past the size, which stops the outer loop.
      size_t j = i + 1;
      for (; j < pattern.size(); ++j) {
        if (pattern[j] != u'\'') {
          out += pattern[j];
        } else if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
          out += u'\'';
          ++j;
        } else {
          break;
        }
      }
      i = j + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // Numeric fields have one or two digits at least; longer runs do not widen them.
    const int width = run >= 2 ? 2 : 1;
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    switch (c) {
      case u'd':
        // Three letters give the short day name, four or more the full one, fewer the day of the
        // month.
        out += run >= 3 ? dayName(lcid, t.tm_wday, run == 3) : number(t.tm_mday, width);
        break;
      case u'M': out += number(t.tm_mon + 1, width); break;
      case u'y':
        // For 2005, "y" gives "5", "yy" gives "05" and longer runs give "2005".
        out += run <= 2 ? number((t.tm_year + 1900) % 100, run) : number(t.tm_year + 1900, 4);
        break;
      case u'h': out += number(hour12, width); break;
      case u'H': out += number(t.tm_hour, width); break;
      case u'm': out += number(t.tm_min, width); break;
      case u's': out += number(t.tm_sec, width); break;
      case u't': {
        const std::u16string d = designator(lcid, t.tm_hour);
        out += run == 1 ? d.substr(0, 1) : d;
        break;
      }
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

// One conversion; false for a conversion the runtime does not know.
bool convert(char16_t c, const std::tm& t, LCID lcid, std::u16string& out) {
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  switch (c) {
    case u'a': out += dayName(lcid, t.tm_wday, true); return true;
    case u'A': out += dayName(lcid, t.tm_wday, false); return true;
    case u'd': out += number(t.tm_mday, 2); return true;
    case u'H': out += number(t.tm_hour, 2); return true;
    case u'I': out += number(hour12, 2); return true;
    case u'j': out += number(t.tm_yday + 1, 3); return true;
    case u'm': out += number(t.tm_mon + 1, 2); return true;
    case u'M': out += number(t.tm_min, 2); return true;
    case u'p': out += designator(lcid, t.tm_hour); return true;
    case u'S': out += number(t.tm_sec, 2); return true;
    case u'w': out += number(t.tm_wday, 1); return true;
    case u'y': out += number((t.tm_year + 1900) % 100, 2); return true;
    case u'Y': out += number(t.tm_year + 1900, 1); return true;
    case u'x':
      out += lcid == 0 ? applyPattern(u"MM/dd/yy", t, 0)
                       : applyPattern(localeValue(lcid, LOCALE_SSHORTDATE), t, lcid);
      return true;
    case u'X':
      out += lcid == 0 ? applyPattern(u"HH:mm:ss", t, 0)
                       : applyPattern(localeValue(lcid, LOCALE_STIMEFORMAT), t, lcid);
      return true;
    case u'c':
      // The comma expression appends the space and yields true, so the chain goes on to the time.
      return convert(u'x', t, lcid, out) && (out += u' ', true) && convert(u'X', t, lcid, out);
    case u'z': {
      // The bias is the minutes to add to local time to reach UTC, so its sign is turned round:
      // -120 prints "+0200" and 210 prints "-0330".
      const LONG east = -clock_impl::timeZoneBiasMinutes();
      out += east < 0 ? u'-' : u'+';
      const LONG a = east < 0 ? -east : east;
      out += number(static_cast<int>(a / 60), 2) + number(static_cast<int>(a % 60), 2);
      return true;
    }
    case u'Z': out += clock_impl::timeZoneName(); return true;
    case u'%': out += u'%'; return true;
    default: return false;
  }
}

}  // namespace

__time64_t _time64(__time64_t* out) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100-nanosecond steps from 1601. Subtracting the steps up to 1970 and dividing
  // by ten million leaves whole Unix seconds.
  const int64_t since1601 = static_cast<int64_t>((uint64_t(now.dwHighDateTime) << 32) |
                                                 now.dwLowDateTime);
  const __time64_t seconds = (since1601 - 116444736000000000LL) / 10000000;
  if (out != nullptr) *out = seconds;
  return seconds;
}

errno_t _localtime64_s(std::tm* out, const __time64_t* time) {
  if (out == nullptr) return EINVAL;
  // On a null or negative time all nine fields are set to -1, so the caller does not read leftover
  // values as a date.
  if (time == nullptr || *time < 0) {
    out->tm_sec = out->tm_min = out->tm_hour = out->tm_mday = out->tm_mon = out->tm_year = -1;
    out->tm_wday = out->tm_yday = out->tm_isdst = -1;
    return EINVAL;
  }
  const int64_t local = *time - int64_t{clock_impl::timeZoneBiasMinutes()} * 60;
  int64_t days = local / kSecondsPerDay;
  int64_t rest = local % kSecondsPerDay;
  // West of UTC a small time goes negative locally. Time 0 with a bias of 60 gives rest -3600,
  // which becomes 82800 on day -1: 23:00 on 31 December 1969.
  if (rest < 0) rest += kSecondsPerDay, --days;
  int year = 0, month = 0, day = 0;
  civilFromDays(days, &year, &month, &day);
  // Days before each month in a common year; the leap day is added below from March on.
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  *out = std::tm{};
  out->tm_sec = static_cast<int>(rest % 60);
  out->tm_min = static_cast<int>(rest / 60 % 60);
  out->tm_hour = static_cast<int>(rest / 3600);
  out->tm_mday = day;
  out->tm_mon = month - 1;
  out->tm_year = year - 1900;
  // The remainder lies between -6 and 6, so adding 11 keeps it positive and sets day 0 to 4. Day
  // -1 gives 3, a Wednesday.
  out->tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->tm_yday = kBefore[month - 1] + day - 1 + (month > 2 && leapYear(year) ? 1 : 0);
  out->tm_isdst = 0;
  return 0;
}

_locale_t _wcreate_locale(int category, const WCHAR* name) {
  // Returns null for other categories and for unknown names. A non-null result belongs to the
  // caller until _free_locale.
  if ((category != LC_ALL && category != LC_TIME) || name == nullptr) return nullptr;
  const std::u16string text(name);
  LCID lcid = 0;
  if (text.empty()) {
    lcid = GetUserDefaultLCID();
  } else if (text != u"C") {
    // A name is accepted only if it equals the system's own name for one of these ids. A failed
    // lookup gives an empty string, which cannot match because text is not empty here.
    for (LCID id : {0x0409u, 0x0809u, 0x0407u, 0x040Cu, 0x0411u, 0x0804u}) {
      if (localeValue(id, LOCALE_SNAME | LOCALE_NOUSEROVERRIDE) == text) lcid = id;
    }
    if (lcid == 0) return nullptr;
  }
  return new _locale_struct{lcid};
}

void _free_locale(_locale_t locale) { delete locale; }

size_t _wcsftime_l(WCHAR* out, size_t max, const WCHAR* format, const std::tm* time,
                   _locale_t locale) {
  if (out == nullptr || max == 0) return 0;
  // Emptied before the other checks, so each later failure leaves a terminated empty string.
  out[0] = u'\0';
  if (format == nullptr || time == nullptr) return 0;
  const LCID lcid = locale != nullptr ? locale->lcid : 0;
  std::u16string text;
  for (const WCHAR* p = format; *p != u'\0'; ++p) {
    if (*p != u'%') {
      text += *p;
      continue;
    }
    // A lone % at the end or an unknown conversion fails the whole call. The text is built aside,
    // so no partial result reaches out.
    if (p[1] == u'\0' || !convert(p[1], *time, lcid, text)) return 0;
    ++p;
  }
  // max counts the terminator: five characters need a max of 6. A return of 0 can also mean that
  // the format produced no text.
  if (text.size() + 1 > max) return 0;
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return text.size();
}

size_t wcsftime(WCHAR* out, size_t max, const WCHAR* format, const std::tm* time) {
  return _wcsftime_l(out, max, format, time, nullptr);
}
