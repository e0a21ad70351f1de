// tests/platform/system_test.cpp - environment, identity, version, locale, clock and UUIDs

#include "win/error.h"
#include "win/memory.h"
#include "win/rpc.h"
#include "win/system.h"

#include "host/system.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace system_test {

// Resets the host's settings before each test, so that names, locale, clock and version changed by
// one test do not reach the next.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(SystemTest, ExpandsEnvironmentStrings) {
  WCHAR out[64];
  const std::u16string temp = u"C:\\Users\\User\\AppData\\Local\\Temp\\";
  // The result counts the terminator, hence size() + 1.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%TMP%\\", out, 64), temp.size() + 1);
  EXPECT_EQ(std::u16string(out), temp);
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%tmp%\\", nullptr, 0), temp.size() + 1);  // size probe
  // "%NOPE%" is 6, "x" 1 and "C:\Windows" 10, which with the terminator makes 18.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%NOPE%x%windir%", out, 64), 18u);
  EXPECT_EQ(std::u16string(out), u"%NOPE%xC:\\Windows");  // unknown names stay
  ASSERT_TRUE(ExpandEnvironmentStringsForUserW(nullptr, u"%windir%\\", out, 64));
  EXPECT_EQ(std::u16string(out), u"C:\\Windows\\");
  SetLastError(0);
  // "C:\Windows\" has 11 characters and needs 12 with its terminator, so a buffer of 11 is one
  // short.
  EXPECT_FALSE(ExpandEnvironmentStringsForUserW(nullptr, u"%windir%\\", out, 11));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  EXPECT_EQ(GetEnvironmentVariableW(u"WinDir", out, 64), 10u);
  // On success the length leaves the terminator out, giving 10. When the buffer is too small, the
  // result is the size needed with it, 11. A caller must compare the result with its buffer size
  // to tell the two apart.
  EXPECT_EQ(GetEnvironmentVariableW(u"windir", out, 5), 11u);
  // Passing nullopt removes the variable, which is different from setting it to an empty text.
  host::setEnvironmentVariable(u"TMP", std::nullopt);
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"TMP", out, 64), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  EXPECT_TRUE(SetEnvironmentVariableW(u"QV", u"1"));
  // Variable names ignore case, so "qv" finds "QV".
  EXPECT_EQ(GetEnvironmentVariableW(u"qv", out, 64), 1u);
}

// A command line and the arguments it must split into, the program's name first.
struct ArgvCase {
  const char16_t* line;
  std::vector<std::u16string> args;
};

TEST_F(SystemTest, SplitsCommandLines) {
  // Two backslashes before a quote give one backslash, and the quote still opens a quoted part.
  // One backslash before a quote gives a plain quote character. Backslashes not followed by a
  // quote stay as they are, so the pair in the third line remains a pair.
  const ArgvCase cases[] = {
      {u"\"C:\\Program Files\\a b\\x.exe\" -p 1", {u"C:\\Program Files\\a b\\x.exe", u"-p", u"1"}},
      {u"x.exe \"two words\" a\\\\\"b c\"", {u"x.exe", u"two words", u"a\\b c"}},
      {u"x.exe a\\\"b c\\\\d", {u"x.exe", u"a\"b", u"c\\\\d"}},
      {u"C:\\dir\\x.exe", {u"C:\\dir\\x.exe"}},
  };
  for (const auto& c : cases) {
    int n = 0;
    LPWSTR* argv = CommandLineToArgvW(c.line, &n);
    ASSERT_NE(argv, nullptr);
    std::vector<std::u16string> got(argv, argv + n);
    // On a mismatch the line's length is printed, which is enough to tell the cases apart.
    EXPECT_EQ(got, c.args) << std::u16string(c.line).size();
    // The array and its strings are one block, so a single LocalFree releases them all.
    EXPECT_EQ(LocalFree(argv), nullptr);
  }
  // With no command line set, it is the module's file name in quotes. One that is set explicitly
  // replaces it.
  host::setModuleFileName(u"C:\\Windows\\System32\\spoolsv.exe");
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"\"C:\\Windows\\System32\\spoolsv.exe\"");
  host::setCommandLine(u"rundll32.exe printui.dll,PrintUIEntry");
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"rundll32.exe printui.dll,PrintUIEntry");
}

TEST_F(SystemTest, UserAndComputerNamesReportTheirSizes) {
  host::setUserName(u"Alice");
  host::setComputerName(u"OFFICE-PC");
  WCHAR buf[32];
  // "Alice" needs 6 with the terminator, so 3 fails and the call stores the 6. The next call uses
  // that value unchanged and just fits.
  DWORD size = 3;
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 6u);  // with the terminator
  EXPECT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::u16string(buf), u"Alice");
  // The computer name reports differently: 10 with the terminator when the buffer is too small, 9
  // without it on success. Its error code is also another one than for the user name.
  size = 4;
  EXPECT_FALSE(GetComputerNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 10u);
  size = 32;
  EXPECT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(size, 9u);  // without the terminator
  EXPECT_EQ(std::u16string(buf), u"OFFICE-PC");
}

TEST_F(SystemTest, VersionTestsAreHierarchical) {
  host::setOsVersion(6, 1, 7601, 1, u"Service Pack 1");
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwBuildNumber, 7601u);
  EXPECT_EQ(std::u16string(v.szCSDVersion), u"Service Pack 1");
  // The structure's size tells the call which version of it the caller has; 12 matches none, so
  // the call fails.
  v.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionExW(&v));

  struct Case {
    DWORD major, minor;
    bool atLeast;
  };
  const Case cases[] = {{5, 2, true},  {6, 0, true},  {6, 1, true},
                        {6, 2, false}, {7, 0, false}, {5, 9, true}};  // 6.1 >= 5.9: major decides
  for (const auto& c : cases) {
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = c.major;
    want.dwMinorVersion = c.minor;
    // The mask holds one comparison for each field, built up call by call. Under VER_GREATER_EQUAL
    // the minor number counts only when the major numbers are equal.
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    EXPECT_EQ(VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION, mask),
              c.atLeast ? TRUE : FALSE)
        << c.major << "." << c.minor;
    // ERROR_OLD_WIN_VERSION tells "the version is too low" from a call that went wrong.
    if (!c.atLeast) {
      EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);
    }
  }
}

TEST_F(SystemTest, NativeProcessorIsTheHostsSetting) {
  SYSTEM_INFO native{}, own{};
  GetNativeSystemInfo(&native);
  EXPECT_EQ(native.u.s.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  GetSystemInfo(&own);
  BOOL wow = TRUE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow));
  // The size of a pointer tells which build runs: a 32-bit one sees itself as Intel and under
  // WOW64, a 64-bit one as AMD64 and not.
  if (sizeof(void*) == 4) {
    EXPECT_EQ(own.u.s.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
    EXPECT_TRUE(wow);
  } else {
    EXPECT_EQ(own.u.s.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_FALSE(wow);
  }
  // The native processor can be changed on its own, which lets a test act as if on a 32-bit
  // machine.
  host::setNativeProcessorArchitecture(PROCESSOR_ARCHITECTURE_INTEL);
  GetNativeSystemInfo(&native);
  EXPECT_EQ(native.u.s.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
}

// A locale, the item asked for and the text expected for it.
struct LocaleCase {
  LCID locale;
  LCTYPE type;
  std::u16string text;
};

TEST_F(SystemTest, LocaleInfoAsTextAndNumber) {
  const LocaleCase cases[] = {
      {0x0409, LOCALE_IMEASURE, u"1"},          {0x0409, LOCALE_ICOUNTRY, u"1"},
      {0x0407, LOCALE_IMEASURE, u"0"},          {0x0407, LOCALE_ICOUNTRY, u"49"},
      {0x0407, LOCALE_SDECIMAL, u","},          {0x0411, LOCALE_SISO639LANGNAME, u"ja"},
      {0x0809, LOCALE_IPAPERSIZE, u"9"},        {0x0809, LOCALE_IDATE, u"1"},
      {0x0409, LOCALE_SABBREVLANGNAME, u"ENU"},
  };
  for (const auto& c : cases) {
    host::setUserLocale(c.locale);
    WCHAR buf[16];
    // No buffer and size 0 ask for the length, which includes the terminator.
    int need = GetLocaleInfoW(LOCALE_USER_DEFAULT, c.type, nullptr, 0);
    EXPECT_EQ(need, int(c.text.size() + 1));
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, c.type, buf, 16), need);
    EXPECT_EQ(std::u16string(buf), c.text);
    // One character less than needed gives 0, not a shortened text.
    EXPECT_EQ(GetLocaleInfoW(c.locale, c.type, buf, need - 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  }
  host::setUserLocale(0x0407);
  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the buffer receives a DWORD instead of text. Its size still counts
  // in WCHARs, so 4 bytes are passed as 2, and 2 is returned.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), sizeof number / sizeof(WCHAR)),
            2);
  EXPECT_EQ(number, 49u);
  // The decimal separator has no numeric form, so the combination is refused.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), 2),
            0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  host::setLocaleInfo(LOCALE_IMEASURE, u"1");  // a user who switched to inches
  WCHAR buf[4];
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buf, 4);
  EXPECT_EQ(std::u16string(buf), u"1");
  // LOCALE_NOUSEROVERRIDE passes over the user's change and gives the locale's own "0".
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_NOUSEROVERRIDE, buf, 4);
  EXPECT_EQ(std::u16string(buf), u"0");
}

TEST_F(SystemTest, PreferredUiLanguagesInTwoPasses) {
  host::setUiLanguages({u"ja-JP", u"en-US"});
  ULONG count = 0, chars = 0;
  ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &chars));
  // 5 + 1 for each name makes 12, and the empty string that ends the list makes 13.
  EXPECT_EQ(chars, 13u);  // "ja-JP\0en-US\0\0"
  std::vector<WCHAR> buf(chars);
  // A copy, because the call may write the size back and chars must keep 13 for the next call.
  ULONG small = chars - 1;
  EXPECT_FALSE(GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buf.data(), &small));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buf.data(), &chars));
  EXPECT_EQ(count, 2u);
  // The length is given because the text has zeros inside and would otherwise stop at the first
  // one.
  EXPECT_EQ(std::u16string(buf.data(), chars), std::u16string(u"ja-JP\0en-US\0\0", 13));
  ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, buf.data(), &chars));
  // As identifiers each language takes four hex digits: 4 + 1 + 4 + 1 + 1 = 11. In the literal,
  // \000 is one zero character and the 0409 after it is text.
  EXPECT_EQ(std::u16string(buf.data(), chars), std::u16string(u"0411\0000409\0\0", 11));
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);
}

TEST_F(SystemTest, StoppedClockMovesOnlyWhenAdvanced) {
  // The day of the week is passed as 0, and the 3 read back below shows that the host works it out
  // from the date.
  host::setClock(SYSTEMTIME{2025, 12, 0, 31, 23, 59, 59, 500});
  // The bias is what is added to local time to get UTC, in minutes, so -60 puts local time one
  // hour ahead: 23:59:59 on 31 December becomes 00:59:59 on 1 January.
  host::setTimeZoneBias(-60);  // UTC+1
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wYear, 2025);
  EXPECT_EQ(utc.wDay, 31);
  EXPECT_EQ(utc.wDayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(utc.wMilliseconds, 500);
  GetLocalTime(&local);
  EXPECT_EQ(local.wYear, 2026);
  EXPECT_EQ(local.wDay, 1);
  EXPECT_EQ(local.wHour, 0);
  EXPECT_EQ(local.wDayOfWeek, 4);
  DWORD tick = GetTickCount();
  LARGE_INTEGER c0, c1, f;
  QueryPerformanceCounter(&c0);
  // 59.5 seconds plus 1.5 passes midnight and the year, and gives 00:00:01. The tick count and the
  // performance counter must move by the same 1500 ms.
  host::advanceClock(1500);
  QueryPerformanceCounter(&c1);
  QueryPerformanceFrequency(&f);
  EXPECT_EQ(GetTickCount() - tick, 1500u);
  // Counter units are turned into milliseconds through the frequency, so the check does not depend
  // on its value.
  EXPECT_EQ((c1.QuadPart - c0.QuadPart) * 1000 / f.QuadPart, 1500);
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wYear, 2026);
  EXPECT_EQ(utc.wMonth, 1);
  EXPECT_EQ(utc.wDay, 1);
  EXPECT_EQ(utc.wSecond, 1);
}

TEST_F(SystemTest, FileTimesConvert) {
  // 1601-01-01 is 0; 1970-01-01 is 116444736000000000 (100 ns units).
  SYSTEMTIME epoch{1970, 1, 0, 1, 0, 0, 0, 0};
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
  EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 116444736000000000ULL);
  SYSTEMTIME leap{2024, 2, 0, 29, 12, 30, 15, 250};
  ASSERT_TRUE(SystemTimeToFileTime(&leap, &ft));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(back.wMilliseconds, 250);
  // 2023 is not a leap year, so 29 February is refused and not moved on to 1 March.
  SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  FILETIME later = ft;
  // One more in the high half is 2^32 units, so a comparison of the low halves alone would find
  // the two equal.
  later.dwHighDateTime += 1;
  EXPECT_EQ(CompareFileTime(&ft, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &ft), 1);
}

TEST_F(SystemTest, UuidsAndTheirText) {
  const GUID fixed{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  // The queued value and status serve one UuidCreate. A status of RPC_S_UUID_LOCAL_ONLY still
  // delivers a UUID, and later calls make new ones with RPC_S_OK.
  host::queueUuids({fixed}, RPC_S_UUID_LOCAL_ONLY);
  UUID u{};
  EXPECT_EQ(UuidCreate(&u), RPC_S_UUID_LOCAL_ONLY);
  EXPECT_EQ(u, fixed);
  RPC_WSTR text = nullptr;
  ASSERT_EQ(UuidToStringW(&u, &text), RPC_S_OK);
  // The text is in lower case. The fourth group is the first two bytes of Data4, and the last
  // group its other six.
  EXPECT_EQ(std::u16string(text), u"12345678-9abc-def0-0123-456789abcdef");
  UUID parsed{};
  EXPECT_EQ(UuidFromStringW(text, &parsed), RPC_S_OK);
  EXPECT_EQ(parsed, fixed);
  // Takes the address of the pointer, frees the string and sets the pointer to null.
  EXPECT_EQ(RpcStringFreeW(&text), RPC_S_OK);
  EXPECT_EQ(text, nullptr);

  UUID a{}, b{};
  EXPECT_EQ(UuidCreate(&a), RPC_S_OK);
  EXPECT_EQ(UuidCreate(&b), RPC_S_OK);
  EXPECT_FALSE(a == b);
  // The version is in the top four bits of Data3.
  EXPECT_EQ(a.Data3 >> 12, 4);  // version 4
}

// The product is formed in more than 32 bits, and the quotient is rounded to the nearest whole
// number. A result of -1 stands for a zero divisor or an overflow, but it can also be a true
// quotient, as for MulDiv(-1, 1, 1).
TEST(MulDiv, RoundsAndRefusesZero) {
  EXPECT_EQ(MulDiv(10, 3, 4), 8);    // 7.5 -> 8
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);  // half away from zero
  EXPECT_EQ(MulDiv(600, 254, 100), 1524);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  // 0x7FFFFFFF times 4 over 2 is 0xFFFFFFFE, which does not fit a signed 32-bit result.
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 2), -1);  // overflow
}

}  // namespace system_test

namespace system_test {

TEST_F(SystemTest, GlobalAllocsOfOneSizeFailAsMany) {
  // Two requests for exactly 40 bytes will fail. The one for 41 neither fails nor uses up a
  // failure, while fixed and movable requests both count, so the third request for 40 succeeds.
  host::failGlobalAllocsOfSize(40, 2);
  HGLOBAL other = GlobalAlloc(GPTR, 41);
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(GlobalAlloc(GPTR, 40), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 40), nullptr);
  HGLOBAL third = GlobalAlloc(GPTR, 40);
  EXPECT_NE(third, nullptr);
  GlobalFree(other);
  GlobalFree(third);
}

}  // namespace system_test
