// tests/platform/crt_time_test.cpp - the C runtime's time, local time and wide strftime

#include "win/crt.h"
#include "win/system.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace crt_time_test {

// Pins the host clock and time zone, then checks the C runtime's time, local time and wide
// formatting against known results. Local reads the clock and breaks it down into local fields;
// Format feeds that into a locale made for the one call. The clock, zone and user locale are state
// shared across the process, so SetUp resets the host before setting them.
class CrtTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // The third member is the day of the week and the fourth the day of the month: Wednesday the
    // 16th.
    host::setClock(SYSTEMTIME{2026, 12, 3, 16, 19, 56, 8, 0});  // Wednesday, UTC
    // The bias is what is added to local time to reach UTC, so a zone ahead of UTC has a negative
    // one.
    host::setTimeZoneBias(-60);                                  // UTC+1
  }

  static std::tm Local() {
    std::tm t{};
    const __time64_t now = _time64(nullptr);
    EXPECT_EQ(_localtime64_s(&t, &now), 0);
    return t;
  }

  static std::u16string Format(const char16_t* format, const char16_t* locale) {
    const std::tm t = Local();
    // Makes a separate locale object, which has to be freed; the process's own locale stays as it
    // was.
    _locale_t l = _wcreate_locale(LC_ALL, locale);
    EXPECT_NE(l, nullptr);
    WCHAR out[128] = {};
    _wcsftime_l(out, 128, format, &t, l);
    _free_locale(l);
    return out;
  }
};

TEST_F(CrtTimeTest, CalendarAndLocalTimeFollowTheHostClock) {
  __time64_t stored = 0;
  EXPECT_EQ(_time64(&stored), 1797450968);  // 2026-12-16 19:56:08 UTC
  EXPECT_EQ(stored, 1797450968);
  const std::tm t = Local();
  // Years count from 1900 and months from 0, so December 2026 is 126 and 11.
  EXPECT_EQ(t.tm_year, 126);
  EXPECT_EQ(t.tm_mon, 11);
  EXPECT_EQ(t.tm_mday, 16);
  EXPECT_EQ(t.tm_hour, 20);
  EXPECT_EQ(t.tm_min, 56);
  EXPECT_EQ(t.tm_wday, 3);
  // Counted from 0: 334 days lie before December in 2026, and 334 + 16 - 1 = 349.
  EXPECT_EQ(t.tm_yday, 349);
  // Local time goes from 20:56:08 to 00:56:08 on the 17th while UTC is still at 23:56:08 on the
  // 16th, so a day taken from UTC would fail here.
  host::advanceClock(4 * 3600 * 1000);  // past local midnight: Thursday
  const std::tm next = Local();
  EXPECT_EQ(next.tm_mday, 17);
  EXPECT_EQ(next.tm_wday, 4);
  EXPECT_EQ(next.tm_hour, 0);

  std::tm bad{};
  const __time64_t negative = -1;
  EXPECT_EQ(_localtime64_s(&bad, &negative), EINVAL);
  // A refused time fills the fields with -1 instead of leaving the zeros.
  EXPECT_EQ(bad.tm_year, -1);
  EXPECT_EQ(_localtime64_s(nullptr, &negative), EINVAL);
}

struct LocaleCase {
  const char16_t* locale;
  const char16_t* format;
  const char16_t* expected;
};

class CrtTimeFormatTest : public CrtTimeTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(CrtTimeFormatTest, FormatsInTheNamedLocale) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(Format(c.format, c.locale), std::u16string(c.expected));
}

// %j counts days from 1, so it prints 350 where tm_yday holds 349.
INSTANTIATE_TEST_SUITE_P(
    Locales, CrtTimeFormatTest,
    ::testing::Values(LocaleCase{u"en-US", u"%a %x %X", u"Wed 12/16/2026 8:56:08 PM"},
                      LocaleCase{u"en-GB", u"%x %X", u"16/12/2026 20:56:08"},
                      LocaleCase{u"de-DE", u"%a %x %X", u"Mi 16.12.2026 20:56:08"},
                      LocaleCase{u"de-DE", u"%A, %c", u"Mittwoch, 16.12.2026 20:56:08"},
                      LocaleCase{u"fr-FR", u"%a %x", u"mer. 16/12/2026"},
                      LocaleCase{u"ja-JP", u"%a %x %X", u"\u6c34 2026/12/16 20:56:08"},
                      LocaleCase{u"zh-CN", u"%x %p", u"2026/12/16 \u4e0b\u5348"},
                      LocaleCase{u"C", u"%a %x %X %j %w", u"Wed 12/16/26 20:56:08 350 3"},
                      LocaleCase{u"C", u"%I:%M %p %y %Y %%", u"08:56 PM 26 2026 %"},
                      LocaleCase{u"C", u"%X %z %Z", u"20:56:08 +0100 Coordinated Universal Time"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CrtTimeTest, UserLocaleZoneNameAndRefusals) {
  host::setUserLocale(0x0407);
  host::setTimeZoneName(u"Mitteleurop\u00e4ische Zeit");
  // An empty locale name stands for the user's locale, here German (0x0407).
  EXPECT_EQ(Format(u"%x %X %Z", u""), u"16.12.2026 20:56:08 Mitteleurop\u00e4ische Zeit");
  // An override of the user's pattern counts, as the system's settings do.
  host::setLocaleInfo(LOCALE_SSHORTDATE, u"yyyy-MM-dd 'KW'");
  EXPECT_EQ(Format(u"%x", u""), u"2026-12-16 KW");

  const std::tm t = Local();
  // Starts with a character in it, so that the check below proves the failed call cleared the
  // buffer.
  WCHAR out[8] = {u'x'};
  EXPECT_EQ(wcsftime(out, 8, u"%x %X", &t), 0u);  // 17 units do not fit
  EXPECT_EQ(out[0], u'\0');
  EXPECT_EQ(wcsftime(out, 8, u"%Q", &t), 0u);  // an unknown conversion
  EXPECT_EQ(wcsftime(out, 8, u"%H:%M", &t), 5u);
  EXPECT_EQ(std::u16string(out), u"20:56");
  EXPECT_EQ(_wcreate_locale(LC_ALL, u"xx-YY"), nullptr);

  // The process's C locale is never touched.
  char number[16];
  // A German process locale would print "1,50" here.
  std::snprintf(number, sizeof number, "%.2f", 1.5);
  EXPECT_STREQ(number, "1.50");
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

}  // namespace crt_time_test
